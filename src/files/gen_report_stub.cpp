// Placeholder until the generalized report writers exist.
#include "files/report.h"
namespace kaldora {
void WriteGenProblem(Model&) {}
void WriteGenSolution(Model&) {}
}  // namespace kaldora
