#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>
#include <string>

#include "batch.h"
#include "model/textfile.h"

namespace {

int Main(int argc, char** argv) {
    kaldora::batch::Options o;
    CLI::App app{"kaldora-solve: solve one network flow problem with the dual network simplex method"};
    app.add_option("PROBLEM", o.problem, "problem file (.znp/.pnp pure, .gnp generalized, .inp integer, .min DIMACS)")
        ->required();
    app.add_option("--kind", o.kind, "problem kind (default: from the file extension)")
        ->check(CLI::IsMember({"pure", "generalized", "integer"}));
    app.add_option("--rule", o.rule, "leaving-arc rule for pure networks")
        ->check(CLI::IsMember({"classic", "without-upper", "with-upper"}));
    app.add_option("--search", o.search,
                   "integer search: depth-first (the described one) or best-bound (faster)")
        ->check(CLI::IsMember({"depth-first", "best-bound"}));
    app.add_option("--format", o.format, "input format (default: DIMACS for .min files)")
        ->check(CLI::IsMember({"problem", "dimacs"}));
    app.add_option("--write-dimacs", o.writeDimacs,
                   "write the problem as a DIMACS minimum-cost-flow file instead of solving it");
    app.add_option("--write-problem", o.writeProblem,
                   "write the problem as a problem file instead of solving it");
    app.add_option("-o", o.report, "write the report to this file instead of standard output");
    app.add_option("--log", o.log, "append the run-log line to this file");
    auto* json = app.add_flag("--json", o.json, "print the result as one JSON object");
    auto* steps = app.add_flag("--steps", o.steps, "print the iteration log (with --json: in it)");
    auto* quiet = app.add_flag("--quiet", o.quiet, "print only the result line");
    app.add_flag("--dutch", o.dutch, "messages in Dutch");
    app.add_option("--max-nodes", o.maxNodes,
                   "accept problems of up to N nodes (default " + std::to_string(kaldora::nmax) + ")")
        ->check(CLI::Range(1, kaldora::kMaxNodeRange));
    quiet->excludes(json)->excludes(steps);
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

}  // namespace

// No exception ends the tool uncaught: whatever escapes (memory exhausted, a
// library's error) is reported as an error, exit 2, its temporary files removed.
int main(int argc, char** argv) {
    try {
        return Main(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "kaldora-solve: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "kaldora-solve: unexpected error\n";
    }
    kaldora::RemoveTemporaryFiles();
    return 2;
}
