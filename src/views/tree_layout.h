// The layered layout of the spanning tree (pure networks) or of the
// quasi-tree components (generalized networks) that the tree windows draw.
// Positions are stored in thousandths of the drawing band, so a layout holds
// for every window size: X over the client width, Y over the client height
// less 56 pixels (see tree_window.h). Plain functions of the model: no
// window is needed to compute or test a layout.
#pragma once

#include <cstdint>
#include <vector>

#include "model/model.h"

namespace kaldora {

// Depth below `wortel` of every node of its component (preorder along
// `thr`); returns the largest depth.
std::int32_t MaxDepth(const Model& M, node wortel, std::vector<std::int32_t>& depth);
// Number of leaves in the subtree of every node of the component of `wortel`.
void Aantallast(const Model& M, node wortel, std::vector<std::int32_t>& aantlast);
// Layout `TC` and `maxdiepte` of the pure spanning tree rooted at node 0.
void MakeTree(Model& M);
// Layout `TC` and `maxdiepte` of all quasi-tree components, in root-list
// order: the first component takes the rightmost leaf slots.
void MakeGenTree(Model& M);
// Whether a node other than v and w (node 0 not counted) lies strictly
// between them on their common horizontal ('h') or vertical ('v') line.
bool Tussenligger(const TPointArray& theCoord, int n, node v, node w, char hv);

// nint: to the nearest integer, ties to even.
std::int32_t Nint(double z);

}  // namespace kaldora
