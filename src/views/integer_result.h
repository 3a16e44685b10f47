// Whether the views show the integral solution of a finished integer search.
#pragma once

#include "model/messages.h"
#include "model/model.h"

namespace kaldora {

// `intoptimal` only says that the search is over: it is set as well when no
// integral solution exists (code 17) or the search had to stop (a singular
// basis and the like). Only an integral solution is drawn in the search's
// dark green with the flows of `Intflows` and called optimal; otherwise
// `Intflows` holds no solution and the views show the basis the search left,
// as after any other end. A report that could not be written (code 19)
// leaves the solution in place.
inline bool ShowsIntegerOptimum(const Model& M) {
    return M.intoptimal && (M.errorcode == 0 || M.errorcode == kErrWriteFailed);
}

// The entry of `Intflows` that holds arc p's flow in the integral solution:
// the list runs alongside the arcs in the order of the lists print[1..n].
// Null when p is not met or the list ends first.
inline const PIntFlowPointer* IntFlowOf(const Model& M, const arcdata* p) {
    const PIntFlowPointer* f = M.Intflows;
    for (int x = 1; x <= M.n && x < static_cast<int>(M.print.size()); ++x)
        for (const arcdata* q = M.print[x]; q && f; q = q->succ, f = f->next)
            if (q == p) return f;
    return nullptr;
}

}  // namespace kaldora
