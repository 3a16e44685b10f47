// The report and the run log through the run control, as the start dialog
// drives it: a report or run log that is the problem file is refused before
// anything is written, the report replaces its file only when the run ends,
// and the relaxation's table is on disk before an integer search starts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "model/effects.h"
#include "model/messages.h"
#include "model/model.h"
#include "run/run.h"
#include "scratch.h"

using namespace kaldora;
using kaldora::testing::Put;
using kaldora::testing::ScratchDir;
using kaldora::testing::Slurp;
namespace fs = std::filesystem;

namespace {

std::string Fixture(const std::string& name) { return std::string(KALDORA_FIXTURES) + "/" + name; }

// Files of `dir` other than those named.
std::vector<std::string> Others(const fs::path& dir, std::vector<std::string> known) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string n = e.path().filename().string();
        if (std::find(known.begin(), known.end(), n) == known.end()) out.push_back(n);
    }
    return out;
}

// The start dialog answered OK with the given buffer; the run log as the
// desktop program keeps it; every pivot of a run at once calls `during`.
struct Dialog : RunEffects {
    std::string box;
    std::function<bool(const Model&)> during;
    bool Progress(const Model& M) override { return during ? during(M) : true; }
    void MessageBox(const std::string& t, const std::string&, BoxKind) override { box = t; }
};

struct StartRun {
    Model M;
    Dialog fx;
    void Run(const std::string& input, const std::string& output, const std::string& log,
             bool dutch = false, bool integer = false) {
        M.Dutch = dutch;
        M.runlogPath = log;
        M.dialogBuffer.Inputfile = input;
        M.dialogBuffer.Outputfile = output;
        M.dialogBuffer.RBDirect = 1;
        M.dialogBuffer.RBStapTree = M.dialogBuffer.RBStapNetwork = 0;
        KindFromFileName(M.dialogBuffer, input);
        if (integer) {
            M.dialogBuffer.RBZuiver = M.dialogBuffer.RBGeneralized = 0;
            M.dialogBuffer.RBInteger = 1;
        }
        StartKaldora(M, fx);
    }
};

}  // namespace

TEST(ReportFile, OutputOrRunLogThatIsTheProblemIsRefusedAndTheProblemStays) {
    ScratchDir dir("samefile");
    const std::string problem = dir / "p.znp";
    const std::string text = Slurp(Fixture("report/table01.znp"));
    ASSERT_FALSE(text.empty());
    Put(problem, text);
    fs::create_symlink(problem, dir / "link.znp");
    fs::create_hard_link(problem, dir / "hard.znp");
    fs::create_directories(dir / "sub");
    struct Case {
        std::string output, log;
    };
    std::string rel = fs::relative(problem, fs::current_path()).string();
    const Case cases[] = {
        {problem, ""},                                         // the same name
        {(dir.path() / "sub" / ".." / "p.znp").string(), ""},  // another spelling
        {rel, ""},                                             // relative to the working folder
        {dir / "link.znp", ""},                                // a symbolic link to it
        {dir / "hard.znp", ""},                                // a hard link
        {dir / "fine.out", problem},                           // the run log
        {dir / "fine.out", dir / "link.znp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output + " / " + c.log);
        for (bool dutch : {false, true}) {
            StartRun r;
            r.Run(problem, c.output, c.log, dutch);
            EXPECT_EQ(r.M.gegevens.errorcode, kErrWriteFailed);
            const std::string& named = c.log.empty() ? c.output : c.log;
            EXPECT_EQ(r.fx.box,
                      dutch ? "Kaldora Foutmelding 19\r\n\r\n" + named +
                                  " is de invoerfile zelf; kies een andere naam voor de uitvoer."
                            : "Kaldora Error 19\r\n\r\n" + named +
                                  " is the input file itself; choose another name for the output.");
            EXPECT_EQ(Slurp(problem), text);
            EXPECT_FALSE(fs::exists(dir / "fine.out"));
        }
    }
    // nothing but the files made here: no temporary file, no report
    EXPECT_EQ(Others(dir.path(), {"p.znp", "link.znp", "hard.znp", "sub"}),
              std::vector<std::string>{});
}

TEST(ReportFile, ARunLogNamingAMissingProblemIsNotCreated) {
    ScratchDir dir("samefile-missing");
    StartRun r;
    r.Run(dir / "absent.znp", dir / "rep.out", dir / "absent.znp");
    EXPECT_EQ(r.M.gegevens.errorcode, kErrWriteFailed);
    EXPECT_FALSE(fs::exists(dir / "absent.znp"));
    EXPECT_FALSE(fs::exists(dir / "rep.out"));
}

TEST(ReportFile, AFailedLoadKeepsTheOldReportUnlessItGotAsFarAsTheEcho) {
    ScratchDir dir("failedload");
    const std::string report = dir / "rep.out";
    struct Case {
        std::string file;
        int code;
        bool echo;
    };
    const Case cases[] = {
        {"load_errors/e12_bad_line.znp", 12, false},
        {"load_errors/e03_more_nodes.znp", 3, false},
        {"load_errors/absent.znp", 1, false},
        {"load_errors/e09_not_dual_feasible.znp", 9, true},
        {"load_errors/e14_nonzero_sum.znp", 14, true},
        {"load_errors/e15_blocking_node.znp", 15, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Put(report, "the old report\n");
        StartRun r;
        r.Run(Fixture(c.file), report, "");
        EXPECT_EQ(r.M.gegevens.errorcode, c.code);
        std::string now = Slurp(report);
        if (c.echo) EXPECT_EQ(now.rfind("   arcs ", 0), 0u) << now;
        else EXPECT_EQ(now, "the old report\n");
        // and without an old report, none is made before the echo
        fs::remove(report);
        StartRun again;
        again.Run(Fixture(c.file), report, "");
        EXPECT_EQ(fs::exists(report), c.echo);
        EXPECT_EQ(Others(dir.path(), {"rep.out"}), std::vector<std::string>{});
    }
}

TEST(ReportFile, TheReportReplacesItsFileOnlyWhenTheRunEnds) {
    ScratchDir dir("replace");
    const std::string report = dir / "rep.out";
    Put(report, "the old report\n");
    fs::permissions(report, fs::perms(0640));
    StartRun r;
    int checked = 0;
    std::string pending;
    r.fx.during = [&](const Model&) {
        // mid-run the report is as it was; the new one grows beside it
        EXPECT_EQ(Slurp(report), "the old report\n");
        auto others = Others(dir.path(), {"rep.out"});
        EXPECT_EQ(others.size(), 1u);
        if (others.size() == 1) {
            pending = others[0];
            EXPECT_EQ(pending.rfind(".rep.out.", 0), 0u) << pending;
            EXPECT_EQ(Slurp(dir / pending).rfind("   arcs ", 0), 0u);  // the echo is on disk
        }
        ++checked;
        return true;
    };
    r.Run(Fixture("../../examples/prob01.znp"), report, "");
    ASSERT_EQ(r.M.gegevens.errorcode, 0) << r.M.gegevens.error;
    EXPECT_GT(checked, 0);
    EXPECT_EQ(Slurp(report), Slurp(Fixture("report/prob01.report")));
    EXPECT_EQ(fs::status(report).permissions() & fs::perms::all, fs::perms(0640));  // kept
    EXPECT_EQ(Others(dir.path(), {"rep.out"}), std::vector<std::string>{});
}

TEST(ReportFile, ARunStoppedMidwayLeavesTheOldReport) {
    ScratchDir dir("stopped");
    const std::string report = dir / "rep.out";
    Put(report, "the old report\n");
    StartRun r;
    // the desktop program's Stop button in the progress box of a run at once
    r.fx.during = [](const Model& M) { return M.BBsubproblems < 3; };
    r.Run(Fixture("integer/slow.inp"), report, "", false, true);
    EXPECT_EQ(r.fx.box, "");                            // no result
    EXPECT_EQ(Slurp(report).rfind("   arcs ", 0), 0u);  // Stop keeps what was written
    EXPECT_EQ(Others(dir.path(), {"rep.out"}), std::vector<std::string>{});
}

TEST(ReportFile, TheRelaxationTableIsOnDiskBeforeTheSearch) {
    ScratchDir dir("relaxation");
    const std::string report = dir / "rep.out";
    StartRun r;
    bool seen = false;
    r.fx.during = [&](const Model& M) {
        if (!M.intgeneral || seen) return true;
        // the first pass of the search: the temporary report holds the echo
        // and the relaxation's whole table
        auto others = Others(dir.path(), {});
        EXPECT_EQ(others.size(), 1u);
        if (others.size() != 1) return true;
        std::string text = Slurp(dir / others[0]);
        EXPECT_NE(text.find("Recalculated Value"), std::string::npos) << text;
        EXPECT_EQ(text.find("Integer Solution"), std::string::npos);
        seen = true;
        return true;
    };
    r.Run(Fixture("integer/branch.inp"), report, "", false, true);
    ASSERT_EQ(r.M.gegevens.errorcode, 0) << r.M.gegevens.error;
    EXPECT_TRUE(seen);
    EXPECT_NE(Slurp(report).find("Integer Solution"), std::string::npos);
}

TEST(ReportFile, AReportThatIsADeviceIsWrittenInPlace) {
    StartRun r;
    r.Run(Fixture("report/table01.znp"), "/dev/null", "");
    EXPECT_EQ(r.M.gegevens.errorcode, 0) << r.M.gegevens.error;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(ReportFile, ReportInAFolderThatCannotTakeItIsErrorNineteen) {
    ScratchDir dir("nofolder");
    StartRun r;
    r.Run(Fixture("report/table01.znp"), dir / "missing/rep.out", "");
    EXPECT_EQ(r.M.gegevens.errorcode, kErrWriteFailed);
    EXPECT_EQ(r.fx.box, "Kaldora Error 19\r\n\r\nCannot write the output to " +
                            (dir / "missing/rep.out") + ".");
}

TEST(ReportFile, AReportThatIsALinkReplacesTheFileItPointsAt) {
    ScratchDir dir("link");
    fs::create_directories(dir.path() / "real");
    const std::string target = dir / "real/rep.out", link = dir / "rep.out";
    Put(target, "the old report\n");
    fs::create_symlink(target, link);
    StartRun r;
    r.Run(Fixture("../../examples/prob01.znp"), link, "");
    ASSERT_EQ(r.M.gegevens.errorcode, 0) << r.M.gegevens.error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Slurp(target), Slurp(Fixture("report/prob01.report")));
    EXPECT_EQ(Others(dir.path() / "real", {"rep.out"}), std::vector<std::string>{});
}
