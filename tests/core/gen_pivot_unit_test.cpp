// Single pivots of the quasi-tree method: the tolerances of the leaving and
// entering choice, the pivot kinds and what they do to the root list, the
// leaving arc that leaves at its upper bound, degenerate steps.
#include <gtest/gtest.h>

#include <random>

#include "branchbound/store.h"
#include "files/problem_file.h"
#include "files/readers.h"
#include "gen_testkit.h"
#include "generalized/gen_numeric.h"
#include "generalized/gen_pivot.h"
#include "generalized/gen_start.h"

using namespace kaldora;
using namespace kaldora::testgen;

namespace {

int Load(Model& M, const std::string& text) {
    M.Dutch = false;
    M.generalized = true;
    New4(M);
    M.data.Rewrite(ScratchPath("unit.out"));
    ProblemFile net(text);
    ReadGenNetworkParameters(M, net);
    M.data.Close();
    for (int x = 0; x <= M.n; ++x) M.fals[x] = false;
    return M.errorcode;
}

std::string Problem(int n, const std::string& body) {
    char head[64];
    std::snprintf(head, sizeof head, "%-15s%-6s%d\n", "NAME", "UNIT", n);
    return std::string("title\n") + head + body;
}

struct Selection {
    BooleanArray us{};
    bool finished = false, optimal = false, infeasible = false;
    node r = 0, u = 0, v = 0, w = 0;
    double augm = 0, minimum = 0;
    arcpointer k = nullptr, l = nullptr;
};

Selection Select(Model& M) {
    Selection s;
    M.counter = 1;
    PivotingPairGen(M, s.us, M.fals, s.finished, s.optimal, s.infeasible, s.r, s.u, s.v, s.w,
                    s.augm, s.minimum, s.k, s.l);
    return s;
}

int Roots(const Model& M) {
    int count = 0;
    for (wortelwijzer p = M.firstwortel; p; p = p->next) ++count;
    return count;
}

}  // namespace

TEST(GenPivotUnit, Zoek2Multiplicatoren) {
    double a = 0, b = 0;
    Zoek2Multiplicatoren(1, nullptr, a, b);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    arcdata arc;
    arc.v = 1;
    arc.w = 2;
    arc.multv = -0.5;
    arc.multw = 2;
    Zoek2Multiplicatoren(2, &arc, a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, -0.5);
    arc.multv = 0;
    Zoek2Multiplicatoren(1, &arc, a, b);  // a zero at node1's end: swapped
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 0);
    arc.multw = 1e-9;
    arc.multv = -1;
    Zoek2Multiplicatoren(1, &arc, a, b);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, 0);  // a tiny other end counts as 0
}

TEST(GenPivotUnit, BepaalWortelsRegistersOnlyCircuitsItStartsOn) {
    auto roots = [](const std::vector<int>& pred) {
        Model M;
        M.n = static_cast<int>(pred.size()) - 1;
        New1(M);
        for (int x = 1; x <= M.n; ++x) M.pred[x] = static_cast<node>(pred[x]);
        BepaalWortels(M);
        std::vector<int> list;
        for (wortelwijzer p = M.firstwortel; p; p = p->next) list.push_back(p->wortel);
        return list;
    };
    // 1 -> 2 -> 3 -> 1 with 4 hanging into it: the walk from 1 comes back
    EXPECT_EQ(roots({0, 2, 3, 1, 1}), (std::vector<int>{1}));
    // 1 enters the circuit 2 <-> 3 from outside: marked, no root
    EXPECT_EQ(roots({0, 2, 3, 2}), (std::vector<int>{}));
    // a forest of roots without circuit: all unlisted roots are their own
    // circuits of one node and register
    EXPECT_EQ(roots({0, 1, 1, 3}), (std::vector<int>{3, 1}));
}

TEST(GenPivotUnit, RootImbalancesUpToAThousandthCountAsZero) {
    // the lower bound books -L at A and +L at B: the roots' imbalances
    Model M;
    ASSERT_EQ(Load(M, Problem(2, "ARC\n   A B 1 0.0005 9\nEND\n")), 0);
    Selection s = Select(M);
    EXPECT_TRUE(s.optimal);
    EXPECT_TRUE(s.finished);
    EXPECT_EQ(s.u, 0);  // u keeps its value

    Model N;
    ASSERT_EQ(Load(N, Problem(2, "ARC\n   A B 1 0.002 9\n   B A 1 0 9\nEND\n")), 0);
    Selection t = Select(N);
    ASSERT_FALSE(t.finished);
    EXPECT_EQ(t.k, nullptr);
    EXPECT_EQ(t.r, t.u);
    EXPECT_TRUE(N.ruincircuit);
    EXPECT_EQ(N.hulp_pot[t.u], 1);
    EXPECT_NEAR(std::fabs(t.augm), 0.002, 1e-15);
}

TEST(GenPivotUnit, AnInproductOfAtMostAThousandthNeverEnters) {
    // A's supply can only leave by an arc whose multiplier at A is -0.0009
    Model M;
    ASSERT_EQ(Load(M, Problem(2, "ARC\n   A B 0 0 100000 -0.0009 1\nSUPPLY\n   A      5\nEND\n")),
              0);
    Selection s = Select(M);
    EXPECT_TRUE(s.infeasible);
    EXPECT_EQ(M.errorcode, kErrInfeasible);
    EXPECT_EQ(M.error, "The problem is INFEASIBLE");
    Model N;
    ASSERT_EQ(Load(N, Problem(2, "ARC\n   A B 0 0 100000 -0.0011 1\nSUPPLY\n   A      5\nEND\n")),
              0);
    EXPECT_FALSE(Select(N).infeasible);
}

TEST(GenPivotUnit, ADegenerateStepCountsAndLeavesThePotentials) {
    Model M;
    ASSERT_EQ(Load(M, Problem(2, "ARC\n   A B 0 0 9 -1 2\nSUPPLY\n   A      1\nEND\n")), 0);
    Selection s = Select(M);
    ASSERT_FALSE(s.finished);
    EXPECT_EQ(s.minimum, 0);
    BepaalSituatie(M, s.us, s.r, s.u, s.v, s.w);
    std::vector<double> pot(M.pot);
    int degcount = 0;
    UpdateTreeGen(M, s.augm, s.minimum, degcount, s.u, s.r, s.v, s.w, s.k, s.l);
    EXPECT_EQ(degcount, 1);
    EXPECT_EQ(M.pot, pot);
    EXPECT_EQ(M.pre[1], M.arcs[0].get());  // the basis changed all the same
}

// Every pivot of random runs: the kind of pivot and the root list, the
// objective that never falls, the leaving arc turned when it left above its
// capacity (and stacked in an integer run).
TEST(GenPivotUnit, PivotKindsRootListAndTheLeavingArc) {
    std::mt19937 rng(5);
    int seen[5] = {0, 0, 0, 0, 0}, turned = 0;
    for (int trial = 0; trial < 150; ++trial) {
        GenOptions o;
        o.n = 3 + trial % 20;
        o.arcsPerNode = 2 + trial % 3;
        o.loopShare = 0.1;
        GenProblem P = RandomGen(rng, o);
        if (trial % 2) RandomStart(rng, P);
        Model M;
        if (Load(M, ToText(P)) != 0) continue;
        M.intgeneral = true;  // the turned-arc stack in use
        for (int step = 0; step < 5000 && !M.finished && M.errorcode == 0; ++step) {
            Selection s = Select(M);
            if (s.finished) break;
            // the objective moved by -augm * minimum, which is never negative
            ASSERT_GE(-s.augm * s.minimum, -1e-9 * (1 + std::fabs(M.value)));
            BepaalSituatie(M, s.us, s.r, s.u, s.v, s.w);
            // 1A and 2A break a circuit (or a root), the others cut off T(u)
            bool kindA = M.situatie == 0 || M.situatie == 3;
            EXPECT_EQ(M.circuit_factor[s.u] != 0, kindA);
            EXPECT_EQ(M.ruincircuit, kindA);
            int before = Roots(M);
            bool wasFlipped = s.k && s.k->flipped;
            bool above = s.k && M.netcap[s.u] < 0;
            Takpointer top = M.takkenstack;
            int degcount = 0;
            UpdateTreeGen(M, s.augm, s.minimum, degcount, s.u, s.r, s.v, s.w, s.k, s.l);
            ASSERT_EQ(M.errorcode, 0);
            int change = Roots(M) - before;
            seen[M.situatie] += 1;
            EXPECT_EQ(change, M.situatie == 3   ? -1
                              : M.situatie == 2 ? 1
                                                : 0)
                << "kind " << M.situatie;
            if (above) {
                ++turned;
                EXPECT_NE(s.k->flipped, wasFlipped);
                ASSERT_NE(M.takkenstack, top);
                EXPECT_EQ(M.takkenstack->entry, s.k);
            }
            EXPECT_EQ(M.pre[s.v], s.l);
        }
        ReleaseTakken(M);
    }
    for (int kind = 0; kind < 5; ++kind) EXPECT_GT(seen[kind], 0) << "kind " << kind;
    EXPECT_GT(turned, 0);
}

TEST(GenPivotUnit, TheRatioTestRulesOutOnlyEntriesAboveTheLeastRatio) {
    // The ratio test divides only where |s| > RatioReach(least) * b fails:
    // no entry whose rounded |s / b| is at most least may be ruled out, at
    // any magnitude, at the rounding edge (s / b just at least), for a least
    // of 0 and quotients that round to 0, and where the bound overflows.
    std::mt19937_64 rng(77);
    std::uniform_real_distribution<double> mantissa(1, 2);
    auto any = [&](int lo, int hi) {
        return std::ldexp(mantissa(rng), lo + static_cast<int>(rng() % (hi - lo + 1)));
    };
    auto check = [](double s, double b, double least) {
        if (std::fabs(s / b) <= least) {
            ASSERT_FALSE(std::fabs(s) > RatioReach(least) * b)
                << std::hexfloat << "s " << s << " b " << b << " least " << least;
        }
    };
    for (int i = 0; i < 200000; ++i) {
        const double b = std::max(0.001, any(-10, 1000));
        const double s = (rng() % 2 ? -1 : 1) * any(-1074, 1023);
        const double q = std::fabs(s / b);
        check(s, b, q);  // the least itself
        check(s, b, std::nextafter(q, 0.0));
        check(s, b, std::nextafter(q, INFINITY));
        check(s, b, 0.0);
        check(s, b, any(-1074, 130));
    }
    check(0x1p-1074, 1e300, 0.0);  // rounds to 0, as a least of 0
    check(1e-320, 1.0, 1e-320);
    check(1e300, 0.001, 1e38);
}
