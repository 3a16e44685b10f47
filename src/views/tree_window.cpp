#include "views/tree_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QMdiSubWindow>

#include "pure/start.h"
#include "views/info_boxes.h"
#include "views/net_layout.h"
#include "views/network_draw.h"
#include "views/numtext.h"
#include "views/tree_layout.h"

namespace kaldora {

using platform::DC;
using platform::Pen;

namespace {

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

Pen SolidPen(QColor c, int width) { return Pen{platform::PS_SOLID, width, c}; }

void Arc(DC& dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    dc.Arc(l, t, r, b, x1, y1, x2, y2);
}

// A loop in the tree: a circle of diameter ysize div 20 right of the node,
// outlined in `ink` two pixels wide and black inside. Drawn as two filled
// discs, which the painter does several times faster than a wide outline: a
// quasi-tree at its start has a loop at every node.
// A later loop at the node (`rank` 1, 2, ... in the order read) is a circle
// as many times larger, drawn in outline only: it would otherwise cover the
// smaller ones and the arcs inside it.
void Loop(DC& dc, const TLongPoint& p, int ysize, QColor ink, int rank = 0) {
    if (rank > 0) {
        const int k = rank + 1;
        const Pen pen = dc.SelectObject(Pen{platform::PS_SOLID, 2, ink});
        const platform::Brush brush = dc.SelectObject(platform::Brush::HollowBrush());
        dc.Ellipse(p.X, p.Y - k * (ysize / 40), p.X + k * (ysize / 20), p.Y + k * (ysize / 40));
        dc.SelectObject(brush);
        dc.SelectObject(pen);
        return;
    }
    const int l = p.X, t = p.Y - ysize / 40, r = p.X + ysize / 20, b = p.Y + ysize / 40;
    const Pen pen = dc.SelectObject(Pen{platform::PS_NULL, 0, ink});
    const platform::Brush brush = dc.SelectObject(platform::Brush::SolidBrush(ink));
    dc.Ellipse(l - 1, t - 1, r + 1, b + 1);
    dc.SelectObject(platform::StockBrush(platform::BLACK_BRUSH));
    dc.Ellipse(l + 1, t + 1, r - 1, b - 1);
    dc.SelectObject(brush);
    dc.SelectObject(pen);
}

// Whether the dotted circuit link of a generalized root is drawn as a half
// ellipse: its other end straight above or below with a node between.
bool CurvedRootLink(const TPointArray& P, int n, node x, node p) {
    return P[p].X == P[x].X && Tussenligger(P, n, x, p, 'v');
}

}  // namespace

QString TreeTitleBefore(int counter) {
    return QStringLiteral("Tree/Network before iteration %1").arg(counter);
}
QString TreeTitleAfter(int counter) {
    return QStringLiteral("Tree/Network after iteration %1").arg(counter);
}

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

TTreeMDIChild::TTreeMDIChild(platform::MDIFrame* aParent, TreeWindowHost& host,
                             const QString& aTitle, int)
    : platform::MDIChild(aParent, aTitle), WindowTitle(aTitle), host_(host) {
    Attr.icon = platform::LoadIcon(QStringLiteral("TreeICON"));
    Attr.cursor = platform::LoadCursor(QStringLiteral("MoveNodeCURSOR"));
    Attr.background = Qt::black;
}

TTreeMDIChild::~TTreeMDIChild() = default;

void TTreeMDIChild::SetCaption(const QString& title) {
    WindowTitle = title;
    platform::MDIChild::SetCaption(title);
}

bool TTreeMDIChild::ShowsBefore() const {
    return !(WindowTitle.size() >= 14 && WindowTitle[13] == 'a');
}

void TTreeMDIChild::WMSize(QSize) {
    // a user-resized arrangement is not tiled again by the next start
    host_.TreeModel().VensterKeuze.indeling = Vensterindeling::Trapsgewijs;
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
    const bool before = ShowsBefore();
    if (M.TekenNetwerk) {
        if (!M.NWCbekend) BerekenCoord(M);
        // the network with the pivot overlays; the overlays take the pixel
        // copy the drawing made
        const NetPixels px = before ? DrawNetwork(dc, M, xsize, ysize, SoortNetwerk::Stroom,
                                                  MultInNetwerk, M.oldpre, M.oldnetcap, M.oldpot)
                                    : DrawNetwork(dc, M, xsize, ysize, SoortNetwerk::Stroom,
                                                  MultInNetwerk, M.pre, M.netcap, M.pot);
        if (px.drawable) {
            if (before) TekenCircuit(dc, M, px, M.r, M.u, M.v, M.w);
            TekenInEnUitTak(dc, M, px, M.r, M.u, M.v, M.w, before, MultInNetwerk);
        }
        if (before) BijSchriftCircuit(dc, M);
    } else if (!before) {
        DrawTree(dc, M.TC, M.netcap, M.thr, M.ithr, M.pred, M.pre, M.maxdiepte, M.r, M.u, M.v, M.w,
                 false, M.firstwortel);
    } else {
        DrawTree(dc, M.oldTC, M.oldnetcap, M.oldthr, M.oldithr, M.oldpred, M.oldpre, M.oldmaxdiepte,
                 M.r, M.u, M.v, M.w, true, M.oldwortel);
    }
    BijSchriftInEnUitTak(dc, M, M.r, M.u, M.v, M.w, M.k, M.l);
}

void TTreeMDIChild::DrawTree(DC& dc, const TPointArray& TC1, const TRealarray& netcap1,
                             const TNodearray& thr1, const TNodearray& ithr1,
                             const TNodearray& pred1, const TPointerArray& pre1, node maxdiepte1,
                             node r, node u, node v, node w, bool, wortelwijzer eerstewortel) {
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
    const LoopRanks loops = gen ? LaterLoops(M) : LoopRanks{};
    const Pen white = SolidPen(netcolor::white, 2);
    dc.SelectObject(white);
    walk([&](node root, node x) {
        dc.MoveTo(P[x].X, P[x].Y);
        const node p = pred1[x];
        if (gen && p == x) {
            Loop(dc, P[x], ysize, netcolor::white, pre1[x] ? LoopRank(loops, pre1[x]) : 0);
        } else if (gen && x == root) {
            dc.SelectObject(Pen{platform::PS_DOT, 1, netcolor::white});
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
    if (!M.finished) DrawArcs(dc, r, u, v, w, P, loops);

    // 4. thread
    dc.SetTextColor(netcolor::green);
    dc.TextOut(5, 20, QStringLiteral("Thread"));
    dc.SelectObject(SolidPen(netcolor::green, 2));
    const double level =
        ysize / 1000.0 * 900.0 / std::max<int>(maxdiepte1, 1);  // one depth level, pixels
    for (wortelwijzer q = eerstewortel; q; q = q->next) {
        const node root = q->wortel;
        node x = root;
        do {
            const TLongPoint& X = P[x];
            // values of the arcs into the root (pure), of the roots' circuits (generalized)
            const bool label = gen ? pre1[x] == nullptr : (pred1[x] == root && x != root);
            if (label) {
                const double val = netcap1[x];
                dc.SetTextColor(val > 0   ? netcolor::grey
                                : val < 0 ? netcolor::teal
                                          : netcolor::yellow);
                if (gen) OutTextReal(dc, X.X + 8, X.Y - 16, val, 1, 1);
                else
                    OutTextReal(dc, (P[pred1[x]].X + X.X) / 2 + 2, (P[pred1[x]].Y + X.Y) / 2, val,
                                1, 1);
            }
            if (x != root) {
                const TLongPoint& Q = P[ithr1[x]];
                if (X.X != Q.X && X.Y != Q.Y) {
                    const int dx = std::abs(X.X - Q.X), dy = std::abs(X.Y - Q.Y);
                    const int cx = std::max(X.X, Q.X), cy = std::max(X.Y, Q.Y);
                    Arc(dc, cx - dx, cy - dy, cx + dx, cy + dy, cx, cy - dy, cx - dx, cy);
                } else if (X.X == Q.X) {
                    const int cx = X.X + (X.Y - Q.Y) * 8 / 5, cy = (X.Y + Q.Y) / 2;
                    const int R = Clamp(
                        std::sqrt(double(cy - X.Y) * (cy - X.Y) + double(cx - X.X) * (cx - X.X)));
                    Arc(dc, cx - R, cy - R, cx + R, cy + R, X.X, std::min(X.Y, Q.Y), X.X,
                        std::max(X.Y, Q.Y));
                } else {
                    const int cx = std::abs(X.X + Q.X) / 2, cy = X.Y - (X.X - Q.X) * 8 / 5;
                    const int R = Clamp(
                        std::sqrt(double(cy - X.Y) * (cy - X.Y) + double(cx - X.X) * (cx - X.X)));
                    Arc(dc, cx - R, cy - R, cx + R, cy + R, std::min(X.X, Q.X), X.Y,
                        std::max(X.X, Q.X), X.Y);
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
        double flow = ArcFlow(M, p, pre1, netcap1);
        if (std::abs(flow) < eps) flow = 0;
        KleurBepalingStroom(dc, M, flow, p);
        const node px = pred1[x];
        if (px == x) {
            OutTextReal(dc, P[p->v].X + 8, P[p->v].Y - 16, flow, 1, 1);
        } else if (gen && x == root && CurvedRootLink(P, n, x, px)) {
            OutTextReal(dc, P[x].X + 2 - std::abs(Div(P[x].Y - P[px].Y, 10)),
                        (P[px].Y + P[x].Y) / 2, flow, 1, 1);
        } else {
            // a root whose circuit has two nodes: its circuit arc and its
            // circuit node's tree arc join the same two nodes, and the
            // circuit arc writes one line below the other's label
            const int drop = gen && x == root && pred1[px] == x
                                 ? dc.GetTextExtent(QStringLiteral("0")).height()
                                 : 0;
            OutTextReal(dc, (P[p->v].X + P[p->w].X) / 2 + 2, (P[p->v].Y + P[p->w].Y) / 2 + drop,
                        flow, 1, 1);
        }
    });

    // 6. nodes and names; the discs go on top of every name, so that a long
    // name written opaque never hides a node
    dc.SetTextColor(netcolor::red);
    dc.SelectObject(SolidPen(netcolor::red, 1));
    dc.SelectObject(platform::Brush::SolidBrush(netcolor::red));
    walk([&](node root, node x) {
        const TLongPoint& p = P[x];
        const QString name =
            QString::fromStdString(x < M.nodename.size() ? M.nodename[x] : std::string());
        if (name.isEmpty() || (x != root && !M.NamesInWindows)) return;
        // the name's width in pixels: a name left of its node ends 2 pixels
        // before the disc, and the edge rules keep it inside the window
        auto known = nameWidth_.constFind(name);
        if (known == nameWidth_.cend())
            known = nameWidth_.insert(name, dc.GetTextExtent(name).width());
        const int m = *known;
        if (x == root) dc.TextOut(std::max(2, p.X - m - 2), p.Y - 8, name);
        else if (p.X < P[pred1[x]].X) dc.TextOut(p.X - m < 4 ? 2 : p.X - m - 2, p.Y, name);
        else dc.TextOut(p.X + 3 + m > xsize - 5 ? xsize - m - 7 : p.X + 3, p.Y, name);
    });
    walk([&](node, node x) { dc.Ellipse(P[x].X - 3, P[x].Y - 3, P[x].X + 3, P[x].Y + 3); });
}

void TTreeMDIChild::DrawArcs(DC& dc, node r, node u, node v, node w, const TPointArray& P,
                             const LoopRanks& loops) {
    const Model& M = host_.TreeModel();
    dc.SelectObject(platform::StockBrush(platform::BLACK_BRUSH));
    auto one = [&](QColor c, node a, node b, const arcdata* arc) {
        dc.SelectObject(SolidPen(c, 2));
        if (a == b) Loop(dc, P[a], ysize, c, arc ? LoopRank(loops, arc) : 0);
        else TekenArc(a, b, P, M.n, dc);
    };
    // the leaving arc may be an artificial loop (no arc record): it is drawn
    // all the same; a step without an entering arc draws none
    one(netcolor::red, r, u, M.k);
    if (M.l) one(netcolor::cyan, v, w, M.l);
}

void TTreeMDIChild::WMLButtonDown(QPoint p, int) {
    const platform::Rect rc = GetClientRect();
    xsize = rc.width();
    ysize = rc.height();
    Model& M = host_.TreeModel();
    const bool old = ShowsBefore();
    // no drawing area below the captions: nothing drawn, nothing to hit
    const int band = M.TekenNetwerk ? kNetTopBand : kBand;
    if (ysize <= band || xsize <= 0) return;
    const TLongPoint click{Nint(p.x() * 1000.0 / xsize),
                           Nint((p.y() - kTop) * 1000.0 / (ysize - band))};
    const TPointArray& coords = M.TekenNetwerk ? M.NWC : old ? M.oldTC : M.TC;
    // the nearest node, the lowest number on a tie
    node best = 0;
    double dBest = 1e8;
    for (int x = 1; x <= M.n && x < static_cast<int>(coords.size()); ++x)
        if (const double d = AfstandTotKnoop(click, coords[x]); d < dBest) {
            dBest = d;
            best = static_cast<node>(x);
        }
    if (best != 0 && dBest < kNodeHit) {
        TNodeInfoDialog box(HWindow(), NodeInfoName(M), M, best, old);
        host_.RunDialog(box);
        return;
    }
    // else the nearest arc, the first one met on a tie
    arcpointer arc = nullptr;
    double dArc = 1e8;
    for (int x = 1; x <= M.n && x < static_cast<int>(M.print.size()); ++x)
        for (arcpointer q = M.print[x]; q; q = q->succ)
            if (const double d = AfstandTotTak(click, coords, q->v, q->w, xsize, ysize); d < dArc) {
                dArc = d;
                arc = q;
            }
    if (arc && dArc < kArcHit) {
        TArcInfoDialog box(HWindow(), ArcInfoName(M), M, arc, old);
        host_.RunDialog(box);
    }
}

}  // namespace kaldora
