// The thread positions the pure pivots keep beside the thread: every pivot
// moves them in step with the re-threading, so that they are numbered from
// the thread once per problem, and a tree put back from outside is noticed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "pure_testkit.h"

using namespace kaldora;
using namespace kaldora::testing;

TEST(PureThreadOrder, EveryPivotKeepsThePositionsInStep) {
    // WithUpper keeps them at every size; Classic from 2,500 nodes. The tree
    // is checked after every pivot of the smaller runs.
    struct Case {
        KeuzeUitgaandeTak rule;
        int n, m;
        std::uint64_t seed;
    };
    const Case cases[] = {{KeuzeUitgaandeTak::WithUpper, 30, 90, 1},
                          {KeuzeUitgaandeTak::WithUpper, 200, 2000, 2},
                          {KeuzeUitgaandeTak::WithUpper, 500, 1500, 3},
                          {KeuzeUitgaandeTak::Classic, 2500, 6000, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE("n " + std::to_string(c.n) + ", rule " + std::to_string(int(c.rule)));
        PureProblem P = BenchPureProblem(c.seed, c.n, c.m);
        LemonOutcome ref = SolveWithLemon(P);
        Model M;
        PureOutcome got = SolveWithPivots(M, P, c.rule, c.n <= 200);
        ASSERT_EQ(got.failure, "");
        EXPECT_EQ(got.optimal, ref.optimal);
        if (ref.optimal) {
            EXPECT_NEAR(got.objective, ref.objective, 1e-6 * (1 + std::fabs(ref.objective)));
        }
        EXPECT_GT(M.counter, 10);
        EXPECT_EQ(ThreadOrderRenumbers(M), 1);
    }
}

TEST(PureThreadOrder, ATreePutBackFromOutsideIsNumberedAfresh) {
    // Halfway through a run the tree arrays are put back to those of an
    // earlier pivot, as a caller restoring a saved state does: the pivots
    // must read the restored thread, not the positions they kept.
    PureProblem P = BenchPureProblem(7, 300, 1500);
    LemonOutcome ref = SolveWithLemon(P);
    ASSERT_TRUE(ref.optimal);
    Model M;
    BuildPureModel(M, P);
    ASSERT_EQ(M.errorcode, 0);
    M.TakKeuze = KeuzeUitgaandeTak::WithUpper;
    M.optimal = M.infeasible = M.finished = false;
    M.counter = M.degcount = 0;
    for (int i = 0; i < 40 && !M.finished; ++i) PrimalPivotstep(M);
    ASSERT_FALSE(M.finished);
    FullState saved;
    saved.Take(M);
    for (int i = 0; i < 40 && !M.finished; ++i) PrimalPivotstep(M);
    ASSERT_FALSE(M.finished);
    saved.Restore(M);
    while (!M.finished) PrimalPivotstep(M);
    EXPECT_EQ(M.errorcode, 0);
    EXPECT_TRUE(M.optimal);
    EXPECT_NEAR(M.value, ref.objective, 1e-6 * (1 + std::fabs(ref.objective)));
    std::vector<double> sup = Supplies(P);
    EXPECT_EQ(CheckPureTree(M, &sup), "");
    EXPECT_EQ(ThreadOrderRenumbers(M), 2);
}
