// Completion of a user-given START tree: from the tree shape (pred, pre) that
// the START lines left, derive the thread, subtree sizes and potentials, put
// every other arc at its dual-feasible bound, compute the tree-arc ranges and
// flows, and check dual feasibility. The quasi-tree counterparts live in
// generalized/gen_start.cpp; each reader calls its own kind's routines.
//
// Tree invariants established here (pure network, root 0):
//   thr      preorder thread from 0 through every node back to 0; the children
//            of a node follow each other in ascending node order
//   ithr     ithr[thr[x]] == x
//   last[x]  last node of x's subtree in thread order
//   size[x]  nodes in x's subtree, x included; size[0] == n + 1
//   pot      every tree arc has reduced cost c + pot[v] - pot[w] == 0; pot[0] == 0
//   cap[x]   range of the tree arc pre[x]; 0 for an artificial arc
//   netcap[x] net supply of x's subtree, plus cap[x] when pre[x] points into x
#include <cmath>
#include <vector>

#include "pure/start.h"
#include "tree/tree.h"

namespace kaldora {

void BepaalKnooplijsten(Model& M) {
    const int n = M.n;
    SpliceStartThreads(M);  // TakMogelijk has kept the shape a tree
    M.thr[M.last[0]] = 0;
    M.ithr[0] = M.last[0];
    M.ithr[M.thr[0]] = 0;
    M.pot[0] = 0;
    int steps = 0;
    for (node x = M.thr[0]; x != 0 && steps < n; x = M.thr[x], ++steps) {
        arcpointer a = M.pre[x];
        if (!a) M.pot[x] = 0;
        else if (a->w == x) M.pot[x] = M.pot[M.pred[x]] + a->c;
        else M.pot[x] = M.pot[M.pred[x]] - a->c;
    }
}

void BepaalOverigeTakken(Model& M) {
    for (int x = 1; x <= M.n; ++x)
        for (arcpointer p = M.print[x]; p; p = p->succ) {
            if (p->start) continue;
            if (ReducedCost(M, p) < -eps) {
                M.netcap[p->v] -= p->cap;
                M.netcap[p->w] += p->cap;
                M.value += p->c * p->cap;
                FlipArc(M, p);
            }
        }
}

void BepaalNetcap(Model& M) {
    // reverse thread order: every node after all its descendants
    int steps = 0;
    for (node x = M.ithr[0]; x != 0 && steps < M.n; x = M.ithr[x], ++steps) {
        node y = M.pred[x];
        M.netcap[y] += M.netcap[x];
        arcpointer a = M.pre[x];
        if (a) {
            M.cap[x] = std::fabs(a->cap);
            if (a->w == x) M.netcap[x] += M.cap[x];
        } else {
            M.cap[x] = 0;
        }
    }
    for (int x = 1; x <= M.n; ++x) {
        arcpointer a = M.pre[x];
        if (!a) continue;
        if (a->v == x) M.value += a->c * M.netcap[x];
        else M.value += a->c * (M.cap[x] - M.netcap[x]);
    }
}

bool DualToelaatbaar(Model& M) {
    for (int x = 1; x <= M.n; ++x)
        for (arcpointer p = M.print[x]; p; p = p->succ)
            if (!IsTreeArc(M, p) && !(ReducedCost(M, p) > -eps)) return false;
    return true;
}

}  // namespace kaldora
