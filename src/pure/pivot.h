// One pivot of the pure dual network simplex: selection, then tree update.
#pragma once

#include "model/model.h"

namespace kaldora {

void PivotingPair(Model& M, BooleanArray& us, BooleanArray& fals, bool& finished, bool& optimal,
                  bool& infeasible, bool& upk, bool& augmup, bool& klow, node& r, node& u, node& v,
                  node& w, double& augm, double& slop, arcpointer& k, arcpointer& l);

void UpdateTree(Model& M, bool& augmup, bool& klow, double& augm, double& slop, int& degcount,
                node u, node r, node v, node w, arcpointer k, arcpointer l);

}  // namespace kaldora
