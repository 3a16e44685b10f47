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
#include <cstdint>
#include <limits>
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
    double c;         // the arc's cost in its stored orientation
    std::int32_t id;  // the arc's number in ArcLists::arc
    node other;       // the end that is not the list's node
    bool turned;      // the arc's cap is negative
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
// update makes; checked against the model's list heads before every pivot
// and rebuilt when anything else has changed the lists.
struct ArcLists {
    std::vector<std::vector<ListEntry>> out, in;
    std::vector<arcpointer> arc;                // by id
    std::vector<std::int32_t> outPos, inPos;    // by id: index in out[v], in[w]
    std::vector<arcpointer> outHead, inHead;    // newest arc of each list of the copy
    std::unordered_map<const arcdata*, std::int32_t> id;
    const arcpointer* builtFor = nullptr;       // M.outarcs.data() when built
    std::size_t arcCount = 0;

    void Build(const Model& M) {
        const std::size_t n1 = static_cast<std::size_t>(M.n) + 1;
        arc.clear();
        id.clear();
        for (const auto& a : M.arcs) {
            id.emplace(a.get(), static_cast<std::int32_t>(arc.size()));
            arc.push_back(a.get());
        }
        outPos.assign(arc.size(), -1);
        inPos.assign(arc.size(), -1);
        out.assign(n1, {});
        in.assign(n1, {});
        std::vector<arcpointer> chain;
        for (std::size_t x = 0; x < n1; ++x) {
            chain.clear();
            for (arcpointer a = M.outarcs[x]; a; a = a->preout) chain.push_back(a);
            for (std::size_t i = chain.size(); i-- > 0;) Push(out[x], outPos, chain[i], chain[i]->w);
            chain.clear();
            for (arcpointer a = M.inarcs[x]; a; a = a->prein) chain.push_back(a);
            for (std::size_t i = chain.size(); i-- > 0;) Push(in[x], inPos, chain[i], chain[i]->v);
        }
        outHead.assign(n1, nullptr);
        inHead.assign(n1, nullptr);
        for (std::size_t x = 0; x < n1; ++x) SetHeads(static_cast<node>(x));
        builtFor = M.outarcs.data();
        arcCount = M.arcs.size();
    }

    void SetHeads(node x) {
        outHead[x] = out[x].empty() ? nullptr : arc[static_cast<std::size_t>(out[x].back().id)];
        inHead[x] = in[x].empty() ? nullptr : arc[static_cast<std::size_t>(in[x].back().id)];
    }

    // The copy belongs to this model's lists and every head agrees.
    bool Matches(const Model& M) const {
        const std::size_t n1 = static_cast<std::size_t>(M.n) + 1;
        if (builtFor != M.outarcs.data() || arcCount != M.arcs.size() || out.size() != n1)
            return false;
        return std::equal(outHead.begin(), outHead.end(), M.outarcs.begin()) &&
               std::equal(inHead.begin(), inHead.end(), M.inarcs.begin());
    }

    void Push(std::vector<ListEntry>& L, std::vector<std::int32_t>& pos, arcpointer p, node other) {
        std::int32_t i = id.at(p);
        pos[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(L.size());
        L.push_back({p->c, i, other, p->cap < 0});
    }

    static void Remove(std::vector<ListEntry>& L, std::vector<std::int32_t>& pos, std::int32_t i) {
        auto at = static_cast<std::size_t>(pos[static_cast<std::size_t>(i)]);
        L.erase(L.begin() + static_cast<std::ptrdiff_t>(at));
        for (std::size_t j = at; j < L.size(); ++j)
            pos[static_cast<std::size_t>(L[j].id)] = static_cast<std::int32_t>(j);
    }

    // FlipArc with the copy kept in step: p becomes the newest arc of the
    // lists of its new ends.
    void Flip(Model& M, arcpointer p) {
        std::int32_t i = id.at(p);
        node v = p->v, w = p->w;
        Remove(out[v], outPos, i);
        Remove(in[w], inPos, i);
        FlipArc(M, p);
        Push(out[p->v], outPos, p, p->w);
        Push(in[p->w], inPos, p, p->v);
        SetHeads(v);
        SetHeads(w);
    }

    ListEntry& OutEntry(arcpointer p) {
        auto i = static_cast<std::size_t>(id.at(p));
        return out[p->v][static_cast<std::size_t>(outPos[i])];
    }
    ListEntry& InEntry(arcpointer p) {
        auto i = static_cast<std::size_t>(id.at(p));
        return in[p->w][static_cast<std::size_t>(inPos[i])];
    }
};

struct PurePivotState {
    PurePivotGuard guard;
    ArcLists lists;
    bool listsValid = false;
    // per pivot, for the ratio test
    std::vector<std::uint32_t> rank;  // thread position within T(u)
    std::vector<double> far;          // pot, or an infinity that rules the node out
    // per pivot, for the ceilings
    std::vector<std::uint32_t> pos;   // position in the old thread
    std::vector<node> rpath, wpath, stem;
    std::vector<long> histR[2], histW[2], histS[2];
    std::vector<std::uint16_t> labelR, labelW, labelS;
    std::size_t scanSize = 0;         // list entries of T(u) in the needed direction
    std::size_t otherSize = 0;        // list entries of T(u) in the other direction
    std::size_t subtreeNodes = 0;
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
    PurePivotState& st;
    ArcLists& lists;
};

// Marks 0 and T(u). The same walk numbers T(u) in thread order and counts
// its list entries, for the ratio test.
void MakeUs(Selection& S) {
    Model& M = S.M;
    PurePivotState& st = S.st;
    S.us = S.fals;
    S.us[0] = true;
    S.us[S.u] = true;
    st.rank.resize(static_cast<std::size_t>(M.n) + 1);
    std::size_t outs = S.lists.out[S.u].size(), ins = S.lists.in[S.u].size();
    std::uint32_t count = 0;
    st.rank[S.u] = count++;
    node x = S.u;
    node end = M.last[S.u];
    while (x != end) {
        x = M.thr[x];
        S.us[x] = true;
        st.rank[x] = count++;
        outs += S.lists.out[x].size();
        ins += S.lists.in[x].size();
    }
    st.subtreeNodes = count;
    bool up = M.netcap[S.u] > 0;  // augmup, as FindLeavingArc sets it next
    st.scanSize = up ? outs : ins;
    st.otherSize = up ? ins : outs;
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
        if (rule == KeuzeUitgaandeTak::Classic) {
            // The squared violation as a max: below 0 it is nc * nc (the same
            // as (-nc) * (-nc)), above cap (nc - cap)^2, else 0 (cap >= 0, so
            // at most one of -nc and nc - cap is positive). 0 never replaces.
            double most = 0;
            node at = 0;
            for (int x = 1; x <= M.n; ++x) {
                double nc = netcap[x];
                double below = -nc, above = nc - cap[x];
                double d = below > above ? below : above;
                d = d > 0.0 ? d : 0.0;
                double sqx = d * d;
                if (sqx > most) {
                    most = sqx;
                    at = static_cast<node>(x);
                }
            }
            S.u = at;
            s = most;
        } else {
            for (int x = 1; x <= M.n; ++x) {
                double nc = netcap[x];
                if (nc < 0) t = nc * nc;
                else if (nc > cap[x]) t = (nc - cap[x]) * (nc - cap[x]);
                else continue;
                switch (rule) {
                case KeuzeUitgaandeTak::Classic:  // scanned above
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

// The ratio test: the least reduced cost among the arcs that cross the cut
// around T(u) in the direction the violation needs; among equals the first
// met in thread order of the T(u) end, then in the order of its list.
//
// The lists are read from their compact copies. A node's `far` value is its
// potential, or an infinity that makes the reduced cost of an arc to it
// +infinity, so that arcs not crossing the cut never win; every crossing arc
// gets exactly the reduced cost the plain formula gives (out-list of x:
// pot[x] + c - pot[y], in-list of x: pot[y] + c - pot[x]). When the lists on
// the far side of the cut are shorter, the same arcs are found from there and
// the described order is restored from the thread rank and list position.

// T(u) side, in the described order: strict less keeps the first least.
template <bool Up>
void ScanNear(const Model& M, node u, const std::vector<std::vector<ListEntry>>& L, const double* far,
              double& slop, std::int32_t& best) {
    const double* pot = M.pot.data();
    const node* thr = M.thr.data();
    const node end = M.last[u];
    double least = slop;
    std::int32_t at = best;
    for (node x = u;; x = thr[x]) {
        const ListEntry* e = L[x].data();
        const double px = pot[x];
        for (std::size_t i = L[x].size(); i-- > 0;) {
            double slope = Up ? px + e[i].c - far[e[i].other] : far[e[i].other] + e[i].c - px;
            if (slope < least) {
                least = slope;
                at = e[i].id;
            }
        }
        if (x == end) break;
    }
    slop = least;
    best = at;
}

// The same for a short scan, with the cut tested per arc.
template <bool Up>
void ScanNearShort(const Model& M, node u, const BooleanArray& us, const std::vector<std::vector<ListEntry>>& L,
                   double& slop, std::int32_t& best) {
    const double* pot = M.pot.data();
    const node* thr = M.thr.data();
    const node end = M.last[u];
    for (node x = u;; x = thr[x]) {
        const ListEntry* e = L[x].data();
        const double px = pot[x];
        for (std::size_t i = L[x].size(); i-- > 0;) {
            if (us[e[i].other]) continue;
            double slope = Up ? px + e[i].c - pot[e[i].other] : pot[e[i].other] + e[i].c - px;
            if (slope < slop) {
                slop = slope;
                best = e[i].id;
            }
        }
        if (x == end) break;
    }
}

// Far side: the lists of the nodes outside T(u) (in-lists when T(u) must
// send, out-lists when it must receive); `far` is finite on T(u) only.
template <bool Up>
void ScanFar(const Model& M, const BooleanArray& us, const std::vector<std::vector<ListEntry>>& L,
             const std::vector<std::vector<ListEntry>>& nearLists, const std::vector<std::int32_t>& nearPos,
             const std::vector<std::uint32_t>& rank, const double* far, double& slop, std::int32_t& best) {
    const double* pot = M.pot.data();
    double least = slop;
    std::int32_t at = best;
    std::uint64_t atKey = 0;
    // place in the described order: thread rank of the T(u) end, then newest
    // first in its list
    auto key = [&](const ListEntry& e) {
        auto pos = static_cast<std::uint64_t>(nearPos[static_cast<std::size_t>(e.id)]);
        std::uint64_t len = nearLists[e.other].size();
        return (static_cast<std::uint64_t>(rank[e.other]) << 32) | (len - 1 - pos);
    };
    for (int y = 1; y <= M.n; ++y) {
        if (us[static_cast<std::size_t>(y)]) continue;
        const ListEntry* e = L[static_cast<std::size_t>(y)].data();
        const double py = pot[y];
        for (std::size_t i = 0, len = L[static_cast<std::size_t>(y)].size(); i < len; ++i) {
            double slope = Up ? far[e[i].other] + e[i].c - py : py + e[i].c - far[e[i].other];
            if (slope <= least) {
                if (slope < least) {
                    least = slope;
                    at = e[i].id;
                    atKey = key(e[i]);
                } else if (at >= 0) {
                    std::uint64_t k2 = key(e[i]);
                    if (k2 < atKey) {
                        at = e[i].id;
                        atKey = k2;
                    }
                }
            }
        }
    }
    slop = least;
    best = at;
}

// Under the cycling guard: T(u) side, ties to the lowest arc index.
void ScanLowestIndex(const Model& M, node u, bool up, const ArcLists& lists, const PurePivotGuard& g,
                     const double* far, double& slop, std::int32_t& best) {
    const auto& L = up ? lists.out : lists.in;
    const double* pot = M.pot.data();
    const double inf = std::numeric_limits<double>::infinity();
    long bestIndex = 0;
    for (node x = u;; x = M.thr[x]) {
        for (std::size_t i = L[x].size(); i-- > 0;) {
            const ListEntry& e = L[x][i];
            double slope = up ? pot[x] + e.c - far[e.other] : far[e.other] + e.c - pot[x];
            if (slope == inf || slope > slop) continue;
            long j = g.index.at(lists.arc[static_cast<std::size_t>(e.id)]);
            if (slope < slop || best < 0 || j < bestIndex) {
                slop = slope;
                best = e.id;
                bestIndex = j;
            }
        }
        if (x == M.last[u]) break;
    }
}

void FindEnteringArc(Selection& S) {
    Model& M = S.M;
    PurePivotState& st = S.st;
    ArcLists& lists = S.lists;
    const bool up = S.augmup;
    const double inf = std::numeric_limits<double>::infinity();
    const double* pot = M.pot.data();
    // k crosses the cut: its temporary cost lets it win only when nothing
    // else can enter.
    double keep = 0, keepOut = 0, keepIn = 0;
    if (S.k) {
        keep = S.k->c;
        S.k->c = kLeavingCost;
        ListEntry& eo = lists.OutEntry(S.k);
        ListEntry& ei = lists.InEntry(S.k);
        keepOut = eo.c;
        keepIn = ei.c;
        eo.c = ei.c = kLeavingCost;
    }
    std::int32_t best = -1;
    double slop = kNoSlope;
    const std::size_t n1 = static_cast<std::size_t>(M.n) + 1;
    const std::size_t farSize = static_cast<std::size_t>(lists.arcCount) - st.otherSize;
    const bool fromFar = S.g.mode == 0 && farSize + n1 < st.scanSize + st.subtreeNodes;
    st.far.resize(n1);
    double* far = st.far.data();
    if (!fromFar) {
        const double mark = up ? -inf : inf;
        if (S.g.mode == 0 && st.scanSize < n1) {
            // a short scan: testing us per arc is cheaper than filling far
            if (up) ScanNearShort<true>(M, S.u, S.us, lists.out, slop, best);
            else ScanNearShort<false>(M, S.u, S.us, lists.in, slop, best);
        } else {
            for (std::size_t y = 0; y < n1; ++y) far[y] = S.us[y] ? mark : pot[y];
            if (S.g.mode != 0) ScanLowestIndex(M, S.u, up, lists, S.g, far, slop, best);
            else if (up) ScanNear<true>(M, S.u, lists.out, far, slop, best);
            else ScanNear<false>(M, S.u, lists.in, far, slop, best);
        }
    } else {
        const double mark = up ? inf : -inf;
        for (std::size_t y = 0; y < n1; ++y) far[y] = S.us[y] && y != 0 ? pot[y] : mark;
        if (up) ScanFar<true>(M, S.us, lists.in, lists.out, lists.outPos, st.rank, far, slop, best);
        else ScanFar<false>(M, S.us, lists.out, lists.in, lists.inPos, st.rank, far, slop, best);
    }
    if (S.k) {
        S.k->c = keep;
        lists.OutEntry(S.k).c = keepOut;
        lists.InEntry(S.k).c = keepIn;
    }
    arcpointer l = best >= 0 ? lists.arc[static_cast<std::size_t>(best)] : nullptr;
    S.l = l;
    S.slop = slop;
    if (l == nullptr || l == S.k) {
        S.infeasible = true;
    } else if (up) {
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

// ceilings after the pivot without a full recount; gives exactly the
// recounted values. Runs after UpdatePred and UpdateSize (new parent links
// and sizes) while the thread and last are still the old ones.
//
// Let F be the non-tree arcs with negative cap before the pivot and F' after
// it. A node whose subtree keeps its node set keeps its count (l and k only
// cross the stem and the two paths). Everything else follows from the arcs
// of F and F' that cross the cut around T(u) (X and X'; they differ only by l
// and k), each with its end i inside T(u) and o outside:
//  - on the r path (ancestors of r below the common ancestor), T(x) loses
//    T(u): new = old + #{X' : o in T(x)} - #{X : o not in T(x)};
//  - on the w path, T(y) gains T(u): new = old + #{X' : o not in T(y)} - #{X : o in T(y)};
//  - on the stem s_0 = v, ..., s_j = u, the new T(s_i) is T(u) minus the
//    old T(s_{i-1}): new[v] = |X'|, new[s_i] = |X'| - #{X' : i in old T(s_{i-1})}
//    + old[s_{i-1}] - #{X : i in old T(s_{i-1})}.
// Membership of a node in an old subtree is read from thread positions; on
// each path the subtrees are nested, so a binary search finds where an end
// starts to be inside.
void CeilingsAfterPivot(Update& U, PurePivotState& st) {
    Model& M = U.M;
    ArcLists& L = Lists(M, st);
    const std::size_t n1 = static_cast<std::size_t>(M.n) + 1;
    const node* thr = M.thr.data();
    const node* last = M.last.data();
    const node* pred = M.pred.data();
    const node* size = M.size.data();
    node* ceilings = M.ceilings.data();
    // old thread positions, and the list entries of T(u)
    std::vector<std::uint32_t>& pos = st.pos;
    pos.resize(n1);
    std::size_t nearEntries = 0;
    {
        std::uint32_t i = 0;
        node x = 0;
        do {
            pos[x] = i++;
            x = thr[x];
        } while (x != 0);
        x = U.u;
        for (;;) {
            nearEntries += L.out[x].size() + L.in[x].size();
            if (x == last[U.u]) break;
            x = thr[x];
        }
    }
    // the two paths up to the common ancestor, and the stem from v to u
    std::vector<node>& R = st.rpath;
    std::vector<node>& W = st.wpath;
    std::vector<node>& Sm = st.stem;
    R.clear();
    W.clear();
    Sm.clear();
    for (node x = U.r, y = U.w; x != y;) {
        if (size[x] < size[y]) {
            R.push_back(x);
            x = pred[x];
        } else {
            W.push_back(y);
            y = pred[y];
        }
    }
    for (node x = U.u;; x = pred[x]) {
        Sm.push_back(x);
        if (x == U.v) break;
    }
    std::reverse(Sm.begin(), Sm.end());  // Sm[0] = v ... Sm[j] = u
    // For a nested chain of old subtrees, label[thread position] is the first
    // chain index whose subtree holds the node there (chain size if none).
    auto labelChain = [&](const std::vector<node>& chain, std::vector<std::uint16_t>& label) {
        label.assign(n1, static_cast<std::uint16_t>(chain.size()));
        // each subtree holds the previous one: label only the new parts
        std::uint32_t lo = 0, hi = 0;  // [lo, hi): positions labelled so far
        for (std::size_t i = 0; i < chain.size(); ++i) {
            std::uint32_t a = pos[chain[i]], b = pos[last[chain[i]]] + 1;
            if (i == 0) lo = hi = a;
            for (std::uint32_t q = a; q < lo; ++q) label[q] = static_cast<std::uint16_t>(i);
            for (std::uint32_t q = hi; q < b; ++q) label[q] = static_cast<std::uint16_t>(i);
            lo = a;
            hi = b;
        }
    };
    labelChain(R, st.labelR);
    labelChain(W, st.labelW);
    labelChain(Sm, st.labelS);
    const std::uint16_t* labR = st.labelR.data();
    const std::uint16_t* labW = st.labelW.data();
    const std::uint16_t* labS = st.labelS.data();
    // histograms over the chains, for X (index 0) and X' (index 1)
    auto& hr = st.histR;
    auto& hw = st.histW;
    auto& hs = st.histS;
    hr[0].assign(R.size() + 1, 0);
    hr[1].assign(R.size() + 1, 0);
    hw[0].assign(W.size() + 1, 0);
    hw[1].assign(W.size() + 1, 0);
    hs[0].assign(Sm.size() + 1, 0);
    hs[1].assign(Sm.size() + 1, 0);
    long countX[2] = {0, 0};
    const std::int32_t kId = U.k ? L.id.at(U.k) : -1, lId = L.id.at(U.l);
    auto crossing = [&](const ListEntry& e, node in, node outEnd) {
        std::uint16_t ir = labR[pos[outEnd]], iw = labW[pos[outEnd]], is = labS[pos[in]];
        if (e.id != kId) {  // k was a tree arc
            ++countX[0];
            ++hr[0][ir];
            ++hw[0][iw];
            ++hs[0][is];
        }
        if (e.id != lId) {  // l is one now
            ++countX[1];
            ++hr[1][ir];
            ++hw[1][iw];
            ++hs[1][is];
        }
    };
    const std::size_t farEntries = 2 * L.arcCount - nearEntries;
    const std::uint32_t uFirst = pos[U.u], uLast = pos[last[U.u]];
    auto inU = [&](node y) { return pos[y] >= uFirst && pos[y] <= uLast; };
    // (turned arcs are the fewer: test that first)
    if (nearEntries <= farEntries) {
        for (node x = U.u;; x = thr[x]) {
            for (const ListEntry& e : L.out[x])
                if (e.turned && !inU(e.other)) crossing(e, x, e.other);
            for (const ListEntry& e : L.in[x])
                if (e.turned && !inU(e.other)) crossing(e, x, e.other);
            if (x == last[U.u]) break;
        }
    } else {
        for (std::size_t y = 1; y < n1; ++y) {
            node yy = static_cast<node>(y);
            if (inU(yy)) continue;
            for (const ListEntry& e : L.out[y])
                if (e.turned && inU(e.other)) crossing(e, e.other, yy);
            for (const ListEntry& e : L.in[y])
                if (e.turned && inU(e.other)) crossing(e, e.other, yy);
        }
    }
    // prefix sums: holding[i] = ends inside chain[i]'s old subtree
    auto prefix = [](std::vector<long>& h) {
        for (std::size_t i = 1; i < h.size(); ++i) h[i] += h[i - 1];
    };
    for (auto* h : {&hr, &hw, &hs}) {
        prefix((*h)[0]);
        prefix((*h)[1]);
    }
    for (std::size_t i = 0; i < R.size(); ++i)
        ceilings[R[i]] = static_cast<node>(ceilings[R[i]] + hr[1][i] - (countX[0] - hr[0][i]));
    for (std::size_t i = 0; i < W.size(); ++i)
        ceilings[W[i]] = static_cast<node>(ceilings[W[i]] + (countX[1] - hw[1][i]) - hw[0][i]);
    for (std::size_t i = Sm.size() - 1; i >= 1; --i)
        ceilings[Sm[i]] = static_cast<node>(countX[1] - hs[1][i - 1] + ceilings[Sm[i - 1]] - hs[0][i - 1]);
    ceilings[U.v] = static_cast<node>(countX[1]);
}

void UpdateCeilings(Update& U) {
    // Only the WithUpper rule reads ceilings; under the other rules the
    // recount waits until that rule is chosen (FindLeavingArc).
    Model& M = U.M;
    if (M.TakKeuze != KeuzeUitgaandeTak::WithUpper) {
        M.ceilingsStale = true;
        return;
    }
    if (M.ceilingsStale || !M.purePivot) {
        RecountCeilings(M);
        return;
    }
    CeilingsAfterPivot(U, *M.purePivot);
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
                k, l, g, st, Lists(M, st)};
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
