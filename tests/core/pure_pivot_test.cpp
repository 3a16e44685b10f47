// The pure pivot selection and tree update on small hand-made networks, read
// from problem texts (START sections give the trees), and the cycling guard.
#include <gtest/gtest.h>

#include <cmath>

#include "pure_testkit.h"

using namespace kaldora;
using namespace kaldora::testing;

namespace {

// Pivots until the end, checking the tree after every pivot.
void SolveChecked(Model& M) {
    for (int i = 0; i < 1000; ++i) {
        PivotCall p;
        p.Select(M);
        if (p.finished) return;
        p.Update(M);
        ASSERT_EQ(CheckPureTree(M), "") << "after pivot " << i + 1;
    }
    FAIL() << "no end";
}

arcpointer ArcOf(const Model& M, int i) { return M.arcs[static_cast<std::size_t>(i)].get(); }

}  // namespace

TEST(PurePivot, TreeWithinBoundsIsOptimalAtOnce) {
    Model M;
    LoadPure(M, 2, "ARCS\n   A B 1 0 5\n");
    ASSERT_EQ(M.errorcode, 0);
    PivotCall p;
    p.u = 7;
    p.Select(M);
    EXPECT_TRUE(p.optimal);
    EXPECT_TRUE(p.finished);
    EXPECT_FALSE(p.infeasible);
    EXPECT_EQ(p.u, 0);
    EXPECT_EQ(p.l, nullptr);  // no entering search
    EXPECT_EQ(M.value, 0);
    EXPECT_EQ(M.errorcode, 0);
}

TEST(PurePivot, EqualViolationsLeaveTheLowerNumberedNode) {
    // A and B must each send 2, C and D receive 2: all four squared
    // violations are 4. WithUpper divides by size + ceilings + e, and e is 1
    // for the excesses of A and B, so only C and D tie there.
    const char* body =
        "SUPPLY\n   A      2\n   B      2\nDEMAND\n   C      2\n   D      2\n"
        "ARCS\n   A C 1 0 5\n   B D 1 0 5\n   A D 1 0 5\n   B C 1 0 5\n";
    struct Case {
        KeuzeUitgaandeTak rule;
        node u;
    } cases[] = {{KeuzeUitgaandeTak::Classic, 1},
                 {KeuzeUitgaandeTak::WithoutUpper, 1},
                 {KeuzeUitgaandeTak::WithUpper, 3}};
    for (const Case& c : cases) {
        Model M;
        LoadPure(M, 4, body);
        ASSERT_EQ(M.errorcode, 0);
        M.TakKeuze = c.rule;
        PivotCall p;
        p.Select(M);
        EXPECT_EQ(p.u, c.u) << "rule " << int(c.rule);
        p.Update(M);
        SolveChecked(M);
        EXPECT_DOUBLE_EQ(M.value, 4);
    }
}

TEST(PurePivot, ViolationOfOneBillionthCounts) {
    Model M;
    LoadPure(M, 2, "ARCS\n   A B 1 0.000000001 1\n   B A 1 0 1\n");
    ASSERT_EQ(M.errorcode, 0);
    PivotCall p;
    p.Select(M);
    EXPECT_FALSE(p.optimal);
    EXPECT_EQ(p.u, 1);  // A lacks 1e-9; B's excess of 1e-9 ties and comes later
    EXPECT_FALSE(p.augmup);
    EXPECT_EQ(p.l, ArcOf(M, 1));  // B -> A brings it in
    p.Update(M);
    SolveChecked(M);
    EXPECT_NEAR(M.value, 2e-9, 1e-20);
}

TEST(PurePivot, ClassicPassesOverATreeArcWithoutAnOrderedCap) {
    // A tree arc whose cap is NaN has no ordered violation: the Classic rule
    // leaves the next largest, wherever the two lie among the nodes (inside
    // the blocks the scan reads together or past them), at two lanes a time
    // and at the most this processor reads.
    std::string body = "ARCS\n";
    for (char c = 'B'; c <= 'L'; ++c) body += std::string("   A ") + c + " 1 0 5\n";
    struct Case {
        node nan, other;
    } cases[] = {{3, 10}, {10, 3}, {2, 12}, {12, 5}, {1, 8}};
    for (int lanes : {2, 0}) {
        SCOPED_TRACE("lanes " + std::to_string(SetClassicScanLanes(lanes)));
        for (const Case& c : cases) {
            Model M;
            LoadPure(M, 12, body);
            ASSERT_EQ(M.errorcode, 0);
            M.TakKeuze = KeuzeUitgaandeTak::Classic;
            for (int x = 1; x <= M.n; ++x) M.netcap[x] = 0;
            M.netcap[c.nan] = -5;
            M.cap[c.nan] = std::nan("");
            M.netcap[c.other] = -2;
            PivotCall p;
            p.Select(M);
            EXPECT_FALSE(p.optimal) << "NaN at " << c.nan;
            EXPECT_EQ(p.u, c.other) << "NaN at " << c.nan;
        }
    }
    SetClassicScanLanes(0);
}

TEST(PurePivot, ClassicScanOfEveryWidthChoosesThePlainNode) {
    // The leaving scan reads the nodes in blocks of eight and runs of 64, two
    // or four lanes at a time: every pivot against the plain selection, with
    // node counts just inside and past a block and a run.
    const int sizes[] = {7, 8, 9, 63, 64, 65, 66, 200, 511, 513};
    for (int lanes : {2, 0}) {
        SCOPED_TRACE("lanes " + std::to_string(SetClassicScanLanes(lanes)));
        for (int n : sizes) {
            PureProblem P = BenchPureProblem(static_cast<std::uint64_t>(n), n, 6 * n);
            Model M;
            PureOutcome got =
                SolveWithPivots(M, P, KeuzeUitgaandeTak::Classic, false, 5000000, true);
            EXPECT_EQ(got.failure, "") << n << " nodes";
            EXPECT_TRUE(got.optimal || got.infeasible) << n << " nodes";
        }
    }
    SetClassicScanLanes(0);
}

TEST(PurePivot, NodeOnTheRootWithNothingCrossingIsInfeasible) {
    // The START line only keeps the reader from calling A blocking.
    Model M;
    LoadPure(
        M, 2,
        "SUPPLY\n   A      1\nDEMAND\n   B      1\nARCS\n   B A 1 0 5\nSTART\n   B A 1 BOTTOM\n");
    ASSERT_EQ(M.errorcode, 0);
    std::vector<node> pred(M.pred.begin(), M.pred.begin() + 3);
    double value = M.value;
    PivotCall p;
    p.Select(M);
    EXPECT_EQ(p.u, 1);
    EXPECT_EQ(p.r, 0);
    EXPECT_EQ(p.k, nullptr);
    EXPECT_TRUE(p.klow);
    EXPECT_FALSE(p.upk);
    EXPECT_TRUE(p.augmup);
    EXPECT_EQ(p.l, nullptr);
    EXPECT_TRUE(p.infeasible);
    EXPECT_TRUE(p.finished);
    EXPECT_EQ(M.errorcode, 16);
    EXPECT_EQ(M.error, "Het probleem is ONOPLOSBAAR!");
    EXPECT_EQ(M.value, value);
    EXPECT_EQ(std::vector<node>(M.pred.begin(), M.pred.begin() + 3), pred);
}

TEST(PurePivot, OnlyTheLeavingArcCrossingIsInfeasible) {
    // A hangs below B by its only arc, which carries 3 of at most 1.
    Model M;
    M.Dutch = false;
    LoadPure(
        M, 2,
        "SUPPLY\n   A      3\nDEMAND\n   B      3\nARCS\n   A B 1 0 1\nSTART\n   A B 1 TREE\n");
    ASSERT_EQ(M.errorcode, 0);
    PivotCall p;
    p.Select(M);
    EXPECT_EQ(p.u, 1);
    EXPECT_EQ(p.r, 2);
    EXPECT_EQ(p.k, ArcOf(M, 0));
    EXPECT_FALSE(p.upk);
    EXPECT_TRUE(p.augmup);
    EXPECT_FALSE(p.klow);
    EXPECT_EQ(p.l, p.k);  // found, but it is the leaving arc
    EXPECT_TRUE(p.infeasible);
    EXPECT_EQ(M.errorcode, 16);
    EXPECT_EQ(M.error, "The problem is INFEASIBLE!");
    EXPECT_EQ(p.k->c, 1);  // its cost is back
}

TEST(PurePivot, ArcsAtTheRootNeverEnter) {
    Model M;
    LoadPure(M, 2, "SUPPLY\n   A      1\nDEMAND\n   B      1\nARCS\n   A B 5 0 2\n");
    ASSERT_EQ(M.errorcode, 0);
    arcpointer toRoot = M.NewArc();  // cheaper, but it ends at 0
    toRoot->v = 1;
    toRoot->w = 0;
    toRoot->cap = 10;
    PositionArc(M, toRoot);
    PivotCall p;
    p.Select(M);
    EXPECT_EQ(p.u, 1);
    EXPECT_EQ(p.l, ArcOf(M, 0));
    EXPECT_EQ(p.slop, 5);
}

TEST(PurePivot, DirectionOfTheRatioTest) {
    // A must receive (augmup false): only arcs into A may enter and v is the
    // head of l; A must send (augmup true): only arcs out of A, v the tail.
    // The cheaper arc in the other direction is passed over.
    struct Case {
        const char* body;
        bool augmup;
    } cases[] = {
        {"DEMAND\n   A      2\nSUPPLY\n   B      2\nARCS\n   B A 3 0 5\n   A B 1 0 5\n", false},
        {"SUPPLY\n   A      2\nDEMAND\n   B      2\nARCS\n   A B 3 0 5\n   B A 1 0 5\n", true},
    };
    for (const Case& c : cases) {
        Model M;
        LoadPure(M, 2, c.body);
        ASSERT_EQ(M.errorcode, 0);
        PivotCall p;
        p.Select(M);
        EXPECT_EQ(p.u, 1);
        EXPECT_EQ(p.augmup, c.augmup);
        EXPECT_EQ(p.l, ArcOf(M, 0));
        EXPECT_EQ(p.v, 1);
        EXPECT_EQ(p.w, 2);
        EXPECT_EQ(p.v, c.augmup ? p.l->v : p.l->w);
        EXPECT_EQ(p.augm, 2);
        EXPECT_EQ(p.slop, 3);
        EXPECT_EQ(M.value, 6);  // raised by augm * slop
        // v = u: only u's links change, its size stays
        p.Update(M);
        EXPECT_EQ(M.pred[1], 2);
        EXPECT_EQ(M.pre[1], p.l);
        EXPECT_EQ(M.pred[2], 0);
        EXPECT_EQ(M.size[1], 1);
        EXPECT_EQ(CheckPureTree(M), "");
        // the caller's values: slop negated when augmup, augm when not
        EXPECT_EQ(p.slop, c.augmup ? -3 : 3);
        EXPECT_EQ(p.augm, c.augmup ? 2 : -2);
        EXPECT_EQ(M.degcount, 0);
        PivotCall last;
        last.Select(M);
        EXPECT_TRUE(last.optimal);
    }
}

TEST(PurePivot, DegeneratePivotKeepsPotentialsAndValue) {
    Model M;
    LoadPure(M, 2, "SUPPLY\n   A      2\nDEMAND\n   B      2\nARCS\n   A B 0 0 5\n");
    ASSERT_EQ(M.errorcode, 0);
    PivotCall p;
    p.Select(M);
    EXPECT_EQ(p.slop, 0);
    EXPECT_EQ(M.value, 0);
    p.Update(M);
    EXPECT_EQ(M.degcount, 1);
    EXPECT_EQ(M.pot[1], 0);
    EXPECT_EQ(M.pot[2], 0);
    EXPECT_EQ(M.pred[1], 2);  // the tree changed all the same
    EXPECT_EQ(CheckPureTree(M), "");
}

TEST(PurePivot, RootLeavingArcTurnsNoArc) {
    Model M;
    LoadPure(M, 3,
             "ARCS\n   A B 2 0 5\n   B C 1 0 5\n   A C 1 0 5\nSUPPLY\n   A      1\nDEMAND\n   C    "
             "  1\n");
    ASSERT_EQ(M.errorcode, 0);
    std::vector<bool> flipped;
    for (const auto& a : M.arcs) flipped.push_back(a->flipped);
    PivotCall p;
    p.Select(M);
    ASSERT_EQ(p.r, 0);
    EXPECT_EQ(p.k, nullptr);
    EXPECT_TRUE(p.klow);
    p.Update(M);
    for (std::size_t i = 0; i < M.arcs.size(); ++i) EXPECT_EQ(M.arcs[i]->flipped, flipped[i]);
    // w = C was the end of the thread: A now ends the blocks of C and of 0
    EXPECT_EQ(p.w, 3);
    EXPECT_EQ(M.last[3], 1);
    EXPECT_EQ(M.last[0], 1);
    EXPECT_EQ(M.ithr[0], 1);
    EXPECT_EQ(CheckPureTree(M), "");
}

TEST(PurePivot, EnteringArcToTheLeavingArcsOtherEnd) {
    // w = r: A leaves B through a second, parallel arc; the walks up from r
    // and w stop at once, and the leaving arc is turned to its upper bound.
    Model M;
    LoadPure(M, 2,
             "SUPPLY\n   A      3\nDEMAND\n   B      3\nARCS\n   A B 1 0 1\n   A B 2 0 5\nSTART\n  "
             " A B 1 TREE\n");
    ASSERT_EQ(M.errorcode, 0);
    M.TakKeuze = KeuzeUitgaandeTak::WithUpper;
    EXPECT_EQ(M.value, 3);
    PivotCall p;
    p.Select(M);
    ASSERT_EQ(p.u, 1);
    EXPECT_EQ(p.k, ArcOf(M, 0));
    EXPECT_EQ(p.l, ArcOf(M, 1));
    EXPECT_EQ(p.w, p.r);
    EXPECT_FALSE(p.klow);
    double netcapB = M.netcap[2];
    p.Update(M);
    EXPECT_EQ(M.size[2], 2);
    EXPECT_EQ(M.netcap[2], netcapB);
    EXPECT_TRUE(p.k->flipped);
    EXPECT_EQ(p.k->cap, -1);
    EXPECT_EQ(M.netcap[1], 2);
    EXPECT_EQ(M.ceilings[1], 1);  // the turned k crosses T(A)
    EXPECT_EQ(CheckPureTree(M), "");
    PivotCall last;
    last.Select(M);
    EXPECT_TRUE(last.optimal);
    EXPECT_EQ(M.value, 5);
}

TEST(PurePivot, CeilingsAfterTheFirstPivotOfAStartTreeWithTurnedArcs) {
    // The START line puts A -> C at its upper bound: a turned arc from the
    // start, while ceilings start at 0. The first WithUpper pivot reads those
    // zeros (C leaves: t / D = 1 / 1 beats B's 1 / 3); after it ceilings are
    // the recount (B: 0, A and C: 1), not the zeros moved along.
    Model M;
    LoadPure(
        M, 3,
        "SUPPLY\n   A      2\nDEMAND\n   C      2\nARCS\n   A B 1 0 5\n   B C 1 0 5\n   A C 1 0 1\n"
        "START\n   A B 1 TREE\n   A C 1 CEILING\n");
    ASSERT_EQ(M.errorcode, 0) << M.error;
    M.TakKeuze = KeuzeUitgaandeTak::WithUpper;
    PivotCall p;
    p.Select(M);
    ASSERT_EQ(p.u, 2);  // nodes by first appearance: A 1, C 2, B 3
    EXPECT_EQ(p.l, ArcOf(M, 1));
    p.Update(M);
    EXPECT_EQ(M.ceilings[3], 0u);
    EXPECT_EQ(M.ceilings[1], 1u);
    EXPECT_EQ(M.ceilings[2], 1u);
    EXPECT_EQ(CheckPureTree(M), "");
    PivotCall last;
    last.Select(M);
    EXPECT_TRUE(last.optimal);
}

TEST(PurePivot, SubtreeAtTheEndOfTheThreadMoves) {
    // C hangs below B and ends the thread 0 A B C; its arc to B carries 2 of
    // at most 1, and C -> A (reduced cost 0) takes it below A.
    Model M;
    LoadPure(
        M, 3,
        "ARCS\n   A B 1 0 5\n   C B 1 0 1\n   C A 1 0 5\nDEMAND\n   B      2\nSUPPLY\n   C      2\n"
        "START\n   C B 1 TREE\n");
    ASSERT_EQ(M.errorcode, 0);
    ASSERT_EQ(M.thr[2], 3);
    ASSERT_EQ(M.thr[3], 0);
    PivotCall p;
    p.Select(M);
    ASSERT_EQ(p.u, 3);
    EXPECT_EQ(p.r, 2);
    EXPECT_EQ(p.l, ArcOf(M, 2));
    EXPECT_EQ(p.w, 1);
    EXPECT_EQ(p.slop, 0);
    p.Update(M);
    EXPECT_EQ(M.thr[0], 1);
    EXPECT_EQ(M.thr[1], 3);
    EXPECT_EQ(M.thr[3], 2);
    EXPECT_EQ(M.last[1], 3);
    EXPECT_EQ(M.last[2], 2);
    EXPECT_EQ(M.last[0], 2);
    EXPECT_EQ(CheckPureTree(M), "");
    SolveChecked(M);
    EXPECT_EQ(M.value, 3);
}

TEST(PurePivot, RoundingLeftInTheFlowsIsNoInfeasibility) {
    // A's booked balance is -0.1 - 0.2 + 0.3, which doubles leave at about
    // -5.6e-17, and no arc can bring flow into A. The flow is on its bound in
    // truth: the run must end optimal, not infeasible.
    Model M;
    LoadPure(M, 4,
             "ARCS\n   A B 1 0.1 5\n   A C 1 0.2 5\n   D A -1 0 0.3\n   B D 1 0 5\n   C D 1 0 5\n"
             "START\n   B D 1 BOTTOM\n");
    ASSERT_EQ(M.errorcode, 0);
    ASSERT_LT(M.netcap[1], 0);
    ASSERT_GT(M.netcap[1], -1e-15);
    SolveChecked(M);
    EXPECT_EQ(M.errorcode, 0);
    EXPECT_NEAR(M.value, 0.3, 1e-12);
    EXPECT_EQ(M.netcap[1], 0);  // put on its bound
}

TEST(PurePivot, CeilingsRecountedWhenTheRuleChangesMidRun) {
    // Under Classic the count is left behind; choosing WithUpper later must
    // see the recounted values. Every pivot is compared with a plain reading
    // of the method, which counts ceilings itself.
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        PureGenOptions o;
        o.maxNodes = 30;
        o.maxArcs = 300;
        PureProblem P = RandomPureProblem(seed, o);
        Model M;
        BuildPureModel(M, P);
        if (M.errorcode != 0) continue;
        M.TakKeuze = KeuzeUitgaandeTak::Classic;
        for (int i = 0; !M.finished && i < 400; ++i) {
            if (i == 3) M.TakKeuze = KeuzeUitgaandeTak::WithUpper;
            if (i == 8) M.TakKeuze = KeuzeUitgaandeTak::WithoutUpper;
            if (i == 12) M.TakKeuze = KeuzeUitgaandeTak::WithUpper;
            ReferencePivot ref = ReferenceSelection(M);
            PrimalPivotstep(M);
            ASSERT_EQ(M.u, ref.u) << "seed " << seed << " pivot " << i + 1;
            if (!M.finished) {
                ASSERT_EQ(M.l, ref.l) << "seed " << seed << " pivot " << i + 1;
            }
        }
    }
}

TEST(PureCyclingGuard, LowestIndexRuleSolvesCorrectly) {
    // The rules the guard falls back on must solve as well as the regular
    // one: whole runs under each, cross-checked with LEMON.
    for (int mode : {1, 2})
        for (std::uint64_t seed = 1; seed <= 250; ++seed) {
            PureGenOptions o;
            o.maxNodes = seed % 10 == 0 ? 300 : 30;
            o.maxArcs = seed % 10 == 0 ? 6000 : 300;
            PureProblem P = RandomPureProblem(seed, o);
            LemonOutcome ref = SolveWithLemon(P);
            Model M;
            PureOutcome got = SolveWithPivots(M, P, KeuzeUitgaandeTak::Classic, seed % 10 != 0,
                                              5000000, false, mode);
            SCOPED_TRACE("mode " + std::to_string(mode) + " seed " + std::to_string(seed));
            ASSERT_EQ(got.failure, "");
            ASSERT_EQ(got.optimal, ref.optimal);
            if (ref.optimal) {
                EXPECT_NEAR(got.objective, ref.objective, 1e-6 * (1 + std::fabs(ref.objective)));
            }
            if (got.pivots > 1) {
                EXPECT_GT(PivotGuard(M).lowestIndexPivots, 0);
            }
        }
}

TEST(PureCyclingGuard, RepeatedStateIsSeenAndTheRunStillEnds) {
    // No cycling instance of the regular rule is known, so a cycle is made
    // by hand: in a problem without costs (every pivot degenerate, one long
    // stall) the model is put back to an earlier state again and again. The
    // guard must see the state come round, switch rules, and the run must
    // still end with the right answer.
    int tried = 0;
    for (std::uint64_t seed = 1; seed <= 400 && tried < 5; ++seed) {
        PureProblem P = BenchPureProblem(seed, 100, 500);
        for (PureArc& a : P.arcs) a.cost = 0;
        Model M;
        BuildPureModel(M, P);
        M.TakKeuze = KeuzeUitgaandeTak::Classic;
        // the guard watches from a stall of n + 10 pivots on
        const int from = M.n + 12, period = 20;
        FullState earlier;
        int since = -1, restores = 0;
        while (!M.finished && M.counter < 100000) {
            if (M.counter == from) {
                earlier.Take(M);
                since = 0;
            } else if (since >= 0 && PivotGuard(M).repeats == 0 && ++since == period) {
                earlier.Restore(M);
                since = 0;
                ++restores;
            }
            PrimalPivotstep(M);
        }
        if (restores == 0) continue;  // too short a run for the experiment
        ++tried;
        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_GE(PivotGuard(M).repeats, 1);
        EXPECT_GT(PivotGuard(M).lowestIndexPivots, 0);
        EXPECT_EQ(M.errorcode, 0);
        EXPECT_TRUE(M.optimal);
        std::vector<double> sup = Supplies(P);
        EXPECT_EQ(CheckPureTree(M, &sup), "");
    }
    EXPECT_GT(tried, 0);
}
