// The options every command-line tool takes to name and read a problem, so
// that kaldora-solve and kaldora-draw spell them alike.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace kaldora::cli {

inline void AddProblemOptions(
    CLI::App& app, std::string& problem, std::string& kind, std::string& rule,
    const char* problemHelp = "problem file (.znp/.pnp pure, .gnp generalized, .inp integer)") {
    app.add_option("PROBLEM", problem, problemHelp)->required();
    app.add_option("--kind", kind, "problem kind (default: from the file extension)")
        ->check(CLI::IsMember({"pure", "generalized", "integer"}));
    app.add_option("--rule", rule, "leaving-arc rule for pure networks")
        ->check(CLI::IsMember({"classic", "without-upper", "with-upper"}));
}

// Parses; the exit status when the program ends here (help asked for: 0,
// bad usage: 64), or -1 to go on.
inline int Parse(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 64;
    }
    return -1;
}

}  // namespace kaldora::cli
