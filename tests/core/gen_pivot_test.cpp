// The quasi-tree pivots on random generalized problems: the invariants after
// every pivot, and the end result against GLPK's simplex.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "gen_builder.h"
#include "generalized/gen_invariants.h"
#include "glpk_lp.h"
#include "model/messages.h"
#include "pure/start.h"
#include "run/run.h"

using namespace kaldora;
using namespace kaldora::testgen;

namespace {

struct Outcome {
    int errorcode = 0;
    std::string broken;  // first broken invariant, with the pivot number
    int pivots = 0;
};

Outcome SolveChecked(Model& M, const GenProblem& P) {
    Outcome o;
    std::string s = CheckQuasiTrees(M, P.supply);
    if (!s.empty()) {
        o.broken = "at the start: " + s;
        return o;
    }
    while (!M.finished && M.errorcode == 0) {
        PrimalPivotstep(M);
        ++o.pivots;
        s = CheckQuasiTrees(M, P.supply);
        if (!s.empty()) {
            o.broken = "after pivot " + std::to_string(o.pivots) + ": " + s;
            break;
        }
        if (o.pivots > 20000) {
            o.broken = "no end after 20000 pivots";
            break;
        }
    }
    o.errorcode = M.errorcode;
    return o;
}

void CompareWithLp(const Model& M, const GenProblem& P, const Outcome& o, const std::string& what) {
    LpResult lp = SolveLp(P);
    ASSERT_TRUE(o.errorcode == 0 || o.errorcode == kErrInfeasible) << what << " error " << o.errorcode;
    ASSERT_EQ(o.errorcode == 0, lp.feasible) << what;
    if (!lp.feasible) return;
    EXPECT_NEAR(M.value, lp.value, 1e-4 * (1 + std::fabs(lp.value))) << what;
    std::vector<double> balance(P.n + 1, 0);
    for (int x = 1; x <= P.n; ++x) balance[x] = P.supply[x];
    for (std::size_t j = 0; j < P.arcs.size(); ++j) {
        const GenArc& a = P.arcs[j];
        double f = Bepaalstroom(M.arcs[j].get(), M.pre, M.netcap, true);
        EXPECT_GE(f, a.lo - 1e-6) << what << " arc " << j;
        EXPECT_LE(f, a.hi + 1e-6) << what << " arc " << j;
        balance[a.from] += a.mv * f;
        balance[a.to] += a.mw * f;
    }
    for (int x = 1; x <= P.n; ++x) EXPECT_NEAR(balance[x], 0, 2e-3) << what << " node " << x;
}

}  // namespace

TEST(GenPivot, RandomProblemsKeepTheInvariantsAndMatchGlpk) {
    std::mt19937 rng(20240611);
    int feasible = 0, infeasible = 0;
    for (int trial = 0; trial < atoi(getenv("GEN_TRIALS") ? getenv("GEN_TRIALS") : "400"); ++trial) {
        GenOptions opt;
        opt.n = 3 + trial % 25;
        opt.arcsPerNode = 2 + trial % 4;
        opt.maxSupply = trial % 3 == 0 ? 40 : 15;
        GenProblem P = RandomGen(rng, opt);
        Model M;
        BuildGen(M, P);
        Outcome o = SolveChecked(M, P);
        std::string what = "trial " + std::to_string(trial);
        ASSERT_TRUE(o.broken.empty()) << what << ": " << o.broken << "\n" << ToText(P);
        CompareWithLp(M, P, o, what);
        if (HasFailure()) {
            ADD_FAILURE() << ToText(P);
            return;
        }
        (o.errorcode == 0 ? feasible : infeasible) += 1;
        if (getenv("GEN_DEBUG")) printf("trial %d n %d pivots %d err %d value %g\n", trial, P.n, o.pivots, o.errorcode, M.value);
    }
    EXPECT_GT(feasible, 50);
    EXPECT_GT(infeasible, 50);
}
