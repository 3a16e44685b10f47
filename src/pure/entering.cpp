// The ratio test: the least reduced cost among the arcs that cross the cut
// around T(u) in the direction the violation needs; among equals the first
// met in thread order of the T(u) end, then in the order of its list.
//
// The lists are read from their compact copies. A node's `far` value is its
// potential, or an infinity that makes the reduced cost of an arc to it
// +infinity, so that arcs not crossing the cut never win; every crossing arc
// gets exactly the reduced cost the plain formula gives (out-list of x:
// pot[x] + c - pot[y], in-list of x: pot[y] + c - pot[x]). When the lists on
// the far side of the cut are shorter, the same arcs are found from there and
// the described order is restored from the thread rank and list position.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "pure/pivot_parts.h"

namespace kaldora::pivot_detail {

namespace {

constexpr double kLeavingCost = 1e37;  // temporary cost of k during the ratio test
constexpr double kNoSlope = 1e38;

// T(u) side, in the described order: strict less keeps the first least.
template <bool Up> void ScanNear(const Model& M, node u,
                                 const std::vector<std::vector<ListEntry>>& L, const double* far,
                                 double& slop, std::int32_t& best,
                                 std::vector<std::int32_t>& ties) {
    const double* pot = M.pot.data();
    const node* thr = M.thr.data();
    const node end = M.last[u];
    double least = slop;
    std::int32_t at = best;
    for (node x = u;; x = thr[x]) {
        const ListEntry* e = L[x].data();
        const double px = pot[x];
        for (std::size_t i = L[x].size(); i-- > 0;) {
            double slope = Up ? px + e[i].c - far[e[i].other] : far[e[i].other] + e[i].c - px;
            if (slope <= least) {
                if (slope < least) {
                    least = slope;
                    at = e[i].id;
                    ties.clear();
                }
                ties.push_back(e[i].id);
            }
        }
        if (x == end) break;
    }
    slop = least;
    best = at;
}

// The same for a short scan, with the cut tested per arc.
template <bool Up> void ScanNearShort(const Model& M, node u, const BooleanArray& us,
                                      const std::vector<std::vector<ListEntry>>& L, double& slop,
                                      std::int32_t& best, std::vector<std::int32_t>& ties) {
    const double* pot = M.pot.data();
    const node* thr = M.thr.data();
    const node end = M.last[u];
    for (node x = u;; x = thr[x]) {
        const ListEntry* e = L[x].data();
        const double px = pot[x];
        for (std::size_t i = L[x].size(); i-- > 0;) {
            if (us[e[i].other]) continue;
            double slope = Up ? px + e[i].c - pot[e[i].other] : pot[e[i].other] + e[i].c - px;
            if (slope <= slop) {
                if (slope < slop) {
                    slop = slope;
                    best = e[i].id;
                    ties.clear();
                }
                ties.push_back(e[i].id);
            }
        }
        if (x == end) break;
    }
}

// Far side: the lists of the nodes outside T(u) (in-lists when T(u) must
// send, out-lists when it must receive); `far` is finite on T(u) only.
template <bool Up>
void ScanFar(const Model& M, const BooleanArray& us, const std::vector<std::vector<ListEntry>>& L,
             const std::vector<std::vector<ListEntry>>& nearLists,
             const std::vector<std::int32_t>& nearPos, const std::vector<std::uint32_t>& rank,
             const double* far, double& slop, std::int32_t& best, std::vector<std::int32_t>& ties) {
    const double* pot = M.pot.data();
    double least = slop;
    std::int32_t at = best;
    std::uint64_t atKey = 0;
    // place in the described order: thread rank of the T(u) end, then newest
    // first in its list
    auto key = [&](const ListEntry& e) {
        auto pos = static_cast<std::uint64_t>(nearPos[static_cast<std::size_t>(e.id)]);
        std::uint64_t len = nearLists[e.other].size();
        return (static_cast<std::uint64_t>(rank[e.other]) << 32) | (len - 1 - pos);
    };
    for (int y = 1; y <= M.n; ++y) {
        if (us[static_cast<std::size_t>(y)]) continue;
        const ListEntry* e = L[static_cast<std::size_t>(y)].data();
        const double py = pot[y];
        for (std::size_t i = 0, len = L[static_cast<std::size_t>(y)].size(); i < len; ++i) {
            double slope = Up ? far[e[i].other] + e[i].c - py : py + e[i].c - far[e[i].other];
            if (slope <= least) {
                if (slope < least) ties.clear();
                ties.push_back(e[i].id);
                if (slope < least) {
                    least = slope;
                    at = e[i].id;
                    atKey = key(e[i]);
                } else if (at >= 0) {
                    std::uint64_t k2 = key(e[i]);
                    if (k2 < atKey) {
                        at = e[i].id;
                        atKey = k2;
                    }
                }
            }
        }
    }
    slop = least;
    best = at;
}

// Under the cycling guard: T(u) side, ties to the lowest arc index.
void ScanLowestIndex(const Model& M, node u, bool up, const ArcLists& lists,
                     const PurePivotGuard& g, const double* far, double& slop, std::int32_t& best) {
    const auto& L = up ? lists.out : lists.in;
    const double* pot = M.pot.data();
    const double inf = std::numeric_limits<double>::infinity();
    long bestIndex = 0;
    for (node x = u;; x = M.thr[x]) {
        for (std::size_t i = L[x].size(); i-- > 0;) {
            const ListEntry& e = L[x][i];
            double slope = up ? pot[x] + e.c - far[e.other] : far[e.other] + e.c - pot[x];
            if (slope == inf || slope > slop) continue;
            long j = g.index.at(lists.arc[static_cast<std::size_t>(e.id)]);
            if (slope < slop || best < 0 || j < bestIndex) {
                slop = slope;
                best = e.id;
                bestIndex = j;
            }
        }
        if (x == M.last[u]) break;
    }
}

// The list entries of T(u) in the needed and in the other direction, for the
// choice of the scan.
void SideSums(Selection& S) {
    Model& M = S.M;
    PurePivotState& st = S.st;
    const node u = S.P.u;
    const node* thr = M.thr.data();
    std::size_t outs = 0, ins = 0;
    for (node x = u;; x = thr[x]) {
        outs += S.lists.out[x].size();
        ins += S.lists.in[x].size();
        if (x == M.last[u]) break;
    }
    st.scanSize = S.P.augmup ? outs : ins;
    st.otherSize = S.P.augmup ? ins : outs;
}

bool Whole(double x) { return std::floor(x) == x; }

// The zero set from scratch: the non-tree arcs of reduced cost 0, and
// whether every reduced cost is computed exactly (integral costs and
// potentials, far below 2^53 even summed).
void BuildZero(Model& M, ArcLists& lists, ZeroSet& z) {
    z.ids.clear();
    z.member.assign(lists.arc.size(), 0);
    z.ties.clear();
    z.pending = false;
    z.valid = true;
    double sum = 0;
    bool whole = true;
    for (arcpointer p : lists.arc) {
        whole = whole && Whole(p->c);
        sum += std::fabs(p->c);
    }
    for (int x = 0; x <= M.n; ++x) {
        whole = whole && Whole(M.pot[x]);
        sum = std::max(sum, std::fabs(M.pot[x]));
    }
    z.exact = whole && sum < kExactPotLimit;
    const double* pot = M.pot.data();
    for (std::size_t i = 0; i < lists.arc.size(); ++i) {
        arcpointer p = lists.arc[i];
        if (M.pre[p->v] == p || M.pre[p->w] == p) continue;
        if (pot[p->v] + p->c - pot[p->w] <= 0) z.Add(static_cast<std::int32_t>(i));
    }
}

// A degenerate ratio test from the zero set: among its arcs across the cut
// in the needed direction the least slope (the scan's own expression), then
// the scan's order (thread rank of the T(u) end, newest first in its list).
// Every other arc across the cut has a reduced cost above 0, so when one is
// found this is the scan's choice; -1 when none crosses.
std::int32_t ZeroChoice(Selection& S, double& slop) {
    Model& M = S.M;
    ArcLists& lists = S.lists;
    ZeroSet& z = S.st.zero;
    const bool up = S.P.augmup;
    const bool* us = S.us.data();
    const double* pot = M.pot.data();
    const arcpointer* pre = M.pre.data();
    const std::uint32_t* rank = S.st.rank.data();
    std::int32_t best = -1;
    double least = 0;
    std::uint64_t bestKey = 0;
    for (std::size_t i = 0; i < z.ids.size();) {
        const std::int32_t id = z.ids[i];
        const arcpointer p = lists.arc[static_cast<std::size_t>(id)];
        const double slope = pot[p->v] + p->c - pot[p->w];
        if (pre[p->v] == p || pre[p->w] == p || slope > 0) {
            z.member[static_cast<std::size_t>(id)] = 0;
            z.ids[i] = z.ids.back();
            z.ids.pop_back();
            continue;
        }
        ++i;
        const bool crosses = up ? us[p->v] && !us[p->w] : us[p->w] && !us[p->v];
        if (!crosses) continue;
        const node in = up ? p->v : p->w;
        const auto& L = up ? lists.out[in] : lists.in[in];
        const auto pos = static_cast<std::uint64_t>(
            (up ? lists.outPos : lists.inPos)[static_cast<std::size_t>(id)]);
        const std::uint64_t key =
            (static_cast<std::uint64_t>(rank[in]) << 32) | (L.size() - 1 - pos);
        if (best < 0 || slope < least || (slope == least && key < bestKey)) {
            best = id;
            least = slope;
            bestKey = key;
        }
    }
    slop = least;
    return best;
}

}  // namespace

void FindEnteringArc(Selection& S) {
    Model& M = S.M;
    PurePivotState& st = S.st;
    ArcLists& lists = S.lists;
    const bool up = S.P.augmup;
    const double inf = std::numeric_limits<double>::infinity();
    const double* pot = M.pot.data();
    ZeroSet& z = st.zero;
    if (S.g.mode != 0) z.valid = false;  // rebuilt when the described rule returns
    else if (!z.valid) BuildZero(M, lists, z);
    z.ties.clear();
    if (S.g.mode == 0 && z.exact) {
        double zslop = 0;
        std::int32_t id = ZeroChoice(S, zslop);
        if (id >= 0) {
            arcpointer l = lists.arc[static_cast<std::size_t>(id)];
            S.P.l = l;
            S.P.slop = zslop;
            S.P.v = up ? l->v : l->w;
            S.P.w = up ? l->w : l->v;
            z.pending = true;
            z.pendingK = S.P.k;
            z.pendingL = l;
            z.pendingSlop = zslop;
            return;
        }
    }
    SideSums(S);
    // k crosses the cut: its temporary cost lets it win only when nothing
    // else can enter.
    double keep = 0, keepOut = 0, keepIn = 0;
    if (S.P.k) {
        keep = S.P.k->c;
        S.P.k->c = kLeavingCost;
        ListEntry& eo = lists.OutEntry(S.P.k);
        ListEntry& ei = lists.InEntry(S.P.k);
        keepOut = eo.c;
        keepIn = ei.c;
        eo.c = ei.c = kLeavingCost;
    }
    std::int32_t best = -1;
    double slop = kNoSlope;
    const std::size_t n1 = static_cast<std::size_t>(M.n) + 1;
    const std::size_t farSize = static_cast<std::size_t>(lists.arcCount) - st.otherSize;
    const bool fromFar = S.g.mode == 0 && farSize + n1 < st.scanSize + st.subtreeNodes;
    st.far.resize(n1);
    double* far = st.far.data();
    if (!fromFar) {
        const double mark = up ? -inf : inf;
        if (S.g.mode == 0 && st.scanSize < n1) {
            // a short scan: testing us per arc is cheaper than filling far
            if (up) ScanNearShort<true>(M, S.P.u, S.us, lists.out, slop, best, z.ties);
            else ScanNearShort<false>(M, S.P.u, S.us, lists.in, slop, best, z.ties);
        } else {
            for (std::size_t y = 0; y < n1; ++y) far[y] = S.us[y] ? mark : pot[y];
            if (S.g.mode != 0) ScanLowestIndex(M, S.P.u, up, lists, S.g, far, slop, best);
            else if (up) ScanNear<true>(M, S.P.u, lists.out, far, slop, best, z.ties);
            else ScanNear<false>(M, S.P.u, lists.in, far, slop, best, z.ties);
        }
    } else {
        const double mark = up ? inf : -inf;
        for (std::size_t y = 0; y < n1; ++y) far[y] = S.us[y] && y != 0 ? pot[y] : mark;
        if (up)
            ScanFar<true>(M, S.us, lists.in, lists.out, lists.outPos, st.rank, far, slop, best,
                          z.ties);
        else
            ScanFar<false>(M, S.us, lists.out, lists.in, lists.inPos, st.rank, far, slop, best,
                           z.ties);
    }
    if (S.P.k) {
        S.P.k->c = keep;
        lists.OutEntry(S.P.k).c = keepOut;
        lists.InEntry(S.P.k).c = keepIn;
    }
    arcpointer l = best >= 0 ? lists.arc[static_cast<std::size_t>(best)] : nullptr;
    S.P.l = l;
    S.P.slop = slop;
    z.pending = z.valid;
    z.pendingK = S.P.k;
    z.pendingL = l;
    z.pendingSlop = slop;
    if (l == nullptr || l == S.P.k) {
        S.P.infeasible = true;
    } else if (up) {
        S.P.v = l->v;
        S.P.w = l->w;
    } else {
        S.P.v = l->w;
        S.P.w = l->v;
    }
}

}  // namespace kaldora::pivot_detail
