// Generalized networks: Kaldora's quasi-tree dual simplex against GLPK's
// simplex on the same generated problems, for n = 100 and n = 500. After the
// Google Benchmark runs it prints the ratio of Kaldora's time to GLPK's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "gen_builder.h"
#include "glpk_lp.h"
#include "run/run.h"

using namespace kaldora;
using namespace kaldora::testgen;

namespace {

// Feasible problems: balanced supplies, room on the arcs.
const std::vector<GenProblem>& Problems(int n) {
    static std::vector<GenProblem> p100, p500;
    std::vector<GenProblem>& set = n == 100 ? p100 : p500;
    if (!set.empty()) return set;
    std::mt19937 rng(static_cast<unsigned>(n));
    while (set.size() < 5) {
        GenOptions o;
        o.n = n;
        o.arcsPerNode = 5;
        o.maxCap = 60;
        o.maxSupply = 15;
        o.balanced = true;
        GenProblem P = RandomGen(rng, o);
        if (SolveLp(P).feasible) set.push_back(P);
    }
    return set;
}

double SolveKaldora(const GenProblem& P) {
    Model M;
    BuildGen(M, P);
    while (!M.finished && M.errorcode == 0) PrimalPivotstep(M);
    return M.value;
}

void BM_Kaldora(benchmark::State& state) {
    const auto& set = Problems(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const GenProblem& P : set) benchmark::DoNotOptimize(SolveKaldora(P));
}
void BM_Glpk(benchmark::State& state) {
    const auto& set = Problems(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const GenProblem& P : set) benchmark::DoNotOptimize(SolveLp(P).value);
}
BENCHMARK(BM_Kaldora)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Glpk)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

template <class F> double Seconds(F f, int rounds) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / rounds;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (int n : {100, 500}) {
        const auto& set = Problems(n);
        int rounds = n == 100 ? 20 : 3;
        double k = Seconds([&] { for (const auto& P : set) SolveKaldora(P); }, rounds);
        double g = Seconds([&] { for (const auto& P : set) SolveLp(P); }, rounds);
        std::printf("generalized n=%d: Kaldora %.4f s, GLPK %.4f s, ratio %.3f\n", n, k / set.size(),
                    g / set.size(), k / g);
    }
    return 0;
}
