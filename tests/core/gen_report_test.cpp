// The generalized report: the problem echo and the solution table byte for
// byte against golden files (an optimal and an infeasible run), the integer
// table's flows, and the batch tool's JSON for generalized problems.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <random>

#include "files/report.h"
#include "gen_testkit.h"

using namespace kaldora;
using namespace kaldora::testgen;

namespace {
// One arc line of the echo, as printf writes it.
std::string EchoLine(const std::string& v, const std::string& w, double c, double lo, double hi,
                     double mv, double mw) {
    char line[256];
    std::snprintf(line, sizeof line, "%3s%12s%8.2f%8.2f%8.2f%8.2f%8.2f\n", v.c_str(), w.c_str(), c,
                  lo, hi, mv, mw);
    return line;
}
}  // namespace

TEST(GenReport, GoldenFiles) {
    struct Case {
        const char* problem;
        const char* golden;
        int errorcode;
        double value;
    } cases[] = {
        {"gen_report_optimal.gnp", "gen_report_optimal.out", 0, 39.5},
        {"gen_report_infeasible.gnp", "gen_report_infeasible.out", kErrInfeasible, 59},
    };
    for (const Case& c : cases) {
        std::string text = ReadWhole(Fixture(c.problem));
        GenProblem P = ParseGen(text);
        Model M;
        GenRun run = RunGen(M, text, &P, c.problem);
        EXPECT_EQ(run.errorcode, c.errorcode) << c.problem;
        EXPECT_EQ(run.broken, "") << c.problem;
        EXPECT_EQ(run.report, ReadWhole(Fixture(c.golden))) << c.problem;
        // the table's recalculated value replaces the tracked one
        EXPECT_DOUBLE_EQ(M.value, c.value) << c.problem;
    }
}

// Every echo field as printf's "%8.2f" writes it: quarter multiples up to
// 10^12, of both signs, and decimals that round (2.675, 1.005, ...), in
// random problems. (The problem text holds six significant digits.)
TEST(GenReport, EchoNumbersAreWrittenAsPrintfWritesThem) {
    std::mt19937 rng(2718);
    auto small = [&rng]() { return static_cast<double>(rng() % 400) / 4; };
    auto quarter = [&rng, &small]() {
        switch (rng() % 3) {
        case 0: return small();
        case 1: return static_cast<double>(rng() % 40000) / 4;
        default: return static_cast<double>(rng() % 999999) * 1e6;
        }
    };
    static const double decimals[] = {0.8, 0.1, 2.675, 1.005, 0.125, 0.375, 33.333, 1e-3};
    for (int trial = 0; trial < 20; ++trial) {
        GenOptions o;
        o.n = 4 + trial;
        o.arcsPerNode = 3;
        GenProblem P = RandomGen(rng, o);
        for (GenArc& a : P.arcs) {
            a.c = rng() % 5 == 0 ? decimals[rng() % 8] : quarter();
            if (rng() % 3 == 0) a.c = -a.c;
            a.lo = rng() % 2 ? 0 : small();
            a.hi = a.lo == 0 ? quarter() : a.lo + small();
            if (a.hi == a.lo) a.hi = a.lo + 0.25;
            a.writeMults = true;
            if (rng() % 3 == 0) a.mv = -decimals[rng() % 8];
            if (rng() % 3 == 0 && a.from != a.to) a.mw = decimals[rng() % 8];
        }
        Model M;
        GenRun run = RunGen(M, ToText(P), nullptr, "echo-numbers-" + std::to_string(trial));
        for (const GenArc& a : P.arcs) {
            const std::string line =
                EchoLine(P.names[a.from], P.names[a.to], a.c, a.lo, a.hi, a.mv, a.mw);
            EXPECT_NE(run.report.find(line), std::string::npos) << line;
        }
    }
}

// Echoes longer than the tables' write buffer (32 KiB, so that
// its ends fall inside names and numbers): the echo is every arc line, in
// print order, as printf writes it, and nothing else.
TEST(GenReport, LongEchoIsWholeAcrossTheWriteBuffer) {
    std::mt19937 rng(1414);
    for (int n : {150, 260, 333}) {
        GenOptions o;
        o.n = n;
        o.arcsPerNode = 4 + n % 3;
        GenProblem P = RandomGen(rng, o);
        for (std::size_t j = 0; j < P.arcs.size(); j += 7) P.arcs[j].c = 1.0 / 3 + j;
        for (int x = 1; x <= n; x += 5) P.names[x] = "Node" + std::to_string(x) + "xy";
        Model M;
        GenRun run = RunGen(M, ToText(P), nullptr, "long-echo-" + std::to_string(n));
        std::string expected = "   arcs              c      a       b  mult_v   mult_w";
        for (int i = 1; i <= M.n; ++i) {
            if (!M.print[i]) continue;
            expected += '\n';
            for (arcpointer p = M.print[i]; p; p = p->succ) {
                const double s = p->flipped ? -1 : 1;
                const double lo = p->flipped ? -p->a - p->cap : p->a;
                const double hi = p->flipped ? -p->a : p->a + p->cap;
                expected += EchoLine(M.nodename[p->v], M.nodename[p->w], s * p->c, lo, hi,
                                     s * p->multv, s * p->multw);
            }
        }
        expected += "\nValue : ";
        ASSERT_GT(expected.size(), std::size_t{1} << 15) << n;  // more than one buffer
        EXPECT_EQ(run.report.substr(0, expected.size()), expected) << n;
    }
}

TEST(GenReport, IntegerTableTakesTheIntegerFlowsInRowOrder) {
    std::string text = ReadWhole(Fixture("gen_report_optimal.gnp"));
    Model M;
    RunGen(M, text, nullptr, "integer");
    // one integer flow per row, rows in print order
    std::vector<double> flows = {3, 8, 0, 2, 0, 2};
    TIntFlowPointer* tail = &M.Intflows;
    for (double f : flows) {
        *tail = new PIntFlowPointer;
        (*tail)->flow = f;
        tail = &(*tail)->next;
    }
    M.intgeneral = true;
    std::string path = ScratchPath("integer-table.out");
    M.data.Rewrite(path);
    WriteGenSolution(M);
    M.data.Close();
    std::string table = ReadWhole(path);
    std::filesystem::remove(path);
    // rows: Amsterdam-B, Amsterdam-C, B-C, B-D, C-C, C-Amsterdam
    EXPECT_NE(table.find("Amsterdam      B    1.00    3.00 "), std::string::npos) << table;
    EXPECT_NE(table.find("Amsterdam      C    0.00    8.00 "), std::string::npos) << table;
    EXPECT_NE(table.find("   B      D    0.00    2.00 "), std::string::npos) << table;
    EXPECT_NE(table.find("   C   Amsterdam    0.00    2.00 "), std::string::npos) << table;
    // 2*3 + 4*8 + 1*2 + 0
    EXPECT_DOUBLE_EQ(M.value, 40);
}

namespace {

struct Batch {
    int status = -1;
    nlohmann::json json;
};

Batch RunBatch(const std::string& args) {
    Batch b;
    std::string cmd = std::string(KALDORA_SOLVE) + " " + args + " --json 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    while (std::size_t got = std::fread(buf, 1, sizeof buf, p)) out.append(buf, got);
    int rc = pclose(p);
    b.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    b.json = nlohmann::json::parse(out, nullptr, false);
    return b;
}

}  // namespace

TEST(GenBatch, JsonReportsTheRecalculatedValueAndTheFlowsInFileTerms) {
    Batch b = RunBatch(Fixture("gen_report_optimal.gnp"));
    ASSERT_EQ(b.status, 0);
    ASSERT_TRUE(b.json.is_object());
    EXPECT_EQ(b.json["errorcode"], 0);
    EXPECT_DOUBLE_EQ(b.json["value"].get<double>(), 39.5);
    // every arc in file order, with its file direction and flow
    const char* from[] = {"Amsterdam", "B", "C", "Amsterdam", "C", "B"};
    const char* to[] = {"B", "C", "C", "C", "Amsterdam", "D"};
    double flow[] = {3, 0, 0, 8, 2, 1.5};
    ASSERT_EQ(b.json["arcs"].size(), 6u);
    for (int j = 0; j < 6; ++j) {
        EXPECT_EQ(b.json["arcs"][j]["from"], from[j]);
        EXPECT_EQ(b.json["arcs"][j]["to"], to[j]);
        EXPECT_NEAR(b.json["arcs"][j]["flow"].get<double>(), flow[j], 1e-9) << j;
    }
    EXPECT_EQ(b.json["arcs"][4]["type"], "ceiling");
}

TEST(GenBatch, KindsAndExitStatuses) {
    // the kind from the extension or from --kind
    std::string copy = ScratchPath("batch-problem.dat");
    std::filesystem::copy_file(Fixture("gen_report_optimal.gnp"), copy,
                               std::filesystem::copy_options::overwrite_existing);
    Batch b = RunBatch(copy + " --kind generalized");
    EXPECT_EQ(b.status, 0);
    EXPECT_DOUBLE_EQ(b.json["value"].get<double>(), 39.5);
    std::filesystem::remove(copy);

    Batch inf = RunBatch(Fixture("gen_report_infeasible.gnp"));
    EXPECT_EQ(inf.status, 1);
    EXPECT_EQ(inf.json["errorcode"], kErrInfeasible);
    EXPECT_EQ(inf.json["error"], "The problem is INFEASIBLE");
    EXPECT_DOUBLE_EQ(inf.json["value"].get<double>(), 59);

    std::string singular = WriteScratch(
        "batch-singular.gnp",
        "gain one\nNAME           SING  2\nARC\n   A B 1 0 5\n   B A 1 0 5\nSTART\n   A B 1 TREE\n"
        "   B A 1 TREE\nEND\n");
    Batch s = RunBatch(singular);
    EXPECT_EQ(s.status, 2);
    EXPECT_EQ(s.json["errorcode"], kErrSingular);
    EXPECT_EQ(s.json["error"], "Numerical failure: the basis is singular.");
    std::filesystem::remove(singular);
}
