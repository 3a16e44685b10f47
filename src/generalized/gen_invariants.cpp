/*
 * Recomputes what the quasi-tree arrays should hold and compares it with what the model stores,
 * returning the text of the first mismatch. The order of the passes matters. The ring walk gives
 * each node a ring number and a place, the parent and size checks read these, and only then are
 * multipliers followed round circuits and flows summed. A failure reported late therefore means
 * that the structure before it held.
 */
#include "generalized/gen_invariants.h"

#include <cmath>
#include <sstream>

#include "generalized/gen_start.h"
#include "tree/tree.h"

namespace kaldora {

namespace {

std::string Node(const Model& M, int x) {
    std::ostringstream os;
    os << x;
    // The range test lets a message show a corrupt link: a pred of -4 prints as the bare number.
    if (x >= 0 && static_cast<std::size_t>(x) < M.nodename.size() && !M.nodename[x].empty())
        os << " (" << M.nodename[x] << ")";
    return os.str();
}

// Relative for large values, absolute near 0: with tol 1e-6, 1000 and 1000.001 agree, as 0.001 is
// below 1e-6 * 2001.001.
bool Near(double a, double b, double tol) {
    return std::fabs(a - b) <= tol * (1 + std::fabs(a) + std::fabs(b));
}

}  // namespace

std::string CheckQuasiTrees(const Model& M, const std::vector<double>& supply, double tol,
                            double dualTol) {
    const int n = M.n;
    std::ostringstream err;
    // Ring 0 and place -1 mean not reached yet; ring numbers start at 1.
    std::vector<int> ring(n + 1, 0), pos(n + 1, -1);
    std::vector<char> onCircuit(n + 1, 0);

    // roots and rings
    int ringNo = 0, covered = 0;
    for (wortelwijzer p = M.firstwortel; p; p = p->next) {
        int r = p->wortel;
        ++ringNo;
        if (r < 1 || r > n) return "root " + Node(M, r) + " out of range";
        if (ring[r]) return "root " + Node(M, r) + " listed twice or inside another ring";
        if (!M.pre[r]) {
            if (M.pred[r] != r)
                return "root without circuit " + Node(M, r) + " has pred " + Node(M, M.pred[r]);
            onCircuit[r] = 1;
        } else {
            int x = r, steps = 0;
            do {
                onCircuit[x] = 1;
                x = M.pred[x];
                // A circuit through r is back after at most n steps; more means that pred runs
                // into a cycle without r.
                if (++steps > n) return "circuit of root " + Node(M, r) + " does not close";
            } while (x != r);
        }
        int x = r, count = 0;
        do {
            if (x < 1 || x > n) return "ring of " + Node(M, r) + " leaves the nodes";
            if (ring[x]) return "node " + Node(M, x) + " twice in the rings";
            ring[x] = ringNo;
            pos[x] = count++;
            if (M.ithr[M.thr[x]] != x) return "ithr does not invert thr at " + Node(M, x);
            x = M.thr[x];
        } while (x != r && count <= n);
        if (count != M.size[r]) {
            err << "ring of root " << Node(M, r) << " holds " << count << " nodes, size "
                << M.size[r];
            return err.str();
        }
        covered += count;
    }
    // No node is accepted twice, so a total of n proves that the rings hold every node.
    if (covered != n) {
        err << "rings hold " << covered << " of " << n << " nodes";
        return err.str();
    }

    // parent links, subtrees, preorder
    std::vector<int> childSizes(n + 1, 0);
    for (int x = 1; x <= n; ++x) {
        bool isRoot = false;
        for (wortelwijzer p = M.firstwortel; p; p = p->next) isRoot |= p->wortel == x;
        arcpointer a = M.pre[x];
        // A basic arc may point towards pred or away from it; a loop fits with pred[x] = x.
        if (a && !((a->v == x && a->w == M.pred[x]) || (a->w == x && a->v == M.pred[x])))
            return "pre of " + Node(M, x) + " does not join it to its pred";
        if (a && M.cap[x] != a->cap) return "cap of " + Node(M, x) + " differs from its arc's";
        // Roots are exempt: a circuit root's pred lies inside its own tree, so nesting would fail
        // and its size would be counted into itself.
        if (!isRoot) {
            if (!a) return "node " + Node(M, x) + " without basic arc is no listed root";
            int p = M.pred[x];
            if (ring[p] != ring[x]) return "pred of " + Node(M, x) + " in another ring";
            // Preorder nesting by places: a parent spanning 2..6 may hold a child spanning 4..5,
            // but not one spanning 4..7.
            if (!(pos[p] < pos[x] && pos[M.last[x]] <= pos[M.last[p]]))
                return "T(" + Node(M, x) + ") is not inside T(pred)";
            childSizes[p] += M.size[x];
        }
        if (M.last[x] < 1 || M.last[x] > n || ring[M.last[x]] != ring[x])
            return "last of " + Node(M, x) + " outside its ring";
    }
    // A separate pass, because childSizes is complete only once every node has added its size to
    // its pred.
    for (int x = 1; x <= n; ++x) {
        if (M.size[x] != 1 + childSizes[x]) {
            err << "size of " << Node(M, x) << " is " << M.size[x] << ", subtree holds "
                << 1 + childSizes[x];
            return err.str();
        }
        if (pos[M.last[x]] - pos[x] + 1 != M.size[x])
            return "T(" + Node(M, x) + ") is not x..last[x]";
    }

    // circuit factors
    for (wortelwijzer p = M.firstwortel; p; p = p->next) {
        int r = p->wortel;
        double expect = 1;
        if (M.pre[r]) {
            double g = 1;
            int x = r;
            do {
                double a, b;
                Zoek2Multiplicatoren(static_cast<node>(x), M.pre[x], a, b);
                // The gain round the circuit: pairs a = 1, b = -0.5 and a = 1, b = -0.8 give g =
                // 0.4, so a factor of 0.6 is expected.
                g *= -b / a;
                x = M.pred[x];
            } while (x != r);
            expect = 1 - g;
        }
        // A root without circuit is its own pred, so this loop tests just that root.
        int x = r;
        do {
            if (!Near(M.circuit_factor[x], expect, tol)) {
                err << "circuit_factor of " << Node(M, x) << " is " << M.circuit_factor[x]
                    << ", not " << expect;
                return err.str();
            }
            x = M.pred[x];
        } while (x != r);
    }
    // Exactly 0, without tolerance: the pivot's flow walks climb while the factor is 0, and a
    // small residue would stop them short of the circuit.
    for (int x = 1; x <= n; ++x)
        if (!onCircuit[x] && M.circuit_factor[x] != 0)
            return "circuit_factor of off-circuit node " + Node(M, x) + " is not 0";

    // reduced costs, flows, balances, value
    std::vector<double> balance(n + 1, 0), scale(n + 1, 0);
    // scale sums the magnitudes of the terms that cancel in balance, so the tolerance grows with
    // the rounding they can leave.
    for (int x = 1; x <= n; ++x) {
        balance[x] = supply[x];
        scale[x] = std::fabs(supply[x]);
    }
    double cost = 0, costScale = 0;
    for (int x = 1; x <= n; ++x)
        for (arcpointer a = M.print[x]; a; a = a->succ) {
            double rc = a->c - a->multv * M.pot[a->v] - a->multw * M.pot[a->w];
            double rcScale = std::fabs(a->c) + std::fabs(a->multv * M.pot[a->v]) +
                             std::fabs(a->multw * M.pot[a->w]);
            bool basic = M.pre[a->v] == a || M.pre[a->w] == a;
            // Basic arcs must be near 0 on both sides, the others only not clearly negative. The
            // stored signs are used as they stand, so an arc turned at its upper bound with cost
            // -3 before turning counts as 3.
            if (basic ? std::fabs(rc) > tol * (1 + rcScale) : rc < -dualTol * (1 + rcScale)) {
                err << (basic ? "basic" : "non-basic") << " arc (" << Node(M, a->v) << ","
                    << Node(M, a->w) << ") has reduced cost " << rc;
                return err.str();
            }
            double f = Bepaalstroom(a, M.pre, M.netcap, true);
            // A turned arc stores its multipliers and cost negated; the signs are put back because
            // supply and value refer to the arc as read.
            double mv = a->flipped ? -a->multv : a->multv;
            double mw = a->flipped ? -a->multw : a->multw;
            double c = a->flipped ? -a->c : a->c;
            balance[a->v] += mv * f;
            balance[a->w] += mw * f;
            scale[a->v] += std::fabs(mv * f);
            scale[a->w] += std::fabs(mw * f);
            cost += c * f;
            costScale += std::fabs(c * f);
        }
    // This root has no basic arc to absorb a surplus: supply 5 with 3 shipped out at multiplier -1
    // leaves 2, which netcap must match.
    for (wortelwijzer p = M.firstwortel; p; p = p->next)
        if (!M.pre[p->wortel]) balance[p->wortel] -= M.netcap[p->wortel];
    for (int x = 1; x <= n; ++x)
        if (std::fabs(balance[x]) > tol * (1 + scale[x])) {
            err << "node " << Node(M, x) << " is out of balance by " << balance[x];
            return err.str();
        }
    // costScale plays the part of scale here: large costs of opposite sign may cancel to a small
    // value.
    if (std::fabs(cost - M.value) > tol * (1 + costScale)) {
        err << "value " << M.value << " differs from the cost of the flows " << cost;
        return err.str();
    }
    return {};
}

}  // namespace kaldora
