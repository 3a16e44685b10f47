// The subproblem store: rounding, the branching-arc choice, the four bound
// operations and their exact undoing, snapshots used twice.
#include <gtest/gtest.h>

#include "branchbound/store.h"
#include "pure/start.h"

using namespace kaldora;

namespace {
// Two nodes joined by one basic arc 1 -> 2 (2 hangs below 1), bounds [0, 10].
struct TwoNodes : ::testing::Test {
    Model M;
    arcpointer k = nullptr;
    void SetUp() override {
        M.n = 3;  // arrays with room for the third node one case adds
        M.generalized = true;
        New1(M);
        New2(M);
        New4(M);
        M.n = 2;
        k = M.NewArc();
        k->v = 1;
        k->w = 2;
        k->a = 0;
        k->cap = 10;
        k->c = 1;
        k->multv = -1;
        k->multw = 1;
        k->integerflow = true;
        PositionGenArc(M, k);
        M.print[1] = k;
        M.pred[1] = 1;
        M.pred[2] = 1;
        M.pre[2] = k;
        M.size[1] = 2;
        M.size[2] = 1;
        M.cap[2] = 10;
        SetFlow(2.5);
    }
    // netcap of a basic arc is its upper bound minus its flow
    void SetFlow(double f) { M.netcap[2] = k->a + k->cap - f; }
};
}  // namespace

TEST(BranchStore, Rounding) {
    EXPECT_EQ(lower(2.5), 2);
    EXPECT_EQ(upper(2.5), 3);
    EXPECT_EQ(lower(-2.5), -3);
    EXPECT_EQ(upper(-2.5), -2);
}

TEST_F(TwoNodes, IntegralBasisNeedsNoBranch) {
    SetFlow(4.0 + 1e-9);
    arcpointer b = nullptr;
    node r = 0, u = 0;
    double s = 0;
    EXPECT_TRUE(geheeltallig(M, b, r, u, s));
    EXPECT_EQ(b, nullptr);
}

TEST_F(TwoNodes, UpperBranchTightensAndRestores) {
    arcpointer b = nullptr;
    node r = 0, u = 0;
    double s = 0;
    ASSERT_FALSE(geheeltallig(M, b, r, u, s));
    EXPECT_EQ(b, k);
    EXPECT_EQ(u, 2);
    EXPECT_EQ(r, 1);
    EXPECT_DOUBLE_EQ(s, 2.5);
    PasBovengrensAan(M, b, r, u, M.S, s);
    EXPECT_EQ(k->a, 0);
    EXPECT_EQ(k->cap, 2);
    EXPECT_EQ(M.cap[2], 2);
    EXPECT_DOUBLE_EQ(M.netcap[2], -0.5);
    HerstelBovengrens(b, r, u, s, M.S);
    EXPECT_EQ(k->cap, 10);
    EXPECT_EQ(M.S.top, nullptr);
}

TEST_F(TwoNodes, LowerBranchTightensAndRestores) {
    double before = M.netcap[2];
    PasOndergrensAan(M, k, 1, 2, M.S, 2.5);
    EXPECT_EQ(k->a, 3);
    EXPECT_EQ(k->cap, 7);
    EXPECT_EQ(M.cap[2], 7);
    EXPECT_EQ(M.netcap[2], before);
    arcpointer b = nullptr;
    node r = 0, u = 0;
    double s = 0;
    HerstelOndergrens(b, r, u, s, M.S);
    EXPECT_EQ(k->a, 0);
    EXPECT_EQ(k->cap, 10);
}

TEST_F(TwoNodes, FlippedArcBranchesRestoreExactly) {
    arcpointer p = k;
    DraaiTakOm(p);  // flow variable negated: a = -10, bounds kept in file terms
    for (bool upperBranch : {true, false}) {
        double a = k->a, cap = k->cap;
        arcpointer b = nullptr;
        node r = 0, u = 0;
        double s = 0;
        if (upperBranch) {
            PasBovengrensAan(M, k, 1, 2, M.S, 2.5);
            EXPECT_DOUBLE_EQ(-k->a, 2);  // upper bound in file terms
            HerstelBovengrens(b, r, u, s, M.S);
        } else {
            PasOndergrensAan(M, k, 1, 2, M.S, 2.5);
            EXPECT_DOUBLE_EQ(-k->a - k->cap, 3);  // lower bound in file terms
            HerstelOndergrens(b, r, u, s, M.S);
        }
        EXPECT_EQ(k->a, a);
        EXPECT_EQ(k->cap, cap);
    }
}

TEST_F(TwoNodes, ChoosesLargestRelativeFraction) {
    // a second integer arc 1 -> 3 with flow 3.9: 0.5/2.5 beats 0.1/3.9
    M.n = 3;
    arcpointer q = M.NewArc();
    q->v = 1;
    q->w = 3;
    q->a = 0;
    q->cap = 10;
    q->multv = -1;
    q->multw = 1;
    q->integerflow = true;
    M.pred[3] = 1;
    M.pre[3] = q;
    M.netcap[3] = 10 - 3.9;
    arcpointer b = nullptr;
    node r = 0, u = 0;
    double s = 0;
    ASSERT_FALSE(geheeltallig(M, b, r, u, s));
    EXPECT_EQ(b, k);
}

TEST_F(TwoNodes, TwoNodeCircuitPicksTheEndWhoseTreeArcIsK) {
    // 1 and 2 are each other's parent (a circuit through a parallel arc);
    // k is the tree arc of 1, the circuit arc of root 2 is another arc.
    arcpointer other = M.NewArc();
    other->v = 2;
    other->w = 1;
    other->a = 0;
    other->cap = 5;
    other->multv = -1;
    other->multw = 1;
    M.pred[1] = 2;
    M.pre[1] = k;
    M.pred[2] = 1;
    M.pre[2] = other;
    M.netcap[1] = 10 - 2.5;
    arcpointer b = nullptr;
    node r = 0, u = 0;
    double s = 0;
    ASSERT_FALSE(geheeltallig(M, b, r, u, s));
    EXPECT_EQ(b, k);
    EXPECT_EQ(u, 1);
    EXPECT_EQ(r, 2);
}

TEST(BranchStore, SeparatorOnlyAndSnapshotUsedTwice) {
    Model M;
    M.n = 1;
    New1(M);
    New2(M);
    New4(M);
    StoreTak(M, nullptr);
    HerstelTakken(M);
    EXPECT_EQ(M.takkenstack, nullptr);

    NieuweWortel(M, 1);
    M.pot[1] = 7;
    M.BBvalue = 3;
    StoreGegevens(M, M.BBTemp, false, true);
    M.pot[1] = 0;
    bool onder = false;
    GetGegevens(M, M.BBTemp, onder);
    EXPECT_TRUE(onder);
    EXPECT_EQ(M.pot[1], 7);
    ASSERT_NE(M.BBTemp, nullptr);
    GetGegevens(M, M.BBTemp, onder);
    EXPECT_FALSE(onder);
    EXPECT_EQ(M.BBTemp, nullptr);
    ASSERT_NE(M.firstwortel, nullptr);
    EXPECT_EQ(M.firstwortel->wortel, 1);
    EXPECT_EQ(M.value, 3);
}
