// The opt-in best-bound search for integer runs solved at once. The
// depth-first driver (bb.h) stays the default and the only search of
// step-by-step runs; this one is chosen by Model::BestBoundSearch for a run
// started in the direct mode.
//
// Order: the open subproblem with the lowest bound (its parent's relaxation
// value) first, deeper ones first among equals. Until the first leaf it dives:
// each fractional node goes on at once with the child its flow rounds to, so
// an incumbent is usually known early. A subproblem is given up as soon as its
// objective reaches the incumbent's, not only when it has finished: during the
// dual pivots the objective only rises, so no pivot can bring it back below.
//
// Each child gets a bound before it is solved: the parent's objective plus the
// least rise that can make up the violation its bound change leaves, priced
// by the parent's dual ratio row (each non-basic arc within its range, an
// integer arc in whole units). A child whose bound reaches the incumbent's
// objective is never solved; one whose row cannot make up the violation has
// no integral flow and is dropped.
//
// Before a subproblem is solved, the node balances tighten the bounds of its
// integer arcs: the bounds of a node's other arcs bound each one, rounded
// inwards to whole units, passed on from the branched arc's nodes to the
// nodes of every arc that moved. A subproblem left without whole values for
// some arc is dropped.
//
// Branching arc: the one whose two children are expected to raise the
// objective most, by pseudo-costs (the mean rise per unit of flow moved, learnt
// from the children solved) but never less than those bounds; an arc not yet
// measured in a direction is tried out first by a short run of pivots from the
// parent (a probe). A probe that finds a child infeasible drops that child;
// one that finishes gives the child its objective as bound.
//
// Every open subproblem keeps its parent's basis and every arc's orientation
// and changed bounds, so it can be started in any order; no turned-arc or
// branching stack is needed. The open subproblems may hold about 256 MB;
// beyond that new children are taken depth first, so memory stops growing.
#pragma once

#include "branchbound/bb.h"

namespace kaldora {

// Sets up the search state when the run asks for it; false when the
// depth-first search runs instead.
bool BeginBestBound(Model& M, DualRatioFunction ratio = nullptr);
// Evaluates the subproblem that has just finished and starts the next one.
void NextBestBound(Model& M, RunEffects& fx, const StepFunction& step);
// True when the current subproblem can be given up (its objective has reached
// the incumbent's); it is then marked finished for the driver to prune.
bool PruneBestBound(Model& M);

}  // namespace kaldora
