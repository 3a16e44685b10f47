// Pure runs beyond the 500 nodes of the desktop program, through the batch
// tool's --max-nodes: the default keeps error 2 at 500, a larger range solves
// larger problems as LEMON does, every pivot as the plain reading of the
// method chooses it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "pure_testkit.h"
#include "solve_tool.h"

using namespace kaldora;
using namespace kaldora::testing;

namespace {

const KeuzeUitgaandeTak kRules[] = {KeuzeUitgaandeTak::Classic, KeuzeUitgaandeTak::WithoutUpper,
                                    KeuzeUitgaandeTak::WithUpper};

}  // namespace

TEST(PureGrowth, MaxNodesOptionRaisesTheLimitOfTheBatchToolOnly) {
    PureProblem P = BenchPureProblem(7, 700, 4000);
    auto file = ScratchDir() / "growth700.znp";
    std::ofstream(file, std::ios::binary) << P.Text();
    LemonOutcome ref = SolveWithLemon(P);
    ASSERT_TRUE(ref.optimal);

    ToolResult def = SolveTool("'" + file.string() + "' --json");
    EXPECT_EQ(def.status, 2);
    EXPECT_NE(def.out.find("The maximal number is 500."), std::string::npos) << def.out;

    ToolResult small = SolveTool("'" + file.string() + "' --json --max-nodes 699");
    EXPECT_EQ(small.status, 2);
    EXPECT_NE(small.out.find("The maximal number is 699."), std::string::npos) << small.out;

    ToolResult big = SolveTool("'" + file.string() + "' --json --max-nodes 700");
    EXPECT_EQ(big.status, 0) << big.out;
    auto at = big.out.find("\"value\":");
    ASSERT_NE(at, std::string::npos) << big.out;
    double got = std::strtod(big.out.c_str() + at + 8, nullptr);
    EXPECT_NEAR(got, ref.objective, 1e-6 * (1 + std::fabs(ref.objective)));

    ToolResult range = SolveTool("'" + file.string() + "' --max-nodes 65535");
    EXPECT_EQ(range.status, 64) << "beyond the node type's range";
    std::filesystem::remove(file);

    // The desktop program's model keeps the described limit.
    Model M;
    EXPECT_EQ(M.maxNodes, 500);
}

TEST(PureGrowth, LargeProblemsSolvedLikeLemonWithThePlainSelection) {
    // 2,000 nodes under each rule against LEMON; a smaller one beyond 500
    // with every pivot compared with the plain reading of the method.
    for (KeuzeUitgaandeTak rule : kRules) {
        SCOPED_TRACE("rule " + std::to_string(int(rule)));
        PureProblem P = BenchPureProblem(11, 2000, 12000);
        LemonOutcome ref = SolveWithLemon(P);
        ASSERT_TRUE(ref.optimal);
        Model M;
        PureOutcome got = SolveWithPivots(M, P, rule, false);
        ASSERT_EQ(got.failure, "");
        EXPECT_TRUE(got.optimal);
        EXPECT_NEAR(got.objective, ref.objective, 1e-6 * (1 + std::fabs(ref.objective)));

        PureProblem Q = BenchPureProblem(12, 640, 2500);
        LemonOutcome refQ = SolveWithLemon(Q);
        Model B;
        PureOutcome plain = SolveWithPivots(B, Q, rule, false, 5000000, true);
        ASSERT_EQ(plain.failure, "");
        EXPECT_EQ(plain.optimal, refQ.optimal);
        if (refQ.optimal) EXPECT_NEAR(plain.objective, refQ.objective, 1e-6 * (1 + std::fabs(refQ.objective)));
    }
}
