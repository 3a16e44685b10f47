#include "views/tree_layout.h"

#include <algorithm>
#include <cmath>

namespace kaldora {

std::int32_t Nint(double z) {
    // ties to even under the default rounding mode; clamped so that a
    // position far outside never wraps around
    const double r = std::nearbyint(z);
    if (!(r > -2147483647.0)) return -2147483647;
    if (r > 2147483647.0) return 2147483647;
    return static_cast<std::int32_t>(r);
}

namespace {
// The children of x follow each other in preorder, each after the subtree of
// the one before. The root of a quasi-tree is never a child: its pred is the
// other end of its circuit, and the walk past the last child comes back to
// the root, which would otherwise count as a child for ever.
bool IsChild(const Model& M, node y, node x, node wortel) {
    return M.pred[y] == x && y != x && y != wortel;
}
}  // namespace

std::int32_t MaxDepth(const Model& M, node wortel, std::vector<std::int32_t>& depth) {
    depth[wortel] = 0;
    std::int32_t max = 0;
    // in preorder a node's pred is always met before the node itself
    for (node x = M.thr[wortel]; x != wortel; x = M.thr[x]) {
        depth[x] = depth[M.pred[x]] + 1;
        max = std::max(max, depth[x]);
    }
    return max;
}

void Aantallast(const Model& M, node wortel, std::vector<std::int32_t>& aantlast) {
    node x = wortel;
    // reverse preorder: children come before their parents
    do {
        x = M.ithr[x];
        if (M.last[x] == x) {
            aantlast[x] = 1;
        } else {
            std::int32_t sum = 0;
            for (node y = M.thr[x]; IsChild(M, y, x, wortel); y = M.thr[M.last[y]])
                sum += aantlast[y];
            aantlast[x] = sum;
        }
    } while (x != wortel);
}

namespace {

// Positions of one component, visited in reverse preorder ending with its
// root; `t` is the leaf slot counter shared by all components.
void PlaceComponent(Model& M, node wortel, const std::vector<std::int32_t>& depth,
                    const std::vector<std::int32_t>& aantlast, std::int32_t L, std::int32_t& t) {
    node x = wortel;
    do {
        x = M.ithr[x];
        if (M.last[x] == x) {
            M.TC[x].X = Nint(950.0 / L * (t - 0.5)) + 25;
            --t;
        } else {
            std::int32_t sum = 0;
            for (node y = M.thr[x]; IsChild(M, y, x, wortel); y = M.thr[M.last[y]])
                sum += M.TC[y].X * aantlast[y];
            M.TC[x].X = aantlast[x] > 0 ? Nint(static_cast<double>(sum) / aantlast[x]) : 500;
        }
        // depth 0 at 50, the deepest level at 950; formed in floating point
        // so that no depth overflows
        M.TC[x].Y =
            M.maxdiepte > 0 ? Nint(static_cast<double>(depth[x]) * 900.0 / M.maxdiepte + 50) : 50;
    } while (x != wortel);
}

}  // namespace

void MakeTree(Model& M) {
    std::vector<std::int32_t> depth(nmax + 1, 0), aantlast(nmax + 1, 0);
    const std::int32_t maxd = MaxDepth(M, 0, depth);
    M.maxdiepte = static_cast<node>(std::min<std::int32_t>(maxd, nmax));
    Aantallast(M, 0, aantlast);
    const std::int32_t L = std::max(aantlast[0], 1);
    std::int32_t t = L;
    PlaceComponent(M, 0, depth, aantlast, L, t);
}

void MakeGenTree(Model& M) {
    std::vector<std::int32_t> depth(nmax + 1, 0), aantlast(nmax + 1, 0);
    std::int32_t maxd = 1, L = 0;
    for (wortelwijzer q = M.firstwortel; q; q = q->next) {
        maxd = std::max(MaxDepth(M, q->wortel, depth), maxd);
        Aantallast(M, q->wortel, aantlast);
        L += aantlast[q->wortel];
    }
    M.maxdiepte = static_cast<node>(std::min<std::int32_t>(maxd, nmax));
    if (L < 1) L = 1;
    std::int32_t t = L;
    for (wortelwijzer q = M.firstwortel; q; q = q->next)
        PlaceComponent(M, q->wortel, depth, aantlast, L, t);
}

bool Tussenligger(const TPointArray& c, int n, node v, node w, char hv) {
    for (int x = 1; x <= n; ++x) {
        if (x == v || x == w) continue;
        if (hv == 'h') {
            if (c[x].Y == c[v].Y && std::min(c[v].X, c[w].X) < c[x].X &&
                c[x].X < std::max(c[v].X, c[w].X))
                return true;
        } else {
            if (c[x].X == c[v].X && std::min(c[v].Y, c[w].Y) < c[x].Y &&
                c[x].Y < std::max(c[v].Y, c[w].Y))
                return true;
        }
    }
    return false;
}

}  // namespace kaldora
