// Placeholder until the generalized start exists.
#include "generalized/gen_start.h"
namespace kaldora {
void GNPStartOplossing(Model&) {}
void BepaalWortels(Model&) {}
void Zoek2Multiplicatoren(node, arcpointer, double& mul1, double& mul2) { mul1 = 1; mul2 = 0; }
void GenBepaalKnooplijsten(Model&) {}
void GenBepaalOverigeTakken(Model&) {}
void GenBepaalNetcap(Model&) {}
bool GenDualToelaatbaar(Model&) { return true; }
}  // namespace kaldora
