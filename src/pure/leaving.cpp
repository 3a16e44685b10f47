// The leaving arc: the tree arc of u whose violation the rule in TakKeuze
// rates highest, lowest node number on ties (under the cycling guard, the
// violated tree arc of lowest index). One function per rule; each returns u
// (0 when no tree arc is violated) and the violation's rating s.
#include <algorithm>
#include <cmath>
#include <limits>

#include "model/lanes.h"
#include "pure/pivot.h"
#include "pure/pivot_parts.h"

namespace kaldora::pivot_detail {

namespace {

struct Leaving {
    node u = 0;
    double s = 0;
};

// The scans read the nodes in blocks (of four, Classic eight): a block is looked at node by
// node, by the scan's own test, only when one of its nodes passes a test
// that every node able to win passes (computed lane by lane with the same
// operations); the best so far changes only inside such a block, so the
// scan's choice is the node-by-node one.
using Lanes = double __attribute__((vector_size(16)));  // two doubles: SSE2 on every x86-64
using Mask = decltype(Lanes{} < Lanes{});               // lane masks of a comparison
constexpr std::size_t kBlock = 4;                       // two pairs of lanes

inline Lanes Load(const double* p) {
    Lanes v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}
inline Lanes Pair(double a, double b) { return Lanes{a, b}; }
inline bool Any(Mask a, Mask b) {
    const Mask m = a | b;
#if defined(__SSE2__)
    return __builtin_ia32_movmskpd(reinterpret_cast<Lanes>(m)) != 0;
#else
    return (m[0] | m[1]) != 0;
#endif
}

// Lane by lane a > b ? a : b.
inline Lanes Larger(Lanes a, Lanes b) {
#if defined(__SSE2__)
    return __builtin_ia32_maxpd(a, b);
#else
    return a > b ? a : b;
#endif
}

// The squared violation of two tree arcs, and which are violated: below 0
// nc * nc, above cap (nc - cap)^2.
inline Lanes Violations(Lanes nc, Lanes cap, Mask& violated) {
    const Mask below = nc<0.0, above = nc> cap;
    violated = below | above;
    const Lanes d = nc - cap;
    return below ? nc * nc : d * d;
}

// The largest squared violation: below 0 it is nc * nc (the same as
// (-nc) * (-nc)), above cap (nc - cap)^2, else 0 (cap >= 0, so at most one of
// -nc and nc - cap is positive). 0 never replaces; the first largest wins.
inline double SquaredViolation(double nc, double cap) {
    double below = -nc, above = nc - cap;
    double d = below > above ? below : above;
    d = d > 0.0 ? d : 0.0;
    return d * d;
}

// A bound r with: d <= r gives fl(d * d) <= most (d >= 0). sqrt is within
// 2^-53 of the root, so r^2 < most (1 - 2^-50); below the normal range the
// bound is 0 (d <= 0 gives a square of 0); for an infinite most, the largest
// finite number (only an infinite d squares to it).
inline double RootBelow(double most) {
    if (!(most >= 0x1p-900)) return 0;
    return std::min(std::sqrt(most) * (1 - 0x1p-50), std::numeric_limits<double>::max());
}

// The first node of the largest squared violation, node by node.
Leaving LeaveClassicPlain(const Model& M) {
    Leaving b;
    for (int x = 1; x <= M.n; ++x) {
        const double t = SquaredViolation(M.netcap[x], M.cap[x]);
        if (t > b.s) b = {static_cast<node>(x), t};
    }
    return b;
}

// ---- the Classic scan in two passes, W lanes at a time ----
// Rounding a square is monotone, so the largest square is the square of the
// largest violation d: the first pass finds that (d only, no square), and
// the largest d of every run of eight blocks of eight nodes, from node 1. The
// second finds the first node whose square equals it, from the first run
// whose largest d exceeds a bound below the root of the largest square (no
// node before it can square to it), passing over blocks where no d exceeds
// that bound. Every lane computes what the node-by-node scan computes, and a
// largest value is the same whatever the order it is taken in (no NaN ever
// replaces one), so the width changes nothing but the speed: where the
// processor has AVX2, four lanes (measured 7% off the whole run at 500 nodes,
// where the scan is a sixth of it; eight AVX-512 lanes gained nothing more).

constexpr std::size_t kRun = 8;                   // blocks per run
constexpr std::size_t kRuns = kMaxNodeRange / (8 * kRun) + 1;  // runs of any problem

// The largest violation over whole blocks (nodes 1 .. 8 * blocks), the
// largest of each run in tops when kept. It is taken as the larger of the
// largest nc - cap and the least nc, negated (no negation per node). A lane
// with a NaN in nc is passed over as in the plain scan; one with a NaN cap
// is not, which can only raise the largest d to a square no node has: then
// the second pass finds none, and the choice is made by the plain form.
template <int W>
[[gnu::always_inline]] inline double ClassicFirstPass(const double* netcap, const double* cap,
                                                      std::size_t blocks, double* tops,
                                                      bool kept) {
    using V = typename WideOf<W>::type;
    constexpr std::size_t per = 8 / W;  // vectors per block
    double largest = 0;
    for (std::size_t q = 0, i = 0; q < blocks; q += kRun, ++i) {
        V a = {}, b = {}, la = {}, lb = {};  // nc - cap, nc (a NaN never replaces)
        for (std::size_t e = std::min(blocks, q + kRun), k = q; k < e; ++k) {
            const double* pn = netcap + 1 + 8 * k;
            const double* pc = cap + 1 + 8 * k;
            for (std::size_t j = 0; j < per; ++j) {
                V nc, c;
                __builtin_memcpy(&nc, pn + j * W, sizeof nc);
                __builtin_memcpy(&c, pc + j * W, sizeof c);
                const V d = nc - c;
                V& top = j % 2 ? b : a;
                V& low = j % 2 ? lb : la;
                top = d > top ? d : top;
                low = nc < low ? nc : low;
            }
        }
        a = b > a ? b : a;
        la = lb < la ? lb : la;
        la = -la;
        a = la > a ? la : a;
        double top = a[0];
        for (int j = 1; j < W; ++j) top = a[j] > top ? a[j] : top;
        if (kept) tops[i] = top;
        largest = top > largest ? top : largest;
    }
    return largest;
}

// The lanes of a comparison's mask as bits, lane 0 lowest.
struct TwoLaneBits {
    using M = decltype(WideOf<2>::type{} < WideOf<2>::type{});
    [[gnu::always_inline]] static unsigned Of(const M& m) {
#if defined(__SSE2__)
        return static_cast<unsigned>(__builtin_ia32_movmskpd(reinterpret_cast<WideOf<2>::type>(m)));
#else
        return static_cast<unsigned>(m[0] & 1) | static_cast<unsigned>(m[1] & 1) << 1;
#endif
    }
};

// The first node from x on (x - 1 a multiple of 8) whose squared violation
// is most, through whole blocks up to node 8 * blocks; 0 when none is. A run
// at a time, its squares compared in lanes and the first equal one taken from
// the bits of the comparisons (no branch per block).
template <int W, class Bits>
[[gnu::always_inline]] inline std::size_t ClassicSecondPass(const double* netcap,
                                                            const double* cap, std::size_t x,
                                                            std::size_t blocks, double most) {
    using V = typename WideOf<W>::type;
    const V m = V{} + most, zero = {};
    for (const std::size_t end = 1 + 8 * blocks; x < end;) {
        const std::size_t stop = std::min(end, x + 8 * kRun);
        std::uint64_t hits = 0;
        for (std::size_t y = x, bit = 0; y < stop; y += W, bit += W) {
            V nc, c;
            __builtin_memcpy(&nc, netcap + y, sizeof nc);
            __builtin_memcpy(&c, cap + y, sizeof c);
            const V below = -nc, above = nc - c;
            V d = below > above ? below : above;  // as SquaredViolation, lane by lane
            d = d > zero ? d : zero;
            hits |= std::uint64_t{Bits::Of(d * d == m)} << bit;
        }
        if (hits) return x + static_cast<std::size_t>(__builtin_ctzll(hits));
        x = stop;
    }
    return 0;
}

struct ClassicPasses {
    double (*first)(const double*, const double*, std::size_t, double*, bool);
    std::size_t (*second)(const double*, const double*, std::size_t, std::size_t, double);
    int lanes;
};

template <int W> double FirstPassOf(const double* n, const double* c, std::size_t b, double* t,
                                    bool k) {
    return ClassicFirstPass<W>(n, c, b, t, k);
}
std::size_t SecondPassTwoLanes(const double* n, const double* c, std::size_t x, std::size_t b,
                               double most) {
    return ClassicSecondPass<2, TwoLaneBits>(n, c, x, b, most);
}
constexpr ClassicPasses kTwoLanes{FirstPassOf<2>, SecondPassTwoLanes, 2};

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) double FirstPassAvx2(const double* n, const double* c,
                                                      std::size_t b, double* t, bool k) {
    return ClassicFirstPass<4>(n, c, b, t, k);
}
struct FourLaneBits {
    using M = decltype(WideOf<4>::type{} < WideOf<4>::type{});
    [[gnu::always_inline]] static unsigned Of(const M& m) {
        return static_cast<unsigned>(m[0] & 1) | static_cast<unsigned>(m[1] & 1) << 1 |
               static_cast<unsigned>(m[2] & 1) << 2 | static_cast<unsigned>(m[3] & 1) << 3;
    }
};
__attribute__((target("avx2"))) std::size_t SecondPassAvx2(const double* n, const double* c,
                                                            std::size_t x, std::size_t b,
                                                            double most) {
    return ClassicSecondPass<4, FourLaneBits>(n, c, x, b, most);
}
constexpr ClassicPasses kFourLanes{FirstPassAvx2, SecondPassAvx2, 4};
ClassicPasses Widest() { return ProcessorHasAvx2() ? kFourLanes : kTwoLanes; }
#else
ClassicPasses Widest() { return kTwoLanes; }
#endif

ClassicPasses& Passes() {
    static ClassicPasses passes = Widest();
    return passes;
}

// The Classic choice by the two passes above; the nodes past the last whole
// block one by one.
Leaving LeaveClassic(const Model& M) {
    const double* netcap = M.netcap.data();
    const double* cap = M.cap.data();
    const std::size_t n = static_cast<std::size_t>(M.n);
    const std::size_t blocks = n / 8;  // whole blocks, from node 1
    double tops[kRuns];
    const bool kept = blocks <= kRun * kRuns;
    const ClassicPasses& pass = Passes();
    double largest = pass.first(netcap, cap, blocks, tops, kept);
    const std::size_t tail = 1 + 8 * blocks;
    for (std::size_t y = tail; y <= n; ++y) {
        const double below = -netcap[y], above = netcap[y] - cap[y];
        const double v = below > above ? below : above;
        largest = v > largest ? v : largest;
    }
    const double most = largest * largest;  // largest >= 0
    if (!(most > 0)) return {0, 0};
    const double root = RootBelow(most);
    std::size_t x = kept ? tail : 1;
    for (std::size_t q = 0, i = 0; kept && q < blocks; q += kRun, ++i)
        if (tops[i] > root) {
            x = 1 + 8 * q;
            break;
        }
    if (x < tail) {
        if (const std::size_t y = pass.second(netcap, cap, x, blocks, most))
            return {static_cast<node>(y), most};
        x = tail;
    }
    for (; x <= n; ++x)
        if (SquaredViolation(netcap[x], cap[x]) == most) return {static_cast<node>(x), most};
    return LeaveClassicPlain(M);  // not met: a NaN cap raised the largest d
}

// ---- the Classic choice from the kept keys (ClassicKeys) ----
// It names the node the scan above names: the keys are the scan's squares
// (SquaredViolation: 0 for an unordered violation, which the scan passes
// over), the largest is found over the blocks' tops, and the first node
// holding it in the first block whose top it is.

// Below this many nodes the scan is faster than keeping the keys (measured:
// 3% slower at 500 nodes, 3% faster at 1,000, a sixth at 2,000).
constexpr int kClassicKeysFrom = 1000;

void SetKey(ClassicKeys& t, const double* netcap, const double* cap, std::size_t x) {
    const double key = SquaredViolation(netcap[x], cap[x]);
    double& at = t.key[x];
    if (at == key) return;
    const double old = at;
    at = key;
    const std::size_t b = x / ClassicKeys::kBlock;
    double& top = t.top[b];
    if (key >= top) top = key;  // (exact again even when listed)
    else if (old == top && !t.listed[b]) {
        t.listed[b] = true;
        t.dirty.push_back(static_cast<std::uint32_t>(b));
    }
}

// The largest of `count` keys (count a multiple of 8, no NaN among them).
double Largest(const double* p, std::size_t count) {
    Lanes a = Load(p), b = Load(p + 2), c = Load(p + 4), d = Load(p + 6);
    for (std::size_t i = 8; i < count; i += 8) {
        a = Larger(Load(p + i), a);
        b = Larger(Load(p + i + 2), b);
        c = Larger(Load(p + i + 4), c);
        d = Larger(Load(p + i + 6), d);
    }
    a = Larger(Larger(a, b), Larger(c, d));
    return a[0] > a[1] ? a[0] : a[1];
}

void SetAllKeys(ClassicKeys& t, const Model& M) {
    constexpr std::size_t B = ClassicKeys::kBlock;
    const std::size_t n1 = static_cast<std::size_t>(M.n) + 1;
    const std::size_t blocks = (n1 + B - 1) / B;
    t.key.assign(blocks * B, 0.0);
    t.top.assign(blocks + 8, 0.0);
    t.listed.assign(blocks, false);
    t.dirty.clear();
    const double* netcap = M.netcap.data();
    const double* cap = M.cap.data();
    for (std::size_t x = 1; x < n1; ++x) t.key[x] = SquaredViolation(netcap[x], cap[x]);
    for (std::size_t b = 0; b < blocks; ++b) t.top[b] = Largest(t.key.data() + b * B, B);
    t.netcapAt = netcap;
    t.capAt = cap;
    t.n = M.n;
    t.valid = true;
}

// Brings the keys up to the model's flows: after the one pivot that carried
// out the last choice, the keys of that pivot's cycle; when the choice is
// made again within the same selection, the key of the node whose flow was
// put on its bound (the last choice); else all.
void SyncClassicKeys(ClassicKeys& t, const Model& M, const PurePivotState& st) {
    // (arc records put back to an earlier state made Lists() rebuild and
    // clear valid)
    const bool same = t.valid && t.n == M.n && t.netcapAt == M.netcap.data() &&
                      t.capAt == M.cap.data();
    const double* netcap = M.netcap.data();
    const double* cap = M.cap.data();
    if (same && st.stamp == t.stamp) {
        if (t.u != 0) SetKey(t, netcap, cap, static_cast<std::size_t>(t.u));
        return;
    }
    if (same && st.stamp == t.stamp + 1 && t.u != 0 && t.l != nullptr && st.stamped == t.l &&
        (t.k == nullptr || M.pre[t.u] != t.k)) {
        // the path from u to r in the new tree, without their meeting node
        const node* size = M.size.data();
        const node* pred = M.pred.data();
        node x = t.u, y = t.r;
        for (int steps = 0; x != y; ++steps) {
            if (steps > M.n) return SetAllKeys(t, M);  // not a tree
            if (size[x] < size[y]) {
                SetKey(t, netcap, cap, x);
                x = pred[x];
            } else {
                SetKey(t, netcap, cap, y);
                y = pred[y];
            }
        }
        return;
    }
    SetAllKeys(t, M);
}

Leaving LeaveClassicFromKeys(Model& M, PurePivotState& st) {
    constexpr std::size_t B = ClassicKeys::kBlock;
    ClassicKeys& t = st.classic;
    SyncClassicKeys(t, M, st);
    for (std::uint32_t b : t.dirty) {
        t.top[b] = Largest(t.key.data() + std::size_t{b} * B, B);
        t.listed[b] = false;
    }
    t.dirty.clear();
    t.stamp = st.stamp;
    t.l = nullptr;
    const std::size_t blocks = t.listed.size();
    const double* top = t.top.data();
    const double most = Largest(top, (blocks + 7) / 8 * 8);
    Leaving best;
    if (most > 0) {
        std::size_t b = 0;
        while (top[b] != most) ++b;
        const double* key = t.key.data() + b * B;
        std::size_t i = 0;
        while (key[i] != most) ++i;
        best = {static_cast<node>(b * B + i), most};
    }
    t.u = best.u;
    t.r = M.pred[best.u];
    t.k = M.pre[best.u];
    return best;
}

// The squared violation t of a tree arc's flow nc outside [0, cap]; false
// when it is inside.
inline bool Violation(double nc, double cap, double& t) {
    if (nc < 0) t = nc * nc;
    else if (nc > cap) t = (nc - cap) * (nc - cap);
    else return false;
    return true;
}

// The squared violation per node of the subtree.
Leaving LeaveWithoutUpper(const Model& M) {
    const double* netcap = M.netcap.data();
    const double* cap = M.cap.data();
    const node* size = M.size.data();
    const std::size_t n = static_cast<std::size_t>(M.n);
    Leaving b;
    double t = 0;
    auto one = [&](std::size_t x) {
        if (!Violation(netcap[x], cap[x], t)) return;
        if (t * size[b.u] > b.s * size[x]) {
            b.u = static_cast<node>(x);
            b.s = t;
        }
    };
    std::size_t x = 1;
    for (; x + kBlock <= n + 1; x += kBlock) {
        Mask va, vc;
        const Lanes ta = Violations(Load(netcap + x), Load(cap + x), va);
        const Lanes tc = Violations(Load(netcap + x + 2), Load(cap + x + 2), vc);
        const double sb = size[b.u];
        const Lanes sa = Pair(size[x], size[x + 1]), sc = Pair(size[x + 2], size[x + 3]);
        if (!Any(va & (ta * sb > b.s * sa), vc & (tc * sb > b.s * sc))) continue;
        for (std::size_t y = x; y < x + kBlock; ++y) one(y);
    }
    for (; x <= n; ++x) one(x);
    return b;
}

// The squared violation per node of the subtree, turned arc with an end in
// it, and the arc itself when it would have to turn.
Leaving LeaveWithUpper(Model& M) {
    if (M.ceilingsStale) RecountCeilings(M);
    const double* netcap = M.netcap.data();
    const double* cap = M.cap.data();
    const node* size = M.size.data();
    const std::uint32_t* ceilings = M.ceilings.data();
    const std::size_t n = static_cast<std::size_t>(M.n);
    Leaving b;
    double t = 0;
    auto one = [&](std::size_t x) {
        const double nc = netcap[x];
        if (!Violation(nc, cap[x], t)) return;
        // D is D0 or D0 + 1, and rounding is monotone: when t <= D0 * s the
        // node cannot win, and its arc record need not be read for e.
        const double D0 = static_cast<double>(size[x] + ceilings[x]);
        if (!(t > D0 * b.s)) return;
        arcpointer p = M.pre[x];
        int e = 0;
        if (p) {
            if (p->v == M.pred[x] && nc < 0) e = 1;
            else if (p->v == x && nc > cap[x]) e = 1;
        } else if (nc > cap[x]) {
            e = 1;
        }
        double D = D0 + e;
        if (t > D * b.s) {
            b.u = static_cast<node>(x);
            b.s = t / D;
        }
    };
    std::size_t x = 1;
    for (; x + kBlock <= n + 1; x += kBlock) {
        Mask va, vc;
        const Lanes ta = Violations(Load(netcap + x), Load(cap + x), va);
        const Lanes tc = Violations(Load(netcap + x + 2), Load(cap + x + 2), vc);
        auto d0 = [&](std::size_t y) { return static_cast<double>(size[y] + ceilings[y]); };
        const Lanes da = Pair(d0(x), d0(x + 1)), dc = Pair(d0(x + 2), d0(x + 3));
        if (!Any(va & (ta > da * b.s), vc & (tc > dc * b.s))) continue;
        for (std::size_t y = x; y < x + kBlock; ++y) one(y);
    }
    for (; x <= n; ++x) one(x);
    return b;
}

// Under the cycling guard: the violated tree arc of lowest index; in mode 2
// violations at rounding level do not count.
Leaving LeaveLowestIndex(Model& M, PurePivotGuard& g, PurePivotState& st) {
    BuildIndex(M, g);
    const double tol = g.mode == 2 ? Noise(M, st) : 0.0;
    Leaving b;
    long bestIndex = 0;
    for (int x = 1; x <= M.n; ++x) {
        double viol = M.netcap[x] < 0          ? -M.netcap[x]
                      : M.netcap[x] > M.cap[x] ? M.netcap[x] - M.cap[x]
                                               : 0;
        if (!(viol > tol)) continue;
        long i = TreeArcIndex(M, g, static_cast<node>(x));
        if (b.u == 0 || i < bestIndex) {
            b.u = static_cast<node>(x);
            bestIndex = i;
            b.s = viol;
        }
    }
    return b;
}

constexpr std::size_t kClearWholeFrom = 16;  // T(u) beyond 1/16 of the nodes

// Unmarks the nodes the last MakeUs marked (st.marked) and returns the marks,
// sized like fals, with 0 marked: clearing node by node instead of copying
// fals costs |T(u)| instead of n + 1 per pivot.
bool* ClearMarks(Selection& S) {
    PurePivotState& st = S.st;
    BooleanArray& us = S.us;
    if (us.size() != S.fals.size()) {
        us = S.fals;
        st.marked.clear();
    }
    bool* d = us.data();
    if (st.marksAll) std::fill(d, d + us.size(), false);
    else
        for (node x : st.marked) d[x] = false;
    st.marked.clear();
    st.marksAll = false;
    d[0] = true;
    return d;
}

void MarkCut(Selection& S);

// The cut around T(u) for the ratio test: by thread positions where they are
// kept (the run rank[u] .. rank[last[u]]), else marks of 0 and T(u), made
// from those positions or by a walk along the thread that numbers T(u) in
// thread order from u (rank, the order the ratio test needs; the positions
// are then no longer kept).
void MakeUs(Selection& S) {
    Model& M = S.M;
    PurePivotState& st = S.st;
    const node u = S.P.u;
    st.cutByPos = false;
    st.marksPending = false;
    st.listed = PurePivotState::CutList::None;
    st.listedU = u;
    st.listedStamp = st.stamp;
    if (KeepThreadOrder(M)) {
        st.order.Sync(M, st.rank);
        const std::uint32_t first = st.rank[u], end = st.rank[M.last[u]] + 1;
        st.subtreeNodes = end - first;
        st.listed = PurePivotState::CutList::Positions;
        // With no arc at 0 the positions tell every end of an arc as the
        // marks would (0 lies outside every T(u) by position, but no arc
        // reaches it).
        if (S.lists.out[0].empty() && S.lists.in[0].empty() && first < end) {
            st.cutByPos = true;
            st.marksPending = true;
            st.cutU = u;
            st.cutFirst = first;
            st.cutSpan = end - 1 - first;
            return;
        }
    }
    MarkCut(S);
}

// Marks 0 and T(u) in us; see MakeUs.
void MarkCut(Selection& S) {
    Model& M = S.M;
    PurePivotState& st = S.st;
    const node u = S.P.u;
    bool* us = ClearMarks(S);
    if (KeepThreadOrder(M)) {
        st.order.Sync(M, st.rank);
        const std::uint32_t first = st.rank[u], end = st.rank[M.last[u]] + 1;
        const node* at = st.order.at.data();
        for (std::uint32_t i = first; i < end; ++i) us[at[i]] = true;
        // a large T(u) is cleared with the whole array (one sweep beats
        // scattered stores)
        if (static_cast<std::size_t>(end - first) * kClearWholeFrom > S.us.size())
            st.marksAll = true;
        else st.marked.assign(at + first, at + end);
        st.subtreeNodes = end - first;
        return;
    }
    st.order.Forget();
    st.rank.resize(static_cast<std::size_t>(M.n) + 1);
    std::uint32_t* rank = st.rank.data();
    const node* thr = M.thr.data();
    const node* ithr = M.ithr.data();
    const node end = M.last[u];
    // From both ends at once (two chains of loads instead of one), from u
    // along thr and from last[u] back along ithr, numbered by the size of
    // T(u); they must meet where the size says, else the walk from u alone.
    const std::uint32_t size = M.size[u];
    if (size >= 2) {
        st.marked.resize(size);
        node* marked = st.marked.data();
        node x = u, y = end;
        std::uint32_t i = 0, j = size - 1;
        us[x] = us[y] = true;
        rank[x] = i;
        rank[y] = j;
        marked[i] = x;
        marked[j] = y;
        while (i + 1 < j) {
            x = thr[x];
            y = ithr[y];
            ++i;
            --j;
            us[x] = us[y] = true;
            rank[x] = i;
            rank[y] = j;
            marked[i] = x;
            marked[j] = y;
        }
        if (i + 1 == j ? thr[x] == y : x == y) {
            st.marksAll = std::size_t{size} * kClearWholeFrom > S.us.size();
            st.subtreeNodes = size;
            st.listed = PurePivotState::CutList::Marked;
            return;
        }
        us = ClearMarks(S);
    }
    st.marked.clear();
    std::uint32_t count = 0;
    us[u] = true;
    rank[u] = count++;
    node x = u;
    st.marked.push_back(u);
    while (x != end) {
        x = thr[x];
        us[x] = true;
        rank[x] = count++;
        st.marked.push_back(x);
    }
    st.marksAll = std::size_t{count} * kClearWholeFrom > S.us.size();
    st.subtreeNodes = count;
    st.listed = PurePivotState::CutList::Marked;
}

}  // namespace

CutNodes NodesOfCut(const Model& M, const PurePivotState& st, node u) {
    using List = PurePivotState::CutList;
    if (st.listedU != u || st.listedStamp != st.stamp) return {};
    const std::size_t size = st.subtreeNodes;
    const node* at = nullptr;
    if (st.listed == List::Marked && st.marked.size() == size) at = st.marked.data();
    else if (st.listed == List::Positions && u < st.rank.size() &&
             st.rank[u] + size <= st.order.at.size())
        at = st.order.at.data() + st.rank[u];
    if (at == nullptr || size == 0 || at[0] != u || at[size - 1] != M.last[u]) return {};
    return {at, size};
}

const BooleanArray& CutMarks(Model& M, const BooleanArray& fals) {
    PurePivotState& st = State(M);
    if (st.marksPending) {
        BooleanArray f = fals;
        PivotValues P;
        P.u = st.cutU;
        Selection S{M, st.us, f, P, st.guard, st, Lists(M, st)};
        MarkCut(S);
        st.marksPending = false;
    }
    return st.us;
}

void FindLeavingArc(Selection& S) {
    Model& M = S.M;
    PivotValues& P = S.P;
    Leaving b;
    if (S.g.mode != 0) b = LeaveLowestIndex(M, S.g, S.st);
    else if (M.TakKeuze == KeuzeUitgaandeTak::Classic)
        b = M.n >= kClassicKeysFrom ? LeaveClassicFromKeys(M, S.st) : LeaveClassic(M);
    else if (M.TakKeuze == KeuzeUitgaandeTak::WithoutUpper) b = LeaveWithoutUpper(M);
    else b = LeaveWithUpper(M);
    P.u = b.u;
    if (b.s == 0) {
        P.optimal = true;
        return;
    }
    MakeUs(S);
    const node u = P.u;
    P.r = M.pred[u];
    P.k = M.pre[u];
    P.upk = P.k != nullptr && P.k->w == u;
    P.augmup = M.netcap[u] > 0;
    P.augm = P.augmup ? M.netcap[u] - M.cap[u] : -M.netcap[u];
    P.klow = P.r == 0 || P.upk == P.augmup;
}

}  // namespace kaldora::pivot_detail

namespace kaldora {

int SetClassicScanLanes(int lanes) {
    pivot_detail::ClassicPasses& p = pivot_detail::Passes();
    p = lanes == 2 ? pivot_detail::kTwoLanes : pivot_detail::Widest();
    return p.lanes;
}

}  // namespace kaldora
