// Integer runs end to end through the run control: the search's own cases
// and the report with its "Integer Solution" table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/effects.h"
#include "model/model.h"
#include "run/run.h"
#include "scratch.h"

using namespace kaldora;

namespace {

struct Recorder : RunEffects {
    std::string text;
    int boxes = 0;
    void MessageBox(const std::string& t, const std::string&, BoxKind) override {
        text = t;
        ++boxes;
    }
};

std::string Fixture(const std::string& name) {
    return std::string(KALDORA_FIXTURES) + "/integer/" + name;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

struct IntegerRun : ::testing::Test {
    Model M;
    Recorder fx;
    kaldora::testing::ScratchDir scratch{"bb-run"};
    std::string report = scratch / "bb-run.out";
    void Run(const std::string& file, bool dutch = false) {
        M.Dutch = dutch;
        M.dialogBuffer.Inputfile = Fixture(file);
        M.dialogBuffer.Outputfile = report;
        M.dialogBuffer.RBZuiver = 0;
        M.dialogBuffer.RBInteger = 1;
        StartKaldora(M, fx);
    }
};

}  // namespace

TEST_F(IntegerRun, NoIntegralSolutionIsError17InBothLanguages) {
    Run("noint.inp");
    EXPECT_EQ(M.gegevens.errorcode, 17);
    EXPECT_EQ(fx.text, "Kaldora Error 17\r\n\r\nThe integer problem is INFEASIBLE");
    Model D;
    Recorder dfx;
    D.Dutch = true;
    D.dialogBuffer = M.dialogBuffer;
    StartKaldora(D, dfx);
    EXPECT_EQ(dfx.text, "Kaldora Foutmelding 17\r\n\r\nHet geheeltallige probleem is ONOPLOSBAAR");
    // the report holds the relaxation's table and no integer table
    EXPECT_EQ(Slurp(report).find("Integer Solution"), std::string::npos);
}

TEST_F(IntegerRun, IntegralRelaxationNeedsNoBranching) {
    Run("integral.inp");
    EXPECT_EQ(M.gegevens.errorcode, 0);
    EXPECT_EQ(M.BBsubproblems, 1);
    EXPECT_DOUBLE_EQ(M.value, 12.0);
    EXPECT_EQ(fx.boxes, 1);
}

TEST_F(IntegerRun, BranchesToTheIntegralOptimumAndRestoresBounds) {
    Run("branch.inp");
    ASSERT_EQ(M.gegevens.errorcode, 0) << M.gegevens.error;
    EXPECT_GT(M.BBsubproblems, 1);
    EXPECT_NEAR(M.value, 46.0, 1e-9);
    EXPECT_EQ(M.S.top, nullptr);
    EXPECT_EQ(M.BBTemp, nullptr);
    EXPECT_EQ(M.takkenstack, nullptr);
    const double lo[] = {0, 0, 0, 0, 0}, hi[] = {10, 10, 10, 8, 5};
    ASSERT_EQ(M.arcs.size(), 5u);
    for (int j = 0; j < 5; ++j) {
        const arcdata& a = *M.arcs[j];
        EXPECT_DOUBLE_EQ(a.flipped ? -a.a - a.cap : a.a, lo[j]) << j;
        EXPECT_DOUBLE_EQ(a.flipped ? -a.a : a.a + a.cap, hi[j]) << j;
    }
}

TEST_F(IntegerRun, ReportWithIntegerTableMatchesGolden) {
    Run("branch.inp");
    ASSERT_EQ(M.gegevens.errorcode, 0);
    EXPECT_EQ(Slurp(report), Slurp(Fixture("branch.golden")));
}

// With every cost 0 no pivot moves the objective, in any subproblem: the
// cycling guard counts each subproblem's pivots afresh, so the search ends
// with the integral optimum instead of taking the whole search for one
// stall (error 20), depth-first and best-bound alike.
TEST_F(IntegerRun, ZeroCostsEndInTheIntegralOptimum) {
    for (bool bestBound : {false, true}) {
        SCOPED_TRACE(bestBound ? "best-bound" : "depth-first");
        Model Z;
        Recorder zfx;
        Z.BestBoundSearch = bestBound;
        Z.dialogBuffer = M.dialogBuffer;
        Z.dialogBuffer.Inputfile = Fixture("zero_costs.inp");
        Z.dialogBuffer.Outputfile = report;
        Z.dialogBuffer.RBZuiver = 0;
        Z.dialogBuffer.RBInteger = 1;
        StartKaldora(Z, zfx);
        EXPECT_EQ(Z.gegevens.errorcode, 0) << Z.gegevens.error;
        EXPECT_TRUE(Z.intoptimal);
        EXPECT_EQ(Z.value, 0.0);
    }
}
