// Random pure problems solved by the pivots and by LEMON's network simplex.
#include <gtest/gtest.h>

#include <cmath>

#include "pure_testkit.h"

using namespace kaldora;
using namespace kaldora::testing;

namespace {

const KeuzeUitgaandeTak kRules[] = {KeuzeUitgaandeTak::Classic, KeuzeUitgaandeTak::WithoutUpper,
                                    KeuzeUitgaandeTak::WithUpper};

void CrossCheck(std::uint64_t seed, const PureGenOptions& o, bool everyPivot) {
    PureProblem P = RandomPureProblem(seed, o);
    LemonOutcome ref = SolveWithLemon(P);
    ASSERT_TRUE(ref.optimal || ref.infeasible) << "seed " << seed;
    for (KeuzeUitgaandeTak rule : kRules) {
        Model M;
        PureOutcome got = SolveWithPivots(M, P, rule, everyPivot);
        SCOPED_TRACE("seed " + std::to_string(seed) + " rule " + std::to_string(int(rule)) + " (" +
                     P.kind + ")");
        ASSERT_EQ(got.failure, "");
        ASSERT_EQ(got.optimal, ref.optimal);
        ASSERT_EQ(got.infeasible, ref.infeasible);
        if (ref.optimal) {
            EXPECT_NEAR(got.objective, ref.objective, 1e-6 * (1 + std::fabs(ref.objective)));
        }
    }
}

}  // namespace

TEST(PureCross, SmallProblemsWithInvariantsAfterEveryPivot) {
    PureGenOptions o;
    o.maxNodes = 40;
    o.maxArcs = 400;
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        CrossCheck(seed, o, true);
        if (HasFatalFailure()) return;
    }
}

TEST(PureCross, LargeProblems) {
    PureGenOptions o;
    o.minNodes = 100;
    for (std::uint64_t seed = 1000; seed < 1040; ++seed) {
        CrossCheck(seed, o, false);
        if (HasFatalFailure()) return;
    }
}
