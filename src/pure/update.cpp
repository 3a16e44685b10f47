// The tree update after a pivot, in a fixed order: potentials of T(u), the
// stem from v to u re-hung below w, sizes with the flows of the tree arcs on
// both paths and the stem, ceilings, thread and last.
#include <algorithm>
#include <cmath>

#include "pure/pivot.h"
#include "pure/pivot_parts.h"
#include "tree/tree.h"

namespace kaldora::pivot_detail {

namespace {

// The potentials of T(u) move by the step; returns the largest |pot| among
// them.
double UpdatePot(Model& M, PivotValues& P) {
    if (P.augmup) P.slop = -P.slop;
    const double d = P.slop;
    double* pot = M.pot.data();
    // T(u) as this pivot's selection listed it (the marking walk's list, or
    // the run of kept positions), when it did and the tree still reads so: a
    // loop over an array instead of a chain of thread loads, with two maxima
    // (each node once either way, and the largest does not depend on the
    // order). Measured: 1-2% off the 500/5,000 Classic bench.
    const CutNodes cut = NodesOfCut(M, State(M), P.u);
    if (cut.count > 0) {
        const node* m = cut.at;
        const std::size_t count = cut.count;
        double a = 0, b = 0;
        std::size_t i = 0;
        for (; i + 2 <= count; i += 2) {
            double& p = pot[m[i]];
            double& q = pot[m[i + 1]];
            p += d;
            q += d;
            a = std::max(a, std::fabs(p));
            b = std::max(b, std::fabs(q));
        }
        if (i < count) {
            double& p = pot[m[i]];
            p += d;
            a = std::max(a, std::fabs(p));
        }
        return std::max(a, b);
    }
    double most = 0;
    node x = P.u;
    const node end = M.last[P.u];
    for (;;) {
        pot[x] += d;
        most = std::max(most, std::fabs(pot[x]));
        if (x == end) break;
        x = M.thr[x];
    }
    return most;
}

// Sizes and the flows of the tree arcs in one walk: the two paths from r and
// w up to their common ancestor (T(u) leaves the one, joins the other), then
// the stem from u down to v, whose arcs now point the other way: each node
// takes over the cap and the turned flow of the arc below it, read before
// that node is itself updated.
void UpdateSizeAndNetcap(Model& M, const PivotValues& P) {
    node* size = M.size.data();
    const node* pred = M.pred.data();
    double* netcap = M.netcap.data();
    double* cap = M.cap.data();
    const double augm = P.augm;
    const node su = size[P.u];
    node x = P.r, y = P.w;
    while (x != y) {
        if (size[x] < size[y]) {
            size[x] = static_cast<node>(size[x] - su);
            netcap[x] -= augm;
            x = pred[x];
        } else {
            size[y] = static_cast<node>(size[y] + su);
            netcap[y] += augm;
            y = pred[y];
        }
    }
    x = P.u;
    const node sigma = su;
    while (x != P.v) {
        y = pred[x];
        size[x] = static_cast<node>(sigma - size[y]);
        cap[x] = cap[y];
        netcap[x] = cap[y] - netcap[y] + augm;
        x = y;
    }
    size[P.v] = sigma;
    cap[P.v] = std::fabs(P.l->cap);
    netcap[P.v] = P.augmup ? augm : cap[P.v] + augm;
}

// The stem has its new parent links: T(u) is cut out of the thread (the
// ancestors of r whose blocks ended with it end just before u), re-threaded
// along the stem from u down to v, and opened into the thread right after
// T(w), whose ancestors' blocks grow by it.
void UpdateThreadenLast(Model& M, const PivotValues& P) {
    if (KeepThreadOrder(M)) {
        PurePivotState& st = State(M);
        st.order.AfterPivot(M, st.rank, P.u, P.v, P.w);
    }
    CutOutBlock(M, P.u, P.r, 0, M.pred);
    RethreadStem(M, P.u, P.v);
    SpliceRingAfter(M, P.v, P.w, 0, M.pred);
}

}  // namespace

double UpdateTreeArrays(Model& M, PivotValues& P, int& degcount) {
    double most = 0;
    if (P.slop != 0) most = UpdatePot(M, P);
    else degcount = degcount + 1;
    if (!P.augmup) P.augm = -P.augm;
    ReverseStem(M, P.v, P.u, P.w, P.l);
    UpdateSizeAndNetcap(M, P);
    UpdateCeilings(M, P);  // reads the new sizes, not the flows
    UpdateThreadenLast(M, P);
    return most;
}

}  // namespace kaldora::pivot_detail

namespace kaldora {

long ThreadOrderRenumbers(const Model& M) {
    return M.purePivot ? M.purePivot->order.renumbered : 0;
}

}  // namespace kaldora
