#include <CLI/CLI.hpp>
#include <iostream>

#include "batch.h"

int main(int argc, char** argv) {
    kaldora::batch::Options o;
    CLI::App app{"kaldora-solve: solve one network flow problem with the dual network simplex method"};
    app.add_option("PROBLEM", o.problem, "problem file (.znp/.pnp pure, .gnp generalized, .inp integer)")
        ->required();
    app.add_option("--kind", o.kind, "problem kind (default: from the file extension)")
        ->check(CLI::IsMember({"pure", "generalized", "integer"}));
    app.add_option("--rule", o.rule, "leaving-arc rule for pure networks")
        ->check(CLI::IsMember({"classic", "without-upper", "with-upper"}));
    app.add_option("--search", o.search,
                   "integer search: depth-first (the described one) or best-bound (faster)")
        ->check(CLI::IsMember({"depth-first", "best-bound"}));
    app.add_option("-o", o.report, "write the report to this file instead of standard output");
    app.add_option("--log", o.log, "append the run-log line to this file");
    app.add_flag("--json", o.json, "print the result as one JSON object");
    app.add_flag("--steps", o.steps, "print the iteration log");
    app.add_flag("--dutch", o.dutch, "messages in Dutch");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 64;
    }
    return kaldora::batch::Run(o, std::cout, std::cerr);
}
