#include "views/network_draw.h"

#include <QString>
#include <algorithm>
#include <cmath>

#include "branchbound/store.h"
#include "generalized/gen_pivot.h"
#include "model/textfile.h"
#include "platform/dc.h"
#include "pure/start.h"
#include "views/integer_result.h"
#include "views/numtext.h"

namespace kaldora {

using platform::Brush;
using platform::DC;
using platform::Pen;

QFont NetFont() {
    QFont f(QStringLiteral("DejaVu Sans Condensed"));
    f.setPixelSize(12);
    f.setBold(true);
    return f;
}

std::int64_t nint(double z) {
    if (!std::isfinite(z)) return z > 0 ? INT32_MAX : (z < 0 ? INT32_MIN : 0);
    z = std::clamp(z, -9.0e15, 9.0e15);
    return static_cast<std::int64_t>(std::nearbyint(z));  // the default rounding mode: ties to even
}

int Clamp16(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -32768, 32767)); }

namespace {

QString Txt(const std::string& s) { return QString::fromStdString(s); }
int Len(const std::string& s) { return static_cast<int>(s.size()); }
// Texts are written as plain single-byte characters: 8 pixels each.
int RealLen(double x) { return Len(Real(x, 1, 1)); }

bool InRange(const TPointerArray& a, node x) { return x < a.size(); }

// Displayed bounds of an arc: a generalized flipped arc holds its negated
// flow variable.
void Bounds(const Model& M, const arcdata* p, double& L, double& U) {
    if (M.generalized && p->flipped) {
        L = -p->a - std::fabs(p->cap);
        U = -p->a;
    } else {
        L = p->a;
        U = p->a + std::fabs(p->cap);
    }
}

void Text(DC& dc, int x, int y, const QString& s) { dc.TextOut(Clamp16(x), Clamp16(y), s); }

void SolidPen(DC& dc, const QColor& c, int width) {
    dc.SelectObject(Pen{platform::PS_SOLID, width, c});
}

double Flow(const Model& M, const arcdata* p, const TPointerArray& pre1,
            const TRealarray& netcap1) {
    return ArcFlow(M, p, pre1, netcap1);
}

// The flow label at the arc's label anchor, in its bound colour.
void FlowLabel(DC& dc, const Model& M, const NetPixels& px, const arcdata* p, double flow) {
    QPoint a = CoordHalfTak(px, p, flow);
    KleurBepalingStroom(dc, M, flow, p);
    OutTextReal(dc, a.x(), a.y(), flow, 1, 1);
}

static_assert(kLoopGrowth == 3 * kLabelLine, "a larger loop's labels take three lines");

// A loop's circle in pixels. The first loop at a node: a circle of diameter
// ysize div 10 through the node, right of it in the window's right half,
// left of it otherwise, on the other side when the window's edge would cut
// it; each later one `kLoopGrowth` more in radius per rank.
struct LoopBox {
    int l, t, r, b;
    bool right;
    int width, half;  // the diameter across, the radius up and down
    int rank;
};
LoopBox LoopOf(const NetPixels& px, const arcdata* tak) {
    const QPoint P = px.P[tak->v];
    const int h = px.ysize;
    LoopBox o{};
    o.rank = LoopRank(px.loops, tak);
    o.width = h / 10 + 2 * kLoopGrowth * o.rank;
    o.half = h / 20 + kLoopGrowth * o.rank;
    o.right = LoopOnRight(P.x(), px.xsize, h, o.rank);
    o.l = o.right ? P.x() : Clamp16(P.x() - o.width);
    o.r = o.right ? Clamp16(P.x() + o.width) : P.x();
    o.t = Clamp16(P.y() - o.half);
    o.b = Clamp16(P.y() + std::abs(o.half));
    return o;
}

// A loop's label of `len` characters (8 pixels each) starting at x: a node
// in the window keeps it inside, 2 pixels from either edge, where the side
// of the window would cut it.
std::int64_t LoopLabelInWindow(const NetPixels& px, const arcdata* tak, std::int64_t x, int len) {
    const int X = px.P[tak->v].x();
    if (X < 0 || X > px.xsize) return x;
    if (x + 8 * len > px.xsize - 2) x = px.xsize - 2 - 8 * len;
    return std::max<std::int64_t>(x, 2);
}

}  // namespace

// A generalized pivot turns its leaving arc when the arc leaves above its
// capacity (its saved netcap below 0): the record then holds the negated
// flow variable. The saved arrays still describe the arc as it was stored
// before the pivot, so its saved flow is read with that storage: not
// flipped <-> flipped, lower bound a0 = -a - cap. A pure arc's record turns
// as well, but its flow reads the same either way round.
bool TurnedByLastPivot(const Model& M, const arcdata* p) {
    const node u = M.u;
    return M.generalized && !M.finished && p && p == M.k && u < M.oldpre.size() &&
           u < M.oldnetcap.size() && M.oldpre[u] == p && M.oldnetcap[u] < 0;
}

namespace {
// The arrays are the ones saved before the last pivot, whose repair then
// moved the arc to its other bound: they describe it stored the other way.
bool RepairedSince(const Model& M, const arcdata* p, const TPointerArray& pre1) {
    return &pre1 == &M.oldpre && !M.finished && TurnedByLastRepair(M, p);
}
}  // namespace

double ArcFlow(const Model& M, const arcdata* p, const TPointerArray& pre1,
               const TRealarray& netcap1) {
    // saved arrays that were never made (no pivot yet): no tree arc there
    const std::size_t top = std::max(p->v, p->w);
    if (top >= pre1.size() || top >= netcap1.size()) {
        static const TPointerArray none(nmax + 1, nullptr);
        static const TRealarray zero(nmax + 1, 0.0);
        return Bepaalstroom(const_cast<arcdata*>(p), none, zero, M.generalized);
    }
    if (RepairedSince(M, p, pre1)) {
        // moved to its other bound after the pivot: before it, the arc lay
        // at the bound of its other storage
        arcdata before = *p;
        arcpointer b = &before;
        DraaiTakOm(b);
        return Bepaalstroom(b, pre1, netcap1, M.generalized);
    }
    if (&pre1 == &M.oldpre && TurnedByLastPivot(M, p)) {
        const double r = std::fabs(p->cap);
        const double d = r - netcap1[M.u];  // the stored flow above its lower bound
        const double a0 = -p->a - p->cap;
        const double flow = p->flipped ? d + a0 : (r - d) - a0 - p->cap;
        return std::fabs(flow) < eps ? 0 : flow;
    }
    return Bepaalstroom(const_cast<arcdata*>(p), pre1, netcap1, M.generalized);
}

namespace {
// The first slot of an arc in the table of NetPixels::drop (size a power of 2).
std::size_t DropSlot(const arcdata* p, std::size_t size) {
    const auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p) >> 4) *
                   0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> 32) & (size - 1);
}
}  // namespace

NetPixels NetToPixels(const Model& M, const TPointArray& nwc, int xsize, int ysize) {
    NetPixels px;
    px.xsize = std::max(xsize, 0);
    px.ysize = std::max(ysize, 0);
    px.drawable = px.xsize > 0 && px.ysize > kNetTopBand;
    px.P.assign(static_cast<std::size_t>(M.n) + 1, QPoint());
    for (int x = 1; x <= M.n && x < static_cast<int>(nwc.size()); ++x) {
        // 64-bit products: a far-away node must clamp, not wrap around
        const std::int64_t X = static_cast<std::int64_t>(nwc[x].X) * px.xsize;
        const std::int64_t Y = static_cast<std::int64_t>(px.ysize - kNetTopBand) * nwc[x].Y;
        px.P[x] = QPoint(Clamp16(nint(static_cast<double>(X) / 1000.0)),
                         Clamp16(nint(static_cast<double>(Y) / 1000.0 + kNetTopBand)));
    }
    // Arcs between the same two nodes, ranked in the order they were read:
    // the arcs are grouped by their lower end, keeping that order (a counting
    // sort), and within a group each arc is counted against the higher end it
    // goes to. The records are walked as they lie in the model, not along the
    // lists: this runs at every paint.
    struct Ends {
        node low, high;
        const arcdata* p;
    };
    std::vector<Ends> arcs;
    arcs.reserve(M.arcs.size());
    std::vector<int> first(static_cast<std::size_t>(M.n) + 2, 0);
    bool loops = false;
    for (const auto& rec : M.arcs) {
        const arcdata* p = rec.get();
        const node low = std::min(p->v, p->w), high = std::max(p->v, p->w);
        loops = loops || low == high;
        if (low == high || high > M.n) continue;
        arcs.push_back({low, high, p});
        ++first[low + 1];
    }
    for (int a = 1; a <= M.n + 1; ++a) first[a] += first[a - 1];
    std::vector<Ends> grouped(arcs.size());
    {
        std::vector<int> at(first.begin(), first.end() - 1);
        for (const Ends& e : arcs) grouped[at[e.low]++] = e;
    }
    std::vector<std::pair<const arcdata*, int>> twins;
    std::vector<node> stamp(static_cast<std::size_t>(M.n) + 1, 0);
    std::vector<int> count(static_cast<std::size_t>(M.n) + 1, 0);
    std::vector<const arcdata*> firstArc(static_cast<std::size_t>(M.n) + 1, nullptr);
    for (int a = 1; a <= M.n; ++a)
        for (int i = first[a]; i < first[a + 1]; ++i) {
            const arcdata* p = grouped[i].p;
            const node b = grouped[i].high;
            if (stamp[b] != a) {
                stamp[b] = static_cast<node>(a);
                count[b] = 0;
                firstArc[b] = p;
            }
            if (count[b] == 1) twins.push_back({firstArc[b], 0});  // the first keeps its place
            if (count[b] >= 1) twins.push_back({p, count[b] * kLabelLine});
            ++count[b];
        }
    if (loops) px.loops = LaterLoops(M);
    // an open-addressing table on the arcs' addresses: the picture asks for
    // every arc, most of which are not there
    if (!twins.empty()) {
        std::size_t size = 16;
        while (size < 2 * twins.size()) size *= 2;
        px.drop.assign(size, {nullptr, 0});
        for (const auto& t : twins) {
            std::size_t i = DropSlot(t.first, size);
            while (px.drop[i].first) i = (i + 1) & (size - 1);
            px.drop[i] = t;
        }
    }
    return px;
}

int LabelDrop(const NetPixels& px, const arcdata* tak) {
    const int d = TwinDrop(px, tak);
    return d < 0 ? 0 : d;
}

int TwinDrop(const NetPixels& px, const arcdata* tak) {
    const std::size_t size = px.drop.size();
    if (size == 0) return -1;
    for (std::size_t i = DropSlot(tak, size);; i = (i + 1) & (size - 1)) {
        if (px.drop[i].first == tak) return px.drop[i].second;
        if (!px.drop[i].first) return -1;
    }
}

TLongPoint PixelToNet(QPoint p, int xsize, int ysize) {
    TLongPoint t;
    if (xsize > 0) t.X = static_cast<std::int32_t>(nint(p.x() * 1000.0 / xsize));
    if (ysize > kNetTopBand)
        t.Y =
            static_cast<std::int32_t>(nint((p.y() - kNetTopBand) * 1000.0 / (ysize - kNetTopBand)));
    return t;
}

bool StoredFlipped(const Model& M, const arcdata* p, const TPointerArray& pre1) {
    return p->flipped != RepairedSince(M, p, pre1);
}

bool IsTreeArc(const arcdata* p, const TPointerArray& pre1) {
    return (InRange(pre1, p->v) && pre1[p->v] == p) || (InRange(pre1, p->w) && pre1[p->w] == p);
}

// ---------------------------------------------------------------- arcs

void Pijl(DC& dc, double hrz1, double vrt1, double hrz2, double vrt2, const arcdata* p,
          const TPointerArray& pre1, bool leaving, bool entering, bool circuit) {
    const double a = 20;
    const double b = (hrz2 - hrz1) / 10;
    const double c = (vrt1 - vrt2) / 10;  // upwards: screen y grows downwards
    const double E = 0.17453292519943295;
    const double d = a * std::sin(E) / std::cos(E);
    double bb, cc;
    if (b != 0) {
        bb = d / std::sqrt((c / b) * (c / b) + 1);
        cc = bb * c / b;
    } else {
        bb = 0;
        cc = d;
    }
    const QPoint tri[3] = {
        QPoint(Clamp16(nint(hrz2 - b)), Clamp16(nint(vrt2 + c))),
        QPoint(Clamp16(nint(hrz2 - 2 * b + cc)), Clamp16(nint(vrt2 + 2 * c + bb))),
        QPoint(Clamp16(nint(hrz2 - 2 * b - cc)), Clamp16(nint(vrt2 + 2 * c - bb))),
    };
    QColor fill = leaving              ? netcolor::red
                  : entering           ? netcolor::cyan
                  : circuit            ? netcolor::green
                  : IsTreeArc(p, pre1) ? netcolor::white
                  : p->flipped         ? netcolor::olive
                                       : netcolor::magenta;
    Brush keep = dc.SelectObject(Brush::SolidBrush(fill));
    dc.Polygon(tri, 3);
    dc.SelectObject(keep);
}

void TekenTak(DC& dc, const Model& M, const NetPixels& px, const arcdata* tak, bool leaving,
              bool entering, bool circuit) {
    if (tak->v >= px.P.size() || tak->w >= px.P.size()) return;
    const QPoint Pv = px.P[tak->v], Pw = px.P[tak->w];
    if (tak->v != tak->w) {
        dc.MoveTo(Pv.x(), Pv.y());
        dc.LineTo(Pw.x(), Pw.y());
    } else {
        const LoopBox o = LoopOf(px, tak);
        dc.Ellipse(o.l, o.t, o.r, o.b);
    }
    if (M.generalized) return;
    // the arrowhead shows the direction read from the problem file
    if (tak->flipped)
        Pijl(dc, Pw.x(), Pw.y(), Pv.x(), Pv.y(), tak, M.pre, leaving, entering, circuit);
    else Pijl(dc, Pv.x(), Pv.y(), Pw.x(), Pw.y(), tak, M.pre, leaving, entering, circuit);
}

QPoint CoordHalfTak(const NetPixels& px, const arcdata* tak, double waarde) {
    if (tak->v >= px.P.size() || tak->w >= px.P.size()) return {};
    const QPoint Pv = px.P[tak->v], Pw = px.P[tak->w];
    if (tak->v != tak->w)
        return QPoint(Clamp16(nint(0.5 * Pv.x() + 0.5 * Pw.x())),
                      Clamp16(nint(0.5 * Pv.y() + 0.5 * Pw.y()) + LabelDrop(px, tak)));
    // beside the circle's far side: a label on the left ends at the loop
    const LoopBox o = LoopOf(px, tak);
    const int len = RealLen(waarde);
    const std::int64_t x =
        o.right ? std::int64_t{Pv.x()} + o.width : std::int64_t{Pv.x()} - o.width - 8 * len;
    return QPoint(Clamp16(LoopLabelInWindow(px, tak, x, len)), o.t);
}

QColor KleurStroom(const Model& M, double flow, const arcdata* tak) {
    double L, U;
    Bounds(M, tak, L, U);
    if (flow - U > eps) return netcolor::grey;
    if (L - flow > eps) return netcolor::teal;
    return netcolor::yellow;
}

void KleurBepalingStroom(DC& dc, const Model& M, double flow, const arcdata* tak) {
    dc.SetTextColor(KleurStroom(M, flow, tak));
}

void PlaatsMultInNetwerk(DC& dc, const Model& M, const NetPixels& px, const arcdata* tak) {
    if (!M.generalized) return;
    if (tak->v >= px.P.size() || tak->w >= px.P.size()) return;
    dc.SetTextColor(netcolor::lightBlue);
    const double mv = tak->flipped ? -tak->multv : tak->multv;
    const double mw = tak->flipped ? -tak->multw : tak->multw;
    const QPoint Pv = px.P[tak->v], Pw = px.P[tak->w];
    if (tak->v != tak->w) {
        const int drop = LabelDrop(px, tak);
        OutTextReal(dc, Clamp16(nint(0.8 * Pv.x() + 0.2 * Pw.x())),
                    Clamp16(nint(0.8 * Pv.y() + 0.2 * Pw.y()) + drop), mv, 1, 1);
        OutTextReal(dc, Clamp16(nint(0.2 * Pv.x() + 0.8 * Pw.x())),
                    Clamp16(nint(0.2 * Pv.y() + 0.8 * Pw.y()) + drop), mw, 1, 1);
        return;
    }
    // A loop's value label takes the line at the top of its circle: multv
    // goes one line below it and multw on the node's line, or lower still
    // when the circle is too small for three lines. A larger loop (a later
    // one at the node) writes its three lines down from its top, above the
    // smaller loops' lines.
    const LoopBox o = LoopOf(px, tak);
    const int yv = o.t + kLabelLine;
    const int yw = o.rank == 0 ? std::max(Pv.y(), yv + kLabelLine) : yv + kLabelLine;
    auto at = [&](double m) {
        const int len = RealLen(m);
        const std::int64_t x =
            o.right ? std::int64_t{Pv.x()} + o.width : std::int64_t{Pv.x()} - o.width - 8 * len;
        return Clamp16(LoopLabelInWindow(px, tak, x, len));
    };
    OutTextReal(dc, at(mv), Clamp16(yv), mv, 1, 1);
    OutTextReal(dc, at(mw), Clamp16(yw), mw, 1, 1);
}

// ---------------------------------------------------------------- the picture

NetPixels DrawNetwork(DC& dc, const Model& M, int xsize, int ysize, SoortNetwerk TekstInNetwerk,
                      bool MultInNetwerk, const TPointerArray& pre1, const TRealarray& netcap1,
                      const TRealarray& pot1) {
    NetPixels px = NetToPixels(M, M.NWC, xsize, ysize);

    dc.SelectObject(platform::Font{NetFont()});
    // canvas
    dc.SetBkColor(netcolor::black);
    dc.SetBkMode(platform::OPAQUE);
    SolidPen(dc, netcolor::black, 1);
    dc.SelectObject(platform::StockBrush(platform::BLACK_BRUSH));
    dc.Rectangle(0, 0, px.xsize, px.ysize);
    if (!px.drawable) return px;

    // arcs; the arrowheads put back the hollow brush they find
    dc.SelectObject(Brush::HollowBrush());
    const bool integral = ShowsIntegerOptimum(M);
    const PIntFlowPointer* hulp = M.Intflows;
    // the labels and multipliers of one arc; `intflow`: its flow in the
    // integral solution
    auto labels = [&](const arcdata* p, double intflow) {
        if (M.generalized && MultInNetwerk) PlaatsMultInNetwerk(dc, M, px, p);
        dc.SetTextColor(netcolor::yellow);
        switch (TekstInNetwerk) {
        case SoortNetwerk::Kosten: {
            const double value = p->flipped ? -p->c : p->c;
            const QPoint a = CoordHalfTak(px, p, value);
            OutTextReal(dc, a.x(), a.y(), value, 1, 1);
            break;
        }
        case SoortNetwerk::Stroom: {
            const double value = integral ? intflow : Flow(M, p, pre1, netcap1);
            FlowLabel(dc, M, px, p, value);
            break;
        }
        case SoortNetwerk::MargC: {
            auto pot = [&](node y) { return y < pot1.size() ? pot1[y] : 0.0; };
            double value = M.generalized ? p->c - p->multv * pot(p->v) - p->multw * pot(p->w)
                                         : pot(p->v) + p->c - pot(p->w);
            if (std::fabs(value) < 1e-8) value = 0;
            const QPoint a = CoordHalfTak(px, p, value);
            OutTextReal(dc, a.x(), a.y(), value, 1, 1);
            break;
        }
        case SoortNetwerk::Capi: {
            double L, U;
            Bounds(M, p, L, U);
            // "[L,U]", written without a heap string per arc
            char text[2 * kNumTextSize + 3];
            int len = 0;
            text[len++] = '[';
            len += FormatReal(text + len, L, 1, 0);
            text[len++] = ',';
            len += FormatReal(text + len, U, 1, 0);
            text[len++] = ']';
            const QPoint Pv = px.P[p->v], Pw = px.P[p->w];
            std::int64_t ax, ay;
            if (p->v != p->w) {
                ax = nint(0.5 * Pv.x() + 0.5 * Pw.x());
                ay = nint(0.5 * Pv.y() + 0.5 * Pw.y()) + LabelDrop(px, p);
                ax -= 4 * len;
            } else {
                // centred on the circle's far side, kept in the window
                const LoopBox o = LoopOf(px, p);
                ax = (o.right ? std::int64_t{Pv.x()} + o.width : std::int64_t{Pv.x()} - o.width) -
                     4 * len;
                ax = LoopLabelInWindow(px, p, ax, len);
                ay = o.t;
            }
            dc.TextOut(Clamp16(ax), Clamp16(ay), text, len);
            break;
        }
        case SoortNetwerk::Geen: break;
        }
    };
    // arcs that share their two nodes with another write their labels after
    // every line is drawn: the other's line runs through the same places
    struct Deferred {
        const arcdata* p;
        double intflow;
        bool treeLine;  // the line too, drawn after the others
    };
    std::vector<Deferred> deferred;
    for (int x = 1; x <= M.n && x < static_cast<int>(M.print.size()); ++x) {
        for (const arcdata* p = M.print[x]; p; p = p->succ) {
            // the arcs lie scattered in memory: fetch the next one while this
            // one is drawn
            if (p->succ) __builtin_prefetch(p->succ);
            const bool tree = IsTreeArc(p, pre1);
            const bool twin = TwinDrop(px, p) >= 0;
            const QColor line = integral                    ? netcolor::darkGreen
                                : tree                      ? netcolor::white
                                : StoredFlipped(M, p, pre1) ? netcolor::olive
                                                            : netcolor::magenta;
            const bool treeLine = twin && tree && !integral;
            if (!treeLine) {
                SolidPen(dc, line, 2);
                TekenTak(dc, M, px, p, false, false, false);
            }
            double intflow = 0.0;
            if (integral && TekstInNetwerk == SoortNetwerk::Stroom && hulp) {
                intflow = hulp->flow;
                hulp = hulp->next;
            }
            if (twin) deferred.push_back({p, intflow, treeLine});
            else labels(p, intflow);
        }
    }
    // of two lines in the same place the tree arc's goes on top: the picture
    // shows the basis
    for (const Deferred& d : deferred)
        if (d.treeLine) {
            SolidPen(dc, netcolor::white, 2);
            TekenTak(dc, M, px, d.p, false, false, false);
        }
    for (const Deferred& d : deferred) labels(d.p, d.intflow);

    // nodes, on top of the arcs; no character of the font is wider than its
    // pixel size, nor a line higher than twice that
    const int glyph = NetFont().pixelSize();
    SolidPen(dc, netcolor::red, 1);
    dc.SelectObject(Brush::SolidBrush(netcolor::red));
    dc.SetBkColor(netcolor::black);
    for (int x = 1; x <= M.n; ++x) {
        const QPoint P = px.P[x];
        const std::string& name =
            x < static_cast<int>(M.nodename.size()) ? M.nodename[x] : std::string();
        dc.SetTextColor(netcolor::red);
        dc.Ellipse(Clamp16(P.x() - 3), Clamp16(P.y() - 3), Clamp16(P.x() + 3), Clamp16(P.y() + 3));
        // A node in the window near its right edge keeps its name and its
        // demand in the window: the name ends 7 pixels before the edge, as
        // in the tree picture, and the demand goes left of the node, where
        // a supply would stand. Near the bottom edge the name goes above
        // the node.
        const bool inside = P.x() >= 0 && P.x() <= px.xsize && P.y() <= px.ysize;
        if (M.NamesInWindows) {
            int at = P.x() + 3, top = P.y() + 3;
            // only a name that may reach an edge is measured
            if (inside && (at + glyph * Len(name) > px.xsize - 5 || top + 2 * glyph > px.ysize)) {
                const QSize box = dc.GetTextExtent(Txt(name));
                if (at + box.width() > px.xsize - 5) at = px.xsize - box.width() - 7;
                if (top + box.height() > px.ysize) top = P.y() - 3 - box.height();
            }
            Text(dc, at, top, Txt(name));
        }
        const std::int32_t dem = x < static_cast<int>(M.demandnode.size()) ? M.demandnode[x] : 0;
        if (dem > 0) {
            dc.SetTextColor(netcolor::green);
            const int d = Len(Int(dem, 1));
            std::int64_t at = P.x() + 4 + 8 * static_cast<std::int64_t>(Len(name));
            if (inside && at + 8 * d > px.xsize) at = P.x() - 8 * d - 4;
            OutTextInt(dc, Clamp16(at), Clamp16(P.y() - 8), dem, 1);
        } else if (dem < 0) {
            dc.SetTextColor(netcolor::cyan);
            const std::int64_t supply = -static_cast<std::int64_t>(dem);
            const int d = Len(Int(supply, 1));
            dc.TextOut(Clamp16(P.x() - 8 * d - 4), Clamp16(P.y() - 8), Txt(Int(supply, 1)));
        }
    }
    return px;
}

void BijSchriftNetwork(DC& dc, const Model& M, SoortNetwerk TekstInNetwerk, bool MultInNetwerk) {
    dc.SelectObject(platform::Font{NetFont()});
    dc.SetBkColor(netcolor::black);
    dc.SetBkMode(platform::OPAQUE);
    const bool nl = M.Dutch;
    auto put = [&](const QColor& c, int x, int y, const char* s) {
        dc.SetTextColor(c);
        dc.TextOut(x, y, QString::fromUtf8(s));
    };
    if (ShowsIntegerOptimum(M)) {
        put(netcolor::white, 5, 5,
            nl ? "Branch-and-Bound methode voor geheeltallige stroomwaarden"
               : "Branch-and-Bound method for integer flows");
    } else {
        put(netcolor::red, 5, 5, nl ? "Soort Tak:" : "Arctypes:");
        put(netcolor::white, 85, 5, nl ? "boomtak" : "tree");
        put(netcolor::magenta, nl ? 145 : 130, 5, nl ? "bodemtak" : "bottom");
        put(netcolor::olive, nl ? 215 : 190, 5, nl ? "plafondtak" : "ceiling");
    }
    put(netcolor::green, 5, 23, nl ? "vraagwaarden" : "demand");
    put(netcolor::cyan, nl ? 105 : 60, 23, nl ? "aanbodwaarden" : "supply");
    int tab = 0;
    if (M.generalized && MultInNetwerk) {
        put(netcolor::lightBlue, nl ? 215 : 115, 23, nl ? "multiplicatoren" : "multipliers");
        tab = nl ? 120 : 88;
    }
    const char* mode = nullptr;
    switch (TekstInNetwerk) {
    case SoortNetwerk::Kosten: mode = nl ? "kosten" : "costs"; break;
    case SoortNetwerk::Stroom: mode = nl ? "stroomwaarden" : "flows"; break;
    case SoortNetwerk::Capi: mode = nl ? "capaciteitsgrenzen" : "flowcapacity"; break;
    case SoortNetwerk::MargC: mode = nl ? "marginale kosten" : "margin costs"; break;
    case SoortNetwerk::Geen: break;
    }
    if (mode) put(netcolor::yellow, (nl ? 215 : 115) + tab, 23, mode);
}

// ---------------------------------------------------------------- pivot overlays

namespace {

// An overlay line runs through the labels the arcs sharing its two nodes
// wrote one line lower: they are written again on top of it, as the picture
// has them (flows of the state shown, multipliers when shown).
void TwinLabels(DC& dc, const Model& M, const NetPixels& px, const arcdata* p, bool old,
                bool MultInNetwerk) {
    if (TwinDrop(px, p) < 0) return;
    // every arc is in the list of exactly one node: no twin is met twice
    for (node end : {p->v, p->w})
        for (const arcdata* q = end < M.print.size() ? M.print[end] : nullptr; q; q = q->succ) {
            if (q == p || std::min(q->v, q->w) != std::min(p->v, p->w) ||
                std::max(q->v, q->w) != std::max(p->v, p->w))
                continue;
            FlowLabel(dc, M, px, q,
                      old ? Flow(M, q, M.oldpre, M.oldnetcap) : Flow(M, q, M.pre, M.netcap));
            if (MultInNetwerk) PlaatsMultInNetwerk(dc, M, px, q);
        }
}

void PivotArc(DC& dc, const Model& M, const NetPixels& px, const arcdata* p, const QColor& c,
              bool leaving, bool old, bool MultInNetwerk) {
    SolidPen(dc, c, 2);
    dc.SelectObject(Brush::HollowBrush());
    dc.SelectObject(platform::Font{NetFont()});
    dc.SetBkColor(netcolor::black);
    TekenTak(dc, M, px, p, leaving, !leaving, false);
    TwinLabels(dc, M, px, p, old, MultInNetwerk);
    const double flow = old ? Flow(M, p, M.oldpre, M.oldnetcap) : Flow(M, p, M.pre, M.netcap);
    FlowLabel(dc, M, px, p, flow);
    if (MultInNetwerk) PlaatsMultInNetwerk(dc, M, px, p);
}

}  // namespace

void TekenInEnUitTak(DC& dc, const Model& M, const NetPixels& px, node r, node u, node v, node w,
                     bool old, bool MultInNetwerk) {
    (void)r;
    (void)w;
    if (M.finished || !px.drawable) return;
    if (InRange(M.oldpre, u) && M.oldpre[u])
        PivotArc(dc, M, px, M.oldpre[u], netcolor::red, true, old, MultInNetwerk);
    if (InRange(M.pre, v) && M.pre[v])
        PivotArc(dc, M, px, M.pre[v], netcolor::cyan, false, old, MultInNetwerk);
}

void TekenCircuit(DC& dc, const Model& M, const NetPixels& px, node r, node u, node v, node w) {
    (void)v;
    (void)w;
    if (M.finished || !px.drawable) return;
    SolidPen(dc, netcolor::green, 2);
    dc.SelectObject(Brush::HollowBrush());
    dc.SelectObject(platform::Font{NetFont()});
    dc.SetBkColor(netcolor::black);
    auto circuitArc = [&](const arcdata* p) {
        if (!p) return;
        TekenTak(dc, M, px, p, false, false, true);
        TwinLabels(dc, M, px, p, true, false);
        FlowLabel(dc, M, px, p, Flow(M, p, M.oldpre, M.oldnetcap));
    };
    if (InRange(M.oldpre, u)) circuitArc(M.oldpre[u]);
    const std::size_t nodes = std::min({M.size.size(), M.pred.size(), M.pre.size()});
    if (r >= nodes || u >= nodes) return;
    auto top = [&](node z) { return M.pred[z] >= nodes || M.size[z] >= M.size[M.pred[z]]; };
    auto up = [&](node& z) {
        circuitArc(M.pre[z]);
        z = M.pred[z];
        return z < nodes;
    };
    node x = r, y = u;
    // a walk longer than the tree is high means a broken structure: stop
    long guard = 2L * M.n + 2;
    while (x != y && !top(x) && !top(y) && guard-- > 0) {
        if (M.size[x] < M.size[y]) {
            if (!up(x)) return;
        } else if (!up(y)) {
            return;
        }
    }
    if (x != y) {
        node& z = top(x) ? y : x;
        while (!top(z) && guard-- > 0)
            if (!up(z)) return;
    }
}

void BijSchriftCircuit(DC& dc, const Model& M) {
    if (M.finished) return;
    dc.SelectObject(platform::Font{NetFont()});
    dc.SetBkColor(netcolor::black);
    dc.SetBkMode(platform::OPAQUE);
    dc.SetTextColor(netcolor::green);
    dc.TextOut(5, 20, QStringLiteral("Circuit"));
}

void BijSchriftInEnUitTak(DC& dc, const Model& M, node r, node u, node v, node w,
                          const arcdata* leaving, const arcdata* entering) {
    (void)v;
    (void)w;
    const bool nl = M.Dutch;
    dc.SetBkColor(netcolor::black);
    dc.SetBkMode(platform::OPAQUE);
    if (M.finished) {
        const char* msg;
        if (M.intgeneral && ShowsIntegerOptimum(M))
            msg = nl ? "Optimale oplossing" : "Optimal solution";
        else if (M.intgeneral && M.intoptimal)  // the search ended without an integral solution
            msg = nl ? "Onoplosbare Branch-and-Bound oplossing"
                     : "Infeasible Branch-and-Bound solution";
        else if (M.optimal && (M.intgeneral || M.dialogBuffer.RBInteger == 1) && M.generalized &&
                 BasisIntegral(M))
            // a subproblem (or the relaxation) whose optimum the search will
            // take as integral, as its flows show
            msg = nl ? "Optimale oplossing" : "Optimal solution";
        else if ((M.intgeneral && M.optimal) ||
                 (!M.intgeneral && M.dialogBuffer.RBInteger == 1 && !M.infeasible))
            msg = nl ? "Optimale niet-geheeltallige Branch-and-Bound oplossing"
                     : "Optimal non-integer Branch-and-Bound solution";
        else if (M.intgeneral)
            msg = nl ? "Onoplosbare Branch-and-Bound oplossing"
                     : "Infeasible Branch-and-Bound solution";
        else if (M.infeasible) msg = nl ? "Probleem onoplosbaar" : "Problem infeasible";
        else msg = nl ? "Optimale oplossing" : "Optimal solution";
        dc.SelectObject(platform::Font{NetFont()});
        dc.SetTextColor(netcolor::white);
        dc.TextOut(5, 3, QString::fromUtf8(msg));
        return;
    }
    auto name = [&](node x) {
        const std::string s = x < M.nodename.size() ? M.nodename[x] : std::string();
        return Txt(s.substr(0, std::min<std::size_t>(s.size(), 3)));
    };
    // the arc's ends in the direction of the problem file
    auto ends = [&](const arcdata* p, node& a, node& b) {
        if (!M.generalized && p->flipped) {
            a = p->w;
            b = p->v;
        } else {
            a = p->v;
            b = p->w;
        }
    };
    platform::Font keep = dc.SelectObject(platform::StockFont(platform::SYSTEM_FIXED_FONT));
    node a = r, b = u;
    if (leaving) ends(leaving, a, b);
    dc.SetTextColor(netcolor::red);
    dc.TextOut(5, 3, QString::fromUtf8(nl ? "Uitg. tak: (    ,    )" : "Leav. arc: (    ,    )"));
    dc.TextOut(109, 3, name(a));
    dc.TextOut(149, 3, name(b));
    if (entering) {
        ends(entering, a, b);
        dc.SetTextColor(netcolor::cyan);
        dc.TextOut(
            189, 3,
            QString::fromUtf8(nl ? " Inkom. tak:  (    ,    )" : "  Enter. arc: (    ,    )"));
        dc.TextOut(317, 3, name(a));
        dc.TextOut(357, 3, name(b));
        dc.SetTextColor(netcolor::white);
        dc.TextOut(397, 3, QString::fromUtf8(nl ? " in laatste iteratie." : " in last iteration."));
    }
    dc.SelectObject(keep);
}

}  // namespace kaldora
