// Random pure minimum-cost flow problems for the cross-checks, written as
// problem files (.ZNP text). Header only, so any test can use it.
//
// A problem keeps its data in the reader's node numbering: node i (1..n) is
// the i-th distinct name in the order of appearance in the file, so a test can
// compare the model a reader builds with the generator's arrays directly.
//
// Every bound is a multiple of 1/flowScale and every cost a multiple of
// 1/costScale, so an integer solver (LEMON) can solve the scaled problem
// exactly; supplies are integers as the file format wants.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace kaldora::testing {

struct PureArc {
    int from = 0, to = 0;  // node numbers 1..n
    double cost = 0, lower = 0, upper = 0;
};

struct PureProblem {
    int n = 0;
    std::vector<std::string> names;  // names[1..n]; names[0] unused
    std::vector<PureArc> arcs;       // in file order
    std::vector<long long> supply;   // [0..n]: supply > 0, demand < 0, sum 0
    bool nodesFirst = false;         // the SUP/DEM section comes before the arcs
    int flowScale = 1;               // bounds are multiples of 1 / flowScale
    int costScale = 1;               // costs are multiples of 1 / costScale
    std::string kind;                // what the generator aimed at, for messages

    // The problem file. Every node has a SUP, DEM (or zero DEM) line, so that
    // isolated nodes are named too.
    std::string Text() const;
};

// Formats a multiple of 1/scale exactly with as few decimals as it needs.
inline std::string ExactNumber(double x, int scale) {
    int decimals = 0;
    for (int s = scale; s > 1; s /= 10) ++decimals;  // scale is 1, 2, 4, 10 or 100
    if (scale == 2) decimals = 1;
    if (scale == 4) decimals = 2;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
    std::string s = buf;
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

inline std::string PureProblem::Text() const {
    std::string t = "Random pure network (" + kind + ")\n";
    char head[64];
    std::snprintf(head, sizeof head, "%-15s%-6s%d\n", "PROBLEM NAME:", "RANDOM", n);
    t += head;
    auto nodeLines = [&] {
        std::string sup = "SUPPLY\n", dem = "DEMAND\n";
        bool anySup = false, anyDem = false;
        for (int x = 1; x <= n; ++x) {
            if (supply[x] > 0) {
                sup += "   " + names[x] + "      " + std::to_string(supply[x]) + "\n";
                anySup = true;
            } else {
                dem += "   " + names[x] + "      " + std::to_string(-supply[x]) + "\n";
                anyDem = true;
            }
        }
        // Nodes are numbered by first appearance: keep the file order the
        // numbering was made for (supplies first, then demands).
        if (anySup) t += sup;
        if (anyDem) t += dem;
    };
    if (nodesFirst) nodeLines();
    t += "ARCS\n";
    for (const PureArc& a : arcs)
        t += "   " + names[a.from] + " " + names[a.to] + " " + ExactNumber(a.cost, costScale) +
             " " + ExactNumber(a.lower, flowScale) + " " + ExactNumber(a.upper, flowScale) + "\n";
    if (!nodesFirst) nodeLines();
    t += "END\n";
    return t;
}

struct PureGenOptions {
    int minNodes = 2, maxNodes = 500;
    int maxArcs = 20000;
};

namespace detail {

inline std::string NodeName(std::mt19937_64& rng, int style, int i) {
    static const char* const words[] = {"Amsterdam", "Delft", "Utrecht", "Gouda", "Zwolle",
                                        "Breda",     "Lisse", "Ede",     "Hoorn", "Venlo"};
    switch (style) {
    case 0: return "N" + std::to_string(i);
    case 1: return std::to_string(i - 1);  // "0" is an ordinary node name
    case 2: {
        std::string w = words[i % 10];
        std::string s =
            w.substr(0, std::min<std::size_t>(w.size(), 10 - std::to_string(i).size())) +
            std::to_string(i);
        return s;
    }
    default: {
        // random letters, at most 10 characters, made unique by the index
        std::string s;
        int len = std::uniform_int_distribution<int>(0, 5)(rng);
        for (int k = 0; k < len; ++k)
            s += static_cast<char>('a' + std::uniform_int_distribution<int>(0, 25)(rng));
        return s + "_" + std::to_string(i);
    }
    }
}

}  // namespace detail

// One random problem. The seed alone decides it.
inline PureProblem RandomPureProblem(std::uint64_t seed, const PureGenOptions& o = {}) {
    std::mt19937_64 rng(seed);
    auto uni = [&](long long lo, long long hi) {
        return std::uniform_int_distribution<long long>(lo, hi)(rng);
    };
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };

    PureProblem P;
    // size: mostly small, now and then large
    int n;
    double sz = std::uniform_real_distribution<double>(0, 1)(rng);
    auto between = [&](int lo, int hi) { return static_cast<int>(uni(lo, std::max(lo, hi))); };
    if (sz < 0.5) n = between(o.minNodes, std::min(o.maxNodes, 12));
    else if (sz < 0.8) n = between(o.minNodes, std::min(o.maxNodes, 60));
    else n = between(o.minNodes, o.maxNodes);
    P.n = n;

    // arc count: from sparse (possibly disconnected) to dense
    long long maxM = std::min<long long>(o.maxArcs, 40LL * n + 10);
    long long m;
    int density = static_cast<int>(uni(0, 3));
    if (density == 0) m = uni(1, std::max<long long>(1, n));
    else if (density == 1) m = uni(n, std::max<long long>(n, 3LL * n));
    else if (density == 2) m = uni(3LL * n, std::max<long long>(3LL * n, 10LL * n));
    else m = uni(std::min(maxM, 10LL * n), maxM);
    m = std::min(m, maxM);
    m = std::max<long long>(m, 1);

    // number formats
    // tenths are not binary fractions: the flows are then rounded as they are booked
    const int flowScales[] = {1, 1, 1, 2, 4, 10};
    const int costScales[] = {1, 1, 1, 10, 100};
    P.flowScale = flowScales[uni(0, 5)];
    P.costScale = costScales[uni(0, 4)];

    // cost, bound and structure parameters
    long long costMax = std::vector<long long>{0, 1, 3, 10, 100, 1000}[uni(0, 5)];
    double negShare = std::vector<double>{0.0, 0.0, 0.1, 0.3, 0.5, 0.9}[uni(0, 5)];
    double lowShare = std::vector<double>{0.0, 0.0, 0.2, 0.5, 1.0}[uni(0, 4)];
    long long capMax = std::vector<long long>{1, 3, 10, 100, 1000, 1000000}[uni(0, 5)];
    double fixedShare = chance(0.2) ? 0.1 : 0.0;     // arcs with range 0
    double parallelShare = chance(0.3) ? 0.2 : 0.0;  // repeats of an earlier arc's ends
    double loopShare = chance(0.05) ? 0.02 : 0.0;    // arcs from a node to itself
    int shape = static_cast<int>(uni(0, 3));         // 0 random, 1 layered, 2 chain, 3 bipartite
    int supplyMode = static_cast<int>(uni(0, 9));    // <6 feasible by construction
    int nameStyle = static_cast<int>(uni(0, 3));
    P.nodesFirst = chance(0.3);

    // internal node ids 1..n; the reader numbering is made at the end
    std::vector<int> perm(n);
    std::iota(perm.begin(), perm.end(), 1);
    std::shuffle(perm.begin(), perm.end(), rng);
    auto pickPair = [&](long long i) -> std::pair<int, int> {
        int a, b;
        switch (shape) {
        case 1: {  // layered: arcs go mostly from one layer to the next
            int layers = std::max(2, n / 5);
            int la = static_cast<int>(uni(0, layers - 1));
            int lb =
                chance(0.8) ? std::min(layers - 1, la + 1) : static_cast<int>(uni(0, layers - 1));
            auto inLayer = [&](int L) {
                int lo = L * n / layers, hi = std::max(lo, (L + 1) * n / layers - 1);
                return perm[static_cast<std::size_t>(uni(lo, hi))];
            };
            a = inLayer(la);
            b = inLayer(lb);
            break;
        }
        case 2: {  // a long chain first, then random chords: deep trees
            if (i < n - 1) {
                a = perm[static_cast<std::size_t>(i)];
                b = perm[static_cast<std::size_t>(i + 1)];
                if (chance(0.3)) std::swap(a, b);
            } else {
                a = static_cast<int>(uni(1, n));
                b = static_cast<int>(uni(1, n));
            }
            break;
        }
        case 3: {  // sources to sinks
            int half = std::max(1, n / 2);
            a = perm[static_cast<std::size_t>(uni(0, half - 1))];
            b = n > half ? perm[static_cast<std::size_t>(uni(half, n - 1))] : a;
            if (chance(0.1)) std::swap(a, b);
            break;
        }
        default: a = static_cast<int>(uni(1, n)); b = static_cast<int>(uni(1, n));
        }
        if (a == b && !chance(loopShare * 50) && n > 1) b = a % n + 1;
        return {a, b};
    };

    std::vector<double> flow;  // a flow within the bounds (feasible supplies)
    for (long long i = 0; i < m; ++i) {
        PureArc arc;
        if (!P.arcs.empty() && chance(parallelShare)) {
            const PureArc& e =
                P.arcs[static_cast<std::size_t>(uni(0, static_cast<long long>(P.arcs.size()) - 1))];
            arc.from = e.from;
            arc.to = e.to;
            if (chance(0.5)) std::swap(arc.from, arc.to);
        } else {
            auto [a, b] = pickPair(i);
            arc.from = a;
            arc.to = b;
        }
        long long cs = P.costScale;
        long long c = uni(0, costMax * cs);
        if (chance(negShare)) c = -c;
        if (chance(0.1)) c = 0;  // degenerate ties
        arc.cost = static_cast<double>(c) / static_cast<double>(cs);
        // the flow of a feasible solution, an integer, then bounds around it
        long long fs = P.flowScale;
        long long f = uni(0, capMax);
        long long below = chance(lowShare) ? uni(0, f * fs) : f * fs;  // lower = f - below / fs
        long long above = uni(0, capMax * fs);                         // upper = f + above / fs
        if (chance(fixedShare)) {  // range 0: the arc's flow is fixed
            above = 0;
            below = 0;
        }
        double lower = static_cast<double>(f * fs - below) / static_cast<double>(fs);
        double upper = static_cast<double>(f * fs + above) / static_cast<double>(fs);
        arc.lower = lower;
        arc.upper = upper;
        P.arcs.push_back(arc);
        flow.push_back(static_cast<double>(f));
    }

    // With random supplies, a ring through all nodes now and then, so that no
    // node is cut off and infeasibility shows only in the pivots.
    if (supplyMode >= 6 && n > 1 && chance(0.5)) {
        long long ringCap = uni(0, capMax);
        for (int i = 0; i < n; ++i) {
            PureArc arc;
            arc.from = perm[static_cast<std::size_t>(i)];
            arc.to = perm[static_cast<std::size_t>((i + 1) % n)];
            arc.cost = static_cast<double>(uni(0, costMax * P.costScale)) / P.costScale;
            arc.lower = 0;
            arc.upper = static_cast<double>(ringCap);
            P.arcs.push_back(arc);
            flow.push_back(0);
        }
    }

    // supplies
    std::vector<long long> sup(static_cast<std::size_t>(n) + 1, 0);
    if (supplyMode < 6) {
        // the net outflow of an integral flow within the bounds: feasible
        for (std::size_t i = 0; i < P.arcs.size(); ++i) {
            long long f = static_cast<long long>(flow[i]);
            sup[static_cast<std::size_t>(P.arcs[i].from)] += f;
            sup[static_cast<std::size_t>(P.arcs[i].to)] -= f;
        }
        if (supplyMode == 5) {  // push one unit more than a cut allows: often infeasible
            int a = static_cast<int>(uni(1, n)), b = static_cast<int>(uni(1, n));
            long long d = uni(1, capMax * 3);
            sup[static_cast<std::size_t>(a)] += d;
            sup[static_cast<std::size_t>(b)] -= d;
        }
    } else {
        // random supplies, summing to 0: feasible or not, as it happens
        long long amount = std::max<long long>(1, capMax * static_cast<long long>(uni(1, 4)));
        int pairs = static_cast<int>(uni(1, std::max(1, n / 2)));
        for (int i = 0; i < pairs; ++i) {
            int a = static_cast<int>(uni(1, n)), b = static_cast<int>(uni(1, n));
            long long d = uni(0, amount);
            sup[static_cast<std::size_t>(a)] += d;
            sup[static_cast<std::size_t>(b)] -= d;
        }
        if (supplyMode == 9) {  // one unit more between neighbours in numbering
            int a = static_cast<int>(uni(1, n));
            sup[static_cast<std::size_t>(a)] += 1;
            sup[static_cast<std::size_t>(a % n + 1)] -= 1;
        }
    }

    // reader numbering: first appearance in the file
    std::vector<int> number(static_cast<std::size_t>(n) + 1, 0);
    int next = 0;
    auto see = [&](int x) {
        if (number[static_cast<std::size_t>(x)] == 0) number[static_cast<std::size_t>(x)] = ++next;
    };
    auto seeNodes = [&] {
        for (int x = 1; x <= n; ++x)
            if (sup[static_cast<std::size_t>(x)] > 0) see(x);
        for (int x = 1; x <= n; ++x)
            if (sup[static_cast<std::size_t>(x)] <= 0) see(x);
    };
    // Text() writes supplies in node order of the final numbering, so with
    // the nodes first, their lines alone decide the numbering: sort by kind.
    if (P.nodesFirst) {
        seeNodes();
    } else {
        for (const PureArc& a : P.arcs) {
            see(a.from);
            see(a.to);
        }
        seeNodes();
    }
    std::vector<std::string> names(static_cast<std::size_t>(n) + 1);
    std::vector<long long> supply(static_cast<std::size_t>(n) + 1, 0);
    for (int x = 1; x <= n; ++x) {
        int y = number[static_cast<std::size_t>(x)];
        supply[static_cast<std::size_t>(y)] = sup[static_cast<std::size_t>(x)];
    }
    for (int y = 1; y <= n; ++y)
        names[static_cast<std::size_t>(y)] = detail::NodeName(rng, nameStyle, y);
    for (PureArc& a : P.arcs) {
        a.from = number[static_cast<std::size_t>(a.from)];
        a.to = number[static_cast<std::size_t>(a.to)];
    }
    P.names = std::move(names);
    P.supply = std::move(supply);
    static const char* const shapes[] = {"random", "layered", "chain", "bipartite"};
    P.kind = std::string(shapes[shape]) + (supplyMode < 5 ? ", feasible" : ", maybe infeasible") +
             ", n " + std::to_string(n) + ", m " + std::to_string(P.arcs.size());
    return P;
}

// A problem of exactly n nodes and m arcs of the kind the benchmarks time:
// random arcs, costs 0..100 (a tenth of them negative), ranges 1..1000, a
// fifth with a lower bound, supplies of an integral flow within the bounds
// (so feasible).
inline PureProblem BenchPureProblem(std::uint64_t seed, int n, int m) {
    std::mt19937_64 rng(seed);
    auto uni = [&](long long lo, long long hi) {
        return std::uniform_int_distribution<long long>(lo, hi)(rng);
    };
    PureProblem P;
    P.n = n;
    P.kind = "bench n " + std::to_string(n) + ", m " + std::to_string(m);
    P.supply.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int i = 0; i < m; ++i) {
        PureArc a;
        a.from = static_cast<int>(uni(1, n));
        do a.to = static_cast<int>(uni(1, n));
        while (a.to == a.from);
        a.cost = static_cast<double>(uni(0, 100));
        if (uni(0, 9) == 0) a.cost = -a.cost;
        long long f = uni(0, 100);
        long long lower = uni(0, 4) == 0 ? uni(0, f) : 0;
        long long upper = f + uni(1, 900);
        a.lower = static_cast<double>(lower);
        a.upper = static_cast<double>(upper);
        P.supply[static_cast<std::size_t>(a.from)] += f;
        P.supply[static_cast<std::size_t>(a.to)] -= f;
        P.arcs.push_back(a);
    }
    // reader numbering: first appearance among the arcs, then the rest
    std::vector<int> number(static_cast<std::size_t>(n) + 1, 0);
    int next = 0;
    for (const PureArc& a : P.arcs)
        for (int x : {a.from, a.to})
            if (number[static_cast<std::size_t>(x)] == 0)
                number[static_cast<std::size_t>(x)] = ++next;
    for (int x = 1; x <= n; ++x)
        if (number[static_cast<std::size_t>(x)] == 0) number[static_cast<std::size_t>(x)] = ++next;
    std::vector<long long> supply(static_cast<std::size_t>(n) + 1, 0);
    for (int x = 1; x <= n; ++x)
        supply[static_cast<std::size_t>(number[static_cast<std::size_t>(x)])] =
            P.supply[static_cast<std::size_t>(x)];
    for (PureArc& a : P.arcs) {
        a.from = number[static_cast<std::size_t>(a.from)];
        a.to = number[static_cast<std::size_t>(a.to)];
    }
    P.supply = std::move(supply);
    P.names.assign(static_cast<std::size_t>(n) + 1, "");
    for (int x = 1; x <= n; ++x) {
        std::string& name = P.names[static_cast<std::size_t>(x)];
        name = "N";  // (built step by step: GCC 12 warns falsely on "N" + ...)
        name += std::to_string(x);
    }
    return P;
}

}  // namespace kaldora::testing
