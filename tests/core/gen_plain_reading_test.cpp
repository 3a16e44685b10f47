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

}  // namespace

TEST(GenPlainReading, EveryPivotIsThePlainChoice) {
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
        M.generalized = true;
        New4(M);
        M.data.Rewrite("/dev/null");
        ProblemFile net(ToText(P));
        ReadGenNetworkParameters(M, net);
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
