// The pure dual network simplex pivot: the entry points PivotingPair and
// UpdateTree over the parts in pivot_parts.h, and what the pivots keep
// between calls.
//
// Work saved without changing any choice:
//  - the ratio test reads compact copies of the arc lists (same order as the
//    linked lists, kept in step with every FlipArc of the tree update) and,
//    when that is shorter, finds the crossing arcs from the far side of the
//    cut, restoring the method's own tie order (thread order of the T(u) end,
//    then list order) from thread ranks and list positions;
//  - the Classic leaving scan computes the squared violation without
//    branches; the first largest value wins as in the strict scan;
//  - ceilings is recounted only when the WithUpper rule reads it; under that
//    rule it is brought up to date from the turned arcs that cross the cut
//    (only the stem and the two paths to the common ancestor change), which
//    gives exactly the values of a full recount.
//
// Rounding. Flows are booked as sums of the file's numbers; bounds such as
// 0.1 leave rounding residues, and a tree arc can then look violated by
// 1e-17 with no arc able to relieve it, which the exact comparisons would
// report as infeasibility. Only in that case, and only when the violation is
// below the problem's rounding level (1e-9 of its largest bound or balance),
// the arc's netcap is put on its bound and the choice is made again.
//
// Cycling: see guard.cpp.
#include <algorithm>
#include <memory>

#include "model/messages.h"
#include "pure/pivot.h"
#include "pure/pivot_parts.h"
#include "tree/tree.h"

namespace kaldora {

namespace pivot_detail {

PurePivotState& State(Model& M) {
    if (!M.purePivot) M.purePivot = std::make_shared<PurePivotState>();
    return *M.purePivot;
}

// The rounding level of flows in this problem, as the first pivot finds it.
double Noise(Model& M, PurePivotState& st) {
    if (st.noise < 0) st.noise = RoundingLevel(M);
    return st.noise;
}

ArcLists& Lists(Model& M, PurePivotState& st) {
    if (!st.listsValid || !st.lists.Matches(M) ||
        (st.stamped && st.stamped->pivotStamp != st.stamp)) {
        st.lists.Build(M);
        st.listsValid = true;
        st.stamped = nullptr;
        st.zero.valid = false;
        st.classic.valid = false;  // the flows may be any, also after a choice not carried out
    }
    return st.lists;
}

}  // namespace pivot_detail

using namespace pivot_detail;

double PivotNoise(const Model& M) { return M.purePivot ? M.purePivot->noise : -1; }

void ForceLowestIndexRule(Model& M, int mode) {
    PurePivotGuard& g = State(M).guard;
    g.floor = std::clamp(mode, 0, 2);
    g.mode = std::max(g.mode, g.floor);
}

PivotGuardReport PivotGuard(const Model& M) {
    PivotGuardReport r;
    if (M.purePivot) {
        r.repeats = M.purePivot->guard.repeats;
        r.lowestIndexPivots = M.purePivot->guard.lowestIndexPivots;
        r.longestStall = M.purePivot->guard.longestStall;
    }
    return r;
}

void ResetPivotState(Model& M) {
    M.ceilingsStale = false;
    M.purePivot.reset();
}

void PivotingPair(Model& M, BooleanArray& fals, bool& finished, bool& optimal, bool& infeasible,
                  bool& upk, bool& augmup, bool& klow, node& r, node& u, node& v, node& w,
                  double& augm, double& slop, arcpointer& k, arcpointer& l) {
    PurePivotState& st = State(M);
    PurePivotGuard& g = st.guard;
    if (g.stuck) {
        SetError(M, kErrNoProgress, Msg::NoProgress);
        finished = true;
        return;
    }
    GuardWatch(M, g);
    PivotValues P{optimal, infeasible, upk, augmup, klow, r, u, v, w, augm, slop, k, l};
    Selection S{M, st.us, fals, P, g, st, Lists(M, st)};
    if (g.mode != 0) ++g.lowestIndexPivots;
    Noise(M, st);
    FindLeavingArc(S);
    if (!P.optimal) FindEnteringArc(S);
    // Nothing can enter, but the violation is rounding left in the booked
    // flows (the exact flow sits on the bound): put the tree arc's flow on
    // its bound and choose again, instead of calling the problem infeasible.
    while (P.infeasible && P.augm <= st.noise) {
        M.netcap[P.u] = P.augmup ? M.cap[P.u] : 0.0;
        P.infeasible = false;
        FindLeavingArc(S);
        if (!P.optimal) FindEnteringArc(S);
    }
    optimal = P.optimal;
    infeasible = P.infeasible;
    upk = P.upk;
    augmup = P.augmup;
    klow = P.klow;
    r = P.r;
    u = P.u;
    v = P.v;
    w = P.w;
    augm = P.augm;
    slop = P.slop;
    k = P.k;
    l = P.l;
    finished = optimal || infeasible;
    if (!finished) {
        M.value = M.value + augm * slop;
        GuardProgress(M, g);
    }
    if (infeasible) SetError(M, kErrInfeasible, Msg::Infeasible);
}

void PivotingPair(Model& M, BooleanArray& us, BooleanArray& fals, bool& finished, bool& optimal,
                  bool& infeasible, bool& upk, bool& augmup, bool& klow, node& r, node& u, node& v,
                  node& w, double& augm, double& slop, arcpointer& k, arcpointer& l) {
    PivotingPair(M, fals, finished, optimal, infeasible, upk, augmup, klow, r, u, v, w, augm, slop,
                 k, l);
    if (M.purePivot) us = optimal ? M.purePivot->us : CutMarks(M, fals);
    if (us.size() != fals.size()) us = fals;
}

void UpdateTree(Model& M, bool& augmup, bool& klow, double& augm, double& slop, int& degcount,
                node u, node r, node v, node w, arcpointer k, arcpointer l) {
    PivotValues P;
    P.augmup = augmup;
    P.klow = klow;
    P.augm = augm;
    P.slop = slop;
    P.u = u;
    P.r = r;
    P.v = v;
    P.w = w;
    P.k = k;
    P.l = l;
    PurePivotState& st = State(M);
    ArcLists& lists = Lists(M, st);
    if (!klow) lists.Flip(M, k);
    const double most = UpdateTreeArrays(M, P, degcount);
    if (most > kExactPotLimit) st.zero.exact = st.zero.valid = false;
    ZeroSetAfterPivot(M, st, k, l, slop);
    st.stamped = l;
    l->pivotStamp = ++st.stamp;
    augm = P.augm;
    slop = P.slop;
}

}  // namespace kaldora
