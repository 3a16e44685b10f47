/*
 * Binds the command line to one Options record and hands that record to Run together with standard
 * output and standard error. Spellings and ranges are checked while parsing, so a bad value ends
 * the tool before Run is entered. Exceptions from either stage surface in main, which turns them
 * into a message and status 2.
 */
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>
#include <string>

#include "batch.h"
#include "model/textfile.h"
#include "problem_options.h"

namespace {

int Main(int argc, char** argv) {
    // The options below hold references to the fields of o, so it must outlive the parse; a field
    // whose option is absent keeps its initial value.
    kaldora::batch::Options o;
    CLI::App app{
        "kaldora-solve: solve one network flow problem with the dual network simplex method"};
    kaldora::cli::AddProblemOptions(
        app, o.problem, o.kind, o.rule,
        "problem file (.znp/.pnp pure, .gnp generalized, .inp integer, .min DIMACS)");
    app.add_option("--search", o.search,
                   "integer search: depth-first (the default, as step by step) or best-bound (faster)")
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
    app.add_option(
           "--max-nodes", o.maxNodes,
           "accept problems of up to N nodes (default " + std::to_string(kaldora::nmax) + ")")
        ->check(CLI::Range(1, kaldora::kMaxNodeRange));
    // The exclusion holds in both directions: --quiet beside --json or --steps is bad usage, while
    // --json and --steps may go together.
    quiet->excludes(json)->excludes(steps);
    // Status 0 must end the tool too, or --help would go on to solve; only -1 continues.
    if (int status = kaldora::cli::Parse(app, argc, argv); status >= 0) return status;
    return kaldora::batch::Run(o, std::cout, std::cerr);
}

}  // namespace

// No exception ends the tool uncaught: whatever escapes (memory exhausted, a
// library's error) is reported as an error, exit 2, its temporary files removed.
int main(int argc, char** argv) {
    kaldora::IgnoreFileSizeSignal();
    try {
        return Main(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "kaldora-solve: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "kaldora-solve: unexpected error\n";
    }
    // Reached only after a caught exception, since the try block returns otherwise.
    kaldora::RemoveTemporaryFiles();
    return 2;
}
