// A lesson as a teacher gives it, through the real menus and keys: what is on
// the screen (the windows' backing store, not a fresh rendering) after the
// moves of a lesson.
#include "desktop.h"

#include <QScreen>
#include <QScrollBar>

#include "platform/dc.h"
#include "views/data_window.h"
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
    // `text` drawn by the fixed-pitch font at (x, y) on black, cell for cell.
    static bool textAt(const QImage& img, int x, int y, const QString& text, QRgb colour) {
        QImage ref(img.size(), QImage::Format_RGB32);
        ref.fill(Qt::black);
        {
            platform::DC dc(&ref);
            dc.SelectObject(platform::StockFont(platform::SYSTEM_FIXED_FONT));
            dc.SetBkColor(Qt::black);
            dc.SetTextColor(QColor::fromRgb(colour));
            dc.TextOut(x, y, text);
        }
        const QRect box = QRect(x, y, 8 * static_cast<int>(text.size()), 16) & img.rect();
        for (int yy = box.top(); yy <= box.bottom(); ++yy)
            for (int xx = box.left(); xx <= box.right(); ++xx)
                if ((img.pixel(xx, yy) & 0xFFFFFF) != (ref.pixel(xx, yy) & 0xFFFFFF)) return false;
        return !box.isEmpty();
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
    ASSERT_TRUE(textAt(onScreen(data), 112, 5,
                       QStringLiteral("Stroomwaarden en Restricties op de takken"), white));
    const QImage dutchCaption = onScreen(after).copy(0, 0, 400, 20);

    choose(cm_English);
    EXPECT_TRUE(textAt(onScreen(data), 112, 5, QStringLiteral("Flows and Restrictions of the arcs"),
                       white));
    // the caption line "Uitg. tak: ..." became "Leav. arc: ..."
    EXPECT_NE(onScreen(after).copy(0, 0, 400, 20), dutchCaption);
    // and back again
    choose(cm_Dutch);
    EXPECT_TRUE(textAt(onScreen(data), 112, 5,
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
        if (command == cm_TileChildren) EXPECT_EQ(all, area);
    }
}

}  // namespace
}  // namespace kaldora::test
