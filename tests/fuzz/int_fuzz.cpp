// libFuzzer target for an integer problem's search: the generalized reader,
// the continuous relaxation and the branch and bound (the depth-first search,
// or for one input in two the best-bound search), driven by the same run
// control as a run at once. A cap on the subproblems stops a
// slow search as Stop does, so a long search is not taken for a hang; every
// other end is an integral optimum or one of the run's errors. Built with
// -DKALDORA_FUZZ=ON and clang:
//   build-fuzz/tests/fuzz/int_fuzz -dict=tests/fuzz/reader.dict CORPUS examples tests/fixtures
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "branchbound/bb.h"
#include "files/problem_file.h"
#include "files/readers.h"
#include "model/messages.h"
#include "model/model.h"
#include "run/run.h"

using namespace kaldora;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

constexpr int kMaxSubproblems = 200;
constexpr int kMaxPivots = 200000;

// Stops the search once it has looked at kMaxSubproblems subproblems or run
// kMaxPivots pivots.
class CappedEffects : public RunEffects {
public:
    bool Progress(const Model& M) override {
        stopped = M.BBsubproblems > kMaxSubproblems || M.counter > kMaxPivots;
        return !stopped;
    }
    void MessageBox(const std::string&, const std::string&, BoxKind) override { ++boxes; }
    bool stopped = false;
    int boxes = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Model M;
    M.Dutch = size % 2 == 0;
    M.BestBoundSearch = size / 2 % 2 == 0;
    M.generalized = true;
    M.dialogBuffer.RBInteger = 1;
    M.dialogBuffer.RBZuiver = M.dialogBuffer.RBGeneralized = 0;
    M.inputfile = "fuzz.inp";
    M.Outputfile = "/dev/null";
    New4(M);
    M.data.Rewrite("/dev/null");
    ProblemFile net(std::string(reinterpret_cast<const char*>(data), size));
    ReadGenNetworkParameters(M, net);
    Check((M.errorcode == 0) == M.error.empty());
    if (M.errorcode != 0) return 0;
    M.stepbystep = false;
    M.optimal = M.infeasible = M.finished = false;
    M.counter = M.degcount = 0;
    std::fill_n(M.fals.data(), M.fals.size(), false);
    CappedEffects fx;
    NextStap(M, fx);
    if (fx.stopped) return 0;
    // the run ended by itself: one result, and an integral optimum is finite
    Check(fx.boxes == 1);
    int code = M.gegevens.errorcode;
    Check(code == 0 || code == kErrInfeasible || code == kErrIntInfeasible ||
          code == kErrSingular || code == kErrNoProgress || code == kErrOverflow);
    if (code == 0 && M.intgeneral) {
        Check(M.intoptimal);
        Check(std::isfinite(M.BBupper));
        for (TIntFlowPointer q = M.Intflows; q; q = q->next) Check(std::isfinite(q->flow));
    }
    return 0;
}
