// Qt's own dialogs in the program's language: the file dialogs (labels,
// buttons, column titles wide enough to read) and the help viewer, which
// follows the language of the page it shows and goes with the frame on Exit;
// and access keys: those of group boxes shown underlined, those of the find
// and replace dialogs each reaching its own control.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include "desktop.h"
#include "platform/helpviewer.h"
#include "platform/menu.h"
#include "shell/app.h"

namespace kaldora::test {
namespace {

// The desktop program with the real dialogs.
class Q : public ::testing::Test {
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
    struct Seen {
        QString title, lookIn, fileName, fileType, accept, reject;
        QStringList columns;
        QString type;
        bool columnsFit = true;
    };

    platform::QtServices svc;

private:
    QTemporaryDir tmp_;
    QString oldDir_;
    std::unique_ptr<TMDIFileApp> app_;
};

TEST_F(Q, FileDialogsSpeakTheCurrentLanguageAndShowWholeColumns) {
    {
        QFile f("NET1.ZNP");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    for (bool dutch : {true, false}) {
        if (!dutch) choose(cm_English);
        SCOPED_TRACE(dutch ? "Dutch" : "English");
        // poll from inside the dialog's own event loop
        Seen seen;
        int tries = 0;
        auto poll = std::make_unique<QTimer>();
        QObject::connect(poll.get(), &QTimer::timeout, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return;
            // the folder is read in the background: wait for its file
            if (auto* tree = d->findChild<QTreeView*>("treeView"); tree && ++tries < 300) {
                QAbstractItemModel* m = tree->model();
                if (m->rowCount(tree->rootIndex()) == 0) return;
            }
            poll->stop();
            seen.title = d->windowTitle();
            seen.lookIn = d->labelText(QFileDialog::LookIn);
            seen.fileName = d->labelText(QFileDialog::FileName);
            seen.fileType = d->labelText(QFileDialog::FileType);
            seen.accept = d->labelText(QFileDialog::Accept);
            seen.reject = d->labelText(QFileDialog::Reject);
            auto* tree = d->findChild<QTreeView*>("treeView");
            if (tree) {
                QHeaderView* h = tree->header();
                for (int i = 0; i < h->count(); ++i) {
                    QString t = h->model()->headerData(i, Qt::Horizontal).toString();
                    seen.columns << t;
                    if (!h->isSectionHidden(i) &&
                        h->sectionSize(i) < h->fontMetrics().horizontalAdvance(t) + 8)
                        seen.columnsFit = false;
                }
                // the type of the problem file in the folder
                QAbstractItemModel* m = tree->model();
                QModelIndex root = tree->rootIndex();
                for (int r = 0; r < m->rowCount(root); ++r)
                    if (m->index(r, 0, root).data().toString() == "NET1.ZNP")
                        seen.type = m->index(r, 2, root).data().toString();
            }
            d->reject();
        });
        poll->start(10);
        choose(cm_MDIFileOpen);
        poll->stop();
        if (dutch) {
            EXPECT_EQ(seen.title, "Openen");
            EXPECT_EQ(seen.lookIn, "Zoeken in:");
            EXPECT_EQ(seen.fileName, "Bestands&naam:");
            EXPECT_EQ(seen.fileType, "Bestandstype:");
            EXPECT_EQ(seen.accept, "&Openen");
            EXPECT_EQ(seen.reject, "Annuleren");
            EXPECT_EQ(seen.columns, (QStringList{"Naam", "Grootte", "Type", "Gewijzigd"}));
            EXPECT_EQ(seen.type, "ZNP-bestand");
        } else {
            EXPECT_EQ(seen.title, "Open");
            EXPECT_EQ(seen.accept, "&Open");
            EXPECT_EQ(seen.reject, "Cancel");
            EXPECT_EQ(seen.columns, (QStringList{"Name", "Size", "Type", "Date Modified"}));
            EXPECT_EQ(seen.type, "ZNP file");
        }
        EXPECT_TRUE(seen.columnsFit) << seen.columns.join('|').toStdString();
    }
}

// The pages link to their other language's version: following such a link
// turns the viewer's buttons to that language.
TEST_F(Q, HelpViewerFollowsThePagesLanguage) {
    choose(cm_HelpIndex);
    platform::HelpViewer* v = svc.Viewer();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->CurrentPage(), "nl/contents.html");
    EXPECT_EQ(v->contentsButton()->text(), "&Inhoud");
    v->browser()->setSource(QUrl("qrc:/help/en/contents.html"));  // the link "English"
    Settle();
    EXPECT_EQ(v->CurrentPage(), "en/contents.html");
    EXPECT_EQ(v->contentsButton()->text(), "&Contents");
    EXPECT_EQ(v->backButton()->text(), "&Back");
    v->browser()->setSource(QUrl("qrc:/help/en/keys.html"));
    v->contentsButton()->click();  // contents of the page's language
    Settle();
    EXPECT_EQ(v->CurrentPage(), "en/contents.html");
    v->close();
}

// A group box's access key shows underlined in its title, and moves the
// focus to the checked button of its group.
TEST_F(Q, GroupBoxAccessKeysAreUnderlinedAndWork) {
    bool checkedFocus = false;
    QString title;
    QImage withKey, plain;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || d->objectName() != "DialogKaldoraNL" || !d->isVisible()) return;
        poll.stop();
        for (QGroupBox* b : d->findChildren<QGroupBox*>())
            if (b->title().contains("Stapsgewijs")) {
                title = b->title();
                withKey = b->grab().toImage();
                b->setTitle("Stapsgewijs?");
                plain = b->grab().toImage();
                b->setTitle(title);
            }
        (void)QTest::qWaitForWindowActive(
            d);  // a window manager activates it a moment later; offscreen it is at once
        QTest::keyClick(d, Qt::Key_S, Qt::AltModifier);
        // "Direct" is the checked button of the group
        auto* focus = qobject_cast<QAbstractButton*>(d->focusWidget());
        checkedFocus = focus && focus->text() == "Direct" && focus->isChecked();
        d->reject();
    });
    poll.start(10);
    QTest::keyClick(frame().MainWindow(), Qt::Key_F7);
    Settle();
    poll.stop();
    EXPECT_EQ(title, "&Stapsgewijs?");
    ASSERT_FALSE(withKey.isNull());
    EXPECT_NE(withKey, plain);  // the underline
    EXPECT_TRUE(checkedFocus);
}

// Every access key of the find and replace dialogs does one thing: Alt and a
// check box's letter sets it, Alt and Cancel's letter cancels. (A letter
// that two controls share only moves the focus between them.)
TEST_F(Q, FindAndReplaceAccessKeysEachReachTheirControl) {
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

TEST_F(Q, ExitClosesTheHelpWindowWithTheFrame) {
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
