#include "views/tree_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QMdiSubWindow>

#include "pure/start.h"
#include "views/numtext.h"
#include "views/tree_layout.h"

namespace kaldora {

using platform::DC;
using platform::Pen;

namespace {

const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);
const QColor kCyan(0, 255, 255);
const QColor kGreen(0, 255, 0);
const QColor kYellow(255, 255, 0);
const QColor kGrey(192, 192, 192);
const QColor kTeal(0, 128, 128);

// The band of the picture: 40 pixels on top, 16 below.
constexpr int kTop = 40;
constexpr int kBand = 56;

int Clamp(double z) {
    if (!(z > -kPixelLimit)) return -kPixelLimit;
    if (z > kPixelLimit) return kPixelLimit;
    return static_cast<int>(std::nearbyint(z));
}

// Pascal's div: the quotient truncated toward zero.
int Div(int a, int b) { return b == 0 ? 0 : a / b; }

// Grey above the upper bound, teal below the lower bound, yellow within.
void FlowColour(DC& dc, double flow, arcpointer tak, bool generalized) {
    double L = tak->a, U = tak->a + std::abs(tak->cap);
    if (generalized && tak->flipped) {
        L = -tak->a - std::abs(tak->cap);
        U = -tak->a;
    }
    if (flow - U > eps) dc.SetTextColor(kGrey);
    else if (L - flow > eps) dc.SetTextColor(kTeal);
    else dc.SetTextColor(kYellow);
}

Pen SolidPen(QColor c, int width) { return Pen{platform::PS_SOLID, width, c}; }

void Arc(DC& dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    dc.Arc(l, t, r, b, x1, y1, x2, y2);
}

// A loop in the tree: a circle of diameter ysize div 20 right of the node.
void Loop(DC& dc, const TLongPoint& p, int ysize) {
    dc.Ellipse(p.X, p.Y - ysize / 40, p.X + ysize / 20, p.Y + ysize / 40);
}

// Whether the dotted circuit link of a generalized root is drawn as a half
// ellipse: its other end straight above or below with a node between.
bool CurvedRootLink(const TPointArray& P, int n, node x, node p) {
    return P[p].X == P[x].X && Tussenligger(P, n, x, p, 'v');
}

}  // namespace

QString TreeTitleBefore(int counter) { return QStringLiteral("Tree/Network before iteration %1").arg(counter); }
QString TreeTitleAfter(int counter) { return QStringLiteral("Tree/Network after iteration %1").arg(counter); }

bool IsTreeTitle(const QString& title) {
    return title.size() >= 14 && (title[13] == 'a' || title[13] == 'b') && title.back().isDigit();
}

TPointArray TreePixels(const TPointArray& TC1, int n, int xsize, int ysize) {
    TPointArray P(TC1.size());
    const int h = std::max(ysize - kBand, 0);
    for (int x = 0; x <= n && x < static_cast<int>(TC1.size()); ++x) {
        P[x].X = Clamp(TC1[x].X / 1000.0 * xsize);
        P[x].Y = Clamp(std::nearbyint(TC1[x].Y / 1000.0 * h) + kTop);
    }
    return P;
}

void TekenArc(node node1, node node2, const TPointArray& c, int n, DC& dc) {
    const TLongPoint a = c[node1], b = c[node2];
    if (a.Y == b.Y && Tussenligger(c, n, node1, node2, 'h')) {
        const int h = std::abs(Div(a.X - b.X, 10));
        const int l = std::min(a.X, b.X), r = std::max(a.X, b.X);
        Arc(dc, l, a.Y - h, r, a.Y + h, r, a.Y, l, a.Y);
    } else if (a.X == b.X && Tussenligger(c, n, node1, node2, 'v')) {
        const int h = std::abs(Div(a.Y - b.Y, 10));
        const int t = std::min(a.Y, b.Y), bo = std::max(a.Y, b.Y);
        Arc(dc, a.X - h, t, a.X + h, bo, a.X, t, a.X, bo);
    } else {
        dc.MoveTo(a.X, a.Y);
        dc.LineTo(b.X, b.Y);
    }
}

void PlaceBeforeFirst(const std::vector<platform::Window*>& children) {
    TTreeMDIChild* before = nullptr;
    TTreeMDIChild* after = nullptr;
    for (platform::Window* w : children)
        if (auto* t = dynamic_cast<TTreeMDIChild*>(w); t && IsTreeTitle(t->WindowTitle))
            (t->ShowsBefore() ? before : after) = t;
    if (!before || !after || !before->SubWindow() || !after->SubWindow()) return;
    QWidget* b = before->SubWindow();
    QWidget* a = after->SubWindow();
    const QRect gb = b->geometry(), ga = a->geometry();
    const bool inOrder = gb.top() == ga.top() ? gb.left() <= ga.left() : gb.top() < ga.top();
    if (inOrder) return;
    b->setGeometry(ga);
    a->setGeometry(gb);
}

// ---------------------------------------------------------------- window

TTreeMDIChild::TTreeMDIChild(platform::MDIFrame* aParent, TreeWindowHost& host, const QString& aTitle, int)
    : platform::MDIChild(aParent, aTitle), WindowTitle(aTitle), host_(host) {
    Attr.icon = platform::LoadIcon(QStringLiteral("TreeICON"));
    Attr.cursor = platform::LoadCursor(QStringLiteral("MoveNodeCURSOR"));
    Attr.background = Qt::black;
    host_.TreeWindowOpened();
}

TTreeMDIChild::~TTreeMDIChild() { host_.TreeWindowClosed(); }

void TTreeMDIChild::SetCaption(const QString& title) {
    WindowTitle = title;
    platform::MDIChild::SetCaption(title);
}

bool TTreeMDIChild::ShowsBefore() const { return !(WindowTitle.size() >= 14 && WindowTitle[13] == 'a'); }

void TTreeMDIChild::WMSize(QSize) {
    // a user-resized arrangement is not tiled again by the next start
    host_.TreeModel().VensterKeuze.indeling = Vensterindeling::Trapsgewijs;
}

void TTreeMDIChild::WMActivate(bool active) {
    const Model& M = host_.TreeModel();
    host_.EnableTool(cm_MultInNetworkTool, active && M.generalized && M.TekenNetwerk);
}

bool TTreeMDIChild::WMCommand(int id) {
    if (id != cm_MultInNetworkTool) return false;
    CMMultInNetwork();
    return true;
}

void TTreeMDIChild::CMMultInNetwork() {
    if (!host_.TreeModel().TekenNetwerk) return;
    MultInNetwerk = !MultInNetwerk;
    Invalidate(true);
    UpdateWindow();
}

void TTreeMDIChild::Paint(DC& dc, const platform::Rect&, bool) {
    Model& M = host_.TreeModel();
    const platform::Rect rc = GetClientRect();
    xsize = rc.width();
    ysize = rc.height();
    if (M.TekenNetwerk) {
        if (!M.NWCbekend) host_.EnsureNetworkCoordinates();
        // the network picture and its overlays come from the network drawing
        dc.SelectObject(SolidPen(Qt::black, 1));
        dc.SelectObject(platform::StockBrush(platform::BLACK_BRUSH));
        dc.Rectangle(0, 0, xsize, ysize);
    } else if (!ShowsBefore()) {
        DrawTree(dc, M.TC, M.netcap, M.thr, M.ithr, M.pred, M.pre, M.maxdiepte, M.r, M.u, M.v, M.w, false,
                 M.firstwortel);
    } else {
        DrawTree(dc, M.oldTC, M.oldnetcap, M.oldthr, M.oldithr, M.oldpred, M.oldpre, M.oldmaxdiepte, M.r, M.u, M.v,
                 M.w, true, M.oldwortel);
    }
}

void TTreeMDIChild::DrawTree(DC& dc, const TPointArray& TC1, const TRealarray& netcap1, const TNodearray& thr1,
                             const TNodearray& ithr1, const TNodearray& pred1, const TPointerArray& pre1,
                             node maxdiepte1, node r, node u, node v, node w, bool, wortelwijzer eerstewortel) {
    const Model& M = host_.TreeModel();
    const int n = M.n;
    const bool gen = M.generalized;
    // 1. canvas
    dc.SetBkColor(Qt::black);
    dc.SetBkMode(platform::OPAQUE);
    dc.SelectObject(SolidPen(Qt::black, 1));
    dc.SelectObject(platform::StockBrush(platform::BLACK_BRUSH));
    dc.Rectangle(0, 0, xsize, ysize);
    // a window this low has no drawing band: only the captions are written
    if (ysize <= kBand || xsize <= 0 || TC1.size() < static_cast<std::size_t>(n) + 1) return;
    const TPointArray P = TreePixels(TC1, n, xsize, ysize);
    auto walk = [&](auto&& visit) {
        for (wortelwijzer q = eerstewortel; q; q = q->next) {
            node x = q->wortel;
            do {
                visit(q->wortel, x);
                x = thr1[x];
            } while (x != q->wortel);
        }
    };

    // 2. tree arcs
    const Pen white = SolidPen(kWhite, 2);
    dc.SelectObject(white);
    walk([&](node root, node x) {
        dc.MoveTo(P[x].X, P[x].Y);
        const node p = pred1[x];
        if (gen && p == x) {
            Loop(dc, P[x], ysize);
        } else if (gen && x == root) {
            dc.SelectObject(Pen{platform::PS_DOT, 1, kWhite});
            if (CurvedRootLink(P, n, x, p)) {
                const int h = std::abs(Div(P[x].Y - P[p].Y, 10));
                const int t = std::min(P[x].Y, P[p].Y), b = std::max(P[x].Y, P[p].Y);
                Arc(dc, P[x].X - h, t, P[x].X + h, b, P[x].X, t, P[x].X, b);
            } else {
                dc.LineTo(P[p].X, P[p].Y);
            }
            dc.SelectObject(white);
        } else {
            dc.LineTo(P[p].X, P[p].Y);
        }
    });

    // 3. pivot arcs
    if (!M.finished) DrawArcs(dc, r, u, v, w, P);

    // 4. thread
    dc.SetTextColor(kGreen);
    dc.TextOut(5, 20, QStringLiteral("Thread"));
    dc.SelectObject(SolidPen(kGreen, 2));
    const double level = ysize / 1000.0 * 900.0 / std::max<int>(maxdiepte1, 1);  // one depth level, pixels
    for (wortelwijzer q = eerstewortel; q; q = q->next) {
        const node root = q->wortel;
        node x = root;
        do {
            const TLongPoint& X = P[x];
            // values of the arcs into the root (pure), of the roots' circuits (generalized)
            const bool label = gen ? pre1[x] == nullptr : (pred1[x] == root && x != root);
            if (label) {
                const double val = netcap1[x];
                dc.SetTextColor(val > 0 ? kGrey : val < 0 ? kTeal : kYellow);
                if (gen) OutTextReal(dc, X.X + 8, X.Y - 16, val, 1, 1);
                else OutTextReal(dc, (P[pred1[x]].X + X.X) / 2 + 2, (P[pred1[x]].Y + X.Y) / 2, val, 1, 1);
            }
            if (x != root) {
                const TLongPoint& Q = P[ithr1[x]];
                if (X.X != Q.X && X.Y != Q.Y) {
                    const int dx = std::abs(X.X - Q.X), dy = std::abs(X.Y - Q.Y);
                    const int cx = std::max(X.X, Q.X), cy = std::max(X.Y, Q.Y);
                    Arc(dc, cx - dx, cy - dy, cx + dx, cy + dy, cx, cy - dy, cx - dx, cy);
                } else if (X.X == Q.X) {
                    const int cx = X.X + (X.Y - Q.Y) * 8 / 5, cy = (X.Y + Q.Y) / 2;
                    const int R = Clamp(std::sqrt(double(cy - X.Y) * (cy - X.Y) + double(cx - X.X) * (cx - X.X)));
                    Arc(dc, cx - R, cy - R, cx + R, cy + R, X.X, std::min(X.Y, Q.Y), X.X, std::max(X.Y, Q.Y));
                } else {
                    const int cx = std::abs(X.X + Q.X) / 2, cy = X.Y - (X.X - Q.X) * 8 / 5;
                    const int R = Clamp(std::sqrt(double(cy - X.Y) * (cy - X.Y) + double(cx - X.X) * (cx - X.X)));
                    Arc(dc, cx - R, cy - R, cx + R, cy + R, std::min(X.X, Q.X), X.Y, std::max(X.X, Q.X), X.Y);
                }
            }
            x = thr1[x];
        } while (x != root);
        // the closing link from the last node in preorder back to the root
        const node last = ithr1[root];
        if (last != root) {
            const TLongPoint& PL = P[last];
            const TLongPoint& PR = P[root];
            const int b = std::abs(PR.X - PL.X), a = std::abs(PR.Y - PL.Y);
            const int c = Nint(level);
            if (c < a - 2) {
                // more than one level below: out to the right, then up into the root
                const int s = std::min(30, std::abs(xsize - 5 - PL.X));
                const int cy = PR.Y + c;
                const int ry = std::abs(PL.Y - cy);
                Arc(dc, PL.X - s, cy - ry, PL.X + s, cy + ry, PL.X, cy + ry, PL.X + s, cy);
                const int rx = PL.X + s - PR.X;
                Arc(dc, PR.X - rx, cy - c, PR.X + rx, cy + c, PR.X + rx, cy, PR.X, cy - c);
            } else if (b == 0) {
                const int cy = (PR.Y + PL.Y) / 2;
                const int rx = std::min(30, std::abs(xsize - 5 - PR.X)), ry = std::abs(PR.Y - cy);
                Arc(dc, PR.X - rx, cy - ry, PR.X + rx, cy + ry, PR.X, cy + ry, PR.X, cy - ry);
            } else {
                Arc(dc, PR.X - b, PL.Y - a, PR.X + b, PL.Y + a, PL.X, PL.Y, PR.X, PR.Y);
            }
        }
    }

    // 5. flows on the tree arcs
    dc.SetBkColor(Qt::black);
    walk([&](node root, node x) {
        const arcpointer p = pre1[x];
        if (!p) return;
        double flow = Bepaalstroom(p, pre1, netcap1, gen);
        if (std::abs(flow) < eps) flow = 0;
        FlowColour(dc, flow, p, gen);
        const node px = pred1[x];
        if (px == x) {
            OutTextReal(dc, P[p->v].X + 8, P[p->v].Y - 16, flow, 1, 1);
        } else if (gen && x == root && CurvedRootLink(P, n, x, px)) {
            OutTextReal(dc, P[x].X + 2 - std::abs(Div(P[x].Y - P[px].Y, 10)), (P[px].Y + P[x].Y) / 2, flow, 1, 1);
        } else {
            OutTextReal(dc, (P[p->v].X + P[p->w].X) / 2 + 2, (P[p->v].Y + P[p->w].Y) / 2, flow, 1, 1);
        }
    });

    // 6. nodes and names; the discs go on top of every name, so that a long
    // name written opaque never hides a node
    dc.SetTextColor(kRed);
    dc.SelectObject(SolidPen(kRed, 1));
    dc.SelectObject(platform::Brush::SolidBrush(kRed));
    walk([&](node root, node x) {
        const TLongPoint& p = P[x];
        const QString name = QString::fromStdString(x < M.nodename.size() ? M.nodename[x] : std::string());
        if (name.isEmpty() || (x != root && !M.NamesInWindows)) return;
        // the name's width in pixels: a name left of its node ends 2 pixels
        // before the disc, and the edge rules keep it inside the window
        const int m = dc.GetTextExtent(name).width();
        if (x == root) dc.TextOut(std::max(2, p.X - m - 2), p.Y - 8, name);
        else if (p.X < P[pred1[x]].X) dc.TextOut(p.X - m < 4 ? 2 : p.X - m - 2, p.Y, name);
        else dc.TextOut(p.X + 3 + m > xsize - 5 ? xsize - m - 7 : p.X + 3, p.Y, name);
    });
    walk([&](node, node x) { dc.Ellipse(P[x].X - 3, P[x].Y - 3, P[x].X + 3, P[x].Y + 3); });
}

void TTreeMDIChild::DrawArcs(DC& dc, node r, node u, node v, node w, const TPointArray& P) {
    const Model& M = host_.TreeModel();
    dc.SelectObject(platform::StockBrush(platform::BLACK_BRUSH));
    auto one = [&](QColor c, node a, node b) {
        dc.SelectObject(SolidPen(c, 2));
        if (a == b) Loop(dc, P[a], ysize);
        else TekenArc(a, b, P, M.n, dc);
    };
    // the leaving arc may be an artificial loop (no arc record): it is drawn
    // all the same; a step without an entering arc draws none
    one(kRed, r, u);
    if (M.l) one(kCyan, v, w);
}

void TTreeMDIChild::WMLButtonDown(QPoint, int) {
    const platform::Rect rc = GetClientRect();
    xsize = rc.width();
    ysize = rc.height();
}

}  // namespace kaldora
