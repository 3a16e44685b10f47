// The data window through the desktop: opened by F6 once at most, the rows
// at their pixel positions and colours for a pure and a generalized run, the
// root rows, the iteration table after an optimal and an infeasible run in
// both languages, the scroll range, Page Down by a real key press, the click
// refusal box by a real mouse click, and a resize marking the arrangement.
#include "desktop.h"

#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <cmath>

#include "model/textfile.h"
#include "netkit.h"
#include "platform/dc.h"
#include "pure/start.h"
#include "run/dialogs/start_dialog.h"
#include "views/data_window.h"

namespace kaldora::test {
namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kOlive = qRgb(128, 128, 0);
const QRgb kMagenta = qRgb(255, 0, 255);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kYellow = qRgb(255, 255, 0);

int RowY(int j) { return DataTableLayout::RowY(j); }

class DW : public Desktop {
protected:
    void SetUp() override {
        Desktop::SetUp();
        for (const char* f : {"prob01.znp", "water1.gnp"}) copyExample(f);
        for (const char* f : {"report/infeasible01.znp", "integer/branch.inp"}) {
            QFile src(QStringLiteral(KALDORA_FIXTURES "/") + f);
            ASSERT_TRUE(src.open(QIODevice::ReadOnly));
            writeFile(QFileInfo(src.fileName()).fileName(), src.readAll());
        }
        frame().MainWindow()->resize(1100, 820);
        Settle();
    }
    // Runs `file` of the kind (id_zuiver, id_generalized, id_integer), at
    // once or step by step.
    void run(const char* file, bool generalized = false, int kind = 0, bool steps = false) {
        if (kind == 0) kind = generalized ? id_generalized : id_zuiver;
        svc.dialogAnswers.push_back([=](platform::Dialog& d) {
            d.SetDlgItemText(id_inputf, QString::fromLatin1(file));
            d.CheckDlgButton(kind, true);
            d.CheckDlgButton(steps ? id_stapnetwork : id_direct, true);
            return platform::IDOK;
        });
        choose(cm_StartKaldora);
        svc.boxes.clear();
        svc.dialogs.clear();
    }
    std::vector<TDataMDIChild*> windows() {
        std::vector<TDataMDIChild*> out;
        for (platform::Window* w : frame().MDIChildren())
            if (auto* d = dynamic_cast<TDataMDIChild*>(w)) out.push_back(d);
        return out;
    }
    TDataMDIChild* data() {
        auto all = windows();
        return all.empty() ? nullptr : all.front();
    }
    // Opens the window with F6 and gives it room for the whole table.
    void open(int w = 980, int h = 700) {
        key(Qt::Key_F6);
        ASSERT_NE(data(), nullptr);
        data()->SubWindow()->resize(w, h);
        Settle();
    }
    QImage picture() {
        Settle();
        return data()->HWindow()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    bool has(const QImage& img, int x, int y, int w, QRgb c) {
        return CountColour(img, QRect(x, y, w, 14), c) > 0;
    }
    // The log's length and where the iteration table begins.
    long entries() { return M().FirstIteratie ? M().FirstIteratie->aantal : 0; }
    int roots() {
        int k = 0;
        for (int x = 1; x <= M().n; ++x) k += M().pre[x] == nullptr;
        return k;
    }
    int tableY0() { return RowY(M().m + roots() + 2) + 5; }
};

TEST_F(DW, OneWindowAtMostBroughtToTheFront) {
    run("prob01.znp");
    open();
    ASSERT_EQ(windows().size(), 1u);
    EXPECT_EQ(data()->Caption(), QStringLiteral("Data after last iteration"));
    EXPECT_EQ(data()->GetClassName(), QStringLiteral("DataWindow"));
    EXPECT_TRUE(M().datawindow);
    choose(cm_MDIFileNew);
    EXPECT_NE(frame().GetActiveChild(), data());
    key(Qt::Key_F6);
    EXPECT_EQ(windows().size(), 1u);
    EXPECT_EQ(frame().GetActiveChild(), data());
    data()->CloseWindow();
    Settle();
    EXPECT_FALSE(M().datawindow);
}

TEST_F(DW, PureRowsAtTheirPositionsAndColours) {
    run("prob01.znp");
    ASSERT_TRUE(M().optimal);
    open();
    const QImage img = picture();
    EXPECT_TRUE(
        TextAt(img, 112, 5, QStringLiteral("Stroomwaarden en Restricties op de takken"), kWhite));
    EXPECT_TRUE(TextAt(img, 25, 50, QStringLiteral("Kaldora"), kWhite));
    EXPECT_TRUE(TextAt(img, 537, 50, QString::fromStdString(Int(M().gegevens.counter, 4)), kWhite));
    EXPECT_TRUE(
        TextAt(img, 577, 30, QStringLiteral("inittijd    tijd"), kWhite));  // the run has ended
    EXPECT_TRUE(TextAt(img, 25, 71, QStringLiteral("tak       "), kWhite));
    EXPECT_TRUE(has(img, 5, 90, 600, kWhite));  // the line under the headers
    EXPECT_EQ(CountColour(img, QRect(0, 90, 700, 1), kWhite),
              695);  // from x 5 on, the end point left out
    int j = 1, flipped = 0, bottom = 0;
    for (int i = 1; i <= M().n; ++i)
        for (arcpointer p = M().print[i]; p; p = p->succ, ++j) {
            const bool tree = M().pre[p->v] == p || M().pre[p->w] == p;
            const QRgb c = tree ? kWhite : p->flipped ? kOlive : kMagenta;
            flipped += !tree && p->flipped;
            bottom += !tree && !p->flipped;
            const node tail = p->flipped ? p->w : p->v, head = p->flipped ? p->v : p->w;
            SCOPED_TRACE(M().nodename[tail] + "-" + M().nodename[head]);
            EXPECT_TRUE(TextAt(img, 5, RowY(j), QString::fromStdString(M().nodename[tail]), c, 48));
            EXPECT_TRUE(
                TextAt(img, 55, RowY(j), QString::fromStdString(M().nodename[head]), c, 48));
            const char* type = tree ? "boom" : p->flipped ? "plafond" : "bodem";
            EXPECT_TRUE(TextAt(img, 105, RowY(j), QString::fromLatin1(type), c));
            EXPECT_TRUE(TextAt(img, 440, RowY(j),
                               QString::fromStdString(Real(p->flipped ? -p->c : p->c, 6, 2)), c));
            // an optimal flow lies within its bounds: yellow
            EXPECT_TRUE(has(img, 284, RowY(j), 48, kYellow));
        }
    EXPECT_GT(flipped + bottom, 0);
    // the root row in red: a pure network's root is node 0
    for (int i = 1; i <= M().n; ++i) {
        if (M().pre[i]) continue;
        EXPECT_TRUE(TextAt(img, 5, RowY(j), QString::fromStdString(M().nodename[i]), kRed, 48));
        EXPECT_TRUE(TextAt(img, 55, RowY(j), QStringLiteral("0"), kRed));
        EXPECT_TRUE(TextAt(img, 105, RowY(j), QStringLiteral("boom"), kRed));
        EXPECT_TRUE(TextAt(img, 670, RowY(j), QStringLiteral("0.00"), kRed));
        EXPECT_TRUE(has(img, 284, RowY(j), 48, kYellow));  // a balanced root: netcap 0
        ++j;
    }
    // the iteration table under its double line, ending "optimaal"
    const int y0 = tableY0();
    EXPECT_TRUE(has(img, 5, y0 - 5, 600, kWhite));
    EXPECT_TRUE(TextAt(img, 5, y0,
                       QStringLiteral("Iteratie     Uitgaande tak   Inkomende tak     Doelwaarde"),
                       kWhite));
    const int last = y0 + 16 * static_cast<int>(entries());
    EXPECT_TRUE(TextAt(img, 5, last, QStringLiteral("    9"), kWhite));
    EXPECT_TRUE(TextAt(img, 125, last, QStringLiteral("optimaal"), kWhite));
    EXPECT_EQ(CountColour(img, QRect(253, last, 200, 14), kWhite), 0);  // no arcs, no value
    // a pivot row: the leaving and the entering arc in "(name,name)"
    const Iteratierecord* e = M().FirstIteratie;
    ASSERT_NE(e->intak, nullptr);
    const arcpointer in = e->intak;
    const node a = in->flipped ? in->w : in->v, b = in->flipped ? in->v : in->w;
    EXPECT_TRUE(TextAt(
        img, 253, y0 + 16,
        QString::fromStdString("(" + Str(M().nodename[a], 4) + "," + Str(M().nodename[b], 4) + ")"),
        kWhite));
    // the scroll range covers the table
    EXPECT_EQ(data()->GetScroller()->YRange, (last + 16) / 20 + 1);
    EXPECT_EQ(data()->GetScroller()->XRange, 25);
}

TEST_F(DW, GeneralizedColumnsShiftRightForTheMultipliers) {
    choose(cm_English);
    run("water1.gnp", true);
    ASSERT_TRUE(M().optimal) << M().gegevens.error;
    open();
    const QImage img = picture();
    const int E = 128;
    EXPECT_TRUE(TextAt(img, 105, 71, QStringLiteral("  multv  multw  "), kWhite));
    EXPECT_TRUE(TextAt(img, E + 105, 71,
                       QStringLiteral("arctype      min.flow   flow   max.flow   costs"), kWhite));
    EXPECT_TRUE(has(img, E + 700, 90, 10, kWhite));  // the lines reach E + 715
    int j = 1;
    for (int i = 1; i <= M().n; ++i)
        for (arcpointer p = M().print[i]; p; p = p->succ, ++j) {
            const bool tree = M().pre[p->v] == p || M().pre[p->w] == p;
            const QRgb c = tree ? kWhite : p->flipped ? kOlive : kMagenta;
            const double s = p->flipped ? -1 : 1;
            EXPECT_TRUE(TextAt(img, 5, RowY(j), QString::fromStdString(M().nodename[p->v]), c, 48));
            EXPECT_TRUE(
                TextAt(img, 105, RowY(j), QString::fromStdString(Real(s * p->multv, 6, 2)), c));
            EXPECT_TRUE(
                TextAt(img, 169, RowY(j), QString::fromStdString(Real(s * p->multw, 6, 2)), c));
            EXPECT_TRUE(TextAt(img, E + 105, RowY(j),
                               QString::fromLatin1(tree         ? "tree"
                                                   : p->flipped ? "ceiling"
                                                                : "bottom"),
                               c));
        }
    for (int i = 1; i <= M().n; ++i) {
        if (M().pre[i]) continue;
        // a generalized root row repeats its node and shows the loop's multipliers
        EXPECT_TRUE(TextAt(img, 55, RowY(j), QString::fromStdString(M().nodename[i]), kRed, 48));
        EXPECT_TRUE(TextAt(img, 105, RowY(j), QStringLiteral("  1.00"), kRed));
        EXPECT_TRUE(TextAt(img, 169, RowY(j), QStringLiteral("  0.00"), kRed));
        ++j;
    }
    const int last = tableY0() + 16 * static_cast<int>(entries());
    EXPECT_TRUE(TextAt(img, 125, last, QStringLiteral("optimal"), kWhite));
    if (entries() > 1 && M().FirstIteratie->intak) {
        EXPECT_TRUE(has(img, 253, tableY0() + 16, 8, kWhite));  // "{" of the entering arc
    }
}

TEST_F(DW, InfeasibleRunEndsTheTableInBothLanguages) {
    for (bool dutch : {true, false}) {
        if (!dutch) choose(cm_English);
        run("infeasible01.znp");
        ASSERT_TRUE(M().infeasible);
        open();
        const QImage img = picture();
        const int last = tableY0() + 16 * static_cast<int>(entries());
        EXPECT_TRUE(TextAt(img, 125, last,
                           dutch ? QStringLiteral("onoplosbaar") : QStringLiteral("infeasible"),
                           kWhite))
            << dutch;
        EXPECT_TRUE(TextAt(
            img, 5, tableY0(),
            dutch ? QStringLiteral("Iteratie     Uitgaande tak   Inkomende tak     Doelwaarde")
                  : QStringLiteral("Iteration    Leaving arc     Entering arc      Value"),
            kWhite));
    }
}

// During a step-by-step run the flows may lie outside their bounds; with an
// empty log the iteration table holds only its header.
TEST_F(DW, StepByStepStartShowsFlowsOutsideTheirBoundsAndAnEmptyLog) {
    run("prob01.znp", false, id_zuiver, true);
    ASSERT_FALSE(M().finished);
    // the log as it stands before any step
    ReleaseLog(M().FirstIteratie);
    open();
    const QImage img = picture();
    int j = 1, outside = 0;
    for (int i = 1; i <= M().n; ++i)
        for (arcpointer p = M().print[i]; p; p = p->succ, ++j) {
            double flow = Bepaalstroom(p, M().pre, M().netcap, false);
            const double lo = p->a, hi = p->a + std::fabs(p->cap);
            const QRgb c = flow - hi > 1e-8   ? qRgb(192, 192, 192)
                           : lo - flow > 1e-8 ? qRgb(0, 128, 128)
                                              : kYellow;
            outside += c != kYellow;
            if (std::fabs(flow) < 1e-8) flow = 0;
            EXPECT_TRUE(TextAt(img, 284, RowY(j), QString::fromStdString(Real(flow, 6, 2)), c))
                << j;
        }
    // the roots' artificial arcs carry what the tree does not yet deliver
    for (int i = 1; i <= M().n; ++i) {
        if (M().pre[i]) continue;
        const double nc = M().netcap[i];
        const QRgb c = nc > 0 ? qRgb(192, 192, 192) : nc < 0 ? qRgb(0, 128, 128) : kYellow;
        outside += c != kYellow;
        EXPECT_TRUE(TextAt(img, 284, RowY(j), QString::fromStdString(Real(nc, 6, 2)), c)) << j;
        EXPECT_TRUE(TextAt(img, 5, RowY(j), QString::fromStdString(M().nodename[i]), kRed, 48));
        ++j;
    }
    EXPECT_GT(outside, 0);
    // no times before the end, and nothing under the table's header
    EXPECT_EQ(CountColour(img, QRect(577, 30, 120, 36), kWhite), 0);
    EXPECT_TRUE(has(img, 5, tableY0(), 400, kWhite));
    EXPECT_EQ(CountColour(img, QRect(0, tableY0() + 16, 700, 200), kWhite), 0);
    // a Next step repaints the window with the new state
    choose(cm_NextStap);
    const QImage next = picture();
    EXPECT_TRUE(
        TextAt(next, 537, 50, QString::fromStdString(Int(M().gegevens.counter, 4)), kWhite));
    EXPECT_TRUE(TextAt(next, 5, tableY0() + 16, QStringLiteral("    1"), kWhite));
}

// After an integer optimum every row is green and the flows are the
// integral solution's, in row order.
TEST_F(DW, IntegerOptimumInGreenWithTheIntegralFlows) {
    run("branch.inp", false, id_integer);
    ASSERT_TRUE(M().intoptimal) << M().gegevens.error;
    open();
    const QImage img = picture();
    const int E = 128;
    int j = 1;
    const PIntFlowPointer* f = M().Intflows;
    for (int i = 1; i <= M().n; ++i)
        for (arcpointer p = M().print[i]; p; p = p->succ, ++j) {
            ASSERT_NE(f, nullptr);
            EXPECT_TRUE(TextAt(img, 5, RowY(j), QString::fromStdString(M().nodename[p->v]),
                               qRgb(0, 128, 0), 48));
            EXPECT_TRUE(has(img, E + 440, RowY(j), 48, qRgb(0, 128, 0)));
            EXPECT_TRUE(
                TextAt(img, E + 284, RowY(j), QString::fromStdString(Real(f->flow, 6, 2)), kYellow))
                << j;
            f = f->next;
        }
}

// At the integral solution the basis and the arcs' turned states are those
// put back after the search, with the file's bounds; an arc the search held
// at a bound of its own reads what its flow shows: "tree" inside its bounds,
// "bottom" at the lower one, whatever its turned state says.
TEST_F(DW, IntegerOptimumNamesTheArcTypeTheFlowShows) {
    for (const char* f : {"water2.inp"}) copyExample(f);
    {
        QFile src(QStringLiteral(KALDORA_FIXTURES "/integer/turned_back.inp"));
        ASSERT_TRUE(src.open(QIODevice::ReadOnly));
        writeFile(QStringLiteral("turned_back.inp"), src.readAll());
    }
    struct Case {
        const char* file;
        bool dutch;
        const char *tail, *head;  // the arc
        double flow;              // its flow at the integral solution
        const char* type;         // what its row says
    };
    const Case cases[] = {
        {"water2.inp", true, "R", "A", 66, "boom   "},                     // inside [0, 100]
        {"turned_back.inp", false, "Groningen", "Utrecht", 0, "bottom "},  // [0, 1], turned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        choose(c.dutch ? cm_Dutch : cm_English);
        run(c.file, false, id_integer);
        ASSERT_TRUE(M().intoptimal && M().errorcode == 0) << M().gegevens.error;
        open();
        const QImage img = picture();
        int j = 1, row = 0;
        for (int i = 1; i <= M().n; ++i)
            for (arcpointer p = M().print[i]; p; p = p->succ, ++j)
                if (M().nodename[p->v] == c.tail && M().nodename[p->w] == c.head) row = j;
        ASSERT_NE(row, 0);
        EXPECT_TRUE(
            TextAt(img, 128 + 284, RowY(row), QString::fromStdString(Real(c.flow, 6, 2)), kYellow));
        EXPECT_TRUE(
            TextAt(img, 128 + 105, RowY(row), QString::fromLatin1(c.type), qRgb(0, 128, 0)));
        data()->CloseWindow();
        Settle();
    }
}

TEST_F(DW, PageDownByAKeyMovesTheTable100Pixels) {
    run("prob01.znp");
    open(760, 300);
    const QImage before = picture();
    QTest::keyClick(data()->HWindow(), Qt::Key_PageDown);
    const QImage after = picture();
    EXPECT_EQ(data()->GetScroller()->YPos, 5);
    const int w = data()->GetClientRect().width(), h = data()->GetClientRect().height();
    int differ = 0;
    for (int y = 0; y + 100 < h; ++y)
        for (int x = 0; x < w; ++x) differ += after.pixel(x, y) != before.pixel(x, y + 100);
    EXPECT_EQ(differ, 0);
    // the rows that came into view are painted: the table's row 14 at 90 + 224 - 100
    EXPECT_GT(CountColour(after, QRect(0, h - 100, w, 100), kWhite) +
                  CountColour(after, QRect(0, h - 100, w, 100), kRed),
              0);
    QTest::keyClick(data()->HWindow(), Qt::Key_Down);
    EXPECT_EQ(data()->GetScroller()->YPos, 6);
    QTest::keyClick(data()->HWindow(), Qt::Key_PageUp);
    QTest::keyClick(data()->HWindow(), Qt::Key_Up);
    EXPECT_EQ(data()->GetScroller()->YPos, 0);
    QTest::keyClick(data()->HWindow(), Qt::Key_Right);
    EXPECT_EQ(data()->GetScroller()->XPos, 1);
    const QImage back = picture();
    // one unit right: the title that began at x 112 now begins at 92
    EXPECT_TRUE(TextAt(back, 92, 5, QStringLiteral("Stroomwaarden"), kWhite));
    QTest::keyClick(data()->HWindow(), Qt::Key_Left);
    QTest::keyClick(data()->HWindow(), Qt::Key_Left);  // not past the origin
    EXPECT_EQ(data()->GetScroller()->XPos, 0);
    const QImage again = picture();
    int changed = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) changed += again.pixel(x, y) != before.pixel(x, y);
    EXPECT_EQ(changed, 0);
}

TEST_F(DW, ClickShowsTheRefusalInBothLanguages) {
    run("prob01.znp");
    open();
    QTest::mouseClick(data()->HWindow(), Qt::LeftButton, {}, QPoint(200, 150));
    Settle();
    ASSERT_EQ(svc.boxes.size(), 1u);
    EXPECT_EQ(svc.boxes[0].text, QStringLiteral("Geen Muismogelijkheden in dit venster !"));
    EXPECT_EQ(svc.boxes[0].caption, QStringLiteral("Kaldora Data Venster Foutmelding"));
    EXPECT_EQ(svc.boxes[0].style, platform::MB_OK | platform::MB_ICONSTOP);
    choose(cm_English);
    QTest::mouseClick(data()->HWindow(), Qt::LeftButton, {}, QPoint(20, 20));
    Settle();
    ASSERT_EQ(svc.boxes.size(), 2u);
    EXPECT_EQ(svc.boxes[1].text, QStringLiteral("No mouse options in this window !"));
    EXPECT_EQ(svc.boxes[1].caption, QStringLiteral("Kaldora Data Window Error"));
}

TEST_F(DW, ResizeMarksTheArrangementAsCascaded) {
    run("prob01.znp");
    open();
    M().VensterKeuze.indeling = Vensterindeling::NaastElkaar;
    data()->SubWindow()->resize(500, 400);
    Settle();
    EXPECT_EQ(M().VensterKeuze.indeling, Vensterindeling::Trapsgewijs);
}

}  // namespace
}  // namespace kaldora::test
