#include "branchbound/bestbound.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "branchbound/store.h"
#include "model/messages.h"
#include "tree/tree.h"

namespace kaldora {

struct BestBoundState {
    // Everything a subproblem's start depends on: the basis of nodes 1..n,
    // the root list and the state of every arc. An arc's cost and multipliers
    // follow from its orientation, and most arcs have the file's bounds, so
    // only the orientations and the arcs with other bounds are kept: a search
    // holds many open subproblems.
    struct Basis {
        std::vector<node> nodes;      // pred, thr, ithr, size, last, each n + 1
        std::vector<double> reals;    // pot, cap, netcap, circuit_factor, each n + 1
        std::vector<arcpointer> pre;  // n + 1
        std::vector<node> roots;      // the root list, head first
        std::vector<bool> flipped;    // per arc, in the order of Model::arcs
        struct Bounds {
            int arc;
            double a, cap;
        };
        std::vector<Bounds> changed;  // arcs whose a and cap are not the file's
        double value = 0;
    };
    // An open subproblem: the parent's optimal basis and the bound to change.
    struct Open {
        double bound;  // the parent's objective: no solution below it
        int depth;
        long seq;
        std::shared_ptr<const Basis> parent;
        int arc;     // index in Model::arcs
        bool upper;  // flow at most floor(stroom); else at least ceil(stroom)
        double stroom;
        node r, u;
    };
    struct Later {
        bool operator()(const Open& x, const Open& y) const {
            if (x.bound != y.bound) return x.bound > y.bound;
            if (x.depth != y.depth) return x.depth < y.depth;
            return x.seq < y.seq;
        }
    };

    std::vector<Open> open;  // a heap by Later: the lowest bound on top
    // Subproblems taken depth first before the heap: the dive's, and every
    // child made while the heap holds as many as memory allows, so that the
    // heap stops growing and the search goes on depth first until it shrinks.
    std::vector<Open> stack;
    std::size_t maxOpen = 0;
    std::unordered_map<const arcdata*, int> index;
    std::vector<double> lo, hi;           // the bounds of the problem file, per arc
    std::vector<double> c, multv, multw;  // cost and multipliers of each arc unturned
    std::shared_ptr<const Basis> root, best;
    std::vector<double> bestFlows;  // the incumbent's flows in enumeration order
    bool diving = true;             // until the first leaf
    // Every solution with an objective at or above this is no better than the
    // incumbent. When the integer arcs carry all the cost, in whole amounts,
    // every solution's objective is whole: one that betters the incumbent
    // betters it by 1 at least.
    bool wholeObjective = false;
    double cutoff = kNoIncumbent;
    int depth = 0;  // of the subproblem being solved
    long seq = 0;

    // Pseudo-costs: per arc and direction, the mean rise of the objective per
    // unit of flow the branch moved, learnt from the children solved so far.
    struct Gain {
        double sum = 0;
        int count = 0;
    };
    std::vector<Gain> down, up;
    // over the arcs measured in a direction (0 down, 1 up): the sum of their
    // mean gains and their number, kept as the gains are learnt
    double meanSum[2] = {0, 0};
    int measured[2] = {0, 0};
    // the subproblem being solved: its branch and its parent's objective
    int arc = -1;
    bool upper = false;
    double moved = 0, parentValue = 0;
    DualRatioFunction ratio = nullptr;
    // Every node's balance row: the arcs at it (index in Model::arcs) with
    // their multiplier there, in the file's orientation (a loop with both).
    std::vector<std::vector<std::pair<int, double>>> rows;
    // scratch of Propagate, per arc: flow bounds and flow in the file's terms
    std::vector<double> low, high, flow;
    std::vector<char> queued;
    std::vector<node> queue;
    std::vector<int> movedArcs;
};

namespace {

using State = BestBoundState;

constexpr double kInfeasibleChild = std::numeric_limits<double>::infinity();
// What of a violation may stay uncovered, relative to it, before a child is
// called infeasible: far above the rounding of the inproducts, so that a
// child is dropped only when the row plainly cannot make up its violation.
constexpr double kCovered = 1e-6;
// Twice the imbalance a quasi-tree's root may keep at the end of the pivots.
constexpr double kRootSlack = 0.002;

// The least rise of the objective that makes up the violation `augm` of the
// leaving basic arc with the non-basic arcs of its dual ratio row: arc j,
// moved t_j units off its bound (0 <= t_j <= its range), makes up
// |inproduct_j| t_j of it and costs its reduced cost d_j per unit. Filled
// cheapest first, this is the bound of the relaxation that keeps this one
// row; taken further, an integer arc on a whole bound moves in whole units,
// so it makes up at most the whole violation with each unit: its share
// counts as min(|inproduct|, |augm|) per unit. Infinity when the row cannot
// make up the violation (no integral flow in the child).
double CoverRise(const Model& M, const std::vector<std::pair<arcpointer, double>>& row,
                 double augm) {
    struct Item {
        double ratio, share, range, d;
    };
    static thread_local std::vector<Item> items;
    items.clear();
    const double need = std::fabs(augm);
    for (const auto& [a, inproduct] : row) {
        // a violation above 0 is made up by the arcs of inproduct below 0
        if ((augm > 0) != (inproduct < 0)) continue;
        double share = std::fabs(inproduct);
        double range = std::max(0.0, a->cap);
        if (a->integerflow && a->a == std::floor(a->a) && range == std::floor(range))
            share = std::min(share, need);
        double d = std::max(0.0, GenReducedCost(M, a));
        items.push_back({d / share, share, range, d});
    }
    // cheapest first; one or two arcs mostly make it up, so each is picked
    // from the rest rather than all sorted
    double left = need, rise = 0;
    for (auto rest = items.begin(); rest != items.end(); ++rest) {
        auto it = std::min_element(rest, items.end(),
                                   [](const Item& x, const Item& y) { return x.ratio < y.ratio; });
        std::iter_swap(rest, it);
        double t = std::min(rest->range, left / rest->share);
        rise += rest->d * t;
        left -= rest->share * t;
        if (left <= kCovered * std::max(1.0, need)) return rise;
    }
    return kInfeasibleChild;
}

// Lower bounds on the rise of the objective in the two children of a branch on
// k = pre[u], priced from the current basis without pivoting: rise[0] for the
// child with the flow at most floor(stroom), rise[1] for the one with at
// least ceil(stroom) (CoverRise of k's violation in that child). Infinity when
// the child has no integral flow; -1 when it is not known (no ratio test
// given, or a singular step).
void BranchRises(Model& M, const State& s, arcpointer k, node r, node u, double stroom,
                 double rise[2]) {
    double augm[2] = {0, 0};
    bool crossed[2] = {false, false};
    const double a = k->a, cap = k->cap, cu = M.cap[u], nu = M.netcap[u];
    for (int d = 0; d < 2; ++d) {
        // the bound change as the child makes it, and the violation it leaves
        stacktype S;
        arcpointer t = k;
        if (d == 0) PasBovengrensAan(M, t, r, u, S, stroom);
        else PasOndergrensAan(M, t, r, u, S, stroom);
        double bound = 0, f = 0;
        node pr = 0, pu = 0;
        arcpointer pt = nullptr;
        Pop(bound, f, pr, pu, pt, S);
        crossed[d] = k->cap < -eps;
        augm[d] = M.netcap[u] < 0          ? M.netcap[u]
                  : M.netcap[u] > M.cap[u] ? M.netcap[u] - M.cap[u]
                                           : 0;
        k->a = a;
        k->cap = cap;
        M.cap[u] = cu;
        M.netcap[u] = nu;
    }
    static thread_local std::vector<std::pair<arcpointer, double>> row;
    const bool known = s.ratio && s.ratio(M, u, row);
    for (int d = 0; d < 2; ++d) {
        if (crossed[d]) rise[d] = kInfeasibleChild;
        else if (std::fabs(augm[d]) <= eps) rise[d] = 0;
        else if (!known) rise[d] = -1;
        else rise[d] = CoverRise(M, row, augm[d]);
    }
}

// a and cap of arc j in an orientation with the file's bounds
void FileBounds(const State& s, std::size_t j, bool flipped, double& a, double& cap) {
    a = flipped ? -s.hi[j] : s.lo[j];
    cap = s.hi[j] - s.lo[j];
}

std::shared_ptr<const State::Basis> Take(const Model& M, const State& s) {
    auto b = std::make_shared<State::Basis>();
    const std::size_t n1 = static_cast<std::size_t>(M.n) + 1;
    b->nodes.reserve(5 * n1);
    for (const TNodearray* v : {&M.pred, &M.thr, &M.ithr, &M.size, &M.last})
        b->nodes.insert(b->nodes.end(), v->begin(), v->begin() + n1);
    b->reals.reserve(4 * n1);
    for (const TRealarray* v : {&M.pot, &M.cap, &M.netcap, &M.circuit_factor})
        b->reals.insert(b->reals.end(), v->begin(), v->begin() + n1);
    b->pre.assign(M.pre.begin(), M.pre.begin() + n1);
    for (wortelwijzer p = M.firstwortel; p; p = p->next) b->roots.push_back(p->wortel);
    b->flipped.resize(M.arcs.size());
    for (std::size_t j = 0; j < M.arcs.size(); ++j) {
        const arcdata& a = *M.arcs[j];
        b->flipped[j] = a.flipped;
        double fa = 0, fcap = 0;
        if (!s.lo.empty()) FileBounds(s, j, a.flipped, fa, fcap);
        if (s.lo.empty() || a.a != fa || a.cap != fcap)
            b->changed.push_back({static_cast<int>(j), a.a, a.cap});
    }
    b->value = M.BBvalue;
    return b;
}

// Puts a stored basis back. With `fileBounds` every arc keeps the stored
// orientation but gets the bounds of the problem file again.
void Put(Model& M, const State& s, const State::Basis& b, bool fileBounds) {
    const std::size_t n1 = static_cast<std::size_t>(M.n) + 1;
    std::size_t i = 0;
    for (TNodearray* v : {&M.pred, &M.thr, &M.ithr, &M.size, &M.last}) {
        std::copy(b.nodes.begin() + i, b.nodes.begin() + i + n1, v->begin());
        i += n1;
    }
    i = 0;
    for (TRealarray* v : {&M.pot, &M.cap, &M.netcap, &M.circuit_factor}) {
        std::copy(b.reals.begin() + i, b.reals.begin() + i + n1, v->begin());
        i += n1;
    }
    std::copy(b.pre.begin(), b.pre.end(), M.pre.begin());
    ReleaseRoots(M.firstwortel);
    for (auto it = b.roots.rbegin(); it != b.roots.rend(); ++it) NieuweWortel(M, *it);
    for (std::size_t j = 0; j < M.arcs.size(); ++j) {
        arcdata& a = *M.arcs[j];
        bool f = b.flipped[j];
        double sign = f ? -1 : 1;
        a.flipped = f;
        a.c = sign * s.c[j];
        a.multv = sign * s.multv[j];
        a.multw = sign * s.multw[j];
        FileBounds(s, j, f, a.a, a.cap);
    }
    if (!fileBounds)
        for (const State::Basis::Bounds& t : b.changed) {
            M.arcs[t.arc]->a = t.a;
            M.arcs[t.arc]->cap = t.cap;
        }
}

// Puts the parent of `o` back and changes the bound `o` names; the arc.
arcpointer Tighten(Model& M, State& s, const State::Basis& parent, const State::Open& o) {
    Put(M, s, parent, false);
    M.value = M.BBvalue = parent.value;
    ReleaseTakken(M);  // the snapshots hold the arc states; nothing to turn back
    arcpointer k = M.arcs[o.arc].get();
    stacktype S;
    if (o.upper) PasBovengrensAan(M, k, o.r, o.u, S, o.stroom);
    else PasOndergrensAan(M, k, o.r, o.u, S, o.stroom);
    double bound = 0, stroom = 0;
    node r = 0, u = 0;
    arcpointer tak = nullptr;
    Pop(bound, stroom, r, u, tak, S);
    return k;
}

double Moved(const State::Open& o) {
    return o.upper ? o.stroom - lower(o.stroom) : upper(o.stroom) - o.stroom;
}

// Bounds implied by the node balances. Each node's balance is an equation in
// its arcs' flows; the bounds of all arcs but one bound that one, and an
// integer arc's implied bounds round inwards to whole units. From the nodes of
// the arc just branched on, every node at an arc whose bounds moved is looked
// at again, up to a few times the node count. A basic arc takes its new bounds
// (the dual pivots then mend its flow, as after a branch); a non-basic arc
// only the one it does not sit at, which moves no flow. False when some arc
// is left without whole values: no integral flow in this subproblem.
bool Propagate(Model& M, State& s, arcpointer k) {
    const std::size_t m = M.arcs.size();
    s.low.resize(m);
    s.high.resize(m);
    s.flow.resize(m);
    for (std::size_t j = 0; j < m; ++j) {
        const arcdata& a = *M.arcs[j];
        s.low[j] = a.flipped ? -a.a - a.cap : a.a;
        s.high[j] = a.flipped ? -a.a : a.a + a.cap;
        s.flow[j] = Bepaalstroom(M.arcs[j].get(), M.pre, M.netcap, true);
    }
    s.queued.assign(static_cast<std::size_t>(M.n) + 1, 0);
    std::vector<node>& queue = s.queue;
    std::vector<int>& moved = s.movedArcs;
    queue.assign(1, k->v);
    moved.clear();
    s.queued[k->v] = 1;
    if (k->w != k->v) queue.push_back(k->w), s.queued[k->w] = 1;
    const double tol = 1e-6;
    for (std::size_t q = 0; q < queue.size() && q < 4 * static_cast<std::size_t>(M.n); ++q) {
        const node x = queue[q];
        s.queued[x] = 0;
        const auto& row = s.rows[x];
        // the balance: the current flows meet it
        double b = 0, lo = 0, hi = 0;
        for (const auto& [j, c] : row) {
            b += c * s.flow[j];
            lo += std::min(c * s.low[j], c * s.high[j]);
            hi += std::max(c * s.low[j], c * s.high[j]);
        }
        for (const auto& [j, c] : row) {
            if (!M.arcs[j]->integerflow || std::fabs(c) < 1e-9) continue;
            // c * flow_j lies in [b - (hi - its max), b - (lo - its min)]
            double cmin = std::min(c * s.low[j], c * s.high[j]);
            double cmax = std::max(c * s.low[j], c * s.high[j]);
            double from = (b - (hi - cmax)) / c, to = (b - (lo - cmin)) / c;
            if (c < 0) std::swap(from, to);
            // b is read off the flows, and a root may be out of balance by
            // up to the 0.001 the pivots let pass: the rounding allows for it
            double scale = tol * std::max(1.0, std::fabs(b) + std::fabs(hi) + std::fabs(lo)) +
                           kRootSlack / std::fabs(c);
            double nlow = std::ceil(from - scale), nhigh = std::floor(to + scale);
            if (nlow <= s.low[j] && nhigh >= s.high[j]) continue;
            nlow = std::max(nlow, s.low[j]);
            nhigh = std::min(nhigh, s.high[j]);
            if (nlow > nhigh) return false;
            // the row's range shrinks with the arc's
            lo += std::min(c * nlow, c * nhigh) - cmin;
            hi += std::max(c * nlow, c * nhigh) - cmax;
            s.low[j] = nlow;
            s.high[j] = nhigh;
            moved.push_back(j);
            const arcdata& a = *M.arcs[j];
            for (node y : {a.v, a.w})
                if (y != x && !s.queued[y]) queue.push_back(y), s.queued[y] = 1;
        }
    }
    for (int j : moved) {
        arcdata& a = *M.arcs[j];
        // the orientation's bounds: y = flow, or y = -flow on a turned arc
        double ya = a.flipped ? -s.high[j] : s.low[j];
        double yb = a.flipped ? -s.low[j] : s.high[j];
        if (IsTreeArc(M, &a)) {
            node u = M.pre[a.w] == &a ? a.w : a.v;
            double y = a.a + a.cap - M.netcap[u];
            a.a = ya;
            a.cap = yb - ya;
            M.cap[u] = a.cap;
            M.netcap[u] = yb - y;
        } else {
            if (yb < a.a) return false;  // the bound it sits at is cut off
            a.cap = std::min(a.cap, yb - a.a);
        }
    }
    return true;
}

void Start(Model& M, const State::Open& o, const StepFunction& step) {
    State& s = *M.bestBound;
    arcpointer k = Tighten(M, s, *o.parent, o);
    s.depth = o.depth;
    s.arc = o.arc;
    s.upper = o.upper;
    s.moved = Moved(o);
    s.parentValue = o.parent->value;
    if (k->cap >= -eps && !Propagate(M, s, k)) {
        M.optimal = false;
        M.infeasible = M.finished = true;
        SetError(M, kErrInfeasible, Msg::Infeasible);
        return;
    }
    StartSubproblem(M, k, step);
}

// The search is over: the open subproblems and their bases go now, not at
// the next run's start.
void Finish(Model& M) {
    State& s = *M.bestBound;
    std::vector<State::Open>().swap(s.open);
    std::vector<State::Open>().swap(s.stack);
    ReleaseTakken(M);
    M.intoptimal = true;
    M.finished = true;
}

void Result(Model& M, RunEffects& fx) {
    State& s = *M.bestBound;
    if (s.best) {
        Put(M, s, *s.best, true);
        std::size_t i = 0;
        for (TIntFlowPointer q = M.Intflows; q && i < s.bestFlows.size(); q = q->next)
            q->flow = s.bestFlows[i++];
        M.value = M.BBvalue = M.gegevens.value = M.BBupper;
        M.errorcode = 0;
        M.error.clear();
        fx.VerwijderTreeWindows(M);
    } else {
        Put(M, s, *s.root, true);
        SetError(M, kErrIntInfeasible, Msg::IntInfeasible);
    }
    Finish(M);
}

// A failure other than infeasibility (a singular basis) ends the search with
// its error; the relaxation's basis and the file's bounds are put back.
void Abort(Model& M) {
    int code = M.errorcode;
    std::string text = M.error;
    Put(M, *M.bestBound, *M.bestBound->root, true);
    M.errorcode = code;
    M.error = text;
    Finish(M);
}

// One more measured gain of arc j in direction d (0 down, 1 up).
void AddGain(State& s, int d, int j, double gain) {
    State::Gain& g = (d == 0 ? s.down : s.up)[j];
    if (g.count) s.meanSum[d] -= g.sum / g.count;
    else ++s.measured[d];
    g.sum += gain;
    g.count += 1;
    s.meanSum[d] += g.sum / g.count;
}

// What the finished subproblem teaches about its branch. An infeasible child
// teaches nothing measurable; one given up early rose at least this much.
void Learn(Model& M, State& s) {
    if (s.arc < 0 || M.infeasible || s.moved <= 0) return;
    AddGain(s, s.upper ? 0 : 1, s.arc, std::max(0.0, M.BBvalue - s.parentValue) / s.moved);
}

// A branch tried out before choosing: the parent's basis with the bound
// changed, a limited number of pivots (fewer when the incumbent is reached
// first). The rise of the objective, a lower bound when the pivots were cut
// off; negative when a numerical failure left it unknown.
double Probe(Model& M, State& s, const StepFunction& step, const State::Basis& parent,
             const State::Open& o, bool& infeasible) {
    arcpointer k = Tighten(M, s, parent, o);
    M.infeasible = M.optimal = M.finished = false;
    M.errorcode = 0;
    M.error.clear();
    infeasible = k->cap < -eps;
    for (int limit = 200 + 4 * M.n; !infeasible && !M.finished && limit > 0 && M.value < s.cutoff;
         --limit)
        step();
    bool failed = M.errorcode != 0 && M.errorcode != kErrInfeasible;
    infeasible = infeasible || (M.infeasible && !failed);
    return failed ? -1 : M.value - parent.value;
}

// Reduced-cost fixing. With the incumbent's objective U and this subproblem's
// optimum z, every solution below it costs at least z + d * t when a non-basic
// arc of reduced cost d > 0 moves t units off the bound it sits at (the
// relaxation's duals price every such move), so no better solution moves it
// more than (U - z) / d. An integer arc on a whole bound keeps the whole units
// that fit; its children and their descendants inherit the cut range. Other
// arcs keep theirs: a cut that rounds nothing off gains little.
void FixByReducedCost(Model& M, const State& s) {
    if (!(M.BBupper < kNoIncumbent)) return;
    const double gap = s.cutoff - M.BBvalue;
    for (const auto& arc : M.arcs) {
        arcdata& p = *arc;
        if (!p.integerflow || p.cap <= 0 || p.a != std::floor(p.a) || IsTreeArc(M, &p)) continue;
        double d = GenReducedCost(M, &p);
        if (!(d > 1e-9)) continue;
        // the slack only widens the range: rounding in z and d cuts nothing
        double t = std::floor(gap / d + 1e-5);
        if (t < p.cap) p.cap = t;
    }
}

constexpr int kReliable = 1;
constexpr int kProbes = 8;
constexpr std::size_t kPriced = 16;

// What the probes of the chosen arc found, per child (down, up): a lower bound
// on its objective, or that it is infeasible.
struct ProbeResult {
    bool known[2] = {false, false};
    bool infeasible[2] = {false, false};
    double bound[2] = {0, 0};
};

// The branching arc: among the basic integer arcs with a fractional flow, the
// one whose two children are expected to raise the objective most (product of
// the two expected rises). The expectation is the arc's pseudo-cost, but never
// below the rise its child is sure of (BranchRises); an arc whose pseudo-cost
// rests on fewer than kReliable children is tried out (Probe) in the
// directions it lacks, up to kProbes arcs per node; the others count with the
// mean gain. An arc with a child that is sure to have no integral flow is
// taken at once: branching on it leaves one child only. `found` holds the
// children's bounds. False when every basic integer arc is integral.
bool Choose(Model& M, State& s, const StepFunction& step, arcpointer& k, node& r, node& u,
            double& stroom, ProbeResult& found) {
    struct Candidate {
        arcpointer p;
        double flow;
        node r, u;
        int j;
        double sure[2];  // BranchRises: down, up
    };
    std::vector<Candidate> cands;
    for (int x = 1; x <= M.n; ++x) {
        arcpointer p = M.pre[x];
        if (!p || !p->integerflow) continue;
        double flow = Bepaalstroom(p, M.pre, M.netcap, true);
        if (WholeFlow(flow)) continue;
        node cu = M.pre[p->w] == p ? p->w : p->v;
        cands.push_back({p, flow, M.pred[cu], cu, s.index.at(p), {0, 0}});
    }
    if (cands.empty()) return false;
    FixByReducedCost(M, s);  // before the probes, which start from these bounds
    double mean[2];
    for (int d = 0; d < 2; ++d) mean[d] = s.measured[d] ? s.meanSum[d] / s.measured[d] : 1;
    // Pricing a branch reads its arc's whole ratio row: on a large problem
    // with many candidates only the kPriced of the best pseudo-cost score are
    // priced before the choice (and the chosen one after it).
    auto expected = [&s, &mean](const Candidate& c, int d) {
        const State::Gain& g = (d == 0 ? s.down : s.up)[c.j];
        double f = c.flow - lower(c.flow);
        return (g.count ? g.sum / g.count : mean[d]) * (d == 0 ? f : 1 - f);
    };
    if (cands.size() > kPriced) {
        auto score = [&expected](const Candidate& c) {
            return std::max(expected(c, 0), 1e-6) * std::max(expected(c, 1), 1e-6);
        };
        std::nth_element(
            cands.begin(), cands.begin() + kPriced, cands.end(),
            [&score](const Candidate& x, const Candidate& y) { return score(x) > score(y); });
    }
    for (std::size_t i = 0; i < cands.size(); ++i) {
        Candidate& c = cands[i];
        c.sure[0] = c.sure[1] = -1;
        if (i < kPriced) BranchRises(M, s, c.p, c.r, c.u, c.flow, c.sure);
    }

    std::shared_ptr<const State::Basis> parent;  // taken at the first probe
    const bool wasFinished = M.finished, wasOptimal = M.optimal;
    int probes = kProbes;
    const Candidate* best = nullptr;
    double bestScore = -1;
    found = ProbeResult{};
    const double infeasibleRise = 1e6 * (1 + std::fabs(M.BBvalue));
    const double base = M.BBvalue;
    for (const Candidate& c : cands) {
        ProbeResult here;
        for (int d = 0; d < 2; ++d)
            if (c.sure[d] >= 0) {
                here.known[d] = true;
                here.infeasible[d] = std::isinf(c.sure[d]);
                here.bound[d] = base + c.sure[d];
            }
        if (here.infeasible[0] || here.infeasible[1]) {
            best = &c;
            found = here;
            break;
        }
        double f = c.flow - lower(c.flow);
        double rise[2];  // down (flow at most floor), up (at least ceil)
        bool probed = false;
        for (int d = 0; d < 2; ++d) {
            State::Gain& g = (d == 0 ? s.down : s.up)[c.j];
            double moved = d == 0 ? f : 1 - f;
            rise[d] = std::max(expected(c, d), c.sure[d]);
            if (g.count >= kReliable || probes <= 0) continue;
            if (!parent) parent = Take(M, s);
            probed = true;
            State::Open o{parent->value, 0, 0, nullptr, c.j, d == 0, c.flow, c.r, c.u};
            bool infeasible = false;
            double r0 = Probe(M, s, step, *parent, o, infeasible);
            if (infeasible) {
                rise[d] = infeasibleRise;
                here.known[d] = here.infeasible[d] = true;
            } else if (r0 >= 0) {
                rise[d] = std::max(rise[d], r0);
                AddGain(s, d, c.j, r0 / moved);
                // the objective only rises from where the probe stopped
                here.bound[d] = here.known[d] ? std::max(here.bound[d], M.value) : M.value;
                here.known[d] = true;
            }
        }
        if (probed) --probes;
        double score = std::max(rise[0], 1e-6) * std::max(rise[1], 1e-6);
        if (score > bestScore) {
            bestScore = score;
            best = &c;
            found = here;
        }
    }
    if (parent) {
        Put(M, s, *parent, false);
        M.value = M.BBvalue = parent->value;
        ReleaseTakken(M);
        M.infeasible = false;
        M.finished = wasFinished;
        M.optimal = wasOptimal;
        M.errorcode = 0;
        M.error.clear();
    }
    if (best->sure[0] < 0 && best->sure[1] < 0) {
        double sure[2];
        BranchRises(M, s, best->p, best->r, best->u, best->flow, sure);
        for (int d = 0; d < 2; ++d) {
            if (sure[d] < 0) continue;
            if (std::isinf(sure[d])) found.infeasible[d] = true;
            found.bound[d] =
                found.known[d] ? std::max(found.bound[d], base + sure[d]) : base + sure[d];
            found.known[d] = true;
        }
    }
    k = best->p;
    stroom = best->flow;
    r = best->r;
    u = best->u;
    return true;
}

}  // namespace

bool BeginBestBound(Model& M, DualRatioFunction ratio) {
    if (!M.BestBoundSearch || M.dialogBuffer.RBDirect != 1) return false;
    auto s = std::make_shared<State>();
    for (std::size_t j = 0; j < M.arcs.size(); ++j) {
        const arcdata& a = *M.arcs[j];
        s->index[&a] = static_cast<int>(j);
        s->lo.push_back(a.flipped ? -a.a - a.cap : a.a);
        s->hi.push_back(a.flipped ? -a.a : a.a + a.cap);
        double sign = a.flipped ? -1 : 1;
        s->c.push_back(sign * a.c);
        s->multv.push_back(sign * a.multv);
        s->multw.push_back(sign * a.multw);
    }
    s->ratio = ratio;
    s->wholeObjective = true;
    for (const auto& a : M.arcs)
        if (a->c != 0 && !(a->integerflow && a->c == std::round(a->c))) s->wholeObjective = false;
    s->rows.assign(static_cast<std::size_t>(M.n) + 1, {});
    for (std::size_t j = 0; j < M.arcs.size(); ++j) {
        const arcdata& a = *M.arcs[j];
        int i = static_cast<int>(j);
        if (a.v == a.w) {
            s->rows[a.v].emplace_back(i, s->multv[j] + s->multw[j]);
        } else {
            s->rows[a.v].emplace_back(i, s->multv[j]);
            s->rows[a.w].emplace_back(i, s->multw[j]);
        }
    }
    s->down.resize(M.arcs.size());
    s->up.resize(M.arcs.size());
    M.bestBound = s;
    s->root = Take(M, *s);
    // The heap may hold about 256 MB: each open subproblem shares its
    // parent's basis with its sibling.
    const State::Basis& b = *s->root;
    std::size_t basisBytes = sizeof(State::Basis) + b.nodes.size() * sizeof(node) +
                             b.reals.size() * sizeof(double) + b.pre.size() * sizeof(arcpointer) +
                             b.roots.size() * sizeof(node) + b.flipped.size() / 8 + 256;
    s->maxOpen = (std::size_t{256} << 20) / (basisBytes / 2 + sizeof(State::Open));
    return true;
}

bool PruneBestBound(Model& M) {
    if (!M.bestBound || M.finished || M.errorcode != 0) return false;
    if (M.value < M.bestBound->cutoff) return false;
    M.finished = true;
    return true;
}

namespace {
void Push(State& s, State::Open o) {
    s.open.push_back(std::move(o));
    std::push_heap(s.open.begin(), s.open.end(), State::Later{});
}
}  // namespace

void NextBestBound(Model& M, RunEffects& fx, const StepFunction& step) {
    State& s = *M.bestBound;
    ++M.BBsubproblems;
    if (M.errorcode != 0 && M.errorcode != kErrInfeasible) {
        Abort(M);
        return;
    }
    arcpointer k = nullptr;
    node r = 0, u = 0;
    double stroom = 0;
    Learn(M, s);
    if (M.infeasible || !(M.BBvalue < s.cutoff)) {
        s.diving = false;  // pruned: a leaf
    } else if (ProbeResult probe; Choose(M, s, step, k, r, u, stroom, probe)) {
        auto parent = Take(M, s);
        int arc = s.index.at(k);
        // the child the flow rounds to is the one a dive follows
        bool downFirst = stroom - lower(stroom) < 0.5;
        State::Open later{M.BBvalue, s.depth + 1, ++s.seq, parent, arc, !downFirst, stroom, r, u};
        State::Open first = later;
        first.upper = downFirst;
        first.seq = ++s.seq;
        // A probed child is known better: infeasible ones are dropped, the
        // others keep the objective their probe reached as their bound.
        std::vector<State::Open> children;
        for (State::Open* o : {&later, &first}) {
            int d = o->upper ? 0 : 1;
            if (probe.known[d] && probe.infeasible[d]) continue;
            if (probe.known[d]) o->bound = std::max(o->bound, probe.bound[d]);
            if (o->bound < s.cutoff) children.push_back(*o);
        }
        if (children.empty()) s.diving = false;  // both children end here
        for (State::Open& o : children) {
            if (s.diving || s.open.size() >= s.maxOpen) s.stack.push_back(o);
            else Push(s, o);
        }
    } else {
        s.best = Take(M, s);
        s.bestFlows.clear();
        for (int x = 1; x <= M.n; ++x)
            for (arcpointer p = M.print[x]; p; p = p->succ) {
                double f = Bepaalstroom(p, M.pre, M.netcap, true);
                s.bestFlows.push_back(p->integerflow ? std::round(f) : f);
            }
        M.BBupper = M.BBvalue;
        s.cutoff = M.BBupper;
        if (s.wholeObjective) s.cutoff -= 1 - 1e-6 * std::max(1.0, std::fabs(M.BBupper));
        s.diving = false;
        // what the new incumbent bounds goes now, with the bases it holds
        auto bounded = [&s](const State::Open& o) { return !(o.bound < s.cutoff); };
        s.open.erase(std::remove_if(s.open.begin(), s.open.end(), bounded), s.open.end());
        std::make_heap(s.open.begin(), s.open.end(), State::Later{});
    }
    while (!s.stack.empty()) {
        State::Open o = std::move(s.stack.back());
        s.stack.pop_back();
        if (o.bound < s.cutoff) {
            Start(M, o, step);
            return;
        }
    }
    if (!s.open.empty() && s.open.front().bound < s.cutoff) {
        std::pop_heap(s.open.begin(), s.open.end(), State::Later{});
        State::Open o = std::move(s.open.back());
        s.open.pop_back();
        Start(M, o, step);
        return;
    }
    // every open subproblem is bounded by the incumbent (or none is left)
    Result(M, fx);
}

}  // namespace kaldora
