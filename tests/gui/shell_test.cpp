// The desktop shell as a user meets it: files in other folders and with
// upper-case names, the run's files staying put while the current folder
// moves, the progress box, where child windows open and how they are
// arranged, the frame's size, and the editor's caption.
#include "desktop.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include "run/dialogs/start_dialog.h"

namespace kaldora::test {
namespace {

class S : public Desktop {
protected:
    // Copies an example into the test's folder under `name`.
    void example(const char* from, const QString& name) {
        QFile src(QString::fromLatin1(KALDORA_EXAMPLES "/") + QString::fromLatin1(from));
        ASSERT_TRUE(src.open(QIODevice::ReadOnly));
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        writeFile(name, src.readAll());
    }
    QByteArray read(const QString& name) {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void expectSolved(const QString& shownName) {
        ASSERT_FALSE(svc.boxes.empty());
        EXPECT_EQ(svc.boxes.back().style, platform::MB_OK | platform::MB_ICONINFORMATION)
            << svc.boxes.back().text.toStdString();
        EXPECT_TRUE(svc.boxes.back().text.contains("'" + shownName + "'"))
            << svc.boxes.back().text.toStdString();
    }
    QMdiSubWindow* sub(platform::Window* w) {
        return static_cast<platform::MDIChild*>(w)->SubWindow();
    }
    QRect area() { return QRect(QPoint(0, 0), frame().MDIClient()->viewport()->size()); }
};

// A generalized problem with an upper-case name in another folder, chosen
// with Browse: it loads and solves.
TEST_F(S, BrowseToAnUpperCaseFileInAnotherFolderLoadsAndSolves) {
    example("water1.gnp", "Other Folder/WATER1.GNP");
    svc.fileAnswers.push_back(path("Other Folder/WATER1.GNP"));
    svc.dialogAnswers.push_back([](platform::Dialog& d) {
        d.Button(id_bladeren)->click();
        EXPECT_EQ(d.GetDlgItemText(id_inputf), "WATER1.GNP");
        EXPECT_TRUE(d.IsDlgButtonChecked(id_generalized));
        return platform::IDOK;
    });
    choose(cm_StartKaldora);
    expectSolved("WATER1.GNP");
    // the report went where the run started: Browse made the file's folder
    // current, as the old open dialog did
    EXPECT_TRUE(QFile::exists(path("Other Folder/solut01.out")));
}

// The same file proposed from the active editor while the current folder is
// another one: the field shows its path, and the run loads it.
TEST_F(S, EditorProposalOfAnUpperCaseFileInAnotherFolderLoadsAndSolves) {
    example("water1.gnp", "elsewhere/WATER1.GNP");
    frame().OpenEditor(path("elsewhere/WATER1.GNP"));
    QString shown;
    svc.dialogAnswers.push_back([&](platform::Dialog& d) {
        shown = d.GetDlgItemText(id_inputf);
        EXPECT_TRUE(d.IsDlgButtonChecked(id_generalized));
        return platform::IDOK;
    });
    key(Qt::Key_F7);
    const QString full = QFileInfo(path("elsewhere/WATER1.GNP")).absoluteFilePath();
    EXPECT_EQ(shown, full.size() <= 30 ? full : "..." + full.right(27));
    EXPECT_LE(shown.size(), 30);
    EXPECT_EQ(M().dialogBuffer.InputPath, full.toStdString());
    ASSERT_FALSE(svc.boxes.empty());
    EXPECT_EQ(svc.boxes.back().style, platform::MB_OK | platform::MB_ICONINFORMATION)
        << svc.boxes.back().text.toStdString();
    EXPECT_TRUE(QFile::exists(path("solut01.out")));
    // in the current folder the field shows the bare name, as it always did
    example("water1.gnp", "WATER2.GNP");
    frame().OpenEditor(path("WATER2.GNP"));
    svc.dialogAnswers.push_back([&](platform::Dialog& d) {
        shown = d.GetDlgItemText(id_inputf);
        return platform::IDCANCEL;
    });
    key(Qt::Key_F7);
    EXPECT_EQ(shown, "WATER2.GNP");
    // a name typed over the proposal is the one that loads
    svc.dialogAnswers.push_back([&](platform::Dialog& d) {
        d.SetDlgItemText(id_inputf, "missing.gnp");
        return platform::IDOK;
    });
    frame().OpenEditor(path("elsewhere/WATER1.GNP"));
    key(Qt::Key_F7);
    EXPECT_TRUE(svc.boxes.back().text.startsWith("Kaldora Foutmelding 1"))
        << svc.boxes.back().text.toStdString();
}

// After a File Open in another folder the run's report and run log stay
// the files of the folder the run started in.
TEST_F(S, TheRunKeepsItsFilesWhenAnOpenDialogMovesTheCurrentFolder) {
    example("prob01.znp", "prob01.znp");
    example("prob01.znp", "away/other.znp");
    svc.dialogAnswers.push_back([](platform::Dialog& d) {
        d.CheckDlgButton(id_staptree, true);
        return platform::IDOK;
    });
    choose(cm_StartKaldora);
    ASSERT_EQ(M().counter, 1);
    // File Open is greyed during a run; the editor's Save As dialog is not
    frame().OpenEditor(QString());
    svc.fileAnswers.push_back(path("away/other.znp"));
    // (an open dialog: Browse in a start dialog that is then cancelled)
    svc.dialogAnswers.push_back([](platform::Dialog& d) {
        d.Button(id_bladeren)->click();
        return platform::IDCANCEL;
    });
    RunStartDialog(M(), svc, frame().HWindow());
    ASSERT_EQ(QDir::currentPath(), QDir(path("away")).absolutePath());
    for (int i = 0; i < 20 && svc.boxes.empty(); ++i) key(Qt::Key_F8);
    expectSolved("prob01.znp");
    EXPECT_TRUE(read("solut01.out").contains("Recalculated Value :       186.00"));
    EXPECT_EQ(read("r").count('\n'), 1);
    EXPECT_FALSE(QFile::exists(path("away/solut01.out")));
    EXPECT_FALSE(QFile::exists(path("away/r")));
}

// A long run at once shows the progress box; it is gone before the result
// message shows.
TEST_F(S, ProgressBoxClosesBeforeTheResultShows) {
    example("prob01.znp", "prob01.znp");
    frame().Effects.progress.delay = std::chrono::milliseconds(0);
    frame().Effects.progress.interval = std::chrono::milliseconds(0);
    bool boxUpAtResult = true;
    bool seen = false;
    QStringList labels;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QDialog* box = frame().Effects.progress.widget(); box && box->isVisible()) {
            seen = true;
            for (QLabel* l : box->findChildren<QLabel*>()) labels << l->text();
        }
    });
    poll.start(0);
    svc.dialogAnswers.push_back([](platform::Dialog&) { return platform::IDOK; });
    svc.onBox = [&](const QString&) {
        QDialog* box = frame().Effects.progress.widget();
        boxUpAtResult = box && box->isVisible();
    };
    choose(cm_StartKaldora);
    poll.stop();
    svc.onBox = nullptr;
    EXPECT_TRUE(seen);
    // the box is built from its template, in the current language
    EXPECT_TRUE(labels.contains("Iteraties:")) << labels.join('|').toStdString();
    ASSERT_EQ(svc.boxes.size(), 1u);
    EXPECT_FALSE(boxUpAtResult);
}

// New children open inside the visible area at a useful size; Cascade keeps
// them so; Tile leaves the minimized ones' icons uncovered.
TEST_F(S, ChildrenOpenAndCascadeAtAUsefulSizeInsideTheArea) {
    std::vector<platform::Window*> kids;
    // views (which have no size of their own to offer) and editors
    for (int i = 0; i < 3; ++i) {
        frame().Effects.OpenTreeWindow(M(), "Tree/Network before iteration 1");
        kids.push_back(frame().GetActiveChild());
        kids.push_back(frame().OpenEditor(QString()));
    }
    auto check = [&](const char* when) {
        for (platform::Window* w : kids) {
            QRect g = sub(w)->geometry();
            EXPECT_TRUE(area().contains(g))
                << when << " " << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
            EXPECT_GE(g.width(), area().width() / 2) << when;
            EXPECT_GE(g.height(), area().height() / 2) << when;
        }
    };
    check("opened");
    choose(cm_CascadeChildren);
    check("cascaded");
    // each one's title bar shows below the one before
    for (std::size_t i = 1; i < kids.size(); ++i)
        EXPECT_GT(sub(kids[i])->geometry().top(), sub(kids[i - 1])->geometry().top());
    // tile with two minimized: the icons lie below the tiled windows
    sub(kids[0])->showMinimized();
    sub(kids[1])->showMinimized();
    Settle();
    choose(cm_TileChildren);
    QRegion icons;
    for (int i : {0, 1}) icons += sub(kids[i])->geometry();
    for (int i = 2; i < 6; ++i) {
        QRect g = sub(kids[i])->geometry();
        EXPECT_TRUE(area().contains(g)) << i;
        EXPECT_FALSE(icons.intersects(g)) << i;
    }
    for (int i : {0, 1}) EXPECT_TRUE(area().contains(sub(kids[i])->geometry())) << i;
}

// The frame opens at a useful size on its screen and comes back at the size
// and place it had when it closed.
TEST_F(S, FrameRemembersItsSizeAndPlace) {
    QSettings().remove("frame/geometry");
    {
        TMDIFileApp fresh(svc);
        ASSERT_TRUE(fresh.Start());
        Settle();
        const QRect avail = fresh.MainWindow->MainWindow()->screen()->availableGeometry();
        const QSize size = fresh.MainWindow->MainWindow()->size();
        EXPECT_GE(size.width(), avail.width() * 3 / 4);
        EXPECT_GE(size.height(), avail.height() * 3 / 4);
        EXPECT_LE(size.width(), avail.width());
        fresh.MainWindow->MainWindow()->setGeometry(40, 50, 500, 400);
        Settle();
        fresh.MainWindow->MainWindow()->close();
        Settle();
    }
    TMDIFileApp again(svc);
    ASSERT_TRUE(again.Start());
    Settle();
    EXPECT_EQ(again.MainWindow->MainWindow()->size(), QSize(500, 400));
    QSettings().remove("frame/geometry");
}

// An editor's caption shows when its text has unsaved changes.
TEST_F(S, EditorCaptionShowsUnsavedChanges) {
    writeFile("cap.znp", "x\n");
    auto* e = static_cast<TFileEditor*>(frame().OpenEditor(path("cap.znp")));
    EXPECT_EQ(sub(e)->windowTitle(), path("cap.znp"));
    QTest::keyClicks(e->Editor(), "abc");
    Settle();
    EXPECT_EQ(sub(e)->windowTitle(), path("cap.znp") + " *");
    EXPECT_EQ(e->Caption(), path("cap.znp"));  // the caption itself stays the file name
    choose(cm_FileSave);
    EXPECT_EQ(sub(e)->windowTitle(), path("cap.znp"));
}

}  // namespace
}  // namespace kaldora::test
