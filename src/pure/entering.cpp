// The ratio test: the least reduced cost among the arcs that cross the cut
// around T(u) in the direction the violation needs; among equals the first
// met in thread order of the T(u) end, then in the order of its list.
//
// The lists are read from their compact copies. An arc whose other end does
// not lie across the cut gets a slope of +infinity (or NaN), so that it never
// wins, without a branch on the side of that end: the scans read potentials
// that are infinite on the wrong side of the cut (or, walking the thread,
// add +infinity from a two-entry table indexed by the mark of that end);
// every crossing arc gets exactly the reduced cost the plain formula gives
// (out-list of x: pot[x] + c - pot[y], in-list of x: pot[y] + c - pot[x]).
// When the lists on the far side of the cut are shorter, the same arcs are
// found from there and the scan's own order is restored from the thread rank
// and list position.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "pure/pivot_parts.h"

namespace kaldora::pivot_detail {

namespace {

constexpr double kLeavingCost = 1e37;  // temporary cost of k during the ratio test
constexpr double kNoSlope = 1e38;
constexpr double kInf = std::numeric_limits<double>::infinity();

// The ties of a scan, gathered in a local buffer (kept close, in registers
// for its count) and spilled into `out` when it fills.
class TieBuffer {
public:
    explicit TieBuffer(std::vector<std::int32_t>& out) : out_(out) { out_.clear(); }
    void Restart() {
        out_.clear();
        n_ = 0;
    }
    void Add(std::int32_t id) {
        if (n_ == kSize) {
            out_.insert(out_.end(), buf_, buf_ + kSize);
            n_ = 0;
        }
        buf_[n_++] = id;
    }
    void Flush() { out_.insert(out_.end(), buf_, buf_ + n_); }

private:
    static constexpr std::size_t kSize = 32;
    std::vector<std::int32_t>& out_;
    std::int32_t buf_[kSize];
    std::size_t n_ = 0;
};

// Which side of the cut a node lies on: by the marks (0 and T(u) marked), or
// by thread position (T(u) is the run of positions first .. first + span;
// used only when no arc reaches 0, which lies outside by position).
struct ByMarks {
    const bool* us;
    bool In(node x) const { return us[x]; }
    std::uint64_t Bit(std::size_t x) const { return static_cast<std::uint64_t>(us[x]); }
};
struct ByPos {
    const std::uint32_t* pos;
    std::uint32_t first, span;
    bool In(node x) const { return pos[x] - first <= span; }
    std::uint64_t Bit(std::size_t x) const {
        return static_cast<std::uint64_t>(pos[x] - first <= span);
    }
};

// T(u) side, in the method's own order: strict less keeps the first least. An
// arc to a node of T(u) or to 0 does not cross.
//
// With the nodes of T(u) at hand, their potentials (and that of 0) are put
// aside for the scan and replaced by -infinity (out-lists) or +infinity
// (in-lists): an arc to such a node then gets a slope of +infinity (or NaN)
// and never wins, and every other arc exactly the reduced cost the plain
// formula gives, with one load per entry instead of a potential, a mark and
// a table entry. The slope is computed without the + 0.0 that the table's
// zero adds; that only turns a zero slope of -0 into +0, which compares the
// same, so it is added where the least slope is stored. The next node's list
// is read before the current node's entries: the inner loop's exit
// mispredicts about once per node, and the next loads need not wait for it.
// (500/5,000 Classic, seeds 1..3, against the walk with marks and table:
// the whole solve 5-8% faster; the stored + 0.0 another 3%, reading ahead 3%.)
template <bool Up, class Cut>
void ScanNear(Model& M, node u, CutNodes cut, Cut us, const ListTable& L, double& slop,
              std::int32_t& best, std::vector<std::int32_t>& ties, std::vector<double>& kept) {
    double least = slop;
    std::int32_t at = best;
    TieBuffer tied(ties);
    auto entry = [&](const ListEntry& e, double slope) {
        if (slope <= least) {
            if (slope < least) {
                least = slope + 0.0;  // (see below)
                at = e.id;
                tied.Restart();
            }
            tied.Add(e.id);
        }
    };
    if (cut.count == 0) {
        const double outside[2] = {0.0, kInf};  // added to a slope, by the mark of the other end
        const double* pot = M.pot.data();
        const node* thr = M.thr.data();
        const node end = M.last[u];
        for (node x = u;; x = thr[x]) {
            const ListEntry* e = L[x].data();
            const double px = pot[x];
            for (std::size_t i = L[x].size(); i-- > 0;) {
                const node o = e[i].other;
                entry(e[i], (Up ? px + e[i].c - pot[o] : pot[o] + e[i].c - px) + outside[us.In(o)]);
            }
            if (x == end) break;
        }
    } else {
        double* pot = M.pot.data();
        const node* nodes = cut.at;
        const std::size_t count = cut.count;
        const double shut = Up ? -kInf : kInf;
        kept.resize(count + 1);
        double* own = kept.data();
        for (std::size_t j = 0; j < count; ++j) {
            own[j] = pot[nodes[j]];
            pot[nodes[j]] = shut;
        }
        own[count] = pot[0];
        pot[0] = shut;
        const ListTable::value_type* lists = L.data();
        const ListEntry* nextAt = lists[nodes[0]].data();
        std::size_t nextSize = lists[nodes[0]].size();
        for (std::size_t j = 0; j < count; ++j) {
            const ListEntry* e = nextAt;
            const std::size_t size = nextSize;
            const double px = own[j];
            const node y = nodes[j + 1 < count ? j + 1 : j];
            nextAt = lists[y].data();
            nextSize = lists[y].size();
            for (std::size_t i = size; i-- > 0;) {
                const double po = pot[e[i].other];
                entry(e[i], Up ? px + e[i].c - po : po + e[i].c - px);
            }
        }
        pot[0] = own[count];
        for (std::size_t j = 0; j < count; ++j) pot[nodes[j]] = own[j];
    }
    tied.Flush();
    slop = least;
    best = at;
}

// Far side: the lists of the nodes outside T(u) (in-lists when T(u) must
// send, out-lists when it must receive); only arcs whose other end lies in
// T(u) cross. The pass over all nodes that gathers those outside also writes
// the potentials the scan reads at the other end: a node's own inside T(u),
// +infinity (T(u) sends) or -infinity outside and at 0, so that an arc that
// does not cross gets +infinity (or NaN) and never wins, and a crossing one
// exactly the plain reduced cost (+ 0.0 where stored, as for the near side);
// the next node's list read ahead as there.
template <bool Up, class Cut>
void ScanFar(const Model& M, Cut us, const ListTable& L, const ListTable& nearLists,
             const std::vector<std::int32_t>& nearPos, const std::vector<std::uint32_t>& rank,
             double& slop, std::int32_t& best, std::vector<std::int32_t>& ties,
             std::vector<node>& far, std::vector<double>& across) {
    const double* pot = M.pot.data();
    double least = slop;
    std::int32_t at = best;
    std::uint64_t atKey = 0;
    TieBuffer tied(ties);
    // place in the method's own order: thread rank of the T(u) end, then newest
    // first in its list
    auto key = [&](const ListEntry& e) {
        auto pos = static_cast<std::uint64_t>(nearPos[static_cast<std::size_t>(e.id)]);
        std::uint64_t len = nearLists[e.other].size();
        return (static_cast<std::uint64_t>(rank[e.other]) << 32) | (len - 1 - pos);
    };
    // the nodes outside T(u) in ascending order, and the potentials across,
    // without a branch on the side (a large T(u) makes it all but random)
    const std::size_t n1 = static_cast<std::size_t>(M.n) + 1;
    far.resize(n1);
    across.resize(n1);
    double* q = across.data();
    const double shut = Up ? kInf : -kInf;
    std::uint64_t shutBits;
    std::memcpy(&shutBits, &shut, sizeof shutBits);
    std::size_t count = 0;
    for (std::size_t y = 1; y < n1; ++y) {
        const std::uint64_t in = us.Bit(y);
        std::uint64_t bits;
        std::memcpy(&bits, pot + y, sizeof bits);
        bits = (bits & (0 - in)) | (shutBits & (in - 1));
        std::memcpy(q + y, &bits, sizeof bits);
        far[count] = static_cast<node>(y);
        count += static_cast<std::size_t>(1 - in);
    }
    q[0] = shut;
    if (count == 0) {
        slop = least;
        best = at;
        return;
    }
    const ListTable::value_type* lists = L.data();
    const node* nodes = far.data();
    const ListEntry* nextAt = lists[nodes[0]].data();
    std::size_t nextSize = lists[nodes[0]].size();
    for (std::size_t j = 0; j < count; ++j) {
        const ListEntry* e = nextAt;
        const std::size_t size = nextSize;
        const double py = pot[nodes[j]];
        const node y = nodes[j + 1 < count ? j + 1 : j];
        nextAt = lists[y].data();
        nextSize = lists[y].size();
        for (std::size_t i = 0; i < size; ++i) {
            const double qo = q[e[i].other];
            const double slope = Up ? qo + e[i].c - py : py + e[i].c - qo;
            if (slope <= least) {
                if (slope < least) {
                    tied.Restart();
                }
                tied.Add(e[i].id);
                if (slope < least) {
                    least = slope + 0.0;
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
    tied.Flush();
    slop = least;
    best = at;
}

// Under the cycling guard: T(u) side, ties to the lowest arc index.
template <class Cut>
void ScanLowestIndex(const Model& M, node u, bool up, Cut us, const ArcLists& lists,
                     const PurePivotGuard& g, double& slop, std::int32_t& best) {
    const auto& L = up ? lists.out : lists.in;
    const double* pot = M.pot.data();
    long bestIndex = 0;
    for (node x = u;; x = M.thr[x]) {
        for (std::size_t i = L[x].size(); i-- > 0;) {
            const ListEntry& e = L[x][i];
            if (us.In(e.other)) continue;
            double slope = up ? pot[x] + e.c - pot[e.other] : pot[e.other] + e.c - pot[x];
            if (slope > slop) continue;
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
// choice of the scan; from the nodes of T(u) when at hand (no chain of thread
// loads).
void SideSums(Selection& S, CutNodes cut) {
    Model& M = S.M;
    PurePivotState& st = S.st;
    const node u = S.P.u;
    const EntryList* out = S.lists.out.data();
    const EntryList* in = S.lists.in.data();
    std::size_t outs = 0, ins = 0;
    if (cut.count > 0) {
        for (std::size_t j = 0; j < cut.count; ++j) {
            outs += out[cut.at[j]].size();
            ins += in[cut.at[j]].size();
        }
    } else {
        const node* thr = M.thr.data();
        for (node x = u;; x = thr[x]) {
            outs += out[x].size();
            ins += in[x].size();
            if (x == M.last[u]) break;
        }
    }
    st.scanSize = S.P.augmup ? outs : ins;
    st.otherSize = S.P.augmup ? ins : outs;
}

// The zero set from scratch: the non-tree arcs of reduced cost 0, and
// whether every reduced cost is computed exactly (integral costs and
// potentials, far below 2^53 even summed).
void BuildZero(Model& M, ArcLists& lists, ZeroSet& z) {
    z.arcs.clear();
    z.slot.assign(lists.arc.size(), -1);
    z.ties.clear();
    z.pending = false;
    z.valid = true;
    bool whole = lists.costsWhole;
    double most = 0;
    for (int x = 0; x <= M.n; ++x) {
        whole = whole && std::floor(M.pot[x]) == M.pot[x];
        most = std::max(most, std::fabs(M.pot[x]));
    }
    z.exact = whole && most < kExactPotLimit;
    z.swept = 0;
    if (!z.exact) return;
    const double* pot = M.pot.data();
    const arcpointer* pre = M.pre.data();
    const arcpointer* arc = lists.arc.data();
    for (std::size_t x = 0; x < lists.out.size(); ++x) {
        const ListEntry* e = lists.out[x].data();
        for (std::size_t i = 0, len = lists.out[x].size(); i < len; ++i) {
            if (pot[x] + e[i].c - pot[e[i].other] > 0) continue;
            const arcpointer p = arc[e[i].id];
            if (pre[x] != p && pre[e[i].other] != p) z.Put(p, e[i].id);
        }
    }
    z.swept = z.arcs.size();
}

// A degenerate ratio test from the zero set: among its arcs across the cut
// in the needed direction the one first in the scan's order (thread rank of
// the T(u) end, newest first in its list). Every other arc across the cut
// has a reduced cost above 0, so when one is found this is the scan's
// choice; -1 when none crosses. Members are checked (tree arc, reduced cost
// 0) only when they cross; the others are swept out when the set has grown
// to twice its size after the last sweep.
template <class Cut> std::int32_t ZeroChoice(Selection& S, Cut us) {
    const ArcLists& lists = S.lists;
    ZeroSet& z = S.st.zero;
    const bool up = S.P.augmup;
    const double* pot = S.M.pot.data();
    const arcpointer* pre = S.M.pre.data();
    const std::uint32_t* rank = S.st.rank.data();
    auto stale = [&](const ZeroArc& e) {
        return pre[e.v] == e.p || pre[e.w] == e.p || pot[e.v] + e.c - pot[e.w] != 0;
    };
    if (z.arcs.size() > 2 * z.swept + 16) {
        for (std::size_t i = 0; i < z.arcs.size();)
            if (stale(z.arcs[i])) z.DropAt(i);
            else ++i;
        z.swept = z.arcs.size();
    }
    // First the members that cross, without a branch on the marks (which side
    // an end lies on is all but random), then those from the last: dropping
    // one moves the last member into its place, which is then behind.
    std::vector<std::int32_t>& cross = z.crossing;
    cross.resize(z.arcs.size());
    std::size_t count = 0;
    for (std::size_t i = 0; i < z.arcs.size(); ++i) {
        const ZeroArc& e = z.arcs[i];
        const node in = up ? e.v : e.w, out = up ? e.w : e.v;
        cross[count] = static_cast<std::int32_t>(i);
        count += static_cast<std::size_t>(us.In(in)) * (in != 0) * !us.In(out);  // no branch
    }
    std::int32_t best = -1;
    std::uint64_t bestKey = 0;
    for (std::size_t j = count; j-- > 0;) {
        const auto i = static_cast<std::size_t>(cross[j]);
        const ZeroArc& e = z.arcs[i];
        if (stale(e)) {
            z.DropAt(i);
            continue;
        }
        const node in = up ? e.v : e.w;
        const auto& L = up ? lists.out[in] : lists.in[in];
        const auto pos = static_cast<std::uint64_t>(
            (up ? lists.outPos : lists.inPos)[static_cast<std::size_t>(e.id)]);
        const std::uint64_t key =
            (static_cast<std::uint64_t>(rank[in]) << 32) | (L.size() - 1 - pos);
        if (best < 0 || key < bestKey) {
            best = e.id;
            bestKey = key;
        }
    }
    return best;
}

}  // namespace

void ZeroSetAfterPivot(Model& M, PurePivotState& st, arcpointer k, arcpointer l, double slop) {
    ZeroSet& z = st.zero;
    if (z.valid && z.exact) {
        if (!z.pending || z.pendingK != k || z.pendingL != l || z.pendingSlop != slop) {
            z.valid = false;
        } else {
            // The leaving arc, and after a dual step the ties, each by its
            // reduced cost after the step (the leaving arc's is the step).
            const ArcLists& lists = st.lists;
            const double* pot = M.pot.data();
            const arcpointer* pre = M.pre.data();
            auto join = [&](std::int32_t id) {
                const arcpointer p = lists.arc[static_cast<std::size_t>(id)];
                if (pre[p->v] == p || pre[p->w] == p) return;
                if (pot[p->v] + p->c - pot[p->w] == 0) z.Put(p, id);
                else z.Drop(id);  // its copies may be old
            };
            // Members go stale only by entering the tree (l) or by a dual
            // step (those that cross the cut the other way): drop them now,
            // so that the ratio tests classify about half as many (seed 1
            // of the 500/5,000 bench under Classic: 39 members, 20 stale;
            // the run 3-4% faster).
            if (slop != 0) {
                for (std::size_t i = 0; i < z.arcs.size();) {
                    const ZeroArc& e = z.arcs[i];
                    if (pre[e.v] == e.p || pre[e.w] == e.p || pot[e.v] + e.c - pot[e.w] != 0)
                        z.DropAt(i);
                    else ++i;
                }
                z.swept = z.arcs.size();
                for (std::int32_t id : z.ties) join(id);
            } else if (l && l->pivotId >= 0) {
                z.Drop(l->pivotId);
            }
            if (k) join(lists.id.at(k));
        }
    }
    z.pending = false;
}

void FindEnteringArc(Selection& S) {
    Model& M = S.M;
    PurePivotState& st = S.st;
    ArcLists& lists = S.lists;
    const bool up = S.P.augmup;
    ZeroSet& z = st.zero;
    if (S.g.mode != 0) z.valid = false;  // rebuilt when the method's own rule returns
    else if (!z.valid) BuildZero(M, lists, z);
    z.ties.clear();
    if (S.g.mode == 0 && z.exact) {
        const std::int32_t id = st.cutByPos
                                    ? ZeroChoice(S, ByPos{st.rank.data(), st.cutFirst, st.cutSpan})
                                    : ZeroChoice(S, ByMarks{S.us.data()});
        if (id >= 0) {
            arcpointer l = lists.arc[static_cast<std::size_t>(id)];
            S.P.l = l;
            S.P.slop = 0;
            st.classic.l = l;
            S.P.v = up ? l->v : l->w;
            S.P.w = up ? l->w : l->v;
            z.pending = true;
            z.pendingK = S.P.k;
            z.pendingL = l;
            z.pendingSlop = 0;
            return;
        }
    }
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
    // From the far side when its lists are the shorter read. A T(u) of under
    // a quarter of the nodes holds, on average, under half the list entries
    // of the other side: then the near side, without counting.
    bool fromFar = false;
    const CutNodes cut = NodesOfCut(M, st, S.P.u);
    if (S.g.mode == 0 && 4 * st.subtreeNodes >= n1) {
        SideSums(S, cut);
        const std::size_t farSize = static_cast<std::size_t>(lists.arcCount) - st.otherSize;
        fromFar = farSize + n1 < st.scanSize + st.subtreeNodes;
    }
    auto scan = [&](auto us) {
        if (S.g.mode != 0) ScanLowestIndex(M, S.P.u, up, us, lists, S.g, slop, best);
        else if (!fromFar && up)
            ScanNear<true>(M, S.P.u, cut, us, lists.out, slop, best, z.ties, st.cutPot);
        else if (!fromFar)
            ScanNear<false>(M, S.P.u, cut, us, lists.in, slop, best, z.ties, st.cutPot);
        else if (up)
            ScanFar<true>(M, us, lists.in, lists.out, lists.outPos, st.rank, slop, best, z.ties,
                          st.far, st.cutPot);
        else
            ScanFar<false>(M, us, lists.out, lists.in, lists.inPos, st.rank, slop, best, z.ties,
                           st.far, st.cutPot);
    };
    if (st.cutByPos) scan(ByPos{st.rank.data(), st.cutFirst, st.cutSpan});
    else scan(ByMarks{S.us.data()});
    if (S.P.k) {
        S.P.k->c = keep;
        lists.OutEntry(S.P.k).c = keepOut;
        lists.InEntry(S.P.k).c = keepIn;
    }
    arcpointer l = best >= 0 ? lists.arc[static_cast<std::size_t>(best)] : nullptr;
    S.P.l = l;
    st.classic.l = l;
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
