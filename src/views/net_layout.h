// Node positions of the network picture as plain functions of the model:
// the layered layout for files without coordinates and the hit distances of
// mouse clicks. Positions are thousandths of the drawing area (see
// network_draw.h); no window is needed.
#pragma once

#include "model/model.h"

namespace kaldora {

// Levels from left to right along the arcs (one pass over the arcs), the
// nodes of a level spread evenly from top to bottom; sets NWCbekend. Without
// arcs every node stands in one column in the middle.
void BerekenCoord(Model& M);

// Distance between two points in thousandths.
double AfstandTotKnoop(TLongPoint a, TLongPoint b);
// Distance from a point to the drawn arc from v to w: the segment, or for a
// loop the circle of radius ysize div 20 whose leftmost point is the node.
double AfstandTotTak(TLongPoint p, const TPointArray& nwc, node v, node w, int xsize, int ysize);

// The node nearest to p (ties to the lower number) and its distance; 0 and
// 1e8 when there are no nodes.
struct NodeHit {
    node x = 0;
    double d = 1.0e8;
};
NodeHit NearestNode(const Model& M, TLongPoint p);
// The arc nearest to p (ties to the first arc met, nodes 1..n, each node's
// print chain in order); null and 1e8 when there are no arcs.
struct ArcHit {
    arcpointer p = nullptr;
    double d = 1.0e8;
};
ArcHit NearestArc(const Model& M, TLongPoint p, int xsize, int ysize);

// Hit thresholds in thousandths.
constexpr double kNodeHit = 10;
constexpr double kArcHit = 50;

}  // namespace kaldora
