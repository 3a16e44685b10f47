// Keyboard focus after dialogs and message boxes: it goes back where it was,
// and a menu key (Alt and a letter) never types into an editor.
#include "desktop.h"

#include <QMenuBar>
#include <QPlainTextEdit>

#include "run/dialogs/start_dialog.h"

namespace kaldora::test {
namespace {

using K = Desktop;

TEST_F(K, AfterADialogAMenuKeyOpensTheMenuAndNeverTypesIntoTheEditor) {
    frame().MainWindow()->show();
    frame().MainWindow()->activateWindow();
    writeFile("PROB01.ZNP", "PROB01\n");
    auto* e = static_cast<TFileEditor*>(frame().OpenEditor(path("PROB01.ZNP")));
    e->Editor()->setFocus();
    Settle();
    // a dialog comes and goes (the start dialog, cancelled), then a box
    svc.dialogAnswers.push_back([](platform::Dialog&) { return platform::IDCANCEL; });
    key(Qt::Key_F7);
    svc.dialogAnswers.push_back([](platform::Dialog& d) {
        d.SetDlgItemText(id_inputf, "missing.znp");
        return platform::IDOK;
    });
    frame().OpenEditor(path("PROB01.ZNP"));
    e = static_cast<TFileEditor*>(frame().GetActiveChild());
    key(Qt::Key_F7);  // closes the editors, the run fails: an error box
    e = static_cast<TFileEditor*>(frame().OpenEditor(path("PROB01.ZNP")));
    Settle();
    // (on a desktop the window manager activates the frame a moment later)
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame().MainWindow()));
    QWidget* focus = QApplication::focusWidget();
    EXPECT_EQ(focus, e->Editor()) << (focus ? focus->metaObject()->className() : "none");
    for (Qt::Key k : {Qt::Key_7, Qt::Key_B, Qt::Key_S}) {
        QTest::keyClick(focus ? focus : e->Editor(), k, Qt::AltModifier);
        Settle();
        EXPECT_EQ(e->Editor()->toPlainText(), "PROB01\n") << k;
        QMenuBar* bar = frame().MainWindow()->menuBar();
        if (k == Qt::Key_B) {
            ASSERT_NE(bar->activeAction(), nullptr);
            EXPECT_EQ(bar->activeAction()->text(), "&Bestand");
        }
        if (bar->activeAction()) {
            bar->setActiveAction(nullptr);
            Settle();
        }
    }
    EXPECT_FALSE(e->IsModified());
}

}  // namespace
}  // namespace kaldora::test
