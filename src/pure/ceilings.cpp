// ceilings[x], the turned non-tree arcs with one end in T(x), read by the
// WithUpper rule: recounted when that rule needs it after other pivots, and
// otherwise brought up to date after every pivot from the turned arcs that
// cross the cut.
#include <algorithm>
#include <vector>

#include "pure/pivot.h"
#include "pure/pivot_parts.h"

namespace kaldora {

namespace pivot_detail {

namespace {

// ceilings after the pivot without a full recount; gives exactly the
// recounted values. Runs after UpdatePred and UpdateSize (new parent links
// and sizes) while the thread and last are still the old ones.
//
// Let F be the non-tree arcs with negative cap before the pivot and F' after
// it. A node whose subtree keeps its node set keeps its count (l and k only
// cross the stem and the two paths). Everything else follows from the arcs
// of F and F' that cross the cut around T(u) (X and X'; they differ only by l
// and k), each with its end i inside T(u) and o outside:
//  - on the r path (ancestors of r below the common ancestor), T(x) loses
//    T(u): new = old + #{X' : o in T(x)} - #{X : o not in T(x)};
//  - on the w path, T(y) gains T(u): new = old + #{X' : o not in T(y)} - #{X : o in T(y)};
//  - on the stem s_0 = v, ..., s_j = u, the new T(s_i) is T(u) minus the
//    old T(s_{i-1}): new[v] = |X'|, new[s_i] = |X'| - #{X' : i in old T(s_{i-1})}
//    + old[s_{i-1}] - #{X : i in old T(s_{i-1})}.
// Membership of a node in an old subtree is read from thread positions; on
// each path the subtrees are nested, so a binary search finds where an end
// starts to be inside.
void CeilingsAfterPivot(Model& M, const PivotValues& U, PurePivotState& st) {
    ArcLists& L = Lists(M, st);
    const std::size_t n1 = static_cast<std::size_t>(M.n) + 1;
    const node* thr = M.thr.data();
    const node* last = M.last.data();
    const node* pred = M.pred.data();
    const node* size = M.size.data();
    std::uint32_t* ceilings = M.ceilings.data();
    // the two paths up to the common ancestor, and the stem from v to u
    std::vector<node>& R = st.rpath;
    std::vector<node>& W = st.wpath;
    std::vector<node>& Sm = st.stem;
    R.clear();
    W.clear();
    Sm.clear();
    for (node x = U.r, y = U.w; x != y;) {
        if (size[x] < size[y]) {
            R.push_back(x);
            x = pred[x];
        } else {
            W.push_back(y);
            y = pred[y];
        }
    }
    for (node x = U.u;; x = pred[x]) {
        Sm.push_back(x);
        if (x == U.v) break;
    }
    std::reverse(Sm.begin(), Sm.end());  // Sm[0] = v ... Sm[j] = u
    // Old thread positions, only in the runs that hold every subtree named
    // above: T(top of the r path) (T(u) when that path is empty; it holds
    // T(u) and the stem) and T(top of the w path). A node outside both is in
    // none of those subtrees and reads position `span`. Each entry carries the
    // pivot's stamp, so nothing is cleared between pivots.
    std::vector<std::uint64_t>& pos = st.pos;
    if (pos.size() < n1) pos.resize(n1, 0);
    if (++st.posStamp == 0) {
        std::fill(pos.begin(), pos.end(), 0);
        st.posStamp = 1;
    }
    const std::uint64_t tag = static_cast<std::uint64_t>(st.posStamp) << 32;
    std::uint32_t span = 0;
    auto number = [&](node top) {
        for (node x = top;; x = thr[x]) {
            pos[x] = tag | span++;
            if (x == last[top]) break;
        }
    };
    number(R.empty() ? U.u : R.back());
    if (!W.empty()) number(W.back());
    auto at = [&](node y) {
        const std::uint64_t p = pos[y];
        return (p & ~std::uint64_t{0xffffffff}) == tag ? static_cast<std::uint32_t>(p) : span;
    };
    // the list entries of T(u)
    std::size_t nearEntries = 0;
    for (node x = U.u;; x = thr[x]) {
        nearEntries += L.turned[x].size();
        if (x == last[U.u]) break;
    }
    // For a nested chain of old subtrees, label[thread position] is the first
    // chain index whose subtree holds the node there (chain size if none).
    auto labelChain = [&](const std::vector<node>& chain, std::vector<std::uint16_t>& label) {
        label.assign(static_cast<std::size_t>(span) + 1, static_cast<std::uint16_t>(chain.size()));
        // each subtree holds the previous one: label only the new parts
        std::uint32_t lo = 0, hi = 0;  // [lo, hi): positions labelled so far
        for (std::size_t i = 0; i < chain.size(); ++i) {
            std::uint32_t a = at(chain[i]), b = at(last[chain[i]]) + 1;
            if (i == 0) lo = hi = a;
            for (std::uint32_t q = a; q < lo; ++q) label[q] = static_cast<std::uint16_t>(i);
            for (std::uint32_t q = hi; q < b; ++q) label[q] = static_cast<std::uint16_t>(i);
            lo = a;
            hi = b;
        }
    };
    labelChain(R, st.labelR);
    labelChain(W, st.labelW);
    labelChain(Sm, st.labelS);
    const std::uint16_t* labR = st.labelR.data();
    const std::uint16_t* labW = st.labelW.data();
    const std::uint16_t* labS = st.labelS.data();
    // histograms over the chains, for X (index 0) and X' (index 1)
    auto& hr = st.histR;
    auto& hw = st.histW;
    auto& hs = st.histS;
    hr[0].assign(R.size() + 1, 0);
    hr[1].assign(R.size() + 1, 0);
    hw[0].assign(W.size() + 1, 0);
    hw[1].assign(W.size() + 1, 0);
    hs[0].assign(Sm.size() + 1, 0);
    hs[1].assign(Sm.size() + 1, 0);
    long countX[2] = {0, 0};
    const std::int32_t kId = U.k ? L.id.at(U.k) : -1, lId = L.id.at(U.l);
    auto crossing = [&](const ArcLists::TurnedEnd& e, node in, node outEnd) {
        const std::uint32_t o = at(outEnd);
        std::uint16_t ir = labR[o], iw = labW[o], is = labS[at(in)];
        if (e.id != kId) {  // k was a tree arc
            ++countX[0];
            ++hr[0][ir];
            ++hw[0][iw];
            ++hs[0][is];
        }
        if (e.id != lId) {  // l is one now
            ++countX[1];
            ++hr[1][ir];
            ++hw[1][iw];
            ++hs[1][is];
        }
    };
    const std::size_t farEntries = 2 * L.turnedCount - nearEntries;
    const std::uint32_t uFirst = at(U.u), uLast = at(last[U.u]);
    auto inU = [&](node y) {
        const std::uint32_t p = at(y);
        return p >= uFirst && p <= uLast;
    };
    // (turned arcs are the fewer: test that first)
    if (nearEntries <= farEntries) {
        for (node x = U.u;; x = thr[x]) {
            for (const ArcLists::TurnedEnd& e : L.turned[x])
                if (!inU(e.other)) crossing(e, x, e.other);
            if (x == last[U.u]) break;
        }
    } else {
        for (std::size_t y = 1; y < n1; ++y) {
            node yy = static_cast<node>(y);
            if (inU(yy)) continue;
            for (const ArcLists::TurnedEnd& e : L.turned[y])
                if (inU(e.other)) crossing(e, e.other, yy);
        }
    }
    // prefix sums: holding[i] = ends inside chain[i]'s old subtree
    auto prefix = [](std::vector<long>& h) {
        for (std::size_t i = 1; i < h.size(); ++i) h[i] += h[i - 1];
    };
    for (auto* h : {&hr, &hw, &hs}) {
        prefix((*h)[0]);
        prefix((*h)[1]);
    }
    for (std::size_t i = 0; i < R.size(); ++i)
        ceilings[R[i]] =
            static_cast<std::uint32_t>(ceilings[R[i]] + hr[1][i] - (countX[0] - hr[0][i]));
    for (std::size_t i = 0; i < W.size(); ++i)
        ceilings[W[i]] =
            static_cast<std::uint32_t>(ceilings[W[i]] + (countX[1] - hw[1][i]) - hw[0][i]);
    for (std::size_t i = Sm.size() - 1; i >= 1; --i)
        ceilings[Sm[i]] = static_cast<std::uint32_t>(countX[1] - hs[1][i - 1] +
                                                     ceilings[Sm[i - 1]] - hs[0][i - 1]);
    ceilings[U.v] = static_cast<std::uint32_t>(countX[1]);
}

}  // namespace

void UpdateCeilings(Model& M, const PivotValues& U) {
    // Only the WithUpper rule reads ceilings; under the other rules the
    // recount waits until that rule is chosen (FindLeavingArc).
    if (M.TakKeuze != KeuzeUitgaandeTak::WithUpper) {
        M.ceilingsStale = true;
        return;
    }
    // The start leaves ceilings 0, also under a START tree with turned arcs:
    // the first pivot reads them so, and the values after it are a recount.
    if (M.ceilingsStale || !M.purePivot || !M.purePivot->ceilingsCounted) {
        RecountCeilings(M);
        return;
    }
    CeilingsAfterPivot(M, U, *M.purePivot);
}

}  // namespace pivot_detail

void RecountCeilings(Model& M) {
    std::uint32_t* ceilings = M.ceilings.data();
    const node* size = M.size.data();
    const node* pred = M.pred.data();
    const arcpointer* pre = M.pre.data();
    std::fill(ceilings, ceilings + M.n + 1, std::uint32_t{0});
    for (int x = 1; x <= M.n; ++x)
        for (arcpointer p = M.print[x]; p; p = p->succ) {
            if (!(p->cap < 0) || pre[p->v] == p || pre[p->w] == p) continue;
            node y = p->v, z = p->w;
            while (y != z) {
                if (size[y] < size[z]) {
                    ++ceilings[y];
                    y = pred[y];
                } else {
                    ++ceilings[z];
                    z = pred[z];
                }
            }
        }
    M.ceilingsStale = false;
    if (M.purePivot) M.purePivot->ceilingsCounted = true;
}

}  // namespace kaldora
