// Integer generalized problems solved by the search and by GLPK's MIP solver.
#include <glpk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "branchbound/store.h"
#include "model/effects.h"
#include "model/model.h"
#include "pure/start.h"
#include "random_int.h"
#include "run/run.h"
#include "scratch.h"

using namespace kaldora;

namespace {

using namespace kaldora::intgen;

// Solves 300 random problems twice, by GLPK and by Kaldora, which reads the same problem from a
// text file through StartKaldora. The GLPK status decides which error code the run must end with.
// Where there is an optimum, the values are compared and the stored flows are checked for bounds,
// integrality and node balance.
class Silent : public RunEffects {};

}  // namespace

TEST(BranchAndBoundCrossCheck, RandomProblemsAgreeWithGlpkMip) {
    std::mt19937 rng(20261223);
    kaldora::testing::ScratchDir scratch{"bb-cross"};
    const std::filesystem::path& dir = scratch.path();
    int solved = 0, noIntegral = 0, infeasible = 0;
    for (int trial = 0; trial < 300; ++trial) {
        Problem p = Random(rng);
        std::string name = "p";  // (built step by step: GCC 12 warns falsely on "p" + ...)
        name += std::to_string(trial);
        name += ".inp";
        std::string path = (dir / name).string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before StartKaldora reads it.
        std::ofstream(path) << ToFile(p);
        Glpk g = SolveGlpk(p);

        Model M;
        M.Dutch = false;
        M.dialogBuffer.Inputfile = path;
        M.dialogBuffer.Outputfile = (dir / "report.out").string();
        M.dialogBuffer.RBZuiver = 0;
        M.dialogBuffer.RBGeneralized = 0;
        M.dialogBuffer.RBInteger = 1;
        Silent fx;
        StartKaldora(M, fx);
        SCOPED_TRACE(ToFile(p));
        int code = M.gegevens.errorcode;
        if (g.status == 1) {
            EXPECT_EQ(code, 16);
            ++infeasible;
            // Skips the bound comparison at the end of the loop, so that covers only trials with
            // another GLPK status.
            continue;
        }
        if (g.status == 2) {
            EXPECT_EQ(code, 17);
            ++noIntegral;
        } else {
            ASSERT_EQ(code, 0) << M.gegevens.error;
            // The tolerance is relative above 1 and absolute below: an optimum of 5000 may differ
            // by 0.5, one of 0.2 by 0.0001.
            EXPECT_NEAR(M.value, g.value, 1e-4 * std::max(1.0, std::fabs(g.value)));
            ++solved;
            // the stored solution: integral on INT arcs, within bounds, balanced
            // Kaldora numbers nodes by first appearance; balances go by name
            std::vector<double> balance(p.n + 1, 0);
            for (int i = 1; i <= p.n; ++i) balance[i] = p.supply[i];
            auto gen = [&M](node x) { return std::stoi(M.nodename[x].substr(1)); };
            // Set once, before the node loop: the flow list runs on from one node's arcs to the
            // next, in the order of the print lists.
            TIntFlowPointer q = M.Intflows;
            for (int x = 1; x <= M.n; ++x)
                for (arcpointer a = M.print[x]; a; a = a->succ, q = q->next) {
                    ASSERT_NE(q, nullptr);
                    double f = q->flow;
                    // A flipped arc holds the range of the negated flow, so its ends change sign
                    // and place: a = -10 with cap = 10 gives lo = 0 and hi = 10. The multipliers
                    // change sign as well, because f is in file terms.
                    double lo = a->flipped ? -a->a - a->cap : a->a;
                    double hi = a->flipped ? -a->a : a->a + a->cap;
                    double mv = a->flipped ? -a->multv : a->multv;
                    double mw = a->flipped ? -a->multw : a->multw;
                    EXPECT_GE(f, lo - 1e-6);
                    EXPECT_LE(f, hi + 1e-6);
                    if (a->integerflow) {
                        EXPECT_NEAR(f, std::round(f), 1e-9);
                    }
                    balance[gen(a->v)] += mv * f;
                    balance[gen(a->w)] += mw * f;
                }
            for (int i = 1; i <= p.n; ++i) EXPECT_NEAR(balance[i], 0, 2e-3) << "node " << i;
        }
        // every arc has the bounds of the problem file again
        ASSERT_EQ(M.arcs.size(), p.arcs.size());
        // Arcs are paired by index, so this relies on M.arcs keeping the order of the problem
        // file.
        for (std::size_t j = 0; j < p.arcs.size(); ++j) {
            const arcdata& a = *M.arcs[j];
            double lo = a.flipped ? -a.a - a.cap : a.a;
            double hi = a.flipped ? -a.a : a.a + a.cap;
            EXPECT_DOUBLE_EQ(lo, p.arcs[j].lo);
            EXPECT_DOUBLE_EQ(hi, p.arcs[j].hi);
        }
    }
    // the generator must reach every kind of end
    std::printf("solved %d, no integral solution %d, infeasible %d\n", solved, noIntegral,
                infeasible);
    EXPECT_GT(solved, 50);
    EXPECT_GT(noIntegral + infeasible, 5);
}
