// The Classic rule beyond 1,000 nodes, where the pivots keep the rating of
// every tree arc between pivots and, from 2,500 nodes, tell T(u) by thread
// position: every choice must still be the plain reading's, also after a
// tree put back from outside and after a flow put on its bound during a
// selection.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "pure_testkit.h"

using namespace kaldora;
using namespace kaldora::testing;

namespace {

// Pivots to the end, every selection compared with the plain reading.
std::string RunCompared(Model& M) {
    while (!M.finished) {
        ReferencePivot ref = ReferenceSelection(M);
        PrimalPivotstep(M);
        const bool same = M.optimal ? ref.u == 0 : M.u == ref.u && M.k == ref.k && M.l == ref.l;
        if (!same)
            return "pivot " + std::to_string(M.counter) + ": u " + std::to_string(M.u) + " vs " +
                   std::to_string(ref.u);
    }
    return "";
}

void Begin(Model& M, const PureProblem& P) {
    BuildPureModel(M, P);
    M.TakKeuze = KeuzeUitgaandeTak::Classic;
    M.optimal = M.infeasible = M.finished = false;
    M.counter = M.degcount = 0;
}

}  // namespace

TEST(PureClassicLarge, EveryChoiceIsThePlainOneAlsoAfterATreePutBack) {
    // At 1,100 nodes the ratings are kept, at 2,600 the positions as well.
    // Halfway the tree is put back to that of an earlier pivot, as a caller
    // restoring a saved state does (pivot 0: the star tree), also between a
    // selection and its update (the pivot chosen is then never carried out).
    struct Case {
        int n, m;
        std::uint64_t seed;
        int saveAt, restoreAt;  // restoreAt 0: no restore
        bool chosenFirst = false;
    };
    const Case cases[] = {{1100, 3300, 21, 0, 0},         {2600, 7800, 22, 0, 0},
                          {1100, 3300, 23, 30, 90},       {2600, 7800, 24, 0, 60},
                          {2600, 7800, 25, 50, 200},      {1100, 3300, 26, 20, 80, true},
                          {2600, 7800, 27, 40, 120, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("n " + std::to_string(c.n) + ", seed " + std::to_string(c.seed));
        PureProblem P = BenchPureProblem(c.seed, c.n, c.m);
        LemonOutcome lemon = SolveWithLemon(P);
        ASSERT_TRUE(lemon.optimal);
        Model M;
        Begin(M, P);
        ASSERT_EQ(M.errorcode, 0);
        if (c.restoreAt > 0) {
            FullState saved;
            for (int i = 0; i <= c.restoreAt && !M.finished; ++i) {
                if (i == c.saveAt) saved.Take(M);
                if (i < c.restoreAt) PrimalPivotstep(M);
            }
            ASSERT_FALSE(M.finished);
            if (c.chosenFirst) {
                PivotCall chosen;
                chosen.Select(M);
                ASSERT_FALSE(chosen.finished);
            }
            saved.Restore(M);
        }
        EXPECT_EQ(RunCompared(M), "");
        EXPECT_EQ(M.errorcode, 0);
        EXPECT_NEAR(M.value, lemon.objective, 1e-6 * (1 + std::fabs(lemon.objective)));
        std::vector<double> sup = Supplies(P);
        EXPECT_EQ(CheckPureTree(M, &sup), "");
    }
}

TEST(PureClassicLarge, RoundingLeftInAFlowIsPutOnItsBoundAndTheChoiceMadeAgain) {
    // A's booked balance is -0.1 - 0.2 + 0.3 (about -5.6e-17) and no arc can
    // bring flow into A, the first node: the selection puts A's flow on its
    // bound and chooses again, which must see A within its range now. A
    // chain of 1,200 more nodes makes the problem large.
    std::string arcs =
        "ARCS\n   A B 1 0.1 5\n   A C 1 0.2 5\n   D A -1 0 0.3\n   B D 1 0 5\n"
        "   C D 1 0 5\n   D X1 1 0 5\n";
    std::string demand = "DEMAND\n";
    const int chain = 1200;
    for (int i = 1; i < chain; ++i)
        arcs += "   X" + std::to_string(i) + " X" + std::to_string(i + 1) + " 1 0 5\n";
    arcs += "   X" + std::to_string(chain) + " B 2 0 5\n";
    std::string supply = "SUPPLY\n   X7      1\n";
    demand += "   X900      1\n";
    Model M;
    M.maxNodes = 4 + chain;
    LoadPure(M, 4 + chain, arcs + supply + demand);
    ASSERT_EQ(M.errorcode, 0) << M.error;
    ASSERT_LT(M.netcap[1], 0);
    ASSERT_GT(M.netcap[1], -1e-15);
    M.TakKeuze = KeuzeUitgaandeTak::Classic;
    EXPECT_EQ(RunCompared(M), "");
    EXPECT_EQ(M.errorcode, 0);
    EXPECT_TRUE(M.optimal);
    EXPECT_NEAR(M.value, 0.3 + 893, 1e-9);
    EXPECT_EQ(M.netcap[1], 0);  // put on its bound
    EXPECT_EQ(CheckPureTree(M, nullptr), "");
}

TEST(PureClassicLarge, TheMarksHandedOutAreZeroAndTheSubtreeOfU) {
    // Where the ratio test tells T(u) by position the marks are made only
    // when a caller asks for them (the form of PivotingPair with us): they
    // must be those of 0 and T(u) all the same.
    struct Case {
        KeuzeUitgaandeTak rule;
        int n, m;
    };
    const Case cases[] = {{KeuzeUitgaandeTak::WithUpper, 200, 1000},
                          {KeuzeUitgaandeTak::Classic, 300, 1500},
                          {KeuzeUitgaandeTak::Classic, 2600, 7800}};
    for (const Case& c : cases) {
        SCOPED_TRACE("n " + std::to_string(c.n) + ", rule " + std::to_string(int(c.rule)));
        Model M;
        Begin(M, BenchPureProblem(31, c.n, c.m));
        M.TakKeuze = c.rule;
        for (int i = 0; i < 60; ++i) {
            PivotCall p;
            p.Select(M);
            if (p.finished) break;
            const node u = p.u;
            std::vector<bool> want(static_cast<std::size_t>(M.n) + 1, false);
            want[0] = true;
            for (node x = u;; x = M.thr[x]) {
                want[x] = true;
                if (x == M.last[u]) break;
            }
            ASSERT_EQ(p.us.size(), M.fals.size());
            for (int x = 0; x <= M.n; ++x)
                ASSERT_EQ(p.us[x], want[static_cast<std::size_t>(x)])
                    << "pivot " << i << " node " << x;
            p.Update(M);
        }
    }
}
