// Random generalized problems solved end to end through the run control:
// the quasi-tree invariants right after the start and after every pivot, and
// the end against GLPK's simplex.
#include <gtest/gtest.h>

#include <random>

#include "gen_testkit.h"

using namespace kaldora;
using namespace kaldora::testgen;

namespace {

GenOptions Options(std::mt19937& rng, int trial) {
    GenOptions o;
    o.n = 2 + static_cast<int>(rng() % 40);
    o.arcsPerNode = 1 + static_cast<int>(rng() % 5);
    o.loopShare = 0.05 * (rng() % 3);
    o.maxCap = 5 + static_cast<int>(rng() % 50);
    o.maxSupply = 5 + static_cast<int>(rng() % 30);
    // half of the problems are balanced, with room on the arcs: mostly feasible
    o.balanced = trial % 2 == 0;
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
    EXPECT_GT(started, 250);
    EXPECT_LT(singular, 50);
    EXPECT_GT(startOptimal, 60);
}

// A run step by step (one pivot per Next step) ends where the run at once
// ends, with the same report, and keeps the invariants between the steps.
TEST(GenRandom, StepByStepEndsLikeARunAtOnce) {
    std::mt19937 rng(99);
    for (int trial = 0; trial < 20; ++trial) {
        GenProblem P = RandomGen(rng, Options(rng, trial));
        if (trial % 2) RandomStart(rng, P);
        std::string text = ToText(P);
        Model once;
        GenRun direct = RunGen(once, text, nullptr, "once");

        struct StepEffects : GenEffects {
            bool StartDialog(Model& M) override {
                GenEffects::StartDialog(M);
                M.dialogBuffer.RBDirect = 0;
                M.dialogBuffer.RBStapTree = 1;
                return true;
            }
        } steps;
        steps.input = WriteScratch("steps.gnp", text);
        steps.output = ScratchPath("steps.out");
        Model M;
        StartKaldora(M, steps);
        std::vector<double> supply(M.n + 1, 0);
        for (int x = 1; x <= M.n; ++x)
            for (int y = 1; y <= P.n; ++y)
                if (P.names[y] == M.nodename[x]) supply[x] = P.supply[y];
        int guard = 0;
        while (!M.finished && M.errorcode == 0 && ++guard < 10000) {
            ASSERT_EQ(CheckQuasiTrees(M, supply), "") << "trial " << trial << " step " << M.counter;
            NextStap(M, steps);
        }
        EXPECT_EQ(M.gegevens.errorcode, direct.errorcode) << trial;
        EXPECT_EQ(M.counter, direct.counter) << trial;
        EXPECT_EQ(M.value, once.value) << trial;
        EXPECT_EQ(ReadWhole(steps.output), direct.report) << trial;
        std::filesystem::remove(steps.input);
        std::filesystem::remove(steps.output);
    }
}
