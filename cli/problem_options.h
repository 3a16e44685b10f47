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

// Parses; the exit status when the program ends here (help or --version
// asked for: 0, bad usage: 64), or -1 to go on. Every tool answers
// --version with its name and the program's version.
inline int Parse(CLI::App& app, int argc, char** argv) {
    if (!app.get_version_ptr() && argc > 0) {
        std::string name = argv[0];
        name.erase(0, name.find_last_of('/') + 1);
        app.set_version_flag("--version", name + " " KALDORA_VERSION,
                             "print the program's version and end");
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {  // --help, --version
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 64;
    }
    return -1;
}

}  // namespace kaldora::cli
