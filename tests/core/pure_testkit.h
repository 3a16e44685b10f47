// Test helpers for the pure pivots: a model builder that books a generated
// problem as the pure reader books a file without START section, a pivot
// loop with the invariant check, and LEMON's answer for the same problem.
#pragma once

#include <lemon/list_graph.h>
#include <lemon/network_simplex.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/problem_file.h"
#include "files/readers.h"
#include "model/effects.h"
#include "model/messages.h"
#include "model/model.h"
#include "pure/invariants.h"
#include "pure/pivot.h"
#include "pure/start.h"
#include "random_pure.h"
#include "run/run.h"
#include "scratch.h"

namespace kaldora::testing {

// Books P into M: star tree, arcs normalised to a non-negative cost (a
// negative-cost arc stored reversed at its upper bound), lower bounds booked,
// supplies, enumeration lists, then the blocking-node check (error 15).
inline void BuildPureModel(Model& M, const PureProblem& P) {
    M.ReleaseProblem();
    M.errorcode = 0;
    M.error.clear();
    M.generalized = false;
    New4(M);
    M.n = P.n;
    New1(M);
    New3(M);
    for (int x = 0; x <= M.n; ++x) {
        M.inarcs[x] = M.outarcs[x] = nullptr;
        M.netcap[x] = M.cap[x] = 0;
        M.demandnode[x] = 0;
        M.nodename[x].clear();
        M.NWC[x] = {};
    }
    M.nodename[0] = "0";
    ZNPStartOplossing(M);
    M.NWCbekend = false;
    M.StartData = false;
    M.value = 0;
    for (int x = 1; x <= M.n; ++x) M.nodename[x] = P.names[x];
    auto nodeLines = [&] {
        for (int x = 1; x <= M.n; ++x) {
            long long s = P.supply[x];
            M.netcap[x] += static_cast<double>(s);
            M.demandnode[x] = static_cast<std::int32_t>(-s);
        }
    };
    if (P.nodesFirst) nodeLines();
    for (const PureArc& e : P.arcs) {
        arcpointer p = M.NewArc();
        node f = static_cast<node>(e.from), t = static_cast<node>(e.to);
        if (e.cost >= 0) {
            p->v = f;
            p->w = t;
            p->c = e.cost;
            M.netcap[f] -= e.lower;
            M.netcap[t] += e.lower;
            M.value += e.lower * e.cost;
            p->flipped = false;
        } else {
            p->v = t;
            p->w = f;
            p->c = -e.cost;
            M.netcap[f] -= e.upper;
            M.netcap[t] += e.upper;
            M.value += e.upper * e.cost;
            p->flipped = true;
        }
        p->a = e.lower;
        p->cap = e.upper - e.lower;
        PositionArc(M, p);
    }
    if (!P.nodesFirst) nodeLines();
    M.m = static_cast<int>(P.arcs.size());
    for (int x = 0; x <= M.n; ++x) {
        arcpointer p = M.outarcs[x], oldest = nullptr;
        for (; p; p = p->preout) {
            p->succ = p->postout;
            oldest = p;
        }
        M.print[x] = oldest;
    }
    for (int x = 1; x <= M.n; ++x)
        if ((!M.outarcs[x] && M.netcap[x] > 0) || (!M.inarcs[x] && M.netcap[x] < 0))
            SetError(M, 15, Msg::BlockingNode, {M.nodename[x]});
}

inline std::vector<double> Supplies(const PureProblem& P) {
    std::vector<double> s(P.supply.begin(), P.supply.end());
    return s;
}

// The outcome of a run, in file terms.
struct PureOutcome {
    bool optimal = false;      // solved
    bool infeasible = false;   // infeasible (errors 15 and 16)
    std::string failure;       // anything else (another error, a broken invariant, no end)
    double objective = 0;      // from the flows
    double value = 0;          // the model's booked objective
    std::vector<double> flow;  // per arc, file order
    int pivots = 0;
};

// Flows of the model's arcs (creation order = file order), and the checks
// that need no other solver: bounds, balances, the booked objective.
inline void ReadOutcome(const Model& M, const PureProblem& P, PureOutcome& out) {
    out.value = M.value;
    out.pivots = M.counter;
    out.flow.clear();
    double obj = 0, scale = 1;
    std::vector<double> bal(static_cast<std::size_t>(P.n) + 1, 0.0);
    std::vector<double> through(static_cast<std::size_t>(P.n) + 1,
                                0.0);  // sum of |flow| at the node
    for (std::size_t i = 0; i < M.arcs.size(); ++i) {
        double f = Bepaalstroom(M.arcs[i].get(), M.pre, M.netcap, false);
        const PureArc& e = P.arcs[i];
        out.flow.push_back(f);
        obj += f * e.cost;
        scale += std::fabs(e.upper) * (1 + std::fabs(e.cost));
        bal[static_cast<std::size_t>(e.from)] += f;
        bal[static_cast<std::size_t>(e.to)] -= f;
        through[static_cast<std::size_t>(e.from)] += std::fabs(f);
        through[static_cast<std::size_t>(e.to)] += std::fabs(f);
        if (out.optimal && out.failure.empty() &&
            (f < e.lower - 1e-7 * (1 + std::fabs(e.lower)) ||
             f > e.upper + 1e-7 * (1 + std::fabs(e.upper))))
            out.failure = "flow " + std::to_string(f) + " of arc " + std::to_string(i) +
                          " outside [" + std::to_string(e.lower) + ", " + std::to_string(e.upper) +
                          "]";
    }
    out.objective = obj;
    if (!out.optimal || !out.failure.empty()) return;
    for (int x = 1; x <= P.n; ++x)
        if (std::fabs(bal[static_cast<std::size_t>(x)] - static_cast<double>(P.supply[x])) >
            1e-7 * (1 + std::fabs(static_cast<double>(P.supply[x]))) +
                1e-9 * through[static_cast<std::size_t>(x)]) {
            out.failure = "node " + std::to_string(x) +
                          " unbalanced: " + std::to_string(bal[static_cast<std::size_t>(x)]) +
                          " vs supply " + std::to_string(P.supply[x]);
            return;
        }
    if (std::fabs(obj - M.value) > 1e-9 * scale)
        out.failure = "booked value " + std::to_string(M.value) + " differs from the flows' cost " +
                      std::to_string(obj);
}

// The pivot the method selects in the current state of M, read
// plainly from the linked lists (no shortcuts): u is 0 when the tree is
// optimal, l null when nothing can enter. ceilings are recounted here from
// the tree for the WithUpper rule.
struct ReferencePivot {
    node u = 0;
    arcpointer k = nullptr, l = nullptr;
    double slop = 0;
};

// One plain selection over the given flows (netcap).
inline ReferencePivot ReferenceChoice(Model& M, const std::vector<double>& netcap,
                                      const std::vector<int>& ceil) {
    ReferencePivot ref;
    const int n = M.n;
    double s = 0;
    for (int v = 1; v <= n; ++v) {
        double t;
        if (netcap[v] < 0) t = netcap[v] * netcap[v];
        else if (netcap[v] > M.cap[v]) t = (netcap[v] - M.cap[v]) * (netcap[v] - M.cap[v]);
        else continue;
        switch (M.TakKeuze) {
        case KeuzeUitgaandeTak::Classic:
            if (t > s) {
                ref.u = static_cast<node>(v);
                s = t;
            }
            break;
        case KeuzeUitgaandeTak::WithoutUpper:
            if (t * M.size[ref.u] > s * M.size[v]) {
                ref.u = static_cast<node>(v);
                s = t;
            }
            break;
        case KeuzeUitgaandeTak::WithUpper: {
            arcpointer p = M.pre[v];
            int e = (p && p->v == M.pred[v] && netcap[v] < 0) ||
                    (p && p->v == v && netcap[v] > M.cap[v]) || (!p && netcap[v] > M.cap[v]);
            double D = M.size[v] + ceil[static_cast<std::size_t>(v)] + e;
            if (t > D * s) {
                ref.u = static_cast<node>(v);
                s = t / D;
            }
            break;
        }
        }
    }
    if (s == 0) return ref;
    const node u = ref.u;
    std::vector<char> us(static_cast<std::size_t>(n) + 1, 0);
    us[0] = 1;
    for (node x = u;; x = M.thr[x]) {
        us[x] = 1;
        if (x == M.last[u]) break;
    }
    ref.k = M.pre[u];
    bool augmup = netcap[u] > 0;
    double keep = ref.k ? ref.k->c : 0;
    if (ref.k) ref.k->c = 1e37;
    double slop = 1e38;
    for (node x = u;; x = M.thr[x]) {
        if (augmup) {
            for (arcpointer a = M.outarcs[x]; a; a = a->preout)
                if (!us[a->w]) {
                    double slope = M.pot[x] + a->c - M.pot[a->w];
                    if (slope < slop) {
                        slop = slope;
                        ref.l = a;
                    }
                }
        } else {
            for (arcpointer a = M.inarcs[x]; a; a = a->prein)
                if (!us[a->v]) {
                    double slope = M.pot[a->v] + a->c - M.pot[x];
                    if (slope < slop) {
                        slop = slope;
                        ref.l = a;
                    }
                }
        }
        if (x == M.last[u]) break;
    }
    if (ref.k) ref.k->c = keep;
    ref.slop = slop;
    return ref;
}

inline ReferencePivot ReferenceSelection(Model& M) {
    const int n = M.n;
    std::vector<int> ceil(static_cast<std::size_t>(n) + 1, 0);
    if (M.TakKeuze == KeuzeUitgaandeTak::WithUpper) {
        auto inSub = [&](int x, int y) {  // y in T(x)
            for (;;) {
                if (y == x) return true;
                if (y == 0) return false;
                y = M.pred[static_cast<std::size_t>(y)];
            }
        };
        for (int x = 1; x <= n; ++x)
            for (arcpointer p = M.print[x]; p; p = p->succ)
                if (p->cap < 0 && M.pre[p->v] != p && M.pre[p->w] != p)
                    for (int y = 1; y <= n; ++y)
                        if (inSub(y, p->v) != inSub(y, p->w)) ++ceil[static_cast<std::size_t>(y)];
    }
    // a violation at rounding level that nothing relieves is put on its bound
    std::vector<double> netcap(M.netcap.begin(), M.netcap.begin() + n + 1);
    double noise = PivotNoise(M);
    if (noise < 0) {  // not yet known: as the first pivot works it out
        double scale = 1;
        for (const auto& a : M.arcs)
            scale = std::max({scale, std::fabs(a->a), std::fabs(a->a) + std::fabs(a->cap)});
        for (int x = 0; x <= n; ++x) scale = std::max(scale, std::fabs(M.netcap[x]));
        noise = 1e-9 * scale;
    }
    for (;;) {
        ReferencePivot ref = ReferenceChoice(M, netcap, ceil);
        if (ref.u == 0 || (ref.l && ref.l != ref.k)) return ref;
        double augm = netcap[ref.u] > 0 ? netcap[ref.u] - M.cap[ref.u] : -netcap[ref.u];
        if (augm > noise) return ref;
        netcap[ref.u] = netcap[ref.u] > 0 ? M.cap[ref.u] : 0.0;
    }
}

// Builds and solves P with the pivot step of the run control, one pivot at
// a time; with `check`, the invariant check runs after every pivot.
// With `compare`, every selection is compared with ReferenceSelection.
// With forceGuard 1 or 2 the whole run chooses as the cycling guard does.
inline PureOutcome SolveWithPivots(Model& M, const PureProblem& P, KeuzeUitgaandeTak rule,
                                   bool check, long maxPivots = 5000000, bool compare = false,
                                   int forceGuard = 0) {
    PureOutcome out;
    BuildPureModel(M, P);
    if (M.errorcode == 15) {
        out.infeasible = true;
        return out;
    }
    if (M.errorcode != 0) {
        out.failure = "load error " + std::to_string(M.errorcode);
        return out;
    }
    M.TakKeuze = rule;
    M.optimal = M.infeasible = M.finished = false;
    M.counter = M.degcount = 0;
    if (forceGuard) ForceLowestIndexRule(M, forceGuard);
    std::vector<double> sup = Supplies(P);
    if (check) {
        std::string s = CheckPureTree(M, &sup);
        if (!s.empty()) {
            out.failure = "start: " + s;
            return out;
        }
    }
    while (!M.finished) {
        ReferencePivot ref;
        if (compare) ref = ReferenceSelection(M);
        PrimalPivotstep(M);
        if (compare) {
            bool same = M.optimal ? ref.u == 0 : (M.u == ref.u && M.k == ref.k && M.l == ref.l);
            if (M.errorcode == kErrInfeasible)
                same = ref.u == M.u && (ref.l == nullptr || ref.l == ref.k);
            if (!same) {
                out.failure = "pivot " + std::to_string(M.counter) +
                              " differs from the plain selection: u " + std::to_string(M.u) +
                              " vs " + std::to_string(ref.u);
                return out;
            }
        }
        if (check) {
            std::string s = CheckPureTree(M, &sup);
            if (!s.empty()) {
                out.failure = "after pivot " + std::to_string(M.counter) + ": " + s;
                return out;
            }
        }
        if (M.counter > maxPivots) {
            out.failure = "no end after " + std::to_string(maxPivots) + " pivots";
            return out;
        }
    }
    if (M.errorcode == kErrInfeasible && M.infeasible) out.infeasible = true;
    else if (M.errorcode == 0 && M.optimal) out.optimal = true;
    else out.failure = "ended with error " + std::to_string(M.errorcode) + ": " + M.error;
    if (!check && out.failure.empty()) {
        std::string s = CheckPureTree(M, &sup);
        if (!s.empty()) out.failure = "at the end: " + s;
    }
    ReadOutcome(M, P, out);
    return out;
}

// The run control's side for a test: the start dialog is answered with the
// given names (run at once, pure problem); after every pivot the tree check
// runs when asked for, and a broken invariant stops the run.
class CheckingEffects : public RunEffects {
public:
    std::string input, output;
    const std::vector<double>* supply = nullptr;  // check after every pivot when set
    std::string failure, box;
    long pivotLimit = 5000000;

    bool StartDialog(Model& M) override {
        TTransferBuffer& b = M.dialogBuffer;
        b.Inputfile = input;
        b.Outputfile = output;
        b.RBStapTree = b.RBStapNetwork = 0;
        b.RBDirect = 1;
        b.RBInteger = b.RBGeneralized = 0;
        b.RBZuiver = 1;
        return true;
    }
    bool Progress(const Model& M) override {
        if (supply && failure.empty()) {
            std::string s = CheckPureTree(M, supply);
            if (!s.empty()) failure = "after pivot " + std::to_string(M.counter) + ": " + s;
        }
        if (M.counter > pivotLimit)
            failure = "no end after " + std::to_string(pivotLimit) + " pivots";
        return failure.empty();
    }
    void MessageBox(const std::string& text, const std::string&, BoxKind) override { box = text; }
};

// A scratch directory of the test process for problem and report files.
inline std::filesystem::path ScratchDir() { return kaldora::testing::ProcessScratch().path(); }

// Writes P as a problem file and solves it the way the desktop program's Start
// command does (StartKaldora, run at once).
inline PureOutcome SolveThroughRunControl(Model& M, const PureProblem& P, KeuzeUitgaandeTak rule,
                                          bool check, const std::string& name = "random.znp") {
    PureOutcome out;
    std::filesystem::path file = ScratchDir() / name, report = ScratchDir() / "random.out";
    {
        std::ofstream f(file, std::ios::binary);
        f << P.Text();
    }
    std::vector<double> sup = Supplies(P);
    CheckingEffects fx;
    fx.input = file.string();
    fx.output = report.string();
    if (check) fx.supply = &sup;
    M.TakKeuze = rule;
    StartKaldora(M, fx);
    if (!fx.failure.empty()) {
        out.failure = fx.failure;
        return out;
    }
    int code = M.gegevens.errorcode;
    if (code == 15) {
        out.infeasible = true;
        return out;
    }
    if (code == kErrInfeasible && M.infeasible) out.infeasible = true;
    else if (code == 0 && M.optimal) out.optimal = true;
    else out.failure = "ended with error " + std::to_string(code) + ": " + M.gegevens.error;
    if (out.failure.empty()) {
        std::string s = CheckPureTree(M, &sup);
        if (!s.empty()) out.failure = "at the end: " + s;
    }
    ReadOutcome(M, P, out);
    return out;
}

// A problem text of the given node count read by the pure reader, as the run
// start reads it (the echo goes to a scratch file); the run flags cleared.
inline void LoadPure(Model& M, int n, const std::string& body) {
    char head[64];
    std::snprintf(head, sizeof head, "%-15s%-6s%d\n", "PROBLEM NAME:", "EDGE", n);
    std::string text = std::string("A test network\n") + head + body + "END\n";
    M.ReleaseProblem();
    New4(M);
    M.errorcode = 0;
    M.error.clear();
    M.StartData = M.generalized = false;
    M.Outputfile = (ScratchDir() / "echo.out").string();
    M.data.Rewrite(M.Outputfile);
    M.inputfile = "edge.znp";
    ProblemFile net(text);
    ReadNetworkParameters(M, net);
    M.data.Close();
    M.optimal = M.infeasible = M.finished = false;
    M.counter = M.degcount = 0;
}

// LEMON's network simplex on the exactly scaled integer problem.
struct LemonOutcome {
    bool optimal = false;
    bool infeasible = false;
    double objective = 0;
};

inline LemonOutcome SolveWithLemon(const PureProblem& P) {
    using G = lemon::ListDigraph;
    G g;
    std::vector<G::Node> nodes;
    nodes.reserve(static_cast<std::size_t>(P.n) + 1);
    for (int x = 0; x <= P.n; ++x) nodes.push_back(g.addNode());
    G::ArcMap<long long> lo(g), up(g), cost(g);
    G::NodeMap<long long> sup(g, 0);
    const double fs = P.flowScale, cs = P.costScale;
    for (const PureArc& e : P.arcs) {
        G::Arc a = g.addArc(nodes[static_cast<std::size_t>(e.from)],
                            nodes[static_cast<std::size_t>(e.to)]);
        lo[a] = std::llround(e.lower * fs);
        up[a] = std::llround(e.upper * fs);
        cost[a] = std::llround(e.cost * cs);
    }
    for (int x = 1; x <= P.n; ++x)
        sup[nodes[static_cast<std::size_t>(x)]] = P.supply[x] * P.flowScale;
    lemon::NetworkSimplex<G, long long, long long> ns(g);
    ns.lowerMap(lo).upperMap(up).costMap(cost).supplyMap(sup);
    LemonOutcome out;
    auto res = ns.run();
    if (res == lemon::NetworkSimplex<G, long long, long long>::OPTIMAL) {
        out.optimal = true;
        out.objective = static_cast<double>(ns.totalCost()) / (fs * cs);
    } else if (res == lemon::NetworkSimplex<G, long long, long long>::INFEASIBLE) {
        out.infeasible = true;
    }
    return out;
}

// Everything a pivot reads or writes, to put a model back into an earlier state.
struct FullState {
    std::vector<arcdata> arcs;
    TNodearray pred, thr, ithr, size, last;
    decltype(Model::ceilings) ceilings;
    TPointerArray pre, outarcs, inarcs;
    TRealarray pot, cap, netcap;
    double value = 0;

    void Take(const Model& M) {
        arcs.clear();
        for (const auto& a : M.arcs) arcs.push_back(*a);
        pred = M.pred;
        thr = M.thr;
        ithr = M.ithr;
        size = M.size;
        last = M.last;
        ceilings = M.ceilings;
        pre = M.pre;
        outarcs = M.outarcs;
        inarcs = M.inarcs;
        pot = M.pot;
        cap = M.cap;
        netcap = M.netcap;
        value = M.value;
    }
    void Restore(Model& M) const {
        for (std::size_t i = 0; i < arcs.size(); ++i) *M.arcs[i] = arcs[i];
        M.pred = pred;
        M.thr = thr;
        M.ithr = ithr;
        M.size = size;
        M.last = last;
        M.ceilings = ceilings;
        M.pre = pre;
        M.outarcs = outarcs;
        M.inarcs = inarcs;
        M.pot = pot;
        M.cap = cap;
        M.netcap = netcap;
        M.value = value;
    }
};

// The values PivotingPair (the form with us) and UpdateTree pass between
// them, for tests that call the two themselves.
struct PivotCall {
    BooleanArray us{};
    bool finished = false, optimal = false, infeasible = false;
    bool upk = false, augmup = false, klow = false;
    node r = 0, u = 0, v = 0, w = 0;
    double augm = 0, slop = 0;
    arcpointer k = nullptr, l = nullptr;

    void Select(Model& M) {
        PivotingPair(M, us, M.fals, finished, optimal, infeasible, upk, augmup, klow, r, u, v, w,
                     augm, slop, k, l);
    }
    void Update(Model& M) { UpdateTree(M, augmup, klow, augm, slop, M.degcount, u, r, v, w, k, l); }
};

}  // namespace kaldora::testing
