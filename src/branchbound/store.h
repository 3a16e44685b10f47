// The subproblem store of branch and bound: basis snapshots, the branching
// stack, the stack of arcs turned by pivots, and the bound changes.
#pragma once

#include "model/model.h"

namespace kaldora {

// Arcs turned over by pivots during an integer run; a nil entry separates
// the subproblems.
struct TakStack {
    arcpointer entry = nullptr;
    TakStack* next = nullptr;
};
using Takpointer = TakStack*;

void StoreTak(Model& M, arcpointer tak);
void GetTak(Model& M, arcpointer& tak);
// Turns back every arc down to the nearest separator, then pops the separator.
void HerstelTakken(Model& M);
void ReleaseTakken(Model& M);

}  // namespace kaldora
