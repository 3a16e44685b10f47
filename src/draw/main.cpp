// kaldora-draw: pictures of Kaldora's windows for slides and hand-outs.
#include <CLI/CLI.hpp>
#include <QApplication>
#include <exception>
#include <iostream>

#include "draw/draw.h"
#include "model/textfile.h"
#include "problem_options.h"
#include "shell/app.h"

// Turns the command line into one Options value, starts Qt without a screen and hands the options
// to Run, whose status becomes the exit status. The order matters: options are parsed before Qt
// starts, and the platform variable is set before the QApplication, which reads it while being
// constructed. An exception from Run is reported on the error stream and gives 2.
int main(int argc, char** argv) {
    kaldora::IgnoreFileSizeSignal();
    kaldora::draw::Options o;
    CLI::App app{
        "kaldora-draw: pictures of Kaldora's windows, drawn by the program's own code, as PNG or "
        "SVG"};
    kaldora::cli::AddProblemOptions(app, o.problem, o.kind, o.rule);
    app.add_option("--mode", o.mode,
                   "what the tree windows draw: the tree or the network (default tree)")
        ->check(CLI::IsMember({"tree", "network"}));
    // Kept in a variable so that --all can exclude it. The check refuses a typed 0, so 0 in
    // o.iteration means the option was not given.
    auto* iteration =
        app.add_option("--iteration", o.iteration,
                       "draw the windows as they stand after this iteration (default: the last)")
            ->check(CLI::PositiveNumber);
    app.add_flag("--all", o.all, "one set of pictures per pivot, numbered in order")
        ->excludes(iteration);
    app.add_option("--labels", o.labels, "labels on the network window's arcs (default none)")
        ->check(CLI::IsMember({"costs", "flows", "caps", "margins", "none"}));
    // The comma splits the value before the check, so "before,after" gives two entries, each
    // tested against the list.
    app.add_option("--window", o.windows,
                   "windows to draw, comma-separated (default: network; before,after with "
                   "--iteration or --all)")
        ->delimiter(',')
        ->check(CLI::IsMember({"network", "before", "after", "data", "all"}));
    app.add_option("--size", o.size,
                   "client size of each window in pixels, WIDTHxHEIGHT (default 800x600)");
    app.add_option("--format", o.format, "picture format when -o is a folder (default png)")
        ->check(CLI::IsMember({"png", "svg"}));
    app.add_flag("--dutch", o.dutch, "the windows' texts in Dutch");
    app.add_option("-o", o.output, "FILE.png, FILE.svg or a folder DIR/")->required();
    // A status of 0 or more ends the tool here; a negative one means go on and draw.
    if (int status = kaldora::cli::Parse(app, argc, argv); status >= 0) return status;
    // the windows are drawn offscreen: no display is needed
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    kaldora::SetUpLook(qapp);
    // nothing ends the tool by an uncaught exception: it is reported, exit 2
    try {
        return kaldora::draw::Run(o, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "kaldora-draw: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "kaldora-draw: unexpected error\n";
    }
    return 2;
}
