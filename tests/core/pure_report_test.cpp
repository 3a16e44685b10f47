// The pure report writers and the run-log line, byte for byte.
#include <gtest/gtest.h>

#include <sstream>

#include "files/report.h"
#include "pure_helpers.h"

using namespace kaldora;
using kaldora::testing::ExpectGolden;
using kaldora::testing::Loaded;
using kaldora::testing::Problem;
using kaldora::testing::Slurp;

namespace {

std::string Fixture(const std::string& name) {
    return Slurp(std::string(KALDORA_FIXTURES) + "/" + name);
}

// The row of the solution table for the arc written first as `tail`.
std::string RowOf(const std::string& report, const std::string& start) {
    std::istringstream in(report);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(start, 0) == 0 && line.size() > 60) return line;
    return {};
}

}  // namespace

// Names wider than their fields, a flipped arc, a node without arcs, a number
// wider than its field, lower bounds in the value.
TEST(PureReport, ProblemEcho) {
    Loaded L(Fixture("report/echo01.znp"), "echo01.znp");
    ASSERT_EQ(L.code(), 0) << L.M.error;
    ExpectGolden(L.Report(), "report/echo01.echo");
}

// The table of a START tree before any pivot: tree arcs out of their bounds,
// arcs at their ceiling by the START section and by their reduced cost, and
// an arc with a negative cost brought back to its lower bound.
TEST(PureReport, SolutionTableOfAStartTree) {
    Loaded L(Fixture("report/table01.znp"), "table01.znp");
    ASSERT_EQ(L.code(), 0) << L.M.error;
    WriteSolution(L.M);
    EXPECT_FALSE(L.M.data.failed());
    ExpectGolden(L.Report(), "report/table01.report");
}

TEST(PureReport, MarksAndRoundingNearZero) {
    // file cost -1e-9: stored reversed with cost 1e-9, at its upper bound
    Loaded L(Problem(2, "ARCS\n   A B -1e-9 1 5\n   B A 2 0 5\nEND\n"));
    ASSERT_EQ(L.code(), 0) << L.M.error;
    // both arcs are stored from B to A: reduced costs 1e-9 - 1.5 and 2 - 1.5
    L.M.pot[1] = 1.5;
    WriteSolution(L.M);
    std::string report = L.Report();
    std::string ab = RowOf(report, "  A    B");
    ASSERT_FALSE(ab.empty()) << report;
    EXPECT_EQ(ab.substr(8, 16), "    1.00    5.00");  // at its upper bound, no flow mark
    EXPECT_EQ(ab[24], ' ');
    EXPECT_EQ(ab.substr(32, 8), "    0.00");  // the tiny cost without a minus sign
    EXPECT_EQ(ab.substr(40, 9), "   -1.50*");
    EXPECT_EQ(ab.substr(49, 12), "     ceiling");
    EXPECT_EQ(ab.substr(61), "    1.50    0.00");  // tail first, in the file's terms
    std::string ba = RowOf(report, "  B    A");
    EXPECT_EQ(ba.substr(40, 9), "    0.50 ");
    EXPECT_EQ(ba.size(), 77u);
}

TEST(PureReport, FlowMarksOnBothSides) {
    Loaded L(Fixture("report/table01.znp"), "table01.znp");
    ASSERT_EQ(L.code(), 0);
    WriteSolution(L.M);
    std::string report = L.Report();
    EXPECT_EQ(RowOf(report, "  A    T").substr(16, 9), "   -3.00*");  // below its lower bound
    EXPECT_EQ(RowOf(report, "  B    T").substr(16, 9), "    9.00*");  // above its upper bound
    EXPECT_EQ(RowOf(report, "  S    B").substr(16, 9), "    6.00 ");  // at its upper bound
}

TEST(PureReport, EchoOfAProblemWithoutArcs) {
    Loaded L(Problem(1, "SUPPLY\n   A      0\nEND\n"));
    ASSERT_EQ(L.code(), 0) << L.M.error;
    EXPECT_EQ(L.Report(), "   arcs              c      a       b \nValue :         0.00\n\n");
    WriteSolution(L.M);
    EXPECT_EQ(L.Report(),
              "   arcs              c      a       b \nValue :         0.00\n\n"
              "   arcs .     a .    flow.     b .     c . marg.cost  arctype . pot[v] . pot[w]\n"
              "\nRecalculated Value :         0.00\n");
}

TEST(PureReport, RunLogLine) {
    Model M;
    M.gegevens.date = " 5-12-94";
    M.gegevens.initname = "input";
    M.inputfile = "prob01.znp";
    M.n = 8;
    M.m = 12;
    M.value = 123.456;
    M.degcount = 2;
    M.counter = 9;
    M.inittime = 0.05;
    M.time = 1.234;
    EXPECT_EQ(
        RunLogLine(M),
        "   5-12-94  Kaldora   inputprob01.znp    8    12      123.46     2     9   0.05  1.23\n");
    M.gegevens.initname = "trivial";
    M.inputfile = "a.znp";
    M.value = -1e7;
    EXPECT_EQ(
        RunLogLine(M),
        "   5-12-94  Kaldora trivial   a.znp    8    12-10000000.00     2     9   0.05  1.23\n");
}

TEST(PureReport, RunLogLineOfARunThatDidNotLoad) {
    Model M;
    M.inputfile = "missing.znp";
    std::string today;
    Date(today);
    EXPECT_EQ(RunLogLine(M), Str(today, 10) +
                                 "  Kaldora        missing.znp    0     0        0.00     0"
                                 "     0   0.00  0.00\n");
}
