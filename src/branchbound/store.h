// The subproblem store of branch and bound: basis snapshots, the branching
// stack, the stack of arcs turned by pivots, the integrality test and the
// bound changes of the branching arc. The record types live in model.h; the
// stack of turned arcs itself (StoreTak, GetTak) lies a floor lower, in tree/.
#pragma once

#include <cmath>

#include "model/model.h"
#include "tree/tree.h"  // StoreTak, GetTak: the turned-arc stack

namespace kaldora {

// Turns back every arc down to the nearest separator, then pops the separator.
void HerstelTakken(Model& M);
void ReleaseTakken(Model& M);

void Push(double bound, double stroom, node r, node u, arcpointer tak, stacktype& S);
void Pop(double& bound, double& stroom, node& r, node& u, arcpointer& tak, stacktype& S);

void NewGegevens(Model& M, PBBGegType& BBGegevens);
// Pushes a snapshot of the current basis on `stack`. With `ookflows` the flows
// of the current basis are written into Intflows first.
void StoreGegevens(Model& M, PBBGegType& stack, bool ookflows, bool ondergrens);
// Restores the basis from the top snapshot of `stack`.
void GetGegevens(Model& M, PBBGegType& stack, bool& ondergrens);

// True when every basic integer arc carries an integral flow; otherwise the
// branching arc k = pre[u] with its parent end r and flow stroom.
// Whether a flow counts as whole (within 1e-8): the search's integrality test.
inline bool WholeFlow(double flow) { return std::fabs(flow - std::round(flow)) <= 1e-8; }
// Whether every basic integer arc carries a whole flow, so that the search
// takes the subproblem's optimum as integral (the other arcs sit at bounds).
bool BasisIntegral(const Model& M);
bool geheeltallig(Model& M, arcpointer& k, node& r, node& u, double& stroom);

void PasBovengrensAan(Model& M, arcpointer& k, node r, node u, stacktype& S, double stroom);
void PasOndergrensAan(Model& M, arcpointer& k, node r, node u, stacktype& S, double stroom);
void HerstelBovengrens(arcpointer& k, node& r, node& u, double& stroom, stacktype& S);
void HerstelOndergrens(arcpointer& k, node& r, node& u, double& stroom, stacktype& S);

// Integer part rounded down for fractional values (lower), one above it (upper).
double lower(double x);
double upper(double x);

}  // namespace kaldora
