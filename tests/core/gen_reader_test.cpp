// The generalized reader: arc lines with and without multipliers and the
// integrality mark, the storage of arcs of negative cost, START lines that
// build quasi-trees, and its errors with their own texts.
#include <gtest/gtest.h>

#include <string>

#include "files/problem_file.h"
#include "files/readers.h"
#include "gen_testkit.h"
#include "generalized/gen_start.h"

using namespace kaldora;
using namespace kaldora::testgen;

namespace {

// Reads a generalized problem text into M (the echo goes to a scratch file).
int Load(Model& M, const std::string& text, bool dutch = false) {
    M.Dutch = dutch;
    M.generalized = true;
    New4(M);
    M.data.Rewrite(ScratchPath("reader.out"));
    ProblemFile net(text);
    ReadGenNetworkParameters(M, net);
    M.data.Close();
    return M.errorcode;
}

std::string Problem(int n, const std::string& body) {
    char head[64];
    std::snprintf(head, sizeof head, "%-15s%-6s%d\n", "NAME", "TEST", n);
    return std::string("title\n") + head + body;
}

}  // namespace

TEST(GenReader, ArcLines) {
    struct Case {
        const char* line;
        double multv, multw;
        bool integer;
    } cases[] = {
        {"   A B 3 1 4", -1, 1, false},     // ends after the capacity
        {"   A B 3 1 4   ", -1, 1, false},  // blanks after it change nothing
        {"   A B 3 1 4 -1 0.5", -1, 0.5, false},
        {"   A B 3 1 4 -1 0.5 INT", -1, 0.5, true},
        {"   A B 3 1 4 -2 1.5 I N T", -2, 1.5, true},  // blanks do not count
        {"   A B 3 1 4 -1 0.5 INTEGER", -1, 0.5, false},
        {"   A B 3 1 4 -1 0.5 FIXED", -1, 0.5, false},
    };
    for (const Case& c : cases) {
        Model M;
        ASSERT_EQ(Load(M, Problem(2, std::string("ARC\n") + c.line + "\nEND\n")), 0) << c.line;
        ASSERT_EQ(M.m, 1);
        arcpointer a = M.arcs[0].get();
        EXPECT_EQ(a->multv, c.multv) << c.line;
        EXPECT_EQ(a->multw, c.multw) << c.line;
        EXPECT_EQ(a->integerflow, c.integer) << c.line;
        EXPECT_EQ(a->a, 1);
        EXPECT_EQ(a->cap, 3);
        EXPECT_FALSE(a->flipped);
        EXPECT_EQ(M.netcap[1], c.multv * 1);  // the lower bound is booked
        EXPECT_EQ(M.netcap[2], c.multw * 1);
        EXPECT_EQ(M.value, 3);
        EXPECT_EQ(M.outarcs[1], a);
        EXPECT_EQ(M.print[1], a);
    }
}

TEST(GenReader, TextWhereANumberBelongsIsError12OnItsLine) {
    for (const char* line : {"   A B 3 1 4 INT", "   A B 3 1 4 -1", "   A B 3 1 4 -1 x"}) {
        Model M;
        EXPECT_EQ(Load(M, Problem(2, std::string("ARC\n   A B 1 0 1\n") + line + "\nEND\n")), 12)
            << line;
        EXPECT_EQ(M.error, "Something is wrong with the inputfile in line 5.") << line;
    }
}

TEST(GenReader, AnArcOfNegativeCostKeepsItsDirectionAtItsUpperBound) {
    Model M;
    ASSERT_EQ(Load(M, Problem(2, "ARC\n   A B -3 1 4 -1 2\nEND\n")), 0);
    arcpointer a = M.arcs[0].get();
    EXPECT_EQ(a->v, 1);
    EXPECT_EQ(a->w, 2);
    EXPECT_EQ(a->c, 3);
    EXPECT_EQ(a->cap, 3);
    EXPECT_EQ(a->a, -4);
    EXPECT_EQ(a->multv, 1);
    EXPECT_EQ(a->multw, -2);
    EXPECT_TRUE(a->flipped);
    EXPECT_EQ(M.netcap[1], -4);
    EXPECT_EQ(M.netcap[2], 8);
    EXPECT_EQ(M.value, -12);
    // and it reports its upper bound as its flow
    EXPECT_EQ(Bepaalstroom(a, M.pre, M.netcap, true), 4);
}

TEST(GenReader, OneNodeQuasiTreesAndUnbalancedSupplies) {
    Model M;
    ASSERT_EQ(Load(M, Problem(3,
                              "ARC\n   A B 1 0 5\n   B C 1 0 5\nSUPPLY\n   A      7\n"
                              "DEMAND\n   C      2\nEND\n")),
              0);  // supplies need not balance
    std::vector<int> roots;
    for (wortelwijzer p = M.firstwortel; p; p = p->next) roots.push_back(p->wortel);
    EXPECT_EQ(roots, (std::vector<int>{3, 2, 1}));
    for (int x = 1; x <= 3; ++x) {
        EXPECT_EQ(M.pred[x], x);
        EXPECT_EQ(M.pre[x], nullptr);
        EXPECT_EQ(M.size[x], 1);
        EXPECT_EQ(M.circuit_factor[x], 1);
        EXPECT_EQ(M.thr[x], x);
    }
    EXPECT_EQ(M.netcap[1], 7);
    EXPECT_EQ(M.netcap[3], -2);
    EXPECT_FALSE(M.StartData);
}

TEST(GenReader, StartLinesFindTheirArcWithinATenThousandth) {
    const std::string arcs = "ARC\n   A B 2.5 0 5 -1 0.5\n   B A 1 0 5\n";
    struct Case {
        const char* line;
        int error;
    } cases[] = {
        {"   A B 2.50005 TREE -1 0.5", 0},
        {"   A B 2.5 TREE -1.00005 0.49995", 0},
        {"   A B 2.501 TREE -1 0.5", 6},
        {"   A B 2.5 TREE", 6},  // −1 and 1 are not the arc's multipliers
        {"   B A 1 TREE", 0},    // a type word that ends the line: −1 and 1
        {"   B A 1 TREE -1 1", 0},
        {"   A B 2.5 TREE -1 0.5 7", 0},  // rest of the line ignored
        {"   A B 2.5 BRANCH -1 0.5", 5},
        {"   A B 2.5 TREE -1", 12},
    };
    for (const Case& c : cases) {
        Model M;
        EXPECT_EQ(Load(M, Problem(2, arcs + "START\n" + c.line + "\nEND\n")), c.error) << c.line;
        if (c.error == 0) {
            EXPECT_TRUE(M.StartData) << c.line;
        }
    }
}

TEST(GenReader, StartLineOfANegativeCostArc) {
    Model M;
    ASSERT_EQ(
        Load(M, Problem(
                    2, "ARC\n   A B -3 1 4 -1 2\n   B A 1 0 9\nSTART\n   A B -3 TREE -1 2\nEND\n")),
        0);
    arcpointer a = M.arcs[0].get();
    EXPECT_TRUE(a->start);
    EXPECT_FALSE(a->flipped);  // a tree arc is turned back to its lower bound
    EXPECT_EQ(a->c, -3);
    EXPECT_EQ(a->a, 1);
    EXPECT_EQ(M.pre[1], a);
}

TEST(GenReader, ErrorTexts) {
    struct Case {
        const char* body;
        int n;
        int error;
        const char* english;
        const char* dutch;
    } cases[] = {
        {"ARC\n   A B 1 0 1\n   B C 1 0 1\nEND\n", 2, 3,
         "The problem has more nodes as stated in the inputfile",
         "Het probleem bevat meer knopen dan opgegeven in de invoerfile"},
        {"ARC\n   A B 1 0 1\nSUPPLY\n   C      1\nEND\n", 2, 3,
         "The problem has more nodes as stated in the inputfile",
         "Het probleem bevat meer knopen dan opgegeven in de invoerfile"},
        {"ARC\n   A B 1 0 1\nEND\n", 3, 4,
         "The problem has fewer nodes as stated in the inputfile.",
         "Het probleem bevat minder knopen dan opgegeven in de invoerfile."},
        {"ARC\n   A B 1 0 1\nSTART\n   A B 1 CEIL\nEND\n", 2, 5,
         "Incorrect arctype in initial solution in inputfile. ",
         "Bij inlezing initi\xC3\xABle oplossing is onbekend soort tak aangetroffen."},
        {"ARC\n   A B 1 0 1\nSTART\n   B A 1 TREE\nEND\n", 2, 6,
         "Arc {B,A} in Initial Solution\r\nin inputfile is unknown.",
         "Tak {B,A} in Startoplossing\r\nin invoerfile is onbekend."},
        {"ARC\n   A A 1 0 1 -1 2\n   A A 2 0 1 -1 3\nSTART\n   A A 1 TREE -1 2\n   A A 2 TREE -1 "
         "3\nEND\n",
         1, 8, "Incorrect initial solution in inputfile for Generalized Network Problem.",
         "Onjuiste startoplossing in invoerfile voor GNP-problemen."},
        {"ARC\n   A B 1 0 1\nCOORDINATES\n   A 10 20\nEND\n", 2, 10,
         "Some co-ordinates of nodes are missing.\r\nComplete the co-ordinates in the inputfile or "
         "destroy all co-ordinates in the inputfile.",
         "Voor niet alle knopen zijn de co\xC3\xB6rdinaten bekend.\r\nVul co\xC3\xB6rdinaten in "
         "invoerfile aan, of verwijder de aanwezige co\xC3\xB6rdinaten."},
        {"ARC\n   A B 1 0 1\narcs\nEND\n", 2, 12,
         "Something is wrong with the inputfile in line 5.",
         "De invoerfile is niet correct in regel 5."},
        {"ARC\n   A B 1 0 1\n", 2, 12, "Something is wrong with the inputfile in line 5.",
         "De invoerfile is niet correct in regel 5."},
        {"ARC\n   A B 1 5 4 -1 2\nEND\n", 2, 13,
         "The problem is INFEASIBLE!\n\rArc ( A, B) has negative capacity.",
         "Het probleem is ONOPLOSBAAR!\n\rTak ( A, B) heeft negatieve capaciteit."},
    };
    for (const Case& c : cases)
        for (bool dutch : {false, true}) {
            Model M;
            EXPECT_EQ(Load(M, Problem(c.n, c.body), dutch), c.error) << c.body;
            EXPECT_EQ(M.error, dutch ? c.dutch : c.english) << c.body;
        }
}

TEST(GenReader, TwoTreeLinesClosingTwoCircuitsInOneQuasiTree) {
    // A-B closes a circuit with the loop at A already in place: error 8 on the
    // second circuit whichever way the quasi-trees were joined
    for (const char* start : {"   A A 1 TREE -1 2\n   A B 1 TREE -1 0.5\n   B A 2 TREE -1 0.5\n",
                              "   A B 1 TREE -1 0.5\n   B A 2 TREE -1 0.5\n   A A 1 TREE -1 2\n"}) {
        Model M;
        EXPECT_EQ(Load(M, Problem(2, std::string("ARC\n   A A 1 0 1 -1 2\n   A B 1 0 1 -1 0.5\n"
                                                 "   B A 2 0 1 -1 0.5\nSTART\n") +
                                         start + "END\n")),
                  8)
            << start;
    }
}

TEST(GenReader, StartSectionNotDualFeasibleIsError9) {
    // With A below B by the tree arc, pot[A] = -1: the BOTTOM arc A->B of cost 0
    // has reduced cost -1 and may not be moved.
    Model M;
    EXPECT_EQ(Load(M, Problem(2,
                              "ARC\n   A B 1 0 5\n   A B 0 0 5\nSTART\n   A B 1 TREE\n"
                              "   A B 0 BOTTOM\nEND\n")),
              9);
    EXPECT_EQ(M.error, "Initial solution isn't dual feasible");
    // without the BOTTOM line the arc starts at its upper bound instead
    Model N;
    EXPECT_EQ(Load(N, Problem(2, "ARC\n   A B 1 0 5\n   A B 0 0 5\nSTART\n   A B 1 TREE\nEND\n")),
              0);
    EXPECT_TRUE(N.arcs[1]->flipped);
}

TEST(GenReader, AStartBasisThatIsSingularIsError18) {
    for (const char* body :
         {"ARC\n   A B 1 0 5\n   B A 1 0 5\nSTART\n   A B 1 TREE\n   B A 1 TREE\nEND\n",
          "ARC\n   A B 1 0 5 -2 1\n   B A 1 0 5 -0.5 1\nSTART\n   A B 1 TREE -2 1\n   B A 1 TREE "
          "-0.5 1\nEND\n",
          "ARC\n   A A 1 0 5 -1 1\n   A B 1 0 5\nSTART\n   A A 1 TREE -1 1\nEND\n",
          // A hangs below B by an arc that does not touch A's balance
          "ARC\n   A B 1 0 5 0 1\nSTART\n   A B 1 TREE 0 1\nEND\n"}) {
        Model M;
        EXPECT_EQ(Load(M, Problem(2, body)), kErrSingular) << body;
        EXPECT_EQ(M.error, "Numerical failure: the basis is singular.");
        Model D;
        Load(D, Problem(2, body), true);
        EXPECT_EQ(D.error, "Numerieke fout: de basis is singulier.");
    }
}

TEST(GenReader, RootsOfTheStartQuasiTrees) {
    // C hangs below B, B below A; A closes a circuit with a loop. D stays alone.
    Model M;
    ASSERT_EQ(Load(M, Problem(4,
                              "ARC\n   A A 1 0 5 -1 2\n   B A 1 0 5\n   C B 1 0 5\n   D A 1 0 5\n"
                              "START\n   B A 1 TREE\n   C B 1 TREE\n   A A 1 TREE -1 2\nEND\n")),
              0);
    std::vector<int> roots;
    for (wortelwijzer p = M.firstwortel; p; p = p->next) roots.push_back(p->wortel);
    EXPECT_EQ(roots, (std::vector<int>{1, 4}));  // the loop's node newest, then D
    EXPECT_EQ(M.pred[1], 1);
    EXPECT_EQ(M.pre[1], M.arcs[0].get());
    EXPECT_EQ(M.circuit_factor[1], 1 - 2.0);  // 1 - (-multw / multv)
    EXPECT_EQ(M.size[1], 3);
    EXPECT_EQ(M.thr[1], 2);
    EXPECT_EQ(M.thr[2], 3);
    EXPECT_EQ(M.thr[3], 1);
    std::vector<double> supply(5, 0);
    EXPECT_EQ(CheckQuasiTrees(M, supply), "");
}

// Names get numbers in the order they first appear, and every later line
// that names one again finds the same number: many names, names that are
// prefixes of one another, and names cut to ten characters.
TEST(GenReader, EveryNameKeepsTheNumberOfItsFirstLine) {
    const int n = 500;  // the most nodes a problem may have
    std::string body = "ARC\n";
    for (int i = 1; i < n; ++i)
        body += "   N" + std::to_string(i) + " N" + std::to_string(i + 1) + " 1 0 5\n";
    for (int i = n; i > 1; i -= 7)  // back along the chain: only names seen before
        body += "   N" + std::to_string(i) + " N" + std::to_string(i / 2) + " 1 0 5\n";
    body += "END\n";
    Model M;
    ASSERT_EQ(Load(M, Problem(n, body)), 0);
    ASSERT_EQ(M.m, static_cast<int>(M.arcs.size()));
    for (int x = 1; x <= n; ++x) ASSERT_EQ(M.nodename[x], "N" + std::to_string(x));
    for (const auto& a : M.arcs) {
        const int v = std::stoi(M.nodename[a->v].substr(1)),
                  w = std::stoi(M.nodename[a->w].substr(1));
        EXPECT_TRUE(w == v + 1 || w == v / 2) << v << " " << w;
    }

    // the eleventh character on is not part of a name
    Model C;
    ASSERT_EQ(Load(C, Problem(3,
                              "ARC\n   ABCDEFGHIJK AB 1 0 5\n   ABCDEFGHIJL A 1 0 5\n"
                              "   A ABCDEFGHIJ 1 0 5\nEND\n")),
              0);
    ASSERT_EQ(C.m, 3);
    EXPECT_EQ(C.nodename[1], "ABCDEFGHIJ");
    EXPECT_EQ(C.nodename[2], "AB");
    EXPECT_EQ(C.nodename[3], "A");
    EXPECT_EQ(C.arcs[1]->v, 1);
    EXPECT_EQ(C.arcs[2]->w, 1);
}
