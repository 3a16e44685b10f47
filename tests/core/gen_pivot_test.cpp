// Random generalized problems solved end to end through the run control:
// the quasi-tree invariants right after the start and after every pivot, and
// the end against GLPK's simplex.
#include <gtest/gtest.h>

#include <random>

#include "gen_testkit.h"

using namespace kaldora;
using namespace kaldora::testgen;

namespace {

// Draws the settings of one random problem; the two tests below each loop over 300 of them from a
// fixed seed. Each problem is written as text, run, checked for broken invariants and only then
// compared with GLPK, and a failure prints the trial and the text. Settings and problems share one
// generator, so adding or removing a draw changes the problems that follow.
GenOptions Options(std::mt19937& rng, int trial) {
    GenOptions o;
    o.n = 2 + static_cast<int>(rng() % 40);
    o.arcsPerNode = 1 + static_cast<int>(rng() % 5);
    o.loopShare = 0.05 * (rng() % 3);
    o.maxCap = 5 + static_cast<int>(rng() % 50);
    o.maxSupply = 5 + static_cast<int>(rng() % 30);
    // half of the problems are balanced, with room on the arcs: mostly feasible
    o.balanced = trial % 2 == 0;
    // Replaces the first draws: supplies up to 3 to 12, capacities up to 20 to 59, and one more
    // arc per node, 2 to 6.
    if (o.balanced) {
        o.maxSupply = 3 + static_cast<int>(rng() % 10);
        o.maxCap = 20 + static_cast<int>(rng() % 40);
        o.arcsPerNode += 1;
    }
    o.lowerBoundShare = 0.15 * (rng() % 4);
    o.negativeCostShare = 0.15 * (rng() % 4);
    o.pureShare = 0.2 * (rng() % 4);
    return o;
}

}  // namespace

TEST(GenRandom, SolvedFromOneNodeQuasiTreesLikeGlpk) {
    std::mt19937 rng(20240611);
    int optimal = 0, infeasible = 0;
    for (int trial = 0; trial < 300; ++trial) {
        GenProblem P = RandomGen(rng, Options(rng, trial));
        std::string text = ToText(P);
        Model M;
        GenRun run = RunGen(M, text, &P, "random");
        ASSERT_TRUE(run.broken.empty()) << "trial " << trial << " " << run.broken << "\n" << text;
        std::string diff = CompareWithLp(M, P, run);
        ASSERT_TRUE(diff.empty()) << "trial " << trial << ": " << diff << "\n" << text;
        (run.errorcode == 0 ? optimal : infeasible) += 1;
    }
    // Both outcomes must be well represented, or the comparison would say little about one of
    // them.
    EXPECT_GT(optimal, 80);
    EXPECT_GT(infeasible, 80);
}

TEST(GenRandom, SolvedFromRandomStartSectionsLikeGlpk) {
    std::mt19937 rng(77);
    int started = 0, startOptimal = 0, singular = 0;
    for (int trial = 0; trial < 300; ++trial) {
        GenProblem P = RandomGen(rng, Options(rng, trial));
        RandomStart(rng, P);
        std::string text = ToText(P);
        Model M;
        GenRun run = RunGen(M, text, &P, "start");
        // Skipped only when no pivot has been made; a singular basis met later goes on to the
        // checks below.
        if (run.errorcode == kErrSingular && run.counter == 0) {
            ++singular;  // a START circuit of gain 1
            continue;
        }
        ASSERT_TRUE(run.broken.empty()) << "trial " << trial << " " << run.broken << "\n" << text;
        std::string diff = CompareWithLp(M, P, run);
        ASSERT_TRUE(diff.empty()) << "trial " << trial << ": " << diff << "\n" << text;
        ++started;
        startOptimal += run.errorcode == 0;
    }
    // Each trial is either started or singular, so over 300 trials this bound and the next say the
    // same: at most 49 skipped.
    EXPECT_GT(started, 250);
    EXPECT_LT(singular, 50);
    EXPECT_GT(startOptimal, 60);
}
