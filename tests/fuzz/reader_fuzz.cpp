// libFuzzer target for the pure problem reader: any bytes must end in a
// loaded problem or a clean load error, never a crash, a hang or a model that
// breaks its own invariants; a loaded problem is then solved to its end. Built with
// -DKALDORA_FUZZ=ON and clang:
//   build-fuzz/tests/fuzz/reader_fuzz -dict=tests/fuzz/reader.dict CORPUS tests/fixtures
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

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

// What a loaded problem must satisfy, whatever its file looked like.
void CheckLoaded(const Model& M) {
    Check(M.n >= 1 && M.n <= nmax);
    Check(M.m == static_cast<int>(M.arcs.size()));
    // every arc in exactly one enumeration list
    std::size_t listed = 0;
    for (int x = 0; x <= M.n; ++x)
        for (arcpointer p = M.print[x]; p && listed <= M.arcs.size(); p = p->succ) {
            Check(p->v <= M.n && p->w <= M.n);
            ++listed;
        }
    Check(listed == M.arcs.size());
    // names: all present, 1..10 characters, no two alike
    for (int x = 1; x <= M.n; ++x) {
        Check(!M.nodename[x].empty() && M.nodename[x].size() <= ProblemFile::kNameLength);
        for (int y = 1; y < x; ++y) Check(M.nodename[x] != M.nodename[y]);
    }
    // the thread runs through every node once and back to the root
    std::vector<char> seen(M.n + 1, 0);
    int count = 0;
    node x = 0;
    do {
        Check(!seen[x]);
        seen[x] = 1;
        Check(M.ithr[M.thr[x]] == x);
        x = M.thr[x];
        ++count;
    } while (x != 0 && count <= M.n + 1);
    Check(count == M.n + 1);
    Check(M.size[0] == M.n + 1);
    for (int y = 1; y <= M.n; ++y) {
        Check(M.NWC[y].X >= 0 && M.NWC[y].X <= 1000 && M.NWC[y].Y >= 0 && M.NWC[y].Y <= 1000);
        if (M.pre[y]) Check(M.pre[y]->v == y || M.pre[y]->w == y);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Model M;
    M.Dutch = size % 2 == 0;
    M.inputfile = "fuzz.znp";
    M.Outputfile = "/dev/null";
    New4(M);
    M.data.Rewrite("/dev/null");
    ProblemFile net(std::string(reinterpret_cast<const char*>(data), size));
    ReadNetworkParameters(M, net);
    Check(M.errorcode >= 0 && M.errorcode <= 15 && M.errorcode != 8);
    Check((M.errorcode == 0) == M.error.empty());
    if (M.errorcode == 0 || M.errorcode == 9 || M.errorcode == 14 || M.errorcode == 15) {
        CheckLoaded(M);
        WriteSolution(M);
    }
    if (M.errorcode == 0) {
        // and what was read can be solved: the pivots end, in a tree
        M.optimal = M.infeasible = M.finished = false;
        M.counter = M.degcount = 0;
        std::fill_n(M.fals.data(), M.fals.size(), false);
        while (!M.finished && M.errorcode == 0 && M.counter < 1000000) PrimalPivotstep(M);
        Check(M.finished);
        Check(M.errorcode == 0 || M.errorcode == 16);
        CheckLoaded(M);
        WriteSolution(M);
    }
    RunLogLine(M);
    return 0;
}
