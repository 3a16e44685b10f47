// Kaldora's pure dual network simplex against LEMON's network simplex on the
// same random problems (n = 100 and 500 nodes, m = 10n and 40n arcs).
//
// Both sides start from the problem in memory: Kaldora books it into a model
// as the reader does (without parsing text) and runs the pivot step of the
// run control until the end; LEMON builds its graph and maps and runs. After
// the runs the ratio Kaldora / LEMON is printed per size and rule.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "pure_testkit.h"

using namespace kaldora;
using namespace kaldora::testing;

namespace {

constexpr int kSeeds = 3;  // problems per size; every iteration solves them all

const std::vector<PureProblem>& Problems(int n, int m) {
    static std::map<std::pair<int, int>, std::vector<PureProblem>> cache;
    auto& v = cache[{n, m}];
    if (v.empty())
        for (int s = 1; s <= kSeeds; ++s) v.push_back(BenchPureProblem(static_cast<std::uint64_t>(s), n, m));
    return v;
}

// One run as kaldora-solve makes it, minus reading text and writing reports.
void SolveKaldora(const PureProblem& P, KeuzeUitgaandeTak rule, bool& optimal) {
    Model M;
    BuildPureModel(M, P);
    M.TakKeuze = rule;
    M.optimal = M.infeasible = M.finished = false;
    M.counter = M.degcount = 0;
    while (!M.finished) PrimalPivotstep(M);
    optimal = M.optimal && M.errorcode == 0;
}

void BM_Kaldora(benchmark::State& state) {
    int n = static_cast<int>(state.range(0)), m = static_cast<int>(state.range(1));
    auto rule = static_cast<KeuzeUitgaandeTak>(state.range(2));
    const auto& probs = Problems(n, m);
    for (auto _ : state)
        for (const PureProblem& P : probs) {
            bool ok = false;
            SolveKaldora(P, rule, ok);
            if (!ok) state.SkipWithError("not solved");
            benchmark::DoNotOptimize(ok);
        }
}

void BM_Lemon(benchmark::State& state) {
    int n = static_cast<int>(state.range(0)), m = static_cast<int>(state.range(1));
    const auto& probs = Problems(n, m);
    for (auto _ : state)
        for (const PureProblem& P : probs) {
            LemonOutcome r = SolveWithLemon(P);
            if (!r.optimal) state.SkipWithError("not solved");
            benchmark::DoNotOptimize(r.objective);
        }
}

void Sizes(benchmark::internal::Benchmark* b, bool withRule) {
    for (int n : {100, 500})
        for (int f : {10, 40}) {
            if (withRule)
                for (int rule : {0, 1, 2}) b->Args({n, f * n, rule});
            else
                b->Args({n, f * n});
        }
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Kaldora)->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, true); });
BENCHMARK(BM_Lemon)->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, false); });

// Keeps every run's time per iteration so that the ratios can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
                // with repetitions, the fastest: the least disturbed by other load
                auto [it, fresh] = times.emplace(r.benchmark_name(), r.GetAdjustedRealTime());
                if (!fresh) it->second = std::min(it->second, r.GetAdjustedRealTime());
            }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    benchmark::Shutdown();
    static const char* const rules[] = {"Classic", "WithoutUpper", "WithUpper"};
    std::printf("\nKaldora time / LEMON time\n");
    for (int n : {100, 500})
        for (int f : {10, 40}) {
            std::string size = std::to_string(n) + "/" + std::to_string(f * n);
            auto lemon = rep.times.find("BM_Lemon/" + size);
            if (lemon == rep.times.end()) continue;
            std::printf("n %3d m %5d:", n, f * n);
            for (int rule = 0; rule < 3; ++rule) {
                auto k = rep.times.find("BM_Kaldora/" + size + "/" + std::to_string(rule));
                if (k != rep.times.end()) std::printf("  %s %.2f", rules[rule], k->second / lemon->second);
            }
            std::printf("\n");
        }
    return 0;
}
