/*
 * Places the nodes of a network on a grid of thousandths of the picture and finds the node or arc
 * nearest to a click. BerekenCoord fills NWC, which the searches then read, so it has to run
 * before them unless the coordinates come from elsewhere. Loops need extra care: further loops at
 * one node are drawn as larger circles, so their rank and side are worked out here and measured in
 * pixels, while other distances stay in thousandths.
 */
#include "views/net_layout.h"

#include <algorithm>
#include <cmath>

namespace kaldora {

namespace {
std::int32_t Round(double z) { return static_cast<std::int32_t>(std::nearbyint(z)); }
}  // namespace

// Gives each node a column (its level) by one pass over the arcs, then spreads the nodes of a
// column evenly from top to bottom. An arc is not read again when its tail is lifted later, so the
// result depends on the order of the lists, and circuits cannot keep the pass running.
void BerekenCoord(Model& M) {
    const int n = M.n;
    if (static_cast<int>(M.NWC.size()) < n + 1) M.NWC.resize(static_cast<std::size_t>(n) + 1);
    std::vector<long> level(static_cast<std::size_t>(n) + 1, 0),
        position(static_cast<std::size_t>(n) + 1, 0);
    for (int i = 1; i <= n && i < static_cast<int>(M.print.size()); ++i) {
        for (const arcdata* p = M.print[i]; p; p = p->succ) {
            node t = p->v, h = p->w;
            if (!M.generalized && p->flipped) std::swap(t, h);
            if (t > n || h > n) continue;
            // Level 0 marks a node that no arc has touched yet.
            if (level[t] == 0) level[t] = 1;
            // A generalized loop would otherwise lift its own node by one.
            if (M.generalized && p->v == p->w) continue;
            level[h] = std::max(level[h], level[t] + 1);
        }
    }
    if (n >= 1) {
        // A circuit can leave column 1 empty: arcs (1,2) and (2,1) give levels 3 and 2, shifted
        // here to 2 and 1.
        long f = *std::min_element(level.begin() + 1, level.end());
        if (f > 1)
            for (int i = 1; i <= n; ++i) level[i] -= f - 1;
    }
    // the one pass can lift a level above n around a circuit of arcs: the
    // count table is as long as the levels reached
    long L = 0;
    for (int i = 1; i <= n; ++i) L = std::max(L, level[i]);
    std::vector<long> count(static_cast<std::size_t>(L) + 1, 0);
    for (int i = 1; i <= n; ++i) {
        position[i] = ++count[level[i]];
    }
    for (int i = 1; i <= n; ++i) {
        // without arcs (largest level 0) the nodes stand in one column in the middle
        M.NWC[i].X = L == 0 ? 500 : Round(900.0 / L * (level[i] - 0.5)) + 50;
        // Nodes stand in the middle of equal cells between 50 and 950: two in a column get 275 and
        // 725, just as three levels get X 200, 500 and 800.
        M.NWC[i].Y = Round(900.0 / count[level[i]] * (position[i] - 0.5)) + 50;
    }
    M.NWCbekend = true;
}

// True puts the circle right of the node. The node's own half of the picture decides, unless the
// circle sticks out there and fits on the other side: with xsize 600, width 40 and X 580 it goes
// left. When neither side fits, the half decides.
bool LoopOnRight(int X, int xsize, int ysize, int rank) {
    const long width = ysize / 10 + 2L * kLoopGrowth * rank;
    const bool right = X > xsize / 2;
    if (right && X + width > xsize && X - width >= 0) return false;
    if (!right && X - width < 0 && X + width <= xsize) return true;
    return right;
}

// Lists only the second and further loops at a node, ranked 1, 2, ... in the order of M.arcs; a
// loop not listed has rank 0. The sort is what LoopRank's binary search relies on.
LoopRanks LaterLoops(const Model& M) {
    LoopRanks later;
    std::vector<int> seen;  // loops read so far at each node
    for (const auto& rec : M.arcs) {
        const arcdata* p = rec.get();
        if (p->v != p->w || p->v > static_cast<node>(M.n)) continue;
        if (seen.empty()) seen.assign(static_cast<std::size_t>(M.n) + 1, 0);
        if (const int k = seen[p->v]++; k > 0) later.push_back({p, k});
    }
    std::sort(later.begin(), later.end());
    return later;
}

int LoopRank(const LoopRanks& ranks, const arcdata* p) {
    if (ranks.empty() || p->v != p->w) return 0;
    // Listed ranks start at 1, so the key {p, 0} sorts just before the entry of p and the search
    // lands on it.
    const auto it =
        std::lower_bound(ranks.begin(), ranks.end(), std::pair<const arcdata*, int>{p, 0});
    return it != ranks.end() && it->first == p ? it->second : 0;
}

namespace {
// The pixel column of a node at X thousandths, as the picture puts it.
int PixelX(std::int32_t X, int xsize) {
    return static_cast<int>(
        std::clamp(std::nearbyint(static_cast<double>(X) * xsize / 1000.0), -32768.0, 32767.0));
}
bool LoopRight(TLongPoint V, int xsize, int ysize, int rank) {
    return LoopOnRight(PixelX(V.X, xsize), xsize, ysize, rank);
}
// The distance in pixels from a click to the circle the picture draws for a
// loop of `rank` at V.
double LoopPixelDistance(TLongPoint P, TLongPoint V, int xsize, int ysize, int rank) {
    const double h = std::max(ysize - 40, 0) / 1000.0;
    const double px = static_cast<double>(P.X) * xsize / 1000.0, py = P.Y * h;
    const double vx = PixelX(V.X, xsize), vy = std::nearbyint(V.Y * h);
    // Half the width LoopOnRight reckons with, so side and size agree. The centre lies R beside
    // the node, which puts the node on the circle itself.
    const double R = (ysize / 10 + 2.0 * kLoopGrowth * rank) / 2;
    const double cx = LoopRight(V, xsize, ysize, rank) ? vx + R : vx - R;
    // Measured to the line, not the disc: a click on the centre is R away.
    return std::fabs(std::hypot(px - cx, py - vy) - R);
}
}  // namespace

double AfstandTotKnoop(TLongPoint a, TLongPoint b) {
    const double dx = static_cast<double>(a.X) - b.X, dy = static_cast<double>(a.Y) - b.Y;
    return std::sqrt(dx * dx + dy * dy);
}

double AfstandTotTak(TLongPoint P, const TPointArray& nwc, node v, node w, int xsize, int ysize) {
    return AfstandTotGetekendeTak(P, nwc, v, w, xsize, ysize, 0, false);
}

// The result is in thousandths. A node without coordinates gives 1.0e8, and a loop of rank 0 is
// measured with a radius of ysize / 20 taken as thousandths.
double AfstandTotGetekendeTak(TLongPoint P, const TPointArray& nwc, node v, node w, int xsize,
                              int ysize, int loopRank, bool drawnSide) {
    if (v >= nwc.size() || w >= nwc.size()) return 1.0e8;
    const double X = P.X, Y = P.Y;
    const TLongPoint V = nwc[v], W = nwc[w];
    if (V.X == W.X) {
        if (v == w) {
            if (loopRank > 0)
                return LoopPixelDistance(P, V, xsize, ysize, loopRank) * 1000.0 / xsize;
            const double r = ysize / 20;
            const double cx = !drawnSide || LoopRight(V, xsize, ysize, 0) ? V.X + r : V.X - r;
            return std::fabs(std::sqrt((cx - X) * (cx - X) + (V.Y - Y) * (V.Y - Y)) - r);
        }
        // For a vertical arc, clicks beyond its ends are measured to the nearer end.
        const double lo = std::min(V.Y, W.Y), hi = std::max(V.Y, W.Y);
        if (Y >= lo && Y <= hi) return std::fabs(X - V.X);
        if (Y > hi) return std::sqrt((Y - hi) * (Y - hi) + (X - V.X) * (X - V.X));
        return std::sqrt((Y - lo) * (Y - lo) + (X - V.X) * (X - V.X));
    }
    // squared lengths; in doubles, so far-away points cannot overflow
    auto sq = [](TLongPoint a, TLongPoint b) {
        const double dx = static_cast<double>(a.X) - b.X, dy = static_cast<double>(a.Y) - b.Y;
        return dx * dx + dy * dy;
    };
    const double a = sq(V, W), b = sq(P, W), c = sq(P, V);
    // Cosine rule: t is how far along the arc from V the foot of the perpendicular lies. With V
    // (0,0), W (10,0) and P (3,4), t = (100 + 25 - 65) / 20 = 3 and the distance is 4. The X
    // values differ here, so a is not 0.
    const double t = (a + c - b) / (2 * std::sqrt(a));
    // Rounding can make c - t * t slightly negative for a click on the line; the max keeps the
    // root defined.
    if (t >= 0 && t <= std::sqrt(a)) return std::sqrt(std::max(0.0, c - t * t));
    return std::sqrt(std::min(b, c));
}

NodeHit NearestNode(const Model& M, TLongPoint p) {
    NodeHit h;
    for (int x = 1; x <= M.n && x < static_cast<int>(M.NWC.size()); ++x) {
        const double d = AfstandTotKnoop(p, M.NWC[x]);
        // The starting h.d acts as the limit for a hit, and on a tie the lower node number stays.
        if (d < h.d) {
            h.d = d;
            h.x = static_cast<node>(x);
        }
    }
    return h;
}

ArcHit NearestArc(const Model& M, TLongPoint p, int xsize, int ysize) {
    ArcHit h;
    const LoopRanks ranks = LaterLoops(M);
    for (int i = 1; i <= M.n && i < static_cast<int>(M.print.size()); ++i)
        for (arcpointer q = M.print[i]; q; q = q->succ) {
            const int rank = LoopRank(ranks, q);
            const double d = AfstandTotGetekendeTak(p, M.NWC, q->v, q->w, xsize, ysize, rank, true);
            if (d < h.d) {
                h.d = d;
                h.p = q;
            }
        }
    // Of the circles of a node's loops, the click takes the one it lies
    // nearest to as drawn; the measure above decides only whether a loop of
    // the node is hit.
    if (h.p && h.p->v == h.p->w && !ranks.empty() && h.p->v < M.NWC.size() && xsize > 0) {
        // Only h.p may change below; h.d keeps the distance of the first search, in thousandths,
        // while best is in pixels.
        const node x = h.p->v;
        double best = 1.0e300;
        for (arcpointer q = M.print[x]; q; q = q->succ)
            if (q->v == x && q->w == x)
                if (const double d =
                        LoopPixelDistance(p, M.NWC[x], xsize, ysize, LoopRank(ranks, q));
                    d < best) {
                    best = d;
                    h.p = q;
                }
    }
    return h;
}

}  // namespace kaldora
