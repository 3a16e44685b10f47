// Every pivot of the generalized fast path against the plain reading of the
// method on random problems: the leaving node from the root lists and
// threads, the entering arc from a scan of every out-list in node order (the
// first least |ratio|), read from the same state. The run then goes on with
// the fast path's pivot, so the whole iteration log is the plain reading's.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "files/problem_file.h"
#include "files/readers.h"
#include "gen_testkit.h"
#include "generalized/gen_pivot.h"
#include "tree/tree.h"

using namespace kaldora;
using namespace kaldora::testgen;

namespace {

// The leaving node as the method reads it: the largest violation over the
// root list and each quasi-tree's thread (root imbalances above 0.001 only).
node PlainLeaving(const Model& M) {
    double most = 0;
    node u = 0;
    for (wortelwijzer p = M.firstwortel; p; p = p->next) {
        node x = p->wortel;
        int steps = 0;
        do {
            double violation = 0;
            if (!M.pre[x]) violation = std::fabs(M.netcap[x]) > 0.001 ? std::fabs(M.netcap[x]) : 0;
            else if (M.netcap[x] < 0) violation = -M.netcap[x];
            else if (M.netcap[x] > M.cap[x]) violation = M.netcap[x] - M.cap[x];
            if (violation > eps && violation > most) {
                most = violation;
                u = x;
            }
            x = M.thr[x];
        } while (x != p->wortel && ++steps <= M.n);
    }
    return u;
}

// The entering arc as the method reads it, from the marks and hulp_pot the
// selection left: every out-list in node order, the first least |ratio|.
arcpointer PlainEntering(const Model& M, const BooleanArray& us, double augm, double& minimum) {
    minimum = 1e38;
    arcpointer l = nullptr;
    for (int x = 1; x <= M.n; ++x)
        for (arcpointer a = M.outarcs[x]; a; a = a->preout) {
            if (IsTreeArc(M, a) || (!us[a->v] && !us[a->w])) continue;
            double inproduct = a->multv * M.hulp_pot[a->v] + a->multw * M.hulp_pot[a->w];
            if (!((inproduct < 0 && augm > 0) || (inproduct > 0 && augm < 0))) continue;
            if (std::fabs(inproduct) <= 0.001) continue;
            double ratio = GenReducedCost(M, a) / inproduct;
            if (std::fabs(ratio) < std::fabs(minimum)) {
                l = a;
                minimum = ratio;
            }
        }
    return l;
}

// P read as a generalized problem, its echo to nowhere.
void Load(Model& M, const GenProblem& P) {
    M.generalized = true;
    New4(M);
    M.data.Rewrite("/dev/null");
    ProblemFile net(ToText(P));
    ReadGenNetworkParameters(M, net);
}

}  // namespace

// The leaving scan at two lanes, and at the most this processor reads.
class GenPlainReading : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { lanes_ = SetGenScanLanes(GetParam()); }
    void TearDown() override { SetGenScanLanes(0); }
    int lanes_ = 0;
};

TEST_P(GenPlainReading, EveryPivotIsThePlainChoice) {
    SCOPED_TRACE("lanes " + std::to_string(lanes_));
    std::mt19937 rng(4242);
    int pivots = 0;
    for (int trial = 0; trial < 150; ++trial) {
        GenOptions o;
        o.n = 3 + static_cast<int>(rng() % (trial % 10 == 0 ? 150 : 40));
        o.arcsPerNode = 2 + static_cast<int>(rng() % 4);
        o.balanced = trial % 2 == 0;
        o.maxCap = 20 + static_cast<int>(rng() % 40);
        GenProblem P = RandomGen(rng, o);
        if (trial % 3 == 0) RandomStart(rng, P);
        Model M;
        Load(M, P);
        if (M.errorcode != 0) continue;
        M.counter = M.degcount = 0;
        while (!M.finished && M.errorcode == 0 && M.counter < 100000) {
            SCOPED_TRACE("trial " + std::to_string(trial) + " pivot " +
                         std::to_string(M.counter + 1));
            M.counter += 1;
            node plainU = PlainLeaving(M);
            BooleanArray us{};
            double augm = 0;
            PivotingPairGen(M, us, M.fals, M.finished, M.optimal, M.infeasible, M.r, M.u, M.v, M.w,
                            augm, M.minimum, M.k, M.l);
            if (M.errorcode != 0 && M.errorcode != kErrInfeasible) break;
            ASSERT_EQ(M.optimal ? node{0} : M.u, plainU);
            if (!M.optimal) {
                double plainMinimum = 0;
                arcpointer plainL = PlainEntering(M, us, augm, plainMinimum);
                ASSERT_EQ(M.l, plainL);
                if (plainL) {
                    ASSERT_EQ(M.minimum, plainMinimum);
                }
            }
            VoegIteratieToe(M.k, M.l, M.r, M.u, M.v, M.w, M.value, M.optimal, M.finished,
                            M.FirstIteratie);
            if (!M.finished && M.errorcode == 0) {
                BepaalSituatie(M, us, M.r, M.u, M.v, M.w);
                UpdateTreeGen(M, augm, M.minimum, M.degcount, M.u, M.r, M.v, M.w, M.k, M.l);
            }
            ++pivots;
        }
    }
    EXPECT_GT(pivots, 1000);
}

TEST_P(GenPlainReading, LeavingScanTakesThePlainNodeOfOddValues) {
    // Values no random run gives, in lanes and past the last whole vector
    // (11 nodes): NaN flows and bounds, infinities, root imbalances at and
    // below 0.001, ties of the largest violation, all inside bounds.
    SCOPED_TRACE("lanes " + std::to_string(lanes_));
    const double nan = std::nan(""), inf = INFINITY;
    struct Case {
        const char* what;
        std::vector<std::pair<node, double>> netcap, cap;
    } cases[] = {
        {"inside bounds everywhere", {}, {}},
        {"one in a lane", {{3, -4}}, {}},
        {"one past the lanes", {{11, -4}, {2, -3}}, {}},
        {"a tie, first wins", {{6, -4}, {2, -4}}, {}},
        {"a tie across the tail", {{10, -4}, {11, -4}}, {}},
        {"NaN flow passed over", {{2, nan}, {7, -1}}, {}},
        {"NaN bound passed over", {{5, 9}, {8, -2}}, {{5, nan}}},
        {"infinite flows", {{4, inf}, {9, -inf}}, {}},
        {"infinite flow and bound", {{4, inf}, {9, -1}}, {{4, inf}}},
        {"above the upper bound", {{3, 12}, {5, -1}}, {{3, 10}}},
    };
    for (const Case& c : cases) {
        for (bool roots : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (roots ? ", roots" : ""));
            GenProblem P;
            P.n = 11;
            P.names.assign(12, "");
            P.supply.assign(12, 0);
            for (int x = 1; x <= 11; ++x) P.names[x] = "N" + std::to_string(x);
            for (int x = 1; x < 11; ++x) {
                GenArc a;
                a.from = x;
                a.to = x + 1;
                a.c = x;
                a.hi = 20;
                a.mw = 0.5 + 0.25 * (x % 3);
                P.arcs.push_back(a);
            }
            Model M;
            Load(M, P);
            ASSERT_EQ(M.errorcode, 0);
            for (int x = 1; x <= M.n; ++x) {
                M.netcap[x] = M.pre[x] ? 0.5 * M.cap[x] : 0.0;
                if (roots) M.pre[x] = nullptr;  // read as roots: imbalances
            }
            if (roots) {
                M.netcap[1] = 0.001;
                M.netcap[2] = -0.0005;
            }
            for (auto [x, v] : c.cap) M.cap[x] = v;
            for (auto [x, v] : c.netcap) M.netcap[x] = v;
            const node plainU = PlainLeaving(M);
            BooleanArray us{};
            double augm = 0;
            PivotingPairGen(M, us, M.fals, M.finished, M.optimal, M.infeasible, M.r, M.u, M.v, M.w,
                            augm, M.minimum, M.k, M.l);
            EXPECT_EQ(M.optimal ? node{0} : M.u, plainU);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lanes, GenPlainReading, ::testing::Values(2, 0));
