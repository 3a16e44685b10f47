// The scroller of a child window, as the old class library had it: the
// window's content is a larger logical surface, measured in units of
// XUnit x YUnit pixels; the position (XPos, YPos) in units runs from 0 to the
// range (XRange, YRange), and the window shows the content from pixel
// (XPos * XUnit, YPos * YUnit) on.
//
// A window with a scroller paints in logical (unscrolled) coordinates: its
// DC's viewport origin is minus the scroll offset and the rectangle handed to
// Paint is in logical coordinates too. Scrolling moves the retained pixels
// and invalidates only what comes into view. The scroll bars (if any) follow
// the position and range, and dragging them scrolls.
#pragma once

#include <QPoint>

namespace kaldora::platform {

class Window;

class Scroller {
public:
    Scroller(Window* window, int xUnit, int yUnit, long xRange, long yRange);

    Window* const window;
    const int XUnit, YUnit;  // pixels per unit
    long XRange = 0, YRange = 0;
    long XPos = 0, YPos = 0;

    // A new range; the position is kept inside it.
    void SetRange(long xRange, long yRange);
    // Scrolls to the position (in units), kept inside 0..range.
    void ScrollTo(long x, long y);
    // Scrolls by (dx, dy) units: the keys' route.
    void ScrollBy(long dx, long dy) { ScrollTo(XPos + dx, YPos + dy); }
    // The scroll offset in pixels: where logical (0, 0) lies above and left
    // of the client's corner.
    QPoint Offset() const {
        return QPoint(static_cast<int>(XPos * XUnit), static_cast<int>(YPos * YUnit));
    }

private:
    void SyncBars();
};

}  // namespace kaldora::platform
