/*
 * Keeps a scroll position, counted in units, inside its range and turns each change into a pixel
 * shift of the window's surface. SetRange, the keys and the scroll bars all end in ScrollTo; the
 * bars then follow the new position.
 */
#include "platform/scroller.h"

#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "platform/window.h"

namespace kaldora::platform {

Scroller::Scroller(Window* w, int xUnit, int yUnit, long xRange, long yRange)
    : window(w),
      XUnit(std::max(1, xUnit)),
      YUnit(std::max(1, yUnit)),
      XRange(std::max(0L, xRange)),
      YRange(std::max(0L, yRange)) {}

void Scroller::SetRange(long xRange, long yRange) {
    XRange = std::max(0L, xRange);
    YRange = std::max(0L, yRange);
    SyncBars();
    ScrollTo(XPos, YPos);
}

void Scroller::ScrollTo(long x, long y) {
    x = std::clamp(x, 0L, XRange);
    y = std::clamp(y, 0L, YRange);
    if (x == XPos && y == YPos) {
        SyncBars();
        return;
    }
    // Old minus new, so the pixels move against the scroll: with an XUnit of 8, going from XPos 2
    // to 5 gives -24, a shift to the left.
    const QPoint delta((XPos - x) * XUnit, (YPos - y) * YUnit);
    XPos = x;
    YPos = y;
    SyncBars();
    if (auto* ww = qobject_cast<WindowWidget*>(window->HWindow())) ww->scrollSurface(delta);
}

void Scroller::SyncBars() {
    auto* ww = qobject_cast<WindowWidget*>(window->HWindow());
    if (!ww || !ww->horizontalBar()) return;
    QScrollBar* h = ww->horizontalBar();
    QScrollBar* v = ww->verticalBar();
    // Without the blockers, setting a range or value here could emit valueChanged and call
    // ScrollTo again with only one bar updated.
    QSignalBlocker bh(h), bv(v);
    h->setRange(0, static_cast<int>(XRange));
    v->setRange(0, static_cast<int>(YRange));
    h->setPageStep(std::max(1, ww->clientSize().width() / XUnit));
    v->setPageStep(std::max(1, ww->clientSize().height() / YUnit));
    h->setValue(static_cast<int>(XPos));
    v->setValue(static_cast<int>(YPos));
}

}  // namespace kaldora::platform
