// The start and options dialogs: templates in both languages, the transfer
// records, Browse and the options button.
#include "desktop.h"

#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>

#include "run/dialogs/start_dialog.h"

namespace kaldora::test {
namespace {

using D = Desktop;

// The lambda queued in svc.dialogAnswers plays the user: it runs while RunStartDialog has the
// dialog open. The start values it expects are those of a freshly started program, since the
// fixture builds a new app for each test.
TEST_F(D, StartDialogShowsTheBufferAndOkCopiesTheControlsBack) {
    svc.dialogAnswers.push_back([](platform::Dialog& d) {
        EXPECT_EQ(d.widget()->windowTitle(), "Starten Kaldora");
        EXPECT_EQ(d.GetDlgItemText(id_inputf), "prob01.znp");
        EXPECT_EQ(d.GetDlgItemText(id_outputf), "solut01.out");
        EXPECT_TRUE(d.IsDlgButtonChecked(id_direct));
        EXPECT_FALSE(d.IsDlgButtonChecked(id_staptree));
        EXPECT_TRUE(d.IsDlgButtonChecked(id_zuiver));
        EXPECT_EQ(d.GetDlgItemText(id_bladeren), "&Bladeren...");
        EXPECT_EQ(d.Edit(id_inputf)->maxLength(), 30);
        // a user picks step by step (network) and integer
        d.Button(id_stapnetwork)->click();
        // The buttons form two independent groups: choosing the network steps releases id_direct,
        // choosing integer releases id_zuiver, and neither click touches the other group.
        d.Button(id_integer)->click();
        d.Edit(id_outputf)->setText("mine.out");
        EXPECT_FALSE(d.IsDlgButtonChecked(id_direct));
        EXPECT_FALSE(d.IsDlgButtonChecked(id_zuiver));
        d.Button(platform::IDOK)->click();
        return platform::IDCANCEL;  // already closed by the OK button
    });
    // True although the script returned IDCANCEL: the click on OK had already settled the result
    // and copied the controls.
    EXPECT_TRUE(RunStartDialog(M(), svc, frame().HWindow()));
    // The record keeps one 0 or 1 for each radio button, so the released buttons are checked as
    // well as the chosen ones.
    const TTransferBuffer& b = M().dialogBuffer;
    EXPECT_EQ(b.Outputfile, "mine.out");
    EXPECT_EQ(b.RBStapTree, 0);
    EXPECT_EQ(b.RBStapNetwork, 1);
    EXPECT_EQ(b.RBDirect, 0);
    EXPECT_EQ(b.RBInteger, 1);
    EXPECT_EQ(b.RBGeneralized, 0);
    EXPECT_EQ(b.RBZuiver, 0);
}

TEST_F(D, EnglishTemplatesAndTheirTexts) {
    // Set before the dialog is opened, because the language decides which template is loaded.
    M().Dutch = false;
    svc.dialogAnswers.push_back([](platform::Dialog& d) {
        EXPECT_EQ(d.widget()->windowTitle(), "Start Kaldora");
        EXPECT_EQ(d.GetDlgItemText(id_staptree), "by iteration,");
        EXPECT_EQ(d.GetDlgItemText(id_direct), "Solve Direct");
        EXPECT_EQ(d.GetDlgItemText(id_integer), "Integer generalized");
        EXPECT_EQ(d.GetDlgItemText(platform::IDCANCEL), "&Cancel");
        EXPECT_EQ(d.GetDlgItemText(id_opties), "&Kaldora Options...");
        return platform::IDCANCEL;
    });
    EXPECT_FALSE(RunStartDialog(M(), svc, frame().HWindow()));
    svc.dialogAnswers.push_back([](platform::Dialog& d) {
        EXPECT_EQ(d.widget()->windowTitle(), "Kaldora Options");
        EXPECT_EQ(d.GetDlgItemText(id_without), "MS Rule without upper bounds");
        EXPECT_EQ(d.GetDlgItemText(platform::IDCANCEL), "&Annuleren");
        EXPECT_NE(d.widget()->findChild<QGroupBox*>(), nullptr);
        return platform::IDCANCEL;
    });
    EXPECT_FALSE(CMKaldoraOptions(M(), svc, frame().HWindow()));
}

TEST_F(D, DialogSizesFollowTheTemplatesInDialogUnits) {
    // Templates are measured in dialog units, a quarter of the base width and an eighth of the
    // base height. Adding 2 or 4 before the division rounds to the nearest pixel: with a base of 7
    // x 13, the 221 x 92 options dialog gives 1549 / 4 = 387 and 1200 / 8 = 150, where plain
    // division would give 386 and 149.
    QSize base = platform::DialogBaseUnits(platform::DialogFont());
    // Construction alone sets the size, so neither dialog is executed and no answer is queued.
    TStartDialog s(frame().HWindow(), "DialogKaldoraENG", M().dialogBuffer, M(), svc);
    EXPECT_EQ(s.widget()->size(),
              QSize((204 * base.width() + 2) / 4, (127 * base.height() + 4) / 8));
    TOptionsDialog o(frame().HWindow(), "OptionsKaldoraNL", M().OptionsBuffer);
    EXPECT_EQ(o.widget()->size(),
              QSize((221 * base.width() + 2) / 4, (92 * base.height() + 4) / 8));
}

// The name keeps its case (a file system that tells cases apart would not
// find it otherwise); the kind comes from the extension in either case.
TEST_F(D, BrowseKeepsTheNamesCaseAndTakesTheKindFromTheExtension) {
    // Only NET1.GNP is written; the other names exist just as scripted answers of the file box.
    QDir().mkpath(path("sub"));
    writeFile("sub/NET1.GNP", "x\n");
    // The rows depend on their order. filterIndexBefore is the filter Browse proposes for the kind
    // the previous row left in the buffer: 1 for pure, 2 for generalized, 3 for integer. So
    // CASE.INP expects 2, because NET1.GNP came before it.
    struct {
        const char* file;
        int kind;
        int filterIndexBefore;
    } cases[] = {
        {"sub/NET1.GNP", id_generalized, 1},
        {"sub/CASE.INP", id_integer, 2},
        {"sub/Plain.PNP", id_zuiver, 3},
        {"sub/result.OUT", id_zuiver, 1},
    };
    for (auto c : cases) {
        svc.fileAnswers.push_back(path(c.file));
        // Browsing moves the current folder to sub, so each row starts again from the test's
        // folder; otherwise the last check of the loop would prove nothing after the first row.
        QDir::setCurrent(dir());
        svc.dialogAnswers.push_back([&](platform::Dialog& d) {
            d.Button(id_bladeren)->click();
            for (int id : {id_generalized, id_integer, id_zuiver})
                EXPECT_EQ(d.IsDlgButtonChecked(id), id == c.kind) << c.file << " " << id;
            // OK is needed here, as it stores the name and the kind that the next row starts from.
            return platform::IDOK;
        });
        RunStartDialog(M(), svc, frame().HWindow());
        const platform::FileRequest& r = svc.fileRequests.back();
        EXPECT_EQ(r.filterIndex, c.filterIndexBefore) << c.file;
        EXPECT_EQ(r.title, "Bladeren");
        EXPECT_EQ(platform::FilterPairs(r.filter).size(), 4u);
        // The pairs count from 0 and filterIndex from 1, so pair 1 is the filter with index 2.
        EXPECT_EQ(platform::FilterPairs(r.filter)[1].second, "*.GNP");
        // Drops the four characters of "sub/", leaving the bare name; the full path is kept apart
        // in InputPath.
        QString bare = QString::fromLatin1(c.file).mid(4);
        EXPECT_EQ(M().dialogBuffer.Inputfile, bare.toStdString());
        EXPECT_EQ(M().dialogBuffer.InputPath,
                  QFileInfo(path(c.file)).absoluteFilePath().toStdString());
        // the chosen file's folder became the current one
        EXPECT_EQ(QDir::currentPath(), QDir(path("sub")).absolutePath());
    }
}

TEST_F(D, BrowseCancelledChangesNothing) {
    // A null name stands for a file box closed without a choice.
    svc.fileAnswers.push_back(QString());
    svc.dialogAnswers.push_back([](platform::Dialog& d) {
        d.Button(id_bladeren)->click();
        EXPECT_EQ(d.GetDlgItemText(id_inputf), "prob01.znp");
        return platform::IDOK;
    });
    RunStartDialog(M(), svc, frame().HWindow());
    EXPECT_EQ(QDir::currentPath(), QDir(dir()).absolutePath());
}

TEST_F(D, OptionsButtonRefusesForGeneralizedAndIntegerKinds) {
    for (bool dutch : {true, false}) {
        M().Dutch = dutch;
        // Emptied on each pass, so that the count of 2 below means one refusal for generalized and
        // one for integer in this language.
        svc.boxes.clear();
        svc.dialogAnswers.push_back([](platform::Dialog& d) {
            d.Button(id_generalized)->click();
            d.Button(id_opties)->click();
            d.Button(id_integer)->click();
            d.Button(id_opties)->click();
            return platform::IDCANCEL;
        });
        RunStartDialog(M(), svc, frame().HWindow());
        ASSERT_EQ(svc.boxes.size(), 2u);
        for (const auto& b : svc.boxes) {
            EXPECT_EQ(b.style, platform::MB_OK);
            if (dutch) {
                EXPECT_EQ(b.text,
                          "Opties niet beschikbaar voor gegeneraliseerde en\r\ngeheeltallige "
                          "netwerkproblemen.");
                EXPECT_EQ(b.caption, "Kaldora Opties");
            } else {
                EXPECT_EQ(b.text, "Options not available for generalized and integer networks.");
                EXPECT_EQ(b.caption, "Kaldora Options");
            }
        }
    }
    // with Pure the button opens the options dialog, whose OK sets the rule
    M().Dutch = true;
    // Both passes above ended in Cancel, so the buffer still says pure and the button does not
    // refuse.
    svc.dialogAnswers.push_back([this](platform::Dialog& d) {
        // The inner answer must be queued before the click on id_opties, because that click runs
        // the options dialog to its end before it returns.
        svc.dialogAnswers.push_back([](platform::Dialog& o) {
            o.Button(id_with)->click();
            return platform::IDOK;
        });
        d.Button(id_opties)->click();
        return platform::IDCANCEL;
    });
    RunStartDialog(M(), svc, frame().HWindow());
    // Templates are logged as their dialogs open, so the options dialog is last although the start
    // dialog closes after it.
    EXPECT_EQ(svc.dialogs.back(), "OptionsKaldoraNL");
    // The rule holds even though the start dialog was cancelled: the OK of the options dialog
    // stores it by itself.
    EXPECT_EQ(M().TakKeuze, KeuzeUitgaandeTak::WithUpper);
    EXPECT_EQ(M().OptionsBuffer.RBWith, 1);
    EXPECT_EQ(M().OptionsBuffer.RBClassic, 0);
}

TEST_F(D, OptionsMenuCommandOpensForEveryKindAndCancelKeepsTheRule) {
    // The kind is changed in the buffer directly, keeping exactly one button set. With generalized
    // chosen the button in the start dialog would refuse, but the menu command does not look at
    // the kind.
    M().dialogBuffer.RBZuiver = 0;
    M().dialogBuffer.RBGeneralized = 1;
    svc.dialogAnswers.push_back([](platform::Dialog& o) {
        EXPECT_TRUE(o.IsDlgButtonChecked(id_classic));
        o.Button(id_without)->click();
        return platform::IDOK;
    });
    choose(cm_KaldoraOptions);
    EXPECT_EQ(M().TakKeuze, KeuzeUitgaandeTak::WithoutUpper);
    // The second opening shows the rule stored by the first; the click on classic is then dropped
    // by Cancel, in the rule and in the buffer alike.
    svc.dialogAnswers.push_back([](platform::Dialog& o) {
        EXPECT_TRUE(o.IsDlgButtonChecked(id_without));
        o.Button(id_classic)->click();
        return platform::IDCANCEL;
    });
    choose(cm_KaldoraOptions);
    EXPECT_EQ(M().TakKeuze, KeuzeUitgaandeTak::WithoutUpper);
    EXPECT_EQ(M().OptionsBuffer.RBWithout, 1);
}

// A dialog without a template reports -1 from construction on, and Execute returns the same
// without reaching the services: no answer is queued and no dialog is logged.
TEST(Dialog, MissingTemplateCannotRun) {
    platform::ScriptedServices svc;
    platform::Dialog d(nullptr, "NoSuchDialog");
    EXPECT_EQ(d.Status, -1);
    EXPECT_EQ(d.Execute(svc), -1);
    EXPECT_TRUE(svc.dialogs.empty());
}

}  // namespace
}  // namespace kaldora::test
