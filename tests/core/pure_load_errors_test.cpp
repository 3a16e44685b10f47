// Every load error of a pure problem, through the batch tool: exit status 2
// and the error's text, in English and in Dutch.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

// Outcome of one run of the tool. A status of -1 means the pipe could not be opened or the command
// did not exit normally, so it can never match an expected 1 or 2. out holds standard output and
// standard error together, in the order they arrived.
struct Result {
    int status = -1;
    std::string out;
};

// Runs the tool through the shell and waits for it to end. The shell splits args into words, so a
// file path passed in must contain no blanks or shell characters.
Result Solve(const std::string& args) {
    Result r;
    std::string cmd = std::string(KALDORA_SOLVE) + " " + args + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    // Reads until end of file before pclose, so that a long report cannot leave the tool stuck on
    // a full pipe. The chunk is appended by its length because fread puts no terminating zero in
    // buf.
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, got);
    int st = ::pclose(p);
    // pclose returns a wait status, not the exit code: the tool's 2 has to be taken out with
    // WEXITSTATUS.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// The length is checked first because the subtraction is unsigned: with s shorter than tail it
// would wrap around to a huge position and compare would throw.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// One row per load error. code is the number printed in the message, not the exit status, which is
// 2 for all rows. Code 16 has its own test below, since it ends with another status.
struct Case {
    int code;
    const char* file;  // in tests/fixtures/load_errors; empty: a missing file
    const char* english;
    const char* dutch;
};

// The texts as the console shows them: carriage returns dropped.
const Case kCases[] = {
    {1, "", "Cannot find file %F.", "Invoerfile %F niet gevonden."},
    {2, "e02_too_many_nodes.znp", "The number of nodes is too large. The maximal number is 500.",
     "Het aantal knopen is te groot. Het maximum aantal is 500."},
    {3, "e03_more_nodes.znp", "The problem has more nodes as stated in the inputfile.",
     "Het probleem bevat meer knopen dan opgegeven in de invoerfile."},
    {4, "e04_fewer_nodes.znp", "The problem has fewer nodes as stated in the inputfile.",
     "Het probleem bevat minder knopen dan opgegeven in de invoerfile."},
    {5, "e05_unknown_kind.znp", "Incorrect arctype in initial solution in inputfile. ",
     "Bij inlezing initi\xC3\xABle oplossing is onbekend soort tak aangetroffen."},
    {6, "e06_start_arc_unknown.znp", "Arc (B,A) in Initial Solution in inputfile unknown.",
     "Tak (B,A) in Startoplossing in invoerfile onbekend."},
    {7, "e07_start_cycle.znp", "Incorrect initial solution in inputfile for Pure Network Problem.",
     "Onjuiste startoplossing in invoerfile voor ZNP-probleem."},
    {9, "e09_not_dual_feasible.znp", "Initial solution isn't dual feasible.",
     "Startoplossing is niet duaal toelaatbaar."},
    {10, "e10_coordinates_missing.znp",
     "Some co-ordinates of nodes are missing.\nComplete the co-ordinates in the inputfile or "
     "destroy all co-ordinates in the inputfile.",
     "Voor niet alle knopen zijn de co\xC3\xB6rdinaten bekend.\nVul co\xC3\xB6rdinaten in "
     "invoerfile "
     "aan, of verwijder de aanwezige co\xC3\xB6rdinaten."},
    {11, "e11_not_pure.znp",
     "This problem is not a pure network.\n Use the generalized method to solve this problem.",
     "Het probleem is geen zuiver netwerk.\n Gebruik de gegeneraliseerde methode om dit probleem "
     "op te lossen."},
    {12, "e12_bad_line.znp", "Something is wrong with the inputfile in line 5.",
     "De invoerfile is niet correct in regel 5."},
    {13, "e13_negative_capacity.znp",
     "The problem is INFEASIBLE!\nArc ( P, Q) has negative capacity.",
     "Het probleem is ONOPLOSBAAR!\nTak ( P, Q) heeft negatieve capaciteit."},
    {14, "e14_nonzero_sum.znp",
     "The problem is INFEASIBLE!\nThe sum of the external flows is nonzero.",
     "Het probleem is ONOPLOSBAAR!\nDe som van de externe stromen is niet-nul."},
    {15, "e15_blocking_node.znp", "The problem is INFEASIBLE!\nNode S is blocking.",
     "Het probleem is ONOPLOSBAAR!\nKnoop S wordt geblokkeerd."},
};

// Puts the path in place of the first %F; a text without one comes back unchanged. text is taken
// by value, so the table's strings stay as they are.
std::string WithFile(std::string text, const std::string& file) {
    std::size_t at = text.find("%F");
    if (at != std::string::npos) text.replace(at, 2, file);
    return text;
}

}  // namespace

// Each row is run in both languages. Only the end of the output is compared, because an echo of
// the problem may come before the message. The EXPECT checks let the remaining rows run after a
// mismatch.
TEST(PureLoadErrors, EveryCodeEndsTheBatchRunWithItsText) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code);
        // The row for code 1 has an empty name and gets absent.znp, a file that must not exist in
        // the fixtures.
        std::string file = *c.file ? std::string(KALDORA_FIXTURES) + "/load_errors/" + c.file
                                   : std::string(KALDORA_FIXTURES) + "/load_errors/absent.znp";
        Result en = Solve("--kind pure " + file);
        EXPECT_EQ(en.status, 2) << en.out;
        EXPECT_TRUE(EndsWith(en.out, "Kaldora Error " + std::to_string(c.code) + "\n\n" +
                                         WithFile(c.english, file) + "\n"))
            << en.out;
        Result nl = Solve("--kind pure --dutch " + file);
        EXPECT_EQ(nl.status, 2) << nl.out;
        EXPECT_TRUE(EndsWith(nl.out, "Kaldora Foutmelding " + std::to_string(c.code) + "\n\n" +
                                         WithFile(c.dutch, file) + "\n"))
            << nl.out;
        // the echo is in the report exactly when the error comes after it
        bool echoed = en.out.find("   arcs ") != std::string::npos;
        // Comparing two truth values checks both directions: an echo before error 12 fails just as
        // a missing one before error 9 does.
        EXPECT_EQ(echoed, c.code == 9 || c.code == 14 || c.code == 15) << en.out;
    }
}

// Status 1 sets this outcome apart from load errors 13 to 15, which also print INFEASIBLE but end
// with 2.
TEST(PureLoadErrors, AnInfeasibleRunEndsWithStatusOneInBothLanguages) {
    std::string file = std::string(KALDORA_FIXTURES) + "/report/infeasible01.znp";
    Result en = Solve(file);
    EXPECT_EQ(en.status, 1);
    EXPECT_TRUE(EndsWith(en.out, "Kaldora Error 16\n\nThe problem is INFEASIBLE!\n")) << en.out;
    Result nl = Solve("--dutch " + file);
    EXPECT_EQ(nl.status, 1);
    EXPECT_TRUE(EndsWith(nl.out, "Kaldora Foutmelding 16\n\nHet probleem is ONOPLOSBAAR!\n"))
        << nl.out;
}
