// The generalized start: one-node quasi-trees, root recovery after a START
// section, and the quasi-tree branches of the start routines.
#pragma once

#include <cmath>
#include <utility>

#include "model/model.h"

namespace kaldora {

void GNPStartOplossing(Model& M);
void BepaalWortels(Model& M);
// The multipliers of a basic arc seen from node1 (mul1 at node1's end; a
// zero there is swapped with the other one). Inline: every walk of a pivot
// asks it at each step.
inline void Zoek2Multiplicatoren(node node1, arcpointer tak, double& mul1, double& mul2) {
    if (!tak) {
        mul1 = 1;
        mul2 = 0;
        return;
    }
    if (tak->v == node1) {
        mul1 = tak->multv;
        mul2 = tak->multw;
    } else {
        mul1 = tak->multw;
        mul2 = tak->multv;
    }
    if (std::fabs(mul1) < eps) std::swap(mul1, mul2);
    if (std::fabs(mul2) < eps) mul2 = 0;
}

// The quasi-tree completion of a START basis, the counterparts of the pure
// BepaalKnooplijsten, BepaalOverigeTakken, BepaalNetcap and DualToelaatbaar;
// the generalized reader calls these.
void GenBepaalKnooplijsten(Model& M);
void GenBepaalOverigeTakken(Model& M);
void GenBepaalNetcap(Model& M);
bool GenDualToelaatbaar(Model& M);

}  // namespace kaldora
