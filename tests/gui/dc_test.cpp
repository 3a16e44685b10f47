// The drawing calls keep the old conventions.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPicture>

#include "platform/dc.h"

namespace kaldora::platform {
namespace {

QImage Blank(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

TEST(DC, RectangleAndLineToLeaveOutTheirEndEdge) {
    QImage img = Blank(10, 10);
    {
        DC dc(&img);
        dc.SelectObject(StockPen(BLACK_PEN));
        dc.SelectObject(StockBrush(LTGRAY_BRUSH));
        dc.Rectangle(1, 1, 6, 5);
        dc.MoveTo(0, 8);
        dc.LineTo(4, 8);
        EXPECT_EQ(dc.CurrentPosition(), QPoint(4, 8));
    }
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255), grey = qRgb(192, 192, 192);
    EXPECT_EQ(img.pixel(1, 1), black);
    EXPECT_EQ(img.pixel(5, 1), black);  // right edge is 6 - 1
    EXPECT_EQ(img.pixel(6, 1), white);
    EXPECT_EQ(img.pixel(1, 4), black);
    EXPECT_EQ(img.pixel(1, 5), white);
    EXPECT_EQ(img.pixel(3, 2), grey);  // the brush inside
    for (int x = 0; x < 4; ++x) EXPECT_EQ(img.pixel(x, 8), black) << x;
    EXPECT_EQ(img.pixel(4, 8), white);
}

TEST(DC, TernaryRasterOperations) {
    struct {
        std::uint8_t rop;
        QRgb p, s, d, want;
    } cases[] = {
        {0xCC, 0x123456, 0xABCDEF, 0x000000, 0xABCDEF},  // SRCCOPY
        {0xF0, 0x123456, 0xABCDEF, 0x000000, 0x123456},  // PATCOPY
        {0xA8, 0xFFFFFF, 0x000000, 0xC0C0C0, 0xC0C0C0},  // DPSoa: white pattern keeps D
        {0xA8, 0x000000, 0x000000, 0xC0C0C0, 0x000000},  // black pattern lets S through
        {0xA8, 0x000000, 0xFF0000, 0xC0C0C0, 0xC00000},
        {0xA8, 0xC0C0C0, 0x000000, 0xFFFFFF, 0xC0C0C0},
        {0x88, 0x000000, 0x0F0F0F, 0xFF00FF, 0x0F000F},  // SRCAND
    };
    for (auto c : cases)
        EXPECT_EQ(TernaryRop(c.rop, 0xFF000000 | c.p, 0xFF000000 | c.s, 0xFF000000 | c.d),
                  0xFF000000 | c.want)
            << int(c.rop);
}

TEST(DC, BitBltWithPatternFollowsTheBrushOrigin) {
    QImage dst = Blank(8, 2);
    QImage pat(2, 1, QImage::Format_RGB32);
    pat.setPixel(0, 0, qRgb(0, 0, 0));
    pat.setPixel(1, 0, qRgb(255, 255, 255));
    QImage src(8, 2, QImage::Format_RGB32);
    src.fill(qRgb(10, 20, 30));
    DC dc(&dst);
    auto mem = DC::CreateCompatibleDC(dc);
    mem->SelectObject(MakeBitmap(src));
    dc.SelectObject(Brush::PatternBrush(pat));
    dc.SetBrushOrg(1, 0);
    dc.BitBlt(0, 0, 8, 2, *mem, 0, 0, DPSoa);
    // origin 1: pattern column 0 (black) falls on odd x
    EXPECT_EQ(dst.pixel(1, 0), qRgb(10, 20, 30));
    EXPECT_EQ(dst.pixel(2, 0), qRgb(255, 255, 255));
}

TEST(DC, ArcRunsCounterClockwiseFromStartToEnd) {
    QImage img = Blank(41, 41);
    {
        DC dc(&img);
        dc.SelectObject(StockPen(BLACK_PEN));
        // from the right point to the top point: the upper right quarter
        dc.Arc(0, 0, 41, 41, 40, 20, 20, 0);
    }
    auto inked = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (img.pixel(x, y) != qRgb(255, 255, 255)) return true;
        return false;
    };
    EXPECT_TRUE(inked(28, 2, 38, 12));    // upper right
    EXPECT_FALSE(inked(2, 2, 12, 12));    // upper left
    EXPECT_FALSE(inked(2, 28, 12, 38));   // lower left
    EXPECT_FALSE(inked(28, 28, 38, 38));  // lower right
}

TEST(DC, FixedFontIsEightPixelsWide) {
    QFontMetrics fm(FixedFont());
    EXPECT_EQ(fm.horizontalAdvance(QStringLiteral("0123456789")), 80);
    QImage img = Blank(40, 20);
    DC dc(&img);
    dc.SelectObject(StockFont(SYSTEM_FIXED_FONT));
    EXPECT_EQ(dc.GetTextExtent(QStringLiteral("abc")).width(), 24);
    dc.SetBkColor(Qt::black);
    dc.TextOut(0, 0, QStringLiteral("  "));  // opaque: the cells take the background
    EXPECT_EQ(img.pixel(10, 5), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(20, 5), qRgb(255, 255, 255));
}

}  // namespace
}  // namespace kaldora::platform

namespace kaldora::platform {
namespace {

// Wide solid lines, filled triangles and opaque texts go straight into the
// pixels; they keep the viewport origin and the clip as QPainter does.
TEST(DC, DirectPixelDrawingKeepsOriginAndClip) {
    QImage img(120, 80, QImage::Format_RGB32);
    img.fill(Qt::black);
    DC dc(&img);
    dc.SetClip(QRegion(0, 0, 100, 60));
    dc.SetViewportOrg(QPoint(10, 20));
    dc.SelectObject(Pen{PS_SOLID, 2, Qt::white});
    dc.MoveTo(0, 0);
    dc.LineTo(200, 0);  // runs on past the clip
    EXPECT_EQ(img.pixel(10, 20), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(50, 19), qRgb(255, 255, 255)) << "two pixels wide";
    EXPECT_EQ(img.pixel(50, 22), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(99, 20), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(100, 20), qRgb(0, 0, 0)) << "clipped";
    dc.SelectObject(Brush::SolidBrush(Qt::red));
    dc.Polygon({QPoint(0, 10), QPoint(20, 10), QPoint(10, 30)});
    EXPECT_EQ(img.pixel(20, 35), qRgb(255, 0, 0)) << "filled inside the outline";
    EXPECT_EQ(img.pixel(25, 40), qRgb(255, 255, 255)) << "the outline in the pen's colour";
    dc.SetBkColor(Qt::blue);
    dc.SetTextColor(Qt::yellow);
    dc.SetBkMode(OPAQUE);
    dc.TextOut(80, 30, QStringLiteral("8888"));  // from (90, 50) on, cut at x 100 and y 60
    EXPECT_EQ(img.pixel(91, 51), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(101, 51), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(91, 61), qRgb(0, 0, 0));
    // the same text again comes from the cache, pixel for pixel
    QImage again(120, 80, QImage::Format_RGB32);
    again.fill(Qt::black);
    {
        DC d2(&again);
        d2.SetClip(QRegion(0, 0, 100, 60));
        d2.SetViewportOrg(QPoint(10, 20));
        d2.SetBkColor(Qt::blue);
        d2.SetTextColor(Qt::yellow);
        d2.TextOut(80, 30, QStringLiteral("8888"));
    }
    EXPECT_EQ(again.copy(85, 45, 20, 20), img.copy(85, 45, 20, 20));
}

// A DC on a vector device (here a recorded picture) draws every shape through
// the painter, thin lines and single pixels too, and refuses what needs
// pixels to read.
TEST(DC, OnAVectorDeviceEveryShapeGoesThroughThePainter) {
    QPicture pic;
    {
        DC dc(static_cast<QPaintDevice*>(&pic));
        dc.SelectObject(StockPen(BLACK_PEN));
        dc.MoveTo(0, 8);
        dc.LineTo(9, 8);
        dc.SetPixel(2, 2, Qt::red);
        EXPECT_EQ(dc.GetPixel(2, 2), 0u);
        QImage src = Blank(2, 2);
        DC mem(&src);
        EXPECT_FALSE(dc.BitBlt(0, 0, 2, 2, mem, 0, 0, DPSoa));
    }
    QImage img = Blank(10, 10);
    {
        QPainter p(&img);
        p.drawPicture(0, 0, pic);
    }
    for (int x = 0; x < 9; ++x) EXPECT_EQ(img.pixel(x, 8), qRgb(0, 0, 0)) << x;
    EXPECT_EQ(img.pixel(2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(5, 5), qRgb(255, 255, 255));
}

}  // namespace
}  // namespace kaldora::platform
