// The output report (echo and solution tables, English only) and the run-log line.
#pragma once

#include <string>

#include "model/model.h"

namespace kaldora {

void WriteProblem(Model& M);
void WriteGenProblem(Model& M);
void WriteSolution(Model& M);
void WriteGenSolution(Model& M);
// The run-log line (with its line break) for the finished run.
std::string RunLogLine(const Model& M);

}  // namespace kaldora
