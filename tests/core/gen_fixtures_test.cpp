// Small problems that each show one place where the quasi-tree method, done
// naively, goes wrong; every one is solved end to end with the invariant
// check right after the start and after every pivot, and its end compared
// with GLPK's.
#include <gtest/gtest.h>

#include "gen_testkit.h"

using namespace kaldora;
using namespace kaldora::testgen;

namespace {

// Runs each listed problem file as a test case of its own and compares the end with an LP
// solution. The table pairs a file with the trap it shows, and that text is printed when a check
// fails. The file is read once: the same text is parsed into the problem for the comparison and
// handed to the run, so both sides work on one input.
struct Case {
    const char* file;
    const char* shows;
};

const Case kCases[] = {
    {"gen_thread_ring_end.gnp",
     "T(u) ends its ring below the root's circuit partner: last of the ancestors"},
    {"gen_thread_ring_end2.gnp", "the same without loops"},
    {"gen_size_climb.gnp",
     "the climb from w passes the root's circuit partner: it stops at the root"},
    {"gen_loop_enters.gnp",
     "a loop closes a circuit: its factor, and the entering arc applied once"},
    {"gen_start_offcircuit_potentials.gnp", "START: the sign of the potentials off the circuit"},
    {"gen_start_interleaved_children.gnp", "START: off-circuit children kept per circuit node"},
    {"gen_start_root_lower_bound.gnp", "START: the lower bound of the root's circuit arc"},
    {"gen_start_loop_own_end.gnp", "START: a loop's own end is its v end"},
    {"gen_start_value.gnp", "START: the objective of the basic arcs"},
    {"gen_start_split_supplies.gnp", "START: all SUP and DEM lines of a node count"},
    {"gen_start_loop_zero_v.gnp", "START: a loop with a zero multiplier at its v end"},
    {"gen_long_circuit_start.gnp", "START: a long circuit solved by pushing each excess round it"},
    {"gen_long_circuit_pivot.gnp", "hulp_pot round a circuit of tiny gain, from u against pred"},
    {"gen_drift_below_zero.gnp",
     "a passed-over arc below zero reduced cost moves to its other bound"},
    {"gen_cycling_zero_costs.gnp", "degenerate pivots that cycle: the lowest-index rule ends them"},
};

class GenFixture : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(GenFixture, KeepsTheInvariantsAndMatchesGlpk) {
    const Case& c = GetParam();
    std::string text = ReadWhole(Fixture(c.file));
    // An empty text ends the case here, so the failure names the file instead of surfacing later
    // in the parser or the run.
    ASSERT_FALSE(text.empty()) << c.file;
    GenProblem P = ParseGen(text);
    Model M;
    GenRun run = RunGen(M, text, &P, c.file);
    EXPECT_TRUE(run.broken.empty()) << c.shows << "\n" << run.broken;
    // Without this, a run that never called the invariant check would pass, since its broken text
    // would be empty too.
    EXPECT_GT(run.checks, 0);
    EXPECT_EQ(CompareWithLp(M, P, run), "") << c.shows;
}

INSTANTIATE_TEST_SUITE_P(Mends, GenFixture, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.file;
                             // Cuts 4 characters off each end, so gen_size_climb.gnp becomes
                             // size_climb. A new file needs the same prefix and extension, and may
                             // be listed only once because test names must be unique.
                             name = name.substr(4, name.size() - 8);  // gen_ ... .gnp
                             // GoogleTest advises against underscores in test names, so size_climb
                             // ends as sizeXclimb.
                             for (char& ch : name)
                                 if (ch == '_') ch = 'X';
                             return name;
                         });
