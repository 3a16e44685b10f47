// The generalized start: one-node quasi-trees, root recovery after a START
// section, and the quasi-tree branches of the start routines.
#pragma once

#include "model/model.h"

namespace kaldora {

void GNPStartOplossing(Model& M);
void BepaalWortels(Model& M);
// The multipliers of a basic arc seen from node1 (mul1 at node1's end).
void Zoek2Multiplicatoren(node node1, arcpointer tak, double& mul1, double& mul2);

// The quasi-tree completion of a START basis, the counterparts of the pure
// BepaalKnooplijsten, BepaalOverigeTakken, BepaalNetcap and DualToelaatbaar;
// the generalized reader calls these.
void GenBepaalKnooplijsten(Model& M);
void GenBepaalOverigeTakken(Model& M);
void GenBepaalNetcap(Model& M);
bool GenDualToelaatbaar(Model& M);

}  // namespace kaldora
