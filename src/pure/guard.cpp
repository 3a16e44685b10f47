// The cycling guard of the pure pivots.
//
// Cycling. The method pivots on dual-degenerate steps (slop = 0) as well, and
// with ties broken by node and list order such steps could come back to a
// basis already seen and repeat forever. The guard keeps every choice as
// the method makes it in any run that does not repeat itself:
//  - it counts the pivots since the objective last rose (a "stall");
//  - from a stall of n + 10 pivots on it watches, with Brent's method, for a
//    repetition of the pivot state: tree, thread, arc orientations and list
//    orders. Flows and potentials follow from these in exact arithmetic, so
//    a repetition means the method's own rule, being deterministic, would go
//    round forever; leaving out their rounded values lets a repetition be
//    seen even when rounding keeps them from matching bit for bit;
//  - after a repetition it switches to the lowest-index rule: the violated
//    tree arc of lowest index leaves, and ties of the ratio test go to the
//    arc of lowest index (the artificial arc of x has index x, real arcs
//    follow in enumeration order). Under that rule the dual simplex cannot
//    cycle. The method's own rule returns as soon as the objective rises again;
//  - should the lowest-index rule repeat a state all the same (rounding),
//    violations at rounding level (1e-9 of the largest flow) stop counting;
//    a repetition even then ends the run with error 20 instead of a hang;
//  - a stall longer than StallCap(M) pivots moves on one such step without a
//    repetition (once more at twice and eight times the cap), a backstop for
//    sequences that rounding keeps from repeating exactly.
#include <algorithm>
#include <cmath>

#include "pure/pivot_parts.h"

namespace kaldora::pivot_detail {

namespace {

// Far above the longest stall of real runs (a problem without costs stalls
// from its first pivot to its last, some 10 n pivots).
long StallCap(const Model& M) { return 20L * (M.n + static_cast<long>(M.arcs.size())) + 10000; }
long WatchFrom(const Model& M) { return M.n + 10; }

}  // namespace

void GuardSnapshot::Take(const Model& M) {
    auto n1 = static_cast<std::size_t>(M.n + 1);
    pred.assign(M.pred.begin(), M.pred.begin() + n1);
    thr.assign(M.thr.begin(), M.thr.begin() + n1);
    pre.assign(M.pre.begin(), M.pre.begin() + n1);
    outarcs.assign(M.outarcs.begin(), M.outarcs.begin() + n1);
    inarcs.assign(M.inarcs.begin(), M.inarcs.begin() + n1);
    arcv.clear();
    preout.clear();
    prein.clear();
    for (const auto& a : M.arcs) {
        arcv.push_back(a->v);
        preout.push_back(a->preout);
        prein.push_back(a->prein);
    }
}

// Cheap arrays first: most calls stop at the first difference.
bool GuardSnapshot::Equals(const Model& M) const {
    auto n1 = static_cast<std::size_t>(M.n + 1);
    if (pred.size() != n1 || arcv.size() != M.arcs.size()) return false;
    for (std::size_t x = 0; x < n1; ++x)
        if (pred[x] != M.pred[x] || thr[x] != M.thr[x] || pre[x] != M.pre[x]) return false;
    for (std::size_t x = 0; x < n1; ++x)
        if (outarcs[x] != M.outarcs[x] || inarcs[x] != M.inarcs[x]) return false;
    for (std::size_t i = 0; i < arcv.size(); ++i) {
        const arcdata& a = *M.arcs[i];
        if (arcv[i] != a.v || preout[i] != a.preout || prein[i] != a.prein) return false;
    }
    return true;
}

void BuildIndex(Model& M, PurePivotGuard& g) {
    if (!g.index.empty()) return;
    long i = M.n + 1;
    for (int x = 1; x <= M.n; ++x)
        for (arcpointer p = M.print[x]; p; p = p->succ) g.index.emplace(p, i++);
    for (const auto& a : M.arcs) g.index.emplace(a.get(), i++);  // arcs off the lists, if any
}

long TreeArcIndex(const Model& M, const PurePivotGuard& g, node x) {
    arcpointer p = M.pre[x];
    return p ? g.index.at(p) : x;
}

// Before a selection: watch a long stall for a repeated state.
void GuardWatch(Model& M, PurePivotGuard& g) {
    if (g.stall < WatchFrom(M)) return;
    if (g.haveSnap && g.snap.Equals(M)) {
        ++g.repeats;
        g.Escalate();
        return;
    }
    if (!g.haveSnap || ++g.lam == g.power) {
        if (g.haveSnap) g.power *= 2;
        g.snap.Take(M);
        g.haveSnap = true;
        g.lam = 0;
    }
}

// After a selection that leads to a pivot: progress or a longer stall.
void GuardProgress(Model& M, PurePivotGuard& g) {
    if (!g.started || M.value > g.best + 1e-13 * (1 + std::fabs(g.best))) {
        g.started = true;
        g.best = M.value;
        g.Restart();
        return;
    }
    ++g.stall;
    g.longestStall = std::max(g.longestStall, g.stall);
    long cap = StallCap(M);
    if ((g.mode == 0 && g.stall > cap) || (g.mode == 1 && g.stall > 2 * cap) ||
        (g.mode == 2 && g.stall > 8 * cap))
        g.Escalate();
}

}  // namespace kaldora::pivot_detail
