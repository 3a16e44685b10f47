// The star tree: every node hangs below the root 0 by its artificial arc.
#include "pure/pivot.h"
#include "pure/start.h"

namespace kaldora {

void ZNPStartOplossing(Model& M) {
    node p = 0;
    for (int x = 1; x <= M.n; ++x) {
        node v = static_cast<node>(x);
        // p trails one node behind, so thr and ithr are set as a pair; n = 3 gives the thread 0,
        // 1, 2, 3, 0 once closed after the loop.
        M.thr[p] = v;
        M.ithr[v] = p;
        M.last[v] = v;
        M.size[v] = 1;
        M.pred[v] = 0;
        M.pot[v] = 0;
        M.ceilings[v] = 0;
        M.pre[v] = nullptr;
        p = v;
    }
    M.thr[M.n] = 0;
    M.ithr[0] = static_cast<node>(M.n);
    M.last[0] = static_cast<node>(M.n);
    M.pot[0] = 0;
    M.pred[0] = 0;
    M.pre[0] = nullptr;
    M.size[0] = static_cast<node>(M.n + 1);
    M.ceilings[0] = 0;
    M.cap[0] = 0;
    M.netcap[0] = 0;
    ReleaseRoots(M.firstwortel);
    NieuweWortel(M, 0);
    ReleaseLog(M.FirstIteratie);
    // Drops the arc lists, keys and guard kept for the previous tree; the next pivot starts them
    // afresh.
    ResetPivotState(M);
}

}  // namespace kaldora
