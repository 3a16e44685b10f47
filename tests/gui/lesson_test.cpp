// A lesson as a teacher gives it, through the real menus and keys: what is on
// the screen (the windows' backing store, not a fresh rendering) after the
// moves of a lesson.
#include "desktop.h"

#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <array>
#include <map>
#include <optional>

#include "generalized/gen_pivot.h"
#include "model/textfile.h"
#include "platform/dc.h"
#include "pure/start.h"
#include "run/dialogs/start_dialog.h"
#include "views/data_window.h"
#include "views/info_boxes.h"
#include "views/net_layout.h"
#include "views/network_draw.h"
#include "views/network_window.h"
#include "views/tree_window.h"

namespace kaldora::test {
namespace {

class Lesson : public Desktop {
protected:
    void SetUp() override {
        Desktop::SetUp();
        copyExample("prob01.znp");
        frame().MainWindow()->resize(1100, 820);
        Settle();
    }
    template <class T> T* child(bool before = false) {
        for (platform::Window* w : frame().MDIChildren())
            if (auto* c = dynamic_cast<T*>(w)) {
                if constexpr (std::is_same_v<T, TTreeMDIChild>)
                    if (c->ShowsBefore() != before) continue;
                return c;
            }
        return nullptr;
    }
    // What the screen shows of a child's client area: the frame's picture as
    // it stands, without painting anything anew.
    QImage onScreen(platform::Window* w) {
        Settle();
        QWidget* top = frame().MainWindow();
        QWidget* client = w->HWindow();
        const QPoint at = client->mapTo(top, QPoint(0, 0));
        QImage all =
            top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        return all.copy(QRect(at, client->size()));
    }
    // The top rows of a picture hold exactly `text`, drawn in the pictures'
    // own font at (5, y) on black: nothing else, nothing more.
    static bool onlyLegend(const QImage& img, int y, const QString& text, QRgb colour) {
        const int rows = y + 15;
        QImage ref(img.width(), rows, QImage::Format_RGB32);
        ref.fill(Qt::black);
        {
            platform::DC dc(&ref);
            dc.SelectObject(platform::Font{NetFont()});
            dc.SetBkColor(Qt::black);
            dc.SetTextColor(QColor::fromRgb(colour));
            dc.TextOut(5, y, text);
        }
        for (int yy = 0; yy < rows; ++yy)
            for (int xx = 0; xx < img.width(); ++xx)
                if ((img.pixel(xx, yy) & 0xFFFFFF) != (ref.pixel(xx, yy) & 0xFFFFFF)) return false;
        return true;
    }
    // The colours of a drawn arc at a few points along its line (away from
    // its labels at a fifth, the middle and four fifths): one per point, or
    // 0 where no line colour is found.
    std::vector<QRgb> arcColours(platform::Window* w, const arcdata* p) {
        const QImage img = onScreen(w);
        const NetPixels px = NetToPixels(M(), M().NWC, img.width(), img.height());
        std::vector<QRgb> out;
        for (double t : {0.35, 0.65}) {
            const QPoint a = px.P[p->v], b = px.P[p->w];
            const int x = static_cast<int>(std::lround(a.x() + t * (b.x() - a.x())));
            const int y = static_cast<int>(std::lround(a.y() + t * (b.y() - a.y())));
            QRgb found = 0;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    if (const QRgb c = img.pixel(x + dx, y + dy) & 0xFFFFFF; c != 0) found = c;
            out.push_back(found);
        }
        return out;
    }
    // `text` written in the pictures' own font at (x, y) on black, pixel for
    // pixel within its cell.
    static bool labelAt(const QImage& img, int x, int y, const QString& text, QRgb colour) {
        QImage ref(img.size(), QImage::Format_RGB32);
        ref.fill(Qt::black);
        {
            platform::DC dc(&ref);
            dc.SelectObject(platform::Font{NetFont()});
            dc.SetBkColor(Qt::black);
            dc.SetTextColor(QColor::fromRgb(colour));
            dc.TextOut(x, y, text);
        }
        const QFontMetrics fm(NetFont());
        const QRect box = QRect(x, y, fm.horizontalAdvance(text), fm.height()) & img.rect();
        for (int yy = box.top(); yy <= box.bottom(); ++yy)
            for (int xx = box.left(); xx <= box.right(); ++xx)
                if ((img.pixel(xx, yy) & 0xFFFFFF) != (ref.pixel(xx, yy) & 0xFFFFFF)) return false;
        return !box.isEmpty();
    }
    // A file of the test fixtures, under its own name in the test's folder.
    void copyFixture(const char* fixture, const char* name) {
        QFile src(QStringLiteral(KALDORA_FIXTURES "/") + QLatin1String(fixture));
        ASSERT_TRUE(src.open(QIODevice::ReadOnly)) << fixture;
        writeFile(QLatin1String(name), src.readAll());
    }
    // Solves a generalized problem at once and shows its network with the
    // flows (F5 and the flows button); the window, null when it did not open.
    TNetworkChild* solvedNetworkWithFlows(const char* file) {
        startRun(file, true);
        EXPECT_TRUE(M().optimal);
        key(Qt::Key_F5);
        TNetworkChild* net = child<TNetworkChild>();
        if (net) click(cm_FlowInNetwork);
        return net;
    }
    // A loop's labels as the picture writes them: its flow, multv, multw.
    std::array<QString, 3> loopLabels(const arcdata* p) {
        const double sign = p->flipped ? -1 : 1;
        return {QString::fromStdString(
                    Real(Bepaalstroom(const_cast<arcdata*>(p), M().pre, M().netcap, true), 1, 1)),
                QString::fromStdString(Real(sign * p->multv, 1, 1)),
                QString::fromStdString(Real(sign * p->multw, 1, 1))};
    }
    static int countColour(const QImage& img, QRgb colour, int fromY = 0) {
        int k = 0;
        for (int y = fromY; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++k;
        return k;
    }
    // A fresh rendering of a child, for comparing with what the screen shows.
    static QImage painted(platform::Window* w) {
        return w->HWindow()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// Switching the language in the middle of a run: the views open at that
// moment speak the new language straight away, not only after the next step.
TEST_F(Lesson, LanguageSwitchMidRunRedrawsTheOpenViews) {
    startRun("prob01.znp", false, true);
    key(Qt::Key_F8);
    key(Qt::Key_F6);
    choose(cm_TileChildren);
    TDataMDIChild* data = child<TDataMDIChild>();
    TTreeMDIChild* after = child<TTreeMDIChild>(false);
    ASSERT_NE(data, nullptr);
    ASSERT_NE(after, nullptr);
    const QRgb white = qRgb(255, 255, 255);
    ASSERT_TRUE(TextAt(onScreen(data), 112, 5,
                       QStringLiteral("Stroomwaarden en Restricties op de takken"), white));
    const QImage dutchCaption = onScreen(after).copy(0, 0, 400, 20);

    choose(cm_English);
    EXPECT_TRUE(TextAt(onScreen(data), 112, 5, QStringLiteral("Flows and Restrictions of the arcs"),
                       white));
    // the caption line "Uitg. tak: ..." became "Leav. arc: ..."
    EXPECT_NE(onScreen(after).copy(0, 0, 400, 20), dutchCaption);
    // and back again
    choose(cm_Dutch);
    EXPECT_TRUE(TextAt(onScreen(data), 112, 5,
                       QStringLiteral("Stroomwaarden en Restricties op de takken"), white));
}

// The frame made smaller than its tiled children: the window on the right
// keeps its title-bar buttons within reach through the client's scroll bar.
TEST_F(Lesson, ChildrenStayWithinReachWhenTheFrameShrinks) {
    startRun("prob01.znp", false, true);
    choose(cm_TileChildren);
    TTreeMDIChild* after = child<TTreeMDIChild>(false);
    ASSERT_NE(after, nullptr);
    frame().MainWindow()->resize(640, 480);
    Settle();
    QMdiArea* mdi = frame().MDIClient();
    QMdiSubWindow* sub = after->SubWindow();
    ASSERT_GT(sub->geometry().right(), mdi->viewport()->width());
    QScrollBar* bar = mdi->horizontalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    bar->setValue(bar->maximum());
    Settle();
    EXPECT_LE(sub->geometry().right(), mdi->viewport()->width());
    EXPECT_GE(sub->geometry().left(), 0);
}

// Tile and Cascade in a client that was scrolled: the children fill the
// whole client from its origin, and the scroll bars go.
TEST_F(Lesson, ArrangingAScrolledClientFillsItWhole) {
    startRun("prob01.znp", false, true);
    key(Qt::Key_F6);
    choose(cm_TileChildren);
    frame().MainWindow()->resize(640, 480);
    Settle();
    QMdiArea* mdi = frame().MDIClient();
    for (int command : {cm_TileChildren, cm_CascadeChildren, cm_TileChildren}) {
        SCOPED_TRACE(command);
        frame().MainWindow()->resize(1100, 820);
        Settle();
        choose(cm_TileChildren);
        frame().MainWindow()->resize(640, 480);
        Settle();
        for (QScrollBar* b : {mdi->horizontalScrollBar(), mdi->verticalScrollBar()}) {
            ASSERT_TRUE(b->isVisible());
            b->setValue(b->maximum());
        }
        Settle();
        choose(command);
        EXPECT_FALSE(mdi->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(mdi->verticalScrollBar()->isVisible());
        const QRect area = mdi->viewport()->rect();
        EXPECT_EQ(area.size(), mdi->contentsRect().size());
        QRect all;
        for (QMdiSubWindow* s : mdi->subWindowList()) {
            EXPECT_TRUE(area.contains(s->geometry())) << s->windowTitle().toStdString();
            all |= s->geometry();
        }
        EXPECT_EQ(all.topLeft(), QPoint(0, 0));
        if (command == cm_TileChildren) {
            EXPECT_EQ(all, area);
        }
    }
}

// "Represent names of nodes" in the middle of a run: the pictures on the
// screen lose their node names at once (the root keeps its name in a tree),
// and get them back with the second choice.
TEST_F(Lesson, NamesCommandRedrawsTheOpenPictures) {
    startRun("prob01.znp", false, true);
    key(Qt::Key_F8);
    key(Qt::Key_F5);
    choose(cm_TileChildren);
    std::vector<platform::Window*> views = {child<TTreeMDIChild>(true), child<TTreeMDIChild>(false),
                                            child<TNetworkChild>()};
    const QRgb red = qRgb(255, 0, 0);
    std::vector<QImage> named;
    for (platform::Window* w : views) {
        ASSERT_NE(w, nullptr);
        named.push_back(onScreen(w));
    }
    ASSERT_TRUE(checked(cm_NamesInWindows));

    choose(cm_NamesInWindows);
    ASSERT_FALSE(checked(cm_NamesInWindows));
    for (std::size_t i = 0; i < views.size(); ++i) {
        SCOPED_TRACE(views[i]->HWindow()->windowTitle().toStdString());
        const QImage shown = onScreen(views[i]);
        // fewer red pixels below the captions: the names are gone, the discs stay
        EXPECT_LT(countColour(shown, red, 40) + 100, countColour(named[i], red, 40));
        EXPECT_EQ(shown, painted(views[i]));
    }

    choose(cm_NamesInWindows);
    for (std::size_t i = 0; i < views.size(); ++i) EXPECT_EQ(onScreen(views[i]), named[i]);
}

// An integer problem whose relaxation is feasible but no integral flow exists
// (the integer arc must carry 10/3). At the end of the search the pictures
// do not claim an optimum: no integral solution in the search's dark green
// with zero flows, but the basis the search left, under the infeasible
// caption of the search.
TEST_F(Lesson, IntegerProblemWithoutIntegralFlowIsNotShownAsOptimal) {
    writeFile(QStringLiteral("nointsol.inp"),
              "No integral flow from R to A\n"
              "Problem name : NOINT    3\n"
              "ARCS\n"
              "   R    A     1   0  10   -1   0.3   INT\n"
              "   R    B     1   0  10   -1   0.6\n"
              "SUPPLY\n"
              "   R        10\n"
              "DEMAND\n"
              "   A         1\n"
              "   B         4\n"
              "COORDINATES\n"
              "   R 100 500\n"
              "   A 800 800\n"
              "   B 800 200\n"
              "END\n");
    choose(cm_English);
    svc.dialogAnswers.push_back([](platform::Dialog& d) {
        d.SetDlgItemText(id_inputf, QStringLiteral("nointsol.inp"));
        d.CheckDlgButton(id_stapnetwork, true);
        d.CheckDlgButton(id_integer, true);
        return platform::IDOK;
    });
    choose(cm_StartKaldora);
    for (int i = 0; i < 20 && enabled(cm_NextStap); ++i) key(Qt::Key_F8);
    ASSERT_FALSE(enabled(cm_NextStap));
    ASSERT_FALSE(svc.boxes.empty());
    EXPECT_TRUE(svc.boxes.back().text.startsWith(QStringLiteral("Kaldora Error 17")));
    key(Qt::Key_F5);
    key(Qt::Key_F6);
    choose(cm_TileChildren);

    const QRgb white = qRgb(255, 255, 255), red = qRgb(255, 0, 0), yellow = qRgb(255, 255, 0);
    const QRgb darkGreen = qRgb(0, 128, 0);
    for (bool before : {true, false}) {
        TTreeMDIChild* t = child<TTreeMDIChild>(before);
        ASSERT_NE(t, nullptr);
        const QImage img = onScreen(t);
        EXPECT_TRUE(
            onlyLegend(img, 3, QStringLiteral("Infeasible Branch-and-Bound solution"), white))
            << (before ? "before" : "after");
    }
    TNetworkChild* net = child<TNetworkChild>();
    ASSERT_NE(net, nullptr);
    // the ordinary legend, not the title of an integral solution
    EXPECT_TRUE(onlyLegend(onScreen(net).copy(0, 0, 80, 20), 5, QStringLiteral("Arctypes:"), red));
    // the arcs in the colours of their kind (both are tree arcs of the basis
    // left), not in the dark green of an integral solution
    for (platform::Window* w : {static_cast<platform::Window*>(child<TTreeMDIChild>(true)),
                                static_cast<platform::Window*>(child<TTreeMDIChild>(false)),
                                static_cast<platform::Window*>(net)})
        for (const arcdata* p = M().print[1]; p; p = p->succ)
            for (QRgb c : arcColours(w, p))
                EXPECT_EQ(c, white & 0xFFFFFF) << w->HWindow()->windowTitle().toStdString();
    TDataMDIChild* data = child<TDataMDIChild>();
    ASSERT_NE(data, nullptr);
    const QImage table = onScreen(data);
    EXPECT_EQ(countColour(table, darkGreen), 0);
    // the first row, R to A, with the relaxation's flow in the flow column
    // (128 pixels to the right for the multipliers)
    EXPECT_TRUE(TextAt(table, 128 + 284, 106, QStringLiteral("  3.33"), yellow));
}

// The example's Gouda and Breda are joined both ways. Their two labels would
// share one place, the later one hiding the earlier (at the optimum the
// 8 units from Gouda to Breda read "0.0"): the arc read first from the file
// (Gouda to Breda) keeps the middle of the line and the other writes one
// label line below it; of the two lines the tree arc's lies on top. Chosen
// with the toolbar buttons of the network window.
TEST_F(Lesson, ArcsJoiningTheSameNodesKeepBothLabelsReadable) {
    startRun("prob01.znp");
    key(Qt::Key_F5);
    TNetworkChild* net = child<TNetworkChild>();
    ASSERT_NE(net, nullptr);
    net->SubWindow()->resize(640, 520);
    Settle();
    node gouda = 0, breda = 0;
    for (int x = 1; x <= M().n; ++x) {
        if (M().nodename[x] == "Gouda") gouda = static_cast<node>(x);
        if (M().nodename[x] == "Breda") breda = static_cast<node>(x);
    }
    ASSERT_TRUE(gouda && breda);
    const QRgb yellow = qRgb(255, 255, 0);
    // the tree arc of the two (Gouda to Breda, 8 units) shows its white line
    const arcdata* tree = nullptr;
    for (const arcdata* p = M().print[gouda]; p; p = p->succ)
        if (std::minmax(p->v, p->w) == std::minmax(gouda, breda)) tree = p;
    ASSERT_TRUE(tree && (M().pre[tree->v] == tree || M().pre[tree->w] == tree));
    for (QRgb c : arcColours(net, tree)) EXPECT_EQ(c, qRgb(255, 255, 255) & 0xFFFFFF);
    struct Case {
        int tool;
        const char *first, *second;  // Gouda to Breda, Breda to Gouda
        bool centred;
    } cases[] = {
        {cm_FlowInNetwork, "8.0", "0.0", false},
        {cm_CostInNetwork, "4.0", "2.0", false},
        {cm_CapInNetwork, "[2,10]", "[0,6]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        click(c.tool);
        const QImage img = onScreen(net);
        const NetPixels px = NetToPixels(M(), M().NWC, img.width(), img.height());
        const QPoint a = px.P[gouda], b = px.P[breda];
        const QPoint mid(int(nint(0.5 * a.x() + 0.5 * b.x())),
                         int(nint(0.5 * a.y() + 0.5 * b.y())));
        auto x = [&](const char* t) { return c.centred ? mid.x() - 4 * int(strlen(t)) : mid.x(); };
        EXPECT_TRUE(labelAt(img, x(c.first), mid.y(), QLatin1String(c.first), yellow));
        EXPECT_TRUE(
            labelAt(img, x(c.second), mid.y() + kLabelLine, QLatin1String(c.second), yellow));
        click(c.tool);  // back to no labels
    }

    // step by step in network mode: at iteration 6 Gouda to Breda enters;
    // the cyan line drawn over the picture leaves Breda to Gouda's label whole
    frame().CloseChildren();
    svc.dialogAnswers.push_back([](platform::Dialog& d) {
        d.SetDlgItemText(id_inputf, QStringLiteral("prob01.znp"));
        d.CheckDlgButton(id_stapnetwork, true);
        d.CheckDlgButton(id_zuiver, true);
        return platform::IDOK;
    });
    choose(cm_StartKaldora);
    while (M().counter < 6 && enabled(cm_NextStap)) key(Qt::Key_F8);
    ASSERT_EQ(M().counter, 6);
    ASSERT_TRUE(M().l && M().l->v == gouda && M().l->w == breda);
    choose(cm_TileChildren);
    TTreeMDIChild* before = child<TTreeMDIChild>(true);
    ASSERT_NE(before, nullptr);
    const QImage img = onScreen(before);
    const NetPixels px = NetToPixels(M(), M().NWC, img.width(), img.height());
    const QPoint a = px.P[gouda], b = px.P[breda];
    const QPoint mid(int(nint(0.5 * a.x() + 0.5 * b.x())), int(nint(0.5 * a.y() + 0.5 * b.y())));
    EXPECT_TRUE(labelAt(img, mid.x(), mid.y(), QStringLiteral("2.0"), yellow));
    EXPECT_TRUE(labelAt(img, mid.x(), mid.y() + kLabelLine, QStringLiteral("0.0"), yellow));
}

// A loop's flow label and its first multiplier were written on one line at
// the top of the circle, the label hiding the multiplier: the multipliers
// now take the lines below the label, on both sides of the window.
TEST_F(Lesson, ALoopsFlowAndMultipliersTakeALineEach) {
    writeFile(QStringLiteral("loops.gnp"),
              "Loops on both sides\n"
              "Problem name : LOOPS    3\n"
              "ARCS\n"
              "   W    W     2   0  30   -1   0.5\n"
              "   W    M     1   0  50   -1   0.9\n"
              "   M    E     1   0  50   -1   0.8\n"
              "   E    E     3   0  60   -1   0.75\n"
              "SUPPLY\n"
              "   W         40\n"
              "DEMAND\n"
              "   E         10\n"
              "COORDINATES\n"
              "   W 250 500\n"
              "   M 500 300\n"
              "   E 750 600\n"
              "END\n");
    TNetworkChild* net = solvedNetworkWithFlows("loops.gnp");
    ASSERT_NE(net, nullptr);
    const QImage img = onScreen(net);
    const NetPixels px = NetToPixels(M(), M().NWC, img.width(), img.height());
    const int h = img.height();
    const QRgb yellow = qRgb(255, 255, 0), blue = qRgb(160, 202, 240);
    int loops = 0;
    for (int x = 1; x <= M().n; ++x)
        for (const arcdata* p = M().print[x]; p; p = p->succ) {
            if (p->v != p->w) continue;
            ++loops;
            const auto [flow, mv, mw] = loopLabels(p);
            const QPoint n = px.P[p->v];
            const bool right = n.x() > img.width() / 2;
            // left of the window a label ends at the loop, 8 pixels a character
            auto at = [&](const QString& t) {
                return right ? n.x() + h / 10 : n.x() - h / 10 - 8 * int(t.size());
            };
            SCOPED_TRACE(M().nodename[p->v]);
            const int top = n.y() - h / 20;
            EXPECT_TRUE(labelAt(img, at(flow), top, flow, yellow));
            EXPECT_TRUE(labelAt(img, at(mv), top + kLabelLine, mv, blue));
            EXPECT_TRUE(labelAt(img, at(mw), std::max(n.y(), top + 2 * kLabelLine), mw, blue));
        }
    EXPECT_EQ(loops, 2);
}

// Two loops at one node were drawn as one circle, the labels of one written
// over the other's, and a loop at the window's edge had its circle and its
// labels cut off. A later loop at a node is a larger circle through it (42
// pixels more in radius), its three label lines above the smaller one's; a
// circle that the edge would cut stands on the node's other side. A click on
// a circle opens the box of that loop.
TEST_F(Lesson, TwoLoopsAtOneNodeAreTwoCirclesAndLoopsAtTheEdgesStayInTheWindow) {
    copyFixture("gen_two_loops_at_edges.gnp", "twoloops.gnp");
    TNetworkChild* net = solvedNetworkWithFlows("twoloops.gnp");
    ASSERT_NE(net, nullptr);
    const QImage img = onScreen(net);
    const NetPixels px = NetToPixels(M(), M().NWC, img.width(), img.height());
    const int h = img.height(), w = img.width();
    const QRgb yellow = qRgb(255, 255, 0), blue = qRgb(160, 202, 240);
    // a line of the arc's colour within a pixel of the point
    auto lineAt = [&](QPoint q, QRgb c) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (img.rect().contains(q + QPoint(dx, dy)) &&
                    (img.pixel(q + QPoint(dx, dy)) & 0xFFFFFF) == (c & 0xFFFFFF))
                    return true;
        return false;
    };
    std::map<node, int> seen;
    std::vector<std::pair<const arcdata*, QPoint>> tops;
    for (int x = 1; x <= M().n; ++x)
        for (const arcdata* p = M().print[x]; p; p = p->succ) {
            if (p->v != p->w) continue;
            const int k = seen[p->v]++;
            const QPoint n = px.P[p->v];
            SCOPED_TRACE(M().nodename[p->v] + " loop " + std::to_string(k));
            const int width = h / 10 + 84 * k, half = h / 20 + 42 * k;
            // A stands 24 pixels from the left edge, C 32 from the right:
            // their circles stand on the inner side
            const bool right = M().nodename[p->v] == "A";
            ASSERT_TRUE(right ? n.x() < width : n.x() + width > w);
            const QRgb line = IsTreeArc(p, M().pre) ? qRgb(255, 255, 255)
                              : p->flipped          ? qRgb(128, 128, 0)
                                                    : qRgb(255, 0, 255);
            const int far = right ? n.x() + width : n.x() - width;
            EXPECT_TRUE(lineAt(QPoint(far, n.y()), line)) << "far side of the circle";
            const QPoint top(right ? n.x() + width / 2 : n.x() - width / 2, n.y() - half);
            EXPECT_TRUE(lineAt(top, line)) << "top of the circle";
            tops.push_back({p, top});
            const std::array<QString, 3> texts = loopLabels(p);
            const int ys[] = {n.y() - half, n.y() - half + kLabelLine,
                              k == 0 ? std::max(n.y(), n.y() - half + 2 * kLabelLine)
                                     : n.y() - half + 2 * kLabelLine};
            for (int i = 0; i < 3; ++i) {
                const int at = right ? far : far - 8 * int(texts[i].size());
                EXPECT_GE(at, 0);
                EXPECT_LE(at + 8 * int(texts[i].size()), w);
                EXPECT_TRUE(labelAt(img, at, ys[i], texts[i], i == 0 ? yellow : blue))
                    << texts[i].toStdString();
            }
        }
    ASSERT_EQ(tops.size(), 4u);
    // each circle opens its own loop's box (the costs tell the loops apart)
    for (const auto& [p, at] : tops) {
        QString cost;
        svc.dialogAnswers.push_back([&](platform::Dialog& d) {
            if (auto* l = qobject_cast<QLabel*>(d.Control(id_ArcCost))) cost = l->text();
            return platform::IDOK;
        });
        QTest::mouseClick(net->HWindow(), Qt::LeftButton, {}, at);
        Settle();
        svc.dialogAnswers.clear();
        EXPECT_EQ(cost, QString::fromStdString(Real(p->flipped ? -p->c : p->c, 1, 1)))
            << M().nodename[p->v];
    }
}

// After a generalized pivot the method may move an arc that the ratio test
// passed over to its other bound, to keep every reduced cost non-negative.
// The "before" picture drew that arc where it lies after the pivot (its
// colour and its flow), a state that never was: it shows the arc at the
// bound it left, the "after" picture at the bound it took.
TEST_F(Lesson, TheBeforePictureShowsAnArcTheRepairMovedWhereItWas) {
    copyFixture("gen_drift_below_zero.gnp", "drift.gnp");
    svc.dialogAnswers.push_back([](platform::Dialog& d) {
        d.SetDlgItemText(id_inputf, QStringLiteral("drift.gnp"));
        d.CheckDlgButton(id_generalized, true);
        d.CheckDlgButton(id_stapnetwork, true);
        return platform::IDOK;
    });
    choose(cm_StartKaldora);
    const arcdata* moved = nullptr;
    for (int step = 0; step < 80 && !M().finished && !moved; ++step) {
        for (const auto& a : M().arcs)
            if (TurnedByLastRepair(M(), a.get())) moved = a.get();
        if (!moved) key(Qt::Key_F8);
    }
    ASSERT_NE(moved, nullptr) << "no pivot moved an arc after it";
    ASSERT_FALSE(IsTreeArc(moved, M().oldpre) || IsTreeArc(moved, M().pre));
    // the bounds as the file gives them
    const double lower = moved->flipped ? -moved->a - moved->cap : moved->a;
    const double upper = moved->flipped ? -moved->a : moved->a + moved->cap;
    const QRgb magenta = qRgb(255, 0, 255), olive = qRgb(128, 128, 0), yellow = qRgb(255, 255, 0);
    struct Shown {
        bool before;
        double flow;
        QRgb line;
    } shown[] = {{true, moved->flipped ? lower : upper, moved->flipped ? magenta : olive},
                 {false, moved->flipped ? upper : lower, moved->flipped ? olive : magenta}};
    for (const Shown& s : shown) {
        TTreeMDIChild* t = child<TTreeMDIChild>(s.before);
        ASSERT_NE(t, nullptr);
        SCOPED_TRACE(t->Caption().toStdString());
        t->SubWindow()->resize(820, 640);
        Settle();
        const QImage img = painted(t);
        const NetPixels px = NetToPixels(M(), M().NWC, img.width(), img.height());
        const QString text = QString::fromStdString(Real(s.flow, 1, 1));
        const QPoint at = CoordHalfTak(px, moved, s.flow);
        EXPECT_TRUE(labelAt(img, at.x(), at.y(), text, yellow)) << text.toStdString();
        // the line's colour at a third and two thirds of its length
        for (double f : {1.0 / 3, 2.0 / 3}) {
            const QPoint a = px.P[moved->v], b = px.P[moved->w];
            const QPoint q(int(std::lround(a.x() + f * (b.x() - a.x()))),
                           int(std::lround(a.y() + f * (b.y() - a.y()))));
            int hits = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    hits += (img.pixel(q + QPoint(dx, dy)) & 0xFFFFFF) == (s.line & 0xFFFFFF);
            EXPECT_GT(hits, 0) << f;
        }
        // its box, opened by a click on the line: the flow, and a margin
        // cost not below 0, in the arc's storage of the state shown (every
        // arc off the tree has one, before the pivot and after it; the
        // stored values of after the repair read a tiny drift as "-0.0")
        std::optional<QPoint> on;
        for (double f = 0.25; f <= 0.75 && !on; f += 0.05) {
            const QPoint a = px.P[moved->v], b = px.P[moved->w];
            const QPoint q(int(std::lround(a.x() + f * (b.x() - a.x()))),
                           int(std::lround(a.y() + f * (b.y() - a.y()))));
            const TLongPoint P = PixelToNet(q, img.width(), img.height());
            if (NearestNode(M(), P).d >= kNodeHit &&
                NearestArc(M(), P, img.width(), img.height()).p == moved)
                on = q;
        }
        ASSERT_TRUE(on.has_value());
        QString flow, margin;
        svc.dialogAnswers.push_back([&](platform::Dialog& d) {
            if (auto* l = qobject_cast<QLabel*>(d.Control(id_ArcFlow))) flow = l->text();
            if (auto* l = qobject_cast<QLabel*>(d.Control(id_ArcMargin))) margin = l->text();
            return platform::IDOK;
        });
        QTest::mouseClick(t->HWindow(), Qt::LeftButton, {}, *on);
        Settle();
        svc.dialogAnswers.clear();
        EXPECT_EQ(flow, text);
        EXPECT_FALSE(margin.isEmpty());
        EXPECT_FALSE(margin.startsWith(QLatin1Char('-'))) << margin.toStdString();
    }
}

// Towns at the right edge of the window lost their names and demands off the
// edge. A name that would run off ends 7 pixels before the edge, as in the
// tree picture, and the demand then goes left of the node, where a supply
// stands; at the bottom edge the name goes above its node. A town away from
// the edges keeps its places.
TEST_F(Lesson, NamesAndDemandsAtTheEdgesStayInTheWindow) {
    writeFile(QStringLiteral("edge.znp"),
              "Towns at the edges\n"
              "Problem:       EDGE   4\n"
              "ARCS\n"
              "   Delft Amsterdam 1 0 20\n"
              "   Delft Groningen 1 0 20\n"
              "   Delft Breda 1 0 20\n"
              "SUPPLY\n"
              "   Delft          15\n"
              "DEMAND\n"
              "   Amsterdam      12\n"
              "   Groningen       3\n"
              "COORDINATES\n"
              "   Delft 300 500\n"
              "   Amsterdam 1000 700\n"
              "   Groningen 940 300\n"
              "   Breda 500 0\n"
              "END\n");
    startRun("edge.znp");
    ASSERT_TRUE(M().optimal);
    key(Qt::Key_F5);
    TNetworkChild* net = child<TNetworkChild>();
    ASSERT_NE(net, nullptr);
    net->SubWindow()->resize(640, 480);
    const QImage img = onScreen(net);
    const NetPixels px = NetToPixels(M(), M().NWC, img.width(), img.height());
    const QFontMetrics fm(NetFont());
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0);
    struct Case {
        const char* town;
        bool right, bottom;  // the edges the name would run off
    } cases[] = {{"Delft", false, false},
                 {"Amsterdam", true, false},
                 {"Groningen", true, false},
                 {"Breda", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.town);
        node x = 0;
        for (int y = 1; y <= M().n; ++y)
            if (M().nodename[y] == c.town) x = static_cast<node>(y);
        ASSERT_NE(x, 0);
        const QString name = QLatin1String(c.town);
        const QPoint P = px.P[x];
        const int m = fm.horizontalAdvance(name);
        ASSERT_EQ(P.x() + 3 + m > img.width() - 5, c.right);
        ASSERT_EQ(P.y() + 3 + fm.height() > img.height(), c.bottom);
        EXPECT_TRUE(labelAt(img, c.right ? img.width() - m - 7 : P.x() + 3,
                            c.bottom ? P.y() - 3 - fm.height() : P.y() + 3, name, red));
        if (M().demandnode[x] > 0) {
            const QString d = QString::number(M().demandnode[x]);
            EXPECT_TRUE(labelAt(
                img, c.right ? P.x() - 8 * int(d.size()) - 4 : P.x() + 4 + 8 * int(name.size()),
                P.y() - 8, d, green));
        }
    }
}

// The caption over a finished subproblem of an integer run said "Optimal
// non-integer Branch-and-Bound solution" also over whole flows on every
// integer arc (a subproblem the search then takes as its incumbent), and
// over a relaxation without any solution, its flows out of their bounds.
TEST_F(Lesson, TheCaptionOfAFinishedIntegerStepSaysWhatItsFlowsShow) {
    {
        QFile src(QStringLiteral(KALDORA_FIXTURES "/integer/subproblems.inp"));
        ASSERT_TRUE(src.open(QIODevice::ReadOnly));
        writeFile(QStringLiteral("subproblems.inp"), src.readAll());
    }
    writeFile(QStringLiteral("dry.inp"),
              "Too little water for the two towns\n"
              "Problem name : DRY      3\n"
              "ARCS\n"
              "   R    A     1   0  100   -1   0.9   INT\n"
              "   R    B     3   0  100   -1   0.9\n"
              "SUPPLY\n"
              "   R         10\n"
              "DEMAND\n"
              "   A         40\n"
              "   B         48\n"
              "END\n");
    const QRgb white = qRgb(255, 255, 255);
    auto caption = [&] {
        TTreeMDIChild* after = child<TTreeMDIChild>(false);
        return after ? onScreen(after) : QImage();
    };
    auto start = [&](const char* file) {
        svc.dialogAnswers.push_back([file](platform::Dialog& d) {
            d.SetDlgItemText(id_inputf, QLatin1String(file));
            d.CheckDlgButton(id_staptree, true);
            d.CheckDlgButton(id_integer, true);
            return platform::IDOK;
        });
        choose(cm_StartKaldora);
    };
    for (bool dutch : {false, true}) {
        SCOPED_TRACE(dutch ? "Dutch" : "English");
        choose(dutch ? cm_Dutch : cm_English);
        const QString whole =
            dutch ? QStringLiteral("Optimale oplossing") : QStringLiteral("Optimal solution");
        const QString fractional =
            dutch ? QStringLiteral("Optimale niet-geheeltallige Branch-and-Bound oplossing")
                  : QStringLiteral("Optimal non-integer Branch-and-Bound solution");
        // every subproblem that ends optimal, until the search is over
        start("subproblems.inp");
        int wholeSeen = 0, fractionalSeen = 0;
        for (int i = 0; i < 400 && enabled(cm_NextStap) && !M().intoptimal; ++i) {
            key(Qt::Key_F8);
            if (!M().finished || !M().optimal || M().intoptimal) continue;
            bool integral = true;
            for (int x = 1; x <= M().n; ++x)
                if (arcpointer p = M().pre[x]; p && p->integerflow) {
                    const double f = Bepaalstroom(p, M().pre, M().netcap, true);
                    integral = integral && std::fabs(f - std::round(f)) <= 1e-8;
                }
            SCOPED_TRACE(M().counter);
            EXPECT_TRUE(onlyLegend(caption(), 3, integral ? whole : fractional, white));
            ++(integral ? wholeSeen : fractionalSeen);
        }
        EXPECT_GT(wholeSeen, 0);
        EXPECT_GT(fractionalSeen, 0);
        // a relaxation without a solution
        frame().CloseChildren();
        start("dry.inp");
        while (enabled(cm_NextStap)) key(Qt::Key_F8);
        ASSERT_TRUE(M().infeasible);
        EXPECT_TRUE(onlyLegend(
            caption(), 3,
            dutch ? QStringLiteral("Probleem onoplosbaar") : QStringLiteral("Problem infeasible"),
            white));
        frame().CloseChildren();
        svc.boxes.clear();
    }
}

}  // namespace
}  // namespace kaldora::test
