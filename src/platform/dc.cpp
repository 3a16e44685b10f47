#include "platform/dc.h"

#include <QFontMetrics>
#include <QtMath>
#include <cmath>

namespace kaldora::platform {

QFont FixedFont() {
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::TypeWriter);
    f.setPixelSize(13);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferFullHinting);
    // Character cells of exactly 8 pixels, whatever the font's unhinted
    // advance comes to on this machine.
    qreal advance = QFontMetricsF(f).horizontalAdvance(QLatin1Char('0'));
    if (advance > 0 && advance != 8.0) f.setLetterSpacing(QFont::AbsoluteSpacing, 8.0 - advance);
    return f;
}

Pen StockPen(StockObject which) {
    switch (which) {
    case WHITE_PEN: return Pen{PS_SOLID, 1, Qt::white};
    case NULL_PEN: return Pen{PS_NULL, 1, Qt::black};
    default: return Pen{PS_SOLID, 1, Qt::black};
    }
}

Brush StockBrush(StockObject which) {
    switch (which) {
    case WHITE_BRUSH: return Brush::SolidBrush(QColor(255, 255, 255));
    case LTGRAY_BRUSH: return Brush::SolidBrush(QColor(192, 192, 192));
    case GRAY_BRUSH: return Brush::SolidBrush(QColor(128, 128, 128));
    case DKGRAY_BRUSH: return Brush::SolidBrush(QColor(64, 64, 64));
    case BLACK_BRUSH: return Brush::SolidBrush(QColor(0, 0, 0));
    default: return Brush::HollowBrush();
    }
}

Font StockFont(StockObject which) {
    if (which == SYSTEM_FIXED_FONT) return Font{FixedFont()};
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(13);
    f.setBold(true);
    return Font{f};
}

QRgb TernaryRop(std::uint8_t rop, QRgb P, QRgb S, QRgb D) {
    std::uint32_t r = 0;
    for (int n = 0; n < 8; ++n) {
        if (!(rop >> n & 1)) continue;
        std::uint32_t p = (n & 4) ? P : ~P;
        std::uint32_t s = (n & 2) ? S : ~S;
        std::uint32_t d = (n & 1) ? D : ~D;
        r |= p & s & d;
    }
    return 0xFF000000u | (r & 0x00FFFFFFu);
}

DC::DC(QImage* target)
    : target_(target), device_(target), brush_(StockBrush(WHITE_BRUSH)), font_(StockFont(SYSTEM_FONT)) {}

DC::DC(QPaintDevice* device)
    : device_(device), brush_(StockBrush(WHITE_BRUSH)), font_(StockFont(SYSTEM_FONT)) {}

std::unique_ptr<DC> DC::CreateCompatibleDC(const DC&) {
    auto one = std::make_shared<QImage>(1, 1, QImage::Format_RGB32);
    one->fill(Qt::black);
    auto dc = std::make_unique<DC>(one.get());
    dc->selected_ = one;
    return dc;
}

DC::~DC() { endPainter(); }

QPainter& DC::painter() {
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(device_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, true);
        if (clip_) painter_->setClipRegion(*clip_);
        if (!org_.isNull()) painter_->translate(org_);
    }
    return *painter_;
}

void DC::endPainter() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

Pen DC::SelectObject(const Pen& p) {
    Pen old = pen_;
    pen_ = p;
    dotPhase_ = 0;
    return old;
}

Brush DC::SelectObject(const Brush& b) {
    Brush old = brush_;
    brush_ = b;
    return old;
}

Font DC::SelectObject(const Font& f) {
    Font old = font_;
    font_ = f;
    return old;
}

Bitmap DC::SelectObject(Bitmap b) {
    Bitmap old = selected_;
    if (!b) return old;
    endPainter();
    selected_ = std::move(b);
    target_ = selected_.get();
    device_ = target_;
    return old;
}

void DC::SetClip(const QRegion& r) {
    endPainter();
    clip_ = r;
}

QPoint DC::SetViewportOrg(QPoint org) {
    endPainter();
    std::swap(org, org_);
    return org;
}

QColor DC::SetTextColor(QColor c) { std::swap(c, text_); return c; }
QColor DC::SetBkColor(QColor c) { std::swap(c, bk_); return c; }
int DC::SetBkMode(int mode) { std::swap(mode, bkMode_); return mode; }
QPoint DC::SetBrushOrg(int x, int y) {
    QPoint old = brushOrg_;
    brushOrg_ = QPoint(x, y);
    return old;
}

void DC::applyPen(QPainter& p) const {
    if (pen_.style == PS_NULL) {
        p.setPen(Qt::NoPen);
        return;
    }
    QPen qp(pen_.color);
    if (pen_.width <= 1) {
        qp.setWidth(1);
        qp.setCosmetic(true);
        qp.setCapStyle(Qt::FlatCap);
        qp.setJoinStyle(Qt::MiterJoin);
    } else {
        qp.setWidth(pen_.width);
        qp.setCapStyle(Qt::RoundCap);
        qp.setJoinStyle(Qt::RoundJoin);
    }
    if (pen_.style == PS_DOT) qp.setDashPattern({3.0, 3.0});
    p.setPen(qp);
}

void DC::applyBrush(QPainter& p) const {
    switch (brush_.kind) {
    case Brush::Solid: p.setBrush(brush_.color); break;
    case Brush::Pattern: {
        QBrush b(brush_.pattern);
        p.setBrush(b);
        p.setBrushOrigin(brushOrg_);
        break;
    }
    case Brush::Hollow: p.setBrush(Qt::NoBrush); break;
    }
}

// Coordinates are logical pixels. A target with a device pixel ratio above 1
// (a window on a high-density screen) holds ratio x ratio device pixels per
// logical one: QPainter draws lines, discs and text at device resolution,
// and the pixel-exact operations below set or read whole blocks.
int DC::ratio() const { return std::max(1, qRound(device_->devicePixelRatio())); }

bool DC::inClip(int x, int y) const {
    if (!target_) return false;
    const int r = ratio();
    if (x < 0 || y < 0 || x >= target_->width() / r || y >= target_->height() / r) return false;
    return !clip_ || clip_->contains(QPoint(x, y));
}

// plot, pixelAt and inClip take device positions: logical ones plus the
// viewport origin.
void DC::plot(int x, int y, QRgb c) {
    if (!inClip(x, y)) return;
    const int r = ratio();
    for (int j = 0; j < r; ++j)
        for (int i = 0; i < r; ++i) target_->setPixel(x * r + i, y * r + j, c);
}

QRgb DC::pixelAt(int x, int y) const {
    const int r = ratio();
    return target_->pixel(x * r, y * r);
}

QRgb DC::patternAt(int x, int y) const {
    if (brush_.kind == Brush::Pattern && !brush_.pattern.isNull()) {
        int w = brush_.pattern.width(), h = brush_.pattern.height();
        int px = ((x - brushOrg_.x()) % w + w) % w;
        int py = ((y - brushOrg_.y()) % h + h) % h;
        return brush_.pattern.pixel(px, py);
    }
    if (brush_.kind == Brush::Solid) return brush_.color.rgb();
    return 0xFF000000u;
}

void DC::MoveTo(int x, int y) {
    pos_ = QPoint(x, y);
    dotPhase_ = 0;
}

// Thin lines are drawn pixel by pixel (Bresenham), so that the end point is
// left out exactly as the old interface did; wide pens go through QPainter.
void DC::LineTo(int x, int y) {
    QPoint from = pos_;
    pos_ = QPoint(x, y);
    if (pen_.style == PS_NULL) return;
    if (pen_.width > 1 || !target_) {
        QPainter& p = painter();
        applyPen(p);
        p.drawLine(from, QPoint(x, y));
        return;
    }
    endPainter();
    int x0 = from.x(), y0 = from.y();
    int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
    int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
    int err = dx + dy;
    const QRgb ink = pen_.color.rgb();
    const QRgb gap = bk_.rgb();
    while (x0 != x || y0 != y) {
        if (pen_.style == PS_DOT) {
            bool on = (dotPhase_ / 3) % 2 == 0;
            if (on) plot(x0 + org_.x(), y0 + org_.y(), ink);
            else if (bkMode_ == OPAQUE) plot(x0 + org_.x(), y0 + org_.y(), gap);
            dotPhase_ = (dotPhase_ + 1) % 6;
        } else {
            plot(x0 + org_.x(), y0 + org_.y(), ink);
        }
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

void DC::Rectangle(int l, int t, int r, int b) {
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    if (r - l < 1 || b - t < 1) return;
    QPainter& p = painter();
    if (pen_.style == PS_NULL) {
        // without an outline the filled area is one pixel smaller each way
        if (brush_.kind != Brush::Hollow && r - l > 1 && b - t > 1) {
            p.setPen(Qt::NoPen);
            applyBrush(p);
            p.drawRect(QRect(l, t, r - l - 1, b - t - 1));
        }
        return;
    }
    applyPen(p);
    applyBrush(p);
    if (pen_.width <= 1) {
        p.drawRect(QRect(l, t, r - l - 1, b - t - 1));
    } else {
        // a wide pen lies centred on the edge of the box
        p.drawRect(QRectF(l + 0.5, t + 0.5, r - l - 1, b - t - 1));
    }
}

void DC::Ellipse(int l, int t, int r, int b) {
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    if (r - l < 1 || b - t < 1) return;
    QPainter& p = painter();
    applyPen(p);
    applyBrush(p);
    p.drawEllipse(QRect(l, t, r - l - 1, b - t - 1));
}

void DC::Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    if (pen_.style == PS_NULL) return;
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    if (r - l < 1 || b - t < 1) return;
    const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
    // angles in degrees, counter-clockwise on the screen (y grows downwards)
    double a1 = qRadiansToDegrees(std::atan2(cy - y1, x1 - cx));
    double a2 = qRadiansToDegrees(std::atan2(cy - y2, x2 - cx));
    double span = a2 - a1;
    while (span <= 0) span += 360.0;
    if (span > 360.0) span -= 360.0;
    QPainter& p = painter();
    applyPen(p);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRect(l, t, r - l - 1, b - t - 1), qRound(a1 * 16), qRound(span * 16));
}

void DC::Polygon(const std::vector<QPoint>& pts) {
    if (pts.size() < 2) return;
    QPainter& p = painter();
    applyPen(p);
    applyBrush(p);
    p.drawPolygon(pts.data(), static_cast<int>(pts.size()), Qt::OddEvenFill);
}

void DC::FillRect(const QRect& r, const Brush& b) {
    if (b.kind == Brush::Hollow || r.isEmpty()) return;
    Brush keep = brush_;
    brush_ = b;
    QPainter& p = painter();
    p.setPen(Qt::NoPen);
    applyBrush(p);
    p.drawRect(r);
    brush_ = keep;
}

void DC::TextOut(int x, int y, const QString& s) {
    QPainter& p = painter();
    p.setFont(font_.font);
    QFontMetrics fm(font_.font);
    if (bkMode_ == OPAQUE) p.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), bk_);
    p.setPen(text_);
    p.drawText(QPoint(x, y + fm.ascent()), s);
}

QSize DC::GetTextExtent(const QString& s) {
    QFontMetrics fm(font_.font);
    return QSize(fm.horizontalAdvance(s), fm.height());
}

bool DC::BitBlt(int x, int y, int w, int h, const DC& src, int sx, int sy, std::uint32_t rop) {
    const QImage* simg = src.target_;
    if (!simg || w <= 0 || h <= 0) return false;
    if (!target_ && rop != SRCCOPY) return false;
    if (rop == SRCCOPY) {
        QPainter& p = painter();
        p.setCompositionMode(QPainter::CompositionMode_Source);
        const int sr = src.ratio();
        p.drawImage(QRect(x, y, w, h), *simg, QRect(sx * sr, sy * sr, w * sr, h * sr));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        return true;
    }
    endPainter();
    const std::uint8_t index = static_cast<std::uint8_t>(rop >> 16);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            int dx = x + i + org_.x(), dy = y + j + org_.y();
            if (!inClip(dx, dy)) continue;
            const int sr = src.ratio();
            int px = (sx + i) * sr, py = (sy + j) * sr;
            QRgb s = (px >= 0 && py >= 0 && px < simg->width() && py < simg->height())
                         ? simg->pixel(px, py) : 0xFF000000u;
            plot(dx, dy, TernaryRop(index, patternAt(dx, dy), s, pixelAt(dx, dy)));
        }
    }
    return true;
}

void DC::SetPixel(int x, int y, QColor c) {
    if (!target_) {
        painter().fillRect(x, y, 1, 1, c);
        return;
    }
    endPainter();
    plot(x + org_.x(), y + org_.y(), c.rgb());
}

QRgb DC::GetPixel(int x, int y) const {
    if (!target_) return 0;
    x += org_.x();
    y += org_.y();
    const int r = ratio();
    if (x < 0 || y < 0 || x >= target_->width() / r || y >= target_->height() / r) return 0;
    // pending painter work is already in the image: the raster engine draws at once
    return pixelAt(x, y);
}

}  // namespace kaldora::platform
