// Leaving the program: File > Exit with the help window open ends the
// program, the help window with it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include "desktop.h"
#include "platform/helpviewer.h"
#include "platform/menu.h"
#include "shell/app.h"

namespace kaldora::test {
namespace {

TEST(Exit, TheHelpWindowGoesWithTheFrame) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString oldDir = QDir::currentPath();
    QDir::setCurrent(tmp.path());
    platform::QtServices svc;  // the real help window
    {
        TMDIFileApp app(svc);
        ASSERT_TRUE(app.Start());
        Settle();
        QTest::keyClick(app.MainWindow->MainWindow(), Qt::Key_F1);
        Settle();
        ASSERT_NE(svc.Viewer(), nullptr);
        ASSERT_TRUE(svc.Viewer()->isVisible());
        platform::FindMenuItem(app.MainWindow->theMenu, cm_Exit)->trigger();
        Settle();
        // no window of the program left open: what ends its message loop
        EXPECT_FALSE(app.MainWindow->MainWindow()->isVisible());
        EXPECT_FALSE(svc.Viewer()->isVisible());
    }
    Settle();
    QDir::setCurrent(oldDir);
}

}  // namespace
}  // namespace kaldora::test
