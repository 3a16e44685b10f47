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
// Membership of a node in an old subtree is read from the old thread
// positions (the subtree of x is the run rank[x] .. rank[last[x]]); on each
// path the subtrees are nested, so a binary search finds where an end starts
// to be inside.
void CeilingsAfterPivot(Model& M, const PivotValues& U, PurePivotState& st) {
    ArcLists& L = Lists(M, st);
    st.order.Sync(M, st.rank);  // the thread is still the old one
    const node* last = M.last.data();
    const node* pred = M.pred.data();
    const node* size = M.size.data();
    const std::uint32_t* pos = st.rank.data();
    const node* at = st.order.at.data();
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
    // For a nested chain of old subtrees: the first chain index whose subtree
    // holds the node at thread position q (chain size if none). Found by a
    // binary search over the runs, or, when many ends are to be labelled, read
    // from a table over the largest run.
    struct Chain {
        std::vector<std::uint32_t>& lo;  // the runs of positions, each holding the one before
        std::vector<std::uint32_t>& hi;
        std::vector<std::uint16_t>& table;  // by position - lo.back(), when used
        bool tabled = false;
        void Set(const std::vector<node>& c, const std::uint32_t* pos, const node* last,
                 std::size_t ends) {
            lo.resize(c.size());
            hi.resize(c.size());
            for (std::size_t i = 0; i < c.size(); ++i) {
                lo[i] = pos[c[i]];
                hi[i] = pos[last[c[i]]];
            }
            tabled = false;
            if (c.empty()) return;
            std::size_t steps = 1;
            while ((std::size_t{1} << steps) <= c.size()) ++steps;
            const std::size_t span = hi.back() - lo.back() + 1;
            if (ends * steps * 2 < span) return;
            tabled = true;
            table.resize(span);
            const std::uint32_t base = lo.back();
            for (std::size_t i = 0; i < c.size(); ++i) {
                // the ring of chain[i]: its run less the one before
                const std::uint32_t a = i ? lo[i - 1] : hi[0] + 1;
                const std::uint32_t b = i ? hi[i - 1] + 1 : hi[0] + 1;
                const auto label = static_cast<std::uint16_t>(i);
                std::fill(table.data() + (lo[i] - base), table.data() + (a - base), label);
                std::fill(table.data() + (b - base), table.data() + (hi[i] + 1 - base), label);
            }
        }
        std::uint16_t Label(std::uint32_t q) const {
            const std::size_t size = lo.size();
            if (size == 0 || q < lo.back() || q > hi.back())
                return static_cast<std::uint16_t>(size);
            if (tabled) return table[q - lo.back()];
            std::size_t a = 0, b = size - 1;  // the answer lies in [a, b]
            while (a < b) {
                const std::size_t mid = (a + b) / 2;
                if (lo[mid] <= q && q <= hi[mid]) b = mid;
                else a = mid + 1;
            }
            return static_cast<std::uint16_t>(a);
        }
    };
    const std::uint32_t uFirst = pos[U.u], uLast = pos[last[U.u]];
    // the list entries of T(u)
    std::size_t nearEntries = 0;
    for (std::uint32_t q = uFirst; q <= uLast; ++q) nearEntries += L.turned[at[q]].size();
    // The turned arcs across the cut, T(u) end first: from the turned ends in
    // T(u) when they are few (each node's list is read at a place of its
    // own), else from one pass over all turned arcs (one array).
    const std::uint32_t uSpan = uLast - uFirst;
    auto inU = [&](node y) { return pos[y] - uFirst <= uSpan; };
    std::vector<std::uint64_t>& cross = st.crossing;
    std::size_t count = 0;
    auto pair = [](std::uint32_t in, std::uint32_t out) {
        return static_cast<std::uint64_t>(in) << 32 | out;
    };
    if (4 * nearEntries + (uSpan + 1) < L.turnedArcs.size()) {
        cross.resize(nearEntries);
        for (std::uint32_t q = uFirst; q <= uLast; ++q)
            for (const ArcLists::TurnedEnd& e : L.turned[at[q]]) {
                cross[count] = pair(q, pos[e.other]);
                count += !inU(e.other);
            }
    } else {
        cross.resize(L.turnedArcs.size());
        for (const ArcLists::TurnedArc& t : L.turnedArcs) {
            const std::uint32_t pv = pos[t.v], pw = pos[t.w];
            const bool inV = pv - uFirst <= uSpan, inW = pw - uFirst <= uSpan;
            cross[count] = inV ? pair(pv, pw) : pair(pw, pv);
            count += inV != inW;
        }
    }
    Chain chainR{st.chainLo[0], st.chainHi[0], st.labelR};
    Chain chainW{st.chainLo[1], st.chainHi[1], st.labelW};
    Chain chainS{st.chainLo[2], st.chainHi[2], st.labelS};
    chainR.Set(R, pos, last, count);
    chainW.Set(W, pos, last, count);
    chainS.Set(Sm, pos, last, count);
    // Histograms over the chains of all of them, the labels of each crossing
    // end counted once (index 0); X and X' are all of them but k (a tree arc
    // before) and but l (one after), each when it is turned.
    auto& hr = st.histR;
    auto& hw = st.histW;
    auto& hs = st.histS;
    hr[0].assign(R.size() + 1, 0);
    hw[0].assign(W.size() + 1, 0);
    hs[0].assign(Sm.size() + 1, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const auto o = static_cast<std::uint32_t>(cross[i]);
        const auto in = static_cast<std::uint32_t>(cross[i] >> 32);
        ++hr[0][chainR.Label(o)];
        ++hw[0][chainW.Label(o)];
        ++hs[0][chainS.Label(in)];
    }
    hr[1] = hr[0];
    hw[1] = hw[0];
    hs[1] = hs[0];
    long countX[2] = {static_cast<long>(count), static_cast<long>(count)};
    auto leaveOut = [&](arcpointer p, int which) {
        if (!p) return;
        const std::int32_t id = L.id.at(p);
        if (L.turnedAt[static_cast<std::size_t>(id)] < 0) return;
        const bool inV = inU(p->v);
        const std::uint32_t in = pos[inV ? p->v : p->w], o = pos[inV ? p->w : p->v];
        --countX[which];
        --hr[which][chainR.Label(o)];
        --hw[which][chainW.Label(o)];
        --hs[which][chainS.Label(in)];
    };
    leaveOut(U.k, 0);
    leaveOut(U.l, 1);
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
