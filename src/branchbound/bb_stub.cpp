// Placeholder until branch and bound exists.
#include "branchbound/bb.h"
#include "branchbound/store.h"
#include "model/messages.h"
namespace kaldora {
void StartBranchAndBound(Model& M, RunEffects&, const StepFunction&) {
    SetError(M, 99, Msg::KindNotSupported, {"integer"});
    // The search counts as ended at once, with the error just set as its outcome: no subproblem is
    // prepared and no step taken.
    M.intoptimal = M.finished = true;
}
void NextBranchAndBound(Model& M, RunEffects&, const StepFunction&) { M.intoptimal = true; }
void ReleaseBranchAndBound(Model& M) { ReleaseTakken(M); }
}  // namespace kaldora
