// Generalized networks: Kaldora's quasi-tree dual simplex against GLPK's
// simplex on the same generated problems, for n = 100 and n = 500, timed
// paired and interleaved (TimePaired): the ratio is the median over the
// rounds of Kaldora's time over GLPK's in the same round. With
// --benchmark_* options the Google Benchmark rows run instead.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench_util.h"
#include "files/problem_file.h"
#include "files/readers.h"
#include "glpk_lp.h"
#include "run/run.h"
#include "tree/tree.h"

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

// Kaldora from the problem text: the reader (echo to /dev/null), the start,
// every pivot, and the flow of every arc read out, as GLPK's side reads out
// every column's value. (GLPK is given its problem in memory: it parses no
// text and writes no echo, which Kaldora's side does as a run does.)
double SolveKaldora(const std::string& text) {
    Model M;
    M.generalized = true;
    New4(M);
    M.data.Rewrite("/dev/null");
    ProblemFile net(text);
    ReadGenNetworkParameters(M, net);
    for (int x = 0; x <= M.n; ++x) M.fals[x] = false;
    while (!M.finished && M.errorcode == 0) PrimalPivotstep(M);
    std::vector<double> flow;
    flow.reserve(M.arcs.size());
    for (const auto& a : M.arcs) flow.push_back(Bepaalstroom(a.get(), M.pre, M.netcap, true));
    benchmark::DoNotOptimize(flow.data());
    return M.value;
}

const std::vector<std::string>& Texts(int n) {
    static std::vector<std::string> t100, t500;
    std::vector<std::string>& set = n == 100 ? t100 : t500;
    if (set.empty())
        for (const GenProblem& P : Problems(n)) set.push_back(ToText(P));
    return set;
}

void BM_Kaldora(benchmark::State& state) {
    const auto& set = Texts(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const std::string& t : set) benchmark::DoNotOptimize(SolveKaldora(t));
}
void BM_Glpk(benchmark::State& state) {
    const auto& set = Problems(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const GenProblem& P : set) benchmark::DoNotOptimize(SolveLp(P).value);
}
BENCHMARK(BM_Kaldora)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Glpk)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    SteadyHeap();
    bool google = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--benchmark", 0) == 0) google = true;
    if (google) {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }
    for (int n : {100, 500}) {
        const auto& set = Problems(n);
        const auto& texts = Texts(n);
        Paired p = TimePaired({[&] {
                                   for (const auto& P : set) SolveLp(P);
                               },
                               [&] {
                                   for (const auto& t : texts) SolveKaldora(t);
                               }},
                              n == 100 ? 21 : 9);
        std::printf("generalized n=%d: Kaldora %.4f s, GLPK %.4f s per problem, ratio %.3f\n", n,
                    p.seconds[1] / set.size(), p.seconds[0] / set.size(), p.ratio[1]);
    }
    return 0;
}
