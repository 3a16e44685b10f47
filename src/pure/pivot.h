// One pivot of the pure dual network simplex: selection, then tree update.
//
// The tree the pivots keep (node 0 is the root):
//  - pred[x] is the parent of x, pre[x] the tree arc joining x to pred[x]
//    (nil: the artificial arc to the root, capacity 0); pred[0] = 0, pre[0] nil.
//  - thr is a preorder thread, circular through 0; ithr[thr[x]] = x.
//  - T(x), the subtree of x, is the thread run x .. last[x]; it has size[x]
//    nodes; size[0] = n + 1.
//  - cap[x] = |pre[x].cap| (0 when artificial); netcap[x] is the upward flow
//    of the tree arc of x: its flow when it points from x to pred[x], cap[x]
//    minus its flow when it points into x. In bounds iff 0 <= netcap <= cap.
//  - pot: every tree arc has reduced cost c + pot[v] - pot[w] = 0, every other
//    arc a reduced cost >= 0 in its stored orientation and deviation 0.
//  - ceilings[x]: non-tree arcs with negative cap having one end in T(x).
#pragma once

#include "model/model.h"

namespace kaldora {

// Selects the leaving arc k = pre[u] (r = pred[u]) and the entering arc l
// (v inside T(u), w outside); sets optimal or infeasible (error 16) instead
// when there is no pivot. Raises value by the dual step augm * slop.
// A violation that no arc can relieve and that is no larger than the
// rounding of the booked flows (PivotNoise) is not taken for infeasibility:
// that tree arc's netcap is put on its bound and the choice is made again.
// The marks of the cut (0 and T(u)) live in the pivot state; the form with
// us copies them there as well.
void PivotingPair(Model& M, BooleanArray& fals, bool& finished, bool& optimal, bool& infeasible,
                  bool& upk, bool& augmup, bool& klow, node& r, node& u, node& v, node& w,
                  double& augm, double& slop, arcpointer& k, arcpointer& l);
void PivotingPair(Model& M, BooleanArray& us, BooleanArray& fals, bool& finished, bool& optimal,
                  bool& infeasible, bool& upk, bool& augmup, bool& klow, node& r, node& u, node& v,
                  node& w, double& augm, double& slop, arcpointer& k, arcpointer& l);

// Carries out the pivot PivotingPair selected (finished false).
void UpdateTree(Model& M, bool& augmup, bool& klow, double& augm, double& slop, int& degcount,
                node u, node r, node v, node w, arcpointer k, arcpointer l);

// Forgets what the pivots kept between calls (cycling guard, lagging
// ceilings). The star tree calls it for every new problem.
void ResetPivotState(Model& M);

// ceilings[0..n] counted afresh from the tree and the turned non-tree arcs.
void RecountCeilings(Model& M);

// How the cycling guard (pivot.cpp) has acted in the current run: the number
// of times it found a repeated state, the number of pivots it made with the
// lowest-index rule, and the longest run of pivots without a rise of value.
struct PivotGuardReport {
    long repeats = 0;
    long lowestIndexPivots = 0;
    long longestStall = 0;
};
PivotGuardReport PivotGuard(const Model& M);

// How often the thread positions the pivots keep (see KeepThreadOrder) were
// numbered afresh from the thread in the current problem: once at the start
// when every pivot kept them in step, more when the tree was changed from
// outside the pivots (0 when none were kept).
long ThreadOrderRenumbers(const Model& M);

// The rounding level of flows in the current problem (set by its first
// pivot; -1 before): a tree arc violated by no more than this that no arc
// can relieve is taken to sit on its bound (see PivotingPair).
double PivotNoise(const Model& M);

// For tests of the guard: from the next pivot of this problem on, choose as
// the guard does after a repetition (1 the lowest-index rule, 2 the same with
// the rounding tolerance; 0 the method's own rule).
void ForceLowestIndexRule(Model& M, int mode);

// For tests: the Classic leaving scan reads two lanes at a time (lanes 2)
// even where the processor offers four (AVX2), or the most it offers (any
// other value); returns the lanes it reads from then on, in every problem of
// this process.
int SetClassicScanLanes(int lanes);

}  // namespace kaldora
