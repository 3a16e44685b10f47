// The pure dual network simplex pivot: choice of the leaving and entering arc,
// then the update of every tree array in a fixed order.
//
// Cycling. The method pivots on dual-degenerate steps (slop = 0) as well, and
// with ties broken by node and list order such steps can come back to a basis
// already seen and repeat forever. The guard below keeps the choices as they
// are described for every run that does not repeat itself:
//  - it counts the pivots since the objective last rose (a "stall");
//  - from a stall of n + 10 pivots on it watches for an exact repetition of
//    the whole pivot state (tree, thread, flows, potentials, arc orientations
//    and list orders) with Brent's method; a deterministic rule that reaches
//    the same state twice can never end, so nothing that would terminate is
//    changed by this;
//  - only after a repetition (or, as a backstop against rounding noise that
//    keeps the state from repeating bit for bit, after a stall of
//    StallCap(M) pivots) it switches to the lowest-index rule: the violated
//    tree arc of lowest index leaves, and ties of the ratio test go to the
//    arc of lowest index (artificial arc of x: index x; real arcs after them
//    in enumeration order). Under that rule the dual simplex cannot cycle.
//    The described rule returns as soon as the objective rises again;
//  - if a stall still lasts twice the cap, violations at rounding level (1e-9
//    of the largest flow) are no longer counted; at four times the cap the
//    run ends with error 20 instead of hanging.
#include "pure/pivot.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "model/messages.h"

namespace kaldora {

namespace {

constexpr double kLeavingCost = 1e37;  // temporary cost of k during the ratio test
constexpr double kNoSlope = 1e38;

// ---- the cycling guard's picture of the pivot state ----
struct PivotState {
    std::vector<node> pred, thr;
    std::vector<arcpointer> pre, outarcs, inarcs;
    std::vector<double> netcap, pot;
    std::vector<node> arcv;
    std::vector<arcpointer> preout, prein;

    void Take(const Model& M) {
        auto n1 = static_cast<std::size_t>(M.n + 1);
        pred.assign(M.pred.begin(), M.pred.begin() + n1);
        thr.assign(M.thr.begin(), M.thr.begin() + n1);
        pre.assign(M.pre.begin(), M.pre.begin() + n1);
        outarcs.assign(M.outarcs.begin(), M.outarcs.begin() + n1);
        inarcs.assign(M.inarcs.begin(), M.inarcs.begin() + n1);
        netcap.assign(M.netcap.begin(), M.netcap.begin() + n1);
        pot.assign(M.pot.begin(), M.pot.begin() + n1);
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
    bool Equals(const Model& M) const {
        auto n1 = static_cast<std::size_t>(M.n + 1);
        if (pred.size() != n1 || arcv.size() != M.arcs.size()) return false;
        for (std::size_t x = 0; x < n1; ++x)
            if (pred[x] != M.pred[x] || thr[x] != M.thr[x] || pre[x] != M.pre[x] ||
                netcap[x] != M.netcap[x] || pot[x] != M.pot[x])
                return false;
        for (std::size_t x = 0; x < n1; ++x)
            if (outarcs[x] != M.outarcs[x] || inarcs[x] != M.inarcs[x]) return false;
        for (std::size_t i = 0; i < arcv.size(); ++i) {
            const arcdata& a = *M.arcs[i];
            if (arcv[i] != a.v || preout[i] != a.preout || prein[i] != a.prein) return false;
        }
        return true;
    }
};

}  // namespace

// One entry of the compact copy of an arc list: what the ratio test reads.
struct ListEntry {
    double c;        // the arc's cost in its stored orientation
    arcpointer p;
    node other;      // the end that is not the list's node
};

struct PurePivotGuard {
    bool started = false;
    double best = 0;   // highest objective so far; a stall is measured from it
    long stall = 0;    // pivots since the objective last rose above best
    int mode = 0;      // 0 described rule, 1 lowest index, 2 lowest index with noise tolerance
    bool haveSnap = false;
    long power = 1, lam = 0;
    PivotState snap;
    std::unordered_map<const arcdata*, long> index;  // built when mode 1 first starts

    void Restart() {
        stall = 0;
        mode = 0;
        haveSnap = false;
        power = 1;
        lam = 0;
    }
};

// The out-list and in-list of every node as contiguous arrays, oldest arc
// first, so that walking one from the back meets the arcs in the order of
// outarcs/preout and inarcs/prein. Kept in step with every FlipArc the tree
// update makes; checked against the list heads before use and rebuilt when
// anything else has changed the lists.
struct ArcLists {
    std::vector<std::vector<ListEntry>> out, in;
    const arcpointer* builtFor = nullptr;  // M.outarcs.data() when built
    std::size_t arcCount = 0;

    void Build(const Model& M) {
        out.assign(static_cast<std::size_t>(M.n) + 1, {});
        in.assign(static_cast<std::size_t>(M.n) + 1, {});
        for (int x = 0; x <= M.n; ++x) {
            for (arcpointer a = M.outarcs[x]; a; a = a->preout) out[x].push_back({a->c, a, a->w});
            std::reverse(out[x].begin(), out[x].end());
            for (arcpointer a = M.inarcs[x]; a; a = a->prein) in[x].push_back({a->c, a, a->v});
            std::reverse(in[x].begin(), in[x].end());
        }
        builtFor = M.outarcs.data();
        arcCount = M.arcs.size();
    }

    static bool HeadMatches(const std::vector<ListEntry>& L, arcpointer head) {
        return L.empty() ? head == nullptr : L.back().p == head;
    }

    // The copy belongs to this model's lists and every head agrees.
    bool Matches(const Model& M) const {
        if (builtFor != M.outarcs.data() || arcCount != M.arcs.size() ||
            out.size() != static_cast<std::size_t>(M.n) + 1)
            return false;
        for (int x = 0; x <= M.n; ++x)
            if (!HeadMatches(out[x], M.outarcs[x]) || !HeadMatches(in[x], M.inarcs[x])) return false;
        return true;
    }

    static void Remove(std::vector<ListEntry>& L, arcpointer p) {
        for (std::size_t i = L.size(); i-- > 0;)
            if (L[i].p == p) {
                L.erase(L.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }

    // FlipArc with the copy kept in step: p becomes the newest arc of the
    // lists of its new ends.
    void Flip(Model& M, arcpointer p) {
        Remove(out[p->v], p);
        Remove(in[p->w], p);
        FlipArc(M, p);
        out[p->v].push_back({p->c, p, p->w});
        in[p->w].push_back({p->c, p, p->v});
    }

    // The entry of p in the list of node x (the scanned side), or null.
    static ListEntry* Find(std::vector<ListEntry>& L, arcpointer p) {
        for (std::size_t i = L.size(); i-- > 0;)
            if (L[i].p == p) return &L[i];
        return nullptr;
    }
};

struct PurePivotState {
    PurePivotGuard guard;
    ArcLists lists;
    bool listsValid = false;
};

namespace {

long StallCap(const Model& M) { return 5L * (M.n + static_cast<long>(M.arcs.size())) + 1000; }
long WatchFrom(const Model& M) { return M.n + 10; }

PurePivotState& State(Model& M) {
    if (!M.purePivot) M.purePivot = std::make_shared<PurePivotState>();
    return *M.purePivot;
}

ArcLists& Lists(Model& M, PurePivotState& st) {
    if (!st.listsValid || !st.lists.Matches(M)) {
        st.lists.Build(M);
        st.listsValid = true;
    }
    return st.lists;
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
    if (g.mode != 0 || g.stall < WatchFrom(M)) return;
    if (g.haveSnap && g.snap.Equals(M)) {
        g.mode = 1;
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
    long cap = StallCap(M);
    if (g.stall > 2 * cap) g.mode = 2;
    else if (g.stall > cap) g.mode = std::max(g.mode, 1);
}

struct Selection {
    Model& M;
    BooleanArray& us;
    BooleanArray& fals;
    bool& optimal;
    bool& infeasible;
    bool& upk;
    bool& augmup;
    bool& klow;
    node& r;
    node& u;
    node& v;
    node& w;
    double& augm;
    double& slop;
    arcpointer& k;
    arcpointer& l;
    PurePivotGuard& g;
    ArcLists& lists;
};

void MakeUs(Selection& S) {
    Model& M = S.M;
    S.us = S.fals;
    S.us[0] = true;
    S.us[S.u] = true;
    node x = S.u;
    node end = M.last[S.u];
    while (x != end) {
        x = M.thr[x];
        S.us[x] = true;
    }
}

// The tree arc of u leaves: the violation the rule in TakKeuze rates highest,
// lowest node number on ties (or, under the cycling guard, lowest arc index).
void FindLeavingArc(Selection& S) {
    Model& M = S.M;
    double s = 0, t = 0;
    S.u = 0;
    if (S.g.mode != 0) {
        BuildIndex(M, S.g);
        double tol = 0;
        if (S.g.mode == 2) {
            double scale = 1;
            for (int x = 1; x <= M.n; ++x)
                scale = std::max({scale, std::fabs(M.netcap[x]), M.cap[x]});
            tol = 1e-9 * scale;
        }
        long bestIndex = 0;
        for (int x = 1; x <= M.n; ++x) {
            double viol = M.netcap[x] < 0 ? -M.netcap[x]
                          : M.netcap[x] > M.cap[x] ? M.netcap[x] - M.cap[x] : 0;
            if (!(viol > tol)) continue;
            long i = TreeArcIndex(M, S.g, static_cast<node>(x));
            if (S.u == 0 || i < bestIndex) {
                S.u = static_cast<node>(x);
                bestIndex = i;
                s = viol;
            }
        }
    } else {
        const KeuzeUitgaandeTak rule = M.TakKeuze;
        if (rule == KeuzeUitgaandeTak::WithUpper && M.ceilingsStale) RecountCeilings(M);
        const double* netcap = M.netcap.data();
        const double* cap = M.cap.data();
        for (int x = 1; x <= M.n; ++x) {
            double nc = netcap[x];
            if (nc < 0) t = nc * nc;
            else if (nc > cap[x]) t = (nc - cap[x]) * (nc - cap[x]);
            else continue;
            switch (rule) {
            case KeuzeUitgaandeTak::Classic:
                if (t > s) {
                    S.u = static_cast<node>(x);
                    s = t;
                }
                break;
            case KeuzeUitgaandeTak::WithoutUpper:
                if (t * M.size[S.u] > s * M.size[x]) {
                    S.u = static_cast<node>(x);
                    s = t;
                }
                break;
            case KeuzeUitgaandeTak::WithUpper: {
                arcpointer p = M.pre[x];
                int e = 0;
                if (p) {
                    if (p->v == M.pred[x] && nc < 0) e = 1;
                    else if (p->v == x && nc > cap[x]) e = 1;
                } else if (nc > cap[x]) {
                    e = 1;
                }
                double D = static_cast<double>(M.size[x] + M.ceilings[x] + e);
                if (t > D * s) {
                    S.u = static_cast<node>(x);
                    s = t / D;
                }
                break;
            }
            }
        }
    }
    if (s == 0) {
        S.optimal = true;
        return;
    }
    MakeUs(S);
    node u = S.u;
    S.r = M.pred[u];
    S.k = M.pre[u];
    S.upk = S.k != nullptr && S.k->w == u;
    S.augmup = M.netcap[u] > 0;
    S.augm = S.augmup ? M.netcap[u] - M.cap[u] : -M.netcap[u];
    S.klow = S.r == 0 || S.upk == S.augmup;
}

// The ratio test over the arcs that cross the cut around T(u) in the
// direction the violation needs; the first least reduced cost wins. The
// lists are read from their compact copies, newest arc first as the linked
// lists run.
void FindEnteringArc(Selection& S) {
    Model& M = S.M;
    const BooleanArray& us = S.us;
    const double* pot = M.pot.data();
    auto& lists = S.augmup ? S.lists.out : S.lists.in;
    // k crosses the cut: its temporary cost lets it win only when nothing
    // else can enter.
    ListEntry* kEntry = nullptr;
    double keep = 0, keepCopy = 0;
    if (S.k) {
        keep = S.k->c;
        S.k->c = kLeavingCost;
        kEntry = ArcLists::Find(lists[S.u], S.k);
        if (kEntry) {
            keepCopy = kEntry->c;
            kEntry->c = kLeavingCost;
        }
    }
    arcpointer l = nullptr;
    double slop = kNoSlope;
    const bool lowestIndex = S.g.mode != 0;
    long lIndex = 0;
    node x = S.u;
    const node end = M.last[S.u];
    // reduced cost of an arc of x's list: out-list c + pot[x] - pot[other],
    // in-list c + pot[other] - pot[x]
    const double sign = S.augmup ? 1.0 : -1.0;
    for (;;) {
        const std::vector<ListEntry>& L = lists[x];
        const double px = sign * pot[x];
        for (std::size_t i = L.size(); i-- > 0;) {
            const ListEntry& e = L[i];
            if (us[e.other]) continue;
            double slope = S.augmup ? px + e.c - pot[e.other] : pot[e.other] + e.c + px;
            if (slope < slop) {
                slop = slope;
                l = e.p;
                if (lowestIndex) lIndex = S.g.index.at(l);
            } else if (lowestIndex && slope == slop && l) {
                long j = S.g.index.at(e.p);
                if (j < lIndex) {
                    l = e.p;
                    lIndex = j;
                }
            }
        }
        if (x == end) break;
        x = M.thr[x];
    }
    if (S.k) {
        S.k->c = keep;
        if (kEntry) kEntry->c = keepCopy;
    }
    S.l = l;
    S.slop = slop;
    if (l == nullptr || l == S.k) {
        S.infeasible = true;
    } else if (S.augmup) {
        S.v = l->v;
        S.w = l->w;
    } else {
        S.v = l->w;
        S.w = l->v;
    }
}

// ---- the tree update ----
struct Update {
    Model& M;
    bool augmup;
    double& augm;
    double& slop;
    node u, r, v, w;
    arcpointer k, l;
};

void UpdatePot(Update& U) {
    Model& M = U.M;
    if (U.augmup) U.slop = -U.slop;
    const double d = U.slop;
    node x = U.u;
    const node end = M.last[U.u];
    for (;;) {
        M.pot[x] += d;
        if (x == end) break;
        x = M.thr[x];
    }
}

void UpdatePred(Update& U) {
    Model& M = U.M;
    node x = U.v, newpred = U.w;
    arcpointer newpre = U.l;
    while (x != U.r) {
        node oldpred = M.pred[x];
        arcpointer oldpre = M.pre[x];
        M.pred[x] = newpred;
        M.pre[x] = newpre;
        newpred = x;
        newpre = oldpre;
        x = oldpred;
    }
}

void UpdateSize(Update& U) {
    Model& M = U.M;
    node* size = M.size.data();
    const node* pred = M.pred.data();
    const node su = size[U.u];
    node x = U.r, y = U.w;
    while (x != y) {
        if (size[x] < size[y]) {
            size[x] = static_cast<node>(size[x] - su);
            x = pred[x];
        } else {
            size[y] = static_cast<node>(size[y] + su);
            y = pred[y];
        }
    }
    x = U.u;
    const node sigma = su;
    while (x != U.v) {
        size[x] = static_cast<node>(sigma - size[pred[x]]);
        x = pred[x];
    }
    size[U.v] = sigma;
}

void UpdateCeilings(Update& U) {
    // Only the WithUpper rule reads ceilings; under the other rules the
    // recount waits until that rule is chosen (FindLeavingArc).
    if (U.M.TakKeuze == KeuzeUitgaandeTak::WithUpper) RecountCeilings(U.M);
    else U.M.ceilingsStale = true;
}

void UpdateNetcap(Update& U) {
    Model& M = U.M;
    const node* size = M.size.data();
    const node* pred = M.pred.data();
    double* netcap = M.netcap.data();
    double* cap = M.cap.data();
    const double augm = U.augm;
    node x = U.r, y = U.w;
    while (x != y) {
        if (size[x] < size[y]) {
            netcap[x] -= augm;
            x = pred[x];
        } else {
            netcap[y] += augm;
            y = pred[y];
        }
    }
    x = U.u;
    while (x != U.v) {
        y = pred[x];
        cap[x] = cap[y];
        netcap[x] = cap[y] - netcap[y] + augm;
        x = y;
    }
    cap[U.v] = std::fabs(U.l->cap);
    netcap[U.v] = U.augmup ? augm : cap[U.v] + augm;
}

// Moves the block b .. last[b] within the ring to stand just before a.
void Thread(Model& M, node a, node b) {
    node* thr = M.thr.data();
    node* ithr = M.ithr.data();
    node* last = M.last.data();
    thr[ithr[b]] = thr[last[b]];
    ithr[thr[last[b]]] = ithr[b];
    thr[last[b]] = a;
    ithr[a] = last[b];
    thr[last[a]] = b;
    ithr[b] = last[a];
    last[b] = last[a];
}

void UpdateThreadenLast(Update& U) {
    Model& M = U.M;
    node* thr = M.thr.data();
    node* ithr = M.ithr.data();
    node* last = M.last.data();
    const node* pred = M.pred.data();
    const node u = U.u;
    // 1. ancestors of r whose block ended with T(u) now end just before u
    {
        node stop = pred[thr[last[u]]];
        node x = U.r;
        while (x != stop) {
            last[x] = ithr[u];
            x = pred[x];
        }
    }
    // 2. cut T(u) out of the thread and close it into a ring
    thr[ithr[u]] = thr[last[u]];
    ithr[thr[last[u]]] = ithr[u];
    thr[last[u]] = u;
    ithr[u] = last[u];
    // 3. re-thread the ring along the stem, from u down to v
    node x = u;
    while (x != U.v) {
        node y = pred[x];
        if (last[x] != last[y]) {
            Thread(M, x, y);
        } else if (thr[x] != y) {
            last[x] = ithr[y];
            last[y] = last[x];
        } else {
            last[x] = x;
            last[y] = x;
        }
        x = y;
    }
    // 4. open the ring into the thread right after T(w)
    const node v = U.v, w = U.w;
    const node q = thr[last[w]];
    thr[last[v]] = q;
    ithr[q] = last[v];
    thr[last[w]] = v;
    ithr[v] = last[w];
    // 5. the ancestors of w whose block ended with T(w) now end with T(v)
    node p = pred[q];
    x = w;
    while (x != p) {
        last[x] = last[v];
        x = pred[x];
    }
    // 6.
    last[0] = ithr[0];
}

}  // namespace

void ResetPivotState(Model& M) {
    M.ceilingsStale = false;
    M.purePivot.reset();
}

void RecountCeilings(Model& M) {
    node* ceilings = M.ceilings.data();
    const node* size = M.size.data();
    const node* pred = M.pred.data();
    const arcpointer* pre = M.pre.data();
    std::fill(ceilings, ceilings + M.n + 1, node{0});
    for (int x = 1; x <= M.n; ++x)
        for (arcpointer p = M.print[x]; p; p = p->succ) {
            if (!(p->cap < 0) || pre[p->v] == p || pre[p->w] == p) continue;
            node y = p->v, z = p->w;
            while (y != z) {
                if (size[y] < size[z]) {
                    ++ceilings[y];
                    y = pred[y];
                } else {
                    ++ceilings[z];
                    z = pred[z];
                }
            }
        }
    M.ceilingsStale = false;
}

void PivotingPair(Model& M, BooleanArray& us, BooleanArray& fals, bool& finished, bool& optimal,
                  bool& infeasible, bool& upk, bool& augmup, bool& klow, node& r, node& u, node& v,
                  node& w, double& augm, double& slop, arcpointer& k, arcpointer& l) {
    PurePivotState& st = State(M);
    PurePivotGuard& g = st.guard;
    if (g.stall > 4 * StallCap(M)) {
        SetError(M, kErrNoProgress, Msg::NoProgress);
        finished = true;
        return;
    }
    GuardWatch(M, g);
    Selection S{M, us, fals, optimal, infeasible, upk, augmup, klow, r, u, v, w, augm, slop,
                k, l, g, Lists(M, st)};
    FindLeavingArc(S);
    if (!optimal) FindEnteringArc(S);
    finished = optimal || infeasible;
    if (!finished) {
        M.value = M.value + augm * slop;
        GuardProgress(M, g);
    }
    if (infeasible) SetError(M, kErrInfeasible, Msg::Infeasible);
}

void UpdateTree(Model& M, bool& augmup, bool& klow, double& augm, double& slop, int& degcount,
                node u, node r, node v, node w, arcpointer k, arcpointer l) {
    Update U{M, augmup, augm, slop, u, r, v, w, k, l};
    if (!klow) {
        PurePivotState& st = State(M);
        Lists(M, st).Flip(M, k);
    }
    if (slop != 0) UpdatePot(U);
    else degcount = degcount + 1;
    if (!augmup) augm = -augm;
    UpdatePred(U);
    UpdateSize(U);
    UpdateCeilings(U);
    UpdateNetcap(U);
    UpdateThreadenLast(U);
}

}  // namespace kaldora
