/*
 * Recomputes the tree's derived data from the pred links and the arc records, compares it with the
 * arrays kept in the model, and returns text for the first mismatch. The order of the checks
 * matters: the parent chains are proved to end at 0 first, because the depths, the ancestor test
 * and the subtree counts all climb pred and would otherwise not stop. The thread is then checked
 * as one cycle, which the subtree check relies on. One last pass over the arcs gathers reduced
 * costs, flows and turned arcs together, and the node balances and ceilings are compared
 * afterwards.
 */
#include "pure/invariants.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "pure/start.h"

namespace kaldora {

namespace {

std::string Say(std::ostringstream& os) { return os.str(); }

// Tolerance for a computed quantity of magnitude `scale`.
double Tol(double scale) { return 1e-7 * (1 + std::fabs(scale)); }

}  // namespace

std::string CheckPureTree(const Model& M, const std::vector<double>* supply) {
    std::ostringstream os;
    const int n = M.n;
    if (M.pred[0] != 0 || M.pre[0] != nullptr) return "root 0 has a parent";
    // parent chains end at 0
    std::vector<int> depth(n + 1, -1);
    depth[0] = 0;
    for (int x = 1; x <= n; ++x) {
        std::vector<int> path;
        int y = x;
        while (depth[y] < 0) {
            // A path without a repeat holds at most the n nodes other than 0, so a longer one is a
            // cycle. With n = 2, pred[1] = 2 and pred[2] = 1, the path grows to 1, 2, 1 and is
            // reported.
            if (static_cast<int>(path.size()) > n) {
                os << "pred of node " << x << " does not lead to 0";
                return Say(os);
            }
            path.push_back(y);
            if (M.pred[y] > n) {
                os << "pred[" << y << "] out of range";
                return Say(os);
            }
            y = M.pred[y];
        }
        // Filled from the top down, since each depth needs its parent's. Later climbs stop at the
        // first node with a known depth.
        for (auto it = path.rbegin(); it != path.rend(); ++it) depth[*it] = depth[M.pred[*it]] + 1;
    }
    auto isAncestor = [&](int a, int x) {  // a is x or above it
        while (depth[x] > depth[a]) x = M.pred[x];
        return x == a;
    };
    // thread
    std::vector<char> seen(n + 1, 0);
    int x = 0;
    for (int i = 0; i <= n; ++i) {
        // The range test must come first, as it guards the index into seen. n + 1 steps without a
        // repeat reach every node 0..n.
        if (x > n || seen[x]) {
            os << "thread revisits node " << x << " after " << i << " steps";
            return Say(os);
        }
        seen[x] = 1;
        if (M.ithr[M.thr[x]] != x) {
            os << "ithr[thr[" << x << "]] = " << M.ithr[M.thr[x]];
            return Say(os);
        }
        x = M.thr[x];
    }
    if (x != 0) return "thread does not return to 0";
    if (M.last[0] != M.ithr[0]) return "last[0] is not the end of the thread";
    // sizes, subtrees
    std::vector<int> trueSize(n + 1, 0);
    // Each node counts once for itself and once for each node above it, so trueSize[0] becomes n +
    // 1.
    for (int y = 0; y <= n; ++y)
        for (int z = y;; z = M.pred[z]) {
            ++trueSize[z];
            if (z == 0) break;
        }
    for (int y = 0; y <= n; ++y) {
        if (M.size[y] != trueSize[y]) {
            os << "size[" << y << "] = " << M.size[y] << ", subtree has " << trueSize[y];
            return Say(os);
        }
        int z = y;
        // The thread repeats no node, so size - 1 further steps that stay inside T(y) cover all of
        // it, and z ends on its last node. For a leaf the loop does not run and last[y] must be y.
        for (int i = 1; i < trueSize[y]; ++i) {
            z = M.thr[z];
            if (!isAncestor(y, z)) {
                os << "T(" << y << ") is not contiguous in the thread (node " << z << ")";
                return Say(os);
            }
        }
        if (M.last[y] != z) {
            os << "last[" << y << "] = " << M.last[y] << ", expected " << z;
            return Say(os);
        }
    }
    // tree arcs
    for (int y = 1; y <= n; ++y) {
        arcpointer p = M.pre[y];
        // Without an arc record the node hangs on an artificial arc, which must lead straight to 0
        // and have cap 0.
        if (!p) {
            if (M.pred[y] != 0) {
                os << "node " << y << " has no tree arc but pred " << M.pred[y];
                return Say(os);
            }
            if (M.cap[y] != 0) {
                os << "artificial arc of " << y << " has cap " << M.cap[y];
                return Say(os);
            }
            continue;
        }
        bool joins = (p->v == y && p->w == M.pred[y]) || (p->w == y && p->v == M.pred[y]);
        if (!joins) {
            os << "pre[" << y << "] (" << p->v << "," << p->w << ") does not join " << y
               << " to pred " << M.pred[y];
            return Say(os);
        }
        // Only the magnitude is compared, because a turned arc has a negative cap.
        if (M.cap[y] != std::fabs(p->cap)) {
            os << "cap[" << y << "] = " << M.cap[y] << ", arc range " << std::fabs(p->cap);
            return Say(os);
        }
    }
    // reduced costs and arc list membership
    for (int y = 0; y <= n; ++y)
        for (arcpointer a = M.outarcs[y]; a; a = a->preout)
            if (a->v != y) {
                os << "arc (" << a->v << "," << a->w << ") in the out-list of " << y;
                return Say(os);
            }
    for (int y = 0; y <= n; ++y)
        for (arcpointer a = M.inarcs[y]; a; a = a->prein)
            if (a->w != y) {
                os << "arc (" << a->v << "," << a->w << ") in the in-list of " << y;
                return Say(os);
            }
    std::vector<double> balance(n + 1, 0.0);
    std::vector<int> degree(n + 1, 0);  // Bepaalstroom rounds each flow below eps to 0
    std::vector<int> turnedAcross(n + 1, 0);
    for (int y = 0; y <= n; ++y)
        for (arcpointer a = M.print[y]; a; a = a->succ) {
            bool tree = M.pre[a->v] == a || M.pre[a->w] == a;
            double rc = a->c + M.pot[a->v] - M.pot[a->w];
            double tol = Tol(std::fabs(a->c) + std::fabs(M.pot[a->v]) + std::fabs(M.pot[a->w]));
            // A tree arc may deviate to neither side, another arc only upwards. With c = 3 and
            // potentials 2 and 5, rc is 0 and tol 1.1e-6.
            if (tree ? std::fabs(rc) > tol : rc < -tol) {
                os << (tree ? "tree" : "non-tree") << " arc (" << a->v << "," << a->w
                   << ") has reduced cost " << rc;
                return Say(os);
            }
            double f = Bepaalstroom(a, M.pre, M.netcap, false);
            node from = a->flipped ? a->w : a->v, to = a->flipped ? a->v : a->w;
            balance[from] += f;
            balance[to] -= f;
            ++degree[from];
            ++degree[to];
            // A turned non-tree arc counts for T(z) when exactly one end lies in it. If nodes 3
            // and 4 are both children of 2, an arc between them counts for 3 and 4 but not for 2.
            if (!tree && a->cap < 0)
                for (int z = 1; z <= n; ++z)
                    if (isAncestor(z, a->v) != isAncestor(z, a->w)) ++turnedAcross[z];
        }
    double scale = 0;
    for (int y = 1; y <= n; ++y) {
        if (!M.pre[y]) balance[y] += M.netcap[y];  // the artificial arc carries netcap up
        scale = std::max({scale, std::fabs(M.netcap[y]), M.cap[y]});
    }
    // Node 0 is left out: the artificial flows were added at their lower ends only, so balance[0]
    // is incomplete.
    for (int y = 1; y <= n; ++y) {
        double s = supply ? (*supply)[y] : -static_cast<double>(M.demandnode[y]);
        // Each arc at the node may have lost up to eps by rounding, so the margin grows with its
        // degree.
        if (std::fabs(balance[y] - s) > Tol(scale) + eps * degree[y]) {
            os << "node " << y << " sends " << balance[y] << " net, supply is " << s;
            return Say(os);
        }
    }
    if (!M.ceilingsStale)
        for (int y = 1; y <= n; ++y)
            if (static_cast<long>(M.ceilings[y]) != turnedAcross[y]) {
                os << "ceilings[" << y << "] = " << M.ceilings[y] << ", recount "
                   << turnedAcross[y];
                return Say(os);
            }
    return {};
}

}  // namespace kaldora
