// kaldora-solve: the batch tool. It answers the start dialog from its options
// and runs the same run-control code as the desktop program's Start command.
#pragma once

#include <iosfwd>
#include <string>

#include "model/model.h"

namespace kaldora::batch {

struct Options {
    std::string problem;
    std::string kind;  // "pure", "generalized", "integer"; empty: from the file name
    std::string rule = "classic";
    std::string search = "depth-first";  // integer search: "depth-first" or "best-bound"
    std::string report;                  // empty: printed on standard output
    std::string log;                     // empty: no run-log line
    std::string format;                  // "problem" or "dimacs"; empty: ".min" files are DIMACS
    std::string writeDimacs;             // convert to a DIMACS file instead of solving
    std::string writeProblem;            // convert to a problem file instead of solving
    bool json = false;
    bool steps = false;  // the iteration log (with --json: in the JSON)
    bool quiet = false;  // only the result line
    bool dutch = false;
    int maxNodes = nmax;  // the largest node count read (--max-nodes)
};

// Solves one problem; returns the exit status (0 solved, 1 infeasible, 2 other errors).
int Run(const Options& o, std::ostream& out, std::ostream& err);

// Exit status for an error code.
int ExitStatus(int errorcode);

// The iteration log as a table, as the data window lists it.
std::string StepsTable(const Model& M);

}  // namespace kaldora::batch
