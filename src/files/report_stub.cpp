// Placeholder until the pure report writers exist.
#include "files/report.h"
namespace kaldora {
void WriteProblem(Model&) {}
void WriteSolution(Model&) {}
std::string RunLogLine(const Model&) { return "\n"; }
}  // namespace kaldora
