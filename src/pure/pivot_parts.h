// The parts of the pure pivot, one job per file (internal to src/pure/):
//   guard.cpp     the cycling guard
//   arclists.cpp  the compact copy of the arc lists the ratio test reads
//   leaving.cpp   the leaving arc, one function per rule, and the cut T(u)
//   entering.cpp  the ratio test (the entering arc)
//   update.cpp    the tree update
//   ceilings.cpp  ceilings, kept up to date for the WithUpper rule
//   pivot.cpp     the entry points PivotingPair and UpdateTree
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "model/model.h"
#include "tree/tree.h"

namespace kaldora {

// The values of one pivot, as PivotingPair and UpdateTree hand them over
// (names as in their parameter lists): the leaving arc k = pre[u] with
// r = pred[u], the entering arc l from v inside T(u) to w outside, the flow
// change augm, the dual step slop.
struct PivotValues {
    bool optimal = false;
    bool infeasible = false;
    bool upk = false;     // k points into u
    bool augmup = false;  // the flow of k is above its range: T(u) must send
    bool klow = false;    // k leaves at its lower bound (no turn needed)
    node r = 0, u = 0, v = 0, w = 0;
    double augm = 0;
    double slop = 0;
    arcpointer k = nullptr, l = nullptr;
};

namespace pivot_detail {

// ---- the cycling guard's picture of the pivot state ----
// Everything the choices depend on except the values that follow from it.
struct GuardSnapshot {
    std::vector<node> pred, thr;
    std::vector<arcpointer> pre, outarcs, inarcs;
    std::vector<node> arcv;
    std::vector<arcpointer> preout, prein;

    void Take(const Model& M);
    bool Equals(const Model& M) const;
};

struct PurePivotGuard {
    bool started = false;
    double best = 0;  // highest objective so far; a stall is measured from it
    long stall = 0;   // pivots since the objective last rose above best
    int mode = 0;     // 0 own rule, 1 lowest index, 2 lowest index with noise tolerance
    bool haveSnap = false;
    long power = 1, lam = 0;
    GuardSnapshot snap;
    std::unordered_map<const arcdata*, long> index;             // built when mode 1 first starts
    long repeats = 0, lowestIndexPivots = 0, longestStall = 0;  // for PivotGuard()
    bool stuck = false;                                         // a repetition even under mode 2
    int floor = 0;  // lowest mode (tests: ForceLowestIndexRule)

    void Restart() {
        stall = 0;
        mode = floor;
        Rewatch();
    }
    void Rewatch() {
        haveSnap = false;
        power = 1;
        lam = 0;
    }
    void Escalate() {
        if (mode < 2) mode += 1;
        else stuck = true;
        Rewatch();
    }
};

// One entry of the compact copy of an arc list: what the ratio test reads.
struct ListEntry {
    double c;         // the arc's cost in its stored orientation
    std::int32_t id;  // the arc's number in ArcLists::arc
    node other;       // the end that is not the list's node
    bool turned;      // the arc's cap is negative
};

// A list inside a block its owner keeps (ArcLists: one block for all nodes),
// with room for as many entries as the node has arcs: a node's degree, out
// plus in, never changes under a flip, so none of its lists outgrows that.
template <class T> class BlockList {
public:
    BlockList() = default;
    BlockList(T* at, std::size_t n) : p_(at), n_(static_cast<std::uint32_t>(n)) {}
    T* data() { return p_; }
    const T* data() const { return p_; }
    std::size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    T& operator[](std::size_t i) { return p_[i]; }
    const T& operator[](std::size_t i) const { return p_[i]; }
    T* begin() { return p_; }
    T* end() { return p_ + n_; }
    const T* begin() const { return p_; }
    const T* end() const { return p_ + n_; }
    T& back() { return p_[n_ - 1]; }
    void push_back(const T& e) { p_[n_++] = e; }
    void pop_back() { --n_; }
    // removes entry i, the later ones move up by one
    void erase(std::size_t i) {
        std::copy(p_ + i + 1, p_ + n_, p_ + i);
        --n_;
    }

private:
    T* p_ = nullptr;
    std::uint32_t n_ = 0;
};
using EntryList = BlockList<ListEntry>;
using ListTable = std::vector<EntryList>;  // by node

// Arc record -> its number in ArcLists::arc, kept in the record itself
// (pivotId, set by ArcLists::Build).
struct ArcIds {
    std::int32_t at(const arcdata* p) const {
        if (p->pivotId < 0) throw std::out_of_range("ArcIds::at");
        return p->pivotId;
    }
};

// The out-list and in-list of every node as contiguous arrays, oldest arc
// first, so that walking one from the back meets the arcs in the order of
// outarcs/preout and inarcs/prein. Kept in step with every FlipArc the tree
// update makes; rebuilt when anything else may have changed the lists: other
// arc records or list arrays, or the arc records put back to an earlier
// state (the entering arc of the last pivot no longer carries that pivot's
// stamp).
struct ArcLists {
    ArcLists() = default;
    ArcLists(const ArcLists&) = delete;  // the lists point into the blocks
    ArcLists& operator=(const ArcLists&) = delete;

    ListTable out, in;
    // The turned arcs (cap < 0) at each of their two ends, in no particular
    // order, for the ceilings: the arc's id and its other end.
    struct TurnedEnd {
        std::int32_t id;
        node other;
        bool atTail;  // this end is the arc's v
    };
    std::vector<BlockList<TurnedEnd>> turned;
    // The blocks: out[x] and in[x] have deg(x) entries of room each, turned[x]
    // deg(x). Blocks of 32 KB, each holding the lists of whole nodes: the
    // allocator keeps memory of that size for the next problem, where larger
    // blocks would be handed back to the system and fault in again.
    std::vector<std::unique_ptr<ListEntry[]>> entryBlocks;
    std::vector<std::unique_ptr<TurnedEnd[]>> turnedBlocks;
    std::vector<std::uint32_t> degree;  // by node, while building
    std::vector<std::int32_t> turnedPosV, turnedPosW;  // by id: index in turned[v], turned[w]
    std::size_t turnedCount = 0;
    // The same arcs once each, in one array (no order), for a pass over all.
    struct TurnedArc {
        node v, w;
        std::int32_t id;
    };
    std::vector<TurnedArc> turnedArcs;
    std::vector<std::int32_t> turnedAt;       // by id: index in turnedArcs
    std::vector<arcpointer> arc;              // by id
    std::vector<std::int32_t> outPos, inPos;  // by id: index in out[v], in[w]
    ArcIds id;
    const arcpointer* builtFor = nullptr;  // M.outarcs.data() when built
    std::size_t arcCount = 0;
    bool costsWhole = false;  // every cost integral, and their sum far below 2^53

    void Build(const Model& M);
    bool Matches(const Model& M) const;
    void Push(EntryList& L, std::vector<std::int32_t>& pos, arcpointer p, node other);
    static void Remove(EntryList& L, std::vector<std::int32_t>& pos, std::int32_t i);
    void Flip(Model& M, arcpointer p);
    void AddTurned(arcpointer p, std::int32_t i);
    void RemoveTurned(arcpointer p, std::int32_t i);
    ListEntry& OutEntry(arcpointer p);
    ListEntry& InEntry(arcpointer p);
};

// The non-tree arcs whose reduced cost is 0, kept from pivot to pivot so that
// a degenerate ratio test reads them instead of every arc across the cut.
// Used only while every reduced cost is computed exactly: integral costs and
// potentials far below 2^53 (`exact`). Then no non-tree arc has a reduced
// cost below 0, and a dual step of d lowers by exactly d the reduced costs
// of the arcs that cross the cut in the needed direction, raises those of
// the arcs crossing the other way and leaves all others. So the set gains
// only the leaving arc (which leaves the tree) and, after a step d != 0, the
// crossing arcs whose reduced cost was d: the ties of the ratio test. The
// members are checked again when read (a tree arc or a positive reduced cost
// drops out). Each member carries copies of its arc's fields, renewed when
// the arc leaves the tree (the only time a pivot turns an arc over); a stale
// member's copies may be old, but they still name its two ends.
struct ZeroArc {
    arcpointer p;
    double c;
    std::int32_t id;
    node v, w;
};

struct ZeroSet {
    bool exact = false;
    bool valid = false;
    std::vector<ZeroArc> arcs;
    std::vector<std::int32_t> slot;  // by arc id: index in arcs, -1 when not a member
    std::size_t swept = 0;           // members after the last sweep of stale ones
    std::vector<std::int32_t> ties;  // crossing arcs of the last ratio test with the least slope
    std::vector<std::int32_t> crossing;  // (ZeroChoice: the members that cross, by index)
    // the pivot those ties belong to (UpdateTree checks that it carries it out)
    bool pending = false;
    arcpointer pendingK = nullptr, pendingL = nullptr;
    double pendingSlop = 0;

    // Makes the arc a member, with fresh copies of its fields.
    void Put(arcpointer p, std::int32_t id) {
        const ZeroArc e{p, p->c, id, p->v, p->w};
        std::int32_t& at = slot[static_cast<std::size_t>(id)];
        if (at >= 0) {
            arcs[static_cast<std::size_t>(at)] = e;
            return;
        }
        at = static_cast<std::int32_t>(arcs.size());
        arcs.push_back(e);
    }
    void Drop(std::int32_t id) {
        const std::int32_t at = slot[static_cast<std::size_t>(id)];
        if (at >= 0) DropAt(static_cast<std::size_t>(at));
    }
    void DropAt(std::size_t i) {
        slot[static_cast<std::size_t>(arcs[i].id)] = -1;
        if (i + 1 < arcs.size()) {
            arcs[i] = arcs.back();
            slot[static_cast<std::size_t>(arcs[i].id)] = static_cast<std::int32_t>(i);
        }
        arcs.pop_back();
    }
};

// The Classic rule's choice kept between pivots: key[x] is the squared
// violation of the tree arc of x (as the scan rates it: 0 within its range or
// when unordered), and for every block of kBlock nodes the largest key in it
// (top; an upper bound only while the block is listed in `dirty`). A pivot
// changes the flows (and on the stem the ranges) only on the cycle it
// closes, in the new tree the path from u to r without their meeting node,
// so only those keys are set again. Anything else that may have touched
// netcap or cap (other arrays, more than one pivot since the choice, arc
// records put back to an earlier state) sets them all afresh.
struct ClassicKeys {
    static constexpr std::size_t kBlock = 64;
    std::vector<double> key;  // by node, padded with 0 to whole blocks
    std::vector<double> top;  // by block, padded with 0 to a whole pair
    std::vector<std::uint32_t> dirty;
    std::vector<bool> listed;  // by block: in dirty
    const double* netcapAt = nullptr;  // the arrays it was set from
    const double* capAt = nullptr;
    int n = -1;
    bool valid = false;
    // the last choice, to bring the keys up to date at the next one
    node u = 0, r = 0;
    arcpointer k = nullptr, l = nullptr;  // l: set by the ratio test
    std::uint32_t stamp = 0;              // PurePivotState::stamp at that choice
};

// Potentials beyond this make the exact reading of reduced costs unsafe.
constexpr double kExactPotLimit = 1125899906842624.0;  // 2^50

}  // namespace pivot_detail

// What the pure pivots keep between calls (the model knows it by name only).
struct PurePivotState {
    pivot_detail::PurePivotGuard guard;
    double noise = -1;  // rounding level of flows in this problem (Noise()), once known
    pivot_detail::ArcLists lists;
    bool listsValid = false;
    arcpointer stamped = nullptr;  // the entering arc of the last pivot, and its stamp
    std::uint32_t stamp = 0;
    bool ceilingsCounted = false;  // ceilings recounted since the start
    // per pivot, for the ratio test
    // within T(u) it orders the nodes as the thread from u does: the thread
    // position of every node where `order` keeps them (KeepThreadOrder), else
    // T(u) numbered from u by MakeUs
    std::vector<std::uint32_t> rank;
    ThreadOrder order;
    // the marks of the cut (0 and T(u)), kept from pivot to pivot with the
    // nodes marked in them, so that only those are cleared
    BooleanArray us{0};
    std::vector<node> marked;
    bool marksAll = false;  // marked not kept: every mark is cleared
    // T(u) of node listedU in thread order from u, as the selection of the
    // pivot with stamp listedStamp made its cut: the marking walk's list
    // (`marked`) or the run of kept positions in order.at (NodesOfCut)
    enum class CutList : std::uint8_t { None, Marked, Positions };
    CutList listed = CutList::None;
    node listedU = 0;
    std::uint32_t listedStamp = 0;
    // Where the thread positions are kept and no arc has an end at 0, the
    // ratio test tells T(u) by position (rank[x] - cutFirst <= cutSpan,
    // unsigned) and the marks are made only when asked for (CutMarks).
    bool cutByPos = false;
    bool marksPending = false;  // us does not hold the cut of node cutU
    node cutU = 0;
    std::uint32_t cutFirst = 0, cutSpan = 0;
    // per pivot, for the ceilings (buffers only grow, so a pivot allocates nothing)
    // turned arcs across the cut: old thread positions of the T(u) end, of the other
    std::vector<std::uint32_t> crossIn, crossOut;
    std::vector<node> rpath, wpath, stem;  // the two paths, the stem
    // per chain (r path, w path, stem): old position runs, ends inside each run
    std::vector<std::uint32_t> chainLo[3], chainSpan[3];
    std::vector<std::int32_t> holding[3];
    std::vector<std::uint16_t> label;  // by position, for a long chain
    pivot_detail::ZeroSet zero;
    pivot_detail::ClassicKeys classic;
    std::size_t scanSize = 0;   // list entries of T(u) in the needed direction
    std::size_t otherSize = 0;  // list entries of T(u) in the other direction
    std::size_t subtreeNodes = 0;
    std::vector<node> far;       // (the far-side ratio test: the nodes outside T(u))
    std::vector<double> cutPot;  // (the ratio test: the potentials of T(u) and 0, put aside)
};

namespace pivot_detail {

// A pivot being chosen: the model, the marks of the cut, the values, and what
// the pivots keep.
struct Selection {
    Model& M;
    BooleanArray& us;
    BooleanArray& fals;
    PivotValues& P;
    PurePivotGuard& g;
    PurePivotState& st;
    ArcLists& lists;
};

PurePivotState& State(Model& M);

// Whether the pivots keep thread positions (ThreadOrder) up to date. Under
// the WithUpper rule the ceilings read them. Elsewhere they only replace the
// walk over T(u) that marks it (the ratio test then tells T(u) by position),
// and moving them costs |T(u)| plus the nodes between its old and new place
// (the kept thread changes only where moved runs meet): that pays only where
// T(u) is large and the walk slow, in large trees under the Classic rule
// (measured with the Classic keys: 10% slower at 1,000 nodes, 4% at 2,000,
// 5% faster at 3,000, a third at 10,000; under WithoutUpper, whose T(u) are
// smaller, even at best).
constexpr int kThreadOrderFrom = 2500;
inline bool KeepThreadOrder(const Model& M) {
    return M.TakKeuze == KeuzeUitgaandeTak::WithUpper ||
           (M.TakKeuze == KeuzeUitgaandeTak::Classic && M.n >= kThreadOrderFrom);
}
double Noise(Model& M, PurePivotState& st);
ArcLists& Lists(Model& M, PurePivotState& st);

// guard.cpp
void BuildIndex(Model& M, PurePivotGuard& g);
long TreeArcIndex(const Model& M, const PurePivotGuard& g, node x);
void GuardWatch(Model& M, PurePivotGuard& g);
void GuardProgress(Model& M, PurePivotGuard& g);

// leaving.cpp: sets P.u (0 when optimal), then r, k, upk, augmup, augm, klow
// and the marks of T(u).
void FindLeavingArc(Selection& S);

// leaving.cpp: the nodes of T(u) in thread order from u as the last
// selection listed them when it made the cut of u, for a loop over an array
// instead of a chain of thread loads; empty when it listed none or the tree
// no longer reads so (then the thread is walked).
struct CutNodes {
    const node* at = nullptr;
    std::size_t count = 0;
};
CutNodes NodesOfCut(const Model& M, const PurePivotState& st, node u);

// leaving.cpp: the marks of the cut of the last choice (0 and T(u)), made
// now when the choice did not make them; sized like fals.
const BooleanArray& CutMarks(Model& M, const BooleanArray& fals);

// entering.cpp: sets l, slop and v, w, or infeasible.
void FindEnteringArc(Selection& S);
// entering.cpp: the zero set after the pivot (k, l, slop as PivotingPair
// chose them) that UpdateTree has just carried out.
void ZeroSetAfterPivot(Model& M, PurePivotState& st, arcpointer k, arcpointer l, double slop);

// update.cpp; returns the largest |pot| it changed (0 on a degenerate step)
double UpdateTreeArrays(Model& M, PivotValues& P, int& degcount);

// ceilings.cpp
void UpdateCeilings(Model& M, const PivotValues& P);

}  // namespace pivot_detail
}  // namespace kaldora
