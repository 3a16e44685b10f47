// kaldora-gen through its command line: every file it writes loads, the
// feasible ones solve, and a seed gives the same bytes on every run and
// every machine (a stored file made by it is the reference).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tool_run.h"

namespace {

using kaldora::testing::ReadWhole;
using Scratch = kaldora::testing::ScratchDir;

int Shell(const std::string& cmd, std::string& out) {
    return kaldora::testing::RunCommand(cmd, out);
}

int ErrorCode(const std::string& json) {
    std::size_t at = json.find("\"errorcode\":");
    return at == std::string::npos ? -1 : std::stoi(json.substr(at + 12));
}

const char* Extension(const std::string& kind) {
    return kind == "pure" ? ".znp" : kind == "generalized" ? ".gnp" : ".inp";
}

}  // namespace

TEST(GenTool, FilesLoadAndFeasibleOnesSolve) {
    Scratch s("gen-test");
    int file = 0;
    for (std::string kind : {"pure", "generalized", "integer"})
        for (std::string layout : {"levels", "circle"})
            for (int nodes : {2, 7, 30})
                for (bool feasible : {true, false}) {
                    std::string name =
                        "p";  // (built step by step: GCC 12 warns falsely on "p" + ...)
                    name += std::to_string(file++);
                    name += Extension(kind);
                    std::string path = s.Path(name);
                    std::string args = " --kind " + kind + " --nodes " + std::to_string(nodes) +
                                       " --arcs " + std::to_string(3 * nodes) + " --seed " +
                                       std::to_string(file) + " --layout " + layout +
                                       (feasible ? " --feasible" : "") + " -o " + path;
                    std::string out;
                    ASSERT_EQ(Shell(std::string(KALDORA_GEN) + args, out), 0) << args << out;
                    SCOPED_TRACE(args + "\n" + ReadWhole(path));
                    // integer problems with the search that finishes; one without a
                    // constructed solution only as its relaxation, which may
                    // have no integral solution to find
                    std::string how = kind != "integer" ? ""
                                      : feasible        ? " --search best-bound"
                                                        : " --kind generalized";
                    Shell(std::string(KALDORA_SOLVE) + " " + path + how + " --json", out);
                    int code = ErrorCode(out);
                    if (feasible) {
                        EXPECT_EQ(code, 0) << out;
                    } else {
                        // loads: whatever ends the run is infeasibility at worst
                        EXPECT_TRUE(code == 0 || code == 14 || code == 15 || code == 16 ||
                                    code == 17)
                            << out;
                    }
                    // readable: names of at most 10 characters, coordinates on the sheet,
                    // integer arcs on the integer kind only
                    std::string text = ReadWhole(path);
                    EXPECT_EQ(text.find(" INT\n") != std::string::npos, kind == "integer");
                    std::istringstream in(text);
                    std::string line, section;
                    while (std::getline(in, line)) {
                        if (line.rfind("   ", 0) != 0) {
                            section = line.substr(0, 3);
                            continue;
                        }
                        std::istringstream w(line);
                        std::string name;
                        w >> name;
                        EXPECT_LE(name.size(), 10u) << line;
                        if (section == "COO") {
                            long x = -1, y = -1;
                            w >> x >> y;
                            EXPECT_TRUE(x >= 0 && x <= 1000 && y >= 0 && y <= 1000) << line;
                        }
                    }
                }
}

TEST(GenTool, SameSeedSameBytes) {
    Scratch s("gen-test");
    std::string out;
    std::string base = std::string(KALDORA_GEN) + " --kind integer --nodes 20 --arcs 50 --feasible";
    ASSERT_EQ(Shell(base + " --seed 9 -o " + s.Path("a.inp"), out), 0) << out;
    ASSERT_EQ(Shell(base + " --seed 9 -o " + s.Path("b.inp"), out), 0) << out;
    ASSERT_EQ(Shell(base + " --seed 10 -o " + s.Path("c.inp"), out), 0) << out;
    EXPECT_EQ(ReadWhole(s.Path("a.inp")), ReadWhole(s.Path("b.inp")));
    EXPECT_NE(ReadWhole(s.Path("a.inp")), ReadWhole(s.Path("c.inp")));
    // the stored file was made on another machine with these options
    ASSERT_EQ(
        Shell(
            std::string(KALDORA_GEN) +
                " --kind generalized --nodes 6 --arcs 9 --seed 42 --feasible --layout circle -o " +
                s.Path("g.gnp"),
            out),
        0);
    EXPECT_EQ(ReadWhole(s.Path("g.gnp")),
              ReadWhole(std::string(KALDORA_FIXTURES) + "/gen/gen-6-9-seed42.gnp"));
}

TEST(GenTool, RefusesWhatCannotBeMade) {
    Scratch s("gen-test");
    std::string out;
    std::string gen = std::string(KALDORA_GEN) + " -o " + s.Path("x.znp");
    EXPECT_EQ(Shell(gen + " --nodes 10 --arcs 5", out), 64);
    EXPECT_NE(out.find("at least 9 arcs"), std::string::npos) << out;
    EXPECT_EQ(Shell(gen + " --nodes 501 --arcs 600", out), 64);
    EXPECT_EQ(Shell(gen + " --nodes 5 --arcs 5 --costs 9:1", out), 64);
    EXPECT_NE(out.find("--costs wants LO:HI"), std::string::npos) << out;
    EXPECT_EQ(Shell(gen + " --nodes 5 --arcs 5 --caps -3:4", out), 64);
    // a seed beyond 64 bits or below 0 is refused, not wrapped or clipped into
    // another seed's file
    for (const char* seed : {"-1", "18446744073709551616", "99999999999999999999999", "0x10"}) {
        EXPECT_EQ(Shell(gen + " --nodes 5 --arcs 5 --seed " + seed, out), 64) << seed;
        EXPECT_NE(out.find("the seed is a whole number"), std::string::npos) << out;
    }
    EXPECT_FALSE(std::filesystem::exists(s.Path("x.znp")));
}

// A write the system refuses halfway (the file-size limit a shell's ulimit
// gives, with no other preparation): every file the tools write, the
// generated problem, a conversion and the report to a file or to standard
// output, ends in a clear error with the old file kept whole and no
// temporary file left beside it or in the temporary folder.
TEST(GenTool, AFailedWriteKeepsTheExistingFile) {
    Scratch s("gen-write");
    const std::string keep = "Kept as it was\n";
    const std::string big = s.Path("big.znp");  // its report and conversion pass one block
    const std::string tmp = s.Path("tmp");
    std::filesystem::create_directories(tmp);
    std::string out;
    ASSERT_EQ(
        Shell(std::string(KALDORA_GEN) + " --kind pure --nodes 200 --arcs 2000 --seed 4 -o " + big,
              out),
        0)
        << out;
    const std::string target = s.Path("target.txt");
    const struct {
        std::string command;  // writes `target`, or the report to standard output
        const char* says;
    } cases[] = {
        {std::string(KALDORA_GEN) + " --kind pure --nodes 200 --arcs 2000 --seed 4 -o " + target,
         "cannot write"},
        {std::string(KALDORA_SOLVE) + " " + big + " --write-dimacs " + target, "cannot write"},
        {std::string(KALDORA_SOLVE) + " " + big + " -o " + target, "Kaldora Error 19"},
        {std::string(KALDORA_SOLVE) + " " + big, "Kaldora Error 19"},
    };
    for (const auto& c : cases) {
        {
            std::ofstream f(target, std::ios::binary);
            f << keep;
        }
        const std::string cmd =
            "bash -c \"ulimit -f 1; TMPDIR=" + tmp + " exec " + c.command + "\"";
        EXPECT_EQ(Shell(cmd, out), 2) << cmd << "\n" << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << cmd << "\n" << out;
        EXPECT_EQ(ReadWhole(target), keep) << cmd;
        std::vector<std::string> left;
        for (const std::string& folder : {s.Path(""), tmp})
            for (const auto& e : std::filesystem::directory_iterator(folder))
                if (e.path().filename().string()[0] == '.' ||
                    e.path().filename().string().rfind("kaldora-", 0) == 0)
                    left.push_back(e.path().string());
        EXPECT_EQ(left, std::vector<std::string>{}) << cmd;
    }
}
