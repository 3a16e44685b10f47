// Runs from the desktop: Start with the start dialog, solved at once or
// step by step, Next step, Stop, Solve fast, the result boxes, the report
// and the run log, the progress box.
#include "desktop.h"

#include <QDialog>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "run/dialogs/start_dialog.h"

namespace kaldora::test {
namespace {

// Works the run commands through menu, accelerator keys and toolbar as a user would, then checks
// the message boxes, the step counter, the enabled commands, the child windows and the files
// written. Dialogs and boxes open inside the call that chooses a command, so their answers must be
// queued in svc before that call. Each test gets its own copy of the example problem, and the
// helpers read the report and the run log back from the test folder. The expected states come in
// two sets, idle and running, and a test adds whatever depends on how its run ended.
class R : public Desktop {
protected:
    // The example is copied, so a test that names the problem as its own output cannot touch the
    // shared original. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        Desktop::SetUp();
        QFile src(QStringLiteral(KALDORA_EXAMPLES "/prob01.znp"));
        ASSERT_TRUE(src.open(QIODevice::ReadOnly));
        writeFile("prob01.znp", src.readAll());
    }
    // Answers the next start dialog: `adjust` works its controls, then OK.
    void answerStart(std::function<void(platform::Dialog&)> adjust = {}) {
        // The answer runs after answerStart has returned, so adjust is captured by value. Calling
        // an empty std::function throws, hence the check before it.
        svc.dialogAnswers.push_back([adjust](platform::Dialog& d) {
            if (adjust) adjust(d);
            return platform::IDOK;
        });
    }
    // A file that cannot be opened reads as empty, which lets logLines() give 0 while no log has
    // been written yet.
    QByteArray read(const QString& name) {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    int logLines() { return static_cast<int>(read("r").count('\n')); }
    // Sorted, so expectations do not depend on window order; "after" therefore comes before
    // "before" in the lists below.
    QStringList childTitles() {
        QStringList t;
        for (platform::Window* w : frame().MDIChildren()) t << w->Caption();
        t.sort();
        return t;
    }
    // Network, Data and Save Solution are left out on purpose: they are enabled after an optimal
    // end but greyed after a load error or Stop, so each test checks them itself.
    void expectIdle() {
        EXPECT_TRUE(enabled(cm_StartKaldora));
        EXPECT_TRUE(enabled(cm_MDIFileNew));
        EXPECT_TRUE(enabled(cm_MDIFileOpen));
        EXPECT_FALSE(enabled(cm_NextStap));
        EXPECT_FALSE(enabled(cm_StopKaldora));
        EXPECT_FALSE(enabled(cm_SolveFast));
        EXPECT_TRUE(toolbar().IsEnable(cm_StartKaldora));
        EXPECT_TRUE(toolbar().IsEnable(cm_MDIFileOpen));
        EXPECT_FALSE(toolbar().IsEnable(cm_NextStap));
        EXPECT_FALSE(toolbar().IsEnable(cm_StopKaldora));
    }
    // The reverse of expectIdle() for Start, New, Open and the stepping commands; here the view
    // and save commands belong to the state, as a run in progress has something to show.
    void expectRunning() {
        EXPECT_FALSE(enabled(cm_StartKaldora));
        EXPECT_FALSE(enabled(cm_MDIFileNew));
        EXPECT_FALSE(enabled(cm_MDIFileOpen));
        EXPECT_TRUE(enabled(cm_NextStap));
        EXPECT_TRUE(enabled(cm_StopKaldora));
        EXPECT_TRUE(enabled(cm_SolveFast));
        EXPECT_FALSE(toolbar().IsEnable(cm_StartKaldora));
        EXPECT_TRUE(toolbar().IsEnable(cm_NextStap));
        EXPECT_TRUE(toolbar().IsEnable(cm_StopKaldora));
        EXPECT_TRUE(enabled(cm_Network));
        EXPECT_TRUE(enabled(cm_SaveSolution));
    }
};

TEST_F(R, StartSolvedAtOnceShowsTheResultAndWritesReportAndLog) {
    answerStart();
    choose(cm_StartKaldora);
    ASSERT_EQ(svc.dialogs, std::vector<QString>{"DialogKaldoraNL"});
    ASSERT_EQ(svc.boxes.size(), 1u);
    EXPECT_EQ(svc.boxes[0].text,
              "Kaldora heeft met succes de oplossing berekend van het netwerk in 'prob01.znp'.\r\n"
              "De oplossing is opgeslagen in het Data-venster en in 'solut01.out'.");
    EXPECT_EQ(svc.boxes[0].caption, "Kaldora Netwerk Programmering");
    EXPECT_EQ(svc.boxes[0].style, platform::MB_OK | platform::MB_ICONINFORMATION);
    EXPECT_EQ(M().counter, 9);  // eight pivots and the step that finds optimality
    EXPECT_TRUE(read("solut01.out").contains("Recalculated Value :       186.00"));
    EXPECT_EQ(logLines(), 1);
    expectIdle();
    // after an optimal end the views and Save Solution stay available
    EXPECT_TRUE(enabled(cm_Network));
    EXPECT_TRUE(enabled(cm_Data));
    EXPECT_TRUE(enabled(cm_SaveSolution));
    EXPECT_TRUE(toolbar().IsEnable(cm_Network));
    // a second run appends to the run log
    answerStart();
    // F7 is the accelerator for Start and must lead to the same run as the menu item.
    key(Qt::Key_F7);
    EXPECT_EQ(logLines(), 2);
}

TEST_F(R, ResultTextsInEnglish) {
    // The language has to be chosen before Start, because both the dialog template and the box
    // texts follow it.
    choose(cm_English);
    answerStart();
    choose(cm_StartKaldora);
    ASSERT_EQ(svc.dialogs, std::vector<QString>{"DialogKaldoraENG"});
    ASSERT_EQ(svc.boxes.size(), 1u);
    EXPECT_EQ(svc.boxes[0].text,
              "Kaldora has successfully solved the network problem in file 'prob01.znp'.\r\n"
              "The solution has been stored in the Data-window and in 'solut01.out'.");
    EXPECT_EQ(svc.boxes[0].caption, "Kaldora Network Programming");
}

TEST_F(R, CancelledStartChangesNothing) {
    // An open editor makes the window count below meaningful: a Start that goes through closes the
    // editors, a cancelled one must leave this one open.
    frame().OpenEditor(QString());
    // The controls are changed before Cancel is returned, so the checks below prove that the edits
    // never reach dialogBuffer.
    svc.dialogAnswers.push_back([](platform::Dialog& d) {
        d.CheckDlgButton(id_staptree, true);
        d.SetDlgItemText(id_inputf, "other.znp");
        return platform::IDCANCEL;
    });
    choose(cm_StartKaldora);
    EXPECT_EQ(M().dialogBuffer.Inputfile, "prob01.znp");
    EXPECT_EQ(M().dialogBuffer.RBDirect, 1);
    EXPECT_EQ(frame().MDIChildren().size(), 1u);
    EXPECT_TRUE(svc.boxes.empty());
    EXPECT_FALSE(QFile::exists(path("solut01.out")));
    expectIdle();
}

TEST_F(R, LoadErrorShowsTheStopBoxAndGreysTheViews) {
    answerStart([](platform::Dialog& d) { d.SetDlgItemText(id_inputf, "missing.znp"); });
    choose(cm_StartKaldora);
    ASSERT_EQ(svc.boxes.size(), 1u);
    EXPECT_TRUE(svc.boxes[0].text.startsWith("Kaldora Foutmelding 1\r\n\r\n"))
        << svc.boxes[0].text.toStdString();
    EXPECT_EQ(svc.boxes[0].style, platform::MB_OK | platform::MB_ICONSTOP);
    // A failed load still counts as a run in the log, unlike one ended by Stop, which leaves no
    // line.
    EXPECT_EQ(logLines(), 1);
    expectIdle();
    EXPECT_FALSE(enabled(cm_Network));
    EXPECT_FALSE(enabled(cm_Data));
    EXPECT_FALSE(enabled(cm_SaveSolution));
    EXPECT_FALSE(toolbar().IsEnable(cm_Network));
}

TEST_F(R, ReportThatCannotBeWrittenEndsInAnErrorBoxAndTheProgramGoesOn) {
    // The folder in this name does not exist, so the problem loads but the report file cannot be
    // created.
    answerStart([](platform::Dialog& d) { d.SetDlgItemText(id_outputf, "no/such/dir.out"); });
    choose(cm_StartKaldora);
    ASSERT_EQ(svc.boxes.size(), 1u);
    EXPECT_EQ(svc.boxes[0].style, platform::MB_OK | platform::MB_ICONSTOP);
    EXPECT_TRUE(svc.boxes[0].text.contains("no/such/dir.out"));
    expectIdle();
    // A second run with a writable name shows that the error left nothing behind that blocks the
    // next Start.
    answerStart([](platform::Dialog& d) { d.SetDlgItemText(id_outputf, "good.out"); });
    choose(cm_StartKaldora);
    EXPECT_EQ(svc.boxes.back().style, platform::MB_OK | platform::MB_ICONINFORMATION);
}

TEST_F(R, ReportNamingTheProblemIsRefusedAndTheProblemStays) {
    const QByteArray problem = read("prob01.znp");
    // (the dialog's fields hold 30 characters: no absolute path of the test folder)
    for (QString output : {QStringLiteral("prob01.znp"), QStringLiteral("./prob01.znp")}) {
        answerStart([output](platform::Dialog& d) { d.SetDlgItemText(id_outputf, output); });
        choose(cm_StartKaldora);
        // Boxes pile up over both passes, so the checks look at the last one.
        ASSERT_FALSE(svc.boxes.empty());
        EXPECT_EQ(svc.boxes.back().text.toStdString(),
                  ("Kaldora Foutmelding 19\r\n\r\n" + output +
                   " is de invoerfile zelf; kies een andere naam voor de uitvoer.")
                      .toStdString());
        EXPECT_EQ(svc.boxes.back().style, platform::MB_OK | platform::MB_ICONSTOP);
        EXPECT_EQ(read("prob01.znp"), problem);
        expectIdle();
    }
}

TEST_F(R, StepByStepRunsOnePivotPerNextStep) {
    answerStart([](platform::Dialog& d) { d.CheckDlgButton(id_staptree, true); });
    choose(cm_StartKaldora);
    EXPECT_TRUE(M().stepbystep);
    EXPECT_FALSE(M().TekenNetwerk);
    EXPECT_EQ(M().counter, 1);  // the first pivot happens inside Start
    EXPECT_TRUE(svc.boxes.empty());
    expectRunning();
    EXPECT_EQ(childTitles(),
              (QStringList{"Tree/Network after iteration 1", "Tree/Network before iteration 1"}));
    EXPECT_EQ(frame().TreeChilds(), 2);
    // F8 is Next step. The two tree windows move on to the new iteration instead of growing in
    // number.
    key(Qt::Key_F8);
    EXPECT_EQ(M().counter, 2);
    EXPECT_EQ(childTitles(),
              (QStringList{"Tree/Network after iteration 2", "Tree/Network before iteration 2"}));
    click(cm_NextStap);
    EXPECT_EQ(M().counter, 3);
    // the language may change during a run: the run commands stay as they are
    choose(cm_English);
    expectRunning();
    // Written as a double negative: it passes when Options is enabled.
    EXPECT_FALSE(enabled(cm_KaldoraOptions) == false);  // a pure run keeps Options
    choose(cm_Dutch);
    expectRunning();
    // on to the end, one step at a time
    for (int i = 0; i < 20 && svc.boxes.empty(); ++i) choose(cm_NextStap);
    ASSERT_EQ(svc.boxes.size(), 1u);
    EXPECT_EQ(M().counter, 9);
    EXPECT_EQ(svc.boxes[0].style, platform::MB_OK | platform::MB_ICONINFORMATION);
    EXPECT_EQ(logLines(), 1);
    expectIdle();
}

TEST_F(R, StopEndsAStepByStepRunWithoutReportOrLog) {
    // The network variant of stepping: it sets TekenNetwerk, which the tree variant leaves false.
    answerStart([](platform::Dialog& d) { d.CheckDlgButton(id_stapnetwork, true); });
    choose(cm_StartKaldora);
    EXPECT_TRUE(M().TekenNetwerk);
    key(Qt::Key_F8);
    // F9 is Stop. It ends the run with no box and no log line, and greys the views because no
    // optimum was reached.
    key(Qt::Key_F9);
    EXPECT_TRUE(svc.boxes.empty());
    EXPECT_EQ(logLines(), 0);
    expectIdle();
    EXPECT_FALSE(enabled(cm_Network));
    EXPECT_FALSE(toolbar().IsEnable(cm_Data));
    // the views stay showing the last step
    EXPECT_EQ(frame().TreeChilds(), 2);
    // the next start dialog offers the network picture again
    svc.dialogAnswers.push_back([](platform::Dialog& d) {
        // EXPECT works inside this lambda where ASSERT would not compile, since ASSERT returns
        // without a value. Cancel then keeps a second run from starting.
        EXPECT_TRUE(d.IsDlgButtonChecked(id_stapnetwork));
        EXPECT_FALSE(d.IsDlgButtonChecked(id_direct));
        return platform::IDCANCEL;
    });
    choose(cm_StartKaldora);
}

TEST_F(R, SolveFastFinishesARunAndRemovesTheTreeWindows) {
    answerStart([](platform::Dialog& d) { d.CheckDlgButton(id_staptree, true); });
    choose(cm_StartKaldora);
    key(Qt::Key_F8);
    // F10 is Solve fast: it does the remaining steps without stopping, so the counter still ends
    // at 9 and the run is reported and logged like any finished one.
    key(Qt::Key_F10);
    EXPECT_EQ(frame().TreeChilds(), 0);
    EXPECT_TRUE(frame().MDIChildren().empty());
    ASSERT_EQ(svc.boxes.size(), 1u);
    EXPECT_EQ(M().counter, 9);
    EXPECT_EQ(logLines(), 1);
    expectIdle();
}

TEST_F(R, TreeWindowsAreRemadeAndRemovedAmongOtherChildren) {
    answerStart([](platform::Dialog& d) { d.CheckDlgButton(id_staptree, true); });
    choose(cm_StartKaldora);
    frame().OpenEditor(QString());
    // Closes just one of the two tree windows by hand, as a user may do in the middle of a run.
    for (platform::Window* w : frame().MDIChildren())
        if (w->Caption().startsWith("Tree/Network after")) w->CloseWindow();
    Settle();
    EXPECT_EQ(frame().TreeChilds(), 1);
    // The next step makes the closed window again and reuses no other child for it; the untitled
    // editor stays as it was.
    key(Qt::Key_F8);
    EXPECT_EQ(frame().TreeChilds(), 2);
    EXPECT_EQ(childTitles(), (QStringList{"(Naamloos)", "Tree/Network after iteration 2",
                                          "Tree/Network before iteration 2"}));
    key(Qt::Key_F10);
    // Only the tree windows go; the editor is not swept away with them.
    EXPECT_EQ(frame().TreeChilds(), 0);
    EXPECT_EQ(childTitles(), QStringList{"(Naamloos)"});
}

TEST_F(R, StartProposesTheActiveEditorsFile) {
    // The content does not matter, since the dialog is cancelled before anything is loaded; the
    // .GNP name is what should select the generalized type.
    writeFile("NET1.GNP", "x\n");
    frame().OpenEditor(path("NET1.GNP"));
    std::string shown;
    bool generalized = false;
    // Capturing by reference is fine here because the dialog runs inside choose(), while both
    // locals are still alive.
    svc.dialogAnswers.push_back([&](platform::Dialog& d) {
        shown = d.GetDlgItemText(id_inputf).toStdString();
        generalized = d.IsDlgButtonChecked(id_generalized) && !d.IsDlgButtonChecked(id_zuiver);
        return platform::IDCANCEL;
    });
    choose(cm_StartKaldora);
    EXPECT_EQ(shown, "NET1.GNP");
    EXPECT_TRUE(generalized);
}

// Cancel at the save prompt of a changed editor stops the Start: the edits
// were not used, and the windows not yet closed stay open.
TEST_F(R, CancelAtTheSavePromptOfStartStopsTheStart) {
    // Three editors in a row: an untouched one, a changed one and another untouched one. The first
    // closes without asking, the changed one prompts, and Cancel there means the last is never
    // reached, so two remain.
    platform::Window* first = frame().OpenEditor(QString());
    frame().OpenEditor(QString());
    // The window opened last is the active one, which is how the second editor is picked up here.
    auto* changed = dynamic_cast<TFileEditor*>(frame().GetActiveChild());
    changed->Editor()->insertPlainText("unsaved text");
    platform::Window* last = frame().OpenEditor(QString());
    svc.boxAnswers.push_back(platform::IDCANCEL);
    answerStart();
    key(Qt::Key_F7);
    ASSERT_EQ(svc.boxes.size(), 1u);  // the prompt, and no result
    // The mask strips the icon bits, so only the set of buttons is compared.
    EXPECT_EQ(svc.boxes[0].style & platform::MB_BUTTONMASK, platform::MB_YESNOCANCEL);
    std::vector<platform::Window*> left = frame().MDIChildren();
    EXPECT_EQ(left, (std::vector<platform::Window*>{changed, last}));
    (void)first;
    EXPECT_FALSE(QFile::exists(path("solut01.out")));
    EXPECT_EQ(logLines(), 0);
    expectIdle();
    // No lets it go, and the run starts
    svc.boxAnswers.push_back(platform::IDNO);
    answerStart();
    key(Qt::Key_F7);
    EXPECT_EQ(frame().EditorCount(), 0);
    EXPECT_EQ(svc.boxes.back().style, platform::MB_OK | platform::MB_ICONINFORMATION);
    EXPECT_EQ(logLines(), 1);
}

TEST_F(R, LongRunShowsProgressAndItsStopButtonEndsTheRunAsStopDoes) {
    // Without any delay the progress box appears even for this small problem, which would
    // otherwise finish too soon.
    frame().Effects.progress.delay = std::chrono::milliseconds(0);
    frame().Effects.progress.interval = std::chrono::milliseconds(0);
    bool seen = false;
    // choose() does not return until the run is over, so the click is queued beforehand and fires
    // when the run lets events through.
    QTimer::singleShot(0, [&] {
        QDialog* box = frame().Effects.progress.widget();
        if (!box) return;
        seen = box->isVisible();
        if (auto* stop = box->findChild<QPushButton*>("StopButton")) stop->click();
    });
    answerStart();
    choose(cm_StartKaldora);
    EXPECT_TRUE(seen);
    // A full run counts 9 steps; fewer means the button really cut it short.
    EXPECT_LT(M().counter, 9);
    EXPECT_TRUE(svc.boxes.empty());
    EXPECT_EQ(logLines(), 0);
    EXPECT_EQ(frame().Effects.progress.widget(), nullptr);
    expectIdle();
    EXPECT_FALSE(enabled(cm_Network));
}

TEST_F(R, IntegerRunSolvedAtOnceReportsTheIntegerSolution) {
    QFile src(QStringLiteral(KALDORA_FIXTURES "/integer/branch.inp"));
    ASSERT_TRUE(src.open(QIODevice::ReadOnly));
    writeFile("branch.inp", src.readAll());
    answerStart([](platform::Dialog& d) {
        d.SetDlgItemText(id_inputf, QStringLiteral("branch.inp"));
        // A real click, as a user would give, rather than setting the check mark directly.
        d.Button(id_integer)->click();
    });
    choose(cm_StartKaldora);
    ASSERT_EQ(svc.boxes.size(), 1u);
    EXPECT_EQ(svc.boxes[0].style, platform::MB_OK | platform::MB_ICONINFORMATION);
    // The value is computed in floating point, so it is compared within a tolerance.
    EXPECT_NEAR(M().value, 46.0, 1e-9);
    EXPECT_TRUE(M().intoptimal);
    // The line breaks on both sides make this match a whole heading line, not a phrase inside
    // another line.
    EXPECT_TRUE(read("solut01.out").contains("\nInteger Solution\n"));
    EXPECT_EQ(logLines(), 1);
    expectIdle();
    EXPECT_TRUE(enabled(cm_Network));
}

TEST_F(R, ShortRunShowsNoProgress) {
    // The progress delay keeps its default here, where the Stop button test sets it to zero.
    answerStart();
    choose(cm_StartKaldora);
    EXPECT_EQ(frame().Effects.progress.widget(), nullptr);
    EXPECT_EQ(svc.boxes.size(), 1u);
}

}  // namespace
}  // namespace kaldora::test
