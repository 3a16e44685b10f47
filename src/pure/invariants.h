// A full consistency check of the pure spanning tree, for tests: run it after
// every pivot and it names the first broken invariant.
#pragma once

#include <string>
#include <vector>

#include "model/model.h"

namespace kaldora {

// Empty when the tree of M is consistent, else a description of the first
// violation found. `supply` gives the net supply of nodes 0..n in file terms
// (supply positive, demand negative); when it is null, -demandnode is used.
// Checked: the thread visits every node once and returns to 0; ithr is its
// inverse; T(x) is x .. last[x] and has size[x] nodes; pred and pre agree with
// the arcs; tree arcs have reduced cost 0 and all others a non-negative one;
// cap matches the tree arcs and the flows (Bepaalstroom, with the artificial
// arcs' netcap) balance every node; ceilings equals a recount unless it is
// marked as lagging.
std::string CheckPureTree(const Model& M, const std::vector<double>* supply = nullptr);

}  // namespace kaldora
