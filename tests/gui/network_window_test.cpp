// The network window through the desktop: opened by its toolbar button once
// at most, the picture at the stored positions, left clicks opening the node
// and arc boxes with their contents in both languages, a right-button drag
// moving a node, the label tools, the multiplier tool on generalized networks
// only, and the small-window mends.
#include "desktop.h"

#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>

#include "model/textfile.h"
#include "netkit.h"
#include "platform/dc.h"
#include "platform/resources.h"
#include "pure/start.h"
#include "run/dialogs/start_dialog.h"
#include "views/info_boxes.h"
#include "views/net_layout.h"
#include "views/network_draw.h"
#include "views/network_window.h"

namespace kaldora::test {
namespace {

using namespace netcolor;

class NW : public Desktop {
protected:
    void SetUp() override {
        Desktop::SetUp();
        for (const char* f : {"prob01.znp", "water1.gnp"}) copyExample(f);
    }
    void run(const char* file, bool generalized = false, bool stepwise = false) {
        startRun(file, generalized, stepwise);
    }
    TNetworkChild* net() {
        for (platform::Window* w : frame().MDIChildren())
            if (auto* n = dynamic_cast<TNetworkChild*>(w)) return n;
        return nullptr;
    }
    int networkWindows() {
        int k = 0;
        for (platform::Window* w : frame().MDIChildren())
            k += dynamic_cast<TNetworkChild*>(w) != nullptr;
        return k;
    }
    void openNetwork() {
        click(cm_Network);
        ASSERT_NE(net(), nullptr);
        net()->SubWindow()->resize(620, 500);
        Settle();
    }
    QImage picture() {
        Settle();
        return net()->HWindow()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QSize client() {
        return QSize(net()->GetClientRect().width(), net()->GetClientRect().height());
    }
    NetPixels pixels() { return NetToPixels(M(), M().NWC, client().width(), client().height()); }
    QWidget* surface() { return net()->HWindow(); }
    arcpointer arcNamed(const char* v, const char* w) {
        for (int x = 1; x <= M().n; ++x)
            for (arcpointer p = M().print[x]; p; p = p->succ) {
                node a = p->flipped && !M().generalized ? p->w : p->v;
                node b = p->flipped && !M().generalized ? p->v : p->w;
                if (M().nodename[a] == v && M().nodename[b] == w) return p;
            }
        return nullptr;
    }
    node nodeNamed(const char* name) {
        for (int x = 1; x <= M().n; ++x)
            if (M().nodename[x] == name) return static_cast<node>(x);
        return 0;
    }
    // Drags node b with the right button to a window point; where the node
    // lands, in thousandths.
    TLongPoint dragNode(node b, QPoint to) {
        QTest::mousePress(surface(), Qt::RightButton, {}, pixels().P[b]);
        QTest::mouseMove(surface(), to);
        QTest::mouseRelease(surface(), Qt::RightButton, {}, to);
        Settle();
        return PixelToNet(to, client().width(), client().height());
    }
    // Clicks at a window point; what the next box showed, by control id.
    QMap<int, QString> clickAndRead(QPoint p, QString* caption = nullptr) {
        QMap<int, QString> seen;
        svc.dialogAnswers.push_back([&](platform::Dialog& d) {
            for (int id = id_NodeName; id <= id_ArcMultW; ++id)
                if (auto* l = qobject_cast<QLabel*>(d.Control(id))) seen[id] = l->text();
            if (caption) *caption = d.widget()->windowTitle();
            return platform::IDOK;
        });
        QTest::mouseClick(surface(), Qt::LeftButton, {}, p);
        Settle();
        svc.dialogAnswers.clear();
        return seen;
    }
};

TEST_F(NW, OneWindowAtMostBroughtToTheFront) {
    run("prob01.znp");
    EXPECT_FALSE(enabled(cm_SaveNetwork));
    openNetwork();
    EXPECT_EQ(net()->Caption(), QStringLiteral("Network after last iteration"));
    EXPECT_EQ(net()->GetClassName(), QStringLiteral("NetworkWindow"));
    EXPECT_TRUE(M().networkwindow);
    EXPECT_TRUE(enabled(cm_SaveNetwork));
    choose(cm_MDIFileNew);
    EXPECT_NE(frame().GetActiveChild(), net());
    click(cm_Network);
    EXPECT_EQ(networkWindows(), 1);
    EXPECT_EQ(frame().GetActiveChild(), net());
    net()->CloseWindow();
    Settle();
    EXPECT_FALSE(M().networkwindow);
    EXPECT_FALSE(enabled(cm_SaveNetwork));
    for (int c = cm_CostInNetwork; c <= cm_MultInNetwork; ++c)
        EXPECT_FALSE(toolbar().IsEnable(c)) << c;
}

TEST_F(NW, PictureOfTheSolvedNetworkAtTheStoredPositions) {
    run("prob01.znp");
    openNetwork();
    QImage img = picture();
    NetPixels px = pixels();
    for (int x = 1; x <= M().n; ++x) EXPECT_EQ(img.pixel(px.P[x]), red.rgb()) << M().nodename[x];
    int tree = 0, other = 0;
    std::vector<arcpointer> order;  // in drawing order
    for (int x = 1; x <= M().n; ++x)
        for (arcpointer p = M().print[x]; p; p = p->succ) order.push_back(p);
    for (std::size_t i = 0; i < order.size(); ++i) {
        arcpointer p = order[i];
        (IsTreeArc(p, M().pre) ? tree : other)++;
        // of two arcs between the same nodes the tree arc shows, else the later one
        bool hidden = false;
        for (std::size_t j = 0; j < order.size(); ++j) {
            if (j == i || std::minmax(order[j]->v, order[j]->w) != std::minmax(p->v, p->w))
                continue;
            const bool treeJ = IsTreeArc(order[j], M().pre), treeP = IsTreeArc(p, M().pre);
            hidden |= treeJ != treeP ? treeJ : j > i;
        }
        if (hidden) continue;
        QPoint v = px.P[p->v], w = px.P[p->w];
        QColor c = IsTreeArc(p, M().pre) ? white : p->flipped ? olive : magenta;
        bool seen = false;  // at one of two places, in case another arc crosses there
        for (double t : {0.3, 0.45}) {
            QPoint s(qRound(v.x() + t * (w.x() - v.x())), qRound(v.y() + t * (w.y() - v.y())));
            seen |= ColourNear(img, s.x(), s.y(), c.rgb());
        }
        EXPECT_TRUE(seen) << M().nodename[p->v] << "-" << M().nodename[p->w];
    }
    EXPECT_EQ(tree, M().n - 1);
    EXPECT_GT(other, 0);
    // the legend's first word
    EXPECT_GT(CountColour(img, QRect(5, 5, 60, 14), red.rgb()), 5);
}

TEST_F(NW, NodeClickOpensTheNodeBoxInBothLanguages) {
    run("prob01.znp");
    openNetwork();
    const node g = nodeNamed("Gouda");
    ASSERT_NE(g, 0);
    QString caption;
    QMap<int, QString> box = clickAndRead(pixels().P[g] + QPoint(2, 1), &caption);
    ASSERT_EQ(svc.dialogs.size(), 1u);
    EXPECT_EQ(svc.dialogs.back(), QStringLiteral("NodeInfoNL"));
    EXPECT_EQ(caption, QStringLiteral("Kaldora Knoop-Info-Box"));
    const Model& m = M();
    auto name = [&](node x) { return QString::fromStdString(m.nodename[x]); };
    auto real = [](double x) { return QString::fromStdString(Real(x, 6, 2)); };
    EXPECT_EQ(box[id_NodeName], QStringLiteral("Gouda"));
    EXPECT_EQ(box[id_NodePred], name(m.pred[g]));
    EXPECT_EQ(box[id_NodeSize], QString::number(m.size[g]));
    EXPECT_EQ(box[id_NodeThread], name(m.thr[g]));
    EXPECT_EQ(box[id_NodeInvThread], name(m.ithr[g]));
    EXPECT_EQ(box[id_NodeLast], name(m.last[g]));
    EXPECT_EQ(box[id_NodeNetcap], real(m.netcap[g]));
    EXPECT_EQ(box[id_NodeCap], real(m.cap[g]));
    EXPECT_EQ(box[id_NodePot], real(m.pot[g]));
    // the Size line counts the node's subtree
    int sub = 1;
    for (node y = m.thr[g]; y != g && m.size[y] < m.size[g] && sub <= m.n; y = m.thr[y]) {
        node z = y;
        while (z != 0 && z != g) z = m.pred[z];
        if (z != g) break;
        ++sub;
    }
    EXPECT_EQ(box[id_NodeSize].toInt(), sub);

    choose(cm_English);
    box = clickAndRead(pixels().P[g], &caption);
    EXPECT_EQ(svc.dialogs.back(), QStringLiteral("NodeInfoENG"));
    EXPECT_EQ(caption, QStringLiteral("Kaldora Node-Info-Box"));
    EXPECT_EQ(box[id_NodeName], QStringLiteral("Gouda"));
    EXPECT_EQ(box[id_NodePot], real(m.pot[g]));
}

TEST_F(NW, ArcClickOpensTheArcBoxInBothLanguages) {
    run("prob01.znp");
    openNetwork();
    arcpointer a = arcNamed("Delft", "Leiden");
    ASSERT_NE(a, nullptr);
    NetPixels px = pixels();
    QPoint mid = (px.P[a->v] + px.P[a->w]) / 2;
    QString caption;
    QMap<int, QString> box = clickAndRead(mid, &caption);
    ASSERT_EQ(svc.dialogs.size(), 1u);
    EXPECT_EQ(svc.dialogs.back(), QStringLiteral("TakInfoNL"));
    EXPECT_EQ(caption, QStringLiteral("Kaldora Tak-Info-Box"));
    EXPECT_EQ(box[id_ArcName], QStringLiteral("(Delft,Leiden)"));
    EXPECT_EQ(box[id_ArcCost], QStringLiteral("3.0"));
    EXPECT_EQ(box[id_ArcLower], QStringLiteral("0.0"));
    EXPECT_EQ(box[id_ArcUpper], QStringLiteral("15.0"));
    EXPECT_EQ(box[id_ArcFlow],
              QString::fromStdString(Real(Bepaalstroom(a, M().pre, M().netcap, false), 1, 1)));
    EXPECT_EQ(box[id_ArcMultV], QStringLiteral("n.v.t."));
    EXPECT_EQ(box[id_ArcMultW], QStringLiteral("n.v.t."));
    choose(cm_English);
    box = clickAndRead(mid, &caption);
    EXPECT_EQ(svc.dialogs.back(), QStringLiteral("TakInfoENG"));
    EXPECT_EQ(caption, QStringLiteral("Kaldora Arc-Info-Box"));
    EXPECT_EQ(box[id_ArcMultV], QStringLiteral("irrelevant"));
    // far from every node and arc: nothing
    clickAndRead(QPoint(3, client().height() - 3));
    EXPECT_EQ(svc.dialogs.size(), 2u);
}

// At an integral solution the picture writes the solution's flows on the
// arcs; a click on an arc showed in its box the flow of the basis put back
// after the search instead (0.0 where the picture reads 66.0 from R to A).
TEST_F(NW, AtAnIntegralSolutionTheArcBoxShowsTheFlowThePictureWrites) {
    copyExample("water2.inp");
    svc.dialogAnswers.push_back([](platform::Dialog& d) {
        d.SetDlgItemText(id_inputf, QStringLiteral("water2.inp"));
        d.CheckDlgButton(id_integer, true);
        return platform::IDOK;
    });
    choose(cm_StartKaldora);
    ASSERT_TRUE(M().intoptimal && M().errorcode == 0);
    svc.dialogs.clear();
    openNetwork();
    struct Case {
        const char *v, *w, *flow;
    } cases[] = {{"R", "A", "66.0"}, {"R", "B", "34.0"}, {"A", "B", "20.0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v + std::string("-") + c.w);
        arcpointer a = arcNamed(c.v, c.w);
        ASSERT_NE(a, nullptr);
        const NetPixels px = pixels();
        const QPoint at = px.P[a->v] + (px.P[a->w] - px.P[a->v]) * 3 / 10;
        QMap<int, QString> box = clickAndRead(at);
        ASSERT_EQ(svc.dialogs.size(), 1u);
        EXPECT_EQ(svc.dialogs.back(), QStringLiteral("TakInfoNL"));
        svc.dialogs.clear();
        EXPECT_EQ(box[id_ArcFlow], QLatin1String(c.flow));
    }
}

TEST_F(NW, NodeWithinTenThousandthsWinsOverANearerArc) {
    run("prob01.znp");
    openNetwork();
    // a point on the arc, 8 thousandths from its tail
    arcpointer a = arcNamed("Delft", "Gouda");
    ASSERT_NE(a, nullptr);
    const TLongPoint V = M().NWC[a->v], W = M().NWC[a->w];
    const double len = AfstandTotKnoop(V, W);
    TLongPoint P{static_cast<std::int32_t>(std::lround(V.X + 8 * (W.X - V.X) / len)),
                 static_cast<std::int32_t>(std::lround(V.Y + 8 * (W.Y - V.Y) / len))};
    EXPECT_LT(AfstandTotTak(P, M().NWC, a->v, a->w, client().width(), client().height()), 1.0);
    EXPECT_LT(AfstandTotKnoop(P, V), 10.0);
    EXPECT_EQ(NearestNode(M(), P).x, a->v);
    // ties go to the lower node number, and to the first arc met
    HandNet h(3);
    h.At(1, 100, 500);
    h.At(2, 300, 500);
    h.At(3, 200, 700);
    EXPECT_EQ(NearestNode(h.M, TLongPoint{200, 500}).x, 1);
    arcpointer first = h.Arc(1, 2), second = h.Arc(2, 1);
    EXPECT_EQ(NearestArc(h.M, TLongPoint{200, 520}, 600, 440).p, first);
    (void)second;
}

TEST_F(NW, RightDragMovesANodeAndRepaintsEveryChild) {
    run("prob01.znp", false, true);  // step by step: the tree windows are open too
    openNetwork();
    const node b = nodeNamed("Breda");
    NetPixels px = pixels();
    std::map<platform::Window*, int> before;
    for (platform::Window* w : frame().MDIChildren()) before[w] = w->InvalidateCount();
    const QPoint from = px.P[b], to(client().width() - 60, 80);
    QTest::mousePress(surface(), Qt::RightButton, {}, from + QPoint(1, 0));
    QTest::mouseMove(surface(), to);
    QTest::mouseRelease(surface(), Qt::RightButton, {}, to);
    Settle();
    const TLongPoint want = PixelToNet(to, client().width(), client().height());
    EXPECT_EQ(M().NWC[b].X, want.X);
    EXPECT_EQ(M().NWC[b].Y, want.Y);
    QImage img = picture();
    EXPECT_EQ(img.pixel(pixels().P[b]), red.rgb());
    EXPECT_NE(img.pixel(from), red.rgb());
    ASSERT_GE(before.size(), 3u);
    for (platform::Window* w : frame().MDIChildren())
        EXPECT_GT(w->InvalidateCount(), before[w]) << w->Caption().toStdString();
    // a press far from every node moves nothing
    const TPointArray keep = M().NWC;
    QTest::mousePress(surface(), Qt::RightButton, {}, QPoint(3, client().height() - 3));
    QTest::mouseRelease(surface(), Qt::RightButton, {}, to);
    Settle();
    for (int x = 1; x <= M().n; ++x) EXPECT_EQ(M().NWC[x].X, keep[x].X);
}

// Node positions dragged in the network window were lost on Exit, and by
// the next Start (which reads the problem again), without a word. Both ask
// first, as an editor with changes does: Cancel keeps the program and the
// run, No gives the positions up, Yes saves them into the problem file, where
// the next run reads them. Closing the window loses nothing and asks nothing:
// the positions stay with the run.
TEST_F(NW, MovedNodePositionsAreAskedForBeforeExitOrANewStartLosesThem) {
    run("prob01.znp");
    openNetwork();
    const node b = nodeNamed("Breda");
    const TLongPoint fromFile = M().NWC[b];
    auto read = [&] {
        QFile f(path(QStringLiteral("prob01.znp")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray original = read();
    // drags Breda to a point of the window; where it lands, in thousandths
    auto drag = [&](QPoint to) {
        const TLongPoint at = dragNode(b, to);
        EXPECT_EQ(M().NWC[b].X, at.X);
        EXPECT_EQ(M().NWC[b].Y, at.Y);
        return at;
    };
    auto same = [](TLongPoint a, TLongPoint c) { return a.X == c.X && a.Y == c.Y; };
    const TLongPoint first = drag(QPoint(client().width() - 80, 90));

    choose(cm_CloseChildren);
    EXPECT_TRUE(svc.boxes.empty());
    openNetwork();
    EXPECT_TRUE(same(M().NWC[b], first));

    // Exit, Cancel: the program, the run and the file stay as they were
    svc.boxAnswers = {platform::IDCANCEL};
    choose(cm_Exit);
    ASSERT_EQ(svc.boxes.size(), 1u);
    EXPECT_EQ(svc.boxes[0].text,
              QStringLiteral("De plaatsen van de knopen zijn gewijzigd.\nOpslaan in %1?")
                  .arg(QString::fromStdString(M().inputPath)));
    EXPECT_TRUE(frame().MainWindow()->isVisible());
    EXPECT_TRUE(same(M().NWC[b], first));
    EXPECT_EQ(read(), original);

    // a new Start, No: the new run reads the file's positions
    svc.boxAnswers = {platform::IDNO};
    run("prob01.znp");
    EXPECT_TRUE(svc.boxAnswers.empty()) << "not asked";
    EXPECT_TRUE(same(M().NWC[b], fromFile));
    EXPECT_EQ(read(), original);

    // a new Start, Yes: saved, and read back by the new run
    openNetwork();
    const TLongPoint second = drag(QPoint(90, client().height() - 70));
    svc.boxAnswers = {platform::IDYES};
    run("prob01.znp");
    EXPECT_TRUE(svc.boxAnswers.empty()) << "not asked";
    EXPECT_TRUE(same(M().NWC[b], second));
    EXPECT_NE(read(), original);

    // nothing moved since: Exit asks nothing
    const QByteArray saved = read();
    choose(cm_Exit);
    EXPECT_TRUE(svc.boxes.empty());
    EXPECT_FALSE(frame().MainWindow()->isVisible());
    EXPECT_EQ(read(), saved);
}

// Exit, Yes: the positions are in the file before the program ends; in
// English too.
TEST_F(NW, ExitSavesMovedNodePositionsWhenAskedTo) {
    choose(cm_English);
    run("prob01.znp");
    openNetwork();
    const node b = nodeNamed("Gouda");
    const TLongPoint at =
        dragNode(b, QPoint(client().width() / 2 + 37, client().height() / 2 + 23));
    ASSERT_EQ(M().NWC[b].X, at.X);
    svc.boxAnswers = {platform::IDYES};
    choose(cm_Exit);
    ASSERT_EQ(svc.boxes.size(), 1u);
    EXPECT_TRUE(svc.boxes[0].text.startsWith(
        QStringLiteral("The positions of the nodes have changed.\nSave them in ")));
    EXPECT_FALSE(frame().MainWindow()->isVisible());
    QFile f(path(QStringLiteral("prob01.znp")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // the coordinate line of Gouda: x as stored, y mirrored
    const QByteArray line = QStringLiteral("   %1   %2   %3")
                                .arg(QString::fromStdString(M().nodename[b]), 4)
                                .arg(at.X, 4)
                                .arg(1000 - at.Y, 4)
                                .toLatin1();
    EXPECT_TRUE(f.readAll().contains(line)) << line.toStdString();
}

TEST_F(NW, LabelToolsToggleBackToNoLabels) {
    run("prob01.znp");
    openNetwork();
    struct Mode {
        int tool;
        SoortNetwerk mode;
    } modes[] = {
        {cm_CostInNetwork, SoortNetwerk::Kosten},
        {cm_FlowInNetwork, SoortNetwerk::Stroom},
        {cm_CapInNetwork, SoortNetwerk::Capi},
        {cm_MargCInNetwork, SoortNetwerk::MargC},
    };
    const QRect drawing(0, 41, client().width(), client().height() - 41);
    EXPECT_EQ(CountColour(picture(), drawing, yellow.rgb()), 0);
    for (const Mode& m : modes) {
        ASSERT_TRUE(toolbar().IsEnable(m.tool)) << m.tool;
        click(m.tool);
        EXPECT_EQ(net()->InNetwerk, m.mode);
        QImage img = picture();
        EXPECT_GT(CountColour(img, QRect(215, 23, 60, 14), yellow.rgb()), 5)
            << "the legend names the mode";
        EXPECT_GT(CountColour(img, drawing, yellow.rgb()), 50) << "labels on the arcs";
        click(m.tool);
        EXPECT_EQ(net()->InNetwerk, SoortNetwerk::Geen);
        EXPECT_EQ(
            CountColour(picture(), QRect(0, 0, client().width(), client().height()), yellow.rgb()),
            0);
    }
    // one mode replaces another
    click(cm_CostInNetwork);
    click(cm_CapInNetwork);
    EXPECT_EQ(net()->InNetwerk, SoortNetwerk::Capi);
    // the tools follow the window's activation
    choose(cm_MDIFileNew);
    for (int c = cm_CostInNetwork; c <= cm_MultInNetwork; ++c)
        EXPECT_FALSE(toolbar().IsEnable(c)) << c;
}

TEST_F(NW, MultiplierToolOnGeneralizedNetworksOnly) {
    run("prob01.znp");
    openNetwork();
    EXPECT_FALSE(toolbar().IsEnable(cm_MultInNetwork));
    click(cm_MultInNetwork);
    EXPECT_TRUE(net()->MultInNetwerk);
    net()->CloseWindow();
    Settle();

    run("water1.gnp", true);
    openNetwork();
    EXPECT_TRUE(toolbar().IsEnable(cm_MultInNetwork));
    EXPECT_GT(CountColour(picture(), QRect(0, 41, client().width(), client().height() - 41),
                          lightBlue.rgb()),
              20);
    EXPECT_GT(CountColour(picture(), QRect(215, 23, 110, 14), lightBlue.rgb()), 5);
    click(cm_MultInNetwork);
    EXPECT_FALSE(net()->MultInNetwerk);
    EXPECT_EQ(
        CountColour(picture(), QRect(0, 0, client().width(), client().height()), lightBlue.rgb()),
        0);
    click(cm_MultInNetwork);
    EXPECT_TRUE(net()->MultInNetwerk);
}

TEST_F(NW, SmallWindowsKeepThePositionsAndTinyOnesDrawNothing) {
    run("prob01.znp");
    openNetwork();
    const TPointArray stored = M().NWC;
    QMdiSubWindow* sub = net()->SubWindow();
    const QSize frameExtra = sub->size() - client();
    for (QSize c : {QSize(60, 60), QSize(620, 500), QSize(61, 45), QSize(620, 500)}) {
        sub->resize(c + frameExtra);
        picture();
    }
    for (int x = 1; x <= M().n; ++x) {
        EXPECT_EQ(M().NWC[x].X, stored[x].X) << x;
        EXPECT_EQ(M().NWC[x].Y, stored[x].Y) << x;
    }
    // a client 40 pixels high: no nodes, no arcs, and clicks open nothing
    sub->resize(QSize(400, 40) + frameExtra);
    Settle();
    ASSERT_EQ(client().height(), 40);
    // the picture is the legend alone
    QImage img = picture();
    QImage legend(img.size(), QImage::Format_RGB32);
    legend.fill(Qt::black);
    {
        platform::DC dc(&legend);
        BijSchriftNetwork(dc, M(), SoortNetwerk::Geen, true);
    }
    EXPECT_TRUE(img == legend);
    for (int y : {0, 20, 39}) clickAndRead(QPoint(200, y));
    EXPECT_TRUE(svc.dialogs.empty());
}

TEST_F(NW, ResizingMarksTheArrangementAsHandMade) {
    run("prob01.znp");
    openNetwork();
    M().VensterKeuze.indeling = Vensterindeling::NaastElkaar;
    net()->SubWindow()->resize(500, 420);
    Settle();
    EXPECT_EQ(M().VensterKeuze.indeling, Vensterindeling::Trapsgewijs);
}

TEST(NetworkLayout, LevelsLeftToRightNodesTopToBottom) {
    HandNet h(4);
    h.M.NWCbekend = false;
    h.Arc(1, 2);
    h.Arc(1, 3);
    h.Arc(3, 4);
    BerekenCoord(h.M);
    EXPECT_TRUE(h.M.NWCbekend);
    // levels 1, 2, 2, 3: columns at 900/3 * (level - 0.5) + 50
    EXPECT_EQ(h.M.NWC[1].X, 200);
    EXPECT_EQ(h.M.NWC[2].X, 500);
    EXPECT_EQ(h.M.NWC[3].X, 500);
    EXPECT_EQ(h.M.NWC[4].X, 800);
    EXPECT_EQ(h.M.NWC[1].Y, 500);
    EXPECT_EQ(h.M.NWC[2].Y, 275);
    EXPECT_EQ(h.M.NWC[3].Y, 725);
    // a flipped pure arc counts in the file's direction
    HandNet f(2);
    arcpointer p = f.Arc(2, 1);
    p->flipped = true;  // read as 1 -> 2
    BerekenCoord(f.M);
    EXPECT_LT(f.M.NWC[1].X, f.M.NWC[2].X);
}

TEST(NetworkLayout, NodesWithoutArcsStandLeftOrInTheMiddle) {
    HandNet h(3);
    h.Arc(1, 2);  // node 3 has no arc: level 0, left of the first column
    BerekenCoord(h.M);
    EXPECT_LT(h.M.NWC[3].X, h.M.NWC[1].X);
    EXPECT_EQ(h.M.NWC[3].X, 50 - 225);
    // no arcs at all: one column in the middle, spread top to bottom
    HandNet e(3);
    BerekenCoord(e.M);
    for (int x = 1; x <= 3; ++x) EXPECT_EQ(e.M.NWC[x].X, 500);
    EXPECT_EQ(e.M.NWC[1].Y, 200);
    EXPECT_EQ(e.M.NWC[2].Y, 500);
    EXPECT_EQ(e.M.NWC[3].Y, 800);
    // a circuit of arcs lifts levels above n in the one pass: still a layout
    HandNet c(3);
    c.Arc(1, 2);
    c.Arc(2, 3);
    c.Arc(3, 1);
    c.Arc(1, 2);
    c.Arc(2, 3);
    BerekenCoord(c.M);
    for (int x = 1; x <= 3; ++x) {
        EXPECT_GE(c.M.NWC[x].X, 50);
        EXPECT_LE(c.M.NWC[x].X, 950);
    }
}

TEST(NetworkLayout, DistancesToVerticalArcs) {
    TPointArray nwc(3);
    nwc[1] = {100, 100};
    nwc[2] = {100, 300};
    EXPECT_DOUBLE_EQ(AfstandTotTak({130, 200}, nwc, 1, 2, 500, 400), 30.0);
    EXPECT_DOUBLE_EQ(AfstandTotTak({130, 340}, nwc, 1, 2, 500, 400), 50.0);
    EXPECT_DOUBLE_EQ(AfstandTotTak({70, 60}, nwc, 1, 2, 500, 400), 50.0);
    nwc[2] = {500, 100};
    EXPECT_DOUBLE_EQ(AfstandTotTak({300, 140}, nwc, 1, 2, 500, 400), 40.0);
    EXPECT_DOUBLE_EQ(AfstandTotTak({530, 140}, nwc, 1, 2, 500, 400), 50.0);
}

TEST(Resources, NamesFoundInAnyCase) {
    EXPECT_NE(platform::Resources::Program().Dialog(QStringLiteral("nodeinfonl")), nullptr);
    EXPECT_NE(platform::Resources::Program().Menu(QStringLiteral("COMMANDSENG")), nullptr);
    EXPECT_NE(platform::LoadCursor(QStringLiteral("MoveNodeCURSOR")).shape(), Qt::ArrowCursor);
    EXPECT_FALSE(platform::LoadIcon(QStringLiteral("iconnetwork")).isNull());
    EXPECT_FALSE(platform::LoadBitmap(QStringLiteral("GRAYINGBITMAP")).isNull());
}

TEST(InfoBoxes, TemplatesAndAddedTextsFit) {
    HandNet h(2, true);
    arcpointer a = h.Arc(1, 2, 2.5, 1, 4, -1, 0.9);
    for (const char* name : {"NodeInfoNL", "NodeInfoENG"}) {
        TNodeInfoDialog d(nullptr, QString::fromLatin1(name), h.M, 1, false);
        ASSERT_EQ(d.Status, 0) << name;
        auto* l = qobject_cast<QLabel*>(d.Control(id_NodePot));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->geometry(), QRect(135, 148, 50, 24));
        EXPECT_TRUE(l->alignment() & Qt::AlignRight);
        EXPECT_TRUE(QRect(QPoint(0, 0), d.widget()->size()).contains(l->geometry()))
            << "the box holds its texts";
    }
    // the "before" state: the saved arrays
    h.M.size[1] = 3;
    h.M.oldsize[1] = 7;
    h.M.pred[1] = 2;
    h.M.oldpred[1] = 0;
    h.M.pot[1] = 1;
    h.M.oldpot[1] = 2.5;
    TNodeInfoDialog now(nullptr, QStringLiteral("NodeInfoENG"), h.M, 1, false);
    TNodeInfoDialog before(nullptr, QStringLiteral("NodeInfoENG"), h.M, 1, true);
    auto text = [](platform::Dialog& d, int id) {
        return qobject_cast<QLabel*>(d.Control(id))->text();
    };
    EXPECT_EQ(text(now, id_NodeSize), QStringLiteral("3"));
    EXPECT_EQ(text(before, id_NodeSize), QStringLiteral("7"));
    EXPECT_EQ(text(now, id_NodePred), QStringLiteral("B"));
    EXPECT_EQ(text(before, id_NodePred), QString());
    EXPECT_EQ(text(now, id_NodePot), QStringLiteral("  1.00"));
    EXPECT_EQ(text(before, id_NodePot), QStringLiteral("  2.50"));
    for (const char* name : {"TakInfoNL", "TakInfoENG"}) {
        TArcInfoDialog d(nullptr, QString::fromLatin1(name), h.M, a);
        ASSERT_EQ(d.Status, 0) << name;
        const bool nl = QString::fromLatin1(name).endsWith("NL");
        auto* l = qobject_cast<QLabel*>(d.Control(id_ArcMultW));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->geometry(), nl ? QRect(135, 132, 50, 24) : QRect(115, 132, 70, 24));
        EXPECT_EQ(l->text(), QStringLiteral("  0.90"));
        EXPECT_EQ(qobject_cast<QLabel*>(d.Control(id_ArcName))->text(), QStringLiteral("{A,B}"));
        EXPECT_EQ(qobject_cast<QLabel*>(d.Control(id_ArcCost))->text(), QStringLiteral("2.5"));
        EXPECT_EQ(qobject_cast<QLabel*>(d.Control(id_ArcUpper))->text(), QStringLiteral("5.0"));
        EXPECT_TRUE(QRect(QPoint(0, 0), d.widget()->size())
                        .contains(d.Control(platform::IDOK)->geometry()));
    }
    // a flipped generalized arc shows its bounds and multipliers in the file's terms
    DraaiTakOm(a);
    TArcInfoDialog f(nullptr, QStringLiteral("TakInfoENG"), h.M, a);
    EXPECT_EQ(qobject_cast<QLabel*>(f.Control(id_ArcLower))->text(), QStringLiteral("1.0"));
    EXPECT_EQ(qobject_cast<QLabel*>(f.Control(id_ArcUpper))->text(), QStringLiteral("5.0"));
    EXPECT_EQ(qobject_cast<QLabel*>(f.Control(id_ArcCost))->text(), QStringLiteral("2.5"));
    EXPECT_EQ(qobject_cast<QLabel*>(f.Control(id_ArcMultV))->text(), QStringLiteral(" -1.00"));
}

}  // namespace
}  // namespace kaldora::test
