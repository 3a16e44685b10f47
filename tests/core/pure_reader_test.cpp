// The pure problem file reader: what it builds, and every load error.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "model/messages.h"
#include "pure_helpers.h"

using namespace kaldora;
using kaldora::testing::Loaded;
using kaldora::testing::Problem;

namespace {

// A small valid problem: four nodes, balanced, every node reachable.
const char* kBody =
    "ARCS\n"
    "   A B 2 0 10\n"
    "   B C 1 0 10\n"
    "   C D 3 0 10\n"
    "SUPPLY\n"
    "   A      5\n"
    "DEMAND\n"
    "   D      5\n"
    "END\n";

// One row of the LoadErrors table. The text is a whole problem file with its header, and line
// stays 0 for codes other than 12, where it is not compared.
struct ErrorCase {
    const char* what;
    std::string text;
    int code;
    int line;  // for error 12: the line the message names
};

}  // namespace

// Nodes are numbered from 1 in order of first appearance, so A, B, C, D become 1 to 4. Slot 0
// belongs to the root and bears the name "0".
TEST(PureReader, ReadsAValidProblem) {
    Loaded L(Problem(4, kBody));
    ASSERT_EQ(L.code(), 0) << L.M.error;
    EXPECT_EQ(L.M.n, 4);
    EXPECT_EQ(L.M.m, 3);
    EXPECT_EQ(L.M.nodename[0], "0");
    EXPECT_EQ(L.M.nodename[1], "A");
    EXPECT_EQ(L.M.nodename[4], "D");
    EXPECT_EQ(L.M.problemname, "test.z");
    EXPECT_FALSE(L.M.StartData);
    EXPECT_FALSE(L.M.NWCbekend);
    // demandnode counts demand as positive, so A's supply of 5 is stored as -5. netcap uses the
    // opposite sign; see WithoutAStartSectionTheTreeIsTheStar.
    EXPECT_EQ(L.M.demandnode[1], -5);
    EXPECT_EQ(L.M.demandnode[4], 5);
}

// Every load error the pure reader finds, with the line that error 12 names.
TEST(PureReader, LoadErrors) {
    const std::string arcs = "ARCS\n   A B 1 0 5\n";
    const std::string balanced = "SUPPLY\n   A      3\nDEMAND\n   B      3\n";
    const ErrorCase cases[] = {
        {"node count above 500", "t\nProblem:       TEST  501\nEND\n", 2, 0},
        {"absurd node count", "t\nProblem:       TEST  99999999999999999999999\nEND\n", 2, 0},
        {"zero node count", Problem(0, "END\n"), 12, 2},
        {"negative node count", Problem(-3, "END\n"), 12, 2},
        {"hugely negative count", "t\nProblem:       TEST  -99999999999999999999999\n", 12, 2},
        {"node count not a number", "t\nProblem:       TEST  four\nEND\n", 12, 2},
        {"header too short for a count", "t\nProblem: 4\nARCS\n", 12, 2},
        {"header line missing", "t\n", 12, 2},
        {"empty file", "", 12, 2},
        {"count on the next line", "t\nProblem:       TEST  \n4\nEND\n", 12, 2},
        {"more names than nodes (arc)", Problem(1, arcs + "END\n"), 3, 0},
        {"more names than nodes (demand)", Problem(2, arcs + "DEMAND\n   C      1\nEND\n"), 3, 0},
        {"more names than nodes (coord)", Problem(2, arcs + "COO\n   C 1 1\nEND\n"), 3, 0},
        {"more names than nodes (start)", Problem(2, arcs + "STA\n   A C 1 TREE\nEND\n"), 3, 0},
        {"fewer names than nodes", Problem(3, arcs + balanced + "END\n"), 4, 0},
        {"unknown arc kind", Problem(2, arcs + "STA\n   A B 1 FLOOR\nEND\n"), 5, 0},
        {"kind word with a trailing blank", Problem(2, arcs + "STA\n   A B 1 TREE \nEND\n"), 5, 0},
        {"kind word in lower case", Problem(2, arcs + "STA\n   A B 1 tree\nEND\n"), 5, 0},
        {"start arc not in the network", Problem(2, arcs + "STA\n   B A 1 TREE\nEND\n"), 6, 0},
        {"start arc with another cost", Problem(2, arcs + "STA\n   A B 1.5 TREE\nEND\n"), 6, 0},
        {"start arcs closing a cycle",
         Problem(3,
                 "ARCS\n   A B 1 0 5\n   B C 1 0 5\n   C A 1 0 5\nSTA\n   A B 1 TREE\n"
                 "   B C 1 TREE\n   C A 1 TREE\nEND\n"),
         7, 0},
        {"a tree arc named twice", Problem(2, arcs + "STA\n   A B 1 TREE\n   A B 1 TREE\nEND\n"), 7,
         0},
        {"start tree not dual feasible",
         Problem(2,
                 "ARCS\n   A B 1 0 5\n   B A 1 0 5\nSTA\n   A B 1 TREE\n   B A 1 CEILING\n"
                 "END\n"),
         9, 0},
        {"coordinates missing", Problem(2, arcs + balanced + "COO\n   A 1 1\nEND\n"), 10, 0},
        {"blank after the upper bound", Problem(2, "ARCS\n   A B 1 0 5 \nEND\n"), 11, 0},
        {"arc line with multipliers", Problem(2, "ARCS\n   A B 1 0 5 -1 1\nEND\n"), 11, 0},
        {"keyword in lower case", Problem(2, arcs + "arcs\n   B A 1 0 5\nEND\n"), 12, 5},
        {"unknown keyword", Problem(2, arcs + "NODES\nEND\n"), 12, 5},
        {"empty line", Problem(2, arcs + "\nEND\n"), 12, 5},
        {"short line", Problem(2, arcs + "  \nEND\n"), 12, 5},
        {"missing END", Problem(2, arcs + balanced), 12, 9},
        {"missing END, no final line end", Problem(2, "ARCS\n   A B 1 0 5"), 12, 5},
        {"data line before any keyword", Problem(2, "   A B 1 0 5\nEND\n"), 12, 3},
        {"letters for a cost", Problem(2, "ARCS\n   A B x 0 5\nEND\n"), 12, 4},
        {"upper bound missing", Problem(2, "ARCS\n   A B 1 0\n   B A 1 0 5\nEND\n"), 12, 4},
        {"second name missing", Problem(2, "ARCS\n   A\nEND\n"), 12, 4},
        {"data line of blanks only", Problem(2, "ARCS\n      \nEND\n"), 12, 4},
        {"huge cost", Problem(2, "ARCS\n   A B 1e300 0 5\nEND\n"), 12, 4},
        {"amount beyond 32 bits", Problem(2, arcs + "SUPPLY\n   A      3000000000\n"), 12, 6},
        {"amount not a number", Problem(2, arcs + "DEMAND\n   B      many\n"), 12, 6},
        {"demand amount too close", Problem(2, arcs + "DEMAND\n   B 3\nEND\n"), 12, 6},
        {"coordinate not a number", Problem(2, arcs + "COO\n   A 1 y\n   B 1 1\nEND\n"), 12, 6},
        {"start cost not a number", Problem(2, arcs + "STA\n   A B one TREE\nEND\n"), 12, 6},
        {"negative range", Problem(2, "ARCS\n   A B 1 5 4\nEND\n"), 13, 0},
        {"negative range, negative cost", Problem(2, "ARCS\n   A B -1 5 4\nEND\n"), 13, 0},
        {"supplies not balanced", Problem(2, arcs + "SUPPLY\n   A      3\nEND\n"), 14, 0},
        {"node without an outgoing arc",
         Problem(2, arcs + "SUPPLY\n   B      3\nDEMAND\n   A      3\nEND\n"), 15, 0},
    };
    // The trace prints the row's description with a failure, since the rows share the same
    // expectations.
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded L(c.text);
        EXPECT_EQ(L.code(), c.code) << L.M.error;
        if (c.code == 12) {
            EXPECT_EQ(L.M.error, "Something is wrong with the inputfile in line " +
                                     std::to_string(c.line) + ".");
        }
    }
}

// Arcs with a negative cost are stored reversed, so a message built from the stored ends would
// read "To, From". The expected text keeps the order of the file.
TEST(PureReader, ErrorTextsNameTheirArcsAndNodes) {
    Loaded neg(Problem(2, "ARCS\n   From To -1 5 4\nEND\n"));
    EXPECT_EQ(neg.M.error, "The problem is INFEASIBLE!\n\rArc ( From, To) has negative capacity.");
    // The third argument of Loaded selects the Dutch texts; without it they are English.
    Loaded neg_nl(Problem(2, "ARCS\n   From To 1 5 4\nEND\n"), "t.znp", true);
    EXPECT_EQ(neg_nl.M.error,
              "Het probleem is ONOPLOSBAAR!\n\rTak ( From, To) heeft negatieve capaciteit.");
    // a START line with a negative cost is looked up reversed, but named as written
    Loaded start(Problem(2, "ARCS\n   A B -1 0 5\nSTA\n   B A -1 TREE\nEND\n"));
    // The ARCS line is stored as B to A with cost 1. The START line B A -1 is turned the same way,
    // into A to B with cost 1, and no such arc exists.
    EXPECT_EQ(start.M.error, "Arc (B,A) in Initial Solution in inputfile unknown.");
    Loaded many(Problem(2, "ARCS\n   A B 1 0 5\n   B C 1 0 5\nEND\n"));
    // C is the third name in a file that announces two nodes.
    EXPECT_EQ(many.M.error, "The problem has more nodes as stated in the inputfile.");
    Loaded big("t\nProblem:       TEST  501\n", "t.znp", true);
    EXPECT_EQ(big.M.error, "Het aantal knopen is te groot. Het maximum aantal is 500.");
}

// Errors 12 and 13 come up before the problem is echoed to the report. Errors 9, 14 and 15 come
// from checks after the echo, so the report then already has content.
TEST(PureReader, ErrorsBeforeTheEchoLeaveTheReportEmpty) {
    struct {
        std::string text;
        int code;
        bool echoed;
    } cases[] = {
        {Problem(2, "ARCS\n   A B 1 5 4\nEND\n"), 13, false},
        {Problem(2, "ARCS\n   A B 1 0 5\n"), 12, false},
        {Problem(2,
                 "ARCS\n   A B 1 0 5\n   B A 1 0 5\nSTA\n   A B 1 TREE\n   B A 1 CEILING\nEND\n"),
         9, true},
        {Problem(2, "ARCS\n   A B 1 0 5\nSUPPLY\n   A      3\nEND\n"), 14, true},
        {Problem(2, "ARCS\n   A B 1 0 5\nSUPPLY\n   B      3\nDEMAND\n   A      3\nEND\n"), 15,
         true},
        {Problem(2, "ARCS\n   A B 1 0 5\nEND\n"), 0, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        Loaded L(c.text);
        EXPECT_EQ(L.code(), c.code);
        std::string report = L.Report();
        EXPECT_EQ(!report.empty(), c.echoed) << report;
        if (c.echoed) {
            // rfind with position 0 can match only at the very start, which makes this a test for
            // the prefix.
            EXPECT_EQ(report.rfind("   arcs ", 0), 0u);
        }
    }
}

// This file has two faults. The tree arc A-B sets B's potential 1 above A's, so B-A, turned to its
// ceiling with cost -1, has reduced cost -1 + 0 - 1 = -2, which is error 9. The supply of 1
// without demand is error 14. The balance check still runs after the first error and overwrites
// its code.
TEST(PureReader, ErrorFourteenReplacesErrorNine) {
    Loaded L(Problem(2,
                     "ARCS\n   A B 1 0 5\n   B A 1 0 5\nSTA\n   A B 1 TREE\n   B A 1 CEILING\n"
                     "SUPPLY\n   A      1\nEND\n"));
    EXPECT_EQ(L.code(), 14);
}

// An arc with a negative cost starts full: 4 units at cost -3 give the value -12. It is then
// stored from B to A with cost 3, so that sending flow along it means taking flow back. Its range
// is 4 - 1 = 3 and its lower bound stays 1.
TEST(PureReader, NegativeCostArcIsStoredReversedAtItsUpperBound) {
    Loaded L(Problem(2, "ARCS\n   A B -3 1 4\nEND\n"));
    ASSERT_EQ(L.code(), 0) << L.M.error;
    // Arc() is asked for the stored tail and head, which are the reverse of the file's.
    arcpointer p = L.Arc("B", "A");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->c, 3);
    EXPECT_EQ(p->cap, 3);
    EXPECT_EQ(p->a, 1);
    EXPECT_TRUE(p->flipped);
    // The 4 booked units have left A and arrived at B, so the balances change by the upper bound
    // and not by the range.
    EXPECT_EQ(L.M.netcap[L.Node("A")], -4);
    EXPECT_EQ(L.M.netcap[L.Node("B")], 4);
    EXPECT_EQ(L.M.value, -12);
    // the arc leaves B, so B (supply 4 after booking) is not blocked
    EXPECT_EQ(L.M.outarcs[L.Node("B")], p);
    EXPECT_EQ(L.M.inarcs[L.Node("A")], p);
    // The enumeration list of a node holds the arcs by their stored tail, so this arc is listed
    // under B and A's list is empty.
    EXPECT_EQ(L.M.print[L.Node("B")], p);
    EXPECT_EQ(L.M.print[L.Node("A")], nullptr);
}

// The lower bound of 1.5 is sent in advance. A keeps 3 - 1.5 = 1.5 to send, B still needs 1.5, the
// range shrinks to 4 - 1.5 = 2.5 and the value starts at 1.5 * 2 = 3.
TEST(PureReader, LowerBoundsAreBookedAsFixedFlow) {
    Loaded L(Problem(2, "ARCS\n   A B 2 1.5 4\nSUPPLY\n   A      3\nDEMAND\n   B      3\nEND\n"));
    ASSERT_EQ(L.code(), 0) << L.M.error;
    arcpointer p = L.Arc("A", "B");
    EXPECT_FALSE(p->flipped);
    EXPECT_EQ(p->cap, 2.5);
    EXPECT_EQ(L.M.netcap[1], 1.5);
    EXPECT_EQ(L.M.netcap[2], -1.5);
    EXPECT_EQ(L.M.value, 3);
}

TEST(PureReader, FractionalBoundsThatBalanceAreNotRejected) {
    // 0.1 + 0.2 booked at one node and taken off at two others leaves a float
    // sum of the balances that is not exactly 0; the external flows do balance.
    Loaded L(Problem(3, "ARCS\n   A B 1 0.1 1\n   A C 1 0.2 1\n   B A 1 0 1\n   C A 1 0 1\nEND\n"));
    // Comparing the float sum with exactly 0 would give error 14. The arcs back to A give B and C
    // a way out and A a way in, so error 15 does not interfere.
    EXPECT_EQ(L.code(), 0) << L.M.error;
}

TEST(PureReader, ARoundingResidueIsNoBlockingNode) {
    // D's balance is -1 + 0.3 + 0.6 + 0.1 = 2.8e-17 in floating point: D has no
    // outgoing arc, but nothing is left for it to send.
    Loaded L(Problem(4,
                     "DEMAND\n   D         1\nSUPPLY\n   A         1\nARCS\n   A B 1 0 5\n"
                     "   A C 1 0 5\n   B D 1 0.3 5\n   C D 1 0.6 5\n   A D 1 0.1 5\nEND\n"));
    // Testing the balance against exactly 0 would give error 15. Floating-point sums depend on
    // their order, so moving the DEMAND section or D's three arcs may make the residue vanish and
    // the test pointless.
    EXPECT_EQ(L.code(), 0) << L.M.error;
}

// In the star each node hangs directly from root 0 by an artificial arc, which shows as a null
// pre. The thread runs 0, 1, 2, 3, 4 and back to 0.
TEST(PureReader, WithoutAStartSectionTheTreeIsTheStar) {
    Loaded L(Problem(4, kBody));
    ASSERT_EQ(L.code(), 0);
    for (int x = 1; x <= 4; ++x) {
        EXPECT_EQ(L.M.pred[x], 0);
        EXPECT_EQ(L.M.pre[x], nullptr);
        EXPECT_EQ(L.M.pot[x], 0);
        EXPECT_EQ(L.M.thr[x - 1], x);
    }
    EXPECT_EQ(L.M.thr[4], 0);
    // A size counts the node itself, so the root has 4 + 1 = 5.
    EXPECT_EQ(L.M.size[0], 5);
    // Supply is positive in netcap, the reverse of demandnode.
    EXPECT_EQ(L.M.netcap[1], 5);
    EXPECT_EQ(L.M.netcap[4], -5);
    ASSERT_NE(L.M.firstwortel, nullptr);
    EXPECT_EQ(L.M.firstwortel->wortel, 0);
}

TEST(PureReader, AnEmptyStartSectionLeavesTheStar) {
    std::string body = kBody;
    // The last 4 characters of kBody are "END" and its line end, so START lands just before them.
    // StartData stays false because the section holds no arc line.
    body.insert(body.size() - 4, "START\n");
    Loaded L(Problem(4, body));
    ASSERT_EQ(L.code(), 0) << L.M.error;
    EXPECT_FALSE(L.M.StartData);
    for (int x = 1; x <= 4; ++x) EXPECT_EQ(L.M.pred[x], 0);
}

// Only ARC, DEM, SUP and END are looked at here; the rest of a keyword line is ignored. Reading
// stops at END, so the line after it cannot cause error 12.
TEST(PureReader, KeywordsCountByTheirFirstThreeCapitals) {
    Loaded L(Problem(2,
                     "ARCHIPELAGO\n   A B 1 0 5\nDEMANDS\n   B      1\nSUPPORT\n   A      1\n"
                     "END OF IT\ngarbage after the end\n"));
    EXPECT_EQ(L.code(), 0) << L.M.error;
    EXPECT_EQ(L.M.m, 1);
}

TEST(PureReader, SectionsMayRepeatInAnyOrder) {
    Loaded L(Problem(3,
                     "SUPPLY\n   C      2\nARCS\n   A B 1 0 5\nDEMAND\n   B      2\n"
                     "ARCS\n   C A 1 0 5\nEND\n"));
    ASSERT_EQ(L.code(), 0) << L.M.error;
    // numbered by first appearance anywhere
    EXPECT_EQ(L.M.nodename[1], "C");
    EXPECT_EQ(L.M.nodename[2], "A");
    EXPECT_EQ(L.M.nodename[3], "B");
    // The second ARCS section adds to the first instead of replacing it.
    EXPECT_EQ(L.M.m, 2);
}

// Both long names are cut to "Groningen-", so the file has two nodes and fits its count. Without
// the cut there would be three names and error 3.
TEST(PureReader, NamesSharingTheirFirstTenCharactersAreOneNode) {
    Loaded L(
        Problem(2, "ARCS\n   Groningen-Noord Assen 1 0 5\n   Assen Groningen-Zuid 1 0 5\nEND\n"));
    ASSERT_EQ(L.code(), 0) << L.M.error;
    EXPECT_EQ(L.M.nodename[1], "Groningen-");
    // The lookup needs the name as it was cut. The tail is node 2 because Assen is the second name
    // to appear.
    EXPECT_EQ(L.Arc("Assen", "Groningen-")->v, 2);
}

TEST(PureReader, NamesAreCaseSensitiveAndZeroIsAnOrdinaryName) {
    Loaded L(Problem(3, "ARCS\n   a A 1 0 5\n   A 0 1 0 5\n   0 a 1 0 5\nEND\n"));
    ASSERT_EQ(L.code(), 0) << L.M.error;
    // The file's node "0" gets the next free number, 3, and is not taken for the root, whose name
    // is also "0".
    EXPECT_EQ(L.Node("0"), 3);
}

TEST(PureReader, DemandAndSupplySkipFiveCharactersAfterTheName) {
    // The blank that ends the name is not one of the five skipped characters. With B, that blank
    // is followed by four blanks and the 2, which leaves 5 as the amount.
    Loaded L(Problem(2, "ARCS\n   A B 1 0 50\nDEMAND\n   B     25\nSUPPLY\n   A xxxxx5\nEND\n"));
    ASSERT_EQ(L.code(), 0) << L.M.error;
    EXPECT_EQ(L.M.demandnode[2], 5);   // four blanks and the 2 were skipped
    EXPECT_EQ(L.M.demandnode[1], -5);  // the skipped characters may be anything
}

TEST(PureReader, SeveralAmountsForOneNodeAddUp) {
    Loaded L(Problem(2,
                     "ARCS\n   A B 1 0 50\nSUPPLY\n   A      3\n   A      4\nDEMAND\n   B      7\n"
                     "   A      0\nEND\n"));
    ASSERT_EQ(L.code(), 0) << L.M.error;
    // The balance adds the lines up, 3 + 4 = 7, while demandnode is overwritten by each line. The
    // two arrays therefore disagree once a node is named more than once.
    EXPECT_EQ(L.M.netcap[1], 7);
    EXPECT_EQ(L.M.demandnode[1], 0);  // the last line for A
}

// The vertical axis is turned with 1000 - y, and both coordinates are then kept within 0 to 1000.
// A number that does not fit in 32 bits is an error and is not clamped.
TEST(PureReader, CoordinatesAreTurnedAndClamped) {
    Loaded L(Problem(3,
                     "ARCS\n   A B 1 0 5\n   B C 1 0 5\n   C A 1 0 5\nCOORD\n   A -5 1200\n"
                     "   B 300 250 extra\n   C 99999999999 -3\nEND\n"));
    ASSERT_EQ(L.code(), 12);  // a coordinate beyond 32 bits is unreadable
    Loaded G(Problem(3,
                     "ARCS\n   A B 1 0 5\n   B C 1 0 5\n   C A 1 0 5\nCOORD\n   A -5 1200\n"
                     "   B 300 250 extra\n   C 2000 -3\nEND\n"));
    ASSERT_EQ(G.code(), 0) << G.M.error;
    EXPECT_TRUE(G.M.NWCbekend);
    EXPECT_EQ(G.M.NWC[1].X, 0);
    // 1000 - 1200 = -200, raised to 0.
    EXPECT_EQ(G.M.NWC[1].Y, 0);
    EXPECT_EQ(G.M.NWC[2].X, 300);
    // 1000 - 250 = 750. The word after B's coordinates is ignored.
    EXPECT_EQ(G.M.NWC[2].Y, 750);
    EXPECT_EQ(G.M.NWC[3].X, 1000);
    // 1000 - (-3) = 1003, lowered to 1000.
    EXPECT_EQ(G.M.NWC[3].Y, 1000);
}

// When a line ends before its last number, the reader goes on to the next line for it. In the
// LoadErrors row "upper bound missing" the next line starts with a name instead, which gives error
// 12.
TEST(PureReader, ANumberMaySpanLines) {
    Loaded L(Problem(2, "ARCS\n   A B 1 0\n5\n   B A 1 0 5\nEND\n"));
    ASSERT_EQ(L.code(), 0) << L.M.error;
    EXPECT_EQ(L.M.m, 2);
    // and line numbers stay those of the file
    Loaded E(Problem(2, "ARCS\n   A B 1 0\n5\n   B A 1 0 5\nFOO\n"));
    EXPECT_EQ(E.M.error, "Something is wrong with the inputfile in line 7.");
}

TEST(PureReader, DosLineEndsReadAlike) {
    std::string text = Problem(4, kBody);
    std::string dos;
    for (char ch : text) {
        if (ch == '\n') dos += '\r';
        dos += ch;
    }
    // The extra character follows END, where nothing is read any more.
    Loaded L(dos + "\x1A");
    ASSERT_EQ(L.code(), 0) << L.M.error;
    EXPECT_EQ(L.M.m, 3);
    Loaded E(dos.substr(0, dos.size() - 5));  // without "END"
    EXPECT_EQ(E.M.error, "Something is wrong with the inputfile in line 11.");
}

// Both S and T block, and the supply of 3 equals the demand of 2 + 1, so error 14 stays out of the
// way. The message names T because a later blocking node replaces an earlier one.
TEST(PureReader, BlockingNodeIsTheLastInNodeOrder) {
    // S (node 2) has supply 3 and no outgoing arc, T (node 3) demand 2 and
    // no incoming arc
    Loaded L(Problem(4,
                     "ARCS\n   X S 1 0 5\n   T Y 1 0 5\n   Y X 1 0 5\nSUPPLY\n   S      3\n"
                     "DEMAND\n   T      2\n   X      1\nEND\n"));
    EXPECT_EQ(L.code(), 15);
    // The line break here is "\r\n", while the text of error 13 has "\n\r". Both are compared byte
    // for byte.
    EXPECT_EQ(L.M.error, "The problem is INFEASIBLE!\r\nNode T is blocking.");
}

// B has supply but no outgoing arc and C has demand but no incoming one, which would be error 15
// without the STA section. After a load with a START section, code 0 therefore does not mean that
// the problem is feasible.
TEST(PureReader, AStartSectionSwitchesTheBlockingCheckOff) {
    Loaded L(Problem(3,
                     "ARCS\n   A B 1 0 5\n   C B 1 0 5\nSUPPLY\n   B      1\nDEMAND\n   C      1\n"
                     "STA\n   A B 1 BOTTOM\nEND\n"));
    EXPECT_EQ(L.code(), 0) << L.M.error;
    EXPECT_TRUE(L.M.StartData);
}

// Cost 0 lets A-B go to its ceiling without breaking dual feasibility. Turning it makes B its
// stored tail, so it moves from A's list to the end of B's.
TEST(PureReader, EnumerationListsKeepFileOrderExceptTurnedStartArcs) {
    Loaded L(Problem(3,
                     "ARCS\n   A B 0 0 5\n   A C 2 0 5\n   B A 3 0 5\n   C A 4 0 5\n"
                     "STA\n   A B 0 CEILING\nEND\n"));
    ASSERT_EQ(L.code(), 0) << L.M.error;
    // Joins the costs along a node's enumeration list. Each cost in this file is a single digit,
    // so one character stands for one arc and the string shows the order.
    auto costs = [&](int x) {
        std::string s;
        for (arcpointer p = L.M.print[x]; p; p = p->succ) s += std::to_string(int(std::fabs(p->c)));
        return s;
    };
    EXPECT_EQ(costs(1), "2");   // A-B was turned away from A
    EXPECT_EQ(costs(2), "30");  // and moved to the end of B's list
    EXPECT_EQ(costs(3), "4");
}

// The first CEILING line stores the arc as B to A. The second looks for an arc from A to B with
// cost 0 and finds none, which is error 6.
TEST(PureReader, AStartArcTurnedOnceIsNotFoundASecondTime) {
    const std::string arcs = "ARCS\n   A B 0 0 5\n   B A 1 0 5\n";
    Loaded twice(Problem(2, arcs + "STA\n   A B 0 CEILING\n   A B 0 CEILING\nEND\n"));
    EXPECT_EQ(twice.code(), 6);
    // a line that turns nothing leaves the arc where it can be found again
    Loaded bottom(Problem(2, arcs + "STA\n   A B 0 BOTTOM\n   A B 0 CEILING\nEND\n"));
    EXPECT_EQ(bottom.code(), 0) << bottom.M.error;
    // Two stored arcs now run from B to A, so this check depends on which of them Arc() returns.
    EXPECT_TRUE(bottom.Arc("B", "A")->flipped);
}

// CEILING lifts A-B from 1 to 4 units. B-A was already put at its upper bound when it was read,
// because of its negative cost, and BOTTOM brings it back to 1. The value becomes 8 - 3 = 5.
TEST(PureReader, CeilingAndBottomMoveArcsBetweenTheirBounds) {
    Loaded L(Problem(2,
                     "ARCS\n   A B 2 1 4\n   B A -3 1 4\nSTA\n   A B 2 CEILING\n   B A -3 BOTTOM\n"
                     "END\n"));
    // With every potential 0 both turned arcs have a negative reduced cost.
    EXPECT_EQ(L.code(), 9) << L.M.error;
    // A-B now at its upper bound 4, B-A at its lower bound 1
    EXPECT_EQ(L.M.value, 4 * 2 + 1 * -3);
    // The start flag is also set by CEILING and BOTTOM lines, not just by TREE.
    for (const auto& up : L.M.arcs) EXPECT_TRUE(up->start);
}

TEST(PureReader, ErrorThreeAtTheLastNodeNumberIsClean) {
    std::ostringstream body;
    body << "ARCS\n";
    // The arcs form a ring of 501 names. N501 first appears as the head in the line for i = 500,
    // when the 500 numbers are already used up.
    for (int i = 1; i <= 501; ++i) body << "   N" << i << " N" << (i % 501 + 1) << " 1 0 1\n";
    body << "END\n";
    Loaded L(Problem(500, body.str()));
    EXPECT_EQ(L.code(), 3);
}

TEST(PureReader, ReadsALargeProblem) {
    std::ostringstream body;
    body << "ARCS\n";
    const int n = 500, m = 20000;
    // The tails run through N1 to N500, so the names match the node count. No arc joins a node to
    // itself: that needs 6i + 3 to be a multiple of 500, and it is odd. The costs run from -2 to
    // 10, so some arcs are stored reversed.
    for (int i = 0; i < m; ++i)
        body << "   N" << (i % n + 1) << " N" << ((i * 7 + 3) % n + 1) << " " << (i % 13) - 2
             << " 0 " << (i % 9 + 1) << "\n";
    body << "END\n";
    Loaded L(Problem(n, body.str()));
    ASSERT_EQ(L.code(), 0) << L.M.error;
    EXPECT_EQ(L.M.m, m);
    int listed = 0;
    for (int x = 0; x <= n; ++x)
        for (arcpointer p = L.M.print[x]; p; p = p->succ) ++listed;
    // The lists together must hold as many entries as there are arcs, including those filed under
    // their reversed tail.
    EXPECT_EQ(listed, m);
}

// Failure to open is reported through errorcode 1 and a text, with net left null. Both failures
// share the code, so only the text tells them apart.
TEST(PureReader, OpenParameterFile) {
    namespace fs = std::filesystem;
    Model M;
    M.Dutch = false;
    M.inputfile = "/nonexistent/prob.znp";
    std::unique_ptr<ProblemFile> net;
    OpenParameterFile(M, net);
    EXPECT_EQ(net, nullptr);
    EXPECT_EQ(M.errorcode, 1);
    EXPECT_EQ(M.error, "Cannot find file /nonexistent/prob.znp.");

    std::string big = kaldora::testing::TempPath("huge") + ".znp";
    { std::ofstream(big) << "x"; }
    // Growing the file by its size alone takes it one byte past the limit without writing 64 MB of
    // data.
    fs::resize_file(big, ProblemFile::kMaxBytes + 1);
    Model H;
    H.Dutch = true;
    H.inputfile = big;
    OpenParameterFile(H, net);
    EXPECT_EQ(net, nullptr);
    EXPECT_EQ(H.errorcode, 1);
    EXPECT_EQ(H.error, "Invoerfile " + big + " is te groot (meer dan 64 MB).");
    fs::remove(big);

    Model G;
    G.inputfile = std::string(KALDORA_FIXTURES) + "/report/table01.znp";
    OpenParameterFile(G, net);
    // This has to be an ASSERT, because net is dereferenced below.
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(G.errorcode, 0);
    EXPECT_EQ(net->text().substr(0, 6), "A star");
}
