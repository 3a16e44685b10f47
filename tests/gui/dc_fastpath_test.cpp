// The drawing layer's short cuts against the painter they stand in for: a
// hollow ellipse with a wide pen, stamped straight into the pixels, covers
// the pixels QPainter covers for the same call, wherever the box stands
// (across every edge of the target, under a moved viewport origin, cut to a
// clip) and at device pixel ratios 1 and 2.
#include <gtest/gtest.h>

#include <QPainter>

#include "platform/dc.h"

namespace kaldora::platform {
namespace {

// The ellipse as the painter draws it with the DC's pen conventions.
void PainterEllipse(QImage& img, QPoint org, const QRect* clip, int l, int t, int r, int b,
                    int width, QColor c) {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (clip) p.setClipRect(*clip);
    p.translate(org);
    QPen pen(c);
    pen.setWidth(width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRect(l, t, r - l - 1, b - t - 1));
}

TEST(DCFastPath, StampedEllipsesCoverThePaintersPixels) {
    struct Size {
        int w, h, pen;
    } sizes[] = {{44, 44, 2}, {48, 44, 2}, {9, 7, 3}, {30, 61, 4}, {3, 2, 2}, {700, 90, 2}};
    for (int ratio : {1, 2})
        for (const Size& s : sizes)
            for (int i = 0; i < 40; ++i) {
                // boxes inside, across and beyond each edge of a 120 x 90 target
                const int l = -s.w + (i * 37) % (120 + s.w + 10),
                          t = -s.h + (i * 53) % (90 + s.h + 10);
                const QPoint org = i % 3 == 0 ? QPoint(-7, 5) : QPoint();
                const QRect clip(13, 9, 70, 50);
                const bool clipped = i % 4 == 1;
                QImage fast(120 * ratio, 90 * ratio, QImage::Format_RGB32),
                    slow(fast.size(), QImage::Format_RGB32);
                fast.setDevicePixelRatio(ratio);
                slow.setDevicePixelRatio(ratio);
                fast.fill(Qt::black);
                slow.fill(Qt::black);
                {
                    DC dc(&fast);
                    if (clipped) dc.SetClip(QRegion(clip));
                    dc.SetViewportOrg(org);
                    dc.SelectObject(Pen{PS_SOLID, s.pen, QColor(255, 0, 255)});
                    dc.SelectObject(Brush::HollowBrush());
                    dc.Ellipse(l, t, l + s.w, t + s.h);
                }
                PainterEllipse(slow, org, clipped ? &clip : nullptr, l, t, l + s.w, t + s.h, s.pen,
                               QColor(255, 0, 255));
                ASSERT_EQ(fast, slow)
                    << "ratio " << ratio << ", box " << l << "," << t << " " << s.w << "x" << s.h
                    << " pen " << s.pen << (clipped ? ", clipped" : "");
            }
}

}  // namespace
}  // namespace kaldora::platform
