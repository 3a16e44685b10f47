#include "views/data_window.h"

#include <algorithm>
#include <cmath>

#include "model/textfile.h"
#include "platform/resources.h"
#include "pure/start.h"
#include "views/integer_result.h"
#include "views/numtext.h"

namespace kaldora {

using platform::DC;

namespace {

const QColor kWhite(255, 255, 255);
const QColor kGreen(0, 128, 0);      // rows after an integer optimum
const QColor kOlive(128, 128, 0);    // an arc at its upper bound
const QColor kMagenta(255, 0, 255);  // an arc at its lower bound
const QColor kRed(255, 0, 0);        // root rows
const QColor kAbove(192, 192, 192);  // flow above its upper bound
const QColor kBelow(0, 128, 128);    // flow below its lower bound
const QColor kWithin(255, 255, 0);   // flow within its bounds

[[maybe_unused]] QString Q(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<int>(s.size()));
}
QString Q(const std::string& s) {
    return QString::fromLatin1(s.c_str(), static_cast<int>(s.size()));
}

void Line(DC& dc, int x1, int y, int x2) {
    dc.MoveTo(x1, y);
    dc.LineTo(x2, y);
}

double Zeroed(double x) { return std::fabs(x) < eps ? 0 : x; }

// "(name1,name2)" for a pure arc, "{name1,name2}" for a generalized one,
// each name right-aligned in 4 characters.
QString ArcText(const Model& M, node a, node b) {
    const char* open = M.generalized ? "{" : "(";
    const char* close = M.generalized ? "}" : ")";
    return Q(open + Str(M.nodename[a], 4) + "," + Str(M.nodename[b], 4) + close);
}

QString ArcText(const Model& M, arcpointer p) {
    if (!M.generalized && p->flipped) return ArcText(M, p->w, p->v);
    return ArcText(M, p->v, p->w);
}

// The arc-type word of a row. During a run it tells the arc's place in the
// basis. At an integral solution the flows shown are the solution's, while
// the basis and the arcs' turned states are those put back after the search,
// with the file's bounds: an arc the search held at a bound of its own may
// lie inside the file's bounds or at the other one. Outside the tree the
// word then follows the flow shown: "bottom" at the lower bound, "ceiling"
// at the upper one, and "tree" between them, where only a basic arc can
// carry flow in a solution of the file's problem.
const char* ArcType(bool tree, bool flipped, bool integral, double flow, double lo, double hi,
                    bool dutch) {
    const char* kTree = dutch ? "boom" : "tree";
    const char* kBottom = dutch ? "bodem" : "bottom";
    const char* kCeiling = dutch ? "plafond" : "ceiling";
    if (tree) return kTree;
    if (!integral) return flipped ? kCeiling : kBottom;
    if (flow - lo <= eps) return kBottom;
    if (hi - flow <= eps) return kCeiling;
    return kTree;
}

// Which rows of height 16 starting at y meet the update rectangle.
struct Visible {
    int top, bottom;  // bottom exclusive
    bool row(int y) const { return y + DataTableLayout::kRowHeight > top && y < bottom; }
};

}  // namespace

long PaintDataTable(DC& dc, const Model& M, const QRect& update, int xsize, int ysize) {
    const bool dutch = M.Dutch;
    const bool gen = M.generalized;
    const int E = gen ? DataTableLayout::kShiftGeneralized : 0;
    const Visible vis{update.top(), update.top() + update.height()};
    // Only indices 0..n of the node arrays are meaningful, once a problem is loaded.
    const int n = (M.pre.size() > static_cast<std::size_t>(M.n) &&
                   M.nodename.size() > static_cast<std::size_t>(M.n))
                      ? M.n
                      : 0;

    // 2. background, large enough for every row and a screen below them
    dc.SelectObject(platform::Pen{platform::PS_SOLID, 1, Qt::black});
    dc.SelectObject(platform::StockBrush(platform::BLACK_BRUSH));
    dc.SetBkColor(Qt::black);
    // (a search may count more pivots than 16-pixel rows fit in an int)
    const long long bottom = (static_cast<long long>(M.counter) + 3) * 16 +
                             (static_cast<long long>(M.m) + M.n) * 16 + 100 + ysize;
    dc.Rectangle(0, 0, E + xsize + 720, static_cast<int>(std::min<long long>(bottom, 1 << 30)));
    // 3.
    dc.SelectObject(platform::Pen{platform::PS_SOLID, 1, kWhite});
    dc.SetTextColor(kWhite);
    dc.SelectObject(platform::StockFont(platform::SYSTEM_FIXED_FONT));

    const datarecord& g = M.gegevens;
    if (vis.top < DataTableLayout::kFirstRowY + 2) {
        // 4. title
        dc.TextOut(112, 5,
                   dutch ? QStringLiteral("Stroomwaarden en Restricties op de takken")
                         : QStringLiteral("Flows and Restrictions of the arcs"));
        Line(dc, 5, 25, E + 715);
        // 5. summary
        dc.TextOut(
            25, 30,
            dutch ? QStringLiteral(
                        "bron    init    probleem    knopen   takken     waarde iterdeg  iter")
                  : QStringLiteral(
                        "source  init    problem      nodes     arcs      value iterdeg  iter"));
        dc.TextOut(25, 50, Q(g.source));
        dc.TextOut(89, 50, Q(g.initname));
        dc.TextOut(153, 50, Q(g.inputfile));
        OutTextInt(dc, 257, 50, g.nodes, 4);
        OutTextInt(dc, 329, 50, g.arcs, 4);
        OutTextReal(dc, 401, 50, g.value, 7, 2);
        OutTextInt(dc, 489, 50, g.degcount, 4);
        OutTextInt(dc, 537, 50, g.counter, 4);
        // 6. the times, once the run has ended
        if (M.finished) {
            dc.TextOut(
                577, 30,
                dutch ? QStringLiteral("inittijd    tijd") : QStringLiteral("inittime    time"));
            OutTextReal(dc, 585, 50, M.inittime, 7, 2);
            OutTextReal(dc, 649, 50, M.time, 7, 2);
        }
        // 7.
        Line(dc, 5, 67, E + 715);
        Line(dc, 5, 69, E + 715);
        // 8. column headers
        dc.TextOut(25, 71, dutch ? QStringLiteral("tak       ") : QStringLiteral("arc       "));
        if (gen) dc.TextOut(105, 71, QStringLiteral("  multv  multw  "));
        dc.TextOut(E + 105, 71,
                   dutch ? QStringLiteral("soort tak    min.str.  stroom  max.str.  kosten")
                         : QStringLiteral("arctype      min.flow   flow   max.flow   costs"));
        dc.TextOut(E + 500, 71,
                   dutch ? QStringLiteral("marg.kost  pot[v]   pot[w]")
                         : QStringLiteral("marg.cost  pot[v]   pot[w]"));
        Line(dc, 5, 90, E + 715);
    }

    // 9. arc rows
    int j = 1;
    const bool integral = ShowsIntegerOptimum(M);
    TIntFlowPointer intflow = integral ? M.Intflows : nullptr;
    for (int i = 1; i <= n; ++i) {
        for (arcpointer p = M.print[i]; p; p = p->succ, ++j) {
            double intflowValue = 0;
            if (integral) {
                if (intflow) {
                    intflowValue = intflow->flow;
                    intflow = intflow->next;
                }
            }
            const int y = DataTableLayout::RowY(j);
            if (!vis.row(y)) continue;
            const bool tree = M.pre[p->v] == p || M.pre[p->w] == p;
            const QColor colour = integral     ? kGreen
                                  : tree       ? kWhite
                                  : p->flipped ? kOlive
                                               : kMagenta;
            dc.SetTextColor(colour);
            if (!gen && p->flipped) {
                dc.TextOut(5, y, Q(M.nodename[p->w]));
                dc.TextOut(55, y, Q(M.nodename[p->v]));
            } else {
                dc.TextOut(5, y, Q(M.nodename[p->v]));
                dc.TextOut(55, y, Q(M.nodename[p->w]));
            }
            const double sign = p->flipped ? -1.0 : 1.0;
            if (gen) {
                OutTextReal(dc, 105, y, sign * p->multv, 6, 2);
                OutTextReal(dc, 169, y, sign * p->multw, 6, 2);
            }
            const bool flippedGen = gen && p->flipped;
            const double lo = flippedGen ? -p->a - p->cap : p->a;
            const double hi = flippedGen ? -p->a : p->a + std::fabs(p->cap);
            const double flow =
                Zeroed(integral ? intflowValue : Bepaalstroom(p, M.pre, M.netcap, gen));
            dc.TextOut(
                E + 105, y,
                QString::fromLatin1(ArcType(tree, p->flipped, integral, flow, lo, hi, dutch)));
            OutTextReal(dc, E + 220, y, lo, 6, 2);
            OutTextReal(dc, E + 364, y, hi, 6, 2);
            OutTextReal(dc, E + 440, y, sign * p->c, 6, 2);
            const double rc = gen ? p->c - p->multv * M.pot[p->v] - p->multw * M.pot[p->w]
                                  : M.pot[p->v] + p->c - M.pot[p->w];
            OutTextReal(dc, E + 524, y, Zeroed(rc), 6, 2);
            if (!gen && p->flipped) {
                OutTextReal(dc, E + 584, y, M.pot[p->w], 6, 2);
                OutTextReal(dc, E + 654, y, M.pot[p->v], 6, 2);
            } else {
                OutTextReal(dc, E + 584, y, M.pot[p->v], 6, 2);
                OutTextReal(dc, E + 654, y, M.pot[p->w], 6, 2);
            }
            dc.SetTextColor(flow - hi > eps ? kAbove : lo - flow > eps ? kBelow : kWithin);
            OutTextReal(dc, E + 284, y, flow, 6, 2);
        }
    }

    // 10. root rows
    dc.SetTextColor(kRed);
    for (int i = 1; i <= n; ++i) {
        if (M.pre[i]) continue;
        const int y = DataTableLayout::RowY(j++);
        if (!vis.row(y)) continue;
        dc.TextOut(5, y, Q(M.nodename[i]));
        dc.TextOut(55, y, Q(gen ? M.nodename[i] : M.nodename[0]));
        if (gen) {
            dc.TextOut(105, y, QStringLiteral("  1.00"));
            dc.TextOut(169, y, QStringLiteral("  0.00"));
        }
        dc.TextOut(E + 105, y, dutch ? QStringLiteral("boom") : QStringLiteral("tree"));
        for (int x : {236, 380, 456, 540}) dc.TextOut(E + x, y, QStringLiteral("0.00"));
        OutTextReal(dc, E + 584, y, M.pot[i], 6, 2);
        if (gen) OutTextReal(dc, E + 654, y, M.pot[i], 6, 2);
        else dc.TextOut(E + 670, y, QStringLiteral("0.00"));
        const double nc = M.netcap[i];
        dc.SetTextColor(nc > 0 ? kAbove : nc < 0 ? kBelow : kWithin);
        OutTextReal(dc, E + 284, y, nc, 6, 2);
        dc.SetTextColor(kRed);
    }

    // 11. iteration table
    int y0 = DataTableLayout::kFirstRowY + 16 * (j + 1);
    Line(dc, 5, y0, E + 715);
    Line(dc, 5, y0 + 2, E + 715);
    y0 += 5;
    dc.SetTextColor(kWhite);
    if (vis.row(y0))
        dc.TextOut(5, y0,
                   dutch
                       ? QStringLiteral("Iteratie     Uitgaande tak   Inkomende tak     Doelwaarde")
                       : QStringLiteral("Iteration    Leaving arc     Entering arc      Value"));
    const Iteratierecord* head = M.FirstIteratie;
    const long entries = head ? head->aantal : 0;
    // Rows 1..entries at y0 + 16 j: only those from `first` to `last` meet
    // the rectangle; the walk along the log stops after the last of them.
    const long first = std::max<long>(1, (vis.top - y0) / 16 - 1);
    const long last = std::min<long>(entries, (vis.bottom - y0) / 16 + 1);
    long jj = 1;
    const Iteratierecord* e = head;
    for (; e && jj < first; e = e->volgende) ++jj;
    for (; e && jj <= last; e = e->volgende, ++jj) {
        const int y = y0 + 16 * static_cast<int>(jj);
        if (!vis.row(y)) continue;
        // The log may have let its oldest entries go: the head knows its number.
        OutTextInt(dc, 5, y, static_cast<std::int32_t>(head->eerste + jj - 1), 5);
        if (e->intak) {
            dc.TextOut(125, y,
                       e->uittak ? ArcText(M, e->uittak) : ArcText(M, e->uitknoop1, e->uitknoop2));
            dc.TextOut(253, y, ArcText(M, e->intak));
            OutTextReal(dc, 373, y, e->value, 6, 2);
        } else {
            const bool opt = e->uitknoop1 == 0 && e->uitknoop2 == 0;
            dc.TextOut(
                125, y,
                opt ? (dutch ? QStringLiteral("optimaal") : QStringLiteral("optimal"))
                    : (dutch ? QStringLiteral("onoplosbaar") : QStringLiteral("infeasible")));
        }
    }
    // 12. the range: j ends one past the last entry
    const long jEnd = entries + 1;
    return (y0 + 16 * jEnd) / 20 + 1;
}

// ---------------------------------------------------------------- the window

TDataMDIChild::TDataMDIChild(platform::MDIFrame* frame, Model& model,
                             platform::UserServices& services, const QString& aTitle)
    : platform::MDIChild(frame, aTitle), WindowTitle(aTitle), M(model), services_(services) {
    Attr.icon = platform::LoadIcon(QStringLiteral("ICONDATA"));
    Attr.cursor = platform::LoadCursor(QStringLiteral("NoCURSOR"));
    Attr.background = Qt::black;
    SetScroller(kUnit, kUnit, 10, 10);
    M.datawindow = true;
}

TDataMDIChild::~TDataMDIChild() { M.datawindow = false; }

void TDataMDIChild::Paint(DC& dc, const platform::Rect& invalid, bool) {
    platform::Rect client = GetClientRect();
    xsize = client.width();
    ysize = client.height();
    long yRange = PaintDataTable(dc, M, invalid.toQRect(), xsize, ysize);
    // Setting the range may scroll (a shorter table): that happens after
    // this paint, which then paints what comes into view.
    if (platform::Scroller* s = GetScroller()) s->SetRange(25, yRange);
}

void TDataMDIChild::WMKeyDown(int vk) {
    platform::Scroller* s = GetScroller();
    if (!s) return;
    switch (vk) {
    case platform::VK_PRIOR: s->ScrollBy(0, -5); break;
    case platform::VK_NEXT: s->ScrollBy(0, 5); break;
    case platform::VK_LEFT: s->ScrollBy(-1, 0); break;
    case platform::VK_UP: s->ScrollBy(0, -1); break;
    case platform::VK_RIGHT: s->ScrollBy(1, 0); break;
    case platform::VK_DOWN: s->ScrollBy(0, 1); break;
    default: break;
    }
}

void TDataMDIChild::WMLButtonDown(QPoint, int) {
    const bool dutch = M.Dutch;
    services_.MessageBox(HWindow(),
                         dutch ? QStringLiteral("Geen Muismogelijkheden in dit venster !")
                               : QStringLiteral("No mouse options in this window !"),
                         dutch ? QStringLiteral("Kaldora Data Venster Foutmelding")
                               : QStringLiteral("Kaldora Data Window Error"),
                         platform::MB_OK | platform::MB_ICONSTOP);
}

void TDataMDIChild::WMSize(QSize) { M.VensterKeuze.indeling = Vensterindeling::Trapsgewijs; }

}  // namespace kaldora
