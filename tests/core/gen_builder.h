// Builds a generalized model straight from a generated problem, the way the
// generalized reader stores it (no START section), for the tests of the
// quasi-tree pivots that must not depend on the reader.
#pragma once

#include <vector>

#include "generalized/gen_start.h"
#include "model/model.h"
#include "random_gen.h"

namespace kaldora::testgen {

// Fills an empty model with a generated problem so that every arc starts at one of its bounds and
// no stored cost is negative. The start basis is laid first, then each arc books its starting flow
// into netcap and the objective, and the supplies are added on top. The out-lists are threaded
// last, once all arcs are in place.
inline void BuildGen(Model& M, const GenProblem& P) {
    M.generalized = true;
    New4(M);
    New1(M);
    New2(M);
    M.n = P.n;
    for (int x = 0; x <= P.n; ++x) {
        M.outarcs[x] = M.print[x] = nullptr;
        M.netcap[x] = M.cap[x] = 0;
        M.demandnode[x] = 0;
        M.circuit_factor[x] = 1;
        M.nodename[x] = x == 0 ? "0" : P.names[x];
    }
    GNPStartOplossing(M);
    M.value = 0;
    for (const GenArc& g : P.arcs) {
        arcpointer a = M.NewArc();
        a->v = static_cast<node>(g.from);
        a->w = static_cast<node>(g.to);
        a->cap = g.hi - g.lo;
        if (g.c >= 0) {
            a->multv = g.mv;
            a->multw = g.mw;
            a->c = g.c;
            a->a = g.lo;
            M.netcap[a->v] += g.mv * g.lo;
            M.netcap[a->w] += g.mw * g.lo;
            M.value += g.lo * g.c;
        } else {
            // A negative-cost arc is stored mirrored and starts at its upper bound: with lo 2, hi
            // 10 and c -3 it gets cap 8, c 3 and a -10, and adds -30 to the value.
            a->multv = -g.mv;
            a->multw = -g.mw;
            a->c = -g.c;
            a->a = -g.hi;
            a->flipped = true;
            M.netcap[a->v] += g.mv * g.hi;
            M.netcap[a->w] += g.mw * g.hi;
            M.value += g.hi * g.c;
        }
        a->integerflow = g.integer;
        PositionGenArc(M, a);
    }
    M.m = static_cast<int>(P.arcs.size());
    for (int x = 1; x <= P.n; ++x) {
        M.netcap[x] += P.supply[x];
        M.demandnode[x] = static_cast<std::int32_t>(-P.supply[x]);
    }
    for (int x = 0; x <= P.n; ++x) {
        arcpointer p = M.outarcs[x];
        if (!p) continue;
        // The walk ends at the arc without a preout, which becomes print[x]; a node with no
        // out-arcs keeps the null set above.
        while (p->preout) {
            p->succ = p->postout;
            p = p->preout;
        }
        p->succ = p->postout;
        M.print[x] = p;
    }
    for (int x = 0; x <= P.n; ++x) M.fals[x] = false;
    M.counter = M.degcount = 0;
    M.finished = M.optimal = M.infeasible = false;
}

}  // namespace kaldora::testgen
