// libFuzzer target for DIMACS minimum-cost-flow files: the DIMACS reader,
// both conversions and the solve of what the conversion to a problem file
// gives, as kaldora-solve runs a ".min" file. Any bytes must end in a table or
// a clean error; a table written as DIMACS reads back as the same table; a
// table the problem-file format takes is read by the pure reader as a problem
// (or one of its load errors about the data) and solved, with a cap on the
// pivots so that a slow solve is not taken for a hang. Built with
// -DKALDORA_FUZZ=ON and clang:
//   build-fuzz/tests/fuzz/dimacs_fuzz -dict=tests/fuzz/reader.dict CORPUS tests/fixtures/dimacs
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "files/dimacs.h"
#include "files/problem_file.h"
#include "files/readers.h"
#include "files/report.h"
#include "model/model.h"
#include "run/run.h"

using namespace kaldora;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

constexpr int kMaxPivots = 200000;

// What a table read from any text must satisfy.
void CheckTable(const NetworkTable& t) {
    Check(t.n >= 1);
    Check(t.names.size() == static_cast<std::size_t>(t.n) + 1);
    Check(t.supply.size() == static_cast<std::size_t>(t.n) + 1);
    for (const NetworkTable::Arc& a : t.arcs)
        Check(a.from >= 1 && a.from <= t.n && a.to >= 1 && a.to <= t.n);
    for (int x = 1; x <= t.n; ++x) Check(!t.names[x].empty());
}

// The same problem: the same names, and by name the same supplies and the
// same arcs in the same order (names that are the numbers 1..n become the
// ids, so a node's number may change, its name does not).
bool SameTable(const NetworkTable& a, const NetworkTable& b) {
    if (a.n != b.n || a.arcs.size() != b.arcs.size()) return false;
    std::map<std::string, std::int64_t> sa, sb;
    for (int x = 1; x <= a.n; ++x) sa[a.names[x]] = a.supply[x];
    for (int x = 1; x <= b.n; ++x) sb[b.names[x]] = b.supply[x];
    if (sa != sb) return false;
    for (std::size_t j = 0; j < a.arcs.size(); ++j) {
        const NetworkTable::Arc &p = a.arcs[j], &q = b.arcs[j];
        if (a.names[p.from] != b.names[q.from] || a.names[p.to] != b.names[q.to] ||
            p.cost != q.cost || p.lower != q.lower || p.upper != q.upper)
            return false;
    }
    return true;
}

// The problem text read and solved as kaldora-solve solves it.
void Solve(const std::string& text, bool dutch) {
    Model M;
    M.Dutch = dutch;
    M.inputfile = "fuzz.znp";
    M.Outputfile = "/dev/null";
    New4(M);
    M.data.Rewrite("/dev/null");
    ProblemFile net(text);
    ReadNetworkParameters(M, net);
    // The text is well formed: what the reader may refuse is the data (an
    // arc's bounds, supplies that do not balance, a node that blocks every
    // solution, a start that is not dual feasible), never the text.
    const int code = M.errorcode;
    Check(code == 0 || code == 9 || code == 13 || code == 14 || code == 15);
    Check((code == 0) == M.error.empty());
    if (code != 0) return;
    M.optimal = M.infeasible = M.finished = false;
    M.counter = M.degcount = 0;
    std::fill_n(M.fals.data(), M.fals.size(), false);
    while (!M.finished && M.errorcode == 0 && M.counter < kMaxPivots) PrimalPivotstep(M);
    if (M.counter >= kMaxPivots) return;
    Check(M.finished);
    Check(M.errorcode == 0 || M.errorcode == 16);
    WriteSolution(M);
    RunLogLine(M);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    NetworkTable t;
    std::string error;
    if (!ReadDimacs(text, t, error)) {
        Check(!error.empty());
        return 0;
    }
    CheckTable(t);

    // DIMACS written back reads as the same table
    std::string dimacs;
    if (DimacsText(t, dimacs, error)) {
        NetworkTable back;
        Check(ReadDimacs(dimacs, back, error));
        Check(SameTable(t, back));
    } else {
        Check(!error.empty());
    }

    // the problem-file text, read and solved
    std::string problem;
    if (!ProblemText(t, "FUZZ", problem, error)) {
        Check(!error.empty());
        return 0;
    }
    Solve(problem, size % 2 == 0);
    return 0;
}
