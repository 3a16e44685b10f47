// Completion of a START tree: thread, sizes, potentials, bounds of the other
// arcs, tree flows, dual feasibility; and the flow of one arc.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "pure/start.h"
#include "pure_helpers.h"

using namespace kaldora;
using kaldora::testing::Loaded;
using kaldora::testing::Problem;

namespace {

// A pure model with n nodes in the star tree; arcs are added with Arc() and
// the enumeration lists built with Lists().
struct Hand {
    Model M;
    explicit Hand(int n) {
        M.n = n;
        New1(M);
        New3(M);
        for (int x = 0; x <= n; ++x)
            M.nodename[x] = x == 0 ? "0" : std::string(1, char('A' + x - 1));
        ZNPStartOplossing(M);
    }
    arcpointer Arc(node v, node w, double c, double range) {
        arcpointer p = M.NewArc();
        p->v = v;
        p->w = w;
        p->c = c;
        p->cap = range;
        PositionArc(M, p);
        return p;
    }
    void Lists() {
        for (int x = 0; x <= M.n; ++x) {
            arcpointer oldest = nullptr;
            for (arcpointer p = M.outarcs[x]; p; p = p->preout) {
                p->succ = p->postout;
                oldest = p;
            }
            M.print[x] = oldest;
        }
    }
    void Hang(node x, node parent, arcpointer p) {
        M.pred[x] = parent;
        M.pre[x] = p;
        if (p) p->start = true;
    }
    void Complete() {
        Lists();
        BepaalKnooplijsten(M);
        BepaalOverigeTakken(M);
        BepaalNetcap(M);
    }
};

std::vector<int> Thread(const Model& M) {
    std::vector<int> t{0};
    for (node x = M.thr[0]; x != 0 && t.size() <= size_t(M.n) + 1; x = M.thr[x]) t.push_back(x);
    return t;
}

// The tree invariants the pivots rely on.
void ExpectTreeInvariants(const Model& M) {
    std::vector<int> t = Thread(M);
    ASSERT_EQ(t.size(), size_t(M.n) + 1) << "the thread visits every node once";
    std::vector<int> depth(M.n + 1, 0), position(M.n + 1, 0);
    for (size_t i = 0; i < t.size(); ++i) position[t[i]] = int(i);
    for (int x = 0; x <= M.n; ++x) {
        EXPECT_EQ(M.ithr[M.thr[x]], x);
        int count = 1;
        for (int y = 0; y <= M.n; ++y) {
            bool below = false;
            for (int z = y; z != 0; z = M.pred[z])
                if (M.pred[z] == x) below = true;
            if (below) {
                ++count;
                EXPECT_GT(position[y], position[x]) << "a node's subtree follows it";
                EXPECT_LE(position[y], position[M.last[x]]);
            }
        }
        EXPECT_EQ(M.size[x], count) << "node " << x;
        if (x != 0 && M.pre[x]) {
            arcpointer p = M.pre[x];
            EXPECT_TRUE((p->v == x && p->w == M.pred[x]) || (p->w == x && p->v == M.pred[x]));
            EXPECT_NEAR(p->c + M.pot[p->v] - M.pot[p->w], 0, 1e-12);
            EXPECT_EQ(M.cap[x], std::fabs(p->cap));
        } else if (x != 0) {
            EXPECT_EQ(M.pred[x], 0);
            EXPECT_EQ(M.cap[x], 0);
        }
    }
}

}  // namespace

TEST(PureStart, StarTreeOfThreeNodes) {
    Hand H(3);
    EXPECT_EQ(Thread(H.M), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(H.M.thr[3], 0);
    EXPECT_EQ(H.M.ithr[0], 3);
    EXPECT_EQ(H.M.size[0], 4);
    for (int x = 1; x <= 3; ++x) EXPECT_EQ(H.M.pred[x], 0);
}

TEST(PureStart, ChildrenFollowInAscendingOrderInTheThread) {
    // 3 hangs below 1 and 2 below 3, as two TREE lines of a file make it
    Loaded L(Problem(3,
                     "SUPPLY\n   A      0\n   B      0\n   C      0\nARCS\n   C A 1 0 5\n"
                     "   B C 1 0 5\nSTA\n   C A 1 TREE\n   B C 1 TREE\nEND\n"));
    ASSERT_EQ(L.code(), 0) << L.M.error;
    EXPECT_EQ(Thread(L.M), (std::vector<int>{0, 1, 3, 2}));
    EXPECT_EQ(L.M.size[1], 3);
    EXPECT_EQ(L.M.last[1], 2);
    EXPECT_EQ(L.M.pot[3], -1);
    EXPECT_EQ(L.M.pot[2], -2);
    ExpectTreeInvariants(L.M);
}

TEST(PureStart, ATreeLineReversesThePathOfItsTail) {
    // A below B first; then the arc A-C hangs A below C, so that B ends up
    // below A and C is the node that hangs from the root.
    Loaded L(
        Problem(3, "ARCS\n   A B 1 0 5\n   A C 2 0 5\nSTA\n   A B 1 TREE\n   A C 2 TREE\nEND\n"));
    ASSERT_EQ(L.code(), 0) << L.M.error;
    EXPECT_EQ(L.M.pred[L.Node("A")], L.Node("C"));
    EXPECT_EQ(L.M.pred[L.Node("B")], L.Node("A"));
    EXPECT_EQ(L.M.pred[L.Node("C")], 0);
    EXPECT_EQ(L.M.pre[L.Node("C")], nullptr);
    EXPECT_EQ(L.M.pre[L.Node("B")], L.Arc("A", "B"));
    ExpectTreeInvariants(L.M);
}

TEST(PureStart, PotentialsFollowTheTreeArcs) {
    Hand H(2);
    arcpointer down = H.Arc(1, 2, 5, 4);  // from 1 to 2, 2 hangs below 1
    H.Hang(2, 1, down);
    H.Complete();
    EXPECT_EQ(H.M.pot[2], H.M.pot[1] + 5);
    Hand G(2);
    arcpointer up = G.Arc(2, 1, 5, 4);  // from 2 up to its parent 1
    G.Hang(2, 1, up);
    G.Complete();
    EXPECT_EQ(G.M.pot[2], G.M.pot[1] - 5);
}

TEST(PureStart, OnlyClearlyNegativeReducedCostsMoveAnArc) {
    Hand H(2);
    arcpointer keep = H.Arc(1, 2, -1e-9, 3);
    arcpointer move = H.Arc(1, 2, -2e-8, 3);
    H.M.netcap[1] = H.M.netcap[2] = 0;
    H.Complete();
    EXPECT_FALSE(keep->flipped);
    EXPECT_TRUE(move->flipped);
    EXPECT_EQ(move->v, 2);
    EXPECT_EQ(move->cap, -3);
    EXPECT_EQ(H.M.netcap[1], -3);  // the arc now carries its range from 1 to 2
    EXPECT_EQ(H.M.netcap[2], 3);
    EXPECT_NEAR(H.M.value, -6e-8, 1e-20);
    EXPECT_TRUE(DualToelaatbaar(H.M));
}

TEST(PureStart, TreeArcFlowsFromSubtreeBalances) {
    // downward arc 1 -> 2 of range 4 whose subtree (node 2) needs 3
    Hand H(2);
    arcpointer down = H.Arc(1, 2, 2, 4);
    H.Hang(2, 1, down);
    H.M.netcap[1] = 3;
    H.M.netcap[2] = -3;
    H.Complete();
    EXPECT_EQ(H.M.netcap[2], 1);
    EXPECT_EQ(H.M.cap[2], 4);
    EXPECT_EQ(Bepaalstroom(down, H.M.pre, H.M.netcap, false), 3);
    EXPECT_EQ(H.M.netcap[1], 0);  // 1's subtree balances
    EXPECT_EQ(H.M.value, 3 * 2);
    ExpectTreeInvariants(H.M);

    // upward arc 2 -> 1 whose subtree (node 2) has 2 to send
    Hand G(2);
    arcpointer up = G.Arc(2, 1, 2, 4);
    G.Hang(2, 1, up);
    G.M.netcap[1] = -2;
    G.M.netcap[2] = 2;
    G.Complete();
    EXPECT_EQ(G.M.netcap[2], 2);
    EXPECT_EQ(Bepaalstroom(up, G.M.pre, G.M.netcap, false), 2);
    EXPECT_EQ(G.M.value, 2 * 2);
}

TEST(PureStart, DualFeasibilityLooksAtNonTreeArcsOnly) {
    Hand H(2);
    arcpointer tree = H.Arc(1, 2, 3, 4);
    H.Hang(2, 1, tree);
    arcpointer back = H.Arc(2, 1, 1, 4);
    back->start = true;  // named BOTTOM in the START section: stays put
    H.Complete();
    // pot[2] = 3, so 2 -> 1 has reduced cost 1 + 3 - 0 > 0
    EXPECT_TRUE(DualToelaatbaar(H.M));
    back->c = -3.5;
    EXPECT_FALSE(DualToelaatbaar(H.M));
    tree->c = -9;  // a tree arc's own cost is never checked
    back->c = 9;
    EXPECT_TRUE(DualToelaatbaar(H.M));
    // the bound: a reduced cost must lie above -1e-8
    H.M.pot[1] = H.M.pot[2] = 0;
    back->c = -1e-8;
    EXPECT_FALSE(DualToelaatbaar(H.M));
    back->c = -0.5e-8;
    EXPECT_TRUE(DualToelaatbaar(H.M));
}

TEST(PureStart, FlowOfANonTreeArcIsAtItsBound) {
    Hand H(2);
    arcpointer p = H.Arc(1, 2, 1, 3);
    p->a = 2;
    EXPECT_EQ(Bepaalstroom(p, H.M.pre, H.M.netcap, false), 2);
    p->flipped = true;
    EXPECT_EQ(Bepaalstroom(p, H.M.pre, H.M.netcap, false), 5);
    // a flow within 1e-8 of zero is reported as 0
    Hand G(2);
    arcpointer q = G.Arc(2, 1, 0, 4);
    G.Hang(2, 1, q);
    G.M.netcap[2] = 5e-9;
    EXPECT_EQ(Bepaalstroom(q, G.M.pre, G.M.netcap, false), 0);
}

TEST(PureStart, RootOfANode) {
    Hand H(4);
    node root = 99;
    BepaalWortelVan(H.M, 3, root);
    EXPECT_EQ(root, 0);
    // a forest of quasi-trees: 1 -> 2 -> 3 (3 its own root), 4 alone, and
    // later a circuit 1 -> 2 -> 3 -> 1 with root 3
    H.M.pred[1] = 2;
    H.M.pred[2] = 3;
    H.M.pred[3] = 3;
    H.M.pred[4] = 4;
    ReleaseRoots(H.M.firstwortel);
    NieuweWortel(H.M, 3);
    NieuweWortel(H.M, 4);
    BepaalWortelVan(H.M, 1, root);
    EXPECT_EQ(root, 3);
    BepaalWortelVan(H.M, 4, root);
    EXPECT_EQ(root, 4);
    H.M.pred[3] = 1;
    BepaalWortelVan(H.M, 2, root);
    EXPECT_EQ(root, 3);
}

TEST(PureStart, ALargerStartTreeKeepsEveryInvariant) {
    // a path and a branch, with arcs in both directions and a negative cost
    Loaded L(Problem(6,
                     "ARCS\n   A B 1 0 5\n   C B 2 0 5\n   C D -1 0 5\n   E D 1 0 5\n"
                     "   B F 3 0 5\n   F A 2 0 9\n   D A 9 0 9\n"
                     "SUPPLY\n   A      4\nDEMAND\n   F      4\n"
                     "STA\n   A B 1 TREE\n   C B 2 TREE\n   C D -1 TREE\n   E D 1 TREE\n"
                     "   B F 3 TREE\nEND\n"));
    ASSERT_EQ(L.code(), 0) << L.M.error;
    ExpectTreeInvariants(L.M);
    // the flows of all arcs, with the artificial arcs of the nodes that hang
    // from the root, conserve every node's supply
    std::vector<double> out(L.M.n + 1, 0);
    for (const auto& up : L.M.arcs) {
        arcpointer p = up.get();
        double f = Bepaalstroom(p, L.M.pre, L.M.netcap, false);
        node tail = p->flipped ? p->w : p->v, head = p->flipped ? p->v : p->w;
        out[tail] += f;
        out[head] -= f;
    }
    for (int x = 1; x <= L.M.n; ++x) {
        if (!L.M.pre[x]) out[x] += L.M.netcap[x];  // artificial arc x -> 0
        EXPECT_NEAR(out[x], -L.M.demandnode[x], 1e-12) << L.M.nodename[x];
    }
    EXPECT_EQ(L.M.pred[L.Node("F")], 0);
    EXPECT_EQ(L.M.pred[L.Node("D")], L.Node("C"));
}
