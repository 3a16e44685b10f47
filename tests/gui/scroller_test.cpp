// The scroller of a window: position kept inside 0..range, painting in
// unscrolled coordinates, scrolling that repaints only what comes into view,
// the scroll bars following and driving the position, and the refresh
// around a paint (PaintWhole) that leaves the position as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <vector>

#include "platform/window.h"

namespace kaldora::platform {
namespace {

void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Paints a white 20 x 20 square at every logical multiple of 40 and records
// what each paint was asked for.
class Grid : public Window {
public:
    Grid() : Window(nullptr, QStringLiteral("grid")) {
        Attr.w = 200;
        Attr.h = 160;
        Attr.background = Qt::black;
        SetScroller(20, 20, 10, 10, false);
    }
    struct Call {
        Rect rect;
        QPoint scrolledTo;
    };
    std::vector<Call> calls;
    long shrinkTo = -1;  // a paint that sets a shorter vertical range
    void Paint(DC& dc, const Rect& r, bool) override {
        if (shrinkTo >= 0) GetScroller()->SetRange(GetScroller()->XRange, shrinkTo);
        calls.push_back({r, QPoint(static_cast<int>(GetScroller()->XPos),
                                   static_cast<int>(GetScroller()->YPos))});
        for (int y = 0; y < 800; y += 40)
            for (int x = 0; x < 600; x += 40)
                dc.FillRect(QRect(x, y, 20, 20), Brush::SolidBrush(Qt::white));
    }
    QImage picture() {
        Settle();
        return HWindow()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

bool White(const QImage& img, int x, int y) { return (img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF; }

TEST(Scroller, PositionStaysInsideTheRange) {
    Grid g;
    Scroller& s = *g.GetScroller();
    s.ScrollTo(3, 50);
    EXPECT_EQ(s.XPos, 3);
    EXPECT_EQ(s.YPos, 10);
    s.ScrollBy(-5, -1);
    EXPECT_EQ(s.XPos, 0);
    EXPECT_EQ(s.YPos, 9);
    s.SetRange(2, 4);  // a shorter range pulls the position in
    EXPECT_EQ(s.YPos, 4);
    EXPECT_EQ(s.Offset(), QPoint(0, 80));
}

TEST(Scroller, PaintsInUnscrolledCoordinatesAndRepaintsWhatComesIntoView) {
    Grid g;
    ASSERT_TRUE(g.Create());
    g.HWindow()->show();
    QImage img = g.picture();
    EXPECT_TRUE(White(img, 5, 5));
    EXPECT_FALSE(White(img, 25, 5));
    // one unit down: the square at logical y 40 now stands at y 20
    g.calls.clear();
    g.GetScroller()->ScrollBy(0, 1);
    img = g.picture();
    EXPECT_TRUE(White(img, 5, 25));
    EXPECT_FALSE(White(img, 5, 5));
    ASSERT_EQ(g.calls.size(), 1u);
    // only the strip that came into view, asked for in table coordinates
    EXPECT_EQ(g.calls[0].rect, (Rect{0, 160, 200, 180}));
    // a whole repaint at this position asks for the scrolled rectangle
    g.calls.clear();
    g.Invalidate(true);
    img = g.picture();
    ASSERT_EQ(g.calls.size(), 1u);
    EXPECT_EQ(g.calls[0].rect, (Rect{0, 20, 200, 180}));
    EXPECT_TRUE(White(img, 5, 25));
    EXPECT_TRUE(White(img, 45, 105));
}

TEST(Scroller, RefreshAroundAPaintKeepsThePosition) {
    Grid g;
    ASSERT_TRUE(g.Create());
    g.HWindow()->show();
    g.GetScroller()->ScrollTo(1, 3);
    const QImage scrolled = g.picture();
    g.calls.clear();
    g.PaintWhole();
    const QImage after = g.picture();
    ASSERT_GE(g.calls.size(), 1u);
    EXPECT_EQ(g.calls[0].scrolledTo, QPoint(0, 0));  // painted from the origin
    EXPECT_EQ(g.calls[0].rect, (Rect{0, 0, 200, 160}));
    EXPECT_EQ(g.GetScroller()->XPos, 1);
    EXPECT_EQ(g.GetScroller()->YPos, 3);
    EXPECT_EQ(after, scrolled);
}

// A paint that shortens the range pulls the position in: the window is then
// painted again at the new position.
TEST(Scroller, PaintThatShortensTheRange) {
    Grid g;
    ASSERT_TRUE(g.Create());
    g.HWindow()->show();
    g.GetScroller()->ScrollTo(0, 8);
    g.picture();
    g.shrinkTo = 3;
    g.Invalidate(true);
    const QImage img = g.picture();
    EXPECT_EQ(g.GetScroller()->YPos, 3);
    EXPECT_EQ(g.calls.back().scrolledTo, QPoint(0, 3));
    // logical y 80 (a square row) at device y 20
    EXPECT_TRUE(White(img, 5, 25));
    EXPECT_FALSE(White(img, 5, 5));
}

TEST(Scroller, BarsFollowAndDriveThePosition) {
    Grid g;
    g.SetScroller(20, 20, 10, 30, true);
    ASSERT_TRUE(g.Create());
    g.HWindow()->show();
    auto* ww = qobject_cast<WindowWidget*>(g.HWindow());
    ASSERT_NE(ww, nullptr);
    ASSERT_NE(ww->verticalBar(), nullptr);
    // the client lies inside the bars
    EXPECT_EQ(g.GetClientRect().width(), 200 - ww->verticalBar()->sizeHint().width());
    EXPECT_EQ(ww->verticalBar()->maximum(), 30);
    g.GetScroller()->ScrollBy(0, 7);
    EXPECT_EQ(ww->verticalBar()->value(), 7);
    ww->horizontalBar()->setValue(4);
    EXPECT_EQ(g.GetScroller()->XPos, 4);
}

}  // namespace
}  // namespace kaldora::platform
