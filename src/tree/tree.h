// What the pure and the generalized method share, one floor below both: the
// tests of a tree arc, the pure reduced cost, the flow of an arc, the rounding
// level, the root search, and the routines that re-hang a path and re-thread
// blocks of the thread (used by the pivots and by the START readers alike),
// and the stack of arcs a search run has turned.
//
// Threads. thr runs through every node in preorder (one ring for a tree,
// one ring per quasi-tree); ithr[thr[x]] == x; the block of x is the thread
// run x .. last[x], which holds exactly the subtree of x.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "model/model.h"

namespace kaldora {

// The arc is the tree (basic) arc of one of its ends.
inline bool IsTreeArc(const Model& M, arcpointer p) { return M.pre[p->v] == p || M.pre[p->w] == p; }

// Reduced cost of a pure arc in its stored orientation.
inline double ReducedCost(const Model& M, arcpointer p) { return p->c + M.pot[p->v] - M.pot[p->w]; }

// Reduced cost (the shadow price, schaduwprijs) of a generalized arc.
inline double GenReducedCost(const Model& M, arcpointer p) {
    return p->c - p->multv * M.pot[p->v] - p->multw * M.pot[p->w];
}

// The rounding level of booked flows in this problem: 1e-9 of its largest
// bound or node balance. Flows are sums of these numbers, so their rounding
// errors stay far below it; a real shortage of flow is a difference of the
// given numbers, far above it.
double RoundingLevel(const Model& M);

// Flow of one arc in the file's terms, from the tree given by pretak/netcaptak.
double Bepaalstroom(arcpointer tak, const TPointerArray& pretak, const TRealarray& netcaptak,
                    bool generalized);

// The listed root of knoop's (quasi-)tree, found by walking pred.
void BepaalWortelVan(Model& M, node knoop, node& wortel);

// The thread, last and size of a (quasi-)tree given by pred: every node its
// own one-node thread, then each node that is not its component's root
// spliced in after its parent's block, so children follow each other in
// ascending node order. False when a walk along pred runs longer than there
// are nodes (a shape that is no tree).
bool SpliceStartThreads(Model& M);

// Re-hangs the path from `from` up to `top` (both included) the other way
// round: `from` gets the parent newpred through newpre, every node after it
// the node below it on the path through that node's former tree arc. False
// when `top` was not met within n + 1 steps (the walk stops there).
bool ReverseStem(Model& M, node from, node top, node newpred, arcpointer newpre);

// Moves the block b .. last[b] within the ring to stand just before a, so
// that the blocks of b and a form one ring headed by b.
void Thread(Model& M, node a, node b);

// Cuts the block of u out of its thread and closes it into a ring of its
// own. First the old ancestors of u (from r = its old parent up, along P)
// whose blocks ended with the block of u get last = the node before u; when
// the block of u ended the ring of `root`, that is every one of them up to
// the root. False when a walk ran longer than n + 1 steps.
bool CutOutBlock(Model& M, node u, node r, node root, const TNodearray& P);

// Re-threads the ring of T(u) along the stem from u down to v, so that it
// reads as a preorder from v under the new parent links. False when the
// stem ran longer than n + 1 steps.
bool RethreadStem(Model& M, node u, node v);

// Opens the ring of node1 into the ring of node2, right after the block of
// node2, and extends the blocks of node2's ancestors (along P) that ended
// there; last[root] becomes the node before root. False when a walk ran
// longer than n + 1 steps.
bool SpliceRingAfter(Model& M, node node1, node node2, node root, const TNodearray& P);

// Thread positions beside the thread of a tree rooted at 0: at[i] is the
// node at position i of the thread read from 0, pos[at[i]] == i, so the
// subtree of x is the run of positions pos[x] .. pos[last[x]]: membership
// and thread order are one comparison each. `thr` is the thread they stand
// for (thr[at[i]] == at[i + 1], the last back to 0). Sync compares it with
// the model's thread and renumbers when they differ (a new problem, a START
// tree, arrays put back from outside), so the positions are exact whenever
// Sync has returned; a pivot keeps them in step at the cost of the nodes it
// moves in the thread (AfterPivot).
struct ThreadOrder {
    std::vector<node> at, thr;
    std::vector<node> moved;  // the new order of the moved subtree, while moving it
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;  // its runs of old positions
    long renumbered = 0;      // times Sync renumbered (for tests and benchmarks)

    // pos: one entry per node 0..n (at least), filled here.
    void Sync(const Model& M, std::vector<std::uint32_t>& pos);
    void Renumber(const Model& M, std::vector<std::uint32_t>& pos);
    // The positions were written over: the next Sync renumbers.
    void Forget() { thr.clear(); }
    // The pure pivot that hangs T(u) below w by the entering arc at v: called
    // with the stem v .. u re-hung (pred from u leads down the stem to v) and
    // thread and last still the old ones. Gives the positions of the thread
    // the pivot's re-threading makes: T(u), read from v, right after the
    // block of w. Leaves the positions unsynced (the next Sync renumbers)
    // when the arrays do not read as such a pivot.
    void AfterPivot(const Model& M, std::vector<std::uint32_t>& pos, node u, node v, node w);
};

// The stack of arcs turned during an integer search; nil separates the
// subproblems.
void StoreTak(Model& M, arcpointer tak);
void GetTak(Model& M, arcpointer& tak);

}  // namespace kaldora
