// The tree layout as plain functions of the model: depths, leaf counts, the
// positions of MakeTree and MakeGenTree, and the between-test of the curved
// links.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "model/model.h"
#include "treekit.h"
#include "views/tree_layout.h"

namespace kaldora::test {
namespace {

TEST(TreeLayout, NintRoundsTiesToEven) {
    EXPECT_EQ(Nint(0.5), 0);
    EXPECT_EQ(Nint(1.5), 2);
    EXPECT_EQ(Nint(2.5), 2);
    EXPECT_EQ(Nint(-2.5), -2);
    EXPECT_EQ(Nint(2.4999), 2);
    EXPECT_EQ(Nint(1e12), 2147483647);  // clamped, never wrapped
    EXPECT_EQ(Nint(-1e12), -2147483647);
}

TEST(TreeLayout, APathOfDepthDSpreadsItsLevelsOverTheBand) {
    for (int d : {1, 2, 3, 7, 39, 40, 41, 100, 499, 500}) {
        Model M;
        std::vector<int> pred(d + 1);
        for (int i = 1; i <= d; ++i) pred[i] = i - 1;
        Forest f(M, d, pred, {0}, false);
        MakeTree(M);
        EXPECT_EQ(M.maxdiepte, d);
        for (int i = 0; i <= d; ++i) {
            EXPECT_EQ(M.TC[i].Y, Nint(50 + 900.0 * i / d)) << "d " << d << " node " << i;
            // one leaf: every node straight above it, in the middle slot
            EXPECT_EQ(M.TC[i].X, 500) << "d " << d << " node " << i;
            if (i > 0) {
                EXPECT_GT(M.TC[i].Y, M.TC[i - 1].Y) << "d " << d;
            }
        }
        EXPECT_EQ(M.TC[d].Y, 950);
    }
}

TEST(TreeLayout, LeavesTakeEqualSlotsInPreorderAndParentsTheWeightedMean) {
    Model M;
    //        0
    //      1   2
    //     3 4   5
    Forest f(M, 5, {0, 0, 0, 1, 1, 2}, {0}, false);
    std::vector<std::int32_t> depth(nmax + 1), leaves(nmax + 1);
    EXPECT_EQ(MaxDepth(M, 0, depth), 2);
    EXPECT_EQ(depth[5], 2);
    Aantallast(M, 0, leaves);
    EXPECT_EQ(leaves[0], 3);
    EXPECT_EQ(leaves[1], 2);
    EXPECT_EQ(leaves[2], 1);
    MakeTree(M);
    EXPECT_EQ(M.TC[3].X, 183);  // nint(950/3 * 0.5) + 25, the first leaf leftmost
    EXPECT_EQ(M.TC[4].X, 500);
    EXPECT_EQ(M.TC[5].X, 817);
    EXPECT_EQ(M.TC[2].X, 817);  // one child: straight above it
    EXPECT_EQ(M.TC[1].X, 342);  // nint(683 / 2), a tie to even
    EXPECT_EQ(M.TC[0].X, 500);  // nint((342*2 + 817) / 3), by leaf counts
    EXPECT_EQ(M.TC[0].Y, 50);
    EXPECT_EQ(M.TC[1].Y, 500);
    EXPECT_EQ(M.TC[5].Y, 950);
}

TEST(TreeLayout, GeneralizedComponentsStandRightToLeftInRootListOrder) {
    Model M;
    // component of root 1: a loop at 1, child 2; component of root 3: its
    // circuit closes at 4, its own child, which has the child 5. The walk over
    // the children of 4 comes back to the root 3, whose pred is 4: it is no
    // child, or the layout would never end.
    Forest f(M, 5, {0, 1, 1, 4, 3, 4}, {1, 3}, true);
    MakeGenTree(M);
    EXPECT_EQ(M.maxdiepte, 2);
    EXPECT_EQ(M.TC[2].X, 737);  // nint(475 * 1.5) = 712 (tie to even) + 25: rightmost
    EXPECT_EQ(M.TC[1].X, 737);
    EXPECT_EQ(M.TC[5].X, 263);  // nint(475 * 0.5) = 238 + 25: leftmost
    EXPECT_EQ(M.TC[4].X, 263);
    EXPECT_EQ(M.TC[3].X, 263);
    EXPECT_EQ(M.TC[1].Y, 50);
    EXPECT_EQ(M.TC[2].Y, 500);
    EXPECT_EQ(M.TC[3].Y, 50);
    EXPECT_EQ(M.TC[5].Y, 950);
    // the other order of the root list swaps the sides
    Forest g(M, 5, {0, 1, 1, 4, 3, 4}, {3, 1}, true);
    MakeGenTree(M);
    EXPECT_EQ(M.TC[2].X, 263);
    EXPECT_EQ(M.TC[5].X, 737);
}

TEST(TreeLayout, ABetweenNodeIsStrictlyBetweenOnTheCommonLine) {
    TPointArray c(6);
    c[0] = {500, 500};  // node 0 is never scanned
    c[1] = {100, 100};
    c[2] = {100, 900};
    c[3] = {100, 500};
    c[4] = {700, 100};
    c[5] = {400, 100};
    struct Case {
        node v, w;
        char hv;
        int n;
        bool between;
    };
    const Case cases[] = {
        {1, 2, 'v', 5, true},                          // 3 on the vertical line between
        {2, 1, 'v', 5, true},                          // either order
        {1, 3, 'v', 5, false},                         // nothing strictly between
        {1, 4, 'h', 5, true},                          // 5 on the horizontal line between
        {1, 4, 'h', 4, false},                         // node 5 not scanned
        {1, 5, 'h', 5, false}, {1, 2, 'h', 5, false},  // not a horizontal pair
    };
    for (const Case& k : cases)
        EXPECT_EQ(Tussenligger(c, k.n, k.v, k.w, k.hv), k.between)
            << k.v << "-" << k.w << " " << k.hv;
    // the ends themselves never count
    TPointArray d(4);
    d[1] = {100, 100};
    d[2] = {100, 100};
    d[3] = {100, 300};
    EXPECT_FALSE(Tussenligger(d, 3, 1, 3, 'v'));
}

}  // namespace
}  // namespace kaldora::test
