// The first basis of a pure network: the star tree, and the completion of a
// user-given START tree (thread, sizes, potentials, non-tree bounds, tree
// flows). The shared tree routines (flows, rounding level, root search,
// threads) come with tree/tree.h.
#pragma once

#include "model/model.h"
#include "tree/tree.h"

namespace kaldora {

void ZNPStartOplossing(Model& M);
void BepaalKnooplijsten(Model& M);
void BepaalOverigeTakken(Model& M);
void BepaalNetcap(Model& M);
bool DualToelaatbaar(Model& M);

}  // namespace kaldora
