// The batch tool's --max-nodes: the default keeps error 2 above 500 nodes, as
// the desktop program does; a larger range reads and solves the problem; a
// range beyond the node type is bad usage.
#include <gtest/gtest.h>

#include <string>

#include "model/model.h"
#include "random_pure.h"
#include "tool_run.h"

using namespace kaldora;
using namespace kaldora::testing;

TEST(PureMaxNodes, OptionRaisesTheLimitOfTheBatchToolOnly) {
    ScratchDir dir("max-nodes");
    const std::string file = dir.Write("growth700.znp", BenchPureProblem(7, 700, 4000).Text());
    const std::string tool = std::string(KALDORA_SOLVE) + " '" + file + "'";
    std::string out;

    EXPECT_EQ(RunCommand(tool + " --json", out), 2);
    EXPECT_NE(out.find("The maximal number is 500."), std::string::npos) << out;

    EXPECT_EQ(RunCommand(tool + " --json --max-nodes 699", out), 2);
    EXPECT_NE(out.find("The maximal number is 699."), std::string::npos) << out;

    EXPECT_EQ(RunCommand(tool + " --json --max-nodes 700", out), 0) << out;
    EXPECT_NE(out.find("\"errorcode\":0"), std::string::npos) << out;

    EXPECT_EQ(RunCommand(tool + " --max-nodes 65535", out), 64) << "beyond the node type's range";

    Model M;  // the desktop program's model keeps the 500-node limit
    EXPECT_EQ(M.maxNodes, 500);
}

// A DIMACS file goes through the problem-file format on its way in, so the
// option reaches it, and the converters, too.
TEST(PureMaxNodes, OptionReachesDimacsFilesAndTheConverters) {
    ScratchDir dir("max-nodes-dimacs");
    const std::string file = dir.Write("growth700.znp", BenchPureProblem(8, 700, 4000).Text());
    const std::string min = dir.Path("growth700.min");
    const std::string tool = std::string(KALDORA_SOLVE) + " ";
    std::string out, direct;

    EXPECT_EQ(RunCommand(tool + "'" + file + "' --write-dimacs '" + min + "'", out), 2);
    EXPECT_NE(out.find("The maximal number is 500."), std::string::npos) << out;
    ASSERT_EQ(RunCommand(tool + "'" + file + "' --max-nodes 700 --write-dimacs '" + min + "'", out),
              0)
        << out;

    EXPECT_EQ(RunCommand(tool + "'" + min + "' --json", out), 2);
    EXPECT_NE(out.find("at most 500 nodes"), std::string::npos) << out;
    ASSERT_EQ(RunCommand(tool + "'" + min + "' --json --max-nodes 700", out), 0) << out;
    ASSERT_EQ(RunCommand(tool + "'" + file + "' --json --max-nodes 700", direct), 0) << direct;
    auto value = [](const std::string& json) { return json.substr(json.rfind("\"value\":")); };
    EXPECT_EQ(value(out), value(direct));

    const std::string back = dir.Path("back.znp");
    EXPECT_EQ(RunCommand(tool + "'" + min + "' --write-problem '" + back + "'", out), 2);
    EXPECT_NE(out.find("at most 500 nodes"), std::string::npos) << out;
    EXPECT_EQ(
        RunCommand(tool + "'" + min + "' --max-nodes 700 --write-problem '" + back + "'", out), 0)
        << out;
    ASSERT_EQ(RunCommand(tool + "'" + back + "' --json --max-nodes 700", out), 0) << out;
    EXPECT_EQ(value(out), value(direct));
}
