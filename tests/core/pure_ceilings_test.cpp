// The ceilings the WithUpper rule reads, brought up to date after every
// pivot from the turned arcs across the cut, against a recount from the tree
// (the invariant check). Long paths of nodes make deep trees: the two paths
// of a pivot and its stem then hold dozens of subtrees, with few or many
// turned arcs crossing.
#include <gtest/gtest.h>

#include <random>

#include "pure_testkit.h"

namespace kaldora::testing {
namespace {

// A line 1 -> 2 -> ... -> n of cheap arcs with room for the whole supply,
// and `extra` random arcs with costs of both signs (the negative ones are
// stored turned, at their upper bound) and small caps.
PureProblem DeepLine(std::uint64_t seed, int n, int extra) {
    std::mt19937_64 rng(seed);
    PureProblem P;
    P.n = n;
    P.kind = "deep line";
    P.names.assign(static_cast<std::size_t>(n) + 1, "");
    for (int x = 1; x <= n; ++x) P.names[static_cast<std::size_t>(x)] = "N" + std::to_string(x);
    P.supply.assign(static_cast<std::size_t>(n) + 1, 0);
    auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    long long total = 0;
    for (int x = 1; x < n; x += pick(1, 9)) {
        const int s = pick(1, 6);
        P.supply[static_cast<std::size_t>(x)] += s;
        P.supply[static_cast<std::size_t>(pick(x + 1, n))] -= s;
        total += s;
    }
    for (int x = 1; x < n; ++x)
        P.arcs.push_back({x, x + 1, static_cast<double>(pick(0, 2)), 0,
                          static_cast<double>(total + pick(0, 3))});
    for (int i = 0; i < extra; ++i) {
        PureArc a;
        a.from = pick(1, n);
        a.to = pick(1, n);
        a.cost = pick(-30, 60);
        a.upper = pick(0, 4);
        P.arcs.push_back(a);
    }
    return P;
}

TEST(PureCeilings, DeepTreesKeepTheRecountedValues) {
    struct Case {
        int n, extra;
    };
    for (const Case c : {Case{120, 60}, Case{200, 900}, Case{400, 300}})
        for (std::uint64_t seed = 1; seed <= 3; ++seed) {
            const PureProblem P = DeepLine(seed, c.n, c.extra);
            Model M;
            const PureOutcome out = SolveWithPivots(M, P, KeuzeUitgaandeTak::WithUpper, true);
            EXPECT_EQ(out.failure, "") << c.n << " nodes, seed " << seed;
            const LemonOutcome ref = SolveWithLemon(P);
            EXPECT_EQ(out.optimal, ref.optimal) << c.n << " nodes, seed " << seed;
            if (out.optimal && ref.optimal) {
                EXPECT_DOUBLE_EQ(out.objective, ref.objective);
            }
        }
}

}  // namespace
}  // namespace kaldora::testing
