// Node positions of the network picture as plain functions of the model:
// the layered layout for files without coordinates and the hit distances of
// mouse clicks. Positions are thousandths of the drawing area (see
// network_draw.h); no window is needed.
#pragma once

#include <utility>
#include <vector>

#include "model/model.h"

namespace kaldora {

// Levels from left to right along the arcs (one pass over the arcs), the
// nodes of a level spread evenly from top to bottom; sets NWCbekend. Without
// arcs every node stands in one column in the middle.
void BerekenCoord(Model& M);

// Distance between two points in thousandths.
double AfstandTotKnoop(TLongPoint a, TLongPoint b);
// Loops at one node would all be drawn as one circle: the first one read
// keeps the circle beside its node, every later one (`rank` 1, 2, ... in the
// order read) is drawn through the node on the same side, its radius this
// many pixels larger per rank (three label lines: its labels stay clear of
// the smaller circles' labels).
constexpr int kLoopGrowth = 42;
// Whether a loop of `rank` at a node in pixel column X is drawn right of the
// node: in the window's right half, unless its circle (diameter ysize div 10
// plus twice kLoopGrowth per rank) would run off that edge and fits on the
// other side; in the left half the same the other way round.
bool LoopOnRight(int X, int xsize, int ysize, int rank);
// The loops of rank 1 and more with their ranks, in address order (most
// problems have none).
using LoopRanks = std::vector<std::pair<const arcdata*, int>>;
LoopRanks LaterLoops(const Model& M);
// A loop's rank; 0 for the first loop at its node and for every other arc.
int LoopRank(const LoopRanks& ranks, const arcdata* p);

// Distance from a point to the drawn arc from v to w: the segment, or for a
// loop the circle of radius ysize div 20 whose leftmost point is the node.
double AfstandTotTak(TLongPoint p, const TPointArray& nwc, node v, node w, int xsize, int ysize);
// The same for the network picture's loops: the first loop at a node on the
// side the picture draws it (`drawnSide`; else right of the node, as above),
// a later one (`loopRank` 1, 2, ...) measured in pixels to the circle drawn
// for it, in thousandths of the width.
double AfstandTotGetekendeTak(TLongPoint p, const TPointArray& nwc, node v, node w, int xsize,
                              int ysize, int loopRank, bool drawnSide);

// The node nearest to p (ties to the lower number) and its distance; 0 and
// 1e8 when there are no nodes.
struct NodeHit {
    node x = 0;
    double d = 1.0e8;
};
NodeHit NearestNode(const Model& M, TLongPoint p);
// The arc nearest to p (ties to the first arc met, nodes 1..n, each node's
// print chain in order), each loop at the circle of its rank; null and 1e8
// when there are no arcs.
struct ArcHit {
    arcpointer p = nullptr;
    double d = 1.0e8;
};
ArcHit NearestArc(const Model& M, TLongPoint p, int xsize, int ysize);

// Hit thresholds in thousandths.
constexpr double kNodeHit = 10;
constexpr double kArcHit = 50;

}  // namespace kaldora
