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

}  // namespace kaldora
