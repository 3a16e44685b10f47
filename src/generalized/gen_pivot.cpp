// One pivot of the generalized dual network simplex on quasi-trees: the
// selection of the leaving and the entering arc, the kind of pivot, and the
// update of every quasi-tree array (see gen_start.cpp for the conventions).
//
// Cycling. Dual-degenerate pivots (minimum = 0) leave the objective where it
// is, and with the ties of both choices broken by root, thread and list order
// a run can come back to a basis it has seen and repeat it for ever. The
// guard keeps the usual choices (largest violation, first least ratio) for
// every run that does not stall:
//  - it counts the pivots since the objective last changed (a stall);
//  - from a stall of n + 10 pivots on it remembers a fingerprint of every
//    basis (basic arcs, bounds of the others, threads, root list); when one
//    comes back, or the stall outlasts StallCap, it switches to the
//    lowest-index rule: of the violated basic variables the one of lowest
//    index leaves (the root imbalance of node x has index x, arcs follow in
//    file order), and of the arcs whose ratio ties with the least one the
//    arc of lowest index enters. Under that rule the dual simplex cannot
//    cycle. The usual choices return as soon as the objective moves.
//    Lowest-index runs can be long on a problem whose costs are mostly 0,
//    but they end; as a backstop a stall of 100 times StallCap ends the run
//    with error 20 instead of hanging.
#include "generalized/gen_pivot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "generalized/gen_numeric.h"
#include "generalized/gen_start.h"
#include "model/lanes.h"
#include "tree/tree.h"

namespace kaldora {

struct GenPivotState {
    int stall = 0;                           // pivots since the objective last changed
    double stallValue = 0;                   // the objective the stall started at
    bool lowestIndex = false;                // the anti-cycling rule is on
    std::unordered_set<std::uint64_t> seen;  // fingerprints during a stall
    // File order, from 0; made when the guard first needs it (a stall long
    // enough to remember bases, or the lowest-index rule), as most runs never do.
    std::unordered_map<const arcdata*, int> arcIndex;
    // Arcs the last ratio test passed over because their inproduct, of the
    // sign that lowers their reduced cost, was at most 0.001: the only ones
    // the step can carry below zero reduced cost.
    std::vector<arcpointer> passedOver;
    // The arcs the last pivot's repair turned (RestoreDualFeasibility): the
    // arrays saved before the pivot describe them stored the other way round.
    std::vector<const arcdata*> repaired;
    std::vector<node> circuit;  // scratch: the circuit of the leaving node
    // Every arc at each of its ends, with its place in the ratio test's
    // order (`key`: tail nodes in turn, each one's out-list from its head,
    // numbered from 0): the ratio test reads the arcs of the marked nodes
    // only. The entries of node x are incident[incidentStart[x] ..
    // incidentStart[x + 1]); v and w are the arc's ends (a pivot turns its
    // flow variable, not its ends), so an entry of x is at the arc's head
    // exactly when v != x, and its other end is then v, else w (x itself for
    // a loop). The lists do not change during a generalized run. multv,
    // multw and c copy the arc's, so that the ratio test reads one array in
    // order (40 bytes an entry) instead of the scattered arc records; an arc
    // turned by a pivot gets both its entries turned too (TurnCopy). A search
    // turns arcs between its subproblems outside the pivots, so there the
    // ratio test reads the arcs themselves.
    struct Incident {
        arcpointer a;
        double multv, multw, c;
        std::uint32_t key;
        node v, w;
    };
    std::vector<Incident> incident;
    std::vector<std::uint32_t> incidentStart;
    // the first entry of x at its head: incident[incidentStart[x] ..
    // headStart[x]) are x's entries at its tail (loops included)
    std::vector<std::uint32_t> headStart;
    std::vector<std::pair<std::uint64_t, arcpointer>> passedKeys;  // scratch
    // The marked nodes of this pivot (u and its part, in thread order), and
    // the nodes the last BepaalHulpPotentialen gave a value (the marked
    // nodes of its leaving node): every other entry of hulp_pot is 0, so each
    // pivot clears and updates these few instead of all n.
    std::vector<node> marked, hpSet;
    bool hpClear = false;  // hulp_pot was cleared whole once in this run
    // GenDualRow's marks of the part below u (all 0 between its calls)
    std::vector<char> rowMarks;
    // The marks of the cut part that the run's pivots hand from the
    // selection to the update (GenPivotMarks), kept from pivot to pivot
    // instead of being allocated and cleared for each one.
    BooleanArray us;
    // The roots this pivot's selection climbed to from r (TakInCircuit) and
    // from w (BepaalSituatie), as {from, root}; the update, which climbs
    // from the same nodes before it changes anything, takes them instead of
    // climbing again. From 0: not known.
    struct Climb {
        node from = 0, root = 0;
    } climbR, climbW;
};

void ResetGenPivotState(Model& M) { M.genPivot.reset(); }

bool TurnedByLastRepair(const Model& M, const arcdata* p) {
    if (!M.genPivot) return false;
    const auto& turned = M.genPivot->repaired;
    return std::find(turned.begin(), turned.end(), p) != turned.end();
}

BooleanArray& GenPivotMarks(Model& M) {
    if (!M.genPivot) M.genPivot = std::make_shared<GenPivotState>();
    return M.genPivot->us;
}

namespace {
// A new stall starts at `value`: no pivot counted, no basis remembered, the
// usual choices back.
void RestartStall(GenPivotState& g, double value) {
    g.stall = 0;
    g.stallValue = value;
    g.seen.clear();
    g.lowestIndex = false;
}
}  // namespace

void ResetGenStall(Model& M) {
    if (M.genPivot) RestartStall(*M.genPivot, M.value);
}

namespace {

GenPivotState& State(Model& M) {
    if (!M.genPivot) M.genPivot = std::make_shared<GenPivotState>();
    return *M.genPivot;
}

// The place of arc a in file order.
int ArcIndex(Model& M, const arcdata* a) {
    GenPivotState& g = State(M);
    if (g.arcIndex.empty()) {
        g.arcIndex.reserve(M.arcs.size());
        for (std::size_t i = 0; i < M.arcs.size(); ++i)
            g.arcIndex[M.arcs[i].get()] = static_cast<int>(i);
    }
    auto it = g.arcIndex.find(a);
    return it == g.arcIndex.end() ? 0 : it->second;
}

const GenPivotState& Incidence(Model& M) {
    GenPivotState& g = State(M);
    const std::size_t n = static_cast<std::size_t>(M.n);
    if (g.incidentStart.size() != n + 2) {
        // count the entries of every node, at its tail and at its head,
        // then fill them in out-list order: the entries of x at its tail
        // first, then those at its head (each part in key order)
        g.incidentStart.assign(n + 2, 0);
        g.headStart.assign(n + 1, 0);
        for (std::size_t x = 1; x <= n; ++x)
            for (arcpointer a = M.outarcs[x]; a; a = a->preout) {
                ++g.incidentStart[a->v + 1];
                if (a->w != a->v) ++g.incidentStart[a->w + 1];
                ++g.headStart[a->v];  // the tail entries, counted here
            }
        for (std::size_t x = 1; x <= n + 1; ++x) g.incidentStart[x] += g.incidentStart[x - 1];
        for (std::size_t x = 0; x <= n; ++x) g.headStart[x] += g.incidentStart[x];
        std::vector<std::uint32_t> tail(g.incidentStart.begin(), g.incidentStart.end() - 1);
        std::vector<std::uint32_t> head(g.headStart);
        g.incident.resize(g.incidentStart[n + 1]);
        std::uint32_t key = 0;
        for (std::size_t x = 1; x <= n; ++x) {
            for (arcpointer a = M.outarcs[x]; a; a = a->preout) {
                const GenPivotState::Incident e{a, a->multv, a->multw, a->c, key++, a->v, a->w};
                g.incident[tail[a->v]++] = e;
                if (a->w != a->v) g.incident[head[a->w]++] = e;
            }
        }
    }
    return g;
}

// Arc a has just been turned (DraaiTakOm): its entries follow.
void TurnCopy(Model& M, arcpointer a) {
    GenPivotState& g = State(M);
    if (g.incidentStart.size() != static_cast<std::size_t>(M.n) + 2) return;  // not made yet
    for (node x : {a->v, a->w})
        for (std::uint32_t i = g.incidentStart[x]; i < g.incidentStart[x + 1]; ++i) {
            GenPivotState::Incident& e = g.incident[i];
            if (e.a != a) continue;
            e.multv = a->multv;
            e.multw = a->multw;
            e.c = a->c;
        }
}

int StallCap(const Model& M) { return 2 * (M.n + M.m) + 100; }

// Index of the basic variable of node x: its root imbalance, or its arc.
int BasicIndex(Model& M, node x) {
    if (!M.pre[x]) return x;
    return M.n + 1 + ArcIndex(M, M.pre[x]);
}

std::uint64_t Fingerprint(Model& M) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    for (int x = 1; x <= M.n; ++x) {
        mix(static_cast<std::uint64_t>(BasicIndex(M, static_cast<node>(x))));
        mix(M.pred[x]);
        mix(M.thr[x]);
    }
    for (const auto& a : M.arcs) mix(a->flipped);
    for (wortelwijzer p = M.firstwortel; p; p = p->next) mix(p->wortel);
    return h;
}

// Counts the stall and decides the rule of this pivot; false when the run
// must end (error 20).
bool GuardPivot(Model& M) {
    GenPivotState& g = State(M);
    if (std::fabs(M.value - g.stallValue) > 1e-9 * (1 + std::fabs(M.value))) {
        RestartStall(g, M.value);
        return true;
    }
    ++g.stall;
    if (g.stall > 100 * StallCap(M)) {
        SetError(M, kErrNoProgress, Msg::NoProgress);
        return false;
    }
    if (g.stall > M.n + 10 && !g.lowestIndex && !g.seen.insert(Fingerprint(M)).second)
        g.lowestIndex = true;
    if (g.stall > StallCap(M)) g.lowestIndex = true;
    return true;
}

// Climb from x while the parent's subtree is larger: ends at the quasi-tree's
// root (the only node whose pred does not hold a larger subtree).
node ClimbToRoot(Model& M, node x) {
    int steps = 0;
    while (M.size[x] < M.size[M.pred[x]] && !WalkTooLong(M, steps)) x = M.pred[x];
    return x;
}

// ---- pivot selection ----

// Whether u lies on the circuit of r's quasi-tree; `root` gets the root the
// climb from r ends at (ClimbToRoot's).
bool TakInCircuit(Model& M, node r, node u, node& root) {
    node y = r;
    int steps = 0;
    while (M.size[M.pred[y]] > M.size[y] && !WalkTooLong(M, steps)) y = M.pred[y];
    root = y;
    node x = M.pred[y];
    steps = 0;
    while (x != y && x != u && !WalkTooLong(M, steps)) x = M.pred[x];
    return x == u;
}

void MakeUs(Model& M, BooleanArray& us, const BooleanArray& fals, node u) {
    std::vector<node>& marked = State(M).marked;
    marked.clear();
    us = fals;
    us[u] = true;
    marked.push_back(u);
    node stop = M.ruincircuit ? u : M.thr[M.last[u]];
    int steps = 0;
    for (node x = M.thr[u]; x != stop && !WalkTooLong(M, steps); x = M.thr[x]) {
        us[x] = true;
        marked.push_back(x);
    }
}

// The violation of the basic variable of node x: a root imbalance above
// 0.001, or the flow of x's basic arc outside its bounds.
inline double Violation(const Model& M, node x) {
    if (!M.pre[x]) {
        double imbalance = std::fabs(M.netcap[x]);
        return imbalance > 0.001 ? imbalance : 0;
    }
    if (M.netcap[x] < 0) return -M.netcap[x];
    if (M.netcap[x] > M.cap[x]) return M.netcap[x] - M.cap[x];
    return 0;
}

// Violation in W lanes at once, for the nodes x .. x + W - 1: every lane
// computes what Violation computes (a root's lane, pre 0, its imbalance
// above 0.001, any other its flow outside the bounds). No lane is ever NaN:
// a NaN flow or bound fails every comparison and gives 0, and nc - cap is
// taken only where nc > cap, which no two infinities of one sign pass.
template <int W> struct Lanes {
    using V = typename WideOf<W>::type;
    using I = typename WideOf<W>::ints;
    [[gnu::always_inline]] static void At(const double* netcap, const double* cap,
                                          const arcpointer* pre, std::size_t x, V& violation) {
        static_assert(sizeof(arcpointer) == sizeof(long long));
        V nc, c;
        I p;
        __builtin_memcpy(&nc, netcap + x, sizeof nc);
        __builtin_memcpy(&c, cap + x, sizeof c);
        __builtin_memcpy(&p, pre + x, sizeof p);
        const V zero = {}, below = -nc;
        const V outside = nc < zero ? below : (nc > c ? nc - c : zero);
        const V size = nc < zero ? below : nc;
        const V imbalance = size > 0.001 ? size : zero;
        violation = p == 0 ? imbalance : outside;
    }
};

// The largest violation of nodes 1 .. n, and the first node that has it
// and whether another does (ties): the first pass takes the largest lane by
// lane (a largest value is the same whatever the order it is taken in),
// the second compares with it and stops at the second node that has it.
// Nodes past the last whole vector go one by one.
template <int W>
[[gnu::always_inline]] inline double LargestViolation(const Model& M, node& first, bool& ties) {
    using L = Lanes<W>;
    using V = typename L::V;
    const double* netcap = M.netcap.data();
    const double* cap = M.cap.data();
    const arcpointer* pre = M.pre.data();
    const std::size_t n = static_cast<std::size_t>(M.n);
    const std::size_t whole = 1 + n / W * W;  // nodes 1 .. whole - 1 in vectors
    V top = {};
    for (std::size_t x = 1; x < whole; x += W) {
        V v;
        L::At(netcap, cap, pre, x, v);
        top = v > top ? v : top;
    }
    double most = 0;
    for (int j = 0; j < W; ++j) most = top[j] > most ? top[j] : most;
    for (std::size_t x = whole; x <= n; ++x) {
        const double v = Violation(M, static_cast<node>(x));
        most = v > most ? v : most;
    }
    first = 0;
    ties = false;
    if (!(most > eps)) return 0;
    const V m = V{} + most;
    auto hit = [&](std::size_t x) {
        if (first != 0) {
            ties = true;
            return true;
        }
        first = static_cast<node>(x);
        return false;
    };
    for (std::size_t x = 1; x < whole; x += W) {
        V v;
        L::At(netcap, cap, pre, x, v);
        const auto equal = v == m;
        for (int j = 0; j < W; ++j)
            if (equal[j] && hit(x + j)) return most;
    }
    for (std::size_t x = whole; x <= n; ++x)
        if (Violation(M, static_cast<node>(x)) == most && hit(x)) return most;
    return most;
}

// Two lanes are no faster than one node at a time (SSE2 has no 64-bit
// comparison for the root test); four lanes, where the processor has AVX2,
// take a third of the time.
using LargestViolationScan = double (*)(const Model&, node&, bool&);
double LargestViolationTwoLanes(const Model& M, node& first, bool& ties) {
    return LargestViolation<2>(M, first, ties);
}
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) double LargestViolationFourLanes(const Model& M, node& first,
                                                                 bool& ties) {
    return LargestViolation<4>(M, first, ties);
}
LargestViolationScan WidestScan(int& lanes) {
    const bool avx2 = ProcessorHasAvx2();
    lanes = avx2 ? 4 : 2;
    return avx2 ? LargestViolationFourLanes : LargestViolationTwoLanes;
}
#else
LargestViolationScan WidestScan(int& lanes) {
    lanes = 2;
    return LargestViolationTwoLanes;
}
#endif
struct ViolationScan {
    int lanes = 0;
    LargestViolationScan scan = WidestScan(lanes);
};
ViolationScan& TheViolationScan() {
    static ViolationScan s;
    return s;
}

void FindLeavingArc(Model& M, BooleanArray& us, const BooleanArray& fals, bool& optimal, node& r,
                    node& u, double& augm, arcpointer& k, bool lowestIndex) {
    augm = 0;
    // The usual rule takes the first largest violation in root-list and
    // thread order. Two passes over the node numbers find the largest value
    // and whether more than one node has it; only a tie needs the walk along
    // the threads, and it stops at the first node with that value.
    double most = 0;
    bool ties = false;
    if (!lowestIndex) {
        node only = 0;
        most = TheViolationScan().scan(M, only, ties);
        if (only != 0 && !ties) {
            augm = most;
            u = only;
        }
    }
    if (lowestIndex) {
        for (wortelwijzer p = M.firstwortel; p; p = p->next) {
            node x = p->wortel;
            int steps = 0;
            do {
                double violation = Violation(M, x);
                if (violation > eps && (augm == 0 || BasicIndex(M, x) < BasicIndex(M, u))) {
                    augm = violation;
                    u = x;
                }
                x = M.thr[x];
            } while (x != p->wortel && !WalkTooLong(M, steps));
        }
    } else if (ties) {
        for (wortelwijzer p = M.firstwortel; p && augm == 0; p = p->next) {
            node x = p->wortel;
            int steps = 0;
            do {
                if (Violation(M, x) == most) {
                    augm = most;
                    u = x;
                    break;
                }
                x = M.thr[x];
            } while (x != p->wortel && !WalkTooLong(M, steps));
        }
    }
    if (augm == 0) {
        optimal = true;
        return;
    }
    if (M.netcap[u] < 0) augm = -augm;
    r = M.pred[u];
    node root = 0;
    M.ruincircuit = TakInCircuit(M, r, u, root);
    State(M).climbR = {r, root};
    MakeUs(M, us, fals, u);
    k = M.pre[u];
}

// hulp_pot: the change of every potential per unit of dual step. Every basic
// arc but the leaving one keeps multv*hulp_pot[v] + multw*hulp_pot[w] = 0,
// the leaving one gets 1; nodes outside the marked part keep 0.
void BepaalHulpPotentialen(Model& M, node r, node u) {
    GenPivotState& g = State(M);
    if (M.hulp_pot.size() != NodeCapacity(M)) {
        M.hulp_pot.assign(NodeCapacity(M), 0);
        g.hpClear = true;
    }
    if (!g.hpClear) {
        for (int x = 1; x <= M.n; ++x) M.hulp_pot[x] = 0;
        g.hpClear = true;
    } else {
        for (node x : g.hpSet) M.hulp_pot[x] = 0;
    }
    g.hpSet.clear();
    auto& hp = M.hulp_pot;
    arcpointer k = M.pre[u];
    double alpha_u = 0, alpha_r = 1;
    if (k) {
        alpha_u = OwnMult(u, k);
        alpha_r = OtherMult(u, k);
    }
    node stop;
    if (M.ruincircuit) {
        stop = u;
        if (r == u) {
            g.hpSet.push_back(u);
            hp[u] = Quot(M, 1, alpha_r + alpha_u);
        } else {
            // Round the circuit against pred, from u back to r: every circuit
            // arc but k gets alpha * hp[x] + beta * hp[pred[x]] = 0 and k gets
            // 1. (Going the other way, from r = pred[u], starts from
            // 1 - alpha_u * hp[u] = -g / (1 - g), which cancels to noise when
            // the gain g round the circuit is tiny, and then multiplies that
            // noise by 1 / g.)
            g.hpSet.push_back(u);
            hp[u] = Quot(M, 1, alpha_u * M.circuit_factor[u]);
            std::vector<node>& ring = g.circuit;
            ring.clear();
            node x = u;
            int steps = 0;
            do {
                ring.push_back(x);
                x = M.pred[x];
            } while (x != u && !WalkTooLong(M, steps));
            for (std::size_t i = ring.size() - 1; i >= 1 && M.errorcode == 0; --i) {
                node y = ring[i];
                double alpha, beta;
                BasicPair(M, y, M.pre[y], alpha, beta);
                g.hpSet.push_back(y);
                hp[y] = Quot(M, -beta * hp[M.pred[y]], alpha);
            }
        }
    } else {
        stop = M.thr[M.last[u]];
        g.hpSet.push_back(u);
        hp[u] = Quot(M, 1, alpha_u);
    }
    int steps = 0;
    for (node x = M.thr[u]; x != stop && !WalkTooLong(M, steps); x = M.thr[x]) {
        if (M.circuit_factor[x] != 0) continue;
        double alpha, beta;
        BasicPair(M, x, M.pre[x], alpha, beta);
        g.hpSet.push_back(x);
        hp[x] = Quot(M, -beta * hp[M.pred[x]], alpha);
    }
}

// Both ends of l are marked: v is the end whose climb meets u (when only one
// does), else the end with the larger subtree.
void BepaalvEnw(Model& M, node u, arcpointer l, node& v, node& w) {
    auto climb = [&M, u](node x) {
        int steps = 0;
        while (M.size[x] < M.size[M.pred[x]] && x != u && !WalkTooLong(M, steps)) x = M.pred[x];
        return x;
    };
    node x = climb(l->v), y = climb(l->w);
    if (x == u && y != u) {
        v = l->v;
        w = l->w;
    } else if (x != u && y == u) {
        v = l->w;
        w = l->v;
    } else if (M.size[l->v] > M.size[l->w]) {
        v = l->v;
        w = l->w;
    } else {
        v = l->w;
        w = l->v;
    }
}

void FindEnteringArc(Model& M, const BooleanArray& us, bool& infeasible, node r, node u, node& v,
                     node& w, double augm, double& minimum, arcpointer& l, bool lowestIndex) {
    BepaalHulpPotentialen(M, r, u);
    if (M.errorcode) return;
    const auto& hp = M.hulp_pot;
    minimum = 1e38;
    l = nullptr;
    // The arcs with a marked end, read from the marked nodes' incidence
    // lists; the first least |ratio| of the scan over all out-lists is the
    // least |ratio| of lowest place, and the arcs passed over keep that order.
    GenPivotState& g = State(M);
    const GenPivotState::Incident* incident = Incidence(M).incident.data();
    const std::uint32_t* start = g.incidentStart.data();
    const arcpointer* pre = M.pre.data();
    std::vector<arcpointer>& passedOver = g.passedOver;
    std::vector<std::pair<std::uint64_t, arcpointer>>& passed = g.passedKeys;
    passedOver.clear();
    passed.clear();
    std::uint32_t lKey = 0;
    // An arc lowers its reduced cost with the step when its inproduct has
    // the sign opposite to augm's (augm is never 0 here): t > 0 below.
    const double toward = augm > 0 ? -1.0 : 1.0;
    const double* pot = M.pot.data();
    double least = std::fabs(minimum);
    // Every entry is read to the end and the tests are combined without
    // branching, but for the rare arc that is passed over or better than
    // the best so far: the marks and signs of a scan follow no pattern. All
    // entries of a node are read in one loop (one loop end per node to
    // predict, not two). The choice is the least (|ratio|, key), whatever
    // the order of the scan.
    // The scan keeps its best so far and every array it reads in locals,
    // which no store of the loop (the list of arcs passed over) can touch,
    // so that none is read again from memory at every entry.
    const double* hpv = hp.data();
    const bool* marks = us.data();
    arcpointer best = nullptr;
    double bestRatio = minimum;
    double reach = RatioReach(least);
    auto scan = [&](auto copied) {
        for (const node x : g.marked) {
            const arcpointer px = pre[x];
            for (std::uint32_t i = start[x], end = start[x + 1]; i < end; ++i) {
                const GenPivotState::Incident& e = incident[i];
                const arcpointer a = e.a;
                double multv, multw, c;
                if constexpr (decltype(copied)::value) {
                    multv = e.multv;
                    multw = e.multw;
                    c = e.c;
                } else {
                    multv = a->multv;
                    multw = a->multw;
                    c = a->c;
                }
                const node v = e.v, w = e.w;
                const bool atHead = v != x;
                const node o = atHead ? v : w;
                // skipped: a tree arc, or met at its tail already (an arc
                // at its head whose tail is marked)
                const bool skip = (px == a) | (pre[o] == a) | (atHead & marks[o]);
                const double inproduct = multv * hpv[v] + multw * hpv[w];
                const double t = inproduct * toward;
                const bool candidate = !skip & (t > 0.001);
                if (!skip & (t > 0) & (t <= 0.001)) passed.emplace_back(e.key, a);
                const double schaduwprijs = c - multv * pot[v] - multw * pot[w];
                // A candidate's |inproduct| is t. Only the rare entry that
                // can reach the least ratio is divided (see RatioReach): the
                // others cost no division, the slowest step of the scan.
                if (candidate & !(std::fabs(schaduwprijs) > reach * t)) {
                    const double ratio = schaduwprijs / inproduct;
                    const double size = std::fabs(ratio);
                    // (a tie of the least size, rare, is told apart by key)
                    if (size <= least &&
                        (size < least || (best != nullptr && e.key < lKey))) {
                        best = a;
                        bestRatio = ratio;
                        least = size;
                        reach = RatioReach(least);
                        lKey = e.key;
                    }
                }
            }
        }
    };
    if (M.intgeneral) scan(std::false_type{});
    else scan(std::true_type{});
    l = best;
    minimum = bestRatio;
    std::sort(passed.begin(), passed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& p : passed) passedOver.push_back(p.second);
    if (!l) {
        infeasible = true;
        return;
    }
    if (lowestIndex) {
        // of the arcs tied with the least ratio, the one of lowest index
        double bound = std::fabs(minimum) + 1e-12 * (1 + std::fabs(minimum));
        for (int x = 1; x <= M.n; ++x)
            for (arcpointer a = M.outarcs[x]; a; a = a->preout) {
                if (a == l || IsTreeArc(M, a)) continue;
                if (!us[a->v] && !us[a->w]) continue;
                double inproduct = a->multv * hp[a->v] + a->multw * hp[a->w];
                if (std::fabs(inproduct) <= 0.001) continue;
                if (!((inproduct < 0 && augm > 0) || (inproduct > 0 && augm < 0))) continue;
                double ratio = GenReducedCost(M, a) / inproduct;
                if (std::fabs(ratio) <= bound && ArcIndex(M, a) < ArcIndex(M, l)) {
                    l = a;
                    minimum = ratio;
                }
            }
    }
    if (us[l->v] && !us[l->w]) {
        v = l->v;
        w = l->w;
    } else if (!us[l->v] && us[l->w]) {
        v = l->w;
        w = l->v;
    } else {
        BepaalvEnw(M, u, l, v, w);
    }
}

// ---- the update ----

struct Update {
    Model& M;
    double augm, minimum;
    node u, r, v, w;
    arcpointer k, l;
    Situatie situatie;
    node Wortel = 0, PredWortel = 0, WortelW = 0;

    bool Is(Situatie a) const { return situatie == a; }
    bool Is(Situatie a, Situatie b) const { return situatie == a || situatie == b; }
    bool Is(Situatie a, Situatie b, Situatie c) const { return Is(a, b) || situatie == c; }

    // hulp_pot is 0 outside the marked nodes (each listed once)
    void UpdatePot() {
        for (node x : State(M).marked)
            if (M.hulp_pot[x] != 0) M.pot[x] += M.hulp_pot[x] * minimum;
    }

    void UpdatePred() {
        for (int x = 1; x <= M.n; ++x) M.oldpred[x] = M.pred[x];
        if (!ReverseStem(M, v, u, w, l)) Singular(M);
    }

    void UpdateSize() {
        auto& size = M.size;
        // 1. the old ancestors of u, Wortel included, lose T(u)
        int su = size[u];
        node x = u;
        int steps = 0;
        while (x != Wortel && !WalkTooLong(M, steps)) {
            x = M.oldpred[x];
            size[x] -= su;
        }
        // 2. an opened circuit: the rest hangs below PredWortel
        if (Is(sit1A, sit2A)) {
            su = size[Wortel];
            x = Wortel;
            steps = 0;
            while (x != u && !WalkTooLong(M, steps)) {
                x = M.oldpred[x];
                size[x] += su;
            }
        }
        // 3. the stem, re-rooted at v
        x = u;
        steps = 0;
        while (x != v && !WalkTooLong(M, steps)) {
            size[x] -= size[M.pred[x]];
            size[M.pred[x]] += size[x];
            x = M.pred[x];
        }
        // 4. from w up to the root of w's quasi-tree (found before any change)
        if (Is(sit1B, sit2A, sit2B)) {
            su = size[v];
            x = v;
            steps = 0;
            do {
                x = M.pred[x];
                size[x] += su;
            } while (x != WortelW && !WalkTooLong(M, steps));
        }
        // 5. the root list
        if (Is(sit1A)) WijzigWortel(M, Wortel, v);
        else if (Is(sit1C)) NieuweWortel(M, v);
        else if (Is(sit2A)) VerwijderWortel(M, Wortel);
    }

    void BepaalNieuweCircuitFactor() {
        if (Is(sit1A, sit2A)) {
            node x = Wortel;
            int steps = 0;
            do {
                M.circuit_factor[x] = 0;
                x = M.oldpred[x];
            } while (x != Wortel && !WalkTooLong(M, steps));
        }
        if (Is(sit1A, sit1C)) {
            // also a loop (v = w): one step round gives 1 - (-beta/alpha)
            double g = 1;
            node x = v;
            int steps = 0;
            do {
                double alpha, beta;
                BasicPair(M, x, M.pre[x], alpha, beta);
                g *= -Quot(M, beta, alpha);
                x = M.pred[x];
            } while (x != v && !WalkTooLong(M, steps));
            steps = 0;
            do {
                M.circuit_factor[x] = 1 - g;
                x = M.pred[x];
            } while (x != v && !WalkTooLong(M, steps));
            // a circuit of gain 1: singular
            if (std::fabs(1 - g) < eps && M.errorcode == 0)
                SetError(M, kErrSingular, Msg::Singular);
        }
    }

    // ---- flows ----
    double uitstroom = 0;
    int walk = 0;

    // The arc data moves up from the former stem child to x, then takes the change.
    void StepA(node& x) {
        double alpha, beta;
        BasicPair(M, x, M.pre[x], alpha, beta);
        double extrastroom = -Quot(M, uitstroom, alpha);
        M.netcap[x] = M.netcap[M.pred[x]] - extrastroom;
        M.cap[x] = M.cap[M.pred[x]];
        uitstroom = extrastroom * beta;
        x = M.pred[x];
    }
    void StepB(node& x) {
        double alpha, beta;
        BasicPair(M, x, M.pre[x], alpha, beta);
        double extrastroom = -Quot(M, uitstroom, alpha);
        M.netcap[x] -= extrastroom;
        uitstroom = extrastroom * beta;
        x = M.pred[x];
    }
    bool Stop() { return M.errorcode != 0 || WalkTooLong(M, walk); }

    void UpdateNetcap() {
        double oldnetcapu = M.netcap[u];
        // 1.-2. from u along the reversed stem
        uitstroom = k ? augm * (k->v == u ? k->multv : k->multw) : augm;
        node x = u, stop = 0;
        walk = 0;
        while (M.circuit_factor[x] == 0 && x != v && !Stop()) StepA(x);
        if (M.circuit_factor[x] != 0) {
            uitstroom = Quot(M, uitstroom, M.circuit_factor[x]);
            stop = x;
        }
        while (x != v && !Stop()) StepA(x);
        if (M.errorcode) return;
        // 3. the entering arc at v
        double extrastroom, far;
        if (l->v == v) {
            if (std::fabs(l->multv) > eps) {
                extrastroom = -uitstroom / l->multv;
                far = l->multw;
            } else {
                // only a loop may stand on its other multiplier
                if (l->v != l->w && M.errorcode == 0) SetError(M, kErrSingular, Msg::Singular);
                extrastroom = -Quot(M, uitstroom, l->multw);
                far = l->multv;
            }
        } else {
            extrastroom = -Quot(M, uitstroom, l->multw);
            far = l->multv;
        }
        M.netcap[v] = std::fabs(l->cap) - extrastroom;
        M.cap[v] = std::fabs(l->cap);
        uitstroom = extrastroom * far;
        // 4. on from w to the circuit (or root) and once round it
        walk = 0;
        if (M.circuit_factor[v] == 0) {
            x = M.pred[v];
            while (M.circuit_factor[x] == 0 && !Stop()) StepB(x);
            stop = x;
            uitstroom = Quot(M, uitstroom, M.circuit_factor[x]);
            do StepB(x);
            while (x != stop && !Stop());
        } else {
            // v is on the new circuit: the walk ends at the circuit node met
            // first on the stem, and does nothing when that is pred[v] already
            x = M.pred[v];
            while (x != stop && !Stop()) StepB(x);
        }
        // 5. from r to the circuit (or root) and once round it
        x = r;
        uitstroom = k ? augm * (k->v == u ? k->multw : k->multv) : 0;
        walk = 0;
        while (M.circuit_factor[x] == 0 && !Stop()) StepB(x);
        stop = x;
        uitstroom = Quot(M, uitstroom, M.circuit_factor[x]);
        do StepB(x);
        while (x != stop && !Stop());
        if (M.errorcode) return;
        // 6. a leaving arc above its capacity leaves at its upper bound
        if (oldnetcapu < 0 && k) {
            arcpointer t = k;
            DraaiTakOm(t);
            TurnCopy(M, k);
            if (M.intgeneral) StoreTak(M, k);
        }
        // 7.
        ZeroSmallNetcaps();
    }

    void ZeroSmallNetcaps() {
        double* netcap = M.netcap.data();
        for (int y = 1; y <= M.n; ++y) netcap[y] = std::fabs(netcap[y]) < 1e-8 ? 0.0 : netcap[y];
    }

    // An extra inflow at x taken up by the basic arcs: up to the circuit (or
    // the root) of x's quasi-tree, then once round the circuit.
    void PushInflow(node x, double inflow) {
        uitstroom = inflow;
        walk = 0;
        while (M.circuit_factor[x] == 0 && !Stop()) StepB(x);
        node stop = x;
        uitstroom = Quot(M, uitstroom, M.circuit_factor[x]);
        do StepB(x);
        while (x != stop && !Stop());
    }

    // Arcs whose change per unit of dual step is at most 0.001 never enter,
    // so a step can carry their reduced cost below 0; such an arc would later
    // enter with a ratio of the wrong sign, lower the objective and pass its
    // dual infeasibility on, magnified. Instead it moves to its other bound,
    // as the start does with the arcs of negative reduced cost: the basic
    // arcs take up the change of flow, the objective changes by reduced cost
    // times range, and the turned arc's reduced cost is positive.
    // Only the arcs the ratio test passed over can have been carried there.
    void RestoreDualFeasibility() {
        bool turned = false;
        for (arcpointer p : State(M).passedOver) {
            if (M.errorcode != 0) break;
            if (IsTreeArc(M, p)) continue;
            double rc = GenReducedCost(M, p);
            if (rc >= -eps) continue;
            PushInflow(p->v, p->multv * p->cap);
            PushInflow(p->w, p->multw * p->cap);
            M.value += rc * p->cap;
            arcpointer t = p;
            DraaiTakOm(t);
            TurnCopy(M, p);
            if (M.intgeneral) StoreTak(M, p);
            State(M).repaired.push_back(p);
            turned = true;
        }
        if (turned) ZeroSmallNetcaps();
    }

    void UpdateThreadenLast() {
        bool ok = CutOutBlock(M, u, r, Wortel, M.oldpred);
        if (Is(sit1B, sit1C, sit2B)) M.last[Wortel] = M.ithr[Wortel];
        if (Is(sit1A, sit2A) && u != Wortel)
            ok = SpliceRingAfter(M, Wortel, PredWortel, u, M.oldpred) && ok;
        ok = RethreadStem(M, u, v) && ok;
        if (Is(sit1B, sit2A, sit2B)) ok = SpliceRingAfter(M, v, w, WortelW, M.pred) && ok;
        if (!ok) Singular(M);
    }
};

}  // namespace

bool GenDualRow(Model& M, node u, std::vector<std::pair<arcpointer, double>>& row) {
    row.clear();
    const bool circuit = M.ruincircuit;
    const int code = M.errorcode;
    node root = 0;
    M.ruincircuit = TakInCircuit(M, M.pred[u], u, root);
    BepaalHulpPotentialen(M, M.pred[u], u);
    const bool ok = M.errorcode == code;
    if (ok) {
        const auto& hp = M.hulp_pot;
        const GenPivotState& g = Incidence(M);
        const node stop = M.ruincircuit ? u : M.thr[M.last[u]];
        // u's part along the thread (u, then up to stop or back at u)
        auto forPart = [&](auto f) {
            int steps = 0;
            for (node x = u;;) {
                f(x);
                x = M.thr[x];
                if (x == stop || x == u || ++steps > M.n + 1) break;
            }
        };
        // the marked nodes: an arc between two of them is read at its tail only
        std::vector<char>& marked = State(M).rowMarks;
        if (marked.size() < static_cast<std::size_t>(M.n) + 1) marked.resize(M.n + 1, 0);
        forPart([&](node x) { marked[x] = 1; });
        forPart([&](node x) {
            // both parts of x's entries merged back into key order
            for (std::uint32_t i = g.incidentStart[x], j = g.headStart[x], mid = j,
                               end = g.incidentStart[x + 1];
                 i < mid || j < end;) {
                const bool fromTail =
                    j >= end || (i < mid && g.incident[i].key < g.incident[j].key);
                arcpointer a = g.incident[fromTail ? i++ : j++].a;
                if (a->v != x && marked[a->v]) continue;  // met at its tail
                double inproduct = a->multv * hp[a->v] + a->multw * hp[a->w];
                if (std::fabs(inproduct) > 1e-12 && !IsTreeArc(M, a))
                    row.emplace_back(a, inproduct);
            }
        });
        forPart([&](node x) { marked[x] = 0; });
    } else {
        M.errorcode = code;  // a singular step: nothing known
        M.error.clear();
    }
    M.ruincircuit = circuit;
    return ok;
}

void PivotingPairGen(Model& M, BooleanArray& us, BooleanArray& fals, bool& finished, bool& optimal,
                     bool& infeasible, node& r, node& u, node& v, node& w, double& augm,
                     double& minimum, arcpointer& k, arcpointer& l) {
    l = nullptr;
    State(M).repaired.clear();
    if (!GuardPivot(M)) {
        finished = true;
        return;
    }
    State(M).climbR = State(M).climbW = {};
    bool lowestIndex = State(M).lowestIndex;
    FindLeavingArc(M, us, fals, optimal, r, u, augm, k, lowestIndex);
    if (!optimal && M.errorcode == 0)
        FindEnteringArc(M, us, infeasible, r, u, v, w, augm, minimum, l, lowestIndex);
    finished = optimal || infeasible;
    if (M.errorcode != 0) {
        finished = true;
        return;
    }
    if (!finished) M.value -= augm * minimum;
    if (infeasible) SetError(M, kErrInfeasible, Msg::GenInfeasible);
}

int SetGenScanLanes(int lanes) {
    ViolationScan& s = TheViolationScan();
    if (lanes == 2) {
        s.scan = LargestViolationTwoLanes;
        s.lanes = 2;
    } else {
        s.scan = WidestScan(s.lanes);
    }
    return s.lanes;
}

void BepaalSituatie(Model& M, const BooleanArray& us, node r, node u, node v, node w) {
    (void)r;
    if (M.circuit_factor[u] != 0) {
        M.situatie = us[w] ? sit1A : sit2A;
        return;
    }
    if (us[w]) {
        M.situatie = sit1C;
        return;
    }
    const node rootV = ClimbToRoot(M, v), rootW = ClimbToRoot(M, w);
    State(M).climbW = {w, rootW};
    bool vEnwInBoom = rootV == rootW;
    M.situatie = vEnwInBoom ? sit1B : sit2B;
}

void UpdateTreeGen(Model& M, double& augm, double& minimum, int& degcount, node u, node r, node v,
                   node w, arcpointer k, arcpointer l) {
    Update U{M, augm, minimum, u, r, v, w, k, l, M.situatie};
    // the roots, before anything changes
    GenPivotState& g = State(M);
    auto root = [&M](GenPivotState::Climb& known, node x) {
        const node found = known.from == x ? known.root : ClimbToRoot(M, x);
        known = {};
        return found;
    };
    U.Wortel = root(g.climbR, r);
    U.PredWortel = M.pred[U.Wortel];
    U.WortelW = root(g.climbW, w);
    if (minimum != 0) U.UpdatePot();
    else degcount += 1;
    U.UpdatePred();
    U.UpdateSize();
    U.BepaalNieuweCircuitFactor();
    if (M.errorcode == 0) U.UpdateNetcap();
    U.UpdateThreadenLast();
    if (M.errorcode == 0) U.RestoreDualFeasibility();
}

}  // namespace kaldora
