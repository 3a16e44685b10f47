// kaldora-draw: pictures of the program's windows for slides and hand-outs.
// It runs a problem step by step through the same run control as the
// desktop program's Start and Next step commands, and at the chosen
// iterations paints the network window, the two tree windows and the data
// window with the windows' own paint code, offscreen, into PNG or SVG files.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kaldora::draw {

// The windows a picture can show, in the order pictures are written.
enum class View { Network, Before, After, Data };
const char* ViewName(View v);  // "network", "before", "after", "data"

struct Options {
    std::string problem;
    std::string kind;              // "pure", "generalized", "integer"; empty: from the file name
    std::string rule = "classic";  // leaving-arc rule for pure networks
    std::string mode = "tree";     // the tree windows draw the "tree" or the "network"
    int iteration = 0;             // 0: after the last iteration
    bool all = false;              // one set of pictures per iteration
    std::string labels = "none";   // the network window's arc labels
    std::vector<std::string> windows;  // empty: network, or before and after with --iteration/--all
    std::string size;                  // "WxH" client size; empty: 800x600
    std::string format = "png";        // for a folder as output
    bool dutch = false;
    std::string output;  // FILE.png, FILE.svg or DIR/
};

// The pictures' file names, from the output option, the problem's name and
// what is drawn. A single picture takes FILE itself; several add the
// window's name and, for --all, the iteration (FILE-before-003.png). In a
// folder every name is PROBLEM-WINDOW[-NNN].EXT.
struct Naming {
    bool folder = false;
    std::string base;  // path without extension (the folder and problem stem for a folder)
    std::string ext;   // "png" or "svg"
    bool withView = false;
    bool withNumber = false;
    std::string Name(View v, int iteration) const;
};
// Reads -o; an error text when it names neither a PNG or SVG file nor a folder.
std::string MakeNaming(const Options& o, std::size_t views, Naming& out);

// Draws; returns the exit status (0 written, 2 nothing could be drawn or
// written, 64 bad options). Every file written is named on `out`.
int Run(const Options& o, std::ostream& out, std::ostream& err);

}  // namespace kaldora::draw
