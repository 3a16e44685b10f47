#include <CLI/CLI.hpp>
#include <iostream>

#include "batch.h"
#include "problem_options.h"

int main(int argc, char** argv) {
    kaldora::batch::Options o;
    CLI::App app{"kaldora-solve: solve one network flow problem with the dual network simplex method"};
    kaldora::cli::AddProblemOptions(app, o.problem, o.kind, o.rule);
    app.add_option("--search", o.search,
                   "integer search: depth-first (the described one) or best-bound (faster)")
        ->check(CLI::IsMember({"depth-first", "best-bound"}));
    app.add_option("-o", o.report, "write the report to this file instead of standard output");
    app.add_option("--log", o.log, "append the run-log line to this file");
    app.add_flag("--json", o.json, "print the result as one JSON object");
    app.add_flag("--steps", o.steps, "print the iteration log");
    app.add_flag("--dutch", o.dutch, "messages in Dutch");
    if (int status = kaldora::cli::Parse(app, argc, argv); status >= 0) return status;
    return kaldora::batch::Run(o, std::cout, std::cerr);
}
