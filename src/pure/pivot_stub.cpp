// Placeholder until the pure pivots exists.
#include "pure/pivot.h"
namespace kaldora {
// Reports the optimum at once, so a loop that runs until finished makes no pivot; the other
// reference arguments keep the caller's values.
void PivotingPair(Model&, BooleanArray&, BooleanArray&, bool& finished, bool& optimal, bool&, bool&,
                  bool&, bool&, node&, node&, node&, node&, double&, double&, arcpointer&,
                  arcpointer&) { finished = optimal = true; }
void UpdateTree(Model&, bool&, bool&, double&, double&, int&, node, node, node, node, arcpointer,
                arcpointer) {}
}  // namespace kaldora
