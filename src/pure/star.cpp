// The star tree, and the flow of one arc in the file's terms.
#include <cmath>

#include "pure/pivot.h"
#include "pure/start.h"

namespace kaldora {

void ZNPStartOplossing(Model& M) {
    node p = 0;
    for (int x = 1; x <= M.n; ++x) {
        node v = static_cast<node>(x);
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
    ResetPivotState(M);
}

double Bepaalstroom(arcpointer tak, const TPointerArray& pretak, const TRealarray& netcaptak,
                    bool generalized) {
    double r = std::fabs(tak->cap);
    double d = 0;
    if (pretak[tak->v] == tak || pretak[tak->w] == tak) {
        if (pretak[tak->w] == tak) d = r - netcaptak[tak->w];
        else d = generalized ? r - netcaptak[tak->v] : netcaptak[tak->v];
    }
    double flow;
    if (tak->flipped) flow = generalized ? (r - d) - tak->a - tak->cap : (r - d) + tak->a;
    else flow = d + tak->a;
    return std::fabs(flow) < eps ? 0 : flow;
}

}  // namespace kaldora
