// The opt-in best-bound search: the same optimum as GLPK's MIP solver, the
// file's bounds back on every arc, and the depth-first search kept wherever
// the option is off or the run goes step by step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>

#include "model/effects.h"
#include "model/model.h"
#include "random_int.h"
#include "run/run.h"
#include "tool_run.h"

using namespace kaldora;
using namespace kaldora::intgen;

namespace {

class Silent : public RunEffects {};

using Scratch = kaldora::testing::ScratchDir;

struct Outcome {
    int code;
    double value;
    int subproblems;
};

// An integer run of the problem at `path`, at once or step by step to its end.
void RunInteger(Model& M, const Scratch& s, const std::string& path, bool bestBound, bool direct) {
    M.Dutch = false;
    M.dialogBuffer.Inputfile = path;
    M.dialogBuffer.Outputfile = (s.dir / "report.out").string();
    M.dialogBuffer.RBZuiver = 0;
    M.dialogBuffer.RBInteger = 1;
    M.dialogBuffer.RBDirect = direct ? 1 : 0;
    M.dialogBuffer.RBStapTree = direct ? 0 : 1;
    M.BestBoundSearch = bestBound;
    Silent fx;
    StartKaldora(M, fx);
    for (int guard = 0; !direct && M.stepbystep && guard < 10000000; ++guard) {
        if (M.intoptimal || (M.finished && !M.intgeneral)) break;
        NextStap(M, fx);
    }
}

Outcome Solve(const Scratch& s, const std::string& path, bool bestBound, bool direct = true) {
    Model M;
    RunInteger(M, s, path, bestBound, direct);
    return Outcome{M.gegevens.errorcode, M.value, M.BBsubproblems};
}

void ExpectFileBounds(const Model& M, const Problem& p) {
    ASSERT_EQ(M.arcs.size(), p.arcs.size());
    for (std::size_t j = 0; j < p.arcs.size(); ++j) {
        const arcdata& a = *M.arcs[j];
        EXPECT_DOUBLE_EQ(a.flipped ? -a.a - a.cap : a.a, p.arcs[j].lo);
        EXPECT_DOUBLE_EQ(a.flipped ? -a.a : a.a + a.cap, p.arcs[j].hi);
    }
}

// A best-bound run of the problem p stored at `path` ends as GLPK's MIP did:
// the same optimum, flows integral on integer arcs and within the bounds, the
// file's bounds back on every arc.
void ExpectAgrees(const Scratch& s, const std::string& path, const Problem& p, const Glpk& g) {
    Model M;
    RunInteger(M, s, path, true, true);
    int code = M.gegevens.errorcode;
    if (g.status == 1) {
        EXPECT_EQ(code, 16);
    } else if (g.status == 2) {
        EXPECT_EQ(code, 17);
        ExpectFileBounds(M, p);
    } else {
        ASSERT_EQ(code, 0) << M.gegevens.error;
        EXPECT_NEAR(M.value, g.value, 1e-4 * std::max(1.0, std::fabs(g.value)));
        // the reported flows: integral on integer arcs and within the bounds
        TIntFlowPointer q = M.Intflows;
        for (int x = 1; x <= M.n; ++x)
            for (arcpointer a = M.print[x]; a; a = a->succ, q = q->next) {
                ASSERT_NE(q, nullptr);
                double lo = a->flipped ? -a->a - a->cap : a->a;
                double hi = a->flipped ? -a->a : a->a + a->cap;
                EXPECT_GE(q->flow, lo - 1e-6);
                EXPECT_LE(q->flow, hi + 1e-6);
                if (a->integerflow) {
                    EXPECT_NEAR(q->flow, std::round(q->flow), 1e-9);
                }
            }
        ExpectFileBounds(M, p);
    }
}

// `trials` problems from make(rng, trial), each solved by the best-bound
// search and checked against GLPK's MIP (ExpectAgrees); how many had an
// integral optimum, and how many ended otherwise.
template <class Make>
std::pair<int, int> CrossCheck(const Scratch& s, unsigned seed, int trials, Make make) {
    std::mt19937 rng(seed);
    int solved = 0, other = 0;
    for (int trial = 0; trial < trials; ++trial) {
        Problem p = make(rng, trial);
        std::string name = "p";  // (built step by step: GCC 12 warns falsely on "p" + ...)
        name += std::to_string(trial);
        std::string path = s.Write(name + ".inp", ToFile(p));
        Glpk g = SolveGlpk(p);
        SCOPED_TRACE(ToFile(p));
        ExpectAgrees(s, path, p, g);
        (g.status == 0 ? solved : other) += 1;
    }
    return {solved, other};
}

// A problem in the form ToFile writes: the arcs and the supplies and demands.
Problem ReadProblem(const std::string& path) {
    std::ifstream in(path);
    Problem p;
    std::string line;
    std::vector<std::pair<int, double>> amounts;
    int section = 0;  // 1 arcs, 2 supply, 3 demand
    auto node = [&p](const std::string& name) {
        int x = std::stoi(name.substr(1));
        p.n = std::max(p.n, x);
        return x;
    };
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string first;
        if (!(ls >> first)) continue;
        if (first == "ARCS") section = 1;
        else if (first == "SUPPLY") section = 2;
        else if (first == "DEMAND") section = 3;
        else if (first == "END") break;
        else if (section == 1) {
            Arc a;
            std::string to, kind;
            ls >> to >> a.c >> a.lo >> a.hi >> a.mv >> a.mw;
            a.from = node(first);
            a.to = node(to);
            a.integer = static_cast<bool>(ls >> kind) && kind == "INT";
            p.arcs.push_back(a);
        } else if (section >= 2) {
            double amount = 0;
            ls >> amount;
            amounts.emplace_back(node(first), section == 2 ? amount : -amount);
        }
    }
    p.supply.assign(p.n + 1, 0);
    for (const auto& [x, amount] : amounts) p.supply[x] = amount;
    return p;
}

}  // namespace

// Small problems of every kind of end, and larger ones of 10 to 15 nodes that
// the depth-first search takes long over: the optimum and the end as GLPK's.
TEST(BestBoundSearch, AgreesWithGlpkMip) {
    Scratch s("bestbound-cross");
    auto [solved, other] = CrossCheck(s, 20261224, 400, [](std::mt19937& rng, int trial) {
        return Random(rng, trial < 300 ? 0 : 10 + trial % 6);
    });
    EXPECT_GT(solved, 100);
    EXPECT_GT(other, 5);
}

// Problems on which the bounds found before solving decide most: every arc
// integral (each one priced, and each balance rounded, in whole units), and in
// every other problem ranges of at most two units, where a child often cannot
// make up its violation or meet a node's balance and is dropped unsolved. The
// end and the optimum as GLPK's MIP: a bound that cut off a solution would
// show as a worse optimum or as "no integral solution".
TEST(BestBoundSearch, BoundsBeforeSolvingCutOffNoSolution) {
    Scratch s("bestbound-whole");
    auto [solved, other] = CrossCheck(s, 4242, 300, [](std::mt19937& rng, int trial) {
        Problem p = Random(rng, 6 + trial % 7);
        for (Arc& a : p.arcs) {
            a.integer = true;
            if (trial % 2) a.hi = std::min(a.hi, a.lo + 2);
        }
        return p;
    });
    EXPECT_GT(solved, 50);
    EXPECT_GT(other, 20);
}

// The option changes nothing where it does not apply: off, and in a run that
// goes step by step, the search is the depth-first one, subproblem for
// subproblem; in a run at once it solves the same problem with fewer.
TEST(BestBoundSearch, DepthFirstStaysTheDefaultAndInStepRuns) {
    Scratch s("bestbound-default");
    std::mt19937 rng(77);
    int fewer = 0, compared = 0;
    while (compared < 12) {
        Problem p = Random(rng, 7);
        if (SolveGlpk(p).status != 0) continue;
        std::string name = "q";
        name += std::to_string(compared);
        std::string path = s.Write(name + ".inp", ToFile(p));
        Outcome depth = Solve(s, path, false);
        Outcome stepped = Solve(s, path, true, false);
        Outcome best = Solve(s, path, true);
        ASSERT_EQ(depth.code, 0);
        EXPECT_EQ(stepped.code, 0);
        EXPECT_EQ(stepped.subproblems, depth.subproblems);
        EXPECT_NEAR(stepped.value, depth.value, 1e-6);
        EXPECT_EQ(best.code, 0);
        EXPECT_NEAR(best.value, depth.value, 1e-4 * std::max(1.0, std::fabs(depth.value)));
        if (best.subproblems < depth.subproblems) ++fewer;
        ++compared;
    }
    EXPECT_GT(fewer, 0);
}

// The batch tool chooses the search with --search; both give the optimum of
// the integer example, and an unknown search is a usage error.
TEST(BestBoundSearch, BatchToolOption) {
    auto run = [](const std::string& args, std::string& out) {
        return kaldora::testing::RunCommand(std::string(KALDORA_SOLVE) + " " + args, out);
    };
    std::string file = std::string(KALDORA_FIXTURES) + "/integer/branch.inp";
    std::string depth, best, bad;
    ASSERT_EQ(run(file + " --json", depth), 0);
    ASSERT_EQ(run(file + " --json --search best-bound", best), 0);
    auto value = [](const std::string& json) {
        std::size_t at = json.find("\"value\":");
        return at == std::string::npos ? -1e300 : std::stod(json.substr(at + 8));
    };
    EXPECT_NEAR(value(best), value(depth), 1e-9);
    EXPECT_EQ(run(file + " --search widest", bad), 64);
}

// The problems that took the search longest in the benchmark (10 and 25
// nodes, tens of thousands and half a million subproblems): still GLPK's
// optimum, with reduced-cost fixing cutting ranges on the way.
TEST(BestBoundSearch, AgreesWithGlpkMipOnTheHardestBenchmarkProblems) {
    Scratch s("bestbound-hard");
    for (const char* name : {"hard10.inp", "hard25.inp"}) {
        std::string path = std::string(KALDORA_FIXTURES) + "/integer/" + name;
        Problem p = ReadProblem(path);
        ASSERT_GT(p.n, 0) << path;
        Glpk g = SolveGlpk(p);
        ASSERT_EQ(g.status, 0) << path;
        SCOPED_TRACE(path);
        ExpectAgrees(s, path, p, g);
    }
}

// An integral optimum far above 1e10 (the only solution, 405324 units at a
// cost of 452569, made by kaldora-gen with costs and capacities of a
// million): both searches find it; a finite "no incumbent yet" mark pruned
// it and called the problem infeasible.
TEST(BestBoundSearch, BothSearchesFindAnOptimumOfAnySize) {
    std::string file = std::string(KALDORA_FIXTURES) + "/integer/large_values.inp";
    for (const char* search : {"depth-first", "best-bound"}) {
        SCOPED_TRACE(search);
        std::string out;
        ASSERT_EQ(kaldora::testing::RunCommand(
                      std::string(KALDORA_SOLVE) + " " + file + " --json --search " + search, out),
                  0)
            << out;
        EXPECT_NE(out.find("\"errorcode\":0,"), std::string::npos) << out;
        EXPECT_NE(out.find("\"value\":183437077356}"), std::string::npos) << out;
    }
}
