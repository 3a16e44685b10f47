// The network picture drawn into an image: positions from the stored
// thousandths, arc and arrowhead colours, loops, labels and their colours,
// multipliers, nodes with demand and supply, the legend, the pivot overlays
// and captions; and the mends: the stored positions are never touched, a
// client no higher than the top band draws nothing below it, far-away nodes
// stay within the painter's range.
#include <gtest/gtest.h>

#include <QImage>

#include "netkit.h"
#include "platform/dc.h"
#include "views/net_layout.h"
#include "views/network_draw.h"

namespace kaldora::test {
namespace {

using namespace netcolor;

struct Picture {
    QImage img;
    NetPixels px;
};

Picture Draw(const Model& M, int w, int h, SoortNetwerk mode = SoortNetwerk::Geen, bool mult = true,
             const TPointerArray* pre1 = nullptr) {
    Picture p;
    p.img = QImage(w, h, QImage::Format_RGB32);
    p.img.fill(Qt::darkGray);
    platform::DC dc(&p.img);
    p.px = DrawNetwork(dc, M, w, h, mode, mult, pre1 ? *pre1 : M.pre, M.netcap, M.pot);
    return p;
}

// A point a fraction t along the arc's line from v to w.
QPoint Along(const NetPixels& px, const arcdata* a, double t) {
    QPoint v = px.P[a->v], w = px.P[a->w];
    return QPoint(qRound(v.x() + t * (w.x() - v.x())), qRound(v.y() + t * (w.y() - v.y())));
}

TEST(NetworkDraw, ThousandthsBecomePixelsRoundedToEven) {
    HandNet h(4);
    struct Case {
        int X, Y, xsize, ysize, px, py;
    } cases[] = {
        {5, 5, 500, 540, 2, 42},  // 2.5 -> 2, 42.5 -> 42
        {7, 7, 500, 540, 4, 44},  // 3.5 -> 4, 43.5 -> 44
        {1000, 1000, 640, 480, 640, 480}, {0, 0, 640, 480, 0, 40}, {333, 500, 100, 140, 33, 90},
    };
    for (const Case& c : cases) {
        h.At(1, c.X, c.Y);
        NetPixels px = NetToPixels(h.M, h.M.NWC, c.xsize, c.ysize);
        EXPECT_EQ(px.P[1], QPoint(c.px, c.py))
            << c.X << "," << c.Y << " at " << c.xsize << "x" << c.ysize;
    }
}

TEST(NetworkDraw, NodesAreRedDiscsWithNamesAndDemandOrSupply) {
    HandNet h(3);
    h.At(1, 250, 500);
    h.At(2, 750, 500);
    h.At(3, 500, 900);
    h.M.nodename[2] = "Breda";
    h.M.demandnode[2] = 8;    // demand: green, right of the name
    h.M.demandnode[3] = -15;  // supply: cyan, left of the node
    Picture p = Draw(h.M, 400, 340);
    for (int x = 1; x <= 3; ++x) {
        QPoint P = p.px.P[x];
        EXPECT_EQ(p.img.pixel(P), red.rgb()) << "node " << x;
        EXPECT_EQ(p.img.pixel(P + QPoint(2, 0)), red.rgb());
        EXPECT_EQ(p.img.pixel(P + QPoint(5, 0)), black.rgb()) << "a disc of 6 pixels";
    }
    QPoint B = p.px.P[2];
    EXPECT_GT(CountColour(p.img, QRect(B.x() + 4, B.y() + 3, 40, 16), red.rgb()), 10) << "the name";
    EXPECT_GT(CountColour(p.img, QRect(B.x() + 4 + 8 * 5, B.y() - 8, 8, 14), green.rgb()), 5)
        << "demand after the name";
    QPoint C = p.px.P[3];
    EXPECT_GT(CountColour(p.img, QRect(C.x() - 8 * 2 - 4, C.y() - 8, 16, 14), cyan.rgb()), 5)
        << "supply left of it";
    // names off: the demand keeps its place
    h.M.NamesInWindows = false;
    Picture q = Draw(h.M, 400, 340);
    EXPECT_EQ(CountColour(q.img, QRect(B.x() + 4, B.y() + 4, 36, 14), red.rgb()), 0);
    EXPECT_GT(CountColour(q.img, QRect(B.x() + 4 + 8 * 5, B.y() - 8, 8, 14), green.rgb()), 5);
}

TEST(NetworkDraw, ArcColoursByState) {
    HandNet h(4);
    h.At(1, 100, 100);
    h.At(2, 900, 100);
    h.At(3, 100, 900);
    h.At(4, 900, 900);
    arcpointer tree = h.Arc(1, 2);
    arcpointer bottom = h.Arc(1, 3);
    arcpointer ceiling = h.Arc(2, 4);
    ceiling->flipped = true;  // held at its upper bound
    h.M.pre[2] = tree;
    Picture p = Draw(h.M, 500, 440);
    EXPECT_TRUE(
        ColourNear(p.img, Along(p.px, tree, 0.3).x(), Along(p.px, tree, 0.3).y(), white.rgb()));
    EXPECT_TRUE(ColourNear(p.img, Along(p.px, bottom, 0.3).x(), Along(p.px, bottom, 0.3).y(),
                           magenta.rgb()));
    EXPECT_TRUE(ColourNear(p.img, Along(p.px, ceiling, 0.3).x(), Along(p.px, ceiling, 0.3).y(),
                           olive.rgb()));
    // after an integer optimum every line is dark green
    h.M.intoptimal = true;
    Picture q = Draw(h.M, 500, 440);
    for (const arcdata* a : {static_cast<const arcdata*>(tree), static_cast<const arcdata*>(bottom),
                             static_cast<const arcdata*>(ceiling)}) {
        QPoint s = Along(q.px, a, 0.3);
        EXPECT_TRUE(ColourNear(q.img, s.x(), s.y(), darkGreen.rgb()));
    }
}

TEST(NetworkDraw, ArrowheadsTakeTheCurrentTreeAndBothBranches) {
    HandNet h(4);
    h.At(1, 200, 500);
    h.At(2, 600, 500);  // a horizontal arc: vertical base
    h.At(3, 800, 100);
    h.At(4, 800, 900);  // a vertical arc: horizontal base (b = 0)
    arcpointer hor = h.Arc(1, 2);
    arcpointer ver = h.Arc(3, 4);
    // drawn as non-tree arcs, but in the current tree: white arrowheads on magenta lines
    h.M.pre[2] = hor;
    h.M.pre[4] = ver;
    TPointerArray none(nmax + 1, nullptr);
    Picture p = Draw(h.M, 500, 540, SoortNetwerk::Geen, true, &none);
    QPoint v = p.px.P[1], w = p.px.P[2];  // (100, 290) to (300, 290): tip at 280, base at 260
    ASSERT_EQ(w.x() - v.x(), 200);
    // the fill inside an outline in the line's colour, between base and tip
    EXPECT_GT(CountColour(p.img, QRect(w.x() - 40, w.y() - 4, 20, 9), white.rgb()), 0);
    EXPECT_GT(CountColour(p.img, QRect(w.x() - 40, w.y() + 2, 8, 3), magenta.rgb()), 0)
        << "a base wider than the line";
    EXPECT_EQ(p.img.pixel(w.x() - 44, w.y() + 3), black.rgb()) << "nothing before the base";
    EXPECT_EQ(p.img.pixel(w.x() - 16, w.y() + 2), black.rgb()) << "nothing beyond the tip";
    EXPECT_TRUE(ColourNear(p.img, w.x() - 60, w.y(), magenta.rgb()));
    QPoint a = p.px.P[3], b = p.px.P[4];
    int len = b.y() - a.y();
    EXPECT_EQ(p.img.pixel(b.x() + 2, b.y() - len / 5 + 3), white.rgb());
    EXPECT_EQ(p.img.pixel(b.x() - 2, b.y() - len / 5 + 3), white.rgb());
    // a flipped pure arc points the way the file gave it: from w to v
    hor->flipped = true;
    Picture q = Draw(h.M, 500, 540, SoortNetwerk::Geen, true, &none);
    EXPECT_GT(CountColour(q.img, QRect(v.x() + 20, v.y() - 4, 20, 9), white.rgb()), 0);
    EXPECT_EQ(CountColour(q.img, QRect(w.x() - 40, w.y() - 4, 20, 9), white.rgb()), 0);
    // generalized networks have none
    h.M.generalized = true;
    Picture g = Draw(h.M, 500, 540, SoortNetwerk::Geen, false, &none);
    EXPECT_EQ(CountColour(g.img, g.img.rect(), white.rgb()), 0);
}

TEST(NetworkDraw, LoopsStandOnTheSideOfTheNearerEdge) {
    HandNet h(2, true);
    h.At(1, 200, 500);  // left half: circle on the left
    h.At(2, 800, 500);  // right half: circle on the right
    h.Arc(1, 1);
    h.Arc(2, 2);
    const int W = 600, H = 440, d = H / 10;
    Picture p = Draw(h.M, W, H);
    QPoint L = p.px.P[1], R = p.px.P[2];
    EXPECT_GT(CountColour(p.img, QRect(L.x() - d - 1, L.y() - 3, 4, 7), magenta.rgb()), 0)
        << "far side of the left circle";
    EXPECT_EQ(CountColour(p.img, QRect(L.x() + 6, L.y() - d, d, 2 * d), magenta.rgb()), 0);
    EXPECT_GT(CountColour(p.img, QRect(R.x() + d - 3, R.y() - 3, 4, 7), magenta.rgb()), 0)
        << "far side of the right circle";
    EXPECT_EQ(CountColour(p.img, QRect(R.x() - d - 6, R.y() - d, d, 2 * d), magenta.rgb()), 0);
    // a hit on the loop is near its circle, not the node's centre
    const TLongPoint node = h.M.NWC[2];
    const int r = H / 20;
    EXPECT_NEAR(AfstandTotTak(TLongPoint{node.X + 2 * r, node.Y}, h.M.NWC, 2, 2, W, H), 0.0, 1e-9);
    EXPECT_NEAR(AfstandTotTak(TLongPoint{node.X + r, node.Y}, h.M.NWC, 2, 2, W, H), r, 1e-9);
    // the network window measures a loop on the side it is drawn
    const TLongPoint left = h.M.NWC[1];
    EXPECT_NEAR(
        AfstandTotGetekendeTak(TLongPoint{left.X - 2 * r, left.Y}, h.M.NWC, 1, 1, W, H, 0, true),
        0.0, 1e-9);
    EXPECT_NEAR(
        AfstandTotGetekendeTak(TLongPoint{node.X + 2 * r, node.Y}, h.M.NWC, 2, 2, W, H, 0, true),
        0.0, 1e-9);
}

TEST(NetworkDraw, FlowColoursByBound) {
    HandNet h(1);
    arcdata a;
    a.a = 0;
    a.cap = 1;
    struct Case {
        double flow;
        QColor c;
    } cases[] = {
        {1.0, yellow},   {1.0 + 5e-9, yellow}, {1.00000002, grey}, {0.0, yellow},
        {-5e-9, yellow}, {-2e-8, teal},        {0.5, yellow},
    };
    for (const Case& c : cases) EXPECT_EQ(KleurStroom(h.M, c.flow, &a), c.c) << c.flow;
    // a generalized flipped arc shows its bounds as [-a - cap, -a]
    h.M.generalized = true;
    a.flipped = true;
    a.a = -3;
    a.cap = 2;  // displayed [1, 3]
    EXPECT_EQ(KleurStroom(h.M, 3.0, &a), yellow);
    EXPECT_EQ(KleurStroom(h.M, 3.1, &a), grey);
    EXPECT_EQ(KleurStroom(h.M, 0.9, &a), teal);
}

TEST(NetworkDraw, FlowLabelsInTheirColoursAtTheMidpoint) {
    HandNet h(6);
    for (int x = 1; x <= 3; ++x) {
        h.At(2 * x - 1, 100, 250 * x);
        h.At(2 * x, 900, 250 * x);
    }
    arcpointer within = h.Arc(1, 2, 1, 0, 10);  // non-tree: at its lower bound
    arcpointer above = h.Arc(3, 4, 1, 0, 10);
    arcpointer below = h.Arc(5, 6, 1, 0, 10);
    h.M.pre[4] = above;
    h.M.netcap[4] = -5;  // flow 15 on a [0, 10] arc
    h.M.pre[6] = below;
    h.M.netcap[6] = 12;  // flow -2
    Picture p = Draw(h.M, 600, 540, SoortNetwerk::Stroom);
    auto box = [&](const arcdata* a) {
        QPoint m = CoordHalfTak(p.px, a, 0);
        return QRect(m.x(), m.y(), 40, 16);
    };
    EXPECT_GT(CountColour(p.img, box(within), yellow.rgb()), 5);
    EXPECT_GT(CountColour(p.img, box(above), grey.rgb()), 5);
    EXPECT_GT(CountColour(p.img, box(below), teal.rgb()), 5);
    // costs and bounds are yellow, no labels at all in the plain mode
    for (SoortNetwerk m : {SoortNetwerk::Kosten, SoortNetwerk::MargC, SoortNetwerk::Capi})
        EXPECT_GT(CountColour(Draw(h.M, 600, 540, m).img, QRect(280, 150, 100, 40), yellow.rgb()),
                  5);
    EXPECT_EQ(CountColour(Draw(h.M, 600, 540, SoortNetwerk::Geen).img, QRect(0, 40, 600, 500),
                          yellow.rgb()),
              0);
}

TEST(NetworkDraw, MultipliersNearBothEndsOnGeneralizedNetworksOnly) {
    HandNet h(2, true);
    h.At(1, 100, 500);
    h.At(2, 900, 500);
    arcpointer a = h.Arc(1, 2, 1, 0, 10, -1, 0.9);
    Picture p = Draw(h.M, 500, 440);
    QPoint v = p.px.P[1], w = p.px.P[2];
    QPoint nearV(qRound(0.8 * v.x() + 0.2 * w.x()), v.y()),
        nearW(qRound(0.2 * v.x() + 0.8 * w.x()), v.y());
    EXPECT_GT(CountColour(p.img, QRect(nearV, QSize(40, 16)), lightBlue.rgb()), 5);
    EXPECT_GT(CountColour(p.img, QRect(nearW, QSize(40, 16)), lightBlue.rgb()), 5);
    EXPECT_EQ(CountColour(Draw(h.M, 500, 440, SoortNetwerk::Geen, false).img,
                          QRect(0, 40, 500, 400), lightBlue.rgb()),
              0);
    h.M.generalized = false;
    (void)a;
    EXPECT_EQ(CountColour(Draw(h.M, 500, 440).img, QRect(0, 40, 500, 400), lightBlue.rgb()), 0);
}

TEST(NetworkDraw, LegendWordsAtTheirPlacesInBothLanguages) {
    HandNet h(1, true);
    auto legend = [&](SoortNetwerk mode, bool mult) {
        QImage img(600, 60, QImage::Format_RGB32);
        img.fill(Qt::black);
        platform::DC dc(&img);
        BijSchriftNetwork(dc, h.M, mode, mult);
        return img;
    };
    struct Word {
        bool dutch;
        int x, y, w;
        QColor c;
    } words[] = {
        {true, 5, 5, 60, red},           {true, 85, 5, 50, white},
        {true, 145, 5, 60, magenta},     {true, 215, 5, 70, olive},
        {true, 5, 23, 90, green},        {true, 105, 23, 100, cyan},
        {true, 215, 23, 100, lightBlue}, {true, 335, 23, 80, yellow},
        {false, 5, 5, 60, red},          {false, 85, 5, 30, white},
        {false, 130, 5, 50, magenta},    {false, 190, 5, 50, olive},
        {false, 5, 23, 50, green},       {false, 60, 23, 50, cyan},
        {false, 115, 23, 80, lightBlue}, {false, 203, 23, 40, yellow},
    };
    for (const Word& wd : words) {
        h.M.Dutch = wd.dutch;
        QImage img = legend(SoortNetwerk::Stroom, true);
        EXPECT_GT(CountColour(img, QRect(wd.x, wd.y, wd.w, 14), wd.c.rgb()), 5)
            << wd.dutch << " at " << wd.x << "," << wd.y;
        EXPECT_EQ(CountColour(img, QRect(wd.x - 3, wd.y, 3, 14), wd.c.rgb()), 0)
            << "starts at " << wd.x;
    }
    // without multipliers the label mode moves left
    h.M.Dutch = true;
    QImage img = legend(SoortNetwerk::Kosten, false);
    EXPECT_GT(CountColour(img, QRect(215, 23, 50, 14), yellow.rgb()), 5);
    EXPECT_EQ(CountColour(legend(SoortNetwerk::Geen, false), QRect(0, 0, 600, 60), yellow.rgb()),
              0);
}

TEST(NetworkDraw, StoredPositionsAreNeverConverted) {
    HandNet h(3);
    h.At(1, 3, 997);
    h.At(2, 501, 2);
    h.At(3, 999, 499);
    h.Arc(1, 2);
    const TPointArray before = h.M.NWC;
    // a tiny window would quantise them for good if they were converted in place
    for (QSize s : {QSize(60, 60), QSize(60, 41), QSize(7, 300), QSize(500, 540)})
        Draw(h.M, s.width(), s.height(), SoortNetwerk::Stroom);
    for (int x = 1; x <= 3; ++x) {
        EXPECT_EQ(h.M.NWC[x].X, before[x].X);
        EXPECT_EQ(h.M.NWC[x].Y, before[x].Y);
    }
}

TEST(NetworkDraw, NoDrawingAreaBelowAFortyPixelBand) {
    HandNet h(2);
    h.At(1, 500, 0);
    h.At(2, 500, 1000);
    h.Arc(1, 2);
    h.M.demandnode[1] = 5;
    for (int H : {40, 39, 12, 0}) {
        Picture p = Draw(h.M, 300, std::max(H, 1), SoortNetwerk::Stroom);
        EXPECT_FALSE(p.px.drawable);
        EXPECT_EQ(CountColour(p.img, p.img.rect(), red.rgb()), 0) << H;
        EXPECT_EQ(CountColour(p.img, p.img.rect(), magenta.rgb()), 0) << H;
        EXPECT_EQ(PixelToNet(QPoint(10, 20), 300, H).Y, 0) << "no division by a zero height";
    }
    EXPECT_TRUE(Draw(h.M, 300, 41).px.drawable);
}

TEST(NetworkDraw, FarAwayNodesStayInThePaintersRange) {
    HandNet h(3);
    h.At(1, 500, 500);
    h.At(2, 2000000000, 500);   // dragged far to the right
    h.At(3, 500, -2000000000);  // and far above
    h.Arc(1, 2);
    h.Arc(1, 3);
    Picture p = Draw(h.M, 400, 340);
    EXPECT_EQ(p.px.P[2].x(), 32767);
    EXPECT_EQ(p.px.P[3].y(), -32768);
    QPoint A = p.px.P[1];
    // the lines run off the right and the top edge, nothing wraps round
    EXPECT_TRUE(ColourNear(p.img, 398, A.y(), magenta.rgb()));
    EXPECT_TRUE(ColourNear(p.img, A.x(), 1, magenta.rgb()));
    EXPECT_EQ(CountColour(p.img, QRect(0, 40, A.x() - 8, 300), magenta.rgb()), 0);
    EXPECT_EQ(CountColour(p.img, QRect(0, A.y() + 8, 400, 340 - A.y() - 8), magenta.rgb()), 0);
}

// One pivot by hand: arcs A-B, B-C, A-D, D-C; the old tree A-B, B-C, A-D;
// D-C enters and B-C leaves (r = B, u = C; after the pivot pre[C] = D-C).
struct Pivot : HandNet {
    arcpointer ab, bc, ad, dc;
    Pivot() : HandNet(4) {
        At(1, 150, 100);
        At(2, 150, 900);
        At(3, 850, 900);
        At(4, 850, 100);
        ab = Arc(1, 2);
        bc = Arc(2, 3);
        ad = Arc(1, 4);
        dc = Arc(4, 3);
        M.oldpre[2] = ab;
        M.oldpre[3] = bc;
        M.oldpre[4] = ad;
        M.pre[2] = ab;
        M.pre[3] = dc;
        M.pre[4] = ad;
        M.pred[2] = 1;
        M.pred[3] = 4;
        M.pred[4] = 1;
        M.size[1] = 4;
        M.size[2] = 1;
        M.size[3] = 1;
        M.size[4] = 2;
        M.r = 2;
        M.u = 3;
        M.v = 3;
        M.w = 4;
        M.k = bc;
        M.l = dc;
    }
    // The previous-state picture of a tree window in network mode.
    QImage before(int w = 500, int h = 440) {
        QImage img(w, h, QImage::Format_RGB32);
        platform::DC dc(&img);
        NetPixels px =
            DrawNetwork(dc, M, w, h, SoortNetwerk::Stroom, true, M.oldpre, M.oldnetcap, M.oldpot);
        TekenCircuit(dc, M, px, M.r, M.u, M.v, M.w);
        TekenInEnUitTak(dc, M, px, M.r, M.u, M.v, M.w, true, true);
        BijSchriftCircuit(dc, M);
        BijSchriftInEnUitTak(dc, M, M.r, M.u, M.v, M.w, M.k, M.l);
        pixels = px;
        return img;
    }
    NetPixels pixels;
};

TEST(NetworkDraw, PivotOverlaysLeavingRedEnteringCyanCircuitGreen) {
    Pivot t;
    QImage img = t.before();
    auto at = [&](const arcdata* a) { return Along(t.pixels, a, 0.3); };
    EXPECT_TRUE(ColourNear(img, at(t.bc).x(), at(t.bc).y(), red.rgb()));
    EXPECT_TRUE(ColourNear(img, at(t.dc).x(), at(t.dc).y(), cyan.rgb()));
    EXPECT_TRUE(ColourNear(img, at(t.ab).x(), at(t.ab).y(), green.rgb()));
    EXPECT_TRUE(ColourNear(img, at(t.ad).x(), at(t.ad).y(), green.rgb()));
    EXPECT_GT(CountColour(img, QRect(5, 20, 60, 14), green.rgb()), 5) << "Circuit";
    // the arrowheads take the overlay colours: the leaving arc's is red
    QPoint c = t.pixels.P[3];
    EXPECT_GT(CountColour(img, QRect(c.x() - 140, c.y() - 4, 60, 9), red.rgb()), 10);
    // once the run is finished: none of it, and the result message instead
    t.M.finished = true;
    t.M.optimal = true;
    QImage done = t.before();
    for (const arcdata* a : {t.bc, t.dc, t.ab, t.ad})
        EXPECT_FALSE(ColourNear(done, at(a).x(), at(a).y(), green.rgb()) ||
                     ColourNear(done, at(a).x(), at(a).y(), red.rgb()) ||
                     ColourNear(done, at(a).x(), at(a).y(), cyan.rgb()));
    EXPECT_EQ(CountColour(done, QRect(0, 0, 500, 40), green.rgb()), 0);
    EXPECT_EQ(CountColour(done, QRect(0, 0, 500, 40), red.rgb()), 0);
    EXPECT_GT(CountColour(done, QRect(5, 3, 100, 14), white.rgb()), 20);
}

TEST(NetworkDraw, CaptionLineInBothLanguages) {
    Pivot t;
    auto caption = [&](const arcdata* in) {
        QImage img(640, 40, QImage::Format_RGB32);
        img.fill(Qt::black);
        platform::DC dc(&img);
        BijSchriftInEnUitTak(dc, t.M, t.M.r, t.M.u, t.M.v, t.M.w, t.M.k, in);
        return img;
    };
    for (bool dutch : {true, false}) {
        t.M.Dutch = dutch;
        QImage img = caption(t.dc);
        EXPECT_GT(CountTint(img, QRect(5, 3, 90, 14), red.rgb()), 20);
        EXPECT_GT(CountTint(img, QRect(109, 3, 8, 14), red.rgb()), 3) << "leaving arc's tail";
        EXPECT_GT(CountTint(img, QRect(149, 3, 8, 14), red.rgb()), 3) << "and head";
        EXPECT_GT(CountTint(img, QRect(189, 3, 120, 14), cyan.rgb()), 20);
        EXPECT_GT(CountTint(img, QRect(317, 3, 8, 14), cyan.rgb()), 3);
        EXPECT_GT(CountTint(img, QRect(357, 3, 8, 14), cyan.rgb()), 3);
        EXPECT_GT(CountTint(img, QRect(397, 3, 150, 14), white.rgb()), 20);
        // " in laatste iteratie." is two characters longer than " in last iteration."
        EXPECT_EQ(CountTint(img, QRect(397 + 8 * 19, 3, 16, 14), white.rgb()) > 0, dutch);
        // open point: no entering arc yet, so only the leaving part
        QImage half = caption(nullptr);
        EXPECT_GT(CountTint(half, QRect(5, 3, 180, 14), red.rgb()), 20);
        EXPECT_EQ(CountTint(half, half.rect(), cyan.rgb()), 0);
        EXPECT_EQ(CountTint(half, half.rect(), white.rgb()), 0);
    }
    // names are cut to three characters; a flipped pure arc is named as read
    t.M.nodename[2] = "Breda";
    QImage longName = caption(t.dc);
    t.M.nodename[2] = "Bre";
    EXPECT_TRUE(caption(t.dc) == longName);
    t.M.nodename[2] = "B";
    QImage plain = caption(t.dc);
    std::swap(t.bc->v, t.bc->w);  // stored C -> B, read B -> C
    t.bc->c = -t.bc->c;
    t.bc->cap = -t.bc->cap;
    t.bc->flipped = true;
    EXPECT_TRUE(caption(t.dc) == plain);
}

TEST(NetworkDraw, ResultMessagesInTheirOrder) {
    struct Case {
        bool intgeneral, intoptimal, optimal, infeasible;
        int RBInteger;
        int width;
    } cases[] = {
        // widths of the message in the default font tell them apart
        {true, true, false, false, 0, 0},  {true, false, true, false, 0, 1},
        {true, false, false, false, 0, 2}, {false, false, false, false, 1, 1},
        {false, false, false, true, 0, 3}, {false, false, true, false, 0, 0},
    };
    Pivot t;
    t.M.finished = true;
    std::vector<int> extent;
    for (const Case& c : cases) {
        t.M.intgeneral = c.intgeneral;
        t.M.intoptimal = c.intoptimal;
        t.M.optimal = c.optimal;
        t.M.infeasible = c.infeasible;
        t.M.dialogBuffer.RBInteger = static_cast<std::uint16_t>(c.RBInteger);
        QImage img(640, 40, QImage::Format_RGB32);
        img.fill(Qt::black);
        platform::DC dc(&img);
        BijSchriftInEnUitTak(dc, t.M, 2, 3, 3, 4, t.M.k, t.M.l);
        int right = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 640; ++x)
                if (img.pixel(x, y) == white.rgb()) right = std::max(right, x);
        extent.push_back(right);
    }
    // the same message gives the same width, different ones differ
    for (std::size_t i = 0; i < std::size(cases); ++i)
        for (std::size_t j = 0; j < std::size(cases); ++j)
            EXPECT_EQ(extent[i] == extent[j], cases[i].width == cases[j].width) << i << " " << j;
}

}  // namespace
}  // namespace kaldora::test
