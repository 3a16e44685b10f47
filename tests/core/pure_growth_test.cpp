// Pure runs beyond the 500 nodes of the desktop program (kaldora-solve
// --max-nodes; pure_max_nodes_test.cpp runs the tool): larger problems solved
// as LEMON solves them, every pivot as the plain reading of the method
// chooses it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "pure_testkit.h"

using namespace kaldora;
using namespace kaldora::testing;

namespace {

const KeuzeUitgaandeTak kRules[] = {KeuzeUitgaandeTak::Classic, KeuzeUitgaandeTak::WithoutUpper,
                                    KeuzeUitgaandeTak::WithUpper};

}  // namespace

TEST(PureGrowth, LargeProblemsSolvedLikeLemonWithThePlainSelection) {
    // 2,000 nodes under each rule against LEMON; a smaller one beyond 500
    // with every pivot compared with the plain reading of the method.
    for (KeuzeUitgaandeTak rule : kRules) {
        SCOPED_TRACE("rule " + std::to_string(int(rule)));
        PureProblem P = BenchPureProblem(11, 2000, 12000);
        LemonOutcome ref = SolveWithLemon(P);
        ASSERT_TRUE(ref.optimal);
        Model M;
        PureOutcome got = SolveWithPivots(M, P, rule, false);
        ASSERT_EQ(got.failure, "");
        EXPECT_TRUE(got.optimal);
        EXPECT_NEAR(got.objective, ref.objective, 1e-6 * (1 + std::fabs(ref.objective)));

        PureProblem Q = BenchPureProblem(12, 640, 2500);
        LemonOutcome refQ = SolveWithLemon(Q);
        Model B;
        PureOutcome plain = SolveWithPivots(B, Q, rule, false, 5000000, true);
        ASSERT_EQ(plain.failure, "");
        EXPECT_EQ(plain.optimal, refQ.optimal);
        if (refQ.optimal) {
            EXPECT_NEAR(plain.objective, refQ.objective, 1e-6 * (1 + std::fabs(refQ.objective)));
        }
    }
}

TEST(PureGrowth, CeilingsCountMoreTurnedArcsAcrossOneCutThanANodeNumberHolds) {
    // The START tree hangs A1..A260 below H; every arc Ai -> Bj (cost 1, one
    // unit, 260 x 260 of them) has reduced cost 1 - 10 < 0 and is put at its
    // upper bound: 67,600 turned arcs with one end in the subtree of H. H
    // sends one unit to Z, so the WithUpper rule pivots; the ceilings after
    // the pivot must hold the count (the check at the end recounts it).
    const int a = 260, b = 260;
    std::string arcs = "ARCS\n", start = "START\n", sup = "SUPPLY\n   H      1\n",
                dem = "DEMAND\n   Z      1\n";
    for (int i = 1; i <= a; ++i) {
        const std::string A = "A" + std::to_string(i);
        arcs += "   " + A + " H 10 0 1000\n";
        start += "   " + A + " H 10 TREE\n";
        sup += "   " + A + "      " + std::to_string(b) + "\n";
        for (int j = 1; j <= b; ++j) arcs += "   " + A + " B" + std::to_string(j) + " 1 0 1\n";
    }
    for (int j = 1; j <= b; ++j)
        dem += "   B" + std::to_string(j) + "      " + std::to_string(a) + "\n";
    arcs += "   H Z 0 0 5\n";
    Model M;
    M.maxNodes = 2 + a + b;
    LoadPure(M, 2 + a + b, sup + dem + arcs + start);
    ASSERT_EQ(M.errorcode, 0) << M.error;
    M.TakKeuze = KeuzeUitgaandeTak::WithUpper;
    while (!M.finished) PrimalPivotstep(M);
    ASSERT_EQ(M.errorcode, 0) << M.error;
    EXPECT_TRUE(M.optimal);
    EXPECT_EQ(M.value, static_cast<double>(a) * b * 1 + 0);
    EXPECT_EQ(CheckPureTree(M, nullptr), "");
    node top = 1;  // H, the first node named
    while (M.pred[top] != 0) top = M.pred[top];
    EXPECT_EQ(M.ceilings[top], static_cast<decltype(M.ceilings)::value_type>(a) * b);
}
