// Kaldora's pure dual network simplex against LEMON's network simplex on the
// same random problems, timed paired and interleaved in one run (see
// TimePaired): the ratio printed is the median over the rounds of Kaldora's
// time over LEMON's in the same round.
//
//  - in memory: Kaldora books the problem into a model as the reader does
//    (without parsing text) and runs the pivot step of the run control to
//    the end; LEMON builds its graph and maps and runs. n = 100 and 500
//    (m = 10n and 40n) under each rule, and beyond the 500-node cap of the
//    desktop program n = 2,000 and 10,000 (m = 10n);
//  - end to end: kaldora-solve's path (problem file, reader, Start command,
//    report) against a small LEMON program doing the same job: read the
//    same file, solve, write the table of flows.
//
// With --benchmark_* options the Google Benchmark rows run instead.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench_util.h"
#include "pure_testkit.h"

using namespace kaldora;
using namespace kaldora::testing;

namespace {

constexpr int kSeeds = 3;  // problems per size; every round solves them all

const std::vector<PureProblem>& Problems(int n, int m) {
    static std::map<std::pair<int, int>, std::vector<PureProblem>> cache;
    auto& v = cache[{n, m}];
    if (v.empty())
        for (int s = 1; s <= kSeeds; ++s)
            v.push_back(BenchPureProblem(static_cast<std::uint64_t>(s), n, m));
    return v;
}

// One run as kaldora-solve makes it, minus reading text and writing reports.
bool SolveKaldora(const PureProblem& P, KeuzeUitgaandeTak rule) {
    Model M;
    BuildPureModel(M, P);
    M.TakKeuze = rule;
    M.optimal = M.infeasible = M.finished = false;
    M.counter = M.degcount = 0;
    while (!M.finished) PrimalPivotstep(M);
    return M.optimal && M.errorcode == 0;
}

// ---- end to end ----

std::vector<std::string> WriteFiles(int n, int m) {
    std::vector<std::string> files;
    const auto& probs = Problems(n, m);
    for (std::size_t i = 0; i < probs.size(); ++i) {
        auto path = ScratchDir() / ("bench" + std::to_string(n) + "_" + std::to_string(m) + "_" +
                                    std::to_string(i) + ".znp");
        std::ofstream(path, std::ios::binary) << probs[i].Text();
        files.push_back(path.string());
    }
    return files;
}

// kaldora-solve's path: reader, Start command, report.
bool SolveKaldoraFile(const std::string& file, KeuzeUitgaandeTak rule) {
    Model M;
    M.TakKeuze = rule;
    M.maxNodes = kMaxNodeRange;
    CheckingEffects fx;
    fx.input = file;
    fx.output = (ScratchDir() / "bench.out").string();
    StartKaldora(M, fx);
    return M.gegevens.errorcode == 0;
}

// The LEMON side of the same job: read the problem file (the bench files use
// integral numbers), solve, write every arc with its bounds, flow and cost,
// and the value.
bool SolveLemonFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    using G = lemon::ListDigraph;
    G g;
    std::unordered_map<std::string, G::Node> node;
    std::vector<std::string> names;
    auto at = [&](const std::string& s) {
        auto it = node.find(s);
        if (it != node.end()) return it->second;
        G::Node v = g.addNode();
        names.push_back(s);
        return node.emplace(s, v).first->second;
    };
    struct Arc {
        G::Arc a;
        std::string from, to;
        long long c, lo, up;
    };
    std::vector<Arc> arcs;
    std::vector<std::pair<G::Node, long long>> supply;
    std::getline(in, line);
    std::getline(in, line);
    int section = 0;  // 1 arcs, 2 supply, 3 demand
    while (std::getline(in, line)) {
        if (line == "ARCS") section = 1;
        else if (line == "SUPPLY") section = 2;
        else if (line == "DEMAND") section = 3;
        else if (line == "END") break;
        else {
            std::istringstream ls(line);
            if (section == 1) {
                Arc e;
                ls >> e.from >> e.to >> e.c >> e.lo >> e.up;
                G::Node v = at(e.from), w = at(e.to);
                e.a = g.addArc(v, w);
                arcs.push_back(e);
            } else {
                std::string name;
                long long s = 0;
                ls >> name >> s;
                supply.emplace_back(at(name), section == 2 ? s : -s);
            }
        }
    }
    G::ArcMap<long long> lo(g), up(g), cost(g);
    G::NodeMap<long long> sup(g, 0);
    for (const Arc& e : arcs) {
        lo[e.a] = e.lo;
        up[e.a] = e.up;
        cost[e.a] = e.c;
    }
    for (auto& [v, s] : supply) sup[v] += s;
    lemon::NetworkSimplex<G, long long, long long> ns(g);
    ns.lowerMap(lo).upperMap(up).costMap(cost).supplyMap(sup);
    bool ok = ns.run() == lemon::NetworkSimplex<G, long long, long long>::OPTIMAL;
    FILE* out = std::fopen((ScratchDir() / "lemon.out").c_str(), "wb");
    if (!out) return false;
    std::fprintf(out, "   arcs .     a .    flow.     b .     c .\n\n");
    for (const Arc& e : arcs)
        std::fprintf(out, "%s  %s%8.2f%8.2f%8.2f%8.2f\n", e.from.c_str(), e.to.c_str(),
                     double(e.lo), ok ? double(ns.flow(e.a)) : 0.0, double(e.up), double(e.c));
    std::fprintf(out, "\nValue : %12.2f\n", ok ? double(ns.totalCost()) : 0.0);
    std::fclose(out);
    return ok;
}

// ---- Google Benchmark rows (with --benchmark_* options) ----

void BM_Kaldora(benchmark::State& state) {
    int n = static_cast<int>(state.range(0)), m = static_cast<int>(state.range(1));
    auto rule = static_cast<KeuzeUitgaandeTak>(state.range(2));
    for (auto _ : state)
        for (const PureProblem& P : Problems(n, m))
            if (!SolveKaldora(P, rule)) state.SkipWithError("not solved");
}
void BM_Lemon(benchmark::State& state) {
    int n = static_cast<int>(state.range(0)), m = static_cast<int>(state.range(1));
    for (auto _ : state)
        for (const PureProblem& P : Problems(n, m))
            if (!SolveWithLemon(P).optimal) state.SkipWithError("not solved");
}
void Sizes(benchmark::internal::Benchmark* b, bool withRule) {
    for (int n : {100, 500})
        for (int f : {10, 40}) {
            if (withRule)
                for (int rule : {0, 1, 2}) b->Args({n, f * n, rule});
            else b->Args({n, f * n});
        }
    b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_Kaldora)->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, true); });
BENCHMARK(BM_Lemon)->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, false); });

const char* const kRuleNames[] = {"Classic", "WithoutUpper", "WithUpper"};

// One row: LEMON first (the reference), then Kaldora under each rule.
void Row(int n, int m, int rounds, int rules) {
    const auto& probs = Problems(n, m);
    std::vector<std::function<void()>> fs;
    fs.push_back([&] {
        for (const PureProblem& P : probs)
            if (!SolveWithLemon(P).optimal) std::printf("LEMON did not solve\n");
    });
    for (int rule = 0; rule < rules; ++rule)
        fs.push_back([&, rule] {
            for (const PureProblem& P : probs)
                if (!SolveKaldora(P, static_cast<KeuzeUitgaandeTak>(rule)))
                    std::printf("not solved\n");
        });
    Paired p = TimePaired(fs, rounds);
    std::printf("%6d/%-7d", n, m);
    for (int rule = 0; rule < rules; ++rule)
        std::printf("  %5.2f", p.ratio[static_cast<std::size_t>(rule) + 1]);
    std::printf("    (LEMON %.2f ms per problem)\n", 1e3 * p.seconds[0] / probs.size());
    std::fflush(stdout);
}

void EndToEndRow(int n, int m, int rounds) {
    std::vector<std::string> files = WriteFiles(n, m);
    std::vector<std::function<void()>> fs;
    fs.push_back([&] {
        for (const std::string& f : files) SolveLemonFile(f);
    });
    for (int rule = 0; rule < 3; ++rule)
        fs.push_back([&, rule] {
            for (const std::string& f : files)
                if (!SolveKaldoraFile(f, static_cast<KeuzeUitgaandeTak>(rule)))
                    std::printf("not solved\n");
        });
    Paired p = TimePaired(fs, rounds);
    std::printf("%6d/%-7d", n, m);
    for (int rule = 0; rule < 3; ++rule)
        std::printf("  %5.2f", p.ratio[static_cast<std::size_t>(rule) + 1]);
    std::printf("    (LEMON program %.2f ms per file)\n", 1e3 * p.seconds[0] / files.size());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    SteadyHeap();
    bool google = false, quick = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--benchmark", 11) == 0) google = true;
        if (std::strcmp(argv[i], "--quick") == 0) quick = true;
    }
    if (google) {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }
    const int rounds = quick ? 5 : 15;
    std::printf(
        "Kaldora time / LEMON time, in memory (median of %d paired rounds, %d problems each)\n",
        rounds, kSeeds);
    std::printf("%-14s  %s  %s  %s\n", "n/m", kRuleNames[0], kRuleNames[1], kRuleNames[2]);
    for (int n : {100, 500})
        for (int f : {10, 40}) Row(n, f * n, rounds, 3);
    std::printf("beyond 500 nodes (kaldora-solve --max-nodes):\n");
    Row(2000, 20000, quick ? 3 : 7, 3);
    Row(10000, 100000, 3, 3);
    std::printf(
        "\nend to end: problem file, reader, run, report, against a LEMON program doing the "
        "same\n");
    for (int n : {100, 500})
        for (int f : {10, 40}) EndToEndRow(n, f * n, rounds);
    return 0;
}
