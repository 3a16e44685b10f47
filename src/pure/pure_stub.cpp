// Placeholder until the pure solver exists.
#include "pure/pivot.h"
#include "pure/start.h"
namespace kaldora {
void ZNPStartOplossing(Model&) {}
// Names the node itself as its root without reading the tree, so two different nodes never share
// one.
void BepaalWortelVan(Model&, node knoop, node& wortel) { wortel = knoop; }
void BepaalKnooplijsten(Model&) {}
void BepaalOverigeTakken(Model&) {}
void BepaalNetcap(Model&) {}
// True without computing a reduced cost, so the answer says nothing about the potentials.
bool DualToelaatbaar(Model&) { return true; }
double Bepaalstroom(arcpointer, const TPointerArray&, const TRealarray&, bool) { return 0; }
// Sets both flags and nothing else: k and l stay as passed in.
void PivotingPair(Model&, BooleanArray&, BooleanArray&, bool& finished, bool& optimal, bool&, bool&,
                  bool&, bool&, node&, node&, node&, node&, double&, double&, arcpointer&,
                  arcpointer&) { finished = optimal = true; }
void UpdateTree(Model&, bool&, bool&, double&, double&, int&, node, node, node, node, arcpointer,
                arcpointer) {}
}  // namespace kaldora
