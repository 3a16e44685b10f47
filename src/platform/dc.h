// Device contexts with the drawing calls of the old graphics interface, over
// QPainter and plain pixel arithmetic. The old conventions hold:
// - Rectangle and Ellipse exclude the right and bottom edge of their box;
// - LineTo draws from the current position up to, not including, its end
//   point, which becomes the current position;
// - Arc takes a bounding box and two points that fix its start and end angle
//   (rays from the centre) and runs counter-clockwise on the screen;
// - BitBlt combines destination, pattern (the selected brush) and source
//   with any ternary raster operation; SRCCOPY and DPSoa are the ones in use.
// A DC draws into a QImage: a window's retained surface or a bitmap selected
// into a memory DC. Coordinates are logical pixels; on a surface with a
// device pixel ratio of 2 everything is drawn at device resolution (a DC reads
// the ratio once: change it between DCs, not during one).
// A DC on another paint device (an SVG generator) draws every shape through
// QPainter instead, texts as glyph outlines; it has no pixels to read or
// combine, so GetPixel gives 0 and BitBlt copies only (SRCCOPY).
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRegion>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kaldora::platform {

enum PenStyle { PS_SOLID = 0, PS_DOT = 2, PS_NULL = 5 };

struct Pen {
    int style = PS_SOLID;
    int width = 1;
    QColor color = Qt::black;
};

struct Brush {
    enum Kind { Solid, Pattern, Hollow } kind = Solid;
    QColor color = Qt::white;
    QImage pattern;  // 8 x 8 for a pattern brush
    static Brush SolidBrush(QColor c) { return Brush{Solid, c, {}}; }
    static Brush PatternBrush(const QImage& p) {
        return Brush{Pattern, Qt::white, p.convertToFormat(QImage::Format_RGB32)};
    }
    static Brush HollowBrush() { return Brush{Hollow, Qt::white, {}}; }
};

struct Font {
    QFont font;
};

using Bitmap = std::shared_ptr<QImage>;
inline Bitmap MakeBitmap(const QImage& img) {
    return std::make_shared<QImage>(img.convertToFormat(QImage::Format_RGB32));
}

enum StockObject {
    WHITE_BRUSH,
    LTGRAY_BRUSH,
    GRAY_BRUSH,
    DKGRAY_BRUSH,
    BLACK_BRUSH,
    HOLLOW_BRUSH,
    WHITE_PEN,
    BLACK_PEN,
    NULL_PEN,
    SYSTEM_FONT,
    SYSTEM_FIXED_FONT,
};
Pen StockPen(StockObject which);
Brush StockBrush(StockObject which);
Font StockFont(StockObject which);
// The fixed-pitch font the views assume: characters 8 pixels wide.
QFont FixedFont();

constexpr std::uint32_t SRCCOPY = 0x00CC0020;
constexpr std::uint32_t SRCAND = 0x008800C6;
constexpr std::uint32_t PATCOPY = 0x00F00021;
constexpr std::uint32_t DPSoa = 0x00A803A9;  // destination AND (pattern OR source)

enum BkMode { TRANSPARENT = 1, OPAQUE = 2 };

// One pixel of a ternary raster operation: `rop` is the operation's index
// byte (bits 16..23 of its full value). Bit (4p + 2s + d) of the index is the
// result for pattern bit p, source bit s and destination bit d.
QRgb TernaryRop(std::uint8_t rop, QRgb pattern, QRgb source, QRgb dest);

class DC {
public:
    // A DC drawing on `target`, which must outlive it.
    explicit DC(QImage* target);
    // A DC drawing on any paint device, which must outlive it.
    explicit DC(QPaintDevice* device);
    // A memory DC "compatible" with another: it starts with a 1 x 1 bitmap
    // selected; select a bitmap into it to draw on or copy from.
    static std::unique_ptr<DC> CreateCompatibleDC(const DC& like);
    ~DC();
    DC(const DC&) = delete;
    DC& operator=(const DC&) = delete;

    Pen SelectObject(const Pen& p);
    Brush SelectObject(const Brush& b);
    Font SelectObject(const Font& f);
    Bitmap SelectObject(Bitmap b);  // memory DCs: the bitmap drawn on

    // Drawing is limited to this region (in device coordinates).
    void SetClip(const QRegion& r);
    // Logical point (0, 0) lands on device point `org` (a scrolled window
    // paints in its own, unscrolled coordinates). Returns the old origin.
    QPoint SetViewportOrg(QPoint org);
    QPoint ViewportOrg() const { return org_; }
    QColor SetTextColor(QColor c);
    QColor SetBkColor(QColor c);
    int SetBkMode(int mode);
    QPoint SetBrushOrg(int x, int y);

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    QPoint CurrentPosition() const { return pos_; }
    void Rectangle(int l, int t, int r, int b);
    void Ellipse(int l, int t, int r, int b);
    void Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    void Polygon(const std::vector<QPoint>& pts);
    void Polygon(const QPoint* pts, int count);
    void FillRect(const QRect& r, const Brush& b);
    // Text with its top-left corner at (x, y), on the background colour when
    // the background mode is OPAQUE.
    void TextOut(int x, int y, const QString& s);
    // The same for `count` Latin-1 characters (count < 0: up to the first
    // zero byte), the cheap way for the numbers of a picture.
    void TextOut(int x, int y, const char* s, int count);
    QSize GetTextExtent(const QString& s);
    // Copies w x h pixels from `src` at (sx, sy) to (x, y) through `rop`.
    bool BitBlt(int x, int y, int w, int h, const DC& src, int sx, int sy, std::uint32_t rop);
    void SetPixel(int x, int y, QColor c);
    QRgb GetPixel(int x, int y) const;

    QImage* target() const { return target_; }

private:
    QPainter& painter();
    void endPainter();
    void applyPen(QPainter& p) const;
    void applyBrush(QPainter& p) const;
    void plot(int x, int y, QRgb c);
    bool inClip(int x, int y) const;
    int ratio() const;  // device pixels per logical pixel (read once per device)
    bool wideLine(QPoint a, QPoint b);
    bool stampedEllipse(int l, int t, int r, int b);
    void fillPolygon(const QPoint* pts, int count, QRgb colour);
    void fillTriangle(const QPoint* pts, QRgb colour, const QRect& area);
    bool cachedText(int x, int y, const QString& s);
    bool cachedText(int x, int y, const char* s, int count);
    QImage textBox(const QString& s) const;
    void putBox(int x, int y, const QRgb* px, int w, int h, qsizetype stride, const QRect& area);
    std::optional<QRect> wideLineRect() const;
    std::optional<QRect> computeFastArea() const;
    QRgb pixelAt(int x, int y) const;  // at a logical pixel
    QRgb patternAt(int x, int y) const;

    QImage* target_ = nullptr;
    QPaintDevice* device_ = nullptr;  // what the painter opens on: target_, or a vector device
    Bitmap selected_;                 // memory DCs: keeps the selected bitmap alive
    std::unique_ptr<QPainter> painter_;
    std::optional<QRegion> clip_;
    Pen pen_;
    Brush brush_;
    Font font_;
    QColor text_ = Qt::black;
    QColor bk_ = Qt::white;
    int bkMode_ = OPAQUE;
    QPoint brushOrg_{0, 0};
    QPoint pos_{0, 0};
    QPoint org_{0, 0};  // device position of logical (0, 0)
    int dotPhase_ = 0;
    mutable int ratio_ = 1;
    mutable const QPaintDevice* ratioFor_ = nullptr;  // the device ratio_ was read from
    // wideLineRect's answer, for the target and clip it was computed for
    int fontId_ = -1;  // the selected font's number in the text cache
    mutable const QImage* fastAreaFor_ = nullptr;
    mutable QSize fastAreaSize_;
    mutable std::optional<QRect> fastArea_;
};

}  // namespace kaldora::platform
