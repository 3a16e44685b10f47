// Placeholder until the generalized solver exists.
#include "generalized/gen_pivot.h"
namespace kaldora {
void PivotingPairGen(Model&, BooleanArray&, BooleanArray&, bool& finished, bool& optimal, bool&,
                     node&, node&, node&, node&, double&, double&, arcpointer&, arcpointer&) {
    // Both flags go up at once, so a loop that tests either one ends after its first call; the
    // other reference arguments keep the caller's values.
    finished = optimal = true;
}
void BepaalSituatie(Model&, BooleanArray, node, node, node, node) {}
void UpdateTreeGen(Model&, double&, double&, int&, node, node, node, node, arcpointer, arcpointer) {}
}  // namespace kaldora
