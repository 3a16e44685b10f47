// The windows kaldora-draw paints: the program's own view windows, made in a
// frame that is never shown on a screen, each with the host the view needs.
#pragma once

#include <QSize>
#include <memory>
#include <string>

#include "draw/draw.h"
#include "model/model.h"

namespace kaldora::platform {
class Window;
}

namespace kaldora::draw {

class ViewFrame {
public:
    explicit ViewFrame(Model& M);
    ~ViewFrame();
    ViewFrame(const ViewFrame&) = delete;
    ViewFrame& operator=(const ViewFrame&) = delete;

    // Opens the window `v` as the program would show it now (tree windows
    // titled with the current iteration), its client area `client` pixels.
    // Null, with the reason in `error`, when it cannot be made.
    platform::Window* Open(View v, QSize client, SoortNetwerk labels, std::string& error);
    void Close(platform::Window* w);
    // The size a window's whole content takes (the data window's table,
    // which it scrolls on the screen); `fallback` for the others.
    QSize ContentSize(View v, QSize fallback);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The tree layout the tree windows draw (the program makes it at every step).
void LayOutTree(Model& M);

}  // namespace kaldora::draw
