// The leaving arc: the tree arc of u whose violation the rule in TakKeuze
// rates highest, lowest node number on ties (under the cycling guard, the
// violated tree arc of lowest index). One function per rule; each returns u
// (0 when no tree arc is violated) and the violation's rating s.
#include "pure/pivot.h"
#include "pure/pivot_parts.h"

namespace kaldora::pivot_detail {

namespace {

struct Leaving {
    node u = 0;
    double s = 0;
};

// The largest squared violation. As a max: below 0 it is nc * nc (the same as
// (-nc) * (-nc)), above cap (nc - cap)^2, else 0 (cap >= 0, so at most one of
// -nc and nc - cap is positive). 0 never replaces; the first largest wins.
// Two passes that vectorise: the largest value, then the first node with it
// (both compute the value by the same expression, so the first pass's
// maximum is met exactly).
using Lanes = double __attribute__((vector_size(16)));  // two doubles: SSE2 on every x86-64

inline double SquaredViolation(double nc, double cap) {
    double below = -nc, above = nc - cap;
    double d = below > above ? below : above;
    d = d > 0.0 ? d : 0.0;
    return d * d;
}

Leaving LeaveClassic(const Model& M) {
    const double* netcap = M.netcap.data() + 1;  // nodes 1..n
    const double* cap = M.cap.data() + 1;
    const std::size_t n = static_cast<std::size_t>(M.n);
    const Lanes zero = {0, 0};
    Lanes mostA = zero, mostB = zero;  // two chains, so that the maxima overlap
    auto lanes = [&](std::size_t at) {
        Lanes nc, cp;
        __builtin_memcpy(&nc, netcap + at, sizeof nc);
        __builtin_memcpy(&cp, cap + at, sizeof cp);
        Lanes below = -nc, above = nc - cp;
        Lanes d = below > above ? below : above;
        d = d > zero ? d : zero;
        return d * d;
    };
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        Lanes a = lanes(i), b = lanes(i + 2);
        mostA = a > mostA ? a : mostA;
        mostB = b > mostB ? b : mostB;
    }
    mostA = mostB > mostA ? mostB : mostA;
    double most = mostA[0] > mostA[1] ? mostA[0] : mostA[1];
    for (; i < n; ++i) {
        double sq = SquaredViolation(netcap[i], cap[i]);
        most = sq > most ? sq : most;
    }
    if (!(most > 0)) return {0, 0};
    const Lanes mostV = {most, most};
    for (i = 0; i + 2 <= n; i += 2) {
        auto hit = lanes(i) == mostV;
        if (hit[0] | hit[1]) break;
    }
    for (; i < n; ++i)
        if (SquaredViolation(netcap[i], cap[i]) == most) break;
    return {static_cast<node>(i + 1), most};
}

// The squared violation t of a tree arc's flow nc outside [0, cap]; false
// when it is inside.
inline bool Violation(double nc, double cap, double& t) {
    if (nc < 0) t = nc * nc;
    else if (nc > cap) t = (nc - cap) * (nc - cap);
    else return false;
    return true;
}

// The squared violation per node of the subtree.
Leaving LeaveWithoutUpper(const Model& M) {
    const double* netcap = M.netcap.data();
    const double* cap = M.cap.data();
    Leaving b;
    double t = 0;
    for (int x = 1; x <= M.n; ++x) {
        if (!Violation(netcap[x], cap[x], t)) continue;
        if (t * M.size[b.u] > b.s * M.size[x]) {
            b.u = static_cast<node>(x);
            b.s = t;
        }
    }
    return b;
}

// The squared violation per node of the subtree, turned arc with an end in
// it, and the arc itself when it would have to turn.
Leaving LeaveWithUpper(Model& M) {
    if (M.ceilingsStale) RecountCeilings(M);
    const double* netcap = M.netcap.data();
    const double* cap = M.cap.data();
    Leaving b;
    double t = 0;
    const node* size = M.size.data();
    const std::uint32_t* ceilings = M.ceilings.data();
    for (int x = 1; x <= M.n; ++x) {
        const double nc = netcap[x];
        if (!Violation(nc, cap[x], t)) continue;
        // D is D0 or D0 + 1, and rounding is monotone: when t <= D0 * s the
        // node cannot win, and its arc record need not be read for e.
        const double D0 = static_cast<double>(size[x] + ceilings[x]);
        if (!(t > D0 * b.s)) continue;
        arcpointer p = M.pre[x];
        int e = 0;
        if (p) {
            if (p->v == M.pred[x] && nc < 0) e = 1;
            else if (p->v == x && nc > cap[x]) e = 1;
        } else if (nc > cap[x]) {
            e = 1;
        }
        double D = D0 + e;
        if (t > D * b.s) {
            b.u = static_cast<node>(x);
            b.s = t / D;
        }
    }
    return b;
}

// Under the cycling guard: the violated tree arc of lowest index; in mode 2
// violations at rounding level do not count.
Leaving LeaveLowestIndex(Model& M, PurePivotGuard& g, PurePivotState& st) {
    BuildIndex(M, g);
    const double tol = g.mode == 2 ? Noise(M, st) : 0.0;
    Leaving b;
    long bestIndex = 0;
    for (int x = 1; x <= M.n; ++x) {
        double viol = M.netcap[x] < 0          ? -M.netcap[x]
                      : M.netcap[x] > M.cap[x] ? M.netcap[x] - M.cap[x]
                                               : 0;
        if (!(viol > tol)) continue;
        long i = TreeArcIndex(M, g, static_cast<node>(x));
        if (b.u == 0 || i < bestIndex) {
            b.u = static_cast<node>(x);
            bestIndex = i;
            b.s = viol;
        }
    }
    return b;
}

// Marks 0 and T(u), the run of thread positions rank[u] .. rank[last[u]].
void MakeUs(Selection& S) {
    Model& M = S.M;
    PurePivotState& st = S.st;
    const node u = S.P.u;
    st.order.Sync(M, st.rank);
    S.us = S.fals;
    bool* us = S.us.data();
    us[0] = true;
    const std::uint32_t first = st.rank[u], end = st.rank[M.last[u]] + 1;
    const node* at = st.order.at.data();
    for (std::uint32_t i = first; i < end; ++i) us[at[i]] = true;
    st.subtreeNodes = end - first;
}

}  // namespace

void FindLeavingArc(Selection& S) {
    Model& M = S.M;
    PivotValues& P = S.P;
    Leaving b;
    if (S.g.mode != 0) b = LeaveLowestIndex(M, S.g, S.st);
    else if (M.TakKeuze == KeuzeUitgaandeTak::Classic) b = LeaveClassic(M);
    else if (M.TakKeuze == KeuzeUitgaandeTak::WithoutUpper) b = LeaveWithoutUpper(M);
    else b = LeaveWithUpper(M);
    P.u = b.u;
    if (b.s == 0) {
        P.optimal = true;
        return;
    }
    MakeUs(S);
    const node u = P.u;
    P.r = M.pred[u];
    P.k = M.pre[u];
    P.upk = P.k != nullptr && P.k->w == u;
    P.augmup = M.netcap[u] > 0;
    P.augm = P.augmup ? M.netcap[u] - M.cap[u] : -M.netcap[u];
    P.klow = P.r == 0 || P.upk == P.augmup;
}

}  // namespace kaldora::pivot_detail
