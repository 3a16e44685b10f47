#include "branchbound/bestbound.h"

#include <cmath>
#include <memory>
#include <queue>
#include <unordered_map>
#include <vector>

#include "branchbound/store.h"
#include "model/messages.h"
#include "tree/tree.h"

namespace kaldora {

struct BestBoundState {
    struct ArcState {
        double a, cap, c, multv, multw;
        bool flipped;
    };
    // Everything a subproblem's start depends on: the basis of nodes 1..n,
    // the root list and the state of every arc (bounds and orientation).
    struct Basis {
        std::vector<node> pred, thr, ithr, size, last;
        std::vector<double> pot, cap, netcap, circuit_factor;
        std::vector<arcpointer> pre;
        std::vector<node> roots;     // the root list, head first
        std::vector<ArcState> arcs;  // in the order of Model::arcs
        double value = 0;
    };
    // An open subproblem: the parent's optimal basis and the bound to change.
    struct Open {
        double bound;  // the parent's objective: no solution below it
        int depth;
        long seq;
        std::shared_ptr<const Basis> parent;
        int arc;       // index in Model::arcs
        bool upper;    // flow at most floor(stroom); else at least ceil(stroom)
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

    std::priority_queue<Open, std::vector<Open>, Later> open;
    std::unordered_map<const arcdata*, int> index;
    std::vector<double> lo, hi;  // the bounds of the problem file, per arc
    std::shared_ptr<const Basis> root, best;
    std::vector<double> bestFlows;  // the incumbent's flows in enumeration order
    bool diving = true;             // until the first leaf
    int depth = 0;                  // of the subproblem being solved
    long seq = 0;

    // Pseudo-costs: per arc and direction, the mean rise of the objective per
    // unit of flow the branch moved, learnt from the children solved so far.
    struct Gain {
        double sum = 0;
        int count = 0;
    };
    std::vector<Gain> down, up;
    // the subproblem being solved: its branch and its parent's objective
    int arc = -1;
    bool upper = false;
    double moved = 0, parentValue = 0;
};

namespace {

using State = BestBoundState;

std::shared_ptr<const State::Basis> Take(const Model& M) {
    auto b = std::make_shared<State::Basis>();
    int n = M.n;
    auto copy = [n](const auto& from, auto& to) { to.assign(from.begin(), from.begin() + n + 1); };
    copy(M.pred, b->pred);
    copy(M.thr, b->thr);
    copy(M.ithr, b->ithr);
    copy(M.size, b->size);
    copy(M.last, b->last);
    copy(M.pot, b->pot);
    copy(M.cap, b->cap);
    copy(M.netcap, b->netcap);
    copy(M.circuit_factor, b->circuit_factor);
    copy(M.pre, b->pre);
    for (wortelwijzer p = M.firstwortel; p; p = p->next) b->roots.push_back(p->wortel);
    b->arcs.reserve(M.arcs.size());
    for (const auto& a : M.arcs) b->arcs.push_back({a->a, a->cap, a->c, a->multv, a->multw, a->flipped});
    b->value = M.BBvalue;
    return b;
}

// Puts a stored basis back. With `fileBounds` every arc keeps the stored
// orientation but gets the bounds of the problem file again.
void Put(Model& M, const State& s, const State::Basis& b, bool fileBounds) {
    for (int x = 1; x <= M.n; ++x) {
        M.pred[x] = b.pred[x];
        M.thr[x] = b.thr[x];
        M.ithr[x] = b.ithr[x];
        M.size[x] = b.size[x];
        M.last[x] = b.last[x];
        M.pot[x] = b.pot[x];
        M.cap[x] = b.cap[x];
        M.netcap[x] = b.netcap[x];
        M.circuit_factor[x] = b.circuit_factor[x];
        M.pre[x] = b.pre[x];
    }
    ReleaseRoots(M.firstwortel);
    for (auto it = b.roots.rbegin(); it != b.roots.rend(); ++it) NieuweWortel(M, *it);
    for (std::size_t j = 0; j < M.arcs.size(); ++j) {
        arcdata& a = *M.arcs[j];
        const State::ArcState& t = b.arcs[j];
        a.c = t.c;
        a.multv = t.multv;
        a.multw = t.multw;
        a.flipped = t.flipped;
        if (fileBounds) {
            a.a = t.flipped ? -s.hi[j] : s.lo[j];
            a.cap = s.hi[j] - s.lo[j];
        } else {
            a.a = t.a;
            a.cap = t.cap;
        }
    }
}

void Start(Model& M, const State::Open& o, const StepFunction& step) {
    State& s = *M.bestBound;
    Put(M, s, *o.parent, false);
    M.value = M.BBvalue = o.parent->value;
    ReleaseTakken(M);  // the snapshots hold the arc states; nothing to turn back
    s.depth = o.depth;
    s.arc = o.arc;
    s.upper = o.upper;
    s.moved = o.upper ? o.stroom - lower(o.stroom) : upper(o.stroom) - o.stroom;
    s.parentValue = o.parent->value;
    arcpointer k = M.arcs[o.arc].get();
    stacktype S;
    if (o.upper) PasBovengrensAan(M, k, o.r, o.u, S, o.stroom);
    else PasOndergrensAan(M, k, o.r, o.u, S, o.stroom);
    double bound = 0, stroom = 0;
    node r = 0, u = 0;
    arcpointer tak = nullptr;
    Pop(bound, stroom, r, u, tak, S);
    StartSubproblem(M, k, step);
}

void Finish(Model& M) {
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

// What the finished subproblem teaches about its branch. An infeasible child
// teaches nothing measurable; one given up early rose at least this much.
void Learn(Model& M, State& s) {
    if (s.arc < 0 || M.infeasible || s.moved <= 0) return;
    State::Gain& g = (s.upper ? s.down : s.up)[s.arc];
    g.sum += std::max(0.0, M.BBvalue - s.parentValue) / s.moved;
    g.count += 1;
}

// The branching arc: among the basic integer arcs with a fractional flow, the
// one whose two children are expected to raise the objective most (product of
// the two expected rises). Arcs not yet branched on count with the mean gain
// of those that were. False when every basic integer arc is integral.
bool Choose(Model& M, State& s, arcpointer& k, node& r, node& u, double& stroom) {
    double mean[2] = {0, 0};
    int known[2] = {0, 0};
    for (std::size_t j = 0; j < s.down.size(); ++j) {
        if (s.down[j].count) mean[0] += s.down[j].sum / s.down[j].count, ++known[0];
        if (s.up[j].count) mean[1] += s.up[j].sum / s.up[j].count, ++known[1];
    }
    for (int d = 0; d < 2; ++d) mean[d] = known[d] ? mean[d] / known[d] : 1;
    k = nullptr;
    double bestScore = -1;
    for (int x = 1; x <= M.n; ++x) {
        arcpointer p = M.pre[x];
        if (!p || !p->integerflow) continue;
        double flow = Bepaalstroom(p, M.pre, M.netcap, true);
        if (std::fabs(flow - std::round(flow)) <= 1e-8) continue;
        int j = s.index.at(p);
        const State::Gain& gd = s.down[j];
        const State::Gain& gu = s.up[j];
        double f = flow - lower(flow);
        double dn = (gd.count ? gd.sum / gd.count : mean[0]) * f;
        double upv = (gu.count ? gu.sum / gu.count : mean[1]) * (1 - f);
        double score = std::max(dn, 1e-6) * std::max(upv, 1e-6);
        if (score > bestScore) {
            bestScore = score;
            k = p;
            stroom = flow;
        }
    }
    if (!k) return false;
    u = M.pre[k->w] == k ? k->w : k->v;
    r = M.pred[u];
    return true;
}

}  // namespace

bool BeginBestBound(Model& M) {
    if (!M.BestBoundSearch || M.dialogBuffer.RBDirect != 1) return false;
    auto s = std::make_shared<State>();
    for (std::size_t j = 0; j < M.arcs.size(); ++j) {
        const arcdata& a = *M.arcs[j];
        s->index[&a] = static_cast<int>(j);
        s->lo.push_back(a.flipped ? -a.a - a.cap : a.a);
        s->hi.push_back(a.flipped ? -a.a : a.a + a.cap);
    }
    s->down.resize(M.arcs.size());
    s->up.resize(M.arcs.size());
    M.bestBound = s;
    s->root = Take(M);
    return true;
}

bool PruneBestBound(Model& M) {
    if (!M.bestBound || M.finished || M.errorcode != 0) return false;
    if (M.value < M.BBupper) return false;
    M.finished = true;
    return true;
}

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
    if (M.infeasible || !(M.BBvalue < M.BBupper)) {
        s.diving = false;  // pruned: a leaf
    } else if (Choose(M, s, k, r, u, stroom)) {
        auto parent = Take(M);
        int arc = s.index.at(k);
        // the child the flow rounds to is the one a dive follows
        bool downFirst = stroom - lower(stroom) < 0.5;
        State::Open later{M.BBvalue, s.depth + 1, ++s.seq, parent, arc, !downFirst, stroom, r, u};
        State::Open first = later;
        first.upper = downFirst;
        first.seq = ++s.seq;
        s.open.push(later);
        if (s.diving) {
            Start(M, first, step);
            return;
        }
        s.open.push(first);
    } else {
        s.best = Take(M);
        s.bestFlows.clear();
        for (int x = 1; x <= M.n; ++x)
            for (arcpointer p = M.print[x]; p; p = p->succ) {
                double f = Bepaalstroom(p, M.pre, M.netcap, true);
                s.bestFlows.push_back(p->integerflow ? std::round(f) : f);
            }
        M.BBupper = M.BBvalue;
        s.diving = false;
    }
    if (!s.open.empty() && s.open.top().bound < M.BBupper) {
        State::Open o = s.open.top();
        s.open.pop();
        Start(M, o, step);
        return;
    }
    // every open subproblem is bounded by the incumbent (or none is left)
    while (!s.open.empty()) s.open.pop();
    Result(M, fx);
}

}  // namespace kaldora
