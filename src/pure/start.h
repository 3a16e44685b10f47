// The first basis: the star tree, and the completion of a user-given START tree
// (thread, sizes, potentials, non-tree bounds, tree flows). Each routine has a
// generalized branch, chosen by M.generalized.
#pragma once

#include "model/model.h"

namespace kaldora {

void ZNPStartOplossing(Model& M);
void BepaalWortelVan(Model& M, node knoop, node& wortel);
// The thread, last and size of a (quasi-)tree given by pred: every node its
// own one-node thread, then each node that is not its component's root
// spliced in after its parent's block, so children follow each other in
// ascending node order. False when a walk along pred runs longer than there
// are nodes (a shape that is no tree).
bool SpliceStartThreads(Model& M);
void BepaalKnooplijsten(Model& M);
void BepaalOverigeTakken(Model& M);
void BepaalNetcap(Model& M);
bool DualToelaatbaar(Model& M);
// The rounding level of booked flows in this problem: 1e-9 of its largest
// bound or node balance. Flows are sums of these numbers, so their rounding
// errors stay far below it; a real shortage of flow is a difference of the
// given numbers, far above it.
double RoundingLevel(const Model& M);
// Flow of one arc in the file's terms, from the tree given by pretak/netcaptak.
double Bepaalstroom(arcpointer tak, const TPointerArray& pretak, const TRealarray& netcaptak,
                    bool generalized);

}  // namespace kaldora
