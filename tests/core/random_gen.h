// Random generalized network problems for the cross-checks and benchmarks,
// written as problem files (".GNP" layout). Shared by the generalized and
// the integer tests.
//
// Every number is chosen so that it prints exactly with %g: costs and bounds
// are integers, multipliers come from short decimal lists. Supplies are
// integers (the file format reads them as integers).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace kaldora::testgen {

struct GenArc {
    int from = 0, to = 0;  // node numbers 1..n
    double c = 0, lo = 0, hi = 0;
    double mv = -1, mw = 1;  // multipliers at the tail and the head
    bool writeMults = true;  // false: the line ends after the capacity (−1, 1)
    bool integer = false;    // "INT" after the multipliers
};

struct GenStartLine {
    int arc = 0;       // index into arcs
    std::string kind;  // "TREE", "BOTTOM", "CEILING"
    bool writeMults = true;
};

struct GenProblem {
    int n = 0;
    std::vector<std::string> names;  // names[1..n]
    std::vector<GenArc> arcs;
    std::vector<double> supply;  // supply[1..n], positive = supply, negative = demand
    std::vector<GenStartLine> start;
};

struct GenOptions {
    int n = 10;
    int arcsPerNode = 3;
    double loopShare = 0.05;  // share of arcs that are loops at a node
    double negativeCostShare = 0.2;
    double lowerBoundShare = 0.3;  // arcs with a positive lower bound
    double pureShare = 0.2;        // arcs with multipliers −1, 1
    double shortLineShare = 0.1;   // of the pure ones: written without multipliers
    double supplyShare = 0.5;      // nodes with a non-zero supply or demand
    int maxSupply = 20;
    int maxCap = 30;
    double integerShare = 0;  // arcs marked INT
    bool balanced = false;    // scale supplies so that they sum to 0 (not needed)
};

inline std::string Num(double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", x);
    return buf;
}

inline GenProblem RandomGen(std::mt19937& rng, const GenOptions& o) {
    auto uni = [&rng](double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(rng);
    };
    auto pick = [&rng](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    auto chance = [&](double p) { return uni(0, 1) < p; };
    static const double tails[] = {-1, -2, -0.5, -1.5, -0.8, -1.25};
    static const double heads[] = {0.5, 0.75, 0.8, 1, 1.25, 1.5, 2};

    GenProblem P;
    P.n = o.n;
    P.names.assign(o.n + 1, "");
    for (int x = 1; x <= o.n; ++x) P.names[x] = std::string("N").append(std::to_string(x));
    // node names appear first in the arc lines; shuffle so that numbering by
    // first appearance differs from the names' order
    int m = o.n * o.arcsPerNode;
    for (int j = 0; j < m; ++j) {
        GenArc a;
        // the first n-1 arcs chain the nodes so the network is connected
        if (j < o.n - 1) {
            a.from = j + 1;
            a.to = j + 2;
            if (chance(0.5)) std::swap(a.from, a.to);
        } else {
            a.from = pick(1, o.n);
            a.to = chance(o.loopShare) ? a.from : pick(1, o.n);
        }
        a.c = pick(0, 20);
        if (chance(o.negativeCostShare)) a.c = -pick(1, 10);
        a.lo = chance(o.lowerBoundShare) ? pick(1, 5) : 0;
        a.hi = a.lo + pick(1, o.maxCap);
        if (chance(o.pureShare)) {
            a.mv = -1;
            a.mw = 1;
            a.writeMults = !chance(o.shortLineShare);
        } else {
            a.mv = tails[pick(0, 5)];
            a.mw = heads[pick(0, 6)];
        }
        if (a.from == a.to && std::fabs(a.mv + a.mw) < 0.1) {  // a loop must gain or lose
            a.mw = 2;
            a.writeMults = true;
        }
        if (o.integerShare > 0 && chance(o.integerShare)) {
            a.integer = true;
            a.writeMults = true;
        }
        P.arcs.push_back(a);
    }
    P.supply.assign(o.n + 1, 0);
    for (int x = 1; x <= o.n; ++x)
        if (chance(o.supplyShare)) P.supply[x] = pick(-o.maxSupply, o.maxSupply);
    if (o.balanced) {
        double s = std::accumulate(P.supply.begin() + 1, P.supply.end(), 0.0);
        P.supply[1] -= s;
    }
    return P;
}

// Problem file text. Supplies go in SUP and DEM lines; a node may get its
// amount split over two lines (they add up).
inline std::string ToText(const GenProblem& P, bool splitSupplies = false) {
    std::string t;
    auto add = [](std::string& to, std::initializer_list<std::string_view> parts) {
        for (std::string_view p : parts) to.append(p);
    };
    t.append("random generalized network\n");
    char head[64];
    std::snprintf(head, sizeof head, "%-15s%-6s%d\n", "NAME", "RANDOM", P.n);
    t.append(head);
    t.append("ARCS\n");
    for (const GenArc& a : P.arcs) {
        add(t, {"   ", P.names[a.from], " ", P.names[a.to], " ", Num(a.c), " ", Num(a.lo), " ",
                Num(a.hi)});
        if (a.writeMults) add(t, {" ", Num(a.mv), " ", Num(a.mw)});
        if (a.integer) t.append(" INT");
        t.append("\n");
    }
    std::string sup, dem;
    for (int x = 1; x <= P.n; ++x) {
        long s = std::lround(P.supply[x]);
        if (s == 0) continue;
        if (splitSupplies && (x % 2 == 0)) {
            // supply s written as SUP s+3 and DEM 3
            add(sup, {"   ", P.names[x], "      ", std::to_string(s + 3), "\n"});
            add(dem, {"   ", P.names[x], "      3\n"});
        } else if (s > 0) {
            add(sup, {"   ", P.names[x], "      ", std::to_string(s), "\n"});
        } else {
            add(dem, {"   ", P.names[x], "      ", std::to_string(-s), "\n"});
        }
    }
    if (!sup.empty()) add(t, {"SUPPLY\n", sup});
    if (!dem.empty()) add(t, {"DEMAND\n", dem});
    if (!P.start.empty()) {
        t.append("START\n");
        for (const GenStartLine& s : P.start) {
            const GenArc& a = P.arcs[s.arc];
            add(t, {"   ", P.names[a.from], " ", P.names[a.to], " ", Num(a.c), " ", s.kind});
            if (s.writeMults) add(t, {" ", Num(a.mv), " ", Num(a.mw)});
            t.append("\n");
        }
    }
    t.append("END\n");
    return t;
}

// Random TREE lines that build quasi-trees: components merge while at most
// one of them has a circuit, a component without circuit may close one
// (loops included). Circuits whose gain is near 1 are left out, so the start
// basis is regular. Arcs named twice are avoided.
inline void RandomStart(std::mt19937& rng, GenProblem& P, double share = 0.6) {
    std::vector<int> comp(P.n + 1);
    std::iota(comp.begin(), comp.end(), 0);
    std::vector<char> circuit(P.n + 1, 0);
    auto find = [&comp](int x) {
        while (comp[x] != x) x = comp[x] = comp[comp[x]];
        return x;
    };
    std::vector<int> order(P.arcs.size());
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), rng);
    // only arcs whose (from, to, cost, multipliers) are unique can be named
    auto unique = [&P](int j) {
        const GenArc& a = P.arcs[j];
        for (int i = 0; i < static_cast<int>(P.arcs.size()); ++i) {
            const GenArc& b = P.arcs[i];
            if (i != j && b.from == a.from && b.to == a.to && b.c == a.c && b.mv == a.mv &&
                b.mw == a.mw)
                return false;
        }
        return true;
    };
    P.start.clear();
    std::uniform_real_distribution<double> u01(0, 1);
    for (int j : order) {
        if (u01(rng) > share || !unique(j)) continue;
        const GenArc& a = P.arcs[j];
        int x = find(a.from), y = find(a.to);
        if (x == y) {
            if (circuit[x]) continue;
            // the circuit gain is checked after loading (error 18); keep loops
            // and circuits of arcs that are not pure, which rarely have gain 1
            if (a.mv == -1 && a.mw == 1) continue;
            circuit[x] = 1;
        } else {
            if (circuit[x] && circuit[y]) continue;
            comp[x] = y;
            circuit[y] = circuit[x] || circuit[y];
        }
        bool needMults = !(a.mv == -1 && a.mw == 1);
        P.start.push_back({j, "TREE", needMults || u01(rng) < 0.5});
    }
}

}  // namespace kaldora::testgen
