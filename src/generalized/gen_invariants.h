// The quasi-tree invariants, checked as a whole: usable after any pivot and
// right after a start. Meant for tests and diagnosis; it changes nothing.
#pragma once

#include <string>
#include <vector>

#include "model/model.h"

namespace kaldora {

// Checks, on the generalized basis in M:
//  - every listed root heads a thread ring of exactly size[root] nodes, the
//    rings together hold every node 1..n once, ithr inverts thr, and each ring
//    is a preorder of its quasi-tree (T(x) = x..last[x] holds size[x] nodes);
//  - a root without circuit has pre nil and pred itself, a root with circuit
//    reaches itself again along pred; pre[x] joins x and pred[x]; cap[x]
//    equals pre[x].cap; circuit_factor is 1 - gain on circuits, 1 on roots
//    without circuit, 0 elsewhere;
//  - every basic arc has reduced cost 0, every other arc a non-negative one
//    (within tol, and within dualTol below 0);
//  - the flows of Bepaalstroom balance every node (supply[x] + sum of
//    multiplier x flow = 0), except that a root without circuit keeps its
//    imbalance netcap[root];
//  - value equals the cost of those flows.
// supply[x] (x = 1..n) is the node's net supply as the file states it.
// Returns an empty string when all hold, else what is broken first.
std::string CheckQuasiTrees(const Model& M, const std::vector<double>& supply, double tol = 1e-6,
                            double dualTol = 1e-6);

}  // namespace kaldora
