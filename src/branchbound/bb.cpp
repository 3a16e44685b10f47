// The branch-and-bound driver: depth first, the child with the tightened upper
// bound before the one with the raised lower bound, pruning only subproblems
// that have finished. It prepares each subproblem and hands it to the run
// control's one-step routine; the run control calls back when it has finished.
#include "branchbound/bb.h"

#include "branchbound/bestbound.h"
#include "branchbound/store.h"
#include "model/messages.h"

namespace kaldora {

// An arc whose bounds cross (a fractional lower bound above the rounded-down
// flow, say) admits no flow at all: the subproblem is infeasible as it stands,
// and pivoting on a negative range would never end.
void StartSubproblem(Model& M, arcpointer k, const StepFunction& step) {
    M.infeasible = M.optimal = M.finished = false;
    M.errorcode = 0;
    M.error.clear();
    if (k->cap < -eps) {
        M.infeasible = M.finished = true;
        SetError(M, kErrInfeasible, Msg::Infeasible);
        return;
    }
    step();
}

namespace {

void ResultBranchAndBound(Model& M, RunEffects& fx) {
    if (M.BBupper < kNoIncumbent && M.BBGegevens) {
        PBBGegType best = M.BBGegevens;
        M.BBGegevens = best->next;
        best->next = nullptr;
        best->ondergrens = false;
        PBBGegType one = best;
        bool dummy = false;
        M.BBvalue = M.BBupper;
        GetGegevens(M, one, dummy);  // copies the arrays and the roots, releases the record
        M.value = M.BBvalue = M.gegevens.value = M.BBupper;
        M.errorcode = 0;
        M.error.clear();
        fx.VerwijderTreeWindows(M);
    } else {
        SetError(M, kErrIntInfeasible, Msg::IntInfeasible);
    }
    M.intoptimal = true;
    M.finished = true;
}

// Backtrack to the next open subproblem; ends the search when none is left.
void AnderDeelProbleem(Model& M, RunEffects& fx, const StepFunction& step) {
    arcpointer k = nullptr;
    node r = 0, u = 0;
    double stroom = 0;
    while (M.S.top) {
        GetGegevens(M, M.BBTemp, M.ondergrens);
        HerstelTakken(M);
        if (M.ondergrens) {
            HerstelBovengrens(k, r, u, stroom, M.S);
            StoreTak(M, nullptr);
            PasOndergrensAan(M, k, r, u, M.S, stroom);
            StartSubproblem(M, k, step);
            return;
        }
        HerstelOndergrens(k, r, u, stroom, M.S);
    }
    ResultBranchAndBound(M, fx);
}

// A subproblem ended in a failure other than infeasibility (a singular basis):
// the search cannot go on. Every arc gets its bounds back before it ends.
void AbortSearch(Model& M) {
    int code = M.errorcode;
    std::string text = M.error;
    arcpointer k = nullptr;
    node r = 0, u = 0;
    double stroom = 0;
    while (M.takkenstack) HerstelTakken(M);
    while (M.S.top) {
        // A snapshot that still has its lower-bound branch to do means the
        // upper-bound child was active.
        bool upperActive = M.BBTemp && M.BBTemp->ondergrens;
        if (upperActive) HerstelBovengrens(k, r, u, stroom, M.S);
        else HerstelOndergrens(k, r, u, stroom, M.S);
        if (M.BBTemp) {
            PBBGegType next = M.BBTemp->next;
            delete M.BBTemp;
            M.BBTemp = next;
        }
    }
    M.errorcode = code;
    M.error = text;
    M.intoptimal = true;
    M.finished = true;
}

}  // namespace

void StartBranchAndBound(Model& M, RunEffects& fx, const StepFunction& step,
                         DualRatioFunction ratio) {
    M.ReleaseSearch();
    while (M.Intflows) {
        TIntFlowPointer next = M.Intflows->next;
        delete M.Intflows;
        M.Intflows = next;
    }
    M.firstBB = false;
    TIntFlowPointer tail = nullptr;
    for (int x = 1; x <= M.n; ++x)
        for (arcpointer p = M.print[x]; p; p = p->succ) {
            auto* e = new PIntFlowPointer;
            e->v = p->v;
            e->w = p->w;
            if (tail) tail->next = e;
            else M.Intflows = e;
            tail = e;
        }
    M.BBupper = kNoIncumbent;
    M.BBvalue = M.value;
    M.BBsubproblems = 0;
    M.finished = false;
    M.optimal = false;
    BeginBestBound(M, ratio);
    NextBranchAndBound(M, fx, step);
}

void NextBranchAndBound(Model& M, RunEffects& fx, const StepFunction& step) {
    if (M.bestBound) {
        NextBestBound(M, fx, step);
        return;
    }
    ++M.BBsubproblems;
    if (M.errorcode != 0 && M.errorcode != kErrInfeasible) {
        AbortSearch(M);
        return;
    }
    arcpointer k = nullptr;
    node r = 0, u = 0;
    double stroom = 0;
    if (M.infeasible || !(M.BBvalue < M.BBupper)) {
        AnderDeelProbleem(M, fx, step);
    } else if (!geheeltallig(M, k, r, u, stroom)) {
        StoreGegevens(M, M.BBTemp, false, true);
        StoreTak(M, nullptr);
        PasBovengrensAan(M, k, r, u, M.S, stroom);
        StartSubproblem(M, k, step);
    } else {
        StoreGegevens(M, M.BBGegevens, true, true);
        M.BBupper = M.BBvalue;
        AnderDeelProbleem(M, fx, step);
    }
}

void ReleaseBranchAndBound(Model& M) { M.ReleaseSearch(); }

}  // namespace kaldora
