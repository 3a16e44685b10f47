// The batch tool's own faults, through the program itself: output that names
// the problem, signals and aborts during a run, names that are not UTF-8 in
// --json, a temporary folder that is not there, problems that are not regular
// files or whose numbers overflow, and the --json, --steps and --quiet forms.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "scratch.h"

using kaldora::testing::Put;
using kaldora::testing::ScratchDir;
using kaldora::testing::Slurp;
namespace fs = std::filesystem;

namespace {

// The joined path is not normalized, so a name may climb out with "../../examples/...". Tests that
// expect the path in a message compare it in this same unnormalized form.
std::string Fixture(const std::string& name) { return std::string(KALDORA_FIXTURES) + "/" + name; }

// The iterator skips "." and ".." but does list other dot files, so a leftover ".rep.out."
// temporary shows up here. Its order is unspecified, hence the sort: callers compare the result
// with a literal list.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// One run of kaldora-solve with its own temporary folder (TMPDIR), working
// folder and captured output.
struct Tool {
    // Must stay the first member: the initializers of tmpdir and cwd below use it, and members are
    // initialized in the order they are declared.
    ScratchDir dir{"batch"};
    // Lies inside the default working folder, so a listing of cwd always includes "tmp". A test
    // may change this before Start to hand the tool another TMPDIR.
    std::string tmpdir = dir / "tmp";
    std::string cwd = dir.path().string();
    pid_t pid = -1;
    int status = -1;  // exit status; 128 + n for a death by signal n
    std::string out, err;

    Tool() { fs::create_directories(tmpdir); }

    // Forks and returns at once, leaving the run in `pid` so that a test can signal it; each Start
    // needs a Wait before the next one, which reaps the child and collects its output. Relative
    // names in `args` are resolved by the tool against cwd, because the child changes folder
    // before it executes the program.
    void Start(const std::vector<std::string>& args) {
        std::string o = dir / "stdout.txt", e = dir / "stderr.txt";
        pid = fork();
        if (pid == 0) {
            // Both captures go to files rather than pipes, so a long output can never block the
            // child while the test is sleeping or waiting.
            int fo = open(o.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            int fe = open(e.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fo, 1);
            dup2(fe, 2);
            // 99 here and 98 after execv mark a failure of the harness itself; they differ from
            // the codes 0, 1, 2 and 64 that the tests expect of the tool. _exit leaves without
            // running the exit handlers or flushing the stdio buffers copied from the test
            // process.
            if (chdir(cwd.c_str()) != 0) _exit(99);
            struct rlimit none {};  // no core files from the abort tests
            setrlimit(RLIMIT_CORE, &none);
            // An empty tmpdir runs the tool with TMPDIR unset, which is not the same as set to an
            // empty string.
            if (tmpdir.empty()) unsetenv("TMPDIR");
            else setenv("TMPDIR", tmpdir.c_str(), 1);
            // The pointers refer to the strings in `args`, which outlive the call. execv takes
            // non-const pointers for historical reasons and does not modify the text, so the casts
            // are harmless.
            std::vector<char*> argv{const_cast<char*>(KALDORA_SOLVE)};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(KALDORA_SOLVE, argv.data());
            // Reached only when execv fails, since on success it does not return.
            _exit(98);
        }
    }
    // Blocks without a time limit until the child ends, then fills status, out and err.
    int Wait() {
        int st = 0;
        waitpid(pid, &st, 0);
        // A tool that catches signal n and exits with 128 + n gives the same status as one killed
        // by it: SIGTERM, 15, is 143 either way. Tests that must tell the two apart have to look
        // at the error output.
        status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        out = Slurp(dir / "stdout.txt");
        err = Slurp(dir / "stderr.txt");
        // The captures lie in the default working folder, so they are removed to let tests compare
        // the folder's listing with exactly the files the tool should leave.
        fs::remove(dir / "stdout.txt");
        fs::remove(dir / "stderr.txt");
        return status;
    }
    int Run(const std::vector<std::string>& args) {
        Start(args);
        return Wait();
    }
    // Waits (up to 60 s) until a file whose name starts with `prefix` is in `folder`.
    bool AwaitFile(const std::string& folder, const std::string& prefix) {
        // 6000 rounds of 10 ms each make the 60 seconds; the time spent listing the folder comes
        // on top.
        for (int i = 0; i < 6000; ++i) {
            for (const auto& n : Names(folder))
                if (n.rfind(prefix, 0) == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

// "null" counts too, because JSON has no infinity and nlohmann writes a non-finite number as null.
// The search is case-sensitive: "INFEASIBLE" passes, but a text with "info" in it would be
// reported.
bool HasInfinity(const std::string& s) {
    return s.find("Inf") != std::string::npos || s.find("inf") != std::string::npos ||
           s.find("NaN") != std::string::npos || s.find("nan") != std::string::npos ||
           s.find("null") != std::string::npos;
}

}  // namespace

TEST(BatchTool, OutputNamingTheProblemIsRefusedBeforeAnythingIsWritten) {
    Tool t;
    const std::string text = Slurp(Fixture("../../examples/prob01.znp"));
    Put(t.dir / "p.znp", text);
    fs::create_symlink(t.dir / "p.znp", t.dir / "link.znp");
    // The same file is reached by its plain name, an absolute path, "./" and a symlink on either
    // side, so comparing the names as text would not be enough. Each case needs at least three
    // entries for the trace below.
    const std::vector<std::vector<std::string>> cases = {
        {"p.znp", "-o", "p.znp"},
        {t.dir / "p.znp", "-o", "./p.znp"},
        {"p.znp", "-o", t.dir / "link.znp"},
        {"link.znp", "-o", "p.znp"},
        {"p.znp", "--log", "p.znp"},
        {"p.znp", "-o", "fine.out", "--log", "./link.znp"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + " " + args[1] + " " + args[2]);
        EXPECT_EQ(t.Run(args), 2);
        EXPECT_NE(t.out.find("Kaldora Error 19\n\n"), std::string::npos) << t.out;
        EXPECT_NE(t.out.find(" is the input file itself; choose another name for the output."),
                  std::string::npos)
            << t.out;
        EXPECT_EQ(Slurp(t.dir / "p.znp"), text);
        // Matters for the last case, where -o is acceptable and only --log names the problem: the
        // refusal has to come before the report is created.
        EXPECT_FALSE(fs::exists(t.dir / "fine.out"));
    }
    std::vector<std::string> dutch = {"--dutch", "p.znp", "-o", "p.znp"};
    EXPECT_EQ(t.Run(dutch), 2);
    EXPECT_NE(t.out.find("Kaldora Foutmelding 19\n\np.znp is de invoerfile zelf; kies een andere "
                         "naam voor de uitvoer."),
              std::string::npos)
        << t.out;
    EXPECT_EQ(Slurp(t.dir / "p.znp"), text);
    EXPECT_EQ(Names(t.tmpdir), std::vector<std::string>{});
}

TEST(BatchTool, SigintAndSigtermStopTheRunAndLeaveTheOldReport) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        for (bool toFile : {true, false}) {
            // A fresh Tool for each combination, so that no file of an earlier run can satisfy
            // AwaitFile or disturb the listings.
            Tool t;
            std::string report = t.dir / "rep.out";
            Put(report, "the old report\n");
            std::vector<std::string> args = {Fixture("integer/slow.inp"), "--log", t.dir / "r.log"};
            // With -o the temporary file is made beside the report, as ".rep.out." plus a suffix;
            // without it the report goes to a "kaldora-report-" file in TMPDIR. The wait below
            // looks in the matching folder.
            if (toFile) args.insert(args.end(), {"-o", report});
            t.Start(args);
            // the search is under way once the report's temporary file exists
            ASSERT_TRUE(toFile ? t.AwaitFile(t.cwd, ".rep.out.")
                               : t.AwaitFile(t.tmpdir, "kaldora-report-"));
            // Lets the run get past creating the file, so the signal arrives during the work. The
            // fixture has to run clearly longer than this, or the tool would finish before the
            // kill.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            kill(t.pid, sig);
            EXPECT_EQ(t.Wait(), 128 + sig);
            const char* name = sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : "SIGHUP";
            EXPECT_EQ(t.err, std::string("kaldora-solve: stopped by ") + name + "\n");
            EXPECT_EQ(t.out, "");
            EXPECT_EQ(Slurp(report), "the old report\n");
            // no run-log line, no temporary file anywhere
            EXPECT_FALSE(fs::exists(t.dir / "r.log"));
            // Names lists dot files as well, so this also proves that the temporary report is
            // gone; "tmp" is the TMPDIR folder itself.
            EXPECT_EQ(Names(t.cwd), (std::vector<std::string>{"rep.out", "tmp"}));
            EXPECT_EQ(Names(t.tmpdir), std::vector<std::string>{});
        }
    }
}

TEST(BatchTool, AnAbortOrAKillLeavesTheReportWholeAndAnAbortLeavesNoTemporaryFile) {
    for (int sig : {SIGABRT, SIGQUIT, SIGKILL}) {
        SCOPED_TRACE(sig);
        Tool t;
        std::string report = t.dir / "rep.out";
        Put(report, "the old report\n");
        t.Start({Fixture("integer/slow.inp"), "-o", report});
        ASSERT_TRUE(t.AwaitFile(t.cwd, ".rep.out."));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kill(t.pid, sig);
        EXPECT_EQ(t.Wait(), 128 + sig);
        EXPECT_EQ(Slurp(report), "the old report\n");
        // SIGKILL cannot be caught, so the process has no chance to remove its temporary file.
        // Only the old report is required to survive it.
        if (sig != SIGKILL) {
            EXPECT_EQ(Names(t.cwd), (std::vector<std::string>{"rep.out", "tmp"}));
        }
        // the private report of a run without -o
        t.Start({Fixture("integer/slow.inp")});
        ASSERT_TRUE(t.AwaitFile(t.tmpdir, "kaldora-report-"));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kill(t.pid, sig);
        EXPECT_EQ(t.Wait(), 128 + sig);
        if (sig != SIGKILL) {
            EXPECT_EQ(Names(t.tmpdir), std::vector<std::string>{});
        }
    }
}

TEST(BatchTool, JsonOnNamesThatAreNotUtf8IsValidWithReplacementCharacters) {
    Tool t;
    // a Latin-1 e-acute, and a UTF-8 name cut at 10 bytes inside a character
    std::string latin1 = "Caf\xE9", cut = "a\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
    std::string problem = "names\nProblem name : NAMES    2\nARCS\n   " + latin1 + "  " + cut +
                          "  1  0  10\nSUPPLY\n   " + latin1 + "        5\nDEMAND\n   " + cut +
                          "        5\nEND\n";
    std::string file = t.dir / "n\xE9.znp";  // a file name that is not UTF-8 either
    Put(file, problem);
    ASSERT_EQ(t.Run({file, "--json"}), 0) << t.err;
    // With false as third argument a syntax error gives a discarded value instead of an exception,
    // so the assertion can print the output. The parser also rejects invalid UTF-8, so a raw name
    // byte let through would fail here.
    auto j = nlohmann::json::parse(t.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << t.out;
    ASSERT_EQ(j["arcs"].size(), 1u);
    // EF BF BD is U+FFFD, the replacement character, in UTF-8; the lone E9 byte became one of
    // them.
    EXPECT_EQ(j["arcs"][0]["from"], "Caf\xEF\xBF\xBD");
    EXPECT_EQ(j["arcs"][0]["to"], "a\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xEF\xBF\xBD");
    EXPECT_EQ(j["arcs"][0]["flow"], 5);
    // an error text holding the file name
    std::string missing = t.dir / "gone\xE9.znp";
    EXPECT_EQ(t.Run({missing, "--json"}), 2);
    j = nlohmann::json::parse(t.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << t.out;
    EXPECT_EQ(j["errorcode"], 1);
    EXPECT_NE(j["error"].get<std::string>().find("gone\xEF\xBF\xBD.znp"), std::string::npos);
}

TEST(BatchTool, ATemporaryFolderThatIsNotThereIsAClearError) {
    Tool t;
    Put(t.dir / "plain", "x");
    // One path does not exist, the other exists but is a regular file; neither can hold a
    // temporary file.
    for (std::string tmp : {t.dir / "absent", t.dir / "plain"}) {
        SCOPED_TRACE(tmp);
        t.tmpdir = tmp;
        EXPECT_EQ(t.Run({Fixture("../../examples/prob01.znp")}), 2);
        EXPECT_EQ(t.err, "kaldora-solve: cannot create a temporary report file\n");
        // --json and -o need no temporary file
        EXPECT_EQ(t.Run({Fixture("../../examples/prob01.znp"), "--json"}), 0) << t.err;
        EXPECT_EQ(t.Run({Fixture("../../examples/prob01.znp"), "-o", t.dir / "rep.out"}), 0)
            << t.err;
    }
}

TEST(BatchTool, AProblemThatIsNotARegularFileSaysSo) {
    Tool t;
    std::string fifo = t.dir / "pipe.znp";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // These would hang a tool that simply opened and read them: opening a FIFO for reading blocks
    // until a writer comes, and /dev/zero has no end. As Wait has no time limit, a regression
    // shows as a test that does not finish.
    for (std::string special : {t.dir.path().string(), std::string("/dev/zero"), fifo}) {
        SCOPED_TRACE(special);
        EXPECT_EQ(t.Run({special, "--kind", "pure"}), 2);
        EXPECT_NE(
            t.out.find("Kaldora Error 1\n\nThe input file " + special + " is not a regular file."),
            std::string::npos)
            << t.out;
        EXPECT_EQ(t.Run({special, "--kind", "pure", "--dutch"}), 2);
        EXPECT_NE(t.out.find("Kaldora Foutmelding 1\n\nInvoerfile " + special +
                             " is geen gewoon bestand."),
                  std::string::npos)
            << t.out;
    }
}

TEST(BatchTool, MultipliersThatOverflowEndInTheNumericalFailureNeverInAnInfinity) {
    Tool t;
    for (std::string kind : {"generalized", "integer"}) {
        SCOPED_TRACE(kind);
        std::string report = t.dir / "rep.out";
        EXPECT_EQ(t.Run({Fixture("gen_overflow_chain.gnp"), "--kind", kind, "-o", report, "--log",
                         t.dir / "r.log"}),
                  2);
        EXPECT_NE(
            t.out.find("Kaldora Error 21\n\nNumerical failure: the numbers grow beyond the range "
                       "of the computation"),
            std::string::npos)
            << t.out;
        // Checks all three places where a number could appear: the screen, the report and the run
        // log.
        EXPECT_FALSE(HasInfinity(t.out + Slurp(report) + Slurp(t.dir / "r.log")));
        EXPECT_EQ(t.Run({Fixture("gen_overflow_chain.gnp"), "--kind", kind, "--json", "--steps"}),
                  2);
        auto j = nlohmann::json::parse(t.out, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << t.out;
        EXPECT_EQ(j["errorcode"], 21);
        // Any null in the output fails this, including one that is legitimate in a step entry,
        // such as the empty leaving arc of an optimal last step.
        EXPECT_FALSE(HasInfinity(t.out)) << t.out;
    }
}

TEST(BatchTool, JsonNumbersAreFreeOfRoundingNoise) {
    Tool t;
    // 0.1 + 0.2 meet on one arc: 0.30000000000000004 in binary
    Put(t.dir / "sum.znp",
        "sums\nProblem name : SUMS    5\nARCS\n   S  A  1  0.1  0.1\n   S  B  1  0.2  0.2\n   A  M "
        " 1  0  10\n"
        "   B  M  1  0  10\n   M  T  1  0  10\n   S  T  5  0  10\nSUPPLY\n   S        1\nDEMAND\n  "
        " T        1\nEND\n");
    ASSERT_EQ(t.Run({t.dir / "sum.znp", "--json"}), 0) << t.out << t.err;
    // The comma after 0.3 pins the end of the number, so 0.30000000000000004 would not match. The
    // text also depends on the keys being written in the order flow, from, to.
    EXPECT_NE(t.out.find("{\"flow\":0.3,\"from\":\"M\",\"to\":\"T\""), std::string::npos) << t.out;
    // 0.3 units over three arcs of cost 1 make 0.9, and 0.7 units at cost 5 make 3.5: together
    // 4.4.
    EXPECT_NE(t.out.find("\"value\":4.4}"), std::string::npos) << t.out;
    // whole numbers without a fraction, thirds to 12 digits
    ASSERT_EQ(t.Run({Fixture("../../examples/water1.gnp"), "--json"}), 0);
    EXPECT_NE(t.out.find("{\"flow\":20,\"from\":\"A\",\"to\":\"B\""), std::string::npos) << t.out;
    EXPECT_NE(t.out.find("{\"flow\":66.6666666667,"), std::string::npos) << t.out;
}

TEST(BatchTool, JsonWithStepsHoldsTheIterationLog) {
    Tool t;
    std::string prob = Fixture("../../examples/prob01.znp");
    ASSERT_EQ(t.Run({prob, "--steps"}), 0);
    // Copied, since the next Run replaces t.out.
    std::string table = t.out;
    ASSERT_EQ(t.Run({prob, "--json", "--steps"}), 0);
    auto j = nlohmann::json::parse(t.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << t.out;
    const auto& steps = j["steps"];
    ASSERT_EQ(steps.size(), j["counter"].get<std::size_t>());
    // The last entry is the optimality test, not a pivot, and is checked after the loop. Writing i
    // + 1 < size rather than i < size - 1 keeps an empty list from wrapping the unsigned size.
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        EXPECT_EQ(steps[i]["iteration"], i + 1);
        EXPECT_EQ(steps[i]["status"], "pivot");
        // the same arcs and value as the table's row
        auto arc = [](const nlohmann::json& a) {
            auto pad = [](std::string n) {
                // Right-aligns the node names in four columns as the table prints them: an arc
                // from A to B becomes "(   A,   B)". A name of four or more characters is left as
                // it is, without a negative count.
                return std::string(n.size() < 4 ? 4 - n.size() : 0, ' ') + n;
            };
            return "(" + pad(a["from"]) + "," + pad(a["to"]) + ")";
        };
        char value[32];
        std::snprintf(value, sizeof value, "%.2f", steps[i]["value"].get<double>());
        std::string leaving = arc(steps[i]["leaving"]), entering = arc(steps[i]["entering"]);
        std::size_t at = table.find(leaving);
        EXPECT_NE(at, std::string::npos) << leaving;
        EXPECT_NE(table.find(entering), std::string::npos) << entering;
        EXPECT_NE(table.find(value), std::string::npos) << value;
    }
    EXPECT_EQ(steps.back()["status"], "optimal");
    // The final entry keeps the key "leaving" with a null value but leaves "value" out altogether;
    // readers of the log must handle both forms.
    EXPECT_TRUE(steps.back()["leaving"].is_null());
    EXPECT_FALSE(steps.back().contains("value"));
    // without --steps no log
    ASSERT_EQ(t.Run({prob, "--json"}), 0);
    EXPECT_FALSE(nlohmann::json::parse(t.out).contains("steps"));
}

TEST(BatchTool, QuietPrintsOnlyTheResult) {
    Tool t;
    std::string prob = Fixture("../../examples/prob01.znp");
    ASSERT_EQ(t.Run({prob, "--quiet"}), 0);
    // Compares the whole output, so any extra line, such as a banner or a progress message, fails.
    EXPECT_EQ(t.out,
              "Kaldora has successfully solved the network problem in file '" + prob + "'.\n");
    EXPECT_EQ(t.Run({Fixture("report/infeasible01.znp"), "--quiet"}), 1);
    EXPECT_EQ(t.out, "Kaldora Error 16\n\nThe problem is INFEASIBLE!\n");
    // the report still goes to -o
    ASSERT_EQ(t.Run({prob, "--quiet", "-o", t.dir / "rep.out"}), 0);
    EXPECT_NE(t.out.find("stored in the Data-window and in '" + (t.dir / "rep.out")),
              std::string::npos);
    EXPECT_EQ(Slurp(t.dir / "rep.out"), Slurp(Fixture("report/prob01.report")));
    // The runs above without -o must have removed their private report as well.
    EXPECT_EQ(Names(t.tmpdir), std::vector<std::string>{});
}

TEST(BatchTool, ADimacsProblemOrAConversionIsNeverWrittenOver) {
    Tool t;
    const std::string dimacs = "c two nodes\np min 2 1\nn 1 5\nn 2 -5\na 1 2 0 10 3\n";
    Put(t.dir / "p.min", dimacs);
    Put(t.dir / "q.znp", Slurp(Fixture("../../examples/prob01.znp")));
    const std::vector<std::vector<std::string>> cases = {
        {"p.min", "-o", "p.min"},
        {"p.min", "--log", "./p.min"},
        {"p.min", "--write-dimacs", "p.min"},
        {"q.znp", "--write-problem", "./q.znp"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + " " + args[1] + " " + args[2]);
        EXPECT_EQ(t.Run(args), 2);
        // Searches both streams together, as the test does not prescribe which of them carries the
        // refusal.
        EXPECT_NE(
            (t.out + t.err).find(" is the input file itself; choose another name for the output."),
            std::string::npos)
            << t.out << t.err;
        EXPECT_EQ(Slurp(t.dir / "p.min"), dimacs);
        EXPECT_EQ(Slurp(t.dir / "q.znp"), Slurp(Fixture("../../examples/prob01.znp")));
    }
    // the DIMACS problem itself solves
    EXPECT_EQ(t.Run({"p.min", "-o", "p.out"}), 0) << t.out << t.err;
    EXPECT_EQ(Names(t.tmpdir), std::vector<std::string>{});
}

TEST(BatchTool, VersionAndHelpAnswerAndEndWithoutAProblem) {
    Tool t;
    ASSERT_EQ(t.Run({"--version"}), 0);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(t.out.rfind("kaldora-solve ", 0), 0u) << t.out;
    // "PROBLEM" stands for the usage text, which --version must not print.
    EXPECT_EQ(t.out.find("PROBLEM"), std::string::npos);
    ASSERT_EQ(t.Run({"--help"}), 0);
    EXPECT_NE(t.out.find("--version"), std::string::npos);
    // An unknown option has its own exit status, apart from the 2 of a refused or failed problem.
    EXPECT_EQ(t.Run({"--no-such-option"}), 64);
}
