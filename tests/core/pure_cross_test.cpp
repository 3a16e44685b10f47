// Random pure problems solved by Kaldora and by LEMON's network simplex: the
// problem file goes through the reader and the run control as in the desktop
// program, under each leaving-arc rule, with the tree check after every pivot
// on the smaller problems. The same problem booked by the test builder is
// solved once more one pivot at a time, every selection compared with a plain
// reading of the method; both runs must agree to the bit.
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
        SCOPED_TRACE("seed " + std::to_string(seed) + " rule " + std::to_string(int(rule)) + " (" +
                     P.kind + ")");
        Model M;
        PureOutcome got = SolveThroughRunControl(M, P, rule, everyPivot);
        ASSERT_EQ(got.failure, "");
        ASSERT_EQ(got.optimal, ref.optimal);
        ASSERT_EQ(got.infeasible, ref.infeasible);
        if (ref.optimal) {
            EXPECT_NEAR(got.objective, ref.objective, 1e-6 * (1 + std::fabs(ref.objective)));
        }
        // the plain selection recounts ceilings slowly: large WithUpper runs skip it
        bool compare = rule != KeuzeUitgaandeTak::WithUpper || P.n * P.arcs.size() < 200000;
        Model B;
        PureOutcome plain = SolveWithPivots(B, P, rule, false, 5000000, compare);
        ASSERT_EQ(plain.failure, "");
        EXPECT_EQ(plain.pivots, got.pivots);
        EXPECT_EQ(plain.value, got.value);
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
