// DIMACS minimum-cost-flow files: the reader's errors, the refusals of the
// converters, round trips both ways, and DIMACS problems solved by
// kaldora-solve to the optimum LEMON finds reading the same file.
#include <gtest/gtest.h>

#include <lemon/dimacs.h>
#include <lemon/list_graph.h>
#include <lemon/network_simplex.h>
#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "files/dimacs.h"
#include "tool_run.h"

using namespace kaldora;

namespace {

using kaldora::testing::ReadWhole;
using Scratch = kaldora::testing::ScratchDir;

// kaldora-solve with `args`; with `tool` false, `args` is the whole command.
int Solve(const std::string& args, std::string& out, bool tool = true) {
    return kaldora::testing::RunCommand(tool ? std::string(KALDORA_SOLVE) + " " + args : args, out);
}

double JsonValue(const std::string& json) {
    std::size_t at = json.find("\"value\":");
    return at == std::string::npos ? -1e300 : std::stod(json.substr(at + 8));
}

// A random balanced problem with integer data: supplies made by a flow that
// lies within the bounds, so it is feasible unless `loose` is set (then the
// supplies are random and may be infeasible).
std::string RandomDimacs(std::mt19937& rng, int n, bool loose) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int m = pick(n, 4 * n);
    std::vector<long long> supply(n + 1, 0);
    std::ostringstream arcs;
    for (int j = 0; j < m; ++j) {
        int f = j < n ? j + 1 : pick(1, n);
        int t = pick(1, n);
        if (t == f) t = f % n + 1;
        int lo = pick(0, 3) == 0 ? pick(1, 5) : 0;
        int hi = lo + pick(0, 20);
        int cost = pick(-5, 20);
        int flow = pick(lo, hi);
        supply[f] += flow;
        supply[t] -= flow;
        arcs << "a " << f << " " << t << " " << lo << " " << hi << " " << cost << "\n";
    }
    if (loose) {
        for (int x = 1; x <= n; ++x) supply[x] = 0;
        for (int k = 0; k < n / 2; ++k) {
            int a = pick(1, n), b = pick(1, n), q = pick(1, 30);
            supply[a] += q;
            supply[b] -= q;
        }
    }
    std::ostringstream os;
    os << "c random problem\np min " << n << " " << m << "\n";
    for (int x = 1; x <= n; ++x)
        if (supply[x] != 0) os << "n " << x << " " << supply[x] << "\n";
    os << arcs.str();
    return os.str();
}

}  // namespace

TEST(Dimacs, ReaderNamesTheFaultyLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"c nothing\n", "no problem line"},
        {"n 1 5\np min 2 0\n", "line 1: a data line before the problem line"},
        {"p max 2 1\na 1 2 0 1 1\n", "line 1: expected one problem line"},
        {"p min 2 1\np min 2 1\n", "line 2: expected one problem line"},
        {"p min 2 1\na 1 3 0 1 1\n", "line 2: node 3 is not between 1 and 2"},
        {"p min 2 1\nn 0 4\n", "line 2: node 0 is not between 1 and 2"},
        {"p min 2 1\na 1 2 0 1.5 1\n", "line 2: expected"},
        {"p min 2 1\nx 1 2\n", "line 2: expected"},
        {"p min 2 2\na 1 2 0 1 1\n", "announces 2 arcs, the file has 1"},
        // supplies of one node add up: a sum beyond 64 bits is refused, not wrapped
        {"p min 2 0\nn 1 9223372036854775807\nn 1 1\n", "line 3: the supply of node 1 is beyond"},
        {"p min 2 0\nn 2 -9223372036854775807\nn 2 -2\n", "line 3: the supply of node 2 is beyond"},
        // more nodes than any run takes: refused before anything is allocated
        {"p min 65535 0\n", "line 1: too many nodes (at most 65534)"},
        {"p min 1000000000 0\n", "line 1: too many nodes"},
    };
    for (const Case& c : cases) {
        NetworkTable t;
        std::string error;
        EXPECT_FALSE(ReadDimacs(c.text, t, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
    }
    // comments, blank lines and CR LF line ends are fine; supplies add up
    NetworkTable t;
    std::string error;
    ASSERT_TRUE(
        ReadDimacs("c a\r\n\r\np min 3 1\r\nn 1 4\r\nn 1 1\r\nn 3 -5\r\na 1 3 0 9 2\r\n", t, error))
        << error;
    EXPECT_EQ(t.n, 3);
    EXPECT_EQ(t.supply[1], 5);
    EXPECT_EQ(t.names[2], "2");
    // through the batch tool with --json: the fault still comes as its one JSON object
    Scratch s("dimacs-json-fault");
    std::string bad = s.Write("bad.min", "p min 2 1\na 1 3 0 1 1\n"), out;
    EXPECT_EQ(
        Solve("(timeout 20 " + std::string(KALDORA_SOLVE) + " " + bad + " --json 2>/dev/null)", out,
              false),
        2);
    const auto j = nlohmann::json::parse(out);
    EXPECT_EQ(j["errorcode"], 12);
    EXPECT_NE(j["error"].get<std::string>().find("line 2: node 3 is not between 1 and 2"),
              std::string::npos)
        << out;
}

TEST(Dimacs, ConvertersRefuseWhatTheOtherFormatCannotHold) {
    NetworkTable t;
    std::string error, text;
    // more nodes than a problem file may have
    ASSERT_TRUE(ReadDimacs("p min 501 1\na 1 501 0 1 1\n", t, error));
    EXPECT_FALSE(ProblemText(t, "big", text, error));
    EXPECT_NE(error.find("at most 500 nodes"), std::string::npos) << error;
    // a kept name that a problem file cannot read back
    ASSERT_TRUE(
        ReadDimacs("p min 2 1\nc node 1 Hoogeveen12x\nc node 2 B\na 1 2 0 1 1\n", t, error));
    EXPECT_FALSE(ProblemText(t, "names", text, error));
    EXPECT_NE(error.find("Hoogeveen12x"), std::string::npos) << error;
    // a supply beyond the 32-bit amounts of DEM and SUP lines
    ASSERT_TRUE(ReadDimacs("p min 2 1\nn 1 3000000000\nn 2 -3000000000\na 1 2 0 1 1\n", t, error));
    EXPECT_FALSE(ProblemText(t, "amount", text, error));
    EXPECT_NE(error.find("32-bit"), std::string::npos) << error;
    // a fractional bound has no place in a DIMACS file
    Scratch s("dimacs-test");
    std::string out;
    std::string p =
        s.Write("frac.znp",
                "t\nNodes          FRAC  2\nARCS\n   A B 1 0 2.5\nSUPPLY\n   A       1\n"
                "DEMAND\n   B       1\nEND\n");
    EXPECT_EQ(Solve(p + " --write-dimacs " + s.Path("frac.min"), out), 2);
    EXPECT_NE(out.find("integer bounds and costs only, not 2.5"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(s.Path("frac.min")));
    // a generalized problem is not a minimum-cost-flow problem
    p = s.Write("gen.znp", "t\nNodes          GEN   2\nARCS\n   A B 1 0 2 -1 2\nEND\n");
    EXPECT_EQ(Solve(p + " --write-dimacs " + s.Path("gen.min"), out), 2);
    EXPECT_NE(out.find("not a pure network"), std::string::npos) << out;
}

TEST(Dimacs, AnInputThatIsNotARegularFileIsRefusedNotWaitedOn) {
    // A named pipe without a writer, a device without end and a folder, read
    // as DIMACS (to solve or to convert) or converted from the problem-file
    // side: each refused at once as the problem reader refuses it. (The
    // timeout turns a stalled read into a failure, not a stalled suite.)
    Scratch s("dimacs-test");
    std::string fifo = s.Path("pipe.min");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string folder = s.Path("folder.min");
    std::filesystem::create_directories(folder);
    std::string out;
    for (const std::string& special : {fifo, folder, std::string("/dev/zero")}) {
        SCOPED_TRACE(special);
        for (const std::string& what : {std::string(" --format dimacs --quiet"),
                                        " --format dimacs --write-problem " + s.Path("p.znp")}) {
            EXPECT_EQ(Solve("timeout 20 " + std::string(KALDORA_SOLVE) + " " + special + what, out,
                            false),
                      2);
            EXPECT_NE(
                out.find("kaldora-solve: The input file " + special + " is not a regular file.\n"),
                std::string::npos)
                << out;
        }
        EXPECT_EQ(
            Solve("timeout 20 " + std::string(KALDORA_SOLVE) + " " + special +
                      " --format problem --kind pure --dutch --write-dimacs " + s.Path("p.min"),
                  out, false),
            2);
        EXPECT_NE(
            out.find("Kaldora Foutmelding 1: Invoerfile " + special + " is geen gewoon bestand."),
            std::string::npos)
            << out;
        EXPECT_FALSE(std::filesystem::exists(s.Path("p.znp")));
        EXPECT_FALSE(std::filesystem::exists(s.Path("p.min")));
    }
}

TEST(Dimacs, RoundTripsBothWays) {
    Scratch s("dimacs-test");
    std::string out;
    // problem file -> DIMACS -> problem file: names, bounds, costs and
    // supplies kept, so the same optimum; the second trip changes no byte
    std::string example = std::string(KALDORA_FIXTURES) + "/../../examples/prob01.znp";
    ASSERT_EQ(Solve(example + " --write-dimacs " + s.Path("a.min"), out), 0) << out;
    ASSERT_EQ(Solve(s.Path("a.min") + " --write-problem " + s.Path("b.znp"), out), 0) << out;
    NetworkTable original, back;
    std::string error;
    ASSERT_TRUE(ReadProblemTable(example, false, original, error)) << error;
    ASSERT_TRUE(ReadProblemTable(s.Path("b.znp"), false, back, error)) << error;
    EXPECT_EQ(back.names, original.names);
    EXPECT_EQ(back.supply, original.supply);
    ASSERT_EQ(back.arcs.size(), original.arcs.size());
    for (std::size_t j = 0; j < back.arcs.size(); ++j) {
        EXPECT_EQ(back.arcs[j].from, original.arcs[j].from);
        EXPECT_EQ(back.arcs[j].to, original.arcs[j].to);
        EXPECT_EQ(back.arcs[j].cost, original.arcs[j].cost);
        EXPECT_EQ(back.arcs[j].lower, original.arcs[j].lower);
        EXPECT_EQ(back.arcs[j].upper, original.arcs[j].upper);
    }
    std::string v1, v2, v3;
    ASSERT_EQ(Solve(example + " --json", v1), 0);
    ASSERT_EQ(Solve(s.Path("b.znp") + " --json", v2), 0);
    ASSERT_EQ(Solve(s.Path("a.min") + " --json", v3), 0);
    EXPECT_DOUBLE_EQ(JsonValue(v2), JsonValue(v1));
    EXPECT_DOUBLE_EQ(JsonValue(v3), JsonValue(v1));
    ASSERT_EQ(Solve(s.Path("b.znp") + " --write-dimacs " + s.Path("c.min"), out), 0) << out;
    EXPECT_EQ(ReadWhole(s.Path("c.min")), ReadWhole(s.Path("a.min")));

    // DIMACS -> problem file -> DIMACS: the same file again (numbered nodes,
    // two of them isolated)
    std::string dimacs =
        "c minimum-cost flow problem written by Kaldora\np min 5 3\nn 1 7\nn 4 -7\n"
        "a 1 2 0 10 3\na 2 4 1 8 -2\na 1 4 0 3 5\n";
    std::string written = s.Write("d.min", dimacs);
    ASSERT_EQ(Solve(written + " --write-problem " + s.Path("d.znp") + " --write-dimacs " +
                        s.Path("d2.min"),
                    out),
              0)
        << out;
    ASSERT_EQ(Solve(s.Path("d.znp") + " --write-dimacs " + s.Path("e.min"), out), 0) << out;
    EXPECT_EQ(ReadWhole(s.Path("e.min")), ReadWhole(written));
    EXPECT_EQ(ReadWhole(s.Path("d2.min")), ReadWhole(written));
    // --format dimacs reads a DIMACS file of any name
    std::string renamed = s.Write("d.txt", dimacs);
    ASSERT_EQ(Solve(renamed + " --format dimacs --json", v1), 0) << v1;
    EXPECT_DOUBLE_EQ(JsonValue(v1), 3 * 7 - 2 * 7);
}

// The same file read by LEMON's DIMACS reader and solved by its network
// simplex: the same optimum, and infeasible exactly when LEMON says so.
TEST(Dimacs, SolvedToLemonsOptimum) {
    Scratch s("dimacs-test");
    std::mt19937 rng(1313);
    int optimal = 0, infeasible = 0;
    for (int trial = 0; trial < 60; ++trial) {
        int n = 3 + trial % 40;
        std::string text = RandomDimacs(rng, n, trial % 4 == 3);
        std::string name = "r";
        name += std::to_string(trial);
        std::string path = s.Write(name + ".min", text);
        SCOPED_TRACE(text);

        using G = lemon::ListDigraph;
        G g;
        G::ArcMap<long long> lower(g), cap(g), cost(g);
        G::NodeMap<long long> supply(g);
        std::ifstream in(path);
        lemon::readDimacsMin(in, g, lower, cap, cost, supply);
        lemon::NetworkSimplex<G, long long, long long> ns(g);
        ns.lowerMap(lower).upperMap(cap).costMap(cost).supplyMap(supply);
        auto res = ns.run();

        std::string out;
        int status = Solve(path + " --json", out);
        if (res == lemon::NetworkSimplex<G, long long, long long>::OPTIMAL) {
            ASSERT_EQ(status, 0) << out;
            EXPECT_NEAR(JsonValue(out), static_cast<double>(ns.totalCost()), 1e-6);
            ++optimal;
        } else {
            // infeasible while loading (blocking node, 15) or by the pivots (16)
            EXPECT_NE(out.find("\"errorcode\":1"), std::string::npos) << out;
            EXPECT_NE(out.find("INFEASIBLE"), std::string::npos) << out;
            EXPECT_GE(status, 1);
            ++infeasible;
        }
    }
    EXPECT_GT(optimal, 30);
    EXPECT_GT(infeasible, 3);
}
