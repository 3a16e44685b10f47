// The desktop program with Qt's real dialogs and help window, driven from
// the keyboard: the access keys of the find and replace dialogs, and File >
// Exit with the help window open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "desktop.h"
#include "platform/helpviewer.h"
#include "platform/menu.h"
#include "shell/app.h"

namespace kaldora::test {
namespace {

class RealDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        oldDir_ = QDir::currentPath();
        ASSERT_TRUE(tmp_.isValid());
        QDir::setCurrent(tmp_.path());
        app_ = std::make_unique<TMDIFileApp>(svc);
        ASSERT_TRUE(app_->Start());
        Settle();
    }
    void TearDown() override {
        app_.reset();
        Settle();
        QDir::setCurrent(oldDir_);
    }
    TMDIFileWindow& frame() { return *app_->MainWindow; }
    void choose(int id) {
        platform::FindMenuItem(frame().theMenu, id)->trigger();
        Settle();
    }

    platform::QtServices svc;

private:
    QTemporaryDir tmp_;
    QString oldDir_;
    std::unique_ptr<TMDIFileApp> app_;
};

// Every access key of the find and replace dialogs does one thing: Alt and a
// check box's letter sets it, Alt and Cancel's letter cancels. (A letter
// that two controls share only moves the focus between them.)
TEST_F(RealDialogs, FindAndReplaceAccessKeysEachReachTheirControl) {
    frame().OpenEditor(QString());
    const struct {
        bool dutch;
        int command;
        Qt::Key key;
        const char* box;  // nullptr: the key cancels
    } cases[] = {
        {true, cm_EditFind, Qt::Key_H, "&Hoofdlettergevoelig"},
        {true, cm_EditFind, Qt::Key_A, nullptr},
        {true, cm_EditReplace, Qt::Key_L, "A&lles vervangen"},
        {true, cm_EditReplace, Qt::Key_B, "&Bevestigen bij vervangen"},
        {true, cm_EditReplace, Qt::Key_A, nullptr},
        {false, cm_EditFind, Qt::Key_S, "Case &sensitive"},
        {false, cm_EditFind, Qt::Key_C, nullptr},
        {false, cm_EditReplace, Qt::Key_S, "Case &sensitive"},
        {false, cm_EditReplace, Qt::Key_A, "Replace &all"},
        {false, cm_EditReplace, Qt::Key_C, nullptr},
    };
    for (const auto& c : cases) {
        choose(c.dutch ? cm_Dutch : cm_English);
        bool seen = false, checked = false, open = true;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return;
            poll.stop();
            seen = true;
            (void)QTest::qWaitForWindowActive(d);
            QCheckBox* box = nullptr;
            for (QCheckBox* b : d->findChildren<QCheckBox*>())
                if (c.box && b->text() == QLatin1String(c.box)) box = b;
            if (box) box->setChecked(false);
            QTest::keyClick(d->focusWidget(), c.key, Qt::AltModifier);
            QTest::qWait(200);  // a button's access key clicks it after a short show
            checked = box && box->isChecked();
            open = d->isVisible();
            if (open) d->reject();
        });
        poll.start(10);
        choose(c.command);
        poll.stop();
        const std::string what = std::string(c.dutch ? "NL " : "EN ") +
                                 (c.command == cm_EditFind ? "find" : "replace") + " Alt+" +
                                 static_cast<char>(c.key);
        ASSERT_TRUE(seen) << what;
        if (c.box) EXPECT_TRUE(checked) << what;
        else EXPECT_FALSE(open) << what;
    }
}

TEST_F(RealDialogs, ExitClosesTheHelpWindowWithTheFrame) {
    QTest::keyClick(frame().MainWindow(), Qt::Key_F1);
    Settle();
    ASSERT_NE(svc.Viewer(), nullptr);
    ASSERT_TRUE(svc.Viewer()->isVisible());
    choose(cm_Exit);
    // no window of the program left open: what ends its message loop
    EXPECT_FALSE(frame().MainWindow()->isVisible());
    EXPECT_FALSE(svc.Viewer()->isVisible());
}

}  // namespace
}  // namespace kaldora::test
