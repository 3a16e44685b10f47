// The tree windows of a step-by-step run, seen as a user sees them: started
// from the start dialog, stepped with F8, the menu item and the toolbar
// button, their pixels read from grabbed images at the positions the layout
// computes.
#include "desktop.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <cmath>
#include <functional>
#include <map>

#include "model/textfile.h"
#include "pure/start.h"
#include "run/dialogs/start_dialog.h"
#include "treekit.h"
#include "views/info_boxes.h"
#include "views/network_draw.h"
#include "views/tree_layout.h"
#include "views/tree_window.h"

namespace kaldora::test {
namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kCyan = qRgb(0, 255, 255);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kYellow = qRgb(255, 255, 0);
const QRgb kGrey = qRgb(192, 192, 192);
const QRgb kTeal = qRgb(0, 128, 128);
const QRgb kBlack = qRgb(0, 0, 0);

class TreeView : public Desktop {
protected:
    void copyIn(const QString& from, const QString& name) {
        QFile src(from);
        ASSERT_TRUE(src.open(QIODevice::ReadOnly)) << from.toStdString();
        writeFile(name, src.readAll());
    }
    // Start in a step-by-step mode on `file` of the given kind.
    void start(const QString& file, int mode, int kind) {
        svc.dialogAnswers.push_back([file, mode, kind](platform::Dialog& d) {
            d.SetDlgItemText(id_inputf, file);
            d.CheckDlgButton(mode, true);
            d.CheckDlgButton(kind, true);
            return platform::IDOK;
        });
        choose(cm_StartKaldora);
    }
    std::vector<TTreeMDIChild*> trees() { return frame().Effects.TreeWindows(); }
    TTreeMDIChild* tree(bool before) {
        for (TTreeMDIChild* t : trees())
            if (t->ShowsBefore() == before) return t;
        return nullptr;
    }
    QImage grab(platform::Window* w) {
        Settle();
        return w->HWindow()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The pixel places of a window's layout.
    TPointArray pixels(TTreeMDIChild* t, const TPointArray& tc) {
        const platform::Rect rc = t->GetClientRect();
        return TreePixels(tc, M().n, rc.width(), rc.height());
    }
    // Whether a pixel of colour c lies within r of (x, y).
    static bool near(const QImage& img, int x, int y, QRgb c, int r = 1) {
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const int px = x + dx, py = y + dy;
                if (px >= 0 && py >= 0 && px < img.width() && py < img.height() &&
                    img.pixel(px, py) == c)
                    return true;
            }
        return false;
    }
    static int count(const QImage& img, const QRect& r, QRgb c) {
        int k = 0;
        for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), img.height() - 1); ++y)
            for (int x = std::max(r.left(), 0); x <= std::min(r.right(), img.width() - 1); ++x)
                k += img.pixel(x, y) == c;
        return k;
    }
    static QPoint along(const TLongPoint& a, const TLongPoint& b, double f) {
        return QPoint(static_cast<int>(std::lround(a.X + f * (b.X - a.X))),
                      static_cast<int>(std::lround(a.Y + f * (b.Y - a.Y))));
    }
    // The colour rule of the flows: grey above the upper bound, teal below
    // the lower bound, yellow within.
    QRgb flowColour(double flow, arcpointer p) {
        double L = p->a, U = p->a + std::abs(p->cap);
        if (M().generalized && p->flipped) {
            L = -p->a - std::abs(p->cap);
            U = -p->a;
        }
        return flow - U > 1e-8 ? kGrey : L - flow > 1e-8 ? kTeal : kYellow;
    }
    static QString isBeforeName(TTreeMDIChild* t) { return t->ShowsBefore() ? "before" : "after"; }
    void pure() { copyIn(QStringLiteral(KALDORA_EXAMPLES "/prob01.znp"), "prob01.znp"); }
    // The example run in tree mode to iteration 2; its "after" window.
    TTreeMDIChild* pureAfterIteration2() {
        pure();
        start("prob01.znp", id_staptree, id_zuiver);
        key(Qt::Key_F8);
        return tree(false);
    }
};

// Draws every tree window anew and returns the after window's picture.
QImage Redrawn(TTreeMDIChild* t) {
    t->Invalidate(true);
    t->UpdateWindow();
    Settle();
    return t->HWindow()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(TreeView, AStepShowsTheSavedTreeBeforeAndTheNewTreeAfterWithTheirArcsFlowsAndNodes) {
    pure();
    start("prob01.znp", id_staptree, id_zuiver);
    const TNodearray predBefore = M().pred;
    const TPointArray tcBefore = M().TC;
    key(Qt::Key_F8);
    ASSERT_EQ(M().counter, 2);
    // the before window shows what the step started from
    EXPECT_EQ(M().oldpred, predBefore);
    for (int x = 0; x <= M().n; ++x) EXPECT_EQ(M().oldTC[x].X, tcBefore[x].X);
    TTreeMDIChild* before = tree(true);
    TTreeMDIChild* after = tree(false);
    ASSERT_TRUE(before && after);
    EXPECT_EQ(before->Caption(), "Tree/Network before iteration 2");
    EXPECT_EQ(after->Caption(), "Tree/Network after iteration 2");
    EXPECT_EQ(before->GetClassName(), "TreeWindow");

    struct View {
        TTreeMDIChild* w;
        const TPointArray& tc;
        const TNodearray& pred;
        const TPointerArray& pre;
        const TRealarray& netcap;
        const TNodearray& thr;
        const TNodearray& ithr;
    };
    const Model& m = M();
    for (const View& v :
         {View{before, m.oldTC, m.oldpred, m.oldpre, m.oldnetcap, m.oldthr, m.oldithr},
          View{after, m.TC, m.pred, m.pre, m.netcap, m.thr, m.ithr}}) {
        SCOPED_TRACE(v.w->Caption().toStdString());
        const QImage img = grab(v.w);
        if (qEnvironmentVariableIsSet("TV_SAVE"))
            img.save(QStringLiteral("/tmp/tv_%1.png").arg(isBeforeName(v.w)));
        const TPointArray P = pixels(v.w, v.tc);
        const bool isBefore = v.w == before;
        // node discs red at their places
        for (int x = 0; x <= m.n; ++x) EXPECT_EQ(img.pixel(P[x].X, P[x].Y), kRed) << "node " << x;
        // tree arcs white, a quarter of the way from the node to its pred
        auto pivotPair = [&](int a, int b) {
            return (a == m.r && b == m.u) || (a == m.u && b == m.r) || (a == m.v && b == m.w) ||
                   (a == m.w && b == m.v);
        };
        for (int x = 1; x <= m.n; ++x) {
            if (pivotPair(x, v.pred[x])) continue;
            QPoint q = along(P[x], P[v.pred[x]], 0.25);
            EXPECT_TRUE(near(img, q.x(), q.y(), kWhite)) << "tree arc " << x << "-" << v.pred[x];
        }
        // the leaving arc red, the entering arc cyan (drawn last, on top)
        QPoint lq = along(P[m.r], P[m.u], 0.3);
        QPoint eq = along(P[m.v], P[m.w], 0.3);
        EXPECT_TRUE(near(img, eq.x(), eq.y(), kCyan)) << "entering arc";
        if (!pivotPair(m.r, m.v) || !pivotPair(m.u, m.w)) {
            EXPECT_TRUE(near(img, lq.x(), lq.y(), kRed)) << "leaving arc";
        }
        // in the before window the leaving arc is a tree arc, in the after one the entering arc
        EXPECT_EQ(v.pred[m.r] == m.u || v.pred[m.u] == m.r, isBefore);
        EXPECT_EQ(v.pred[m.v] == m.w || v.pred[m.w] == m.v, !isBefore);
        // flows of the tree arcs written at their middle, coloured by their bounds
        int labels = 0;
        for (int x = 1; x <= m.n; ++x) {
            arcpointer p = v.pre[x];
            if (!p || p->v == 0 || p->w == 0) continue;
            double flow = Bepaalstroom(p, v.pre, v.netcap, false);
            if (std::abs(flow) < 1e-8) flow = 0;
            const QRect box((P[p->v].X + P[p->w].X) / 2 + 2, (P[p->v].Y + P[p->w].Y) / 2, 34, 14);
            EXPECT_GT(count(img, box, flowColour(flow, p)), 6) << "flow of " << x;
            ++labels;
        }
        EXPECT_GT(labels, 0);
    }
    // names off: only the roots keep theirs, and the thread shows between the
    // nodes of one level, where names would cover it
    choose(cm_NamesInWindows);
    ASSERT_FALSE(M().NamesInWindows);
    for (const View& v :
         {View{before, m.oldTC, m.oldpred, m.oldpre, m.oldnetcap, m.oldthr, m.oldithr},
          View{after, m.TC, m.pred, m.pre, m.netcap, m.thr, m.ithr}}) {
        SCOPED_TRACE(v.w->Caption().toStdString());
        const QImage img = Redrawn(v.w);
        const TPointArray P = pixels(v.w, v.tc);
        for (int x = 1; x <= m.n; ++x)
            EXPECT_LT(count(img, QRect(P[x].X + 4, P[x].Y + 2, 30, 12), kRed), 3)
                << "no name at " << x;
        EXPECT_GT(count(img, QRect(P[0].X - 40, P[0].Y - 8, 38, 14), kRed), 3) << "the root's name";
        // the flow labels of the tree arcs, written over the thread
        std::vector<QRect> labels;
        for (int x = 1; x <= m.n; ++x)
            if (arcpointer p = v.pre[x])
                labels.push_back(
                    QRect((P[p->v].X + P[p->w].X) / 2, (P[p->v].Y + P[p->w].Y) / 2 - 2, 44, 18));
        // the thread: green, "Thread" written top left
        EXPECT_GT(count(img, QRect(5, 20, 50, 14), kGreen), 10);
        int onThread = 0, links = 0;
        for (int x = v.thr[0]; x != 0; x = v.thr[x]) {
            const TLongPoint a = P[x], b = P[v.ithr[x]];
            QPoint q;
            if (a.X != b.X && a.Y != b.Y) {
                // the quarter through the upper left of the pair's box
                const int dx = std::abs(a.X - b.X), dy = std::abs(a.Y - b.Y);
                const int cx = std::max(a.X, b.X), cy = std::max(a.Y, b.Y);
                q = QPoint(static_cast<int>(cx - dx / std::sqrt(2.0)),
                           static_cast<int>(cy - dy / std::sqrt(2.0)));
            } else if (a.X == b.X) {
                const int cx = a.X + (a.Y - b.Y) * 8 / 5, cy = (a.Y + b.Y) / 2;
                const int R = static_cast<int>(std::nearbyint(std::hypot(cy - a.Y, cx - a.X)));
                q = QPoint(cx - R,
                           cy);  // the arc runs counter-clockwise through the circle's left point
            } else {
                const int cx = std::abs(a.X + b.X) / 2, cy = a.Y - (a.X - b.X) * 8 / 5;
                const int R = static_cast<int>(std::nearbyint(std::hypot(cy - a.Y, cx - a.X)));
                q = QPoint(cx, cy + R);  // through the circle's bottom point
            }
            if (std::any_of(labels.begin(), labels.end(),
                            [&](const QRect& r) { return r.contains(q); }))
                continue;
            ++links;
            const bool green = near(img, q.x(), q.y(), kGreen, 2);
            onThread += green;
            if (!green)
                ADD_FAILURE() << "thread link " << v.ithr[x] << "-" << x << " not green at "
                              << q.x() << "," << q.y();
        }
        EXPECT_GT(links, 3);
        EXPECT_EQ(onThread, links) << "thread points found green";
    }
}

TEST_F(TreeView, PaintingATinyWindowLeavesTheStoredLayoutAndTheNormalPictureAsTheyWere) {
    TTreeMDIChild* after = pureAfterIteration2();
    ASSERT_TRUE(after);
    const QImage normal = Redrawn(after);
    const TPointArray tc = M().TC, old = M().oldTC;
    const std::size_t dialogs = svc.dialogs.size();
    QWidget* sub = after->SubWindow();
    const QSize full = sub->size();
    const int frameH = sub->height() - after->GetClientRect().height();
    for (int h : {60, 57, 56, 50, 41, 20, 1}) {
        sub->resize(full.width(), frameH + h);
        Settle();
        ASSERT_EQ(after->GetClientRect().height(), h);
        const QImage small = Redrawn(after);
        // a band of 56 pixels or less: nothing below the captions
        if (h <= 56) {
            EXPECT_EQ(count(small, QRect(0, 36, small.width(), h), kBlack),
                      small.width() * std::max(h - 36, 0))
                << h;
        }
        // a click there opens nothing and divides by nothing
        QTest::mouseClick(after->HWindow(), Qt::LeftButton, {}, QPoint(10, h - 1));
        EXPECT_EQ(svc.dialogs.size(), dialogs);
    }
    for (int x = 0; x <= M().n; ++x) {
        EXPECT_EQ(M().TC[x].X, tc[x].X);
        EXPECT_EQ(M().TC[x].Y, tc[x].Y);
        EXPECT_EQ(M().oldTC[x].Y, old[x].Y);
    }
    sub->resize(full);
    Settle();
    EXPECT_EQ(Redrawn(after), normal);
}

TEST_F(TreeView, NamesStayInsideANarrowWindowAndNeverHideTheirNodes) {
    TTreeMDIChild* after = pureAfterIteration2();
    ASSERT_TRUE(after);
    QWidget* sub = after->SubWindow();
    const int frameW = sub->width() - after->GetClientRect().width();
    for (int w : {520, 300, 200}) {
        sub->resize(frameW + w, sub->height());
        Settle();
        ASSERT_EQ(after->GetClientRect().width(), w);
        const QImage img = Redrawn(after);
        const int h = img.height();
        // names written from x = 2 and ending 7 pixels before the right edge
        EXPECT_EQ(count(img, QRect(0, 40, 2, h - 40), kRed), 0) << w;
        EXPECT_EQ(count(img, QRect(w - 5, 40, 5, h - 40), kRed), 0) << w;
        const TPointArray P = pixels(after, M().TC);
        for (int x = 0; x <= M().n; ++x)
            EXPECT_EQ(img.pixel(P[x].X, P[x].Y), kRed) << w << " node " << x;
    }
}

TEST_F(TreeView, ANodeFarOutsideIsDrawnTowardsItWithoutWrappingAround) {
    TTreeMDIChild* after = pureAfterIteration2();
    ASSERT_TRUE(after);
    // a leaf of the tree, moved very far to the right
    int leaf = 0;
    for (int x = 1; x <= M().n; ++x)
        if (M().last[x] == x && M().pred[x] != 0) leaf = x;
    ASSERT_NE(leaf, 0);
    M().TC[leaf].X = 2000000000;
    QElapsedTimer clock;
    clock.start();
    const QImage img = Redrawn(after);
    EXPECT_LT(clock.elapsed(), 5000);
    const TPointArray P = pixels(after, M().TC);
    // the thread link from the node before it in preorder still reaches out
    // to it: the quarter ellipse ends at the lower left corner of their box
    const node before = M().ithr[leaf];
    ASSERT_NE(P[before].Y, P[leaf].Y);
    EXPECT_GT(count(img, QRect(P[before].X, std::max(P[before].Y, P[leaf].Y) - 12, 80, 14), kGreen),
              10);
    // the tree arc from the leaf's pred runs to the right edge, at the height
    // the line has there
    const TLongPoint a = P[M().pred[leaf]];
    const double slope = double(P[leaf].Y - a.Y) / (P[leaf].X - a.X);
    int found = 0;
    for (int x = a.X + 10; x < img.width() - 2; x += 7)
        found += near(img, x, int(std::lround(a.Y + slope * (x - a.X))), kWhite, 1);
    EXPECT_GT(found, (img.width() - 2 - a.X - 10) / 7 - 2);
}

TEST_F(TreeView, NextStepByKeyMenuAndToolbarRetitlesBothWindowsWithoutActivatingThem) {
    pure();
    start("prob01.znp", id_staptree, id_zuiver);
    ASSERT_EQ(trees().size(), 2u);
    platform::Window* active = frame().GetActiveChild();
    int activations = 0;
    QObject::connect(frame().MDIClient(), &QMdiArea::subWindowActivated, [&] { ++activations; });
    const std::function<void()> steps[] = {[&] { key(Qt::Key_F8); }, [&] { choose(cm_NextStap); },
                                           [&] { click(cm_NextStap); }};
    int counter = M().counter;
    for (const auto& step : steps) {
        step();
        ++counter;
        ASSERT_EQ(M().counter, counter);
        EXPECT_EQ(tree(true)->Caption(), TreeTitleBefore(counter));
        EXPECT_EQ(tree(false)->Caption(), TreeTitleAfter(counter));
        EXPECT_EQ(frame().GetActiveChild(), active);
    }
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(frame().TreeChilds(), 2);
    // tiled, the before window stands left of the after window
    choose(cm_TileChildren);
    EXPECT_LT(tree(true)->SubWindow()->geometry().left(),
              tree(false)->SubWindow()->geometry().left());
    EXPECT_EQ(M().VensterKeuze.indeling, Vensterindeling::NaastElkaar);
    // resizing by hand marks the arrangement hand-made
    tree(true)->SubWindow()->resize(300, 200);
    Settle();
    EXPECT_EQ(M().VensterKeuze.indeling, Vensterindeling::Trapsgewijs);
}

// The pair a run opens at its first pivot is not a cascade in which the new
// "after" window covers the "before" one: they stand side by side.
TEST_F(TreeView, TheFirstPivotOpensBeforeAndAfterSideBySide) {
    frame().HWindow()->window()->resize(1500, 900);  // room for two whole caption lines
    Settle();
    pure();
    start("prob01.znp", id_staptree, id_zuiver);
    ASSERT_EQ(trees().size(), 2u);
    const QRect b = tree(true)->SubWindow()->geometry(), a = tree(false)->SubWindow()->geometry();
    EXPECT_FALSE(b.intersects(a)) << "before " << b.x() << "," << b.y() << " " << b.width() << "x"
                                  << b.height() << ", after " << a.x() << "," << a.y() << " "
                                  << a.width() << "x" << a.height();
    EXPECT_LT(b.left(), a.left());
    EXPECT_EQ(b.width() + a.width(), frame().MDIClient()->contentsRect().width());
    EXPECT_GE(tree(true)->GetClientRect().width(), 560);
    // the next step keeps them where they are
    key(Qt::Key_F8);
    EXPECT_EQ(tree(true)->SubWindow()->geometry(), b);
    EXPECT_EQ(tree(false)->SubWindow()->geometry(), a);
}

TEST_F(TreeView, AGeneralizedRunDrawsLoopsRightOfTheirRootsAndTheDottedCircuitLink) {
    copyIn(QStringLiteral(KALDORA_EXAMPLES "/water1.gnp"), "water1.gnp");
    start("water1.gnp", id_staptree, id_generalized);
    bool sawLoop = false, sawCircuit = false, sawCurved = false;
    for (int step = 0; step < 6 && !M().finished; ++step) {
        for (TTreeMDIChild* t : trees()) {
            const bool b = t->ShowsBefore();
            const TPointArray& tc = b ? M().oldTC : M().TC;
            const TNodearray& pred = b ? M().oldpred : M().pred;
            const QImage img = grab(t);
            if (qEnvironmentVariableIsSet("TV_SAVE"))
                img.save(QStringLiteral("/tmp/tv_gen%1_%2.png").arg(step).arg(isBeforeName(t)));
            const TPointArray P = pixels(t, tc);
            const int ysize = t->GetClientRect().height();
            for (wortelwijzer q = b ? M().oldwortel : M().firstwortel; q; q = q->next) {
                const node x = q->wortel;
                const TLongPoint p = P[x];
                if (pred[x] == x) {
                    // the circle right of the node: its right end white, nothing left of the node
                    const bool leaving = !M().finished && M().r == x && M().u == x;
                    const bool entering = !M().finished && M().v == x && M().w == x;
                    const QRgb c = entering ? kCyan : leaving ? kRed : kWhite;
                    EXPECT_TRUE(near(img, p.X + ysize / 20 - 1, p.Y, c, 1))
                        << t->Caption().toStdString() << " loop at " << x;
                    // (the top of the circle may lie under the flow label)
                    EXPECT_TRUE(near(img, p.X + ysize / 40, p.Y + ysize / 40 - 1, c, 1))
                        << "loop bottom at " << x;
                    EXPECT_FALSE(near(img, p.X - ysize / 40, p.Y + ysize / 40 - 1, c, 1))
                        << "loop on the left of " << x;
                    sawLoop = true;
                } else {
                    const TLongPoint o = P[pred[x]];
                    const bool pivot = !M().finished && ((M().v == x && M().w == pred[x]) ||
                                                         (M().w == x && M().v == pred[x]));
                    if (o.X == p.X && Tussenligger(P, M().n, x, pred[x], 'v')) {
                        // a node between: the left half of the ellipse spanning the two
                        const int h = std::abs((p.Y - o.Y) / 10);
                        EXPECT_TRUE(near(img, p.X - h, (p.Y + o.Y) / 2, pivot ? kCyan : kWhite, 2))
                            << t->Caption().toStdString();
                        sawCurved = true;
                    } else if (!pivot) {
                        // the dotted link to the other end of the circuit: white dots and black
                        // gaps
                        int white = 0, dark = 0;
                        for (double f = 0.3; f < 0.7; f += 0.01) {
                            QPoint s = along(p, o, f);
                            (img.pixel(s) == kWhite ? white : dark) += 1;
                        }
                        EXPECT_GT(white, 4) << t->Caption().toStdString();
                        EXPECT_GT(dark, 4) << t->Caption().toStdString();
                    }
                    sawCircuit = true;
                }
            }
        }
        key(Qt::Key_F8);
    }
    EXPECT_TRUE(sawLoop);
    EXPECT_TRUE(sawCircuit);
    EXPECT_TRUE(sawCurved);
}

TEST_F(TreeView, AQuasiTreeWhoseRootIsTheLastChildOfItsCircuitNodeIsLaidOut) {
    copyIn(QStringLiteral(KALDORA_FIXTURES "/gen_circuit_root_layout.gnp"), "circuit.gnp");
    start("circuit.gnp", id_staptree, id_generalized);
    ASSERT_EQ(trees().size(), 2u);
    const TTreeMDIChild* after = tree(false);
    const QImage img = grab(const_cast<TTreeMDIChild*>(after));
    const TPointArray P = pixels(const_cast<TTreeMDIChild*>(after), M().TC);
    for (int x = 1; x <= M().n; ++x) EXPECT_EQ(img.pixel(P[x].X, P[x].Y), kRed) << x;
    // a root's circuit closes by a dotted white link, dots and gaps, unless
    // the pivot's arc is drawn over it
    bool dotted = false;
    for (int step = 0; step < 4 && !M().finished; ++step, key(Qt::Key_F8))
        for (TTreeMDIChild* t : trees()) {
            const bool b = t->ShowsBefore();
            const QImage timg = grab(t);
            const TPointArray B = pixels(t, b ? M().oldTC : M().TC);
            for (wortelwijzer q = b ? M().oldwortel : M().firstwortel; q; q = q->next) {
                const node root = q->wortel, other = (b ? M().oldpred : M().pred)[root];
                const bool pivot =
                    (M().v == root && M().w == other) || (M().w == root && M().v == other) ||
                    (M().r == root && M().u == other) || (M().u == root && M().r == other);
                if (root == other || pivot ||
                    (B[root].X == B[other].X && Tussenligger(B, M().n, root, other, 'v')))
                    continue;
                int white = 0, dark = 0;
                for (double f = 0.2; f < 0.8; f += 0.01)
                    (timg.pixel(along(B[root], B[other], f)) == kWhite ? white : dark) += 1;
                EXPECT_GT(white, 10) << t->Caption().toStdString();
                EXPECT_GT(dark, 10) << t->Caption().toStdString();
                dotted = true;
            }
        }
    EXPECT_TRUE(dotted);
}

TEST_F(TreeView, SolveFastAndARunSolvedAtOnceLeaveNoTreeWindows) {
    pure();
    start("prob01.znp", id_staptree, id_zuiver);
    frame().OpenEditor(QString());
    key(Qt::Key_F8);
    EXPECT_EQ(frame().TreeChilds(), 2);
    choose(cm_SolveFast);
    EXPECT_EQ(frame().TreeChilds(), 0);
    EXPECT_TRUE(trees().empty());
    EXPECT_EQ(frame().MDIChildren().size(), 1u);  // the editor stays
    ASSERT_EQ(svc.boxes.size(), 1u);
    start("prob01.znp", id_direct, id_zuiver);
    EXPECT_EQ(frame().TreeChilds(), 0);
    EXPECT_TRUE(M().finished);
}

TEST_F(TreeView, AnIntegerRunStepByStepKeepsItsTreeWindowsInStepWithTheSearch) {
    copyIn(QStringLiteral(KALDORA_FIXTURES "/integer/branch.inp"), "branch.inp");
    start("branch.inp", id_staptree, id_integer);
    bool removed = false;
    for (int i = 0; i < 400 && svc.boxes.empty(); ++i) {
        key(Qt::Key_F8);
        const auto t = trees();
        EXPECT_EQ(static_cast<int>(t.size()), frame().TreeChilds());
        if (t.empty()) removed = true;
        for (TTreeMDIChild* w : t)
            EXPECT_TRUE(w->Caption().endsWith(QString::number(M().counter))) << i;
    }
    ASSERT_EQ(svc.boxes.size(), 1u);
    EXPECT_EQ(svc.boxes[0].style, platform::MB_OK | platform::MB_ICONINFORMATION);
    EXPECT_TRUE(M().intoptimal);
    EXPECT_TRUE(removed || frame().TreeChilds() == 0);
}

// The caption band: red leaving part, cyan entering part, white tail.
void ExpectCaption(const QImage& img, const char* where) {
    auto has = [&](int x0, int x1, QRgb c) {
        int k = 0;
        for (int y = 3; y < 17; ++y)
            for (int x = x0; x < x1; ++x) k += img.pixel(x, y) == c;
        return k;
    };
    EXPECT_GT(has(5, 185, kRed), 20) << where;
    EXPECT_GT(has(189, 395, kCyan), 20) << where;
    EXPECT_GT(has(397, 560, kWhite), 20) << where;
}

TEST_F(TreeView, NetworkModeShowsTheNetworkWithThePivotCaptionsAndCircuitInBothLanguages) {
    pure();
    copyIn(QStringLiteral(KALDORA_EXAMPLES "/water1.gnp"), "water1.gnp");
    for (const auto& [file, kind] :
         {std::pair{"prob01.znp", id_zuiver}, std::pair{"water1.gnp", id_generalized}}) {
        SCOPED_TRACE(file);
        start(file, id_stapnetwork, kind);
        for (int step = 0; step < 3 && !M().finished; ++step) {
            key(Qt::Key_F8);
            if (M().finished) break;
            ASSERT_EQ(trees().size(), 2u);
            QImage dutch[2];
            for (TTreeMDIChild* t : trees()) {
                const bool b = t->ShowsBefore();
                SCOPED_TRACE(t->Caption().toStdString());
                EXPECT_EQ(t->Caption(),
                          b ? TreeTitleBefore(M().counter) : TreeTitleAfter(M().counter));
                const QImage img = Redrawn(t);
                dutch[b] = img;
                const platform::Rect rc = t->GetClientRect();
                const NetPixels px = NetToPixels(M(), M().NWC, rc.width(), rc.height());
                // (the overlays are drawn over the discs: red shows around them)
                for (int x = 1; x <= M().n; ++x)
                    EXPECT_TRUE(near(img, px.P[x].x(), px.P[x].y(), kRed, 2)) << "node " << x;
                ExpectCaption(img, "Dutch");
                // "Circuit" in the before window only
                EXPECT_EQ(count(img, QRect(5, 20, 50, 14), kGreen) > 10, b);
                // the entering arc cyan, in both windows
                if (arcpointer l = M().pre[M().v]; l && l->v != l->w) {
                    const QPoint q = along({px.P[l->v].x(), px.P[l->v].y()},
                                           {px.P[l->w].x(), px.P[l->w].y()}, 0.3);
                    EXPECT_TRUE(near(img, q.x(), q.y(), kCyan, 1)) << "entering arc";
                }
            }
            // the same pictures in English: other caption texts, the same places
            choose(cm_English);
            for (TTreeMDIChild* t : trees()) {
                const QImage img = Redrawn(t);
                ExpectCaption(img, "English");
                EXPECT_NE(img.copy(0, 0, 560, 17), dutch[t->ShowsBefore()].copy(0, 0, 560, 17));
                EXPECT_EQ(img.copy(0, 40, img.width(), img.height() - 40),
                          dutch[t->ShowsBefore()].copy(0, 40, img.width(), img.height() - 40));
            }
            choose(cm_Dutch);
        }
        choose(cm_StopKaldora);
    }
}

TEST_F(TreeView, TheMultipliersButtonServesTheActiveTreeWindowOfAGeneralizedNetworkPicture) {
    copyIn(QStringLiteral(KALDORA_EXAMPLES "/water1.gnp"), "water1.gnp");
    start("water1.gnp", id_stapnetwork, id_generalized);
    key(Qt::Key_F8);
    auto* active = dynamic_cast<TTreeMDIChild*>(frame().GetActiveChild());
    ASSERT_NE(active, nullptr);
    EXPECT_TRUE(toolbar().IsEnable(cm_MultInNetwork));
    const QRgb lightBlue = qRgb(160, 202, 240);
    const QImage with = Redrawn(active);
    EXPECT_GT(count(with, with.rect(), lightBlue), 20);
    click(cm_MultInNetwork);
    EXPECT_FALSE(active->MultInNetwerk);
    const QImage without = grab(active);
    EXPECT_EQ(count(without, without.rect(), lightBlue), 0);
    // the other window keeps its multipliers
    for (TTreeMDIChild* t : trees())
        if (t != active) {
            EXPECT_TRUE(t->MultInNetwerk);
        }
    click(cm_MultInNetwork);
    EXPECT_TRUE(active->MultInNetwerk);
    // in a tree picture the button is off
    choose(cm_StopKaldora);
    start("water1.gnp", id_staptree, id_generalized);
    key(Qt::Key_F8);
    EXPECT_FALSE(toolbar().IsEnable(cm_MultInNetwork));
}

TEST_F(TreeView, ClicksOpenTheInfoBoxOfTheStateEachWindowShows) {
    pure();
    start("prob01.znp", id_staptree, id_zuiver);
    key(Qt::Key_F8);
    // a node whose pred the pivot changed
    int x = 0;
    for (int y = 1; y <= M().n && !x; ++y)
        if (M().oldpred[y] != M().pred[y]) x = y;
    ASSERT_NE(x, 0);
    // a tree arc between two problem nodes before and after the pivot, whose flow it changed
    arcpointer arc = nullptr;
    auto inTree = [](const TPointerArray& pre, arcpointer p) {
        return std::find(pre.begin(), pre.end(), p) != pre.end();
    };
    for (int y = 1; y <= M().n && !arc; ++y)
        if (arcpointer p = M().pre[y]; p && p->v != 0 && p->w != 0 && inTree(M().oldpre, p) &&
                                       Bepaalstroom(p, M().pre, M().netcap, false) !=
                                           Bepaalstroom(p, M().oldpre, M().oldnetcap, false))
            arc = p;
    ASSERT_NE(arc, nullptr);
    QString flows[2];
    for (bool dutch : {true, false}) {
        if (!dutch) choose(cm_English);
        for (TTreeMDIChild* t : trees()) {
            const bool b = t->ShowsBefore();
            SCOPED_TRACE(t->Caption().toStdString());
            const TPointArray P = pixels(t, b ? M().oldTC : M().TC);
            QString name, pred;
            svc.dialogAnswers.push_back([&](platform::Dialog& d) {
                name = d.GetDlgItemText(id_NodeName);
                pred = d.GetDlgItemText(id_NodePred);
                return platform::IDOK;
            });
            const std::size_t before = svc.dialogs.size();
            QTest::mouseClick(t->HWindow(), Qt::LeftButton, {}, QPoint(P[x].X + 2, P[x].Y + 1));
            Settle();
            ASSERT_EQ(svc.dialogs.size(), before + 1);
            EXPECT_EQ(svc.dialogs.back(), dutch ? "NodeInfoNL" : "NodeInfoENG");
            EXPECT_EQ(name.toStdString(), M().nodename[x]);
            EXPECT_EQ(pred.toStdString(), M().nodename[b ? M().oldpred[x] : M().pred[x]]);
            // the middle of that arc opens the arc box
            ASSERT_GT(std::hypot(P[arc->v].X - P[arc->w].X, P[arc->v].Y - P[arc->w].Y), 60);
            QString arcName, arcFlow;
            svc.dialogAnswers.push_back([&](platform::Dialog& d) {
                arcName = d.GetDlgItemText(id_ArcName);
                arcFlow = d.GetDlgItemText(id_ArcFlow);
                return platform::IDOK;
            });
            const QPoint mid = along(P[arc->v], P[arc->w], 0.45);
            QTest::mouseClick(t->HWindow(), Qt::LeftButton, {}, mid);
            Settle();
            ASSERT_EQ(svc.dialogs.size(), before + 2);
            EXPECT_EQ(svc.dialogs.back(), dutch ? "TakInfoNL" : "TakInfoENG");
            const std::string v = M().nodename[arc->v], w = M().nodename[arc->w];
            EXPECT_EQ(arcName.toStdString(),
                      arc->flipped ? "(" + w + "," + v + ")" : "(" + v + "," + w + ")");
            // its flow in the state the window shows
            const double flow =
                Bepaalstroom(arc, b ? M().oldpre : M().pre, b ? M().oldnetcap : M().netcap, false);
            EXPECT_EQ(arcFlow.toStdString(), Real(std::abs(flow) < 1e-8 ? 0.0 : flow, 1, 1));
            flows[b] = arcFlow;
            // away from everything: nothing
            QTest::mouseClick(t->HWindow(), Qt::LeftButton, {},
                              QPoint(t->GetClientRect().width() - 3, 45));
            Settle();
            EXPECT_EQ(svc.dialogs.size(), before + 2);
        }
    }
    // each window tells the flow of its own state
    EXPECT_NE(flows[0], flows[1]);
}

TEST_F(TreeView, InNetworkModeClicksOpenTheInfoBoxesOfTheShownStateToo) {
    pure();
    start("prob01.znp", id_stapnetwork, id_zuiver);
    key(Qt::Key_F8);
    int x = 0;
    for (int y = 1; y <= M().n && !x; ++y)
        if (M().oldpred[y] != M().pred[y]) x = y;
    ASSERT_NE(x, 0);
    for (bool dutch : {true, false}) {
        if (!dutch) choose(cm_English);
        for (TTreeMDIChild* t : trees()) {
            const bool b = t->ShowsBefore();
            const platform::Rect rc = t->GetClientRect();
            const NetPixels px = NetToPixels(M(), M().NWC, rc.width(), rc.height());
            QString pred;
            svc.dialogAnswers.push_back([&](platform::Dialog& d) {
                pred = d.GetDlgItemText(id_NodePred);
                return platform::IDOK;
            });
            const std::size_t before = svc.dialogs.size();
            QTest::mouseClick(t->HWindow(), Qt::LeftButton, {}, px.P[x] + QPoint(1, 1));
            Settle();
            ASSERT_EQ(svc.dialogs.size(), before + 1);
            EXPECT_EQ(svc.dialogs.back(), dutch ? "NodeInfoNL" : "NodeInfoENG");
            EXPECT_EQ(pred.toStdString(), M().nodename[b ? M().oldpred[x] : M().pred[x]]) << b;
            // the middle of the entering arc opens its arc box
            arcpointer l = M().l;
            ASSERT_NE(l, nullptr);
            QString arcName;
            svc.dialogAnswers.push_back([&](platform::Dialog& d) {
                arcName = d.GetDlgItemText(id_ArcName);
                return platform::IDOK;
            });
            QTest::mouseClick(t->HWindow(), Qt::LeftButton, {},
                              (px.P[l->v] + px.P[l->w]) / 2 + QPoint(0, 1));
            Settle();
            ASSERT_EQ(svc.dialogs.size(), before + 2);
            EXPECT_EQ(svc.dialogs.back(), dutch ? "TakInfoNL" : "TakInfoENG");
            const std::string v = M().nodename[l->v], w = M().nodename[l->w];
            EXPECT_EQ(arcName.toStdString(),
                      l->flipped ? "(" + w + "," + v + ")" : "(" + v + "," + w + ")");
        }
    }
}

// A tree window on a model of its own, for structures built by hand.
struct HandTree : TreeWindowHost {
    Model M;
    Model& TreeModel() override { return M; }
    int RunDialog(platform::Dialog&) override { return platform::IDCANCEL; }
};

TEST_F(TreeView, TheThreadClosesEachComponentInOneOfThreeWays) {
    struct Case {
        const char* what;
        int n;
        std::vector<int> pred;
    };
    const Case cases[] = {
        {"last node more than a level below the root: out right, then up", 2, {0, 0, 1}},
        {"last node straight below, one level: the right half ellipse", 1, {0, 0}},
        {"last node beside: a quarter of the ellipse round the root", 2, {0, 0, 0}},
    };
    int which = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        HandTree host;
        Forest f(host.M, k.n, k.pred, {0}, false);
        MakeTree(host.M);
        host.M.finished = true;  // no pivot arcs, no caption line
        host.M.NamesInWindows = false;
        auto* t = new TTreeMDIChild(&frame(), host, TreeTitleAfter(1), 1);
        ASSERT_TRUE(t->Create());
        t->SubWindow()->resize(420, 460);
        const QImage img = Redrawn(t);
        const platform::Rect rc = t->GetClientRect();
        const TPointArray P = TreePixels(host.M.TC, k.n, rc.width(), rc.height());
        const TLongPoint R = P[0], L = P[host.M.ithr[0]];
        const int c = Nint(rc.height() / 1000.0 * 900 / host.M.maxdiepte);
        const double s45 = std::sqrt(0.5);
        std::vector<QPoint> on;
        if (which == 0) {
            // the two quarters meet 30 pixels right of the node, a level below the root
            on = {QPoint(L.X + 30, R.Y + c),
                  QPoint(L.X + int(30 * s45), R.Y + c + int((L.Y - R.Y - c) * s45)),
                  QPoint(R.X + int(30 * s45), R.Y + c - int(c * s45))};
        } else if (which == 1) {
            on = {QPoint(R.X + 30, (R.Y + L.Y) / 2)};
        } else {
            const int b = std::abs(R.X - L.X), a = std::abs(R.Y - L.Y);
            on = {QPoint(R.X + int(b * s45), L.Y - int(a * s45))};
        }
        for (const QPoint& q : on)
            EXPECT_TRUE(near(img, q.x(), q.y(), kGreen, 2)) << q.x() << "," << q.y();
        // and nothing green on the other side of the root
        EXPECT_FALSE(near(img, R.X - 30, (R.Y + L.Y) / 2, kGreen, 2));
        t->Destroy();
        Settle();
        ++which;
    }
}

// At a device pixel ratio of 2 (this test runs with QT_SCALE_FACTOR=2 under
// the HighDensity filter; in the ordinary run it is skipped) both windows keep
// their logical geometry and are drawn at device resolution.
class HighDensityTrees : public TreeView {};

TEST_F(HighDensityTrees, TreeWindowsAreCrispAtScaleFactorTwo) {
    if (qApp->devicePixelRatio() < 2) GTEST_SKIP() << "runs with QT_SCALE_FACTOR=2";
    pure();
    for (int mode : {id_staptree, id_stapnetwork}) {
        start("prob01.znp", mode, id_zuiver);
        key(Qt::Key_F8);
        for (TTreeMDIChild* t : trees()) {
            SCOPED_TRACE(t->Caption().toStdString());
            const QSize logical(t->GetClientRect().width(), t->GetClientRect().height());
            QPixmap shot = t->HWindow()->grab();
            EXPECT_EQ(shot.devicePixelRatio(), 2.0);
            const QImage img = shot.toImage().convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(img.size(), logical * 2);
            const TPointArray P = mode == id_staptree
                                      ? pixels(t, t->ShowsBefore() ? M().oldTC : M().TC)
                                      : TPointArray{};
            for (int x = 0; x <= M().n && mode == id_staptree; ++x)
                EXPECT_EQ(img.pixel(2 * P[x].X, 2 * P[x].Y), kRed) << x;
            // 2 x 2 device blocks of more than one colour: edges drawn at device resolution
            int mixed = 0;
            for (int y = 0; y + 1 < img.height(); y += 2)
                for (int x = 0; x + 1 < img.width(); x += 2) {
                    const QRgb a = img.pixel(x, y);
                    mixed += img.pixel(x + 1, y) != a || img.pixel(x, y + 1) != a ||
                             img.pixel(x + 1, y + 1) != a;
                }
            EXPECT_GT(mixed, 200);
        }
        choose(cm_StopKaldora);
    }
}

// A generalized pivot whose leaving arc leaves above its capacity turns the
// arc to its upper bound. The "before" pictures and the arc box of the
// "before" window still show the flow the arc carried before the pivot:
// here R to A carries 566.7 in the start solution (above its capacity of
// 100, so grey), not a value of the turned arc read with the old arrays.
TEST_F(TreeView, ALeavingArcTurnedToItsUpperBoundShowsItsFlowBeforeThePivot) {
    const QByteArray problem =
        "Water3 from a start solution with a circuit\n"
        "Problem name : W3STRT    4\n"
        "ARCS\n"
        "   R    A     1   0  100   -1   0.9\n"
        "   R    B     3   0  100   -1   0.9\n"
        "   A    C     1   0   40   -1   0.95\n"
        "   B    C     2   0   60   -1   0.8\n"
        "   A    B     1   0   30   -1   0.9\n"
        "SUPPLY\n"
        "   R        120\n"
        "DEMAND\n"
        "   A         30\n"
        "   B         30\n"
        "   C         40\n"
        "COORDINATES\n"
        "   R 120 500\n"
        "   A 480 150\n"
        "   B 480 850\n"
        "   C 860 500\n"
        "START\n"
        "   R A 1 TREE -1 0.9\n"
        "   A B 1 TREE -1 0.9\n"
        "   R B 3 TREE -1 0.9\n"
        "END\n";
    for (int mode : {id_staptree, id_stapnetwork}) {
        SCOPED_TRACE(mode == id_staptree ? "tree mode" : "network mode");
        writeFile(QStringLiteral("w3start.gnp"), problem);
        start(QStringLiteral("w3start.gnp"), mode, id_generalized);
        const node R = 1, A = 2;
        ASSERT_TRUE(svc.boxes.empty());
        arcpointer ra = M().print[R];
        ASSERT_TRUE(ra && ra->w == A);
        // the first pivot: R to A leaves above its capacity and is turned
        ASSERT_EQ(M().k, ra);
        ASSERT_TRUE(ra->flipped);
        TTreeMDIChild* before = tree(true);
        ASSERT_NE(before, nullptr);
        const QImage img = grab(before);
        const platform::Rect rc = before->GetClientRect();
        QPoint label, click;
        if (mode == id_staptree) {
            const TPointArray P = pixels(before, M().oldTC);
            label = QPoint((P[R].X + P[A].X) / 2 + 2, (P[R].Y + P[A].Y) / 2);
            click = along(P[R], P[A], 0.3);
        } else {
            const NetPixels px = NetToPixels(M(), M().NWC, rc.width(), rc.height());
            label = QPoint((px.P[R].x() + px.P[A].x()) / 2, (px.P[R].y() + px.P[A].y()) / 2);
            click = QPoint(px.P[R].x() + (px.P[A].x() - px.P[R].x()) * 3 / 10,
                           px.P[R].y() + (px.P[A].y() - px.P[R].y()) * 3 / 10);
        }
        // the label "566.7" above the upper bound: grey, nothing of the teal
        // of a flow below the lower bound
        const QRect box(label, QSize(44, 14));
        EXPECT_GT(count(img, box, kGrey), 10);
        EXPECT_EQ(count(img, box, kTeal), 0);
        // the arc box of the before window, opened by a click on the arc
        QString flow;
        svc.dialogAnswers.push_back([&flow](platform::Dialog& d) {
            flow = d.GetDlgItemText(id_ArcFlow);
            return platform::IDOK;
        });
        QTest::mouseClick(before->HWindow(), Qt::LeftButton, {}, click);
        Settle();
        EXPECT_EQ(flow, QStringLiteral("566.7"));
        key(Qt::Key_F9);
        frame().CloseChildren();
        Settle();
    }
}

// A loop leaving and another loop at the same node entering were drawn as
// one circle, the entering one over the leaving one. A later loop at a node
// (in the order read) is a larger circle, so both show in both windows.
TEST_F(TreeView, ALoopReplacedByAnotherLoopAtItsNodeShowsBoth) {
    copyIn(QStringLiteral(KALDORA_FIXTURES "/gen_two_loops_at_edges.gnp"), "twoloops.gnp");
    start("twoloops.gnp", id_staptree, id_generalized);
    // each loop's rank among the loops of its node, in the order read
    std::map<const arcdata*, int> rank;
    std::map<node, int> count;
    for (int x = 1; x <= M().n; ++x)
        for (const arcdata* p = M().print[x]; p; p = p->succ)
            if (p->v == p->w) rank[p] = count[p->v]++;
    int seen = 0;
    for (int step = 0; step < 10 && !M().finished; ++step, key(Qt::Key_F8)) {
        const arcdata *k = M().k, *l = M().l;
        if (!k || !l || k->v != k->w || l->v != l->w || k->v != l->v) continue;
        ++seen;
        for (TTreeMDIChild* t : trees()) {
            SCOPED_TRACE(t->Caption().toStdString());
            const QImage img = grab(t);
            const TLongPoint p = pixels(t, t->ShowsBefore() ? M().oldTC : M().TC)[k->v];
            const int ysize = t->GetClientRect().height();
            // the right end and the bottom of each circle, in its colour
            for (auto [arc, c] : {std::pair{k, kRed}, std::pair{l, kCyan}}) {
                const int size = rank[arc] + 1;
                EXPECT_TRUE(near(img, p.X + size * (ysize / 20) - 1, p.Y, c, 1)) << rank[arc];
                EXPECT_TRUE(
                    near(img, p.X + size * (ysize / 40), p.Y + size * (ysize / 40) - 1, c, 1))
                    << rank[arc];
            }
        }
    }
    EXPECT_GT(seen, 0);
}

// A quasi-tree whose circuit has two nodes: the root's circuit arc and the
// tree arc of its circuit node join the same two nodes, and their two flow
// labels shared one place, the later hiding the earlier. The circuit arc's
// label now stands one line below the tree arc's, in both windows.
TEST_F(TreeView, BothArcsOfATwoNodeCircuitShowTheirFlows) {
    writeFile(QStringLiteral("two.gnp"),
              "Two towns that pass water both ways\n"
              "Problem name : TWO    3\n"
              "ARCS\n"
              "   R    A     1   0  100   -1   0.9\n"
              "   A    B     1   0   40   -1   0.9\n"
              "   B    A     2   0   40   -1   0.8\n"
              "SUPPLY\n"
              "   R         60\n"
              "DEMAND\n"
              "   A          20\n"
              "   B          20\n"
              "COORDINATES\n"
              "   R 150 500\n"
              "   A 600 700\n"
              "   B 600 300\n"
              "END\n");
    start(QStringLiteral("two.gnp"), id_staptree, id_generalized);
    // the labels in the tree picture's font, cell for cell
    auto labelAt = [](const QImage& img, int x, int y, const QString& text, QRgb colour) {
        QImage ref(img.size(), QImage::Format_RGB32);
        ref.fill(Qt::black);
        QSize size;
        {
            platform::DC dc(&ref);
            dc.SetBkColor(Qt::black);
            dc.SetTextColor(QColor::fromRgb(colour));
            dc.TextOut(x, y, text);
            size = dc.GetTextExtent(text);
        }
        const QRect box = QRect(QPoint(x, y), size) & img.rect();
        for (int yy = box.top(); yy <= box.bottom(); ++yy)
            for (int xx = box.left(); xx <= box.right(); ++xx)
                if ((img.pixel(xx, yy) & 0xFFFFFF) != (ref.pixel(xx, yy) & 0xFFFFFF)) return false;
        return !box.isEmpty();
    };
    int seen = 0;
    for (int step = 0; step < 8 && !M().finished; ++step, key(Qt::Key_F8))
        for (TTreeMDIChild* t : trees()) {
            const bool b = t->ShowsBefore();
            const TNodearray& pred = b ? M().oldpred : M().pred;
            const TPointerArray& pre = b ? M().oldpre : M().pre;
            const TRealarray& netcap = b ? M().oldnetcap : M().netcap;
            const QImage img = grab(t);
            const TPointArray P = pixels(t, b ? M().oldTC : M().TC);
            for (wortelwijzer q = b ? M().oldwortel : M().firstwortel; q; q = q->next) {
                const node root = q->wortel, c = pred[root];
                if (c == root || pred[c] != root || !pre[root] || !pre[c]) continue;
                SCOPED_TRACE(t->Caption().toStdString());
                const QPoint mid((P[root].X + P[c].X) / 2 + 2, (P[root].Y + P[c].Y) / 2);
                int line = 0;
                {
                    QImage one(1, 1, QImage::Format_RGB32);
                    platform::DC dc(&one);
                    line = dc.GetTextExtent(QStringLiteral("0")).height();
                }
                for (auto [arc, y] : {std::pair{pre[c], mid.y()}, {pre[root], mid.y() + line}}) {
                    double flow = ArcFlow(M(), arc, pre, netcap);
                    if (std::abs(flow) < 1e-8) flow = 0;
                    EXPECT_TRUE(labelAt(img, mid.x(), y, QString::fromStdString(Real(flow, 1, 1)),
                                        flowColour(flow, arc)));
                }
                ++seen;
            }
        }
    EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace kaldora::test
