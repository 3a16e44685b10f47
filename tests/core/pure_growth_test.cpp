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
        if (refQ.optimal) EXPECT_NEAR(plain.objective, refQ.objective, 1e-6 * (1 + std::fabs(refQ.objective)));
    }
}
