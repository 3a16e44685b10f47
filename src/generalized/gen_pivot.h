// One pivot of the generalized dual network simplex on quasi-trees.
#pragma once

#include <utility>
#include <vector>

#include "model/model.h"

namespace kaldora {

// The basis arrays are those of M.
void PivotingPairGen(Model& M, BooleanArray& us, BooleanArray& fals, bool& finished, bool& optimal,
                     bool& infeasible, node& r, node& u, node& v, node& w, double& augm,
                     double& minimum, arcpointer& k, arcpointer& l);
void BepaalSituatie(Model& M, const BooleanArray& us, node r, node u, node v, node w);
void UpdateTreeGen(Model& M, double& augm, double& minimum, int& degcount, node u, node r, node v,
                   node w, arcpointer k, arcpointer l);

// The row of the dual ratio test of a pivot in which node u's basic arc
// would leave, without pivoting: every non-basic arc whose reduced cost the
// step changes, however little, with the change per unit of dual step (its
// inproduct; one whose inproduct is below 0 enters when the violation is
// above 0, and the other way round). False when the step is singular.
// Changes nothing but scratch space.
bool GenDualRow(Model& M, node u, std::vector<std::pair<arcpointer, double>>& row);

// Marks for the `us` of PivotingPairGen and BepaalSituatie, kept with the
// pivot state (each pivot sets them afresh).
BooleanArray& GenPivotMarks(Model& M);

// Whether the last pivot, after its own change, moved the arc to its other
// bound to keep every reduced cost non-negative (an arc the ratio test
// passed over): the arrays saved before the pivot describe it stored the
// other way round. False again from the next pivot selection on.
bool TurnedByLastRepair(const Model& M, const arcdata* p);

// Forgets what the pivots keep between calls (the cycling guard); every
// generalized start calls it.
void ResetGenPivotState(Model& M);
// Starts the stall count of the cycling guard afresh: a new subproblem of a
// search is a new dual simplex run, whose objective may stand where the last
// one ended (all costs 0) without any pivot repeating.
void ResetGenStall(Model& M);

}  // namespace kaldora
