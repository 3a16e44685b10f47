// Placeholder until the START-section completion exists.
#include "pure/start.h"
namespace kaldora {
void BepaalWortelVan(Model&, node knoop, node& wortel) { wortel = knoop; }
void BepaalKnooplijsten(Model&) {}
void BepaalOverigeTakken(Model&) {}
void BepaalNetcap(Model&) {}
bool DualToelaatbaar(Model&) { return true; }
}  // namespace kaldora
