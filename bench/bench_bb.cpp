// Integer generalized networks: Kaldora's branch and bound over quasi-tree
// subproblems against GLPK's MIP solver on the same generated problems: the
// default depth-first search at 6 and 10 nodes, the opt-in best-bound search
// at 10, 15 and 25 nodes. After the Google Benchmark runs it prints the ratio
// of Kaldora's time to GLPK's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <random>
#include <vector>

#include "bench_util.h"
#include "files/problem_file.h"
#include "files/readers.h"
#include "random_int.h"
#include "run/run.h"

using namespace kaldora;
using namespace kaldora::intgen;

namespace {

// Problems with an integral optimum, of n nodes. A problem GLPK does not
// solve within 5 seconds is left out (at 25 nodes about one in ten), which
// favours GLPK in the comparison.
// `draw` 0 is the set the Google Benchmark runs time (20 problems); draws 1 to
// 3 are further sets of 40 from other seeds, which show how much one set's
// ratio rests on its hardest problem.
const std::vector<Problem>& Problems(int n, int draw = 0) {
    static std::map<std::pair<int, int>, std::vector<Problem>> sets;
    std::vector<Problem>& set = sets[{n, draw}];
    if (!set.empty()) return set;
    std::mt19937 rng(static_cast<unsigned>(1000 + n + 500 * draw));
    while (set.size() < (draw == 0 ? 20u : 40u)) {
        Problem p = Random(rng, n);
        if (SolveGlpk(p, 5000).status == 0) set.push_back(p);
    }
    return set;
}

// Processor seconds of one call of f: on a loaded machine the wall clock
// counts the other processes too.
template <class F> double CpuSeconds(F f) {
    std::clock_t t0 = std::clock();
    f();
    return static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC;
}

class Silent : public RunEffects {
public:
    bool StartDialog(Model&) override { return true; }
};

// Kaldora the way the batch tool runs it: reader, relaxation, search; the
// report goes to /dev/null.
double SolveKaldora(const std::string& path, bool bestBound = false) {
    Model M;
    M.BestBoundSearch = bestBound;
    M.dialogBuffer.Inputfile = path;
    M.dialogBuffer.Outputfile = "/dev/null";
    M.dialogBuffer.RBZuiver = 0;
    M.dialogBuffer.RBInteger = 1;
    Silent fx;
    StartKaldora(M, fx);
    return M.value;
}

std::vector<std::string> written;  // every file Files wrote, removed at the end

const std::vector<std::string>& Files(int n, int draw = 0) {
    static std::map<std::pair<int, int>, std::vector<std::string>> sets;
    std::vector<std::string>& set = sets[{n, draw}];
    if (set.empty()) {
        int i = 0;
        for (const Problem& p : Problems(n, draw)) {
            std::string path = "/tmp/kaldora-bench-bb-" + std::to_string(n) + "-" +
                               std::to_string(draw) + "-" + std::to_string(i++) + ".inp";
            std::FILE* f = std::fopen(path.c_str(), "w");
            std::string text = ToFile(p);
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
            set.push_back(path);
            written.push_back(path);
        }
    }
    return set;
}

void BM_Kaldora(benchmark::State& state) {
    const auto& set = Files(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const auto& f : set) benchmark::DoNotOptimize(SolveKaldora(f));
}
void BM_KaldoraBestBound(benchmark::State& state) {
    const auto& set = Files(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const auto& f : set) benchmark::DoNotOptimize(SolveKaldora(f, true));
}
void BM_GlpkMip(benchmark::State& state) {
    const auto& set = Problems(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const Problem& p : set) benchmark::DoNotOptimize(SolveGlpk(p).value);
}
BENCHMARK(BM_Kaldora)->Arg(6)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlpkMip)->Arg(6)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KaldoraBestBound)
    ->Arg(10)
    ->Arg(15)
    ->Arg(25)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlpkMip)->Arg(15)->Arg(25)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    SteadyHeap();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (int n : {6, 10}) {
        const auto& files = Files(n);
        const auto& set = Problems(n);
        double k = Seconds(
            [&] {
                for (const auto& f : files) SolveKaldora(f);
            },
            5);
        double g = Seconds(
            [&] {
                for (const auto& p : set) SolveGlpk(p);
            },
            5);
        std::printf("integer n=%d: Kaldora %.5f s, GLPK MIP %.5f s per problem, ratio %.3f\n", n,
                    k / set.size(), g / set.size(), k / g);
    }
    for (int n : {10, 15, 25}) {
        const auto& files = Files(n);
        const auto& set = Problems(n);
        double k = CpuSeconds([&] {
            for (const auto& f : files) SolveKaldora(f, true);
        });
        double g = CpuSeconds([&] {
            for (const auto& p : set) SolveGlpk(p);
        });
        std::printf(
            "integer n=%d, best-bound search: Kaldora %.5f s, GLPK MIP %.5f s of processor "
            "time per problem, ratio %.3f\n",
            n, k / set.size(), g / set.size(), k / g);
    }
    for (int n : {10, 15, 25}) {
        double k = 0, g = 0;
        std::size_t count = 0;
        for (int draw = 1; draw <= 3; ++draw) {
            const auto& files = Files(n, draw);
            const auto& set = Problems(n, draw);
            k += CpuSeconds([&] {
                for (const auto& f : files) SolveKaldora(f, true);
            });
            g += CpuSeconds([&] {
                for (const auto& p : set) SolveGlpk(p);
            });
            count += set.size();
        }
        std::printf(
            "integer n=%d, best-bound search, %zu problems of three further seeds: Kaldora "
            "%.5f s, GLPK MIP %.5f s of processor time per problem, ratio %.3f\n",
            n, count, k / count, g / count, k / g);
    }
    for (const std::string& path : written) std::remove(path.c_str());
    return 0;
}
