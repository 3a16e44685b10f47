// Branch and bound over generalized subproblems. The run control owns the step
// loop: the driver prepares a subproblem and calls `step` (the run control's
// one-step routine) to continue it.
#pragma once

#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "model/effects.h"
#include "model/model.h"

namespace kaldora {

using StepFunction = std::function<void()>;

// BBupper before the first integral solution is found: above every
// objective, however large (a finite mark such as 1e10 pruned every integral
// solution whose value lay above it, and the search then called a feasible
// problem infeasible).
inline constexpr double kNoIncumbent = std::numeric_limits<double>::infinity();

// The row of the subproblems' dual ratio test without pivoting (GenDualRow
// of the generalized pivots); the best-bound search prices its branches with
// it.
using DualRatioFunction = bool (*)(Model& M, node u,
                                   std::vector<std::pair<arcpointer, double>>& row);

void StartBranchAndBound(Model& M, RunEffects& fx, const StepFunction& step,
                         DualRatioFunction ratio = nullptr);
void NextBranchAndBound(Model& M, RunEffects& fx, const StepFunction& step);
// Starts solving the subproblem whose branching arc k was just tightened.
void StartSubproblem(Model& M, arcpointer k, const StepFunction& step);
// Releases every store of the search (snapshots, stacks, integer flows).
void ReleaseBranchAndBound(Model& M);

}  // namespace kaldora
