// Placeholder until the report writers exist.
#include "files/report.h"
namespace kaldora {
void WriteProblem(Model&) {}
void WriteGenProblem(Model&) {}
void WriteSolution(Model&) {}
void WriteGenSolution(Model&) {}
std::string RunLogLine(const Model&) { return "\n"; }
}  // namespace kaldora
