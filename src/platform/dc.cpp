#include "platform/dc.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>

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
    : target_(target),
      device_(target),
      brush_(StockBrush(WHITE_BRUSH)),
      font_(StockFont(SYSTEM_FONT)) {}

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
    fontId_ = -1;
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
    fastAreaFor_ = nullptr;
}

QPoint DC::SetViewportOrg(QPoint org) {
    endPainter();
    std::swap(org, org_);
    return org;
}

QColor DC::SetTextColor(QColor c) {
    std::swap(c, text_);
    return c;
}
QColor DC::SetBkColor(QColor c) {
    std::swap(c, bk_);
    return c;
}
int DC::SetBkMode(int mode) {
    std::swap(mode, bkMode_);
    return mode;
}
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
// Read once per device: every line and text of a picture asks for it.
int DC::ratio() const {
    if (ratioFor_ != device_) {
        ratio_ = std::max(1, qRound(device_->devicePixelRatio()));
        ratioFor_ = device_;
    }
    return ratio_;
}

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
        if (wideLine(from, QPoint(x, y))) return;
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
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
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
    if (stampedEllipse(l, t, r, b)) return;
    QPainter& p = painter();
    applyPen(p);
    applyBrush(p);
    p.drawEllipse(QRect(l, t, r - l - 1, b - t - 1));
}

namespace {

// The device pixels the painter covers for the outline of one ellipse size
// with one pen: runs (row, first, last) relative to the stamp's corner, the
// ellipse's box standing `pad` logical pixels in from it. Drawn once by the
// painter itself; the painter's unsmoothed outline of a box moved by whole
// pixels is the same pixels moved, so every loop of a picture (tens of
// thousands of arcs, a loop in twenty) is this copy.
struct EllipseStamp {
    int w = 0, h = 0, pen = 0, ratio = 0, pad = 0;
    std::vector<std::array<int, 3>> runs;
};

constexpr int kMaxStamp = 512;  // logical pixels each way

std::vector<EllipseStamp>& EllipseStamps() {
    static std::vector<EllipseStamp> stamps;
    return stamps;
}

}  // namespace

// Hollow ellipses with a wide solid pen, stamped straight into the pixels.
bool DC::stampedEllipse(int l, int t, int r, int b) {
    if (!target_ || pen_.style != PS_SOLID || pen_.width <= 1 || pen_.color.alpha() != 255 ||
        brush_.kind != Brush::Hollow || target_->depth() != 32)
        return false;
    const std::optional<QRect> area = wideLineRect();
    if (!area) return false;
    const int ratio = this->ratio(), w = r - l, h = b - t;
    if (w > kMaxStamp || h > kMaxStamp) return false;  // big ones: the painter, without a big stamp
    auto& stamps = EllipseStamps();
    const EllipseStamp* st = nullptr;
    for (const EllipseStamp& e : stamps)
        if (e.w == w && e.h == h && e.pen == pen_.width && e.ratio == ratio) st = &e;
    if (!st) {
        if (stamps.size() >= 16) stamps.clear();
        EllipseStamp e{w, h, pen_.width, ratio, pen_.width + 2, {}};
        QImage img(QSize(w + 2 * e.pad, h + 2 * e.pad) * ratio,
                   QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(ratio);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        applyPen(p);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRect(e.pad, e.pad, w - 1, h - 1));
        p.end();
        for (int y = 0; y < img.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < img.width();) {
                if (qAlpha(row[x]) == 0) {
                    ++x;
                    continue;
                }
                const int x0 = x;
                while (x < img.width() && qAlpha(row[x]) != 0) ++x;
                e.runs.push_back({y, x0, x - 1});
            }
        }
        stamps.push_back(std::move(e));
        st = &stamps.back();
    }
    const int ox = (l + org_.x() - st->pad) * ratio, oy = (t + org_.y() - st->pad) * ratio;
    const QRgb ink = pen_.color.rgb();
    uchar* bits = target_->bits();
    const qsizetype bpl = target_->bytesPerLine();
    for (const auto& run : st->runs) {
        const int y = oy + run[0];
        if (y < area->top() || y > area->bottom()) continue;
        const int xa = std::max(area->left(), ox + run[1]),
                  xb = std::min(area->right(), ox + run[2]);
        QRgb* row = reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(y) * bpl);
        for (int x = xa; x <= xb; ++x) row[x] = ink;
    }
    return true;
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
    Polygon(pts.data(), static_cast<int>(pts.size()));
}

void DC::Polygon(const QPoint* pts, int count) {
    if (count < 2) return;
    if (target_ && pen_.style == PS_SOLID && pen_.width > 1 && brush_.kind == Brush::Solid &&
        target_->depth() == 32 && wideLineRect()) {
        // the fill, then the outline with the fast wide lines
        fillPolygon(pts, count, brush_.color.rgb());
        for (int i = 0; i < count; ++i) wideLine(pts[i], pts[(i + 1) % count]);
        return;
    }
    QPainter& p = painter();
    applyPen(p);
    applyBrush(p);
    p.drawPolygon(pts, count, Qt::OddEvenFill);
}

// A triangle (the arrowheads; pts are logical positions plus the viewport
// origin), cut to `area`: its long edge against the two short ones, in 16.16
// fixed point (x - 0.5 at each row centre).
void DC::fillTriangle(const QPoint* pts, QRgb colour, const QRect& area) {
    const int r = ratio();
    uchar* bits = target_->bits();
    const qsizetype bpl = target_->bytesPerLine();
    QPoint v[3] = {pts[0] * r, pts[1] * r, pts[2] * r};
    std::sort(v, v + 3, [](const QPoint& a, const QPoint& b) { return a.y() < b.y(); });
    if (v[2].y() == v[0].y()) return;
    const int y0 = std::max(area.top(), v[0].y());
    const int y1 = std::min(area.bottom(), v[2].y() - 1);
    auto edge = [](const QPoint& a, const QPoint& b) {
        return b.y() == a.y() ? 0.0 : static_cast<double>(b.x() - a.x()) / (b.y() - a.y());
    };
    const double sLong = edge(v[0], v[2]), sUp = edge(v[0], v[1]), sDown = edge(v[1], v[2]);
    // 16.16 fixed point, rounded half away from zero (as llround; x - trunc(x) is exact)
    auto fx = [](double x) {
        const double v = x * 65536.0, t = std::trunc(v);
        return static_cast<std::int64_t>(t) + (std::fabs(v - t) >= 0.5 ? (v < 0 ? -1 : 1) : 0);
    };
    const std::int64_t dLong = fx(sLong), dUp = fx(sUp), dDown = fx(sDown);
    const double c0 = y0 + 0.5;
    std::int64_t xl = fx(v[0].x() + (c0 - v[0].y()) * sLong - 0.5);
    std::int64_t xu = fx(v[0].x() + (c0 - v[0].y()) * sUp - 0.5);
    std::int64_t xd = fx(v[1].x() + (c0 - v[1].y()) * sDown - 0.5);
    QRgb* row = reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(y0) * bpl);
    for (int y = y0; y <= y1; ++y, xl += dLong, xu += dUp, xd += dDown, row += bpl / 4) {
        const std::int64_t xr = y < v[1].y() ? xu : xd;  // row centre above the middle vertex
        const std::int64_t lo = std::min(xl, xr), hi = std::max(xl, xr);
        const int xa = static_cast<int>(std::max<std::int64_t>(area.left(), (lo + 65535) >> 16));
        const int xb = static_cast<int>(std::min<std::int64_t>(area.right(), hi >> 16));
        for (int x = xa; x <= xb; ++x) row[x] = colour;
    }
}

// Fills a polygon in one colour by the even-odd rule: the device pixels whose
// centres lie inside, scan line by scan line, straight into the target.
void DC::fillPolygon(const QPoint* logical, int count, QRgb colour) {
    const std::optional<QRect> area = wideLineRect();
    if (!area || area->isEmpty() || count < 3) return;
    if (count == 3) {
        const QPoint tri[3] = {logical[0] + org_, logical[1] + org_, logical[2] + org_};
        fillTriangle(tri, colour, *area);
        return;
    }
    std::vector<QPoint> pts(logical, logical + count);
    for (QPoint& q : pts) q += org_;
    const double r = ratio();
    uchar* bits = target_->bits();
    const qsizetype bpl = target_->bytesPerLine();
    auto span = [&](int y, double xl, double xr) {
        if (xl > xr) std::swap(xl, xr);
        const int xa = std::max(area->left(), static_cast<int>(std::ceil(xl - 0.5)));
        const int xb = std::min(area->right(), static_cast<int>(std::floor(xr - 0.5)));
        QRgb* row = reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(y) * bpl);
        for (int x = xa; x <= xb; ++x) row[x] = colour;
    };
    struct Edge {
        double ay, by, x0, slope;
    };  // x at row centre cy: x0 + cy * slope
    Edge edges[16];
    std::vector<Edge> many;
    Edge* e = edges;
    if (pts.size() > 16) {
        many.resize(pts.size());
        e = many.data();
    }
    int ne = 0;
    double top = 1e300, bottom = -1e300;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const QPoint& pa = pts[i];
        const QPoint& pb = pts[(i + 1) % pts.size()];
        const double ax = pa.x() * r, ay = pa.y() * r, bx = pb.x() * r, by = pb.y() * r;
        top = std::min(top, ay);
        bottom = std::max(bottom, ay);
        if (ay == by) continue;  // level edges cross no row centre
        const double slope = (bx - ax) / (by - ay);
        e[ne++] = Edge{std::min(ay, by), std::max(ay, by), ax - ay * slope, slope};
    }
    const int y0 = static_cast<int>(std::max<double>(area->top(), std::ceil(top - 0.5)));
    const int y1 = static_cast<int>(std::min<double>(area->bottom(), std::floor(bottom - 0.5)));
    double xsLocal[16];
    std::vector<double> xsMany(pts.size() > 16 ? pts.size() : 0);
    double* xs = pts.size() > 16 ? xsMany.data() : xsLocal;
    for (int y = y0; y <= y1; ++y) {
        const double cy = y + 0.5;
        int k = 0;
        for (int i = 0; i < ne; ++i)
            if (e[i].ay <= cy && cy < e[i].by) xs[k++] = e[i].x0 + cy * e[i].slope;
        std::sort(xs, xs + k);
        for (int i = 0; i + 1 < k; i += 2) span(y, xs[i], xs[i + 1]);
    }
}

// Where wide solid lines may be drawn pixel by pixel: the target's device
// rectangle, cut to the clip when that is one rectangle. Nothing when the
// clip is of another shape (then QPainter draws).
std::optional<QRect> DC::wideLineRect() const {
    if (!target_) return std::nullopt;  // a vector device: no pixels to write
    if (fastAreaFor_ == target_ && fastAreaSize_ == target_->size()) return fastArea_;
    fastAreaFor_ = target_;
    fastAreaSize_ = target_->size();
    fastArea_ = computeFastArea();
    return fastArea_;
}

std::optional<QRect> DC::computeFastArea() const {
    const int r = ratio();
    QRect area(0, 0, target_->width(), target_->height());
    if (clip_) {
        if (clip_->rectCount() > 1) return std::nullopt;
        const QRect c = clip_->boundingRect();
        area &= QRect(c.x() * r, c.y() * r, c.width() * r, c.height() * r);
    }
    return area;
}

namespace {

// The pixels of a wide line along its major axis m = from..to: at each m the
// t pixels across it from c + lo, c = the minor coordinate (32.32 fixed point
// in n), cut to nlo..nhi. T = t known at compile time (0: not known). Pixel
// (m, k) lies at px[m * walk + k * step].
template <int T> void WideRun(QRgb* px, qsizetype step, qsizetype walk, std::int64_t from,
                              std::int64_t to, std::int64_t n, std::int64_t slope, std::int64_t lo,
                              std::int64_t nlo, std::int64_t nhi, QRgb ink, std::int64_t t = T) {
    const std::int64_t width = T ? T : t;
    for (std::int64_t m = from; m <= to; ++m, n += slope) {
        const std::int64_t c = (n >> 32) + lo;
        QRgb* q = px + m * walk;
        if (c >= nlo && c + width - 1 <= nhi) {
            q += c * step;
            if constexpr (T > 0) {
                for (int k = 0; k < T; ++k) q[k * step] = ink;
            } else {
                for (std::int64_t k = 0; k < width; ++k) q[k * step] = ink;
            }
        } else {
            const std::int64_t k0 = std::max(c, nlo), k1 = std::min(c + width - 1, nhi);
            for (std::int64_t k = k0; k <= k1; ++k) q[k * step] = ink;
        }
    }
}

}  // namespace

// A solid line of the pen's width, centred on the thin line between the two
// points and including both, as the stroker draws it without its round caps
// (at widths of a few pixels they add nothing visible). Drawn straight into
// the target's pixels, at device resolution: far cheaper than stroking, which
// a picture of tens of thousands of arcs needs. False when it cannot be used.
bool DC::wideLine(QPoint a, QPoint b) {
    if (!target_ || pen_.style != PS_SOLID || pen_.width > 8 || target_->depth() != 32)
        return false;
    const std::optional<QRect> area = wideLineRect();
    if (!area) return false;
    if (area->isEmpty()) return true;
    const int r = ratio();
    a += org_;
    b += org_;
    const std::int64_t t = static_cast<std::int64_t>(pen_.width) * r;  // thickness in device pixels
    std::int64_t x0 = static_cast<std::int64_t>(a.x()) * r,
                 y0 = static_cast<std::int64_t>(a.y()) * r;
    std::int64_t x1 = static_cast<std::int64_t>(b.x()) * r,
                 y1 = static_cast<std::int64_t>(b.y()) * r;
    const QRgb ink = pen_.color.rgb();
    const std::int64_t L = area->left(), T = area->top(), R = area->right(), B = area->bottom();
    const std::int64_t lo = -(t / 2);  // the span across the line starts here
    uchar* bits = target_->bits();
    const qsizetype bpl = target_->bytesPerLine();
    const bool xMajor = std::llabs(x1 - x0) >= std::llabs(y1 - y0);
    if (!xMajor) {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    if (x1 < x0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const std::int64_t dx = x1 - x0, dy = y1 - y0;
    // only the part of the major axis that can touch the area
    const std::int64_t mlo = xMajor ? L : T, mhi = xMajor ? R : B;
    const std::int64_t nlo = xMajor ? T : L, nhi = xMajor ? B : R;
    const std::int64_t from = std::max(x0, mlo), to = std::min(x1, mhi);
    if (from > to) return true;
    // the minor coordinate in 32.32 fixed point, rounded half up; |slope| <= 1
    const std::int64_t slope =
        dx == 0 ? 0 : static_cast<std::int64_t>(static_cast<double>(dy) / dx * 4294967296.0);
    const std::int64_t n0 = (y0 << 32) + (from - x0) * slope + (std::int64_t{1} << 31);
    QRgb* const px = reinterpret_cast<QRgb*>(bits);
    const qsizetype stride = bpl / 4;
    // step: from one pixel to the next across the line; walk: along it
    const qsizetype step = xMajor ? stride : 1, walk = xMajor ? 1 : stride;
    switch (t) {
    case 2: WideRun<2>(px, step, walk, from, to, n0, slope, lo, nlo, nhi, ink); break;
    case 4: WideRun<4>(px, step, walk, from, to, n0, slope, lo, nlo, nhi, ink); break;
    default: WideRun<0>(px, step, walk, from, to, n0, slope, lo, nlo, nhi, ink, t); break;
    }
    return true;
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

namespace {

// Opaque texts as drawn once: the background box of the text's advance and
// height with the text on it, at one device pixel ratio. A picture writes the
// same few numbers thousands of times (every arc's label); copying the box is
// far cheaper than laying the text out again.
struct TextKey {
    QString text;
    int font;
    QRgb ink, bk;
    int ratio;
    bool operator==(const TextKey&) const = default;
};
struct TextKeyHash {
    std::size_t operator()(const TextKey& k) const {
        return qHashMulti(0, k.text, k.font, k.ink, k.bk, k.ratio);
    }
};
constexpr std::size_t kTextCacheSize = 8192;  // boxes kept; all dropped when full

std::unordered_map<TextKey, QImage, TextKeyHash>& TextCache() {
    static std::unordered_map<TextKey, QImage, TextKeyHash> cache;
    return cache;
}

int FontId(const QFont& f) {
    static QHash<QString, int> ids;
    const QString key = f.key();
    auto it = ids.constFind(key);
    if (it != ids.constEnd()) return *it;
    const int id = static_cast<int>(ids.size());
    ids.insert(key, id);
    return id;
}

}  // namespace

// Short Latin-1 texts (every number of a picture) are looked up by their
// bytes in an open-addressed table: no string is made, hashed by Qt or
// compared as UTF-16 on the way. Longer or other texts use the map above.
namespace {

constexpr int kShortText = 24;
struct ShortKey {
    QRgb ink = 0, bk = 0;
    std::uint16_t font = 0;
    std::uint8_t ratio = 0, len = 0;
    char text[kShortText] = {};
    bool operator==(const ShortKey& o) const {
        return ink == o.ink && bk == o.bk && font == o.font && ratio == o.ratio && len == o.len &&
               std::memcmp(text, o.text, len) == 0;
    }
};
// The box's pixels are kept in the slot's own block (not a QImage, whose
// header would be one more scattered read per text).
struct ShortSlot {
    ShortKey key;
    bool used = false;
    int w = 0, h = 0;  // device pixels
    std::vector<QRgb> px;
};
constexpr std::size_t kShortSlots = 2 * kTextCacheSize;  // a power of two: at most half full

struct ShortCache {
    std::vector<ShortSlot> table = std::vector<ShortSlot>(kShortSlots);
    std::size_t used = 0;
};
ShortCache& TheShortCache() {
    static ShortCache cache;
    return cache;
}

std::size_t HashOf(const ShortKey& k) {
    std::uint64_t h = 1469598103934665603ULL;  // FNV-1a over the text, then the style mixed in
    for (int i = 0; i < k.len; ++i)
        h = (h ^ static_cast<unsigned char>(k.text[i])) * 1099511628211ULL;
    h ^= (static_cast<std::uint64_t>(k.ink) << 32 | k.bk) * 0x9E3779B97F4A7C15ULL;
    h ^= (static_cast<std::uint64_t>(k.font) << 8 | k.ratio) * 0xC2B2AE3D27D4EB4FULL;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

}  // namespace

// The opaque box of s as the text path would draw it: background, then text.
QImage DC::textBox(const QString& s) const {
    const int r = ratio();
    QFontMetrics fm(font_.font);
    const QSize box(fm.horizontalAdvance(s), fm.height());
    if (box.isEmpty()) return {};
    QImage img(box * r, QImage::Format_RGB32);
    img.setDevicePixelRatio(r);
    img.fill(bk_);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(font_.font);
    p.setPen(text_);
    p.drawText(QPoint(0, fm.ascent()), s);
    p.end();
    return img;
}

// Copies a text box of w x h device pixels (rows `stride` pixels apart) to
// logical (x, y), cut to the fast area.
void DC::putBox(int x, int y, const QRgb* px, int w, int h, qsizetype stride, const QRect& area) {
    if (w <= 0 || h <= 0) return;
    const int r = ratio();
    x += org_.x();
    y += org_.y();
    const QRect to = QRect(x * r, y * r, w, h) & area;
    if (to.isEmpty()) return;
    uchar* bits = target_->bits();
    const qsizetype bpl = target_->bytesPerLine();
    for (int row = to.top(); row <= to.bottom(); ++row) {
        const QRgb* from = px + (row - y * r) * stride + (to.left() - x * r);
        std::memcpy(bits + row * bpl + static_cast<qsizetype>(to.left()) * 4, from,
                    static_cast<std::size_t>(to.width()) * 4);
    }
}

bool DC::cachedText(int x, int y, const QString& s) {
    if (!target_ || bkMode_ != OPAQUE || target_->depth() != 32 || s.isEmpty()) return false;
    const std::optional<QRect> area = wideLineRect();
    if (!area) return false;
    if (s.size() <= kShortText) {
        char bytes[kShortText];
        bool latin1 = true;
        for (qsizetype i = 0; i < s.size() && latin1; ++i) {
            const char16_t c = s[i].unicode();
            latin1 = c < 256;
            bytes[i] = static_cast<char>(c);
        }
        if (latin1) return cachedText(x, y, bytes, static_cast<int>(s.size()));
    }
    const int r = ratio();
    if (fontId_ < 0) fontId_ = FontId(font_.font);
    auto& cache = TextCache();
    TextKey key{s, fontId_, text_.rgb(), bk_.rgb(), r};
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() >= kTextCacheSize) cache.clear();
        it = cache.emplace(std::move(key), textBox(s)).first;
    }
    const QImage& box = it->second;
    if (!box.isNull())
        putBox(x, y, reinterpret_cast<const QRgb*>(box.constBits()), box.width(), box.height(),
               box.bytesPerLine() / 4, *area);
    return true;
}

bool DC::cachedText(int x, int y, const char* s, int count) {
    if (count > kShortText) return cachedText(x, y, QString::fromLatin1(s, count));
    if (!target_ || bkMode_ != OPAQUE || target_->depth() != 32 || count <= 0) return false;
    const std::optional<QRect> area = wideLineRect();
    if (!area) return false;
    if (fontId_ < 0) fontId_ = FontId(font_.font);
    ShortKey key;
    key.ink = text_.rgb();
    key.bk = bk_.rgb();
    key.font = static_cast<std::uint16_t>(fontId_);
    key.ratio = static_cast<std::uint8_t>(ratio());
    key.len = static_cast<std::uint8_t>(count);
    std::memcpy(key.text, s, static_cast<std::size_t>(count));
    ShortCache& cache = TheShortCache();
    std::size_t i = HashOf(key) & (kShortSlots - 1);
    while (cache.table[i].used && !(cache.table[i].key == key)) i = (i + 1) & (kShortSlots - 1);
    if (!cache.table[i].used) {
        if (cache.used >= kTextCacheSize) {
            // all dropped when half full, so that probes stay short
            for (ShortSlot& slot : cache.table) slot = ShortSlot{};
            cache.used = 0;
            i = HashOf(key) & (kShortSlots - 1);
        }
        ShortSlot& slot = cache.table[i];
        slot.key = key;
        slot.used = true;
        const QImage box = textBox(QString::fromLatin1(s, count));
        slot.w = box.width();
        slot.h = box.height();
        slot.px.resize(static_cast<std::size_t>(slot.w) * static_cast<std::size_t>(slot.h));
        for (int row = 0; row < slot.h; ++row)
            std::memcpy(
                slot.px.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(slot.w),
                box.constScanLine(row), static_cast<std::size_t>(slot.w) * 4);
        ++cache.used;
    }
    const ShortSlot& slot = cache.table[i];
    putBox(x, y, slot.px.data(), slot.w, slot.h, slot.w, *area);
    return true;
}

void DC::TextOut(int x, int y, const QString& s) {
    if (!target_) {
        // A vector device gets the glyphs as outlines: the picture then
        // looks the same whatever fonts the machine that shows it has.
        QPainter& p = painter();
        QFontMetrics fm(font_.font);
        if (bkMode_ == OPAQUE) p.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), bk_);
        QPainterPath path;
        path.addText(QPointF(x, y + fm.ascent()), font_.font, s);
        p.fillPath(path, text_);
        return;
    }
    if (cachedText(x, y, s)) return;
    QPainter& p = painter();
    p.setFont(font_.font);
    QFontMetrics fm(font_.font);
    if (bkMode_ == OPAQUE) p.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), bk_);
    p.setPen(text_);
    p.drawText(QPoint(x, y + fm.ascent()), s);
}

void DC::TextOut(int x, int y, const char* s, int count) {
    if (count < 0) count = static_cast<int>(std::strlen(s));
    if (cachedText(x, y, s, count)) return;
    TextOut(x, y, QString::fromLatin1(s, count));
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
                         ? simg->pixel(px, py)
                         : 0xFF000000u;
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
