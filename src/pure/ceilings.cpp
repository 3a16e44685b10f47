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

// Grows a buffer to at least n entries; buffers never shrink, so that the
// pivots of a run allocate nothing once they have grown.
template <class T> T* Room(std::vector<T>& v, std::size_t n) {
    if (v.size() < n) v.resize(std::max(n, 2 * v.size()));
    return v.data();
}

// Chains of at most this many subtrees compare every end with every run; a
// longer chain labels each end with the first run that holds it.
constexpr std::size_t kDirectChain = 24;

// A nested chain of old subtrees T(c[0]) in T(c[1]) in ..., each the run of
// old thread positions lo[i] .. lo[i] + span[i]: holding[i] becomes the
// number of the ends q[0..e) inside T(c[i]). Short chains (the usual case)
// test each end against each run, a loop without branches; for a long chain
// each end gets the index of the first run that holds it, by a binary
// search over the runs, or, when the ends are many, from a table over the
// largest run, and the counts of the indexes are summed up.
struct ChainCount {
    std::uint32_t* lo;
    std::uint32_t* span;
    std::int32_t* holding;
    std::size_t len;

    ChainCount(std::vector<std::uint32_t>& loV, std::vector<std::uint32_t>& spanV,
               std::vector<std::int32_t>& holdV, const node* c, std::size_t n,
               const std::uint32_t* pos, const node* last)
        : lo(Room(loV, n + 1)), span(Room(spanV, n + 1)), holding(Room(holdV, n + 1)), len(n) {
        for (std::size_t i = 0; i < n; ++i) {
            lo[i] = pos[c[i]];
            span[i] = pos[last[c[i]]] - lo[i];
        }
    }
    bool Holds(std::size_t i, std::uint32_t q) const { return q - lo[i] <= span[i]; }

    void Count(const std::uint32_t* q, std::size_t e, std::vector<std::uint16_t>& tableV) {
        if (len <= kDirectChain) {
            for (std::size_t i = 0; i < len; ++i) {
                const std::uint32_t a = lo[i], s = span[i];
                std::int32_t h = 0;
                for (std::size_t j = 0; j < e; ++j) h += (q[j] - a <= s) ? 1 : 0;
                holding[i] = h;
            }
            return;
        }
        std::size_t steps = 1;
        while ((std::size_t{1} << steps) <= len) ++steps;
        const std::uint32_t base = lo[len - 1], top = base + span[len - 1];
        const std::size_t width = std::size_t{span[len - 1]} + 1;
        const bool tabled = e * steps * 2 >= width;
        std::uint16_t* table = tabled ? Room(tableV, width) : nullptr;
        if (tabled)
            for (std::size_t i = 0; i < len; ++i) {
                // the ring of c[i]: its run less the one before
                const std::uint32_t hi = lo[i] + span[i];
                const std::uint32_t a = i ? lo[i - 1] : lo[0] + span[0] + 1;
                const std::uint32_t b = i ? lo[i - 1] + span[i - 1] + 1 : lo[0] + span[0] + 1;
                const auto label = static_cast<std::uint16_t>(i);
                std::fill(table + (lo[i] - base), table + (a - base), label);
                std::fill(table + (b - base), table + (hi + 1 - base), label);
            }
        std::fill(holding, holding + len + 1, 0);
        for (std::size_t j = 0; j < e; ++j) {
            const std::uint32_t x = q[j];
            std::size_t at = len;
            if (x >= base && x <= top) {
                if (tabled) {
                    at = table[x - base];
                } else {
                    std::size_t a = 0, b = len - 1;  // the answer lies in [a, b]
                    while (a < b) {
                        const std::size_t mid = (a + b) / 2;
                        if (Holds(mid, x)) b = mid;
                        else a = mid + 1;
                    }
                    at = a;
                }
            }
            ++holding[at];
        }
        for (std::size_t i = 1; i < len; ++i) holding[i] += holding[i - 1];
    }
};

// ceilings after the pivot without a full recount; gives exactly the
// recounted values. Runs after ReverseStem and the size update (new parent links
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
// path the subtrees are nested (ChainCount).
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
    const std::size_t n1 = static_cast<std::size_t>(M.n) + 1;
    node* R = Room(st.rpath, n1);
    node* W = Room(st.wpath, n1);
    node* Sm = Room(st.stem, n1);
    std::size_t nr = 0, nw = 0, ns = 0;
    for (node x = U.r, y = U.w; x != y;) {
        if (size[x] < size[y]) {
            R[nr++] = x;
            x = pred[x];
        } else {
            W[nw++] = y;
            y = pred[y];
        }
    }
    for (node x = U.u;; x = pred[x]) {
        Sm[ns++] = x;
        if (x == U.v) break;
    }
    std::reverse(Sm, Sm + ns);  // Sm[0] = v ... Sm[j] = u
    const std::uint32_t uFirst = pos[U.u], uLast = pos[last[U.u]];
    // The turned arcs across the cut, as the old positions of their two
    // ends: from the turned ends in T(u) when T(u) is small (its nodes and
    // their share of the turned ends, 2 |turned| / (n + 1) each, cost less
    // than one pass over all turned arcs), else from that pass (one array).
    const std::uint32_t uSpan = uLast - uFirst;
    auto inU = [&](node y) { return pos[y] - uFirst <= uSpan; };
    const std::size_t turnedAll = L.turnedArcs.size();
    const bool fromNear =
        (std::size_t{uSpan} + 1) * (n1 + 2 * turnedAll) < turnedAll * n1;
    const std::size_t room = 2 * turnedAll + 1;
    std::uint32_t* cin = Room(st.crossIn, room);
    std::uint32_t* cout = Room(st.crossOut, room);
    std::size_t count = 0;
    if (fromNear) {
        for (std::uint32_t q = uFirst; q <= uLast; ++q)
            for (const ArcLists::TurnedEnd& e : L.turned[at[q]]) {
                cin[count] = q;
                cout[count] = pos[e.other];
                count += !inU(e.other);
            }
    } else {
        for (const ArcLists::TurnedArc& t : L.turnedArcs) {
            const std::uint32_t pv = pos[t.v], pw = pos[t.w];
            const bool inV = pv - uFirst <= uSpan, inW = pw - uFirst <= uSpan;
            cin[count] = inV ? pv : pw;
            cout[count] = inV ? pw : pv;
            count += inV != inW;
        }
    }
    // Ends inside each old subtree of the chains, over all crossing arcs; X
    // and X' are all of them but k (a tree arc before) and but l (one after),
    // each when it is turned.
    ChainCount chainR(st.chainLo[0], st.chainSpan[0], st.holding[0], R, nr, pos, last);
    ChainCount chainW(st.chainLo[1], st.chainSpan[1], st.holding[1], W, nw, pos, last);
    ChainCount chainS(st.chainLo[2], st.chainSpan[2], st.holding[2], Sm, ns, pos, last);
    chainR.Count(cout, count, st.label);
    chainW.Count(cout, count, st.label);
    chainS.Count(cin, count, st.label);
    struct Left {
        bool turned = false;
        std::uint32_t in = 0, out = 0;  // old positions of its T(u) end, of the other
    };
    auto leftOut = [&](arcpointer p) {
        Left e;
        if (!p) return e;
        const std::int32_t id = L.id.at(p);
        if (L.turnedAt[static_cast<std::size_t>(id)] < 0) return e;
        const bool inV = inU(p->v);
        e.turned = true;
        e.in = pos[inV ? p->v : p->w];
        e.out = pos[inV ? p->w : p->v];
        return e;
    };
    const Left lk = leftOut(U.k), ll = leftOut(U.l);
    const long countX[2] = {static_cast<long>(count) - lk.turned,
                            static_cast<long>(count) - ll.turned};
    // ends of X (0) and X' (1) inside chain[i]'s old subtree
    auto held = [](const ChainCount& c, std::size_t i, const Left& e, std::uint32_t q) {
        return static_cast<long>(c.holding[i]) - (e.turned && c.Holds(i, q) ? 1 : 0);
    };
    for (std::size_t i = 0; i < nr; ++i) {
        const long h0 = held(chainR, i, lk, lk.out), h1 = held(chainR, i, ll, ll.out);
        ceilings[R[i]] = static_cast<std::uint32_t>(ceilings[R[i]] + h1 - (countX[0] - h0));
    }
    for (std::size_t i = 0; i < nw; ++i) {
        const long h0 = held(chainW, i, lk, lk.out), h1 = held(chainW, i, ll, ll.out);
        ceilings[W[i]] = static_cast<std::uint32_t>(ceilings[W[i]] + (countX[1] - h1) - h0);
    }
    for (std::size_t i = ns - 1; i >= 1; --i) {
        const long h0 = held(chainS, i - 1, lk, lk.in), h1 = held(chainS, i - 1, ll, ll.in);
        ceilings[Sm[i]] =
            static_cast<std::uint32_t>(countX[1] - h1 + ceilings[Sm[i - 1]] - h0);
    }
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
