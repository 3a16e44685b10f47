// The generalized start: one-node quasi-trees, root recovery after a START
// section, and the quasi-tree completion of a START basis (threads, sizes,
// circuit factors, potentials, non-basic bounds, basic flows).
//
// Quasi-tree conventions (shared with gen_pivot.cpp):
//  - every quasi-tree has one listed root r; without circuit pre[r] = nil and
//    pred[r] = r, with circuit pre[r] closes it and pred runs round back to r;
//  - thr/ithr form one ring per quasi-tree, a preorder from its root;
//  - the basic arc pre[x] carries cap[x] - netcap[x] above its lower bound;
//    netcap[r] of a root without circuit is the root's imbalance;
//  - circuit_factor is 1 - g on a circuit (g the gain round it), 1 on a root
//    without circuit, 0 elsewhere.
#include "generalized/gen_start.h"

#include <cmath>
#include <vector>

#include "generalized/gen_numeric.h"
#include "generalized/gen_pivot.h"
#include "tree/tree.h"

namespace kaldora {

namespace {

// Multiplier of pre[x] at x's end, or at the other end when that one is
// below 1e-8 (the divisor the start uses for the basic arc of x).
double StartMult(arcpointer a, node x) {
    double m = OwnMult(x, a);
    return std::fabs(m) < eps ? OtherMult(x, a) : m;
}

}  // namespace

void GNPStartOplossing(Model& M) {
    ReleaseRoots(M.firstwortel);
    for (int i = 1; i <= M.n; ++i) {
        node v = static_cast<node>(i);
        M.thr[v] = M.ithr[v] = M.last[v] = v;
        M.size[v] = 1;
        M.pred[v] = v;
        M.pre[v] = nullptr;
        M.pot[v] = 0;
        M.circuit_factor[v] = 1;
        NieuweWortel(M, v);
    }
    M.thr[0] = M.ithr[0] = M.last[0] = M.size[0] = M.pred[0] = 0;
    M.pre[0] = nullptr;
    M.pot[0] = 0;
    M.circuit_factor[0] = 0;
    ReleaseLog(M.FirstIteratie);
    ResetGenPivotState(M);
}

void BepaalWortels(Model& M) {
    std::vector<char> mark(static_cast<std::size_t>(M.n) + 1, 0);
    for (wortelwijzer p = M.firstwortel; p; p = p->next) mark[p->wortel] = 1;
    for (int i = 1; i <= M.n; ++i) {
        node x = static_cast<node>(i);
        if (mark[x]) continue;
        node y = x;
        int steps = 0;
        for (;;) {
            mark[y] = 1;
            y = M.pred[y];
            if (y == x) {
                NieuweWortel(M, x);
                break;
            }
            if (mark[y] || WalkTooLong(M, steps)) break;
        }
    }
}

void GenBepaalKnooplijsten(Model& M) {
    const int n = M.n;
    // 1-2. one-node rings, then each non-root node's block spliced in at the
    //      end of its parent's block; roots are never spliced
    if (!SpliceStartThreads(M)) {
        if (M.errorcode == 0) SetError(M, kErrSingular, Msg::Singular);
        return;
    }

    // a basic arc between two nodes with a zero multiplier at its own end
    for (int x = 1; x <= n; ++x)
        if (ZeroOwnEnd(static_cast<node>(x), M.pre[x])) {
            SetError(M, kErrSingular, Msg::Singular);
            return;
        }

    // 4a. circuit factors
    for (int x = 0; x <= n; ++x) M.circuit_factor[x] = 0;
    for (wortelwijzer p = M.firstwortel; p; p = p->next) {
        node r = p->wortel;
        double f = 1;
        node x = r;
        int steps = 0;
        do {
            arcpointer a = M.pre[x];
            if (!a) {
                f = 0;
            } else {
                double own = OwnMult(x, a), other = OtherMult(x, a);
                f = std::fabs(own) < eps ? 0 : f * (-other / own);
            }
            x = M.pred[x];
        } while (x != r && !WalkTooLong(M, steps));
        steps = 0;
        x = r;
        do {
            M.circuit_factor[x] = 1 - f;
            x = M.pred[x];
        } while (x != r && !WalkTooLong(M, steps));
        if (M.errorcode) return;
        // a circuit of gain 1 makes the basis singular
        if (std::fabs(M.circuit_factor[r]) < eps) {
            SetError(M, kErrSingular, Msg::Singular);
            return;
        }
    }

    // 4b. potentials on the circuits: every circuit arc gets reduced cost 0
    for (int x = 1; x <= n; ++x) M.pot[x] = 0;
    M.pot[0] = 0;
    for (wortelwijzer p = M.firstwortel; p; p = p->next) {
        node r = p->wortel;
        if (!M.pre[r]) continue;
        node x = r;
        int outer = 0;
        do {
            node y = x;
            arcpointer a = M.pre[y];
            double s = Quot(M, Quot(M, 1, StartMult(a, y)), M.circuit_factor[y]);
            M.pot[x] = a->c * s;
            s = std::fabs(OwnMult(y, a)) < eps ? 0 : -OtherMult(y, a) * s;
            y = M.pred[y];
            int steps = 0;
            while (y != x && !WalkTooLong(M, steps)) {
                a = M.pre[y];
                s = Quot(M, s, OwnMult(y, a));
                M.pot[x] += a->c * s;
                s = -OtherMult(y, a) * s;
                y = M.pred[y];
            }
            x = M.pred[x];
        } while (x != r && !WalkTooLong(M, outer));
        if (M.errorcode) return;
    }

    // 4c. potentials off the circuits, from the first circuit node met
    for (int i = 1; i <= n; ++i) {
        node x = static_cast<node>(i);
        if (M.circuit_factor[x] != 0) continue;
        node y = x;
        arcpointer a = M.pre[y];
        if (!a) {  // an unlisted root: the structure is broken
            SetError(M, kErrSingular, Msg::Singular);
            return;
        }
        double s = Quot(M, 1, OwnMult(y, a));
        M.pot[x] = a->c * s;
        s = -OtherMult(y, a) * s;
        y = M.pred[y];
        int steps = 0;
        while (M.circuit_factor[y] == 0 && !WalkTooLong(M, steps)) {
            a = M.pre[y];
            s = Quot(M, s, OwnMult(y, a));
            M.pot[x] += a->c * s;
            s = -OtherMult(y, a) * s;
            y = M.pred[y];
        }
        // pot[x] = (path terms) + s * pot[y]: every arc on the path has reduced cost 0
        M.pot[x] += s * M.pot[y];
        if (M.errorcode) return;
    }
}

void GenBepaalOverigeTakken(Model& M) {
    for (int x = 1; x <= M.n; ++x)
        for (arcpointer p = M.print[x]; p; p = p->succ) {
            if (p->start) continue;
            if (GenReducedCost(M, p) < -eps) {
                M.netcap[p->v] += p->multv * p->cap;
                M.netcap[p->w] += p->multw * p->cap;
                M.value += p->c * p->cap;
                DraaiTakOm(p);
            }
        }
}

void GenBepaalNetcap(Model& M) {
    const int n = M.n;
    // External excess of every node once the basic arcs are taken out: netcap
    // holds the supplies (all DEM and SUP lines of the node added up) plus the
    // flow booked at the stored lower bound of every arc.
    std::vector<double> excess(static_cast<std::size_t>(n) + 1, 0);
    for (int x = 1; x <= n; ++x) excess[x] = M.netcap[x];
    for (int x = 1; x <= n; ++x)
        if (arcpointer a = M.pre[x]) {
            excess[a->v] -= a->multv * a->a;
            excess[a->w] -= a->multw * a->a;
        }
    // 1.-2. each basic arc as if its node's excess were all it carried
    for (int x = 1; x <= n; ++x) {
        if (arcpointer a = M.pre[x]) {
            M.netcap[x] = Quot(M, excess[x], StartMult(a, static_cast<node>(x))) + a->a + a->cap;
            M.cap[x] = a->cap;
        } else {
            M.netcap[x] = excess[x];
        }
    }
    // 3. per quasi-tree, children before parents (reverse thread order): an
    // off-circuit node passes what its arc brings to its parent; what reaches
    // a circuit node is kept per circuit node (children of different circuit
    // nodes come interleaved in this order)
    std::vector<double> fromChildren(static_cast<std::size_t>(n) + 1, 0);
    std::vector<node> circuit;
    for (wortelwijzer p = M.firstwortel; p; p = p->next) {
        node r = p->wortel;
        node x = M.ithr[r];
        int steps = 0;
        while (x != r && !WalkTooLong(M, steps)) {
            if (M.circuit_factor[x] == 0) {
                arcpointer a = M.pre[x];
                double f = a->a + a->cap - M.netcap[x];
                node par = M.pred[x];
                double mpar = OtherMult(x, a);
                if (M.circuit_factor[par] == 0)
                    M.netcap[par] += Quot(M, f * mpar, StartMult(M.pre[par], par));
                else fromChildren[par] += mpar * f;
            }
            x = M.ithr[x];
        }
        if (M.errorcode) return;
        if (!M.pre[r]) {
            M.netcap[r] += fromChildren[r];  // the root's imbalance
            continue;
        }
        // The circuit: every circuit arc starts at flow 0 (netcap = a + cap,
        // so its lower bound counts), then the excess of each circuit node,
        // its own and what its off-circuit children bring, is taken up by
        // the circuit: divided by the circuit factor, then pushed once round
        // it. (Solving the circuit from its deepest node up with the root's
        // arc at 0 and correcting by that arc's flow afterwards gives the same
        // flows in exact arithmetic, but on a long circuit whose gain is large
        // both parts grow by that gain and their difference is lost.)
        circuit.clear();
        x = r;
        steps = 0;
        do {
            circuit.push_back(x);
            arcpointer a = M.pre[x];
            M.netcap[x] = a->a + a->cap;
            x = M.pred[x];
        } while (x != r && !WalkTooLong(M, steps));
        for (node z : circuit) {
            double inflow = excess[z] + fromChildren[z];
            if (inflow == 0) continue;
            double uitstroom = Quot(M, inflow, M.circuit_factor[z]);
            x = z;
            steps = 0;
            do {
                double alpha, beta;
                Zoek2Multiplicatoren(x, M.pre[x], alpha, beta);
                double extrastroom = -Quot(M, uitstroom, alpha);
                M.netcap[x] -= extrastroom;
                uitstroom = extrastroom * beta;
                x = M.pred[x];
            } while (x != z && !WalkTooLong(M, steps));
        }
        if (M.errorcode) return;
    }
    // the basic arcs' flow above their lower bounds, at their costs
    for (int x = 1; x <= n; ++x)
        if (arcpointer a = M.pre[x]) M.value += a->c * (M.cap[x] - M.netcap[x]);
}

bool GenDualToelaatbaar(Model& M) {
    for (int x = 1; x <= M.n; ++x)
        for (arcpointer p = M.print[x]; p; p = p->succ)
            if (!IsTreeArc(M, p) && GenReducedCost(M, p) <= -eps) return false;
    return true;
}

}  // namespace kaldora
