// libFuzzer target for the generalized problem reader and the generalized
// dual simplex: any bytes must end in a loaded problem or a clean load error;
// a loaded problem is solved to its end, which is optimal, infeasible or one
// of the run's numerical-failure errors, never a crash, a hang or an infinity
// in the result. Built with -DKALDORA_FUZZ=ON and clang:
//   build-fuzz/tests/fuzz/gen_fuzz -dict=tests/fuzz/reader.dict CORPUS examples tests/fixtures
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/problem_file.h"
#include "files/readers.h"
#include "files/report.h"
#include "model/messages.h"
#include "model/model.h"
#include "run/run.h"

using namespace kaldora;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

bool RunError(int code) {
    return code == kErrInfeasible || code == kErrSingular || code == kErrNoProgress ||
           code == kErrOverflow;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Model M;
    M.Dutch = size % 2 == 0;
    M.generalized = true;
    M.inputfile = "fuzz.gnp";
    M.Outputfile = "/dev/null";
    New4(M);
    M.data.Rewrite("/dev/null");
    ProblemFile net(std::string(reinterpret_cast<const char*>(data), size));
    ReadGenNetworkParameters(M, net);
    Check(M.errorcode >= 0);
    Check((M.errorcode == 0) == M.error.empty());
    if (M.errorcode == 0) {
        Check(M.n >= 1 && M.n <= nmax);
        Check(M.m == static_cast<int>(M.arcs.size()));
        M.optimal = M.infeasible = M.finished = false;
        M.counter = M.degcount = 0;
        std::fill_n(M.fals.data(), M.fals.size(), false);
        while (!M.finished && M.errorcode == 0 && M.counter < 200000) PrimalPivotstep(M);
        Check(M.finished || M.errorcode != 0);
        Check(M.errorcode == 0 || RunError(M.errorcode));
        if (M.errorcode == 0) {
            // an optimum is finite everywhere
            Check(std::isfinite(M.value));
            for (int x = 0; x <= M.n; ++x) Check(std::isfinite(M.pot[x]));
        }
        if (M.errorcode == 0 || M.errorcode == kErrInfeasible) WriteGenSolution(M);
    }
    RunLogLine(M);
    return 0;
}
