// Save Network and Save Solution in the core: the rewritten file text, the
// saved tree read back as the next run's start, saved positions read back,
// parallel arcs, costs with many decimals, and the one-step replacement of
// the file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>

#include "files/save_sections.h"
#include "model/effects.h"
#include "model/model.h"
#include "pure/start.h"
#include "random_gen.h"
#include "random_pure.h"
#include "run/run.h"
#include "scratch.h"

namespace kaldora {
namespace {

namespace fs = std::filesystem;

// A folder of this test's own, removed with the object.
struct Scratch {
    testing::ScratchDir scratch;
    fs::path dir;
    explicit Scratch(const std::string& tag) : scratch("save-" + tag), dir(scratch.path()) {}
    std::string write(const std::string& name, const std::string& text) const {
        testing::Put((dir / name).string(), text);
        return (dir / name).string();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

std::string ReadAll(const std::string& path) { return testing::Slurp(path); }

// The run control answered by the test: at once or one step at a time.
struct Fx : RunEffects {
    std::string input, output;
    bool generalized = false, steps = false;
    bool StartDialog(Model& M) override {
        TTransferBuffer& b = M.dialogBuffer;
        b.Inputfile = input;
        b.Outputfile = output;
        b.RBStapTree = 0;
        b.RBStapNetwork = steps ? 1 : 0;
        b.RBDirect = steps ? 0 : 1;
        b.RBZuiver = generalized ? 0 : 1;
        b.RBGeneralized = generalized ? 1 : 0;
        b.RBInteger = 0;
        return true;
    }
};

void RunFile(Model& M, const Scratch& s, const std::string& file, bool generalized, bool steps) {
    Fx fx;
    fx.input = (s.dir / file).string();
    fx.output = (s.dir / "report.out").string();
    fx.generalized = generalized;
    fx.steps = steps;
    StartKaldora(M, fx);
}

// What a basis is: which arcs (by file order) are tree arcs, which non-tree
// arcs sit at their upper bound, and every arc's flow.
struct Basis {
    std::set<std::size_t> tree;
    std::set<std::size_t> upper;
    std::vector<double> flow;
};

Basis BasisOf(const Model& M) {
    Basis b;
    for (std::size_t k = 0; k < M.arcs.size(); ++k) {
        arcpointer p = M.arcs[k].get();
        if (M.pre[p->v] == p || M.pre[p->w] == p) b.tree.insert(k);
        else if (p->flipped) b.upper.insert(k);
        b.flow.push_back(Bepaalstroom(p, M.pre, M.netcap, M.generalized));
    }
    return b;
}

// Solves the problem, saves the solution, and reads the saved file as the
// start of a step-by-step run: the same basis, optimal at its first step.
void ExpectSavedSolutionReadsBack(const std::string& text, bool generalized,
                                  const std::string& tag) {
    SCOPED_TRACE(tag);
    Scratch s(tag);
    const std::string file = generalized ? "problem.gnp" : "problem.znp";
    const std::string path = s.write(file, text);
    Model M;
    RunFile(M, s, file, generalized, false);
    if (M.gegevens.errorcode != 0 || !M.optimal) return;  // only optimal ends are compared
    const Basis before = BasisOf(M);
    SaveResult r = SaveSolutionFile(M, path);
    ASSERT_TRUE(r.ok) << r.message;

    Model N;
    RunFile(N, s, file, generalized, true);
    ASSERT_EQ(N.gegevens.errorcode, 0) << N.gegevens.error << "\n" << ReadAll(path);
    EXPECT_TRUE(N.StartData);
    EXPECT_EQ(N.initname, "input");
    const Basis after = BasisOf(N);
    EXPECT_EQ(after.tree, before.tree);
    EXPECT_EQ(after.upper, before.upper);
    ASSERT_EQ(after.flow.size(), before.flow.size());
    for (std::size_t k = 0; k < before.flow.size(); ++k)
        EXPECT_NEAR(after.flow[k], before.flow[k], 1e-6) << "arc " << k;
    RunEffects quiet;
    NextStap(N, quiet);
    EXPECT_TRUE(N.finished);
    EXPECT_TRUE(N.optimal);
    EXPECT_EQ(N.counter, 1);
    EXPECT_NEAR(N.value, M.value, 1e-6 * (1 + std::fabs(M.value)));
}

TEST(SaveSolution, SavedTreeIsTheNextRunsStartPure) {
    ExpectSavedSolutionReadsBack(
        ReadAll(std::string(KALDORA_FIXTURES) + "/../../examples/prob01.znp"), false, "prob01");
    int optimal = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        testing::PureGenOptions o;
        o.maxNodes = 40;
        o.maxArcs = 300;
        testing::PureProblem P = testing::RandomPureProblem(seed, o);
        if (seed % 2 == 0) {
            // costs of three decimals: two would no longer name the arc
            for (auto& a : P.arcs)
                a.cost += 0.001 * static_cast<double>(1 + (a.from * 7 + a.to) % 9);
            P.costScale = 1000;
        }
        ExpectSavedSolutionReadsBack(P.Text(), false, "pure" + std::to_string(seed));
        if (::testing::Test::HasFailure()) break;
        ++optimal;
    }
    EXPECT_GT(optimal, 10);
}

TEST(SaveSolution, SavedQuasiTreeIsTheNextRunsStartGeneralized) {
    for (const char* f : {"gen_loop_enters.gnp", "gen_report_optimal.gnp",
                          "gen_start_loop_own_end.gnp", "gen_long_circuit_pivot.gnp"})
        ExpectSavedSolutionReadsBack(ReadAll(std::string(KALDORA_FIXTURES) + "/" + f), true, f);
    ExpectSavedSolutionReadsBack(
        ReadAll(std::string(KALDORA_FIXTURES) + "/../../examples/water1.gnp"), true, "water1");
    std::mt19937 rng(11);
    for (int k = 0; k < 30 && !::testing::Test::HasFailure(); ++k) {
        testgen::GenOptions o;
        o.n = 4 + k % 9;
        o.loopShare = 0.15;  // loops at a node, at either bound or in a circuit
        ExpectSavedSolutionReadsBack(testgen::ToText(testgen::RandomGen(rng, o)), true,
                                     "gen" + std::to_string(k));
    }
}

// Two parallel arcs with the same ends and cost but different capacities:
// one ends in the tree, the other at its upper bound. Each saved line must
// find its own arc again, or the flows change places.
TEST(SaveSolution, ParallelArcsWithTheSameEndsAndCostEachFindTheirOwnArc) {
    // Two arcs from A to B of cost 1, each written either way round ("B A -1"
    // names "A B 1"), with several capacities and supplies: the tree arc and
    // the one at a bound fall now on the older, now on the newer arc. Read as
    // before, the second line would name the same arc as the first.
    int k = 0;
    for (int older : {3, 8}) {
        for (int newer : {10, 20}) {
            for (bool olderReversed : {false, true}) {
                for (bool newerReversed : {false, true}) {
                    for (int supply : {5, 12, 15}) {
                        auto arc = [](int cap, bool reversed) {
                            return reversed ? "   B A -1 -" + std::to_string(cap) + " 0\n"
                                            : "   A B 1 0 " + std::to_string(cap) + "\n";
                        };
                        const std::string s = std::to_string(supply);
                        ExpectSavedSolutionReadsBack(
                            "two parallel arcs\nNAME           PAR   3\nARCS\n" +
                                arc(older, olderReversed) + arc(newer, newerReversed) +
                                "   B C 2 0 20\n   A C 5 0 3\nSUPPLY\n   A      " + s +
                                "\nDEMAND\n   C      " + s + "\nEND\n",
                            false, "parallel-pure" + std::to_string(k++));
                    }
                }
            }
        }
    }
    for (const char* arcs : {"   A B 1 0 10 -1 0.9\n   A B 1 0 8 -1 0.9\n",
                             "   A B 1 0 3 -1 1\n   A B 1 0 20 -1 1\n"}) {
        ExpectSavedSolutionReadsBack(
            std::string("two parallel arcs\nNAME           PAR   3\nARCS\n") + arcs +
                "   B C 2 0 20 -1 1\n   A C 5 0 3 -1 1\nSUPPLY\n   A      20\nDEMAND\n   C      "
                "12\nEND\n",
            true, "parallel-gen");
    }
}

// Each START line of two parallel arcs with the same ends and cost takes the
// newest arc no earlier line has taken: the second line moves the older arc
// to its upper bound, not the tree arc the first line made of the newer one.
TEST(SaveSolution, StartLinesOfParallelArcsTakeOneArcEach) {
    Scratch s("parallel-start");
    s.write(
        "p.znp",
        "parallel\nNAME           PA    2\nARCS\n   A B 1 0 4\n   A B 1 0 10\nSUPPLY\n   A      6\n"
        "DEMAND\n   B      6\nSTART\n       A       B      1.00    TREE\n       A       B      "
        "1.00    CEILING\nEND\n");
    Model M;
    RunFile(M, s, "p.znp", false, true);
    ASSERT_EQ(M.gegevens.errorcode, 0) << M.gegevens.error;
    const Basis b = BasisOf(M);
    EXPECT_EQ(b.tree, std::set<std::size_t>{1});
    EXPECT_EQ(b.upper, std::set<std::size_t>{0});
    EXPECT_NEAR(b.flow[0], 4, 1e-9);
    EXPECT_NEAR(b.flow[1], 2, 1e-9);
}

// A file without such duplicates reads as it always did: a START line given
// twice still names its one arc.
TEST(SaveSolution, StartLineGivenTwiceStillNamesItsArc) {
    Scratch s("twice");
    s.write("p.znp",
            "twice\nNAME           TW    2\nARCS\n   A B 1 0 10\nSUPPLY\n   A      5\nDEMAND\n   B "
            "     5\n"
            "START\n    A    B    1.00    TREE\n    A    B    1.00    TREE\nEND\n");
    Model M;
    RunFile(M, s, "p.znp", false, true);
    EXPECT_EQ(M.gegevens.errorcode, 7)
        << M.gegevens.error;  // the second TREE line closes a cycle, as before
}

TEST(SaveSolution, CostsGetTheDecimalsTheyNeed) {
    struct Case {
        double x;
        double tolerance;
        const char* text;
    } cases[] = {
        {3, 0, "  3.00"},          {-1.5, 0, " -1.50"},     {0.1, 0, "  0.10"},
        {1.234, 0, " 1.234"},      {2.0005, 0, "2.0005"},   {-0.001, 0, "-0.001"},
        {1.00001, 1e-4, "  1.00"}, {1.234, 1e-4, " 1.234"}, {-0.0, 0, "  0.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(SavedReal(c.x, 6, 2, c.tolerance), c.text) << c.x;
    EXPECT_EQ(std::strtod(SavedReal(1.0 / 3.0, 6, 2, 0).c_str(), nullptr), 1.0 / 3.0);
}

// ---------------------------------------------------------------- the text

// A model with three named nodes and the given positions, for the coordinate
// section alone.
void ThreeNodes(Model& M) {
    M.n = 3;
    New1(M);
    M.nodename[0] = "0";
    M.nodename[1] = "A";
    M.nodename[2] = "Bb";
    M.nodename[3] = "LongName";
    M.NWC[1] = {0, 0};
    M.NWC[2] = {500, 1000};
    M.NWC[3] = {999, 250};
}

TEST(SaveNetwork, CoordinateSectionReplacedAndEverythingElseKept) {
    Model M;
    ThreeNodes(M);
    const std::string coords =
        "      A      0   1000\n"
        "     Bb    500      0\n"
        "   LongName    999    750\n";
    struct Case {
        const char* name;
        std::string in, out;
    } cases[] = {
        {"no section: COORD before END", "title line\nNAME  X 3\nARCS\n   A Bb 1 0 1\nEND\n",
         "title line\nNAME  X 3\nARCS\n   A Bb 1 0 1\nCOORD\n" + coords + "END\n"},
        {"keyword line kept, data replaced",
         "t\nn 3\nCOORDINATES here\n   A 1 1\n   Bb 2 2\nARCS\n   A Bb 1 0 1\nEND\n",
         "t\nn 3\nCOORDINATES here\n" + coords + "ARCS\n   A Bb 1 0 1\nEND\n"},
        {"a second section dropped, stray lines and text after END kept",
         "COO title\nSTA second title\nARCS\n   A Bb 1 0 1\nCOO\n   A 5 5\nstray remark\nCOORD "
         "again\n   Bb 1 1\n"
         "SUPPLY\n   A      1\nEND\nCOO after the end\n   A 9 9\n",
         "COO title\nSTA second title\nARCS\n   A Bb 1 0 1\nCOO\n" + coords +
             "stray remark\nSUPPLY\n   A      1\nEND\nCOO after the end\n   A 9 9\n"},
        {"line ends kept: CRLF and no line end after END",
         "t\r\nn 3\r\nARCS\r\n   A Bb 1 0 1\r\nEND",
         "t\r\nn 3\r\nARCS\r\n   A Bb 1 0 1\r\nCOORD\r\n      A      0   1000\r\n     Bb    500    "
         "  0\r\n"
         "   LongName    999    750\r\nEND"},
        {"no END line: the section at the end", "t\nn 3\nARCS\n   A Bb 1 0 1",
         "t\nn 3\nARCS\n   A Bb 1 0 1\nCOORD\n" + coords},
    };
    for (const Case& c : cases) EXPECT_EQ(RewriteCoordSection(M, c.in), c.out) << c.name;
}

TEST(SaveNetwork, SavedPositionsReadBackUnchanged) {
    Scratch s("positions");
    const std::string path = s.write(
        "prob01.znp", ReadAll(std::string(KALDORA_FIXTURES) + "/../../examples/prob01.znp"));
    Model M;
    RunFile(M, s, "prob01.znp", false, false);
    ASSERT_EQ(M.gegevens.errorcode, 0) << M.gegevens.error;
    for (int x = 1; x <= M.n; ++x)
        M.NWC[x] = {(x * 137) % 1001, x == 1 ? 0 : x == 2 ? 1000 : (x * 311) % 1001};
    const std::string before = ReadAll(path);
    ASSERT_TRUE(SaveNetworkFile(M, path).ok);
    Model N;
    RunFile(N, s, "prob01.znp", false, false);
    ASSERT_EQ(N.gegevens.errorcode, 0) << N.gegevens.error;
    EXPECT_TRUE(N.NWCbekend);
    for (int x = 1; x <= M.n; ++x) {
        EXPECT_EQ(N.NWC[x].X, M.NWC[x].X) << x;
        EXPECT_EQ(N.NWC[x].Y, M.NWC[x].Y) << x;
    }
    // only the coordinate lines changed
    const std::string after = ReadAll(path);
    EXPECT_EQ(after.substr(0, after.find("COORDINATES")),
              before.substr(0, before.find("COORDINATES")));
    EXPECT_EQ(after.substr(after.find("END")), before.substr(before.find("END")));
}

TEST(SaveSolution, StartSectionLayoutPureAndGeneralized) {
    Scratch s("layout");
    s.write("p.znp",
            "t\nNAME           L     2\nARCS\n   A B 1.5 0 10\n   B A -2 0 4\nSUPPLY\n   A      3\n"
            "DEMAND\n   B      3\nSTART\n    A    B    1.5    BOTTOM\nEND\ntrailer\n");
    Model M;
    RunFile(M, s, "p.znp", false, false);
    ASSERT_EQ(M.gegevens.errorcode, 0) << M.gegevens.error;
    std::string text = RewriteStartSection(M, ReadAll((s.dir / "p.znp").string()));
    EXPECT_EQ(text,
              "t\nNAME           L     2\nARCS\n   A B 1.5 0 10\n   B A -2 0 4\nSUPPLY\n   A      "
              "3\nDEMAND\n   B      3\n"
              "START\n       A       B      1.50    TREE\n       B       A     -2.00    "
              "CEILING\nEND\ntrailer\n");
    s.write("g.gnp",
            "t\nNAME           G     2\nARCS\n   A B 1.5 0 10 -1 0.5\n   B A -2 0 4 -1 2\nSUPPLY\n"
            "   A      6\nDEMAND\n   B      1\nEND\n");
    Model G;
    RunFile(G, s, "g.gnp", true, true);  // loaded, not solved: the layout is what counts
    ASSERT_EQ(G.gegevens.errorcode, 0) << G.gegevens.error;
    text = RewriteStartSection(G, ReadAll((s.dir / "g.gnp").string()));
    const std::string start = text.substr(text.find("START"));
    // name 4, cost 6.2, the type word padded to 7, multipliers 9.4 as in the file
    std::regex line1(
        R"(\n       A       B      1\.50    (TREE   |BOTTOM |CEILING)      -1\.0000       0\.5000\n)");
    std::regex line2(
        R"(\n       B       A     -2\.00    (TREE   |BOTTOM |CEILING)      -1\.0000       2\.0000\n)");
    EXPECT_TRUE(std::regex_search(start, line1)) << start;
    EXPECT_TRUE(std::regex_search(start, line2)) << start;
}

// ---------------------------------------------------------------- the file

TEST(SaveFile, ReplacedInOneStepBesideTheFileKeepingItsMode) {
    Scratch s("replace");
    // user files with the names the old fixed temporary names would have had
    s.write("hulp.$$$", "mine\n");
    s.write("PROB.$$$", "mine too\n");
    const std::string path = s.write("PROB", "old\n");
    ::chmod(path.c_str(), 0640);
    int err = 0;
    ASSERT_TRUE(ReplaceFileContents(path, "new text\n", err)) << std::strerror(err);
    EXPECT_EQ(ReadAll(path), "new text\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadAll((s.dir / "hulp.$$$").string()), "mine\n");
    EXPECT_EQ(ReadAll((s.dir / "PROB.$$$").string()), "mine too\n");
    EXPECT_EQ(s.names(), (std::vector<std::string>{"PROB", "PROB.$$$", "hulp.$$$"}));
    // through a link the linked file is replaced and the link stays
    fs::create_symlink(path, s.dir / "link");
    ASSERT_TRUE(ReplaceFileContents((s.dir / "link").string(), "via link\n", err));
    EXPECT_TRUE(fs::is_symlink(s.dir / "link"));
    EXPECT_EQ(ReadAll(path), "via link\n");
}

TEST(SaveFile, FailuresLeaveEverythingAsItWas) {
    Scratch s("failures");
    Model M;
    ThreeNodes(M);
    // missing file
    SaveResult r = SaveNetworkFile(M, (s.dir / "missing.znp").string());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("missing.znp"), std::string::npos);
    EXPECT_NE(r.message.find("bestaat niet"), std::string::npos) << r.message;
    // a folder in the way
    fs::create_directory(s.dir / "dir.znp");
    M.Dutch = false;
    r = SaveSolutionFile(M, (s.dir / "dir.znp").string());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("a folder has that name"), std::string::npos) << r.message;
    EXPECT_TRUE(fs::is_directory(s.dir / "dir.znp"));
    EXPECT_EQ(s.names(), std::vector<std::string>{"dir.znp"});
}

}  // namespace
}  // namespace kaldora
