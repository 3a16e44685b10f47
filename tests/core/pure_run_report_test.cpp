// Whole pure runs through the batch tool: the report (echo and solution
// table) and the run-log line, byte for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "pure_helpers.h"

using kaldora::testing::ExpectGolden;
using kaldora::testing::Slurp;
using kaldora::testing::TempPath;

namespace {

struct Outcome {
    int status = -1;
    std::string report;
    std::string log;
};

// Solves dir/file with the working directory in dir, so that the file name in
// the run log is the bare name.
Outcome Solve(const std::string& dir, const std::string& file) {
    Outcome r;
    std::string report = TempPath("run-report"), log = TempPath("run-log");
    std::string cmd = "cd '" + dir + "' && '" + std::string(KALDORA_SOLVE) + "' " + file + " -o '" +
                      report + "' --log '" + log + "' >/dev/null 2>&1";
    int st = std::system(cmd.c_str());
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.report = Slurp(report);
    r.log = Slurp(log);
    std::filesystem::remove(report);
    std::filesystem::remove(log);
    return r;
}

const std::string kExamples = std::string(KALDORA_FIXTURES) + "/../../examples";
const std::string kReports = std::string(KALDORA_FIXTURES) + "/report";

// The run-log line without its date (first 10 characters) and its two times
// (the last 13 characters before the line break), which differ from run to run.
std::string LogFields(const std::string& log) {
    if (log.size() < 23 || log.back() != '\n') return "malformed: " + log;
    return log.substr(10, log.size() - 10 - 14);
}

}  // namespace

TEST(PureRunReport, OptimalFirstLesson) {
    Outcome r = Solve(kExamples, "prob01.znp");
    EXPECT_EQ(r.status, 0);
    ExpectGolden(r.report, "report/prob01.report");
    EXPECT_EQ(LogFields(r.log), "  Kaldora trivialprob01.znp    8    12      186.00     1     9");
}

TEST(PureRunReport, OptimalFromAStartTree) {
    Outcome r = Solve(kExamples, "start01.znp");
    EXPECT_EQ(r.status, 0);
    ExpectGolden(r.report, "report/start01.report");
    EXPECT_EQ(LogFields(r.log), "  Kaldora   inputstart01.znp    8    12      186.00     0     4");
}

TEST(PureRunReport, InfeasibleRunStillGetsItsTable) {
    Outcome r = Solve(kReports, "infeasible01.znp");
    EXPECT_EQ(r.status, 1);
    ExpectGolden(r.report, "report/infeasible01.report");
    EXPECT_EQ(LogFields(r.log),
              "  Kaldora trivialinfeasible01.znp    3     3       60.00     0     4");
}

TEST(PureRunReport, FailedLoadStillLogsALine) {
    Outcome r = Solve(std::string(KALDORA_FIXTURES) + "/load_errors", "e13_negative_capacity.znp");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.report, "");
    EXPECT_EQ(LogFields(r.log),
              "  Kaldora        e13_negative_capacity.znp    2     0        0.00     0     0");
}
