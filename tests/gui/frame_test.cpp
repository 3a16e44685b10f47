// The frame: start-up state, the language switch, the counters and the
// window arrangement, command routing by menu, key and toolbar.
#include "desktop.h"

#include <QMdiSubWindow>

#include <QPlainTextEdit>

namespace kaldora::test {
namespace {

using F = Desktop;

// Nothing is chosen before these checks, so they record the state the later tests start from:
// Dutch in force, names on, the toolbar horizontal and no child window open.
TEST_F(F, StartsInDutchWithCommandsGreyedAndToolsDisabled) {
    EXPECT_EQ(frame().MainWindow()->windowTitle(), "Kaldora for Windows");
    EXPECT_EQ(barTitles(), (QStringList{"&Bestand", "Be&werken", "&Zoeken", "Start&Kaldora",
                                        "&Venster", "&Opties", "&Help"}));
    EXPECT_TRUE(M().Dutch);
    EXPECT_TRUE(M().NamesInWindows);
    // run and view commands greyed by the templates; editing and window
    // commands by the counters
    for (int id :
         {cm_NextStap,        cm_StopKaldora,  cm_SolveFast,    cm_Network,      cm_Data,
          cm_SaveNetwork,     cm_SaveSolution, cm_FileSave,     cm_FileSaveAs,   cm_EditCut,
          cm_EditCopy,        cm_EditPaste,    cm_EditDelete,   cm_EditClear,    cm_EditUndo,
          cm_EditFind,        cm_EditReplace,  cm_EditFindNext, cm_ArrangeIcons, cm_TileChildren,
          cm_CascadeChildren, cm_CloseChildren})
        EXPECT_FALSE(enabled(id)) << id;
    for (int id :
         {cm_StartKaldora, cm_MDIFileNew, cm_MDIFileOpen, cm_Exit, cm_HorizontalToolbar,
          cm_RightVerticalToolbar, cm_LeftVerticalToolbar, cm_NamesInWindows, cm_KaldoraOptions,
          cm_Dutch, cm_English, cm_HelpIndex, cm_HelpKeyboard, cm_HelpHelp, cm_HelpAbout})
        EXPECT_TRUE(enabled(id)) << id;
    for (int id : {cm_HorizontalToolbar, cm_Dutch, cm_NamesInWindows})
        EXPECT_TRUE(checked(id)) << id;
    for (int id : {cm_RightVerticalToolbar, cm_LeftVerticalToolbar, cm_English})
        EXPECT_FALSE(checked(id)) << id;
    // tools: only help, open and start
    for (int c : {cm_HelpIndex, cm_MDIFileOpen, cm_StartKaldora})
        EXPECT_TRUE(toolbar().IsEnable(c)) << c;
    // The toolbar is asked separately from the menu, because a button has its own enabled state; a
    // command greyed in one place only would slip through a single check.
    for (int c : {cm_FileSave, cm_EditCut, cm_EditCopy, cm_EditPaste, cm_NextStap, cm_StopKaldora,
                  cm_Network, cm_Data, cm_CostInNetwork, cm_FlowInNetwork, cm_CapInNetwork,
                  cm_MargCInNetwork, cm_MultInNetwork})
        EXPECT_FALSE(toolbar().IsEnable(c)) << c;
    EXPECT_EQ(toolbar().GetOrientation(), tbHorizontal);
    // nothing read or opened
    EXPECT_TRUE(frame().MDIChildren().empty());
    EXPECT_EQ(M().dialogBuffer.Inputfile, "prob01.znp");
    EXPECT_EQ(M().TakKeuze, KeuzeUitgaandeTak::Classic);
    // Both lists record what the program put up, so empty lists mean that starting raised no
    // message box and no dialog.
    EXPECT_TRUE(svc.boxes.empty());
    EXPECT_TRUE(svc.dialogs.empty());
}

TEST_F(F, MenuTextsCarryTheirKeys) {
    // The whole item text is compared: the ampersand marks the access key, and what follows the
    // tab is the key shown in the right-hand column of the menu.
    EXPECT_EQ(item(cm_StartKaldora)->text(), "&Start...\tF7");
    EXPECT_EQ(item(cm_SolveFast)->text(), "Versneld &Oplossen\tF10");
    EXPECT_EQ(item(cm_EditCopy)->text(), QString::fromUtf8("&Kopiëren\tCtrl+Ins"));
    EXPECT_EQ(item(cm_HelpIndex)->text(), "&Help-index\tF1");
}

// Before switching, the test moves away from the start-up state in both directions: a check that
// is normally on goes off, and commands that are normally grey come on. A switch that merely
// loaded the other language's menus with their defaults would then fail on the names check or on
// the save command.
TEST_F(F, LanguageSwitchRenamesKeepsStatesAndChecks) {
    choose(cm_NamesInWindows);  // names off: 212 must stay unchecked
    EXPECT_FALSE(M().NamesInWindows);
    frame().OpenEditor(QString());  // the editing and window commands come on
    choose(cm_English);
    EXPECT_FALSE(M().Dutch);
    EXPECT_EQ(barTitles(), (QStringList{"&File", "&Edit", "&Search", "Start&Kaldora", "&Window",
                                        "&Options", "&Help"}));
    EXPECT_EQ(item(cm_TileChildren)->text(), "&Tile");
    EXPECT_EQ(item(cm_CloseChildren)->text(), "C&lose all");
    EXPECT_EQ(item(cm_RightVerticalToolbar)->text(), "&Right Vertical Toolbar");
    EXPECT_EQ(item(cm_StartKaldora)->text(), "&Start...\tF7");
    EXPECT_EQ(item(cm_NextStap)->text(), "&Next Iteration\tF8");
    EXPECT_EQ(item(cm_Dutch)->text(), "&Nederlands/Dutch");
    EXPECT_TRUE(checked(cm_English));
    EXPECT_FALSE(checked(cm_Dutch));
    EXPECT_FALSE(checked(cm_NamesInWindows));
    EXPECT_TRUE(checked(cm_HorizontalToolbar));
    EXPECT_TRUE(enabled(cm_FileSave));
    EXPECT_TRUE(enabled(cm_CloseChildren));
    // Grey has to survive as well: no run is going, so the step command stays off although the
    // editing commands next to it are on.
    EXPECT_FALSE(enabled(cm_NextStap));
    EXPECT_TRUE(enabled(cm_StartKaldora));
    // and back
    choose(cm_NamesInWindows);
    // Names are turned on again under the English menus, so the check found at the end was set
    // there and carried over to the Dutch ones.
    choose(cm_Dutch);
    EXPECT_TRUE(M().Dutch);
    EXPECT_EQ(barTitles().at(0), "&Bestand");
    EXPECT_EQ(item(cm_TileChildren)->text(), "&Naast Elkaar");
    EXPECT_EQ(item(cm_CloseChildren)->text(), "&Alle Vensters sluiten");
    EXPECT_TRUE(checked(cm_Dutch));
    EXPECT_FALSE(checked(cm_English));
    EXPECT_TRUE(checked(cm_NamesInWindows));
}

TEST_F(F, ChoosingTheLanguageInForceChangesNothing) {
    // The pointer is only compared, never followed. If the popups were rebuilt, the lookup by id
    // would be expected to give another action, even with the same text.
    QAction* before = item(cm_MDIFileNew);
    QString tile = item(cm_TileChildren)->text();
    choose(cm_Dutch);
    EXPECT_EQ(item(cm_MDIFileNew), before);  // the popups were not replaced
    EXPECT_EQ(item(cm_TileChildren)->text(), tile);
    choose(cm_English);
    // The real switch to English just before this makes the Dutch pointer useless as a reference,
    // so it is fetched again before English is chosen a second time.
    before = item(cm_MDIFileNew);
    choose(cm_English);
    EXPECT_EQ(item(cm_MDIFileNew), before);
    EXPECT_EQ(item(cm_TileChildren)->text(), "&Tile");
}

TEST_F(F, LanguageSwitchWithAMaximizedChildRenamesTheRightPopups) {
    frame().OpenEditor(QString());
    frame().MDIClient()->currentSubWindow()->showMaximized();
    Settle();
    choose(cm_English);
    EXPECT_EQ(barTitles(), (QStringList{"&File", "&Edit", "&Search", "Start&Kaldora", "&Window",
                                        "&Options", "&Help"}));
    // Positions count from 0: File 0, Edit 1, Search 2, StartKaldora 3, Window 4. If a maximized
    // child shifted the popups by one, position 4 would give a neighbour and the wrong popup would
    // be renamed.
    EXPECT_EQ(platform::GetSubMenu(frame().theMenu, 4)->title(), "&Window");
    EXPECT_EQ(item(cm_CascadeChildren)->text(), "&Cascade");
    EXPECT_EQ(item(cm_MDIFileNew)->text(), "&New");
}

TEST_F(F, ClosingTheLastEditorGreysEditingAndWindowCommands) {
    platform::Window* a = frame().OpenEditor(QString());
    platform::Window* b = frame().OpenEditor(QString());
    EXPECT_EQ(frame().EditorCount(), 2);
    EXPECT_EQ(frame().TotalChilds(), 2);
    EXPECT_TRUE(enabled(cm_FileSave));
    EXPECT_TRUE(enabled(cm_EditCut));
    EXPECT_TRUE(enabled(cm_TileChildren));
    EXPECT_TRUE(toolbar().IsEnable(cm_FileSave));
    a->CloseWindow();
    Settle();
    // One editor is still open here, so the commands must stay on; they go grey when the count
    // drops from 1 to 0, not at every close.
    EXPECT_TRUE(enabled(cm_FileSaveAs));
    b->CloseWindow();
    Settle();
    EXPECT_EQ(frame().EditorCount(), 0);
    EXPECT_EQ(frame().TotalChilds(), 0);
    for (int id : {cm_FileSave, cm_FileSaveAs, cm_EditCut, cm_EditCopy, cm_EditPaste, cm_EditDelete,
                   cm_EditClear, cm_EditUndo, cm_EditFind, cm_EditReplace, cm_EditFindNext,
                   cm_ArrangeIcons, cm_TileChildren, cm_CascadeChildren, cm_CloseChildren})
        EXPECT_FALSE(enabled(id)) << id;
    for (int c : {cm_FileSave, cm_EditCut, cm_EditCopy, cm_EditPaste})
        EXPECT_FALSE(toolbar().IsEnable(c)) << c;
}

TEST_F(F, ArrangementCommandsSetTheRememberedLayout) {
    frame().OpenEditor(QString());
    frame().OpenEditor(QString());
    choose(cm_TileChildren);
    EXPECT_EQ(M().VensterKeuze.indeling, Vensterindeling::NaastElkaar);
    choose(cm_CascadeChildren);
    EXPECT_EQ(M().VensterKeuze.indeling, Vensterindeling::Trapsgewijs);
    // Tiling again makes the remembered layout NaastElkaar, so the Trapsgewijs found at the end is
    // not left over from the cascade above: it was set by arranging the icons or by closing the
    // children. The test does not tell which of the two.
    choose(cm_TileChildren);
    frame().MDIClient()->currentSubWindow()->showMinimized();
    choose(cm_ArrangeIcons);
    QMdiSubWindow* s = frame().MDIClient()->subWindowList().at(0);
    // The test does not assume which of the two editors was active when it was minimized; it takes
    // the one that is.
    if (!s->isMinimized()) s = frame().MDIClient()->subWindowList().at(1);
    // QRect::bottom() is the last row inside the rectangle, hence the 1: in a viewport 400 high,
    // an icon resting on the lower edge has bottom 399.
    EXPECT_EQ(s->geometry().bottom() + 1, frame().MDIClient()->viewport()->height());
    choose(cm_CloseChildren);
    EXPECT_TRUE(frame().MDIChildren().empty());
    EXPECT_EQ(M().VensterKeuze.indeling, Vensterindeling::Trapsgewijs);
}

TEST_F(F, WindowMenuListsTheChildren) {
    frame().OpenEditor(QString());
    QMenu* wm = platform::GetSubMenu(frame().theMenu, 4);
    // Qt sends this signal just before a menu opens. Sending it by hand lets the list of children
    // be filled in without popping the menu up.
    emit wm->aboutToShow();
    QStringList texts;
    for (QAction* a : wm->actions()) texts << a->text();
    EXPECT_TRUE(texts.contains("&1 (Naamloos)")) << texts.join('|').toStdString();
}

// A menu item, an accelerator and a toolbar button reach the same handler.
TEST_F(F, MenuKeyAndToolbarReachTheSameHandler) {
    svc.helps.clear();
    choose(cm_HelpIndex);
    key(Qt::Key_F1);
    click(cm_HelpIndex);
    ASSERT_EQ(svc.helps.size(), 3u);
    for (const auto& h : svc.helps) {
        EXPECT_EQ(h.file, "KALDORA.HLP");
        EXPECT_EQ(h.context, hc_mainNl);
    }
    // F7, the Start tool and the Start item open the start dialog
    choose(cm_StartKaldora);
    key(Qt::Key_F7);
    click(cm_StartKaldora);
    // The list is compared whole, so it also shows that the three help requests above opened no
    // dialog.
    EXPECT_EQ(svc.dialogs,
              (std::vector<QString>{"DialogKaldoraNL", "DialogKaldoraNL", "DialogKaldoraNL"}));
}

TEST_F(F, AcceleratorsWorkFromInsideAnEditor) {
    frame().OpenEditor(QString());
    auto* e = dynamic_cast<TFileEditor*>(frame().GetActiveChild());
    ASSERT_NE(e, nullptr);
    // The key is sent to the text widget itself, which has the first chance to treat it as input;
    // the accelerator still has to win.
    key(Qt::Key_F1, e->Editor());
    ASSERT_EQ(svc.helps.size(), 1u);
    EXPECT_EQ(svc.helps[0].context, hc_mainNl);
}

TEST_F(F, GreyedCommandsIgnoreTheirKeysAndDisabledToolsTheirClicks) {
    key(Qt::Key_F10);  // Solve fast, greyed while idle
    key(Qt::Key_F8);
    key(Qt::Key_F5);
    // These two tools stand for the same commands as F8 and F5 above, so both are tried by key and
    // by button.
    click(cm_NextStap);
    click(cm_Network);
    EXPECT_TRUE(frame().MDIChildren().empty());
    EXPECT_TRUE(svc.boxes.empty());
    EXPECT_TRUE(svc.dialogs.empty());
    // a disabled button still posts its command; the handler refuses it
    toolbar().EnableTool(cm_StartKaldora, false);
    click(cm_StartKaldora);
    EXPECT_TRUE(svc.dialogs.empty());
}

TEST_F(F, HelpCommandsOpenTheContextOfTheLanguage) {
    choose(cm_HelpKeyboard);
    choose(cm_HelpHelp);
    choose(cm_English);
    choose(cm_HelpIndex);
    choose(cm_HelpKeyboard);
    // The count is asserted first because the entries are then read by index: 0 and 1 were asked
    // for in Dutch, 2 and 3 in English.
    ASSERT_EQ(svc.helps.size(), 4u);
    EXPECT_EQ(svc.helps[0].context, hc_keyboardNl);
    EXPECT_EQ(svc.helps[1].file, "WINHELP.HLP");
    EXPECT_EQ(svc.helps[2].context, hc_mainEng);
    EXPECT_EQ(svc.helps[3].context, hc_keyboardEng);
}

TEST_F(F, AboutBoxInTheCurrentLanguage) {
    QString caption;
    // The answer is queued before the command, since it runs while the box is open. The caption is
    // copied out there because the dialog may be gone once the command returns.
    svc.dialogAnswers.push_back([&](platform::Dialog& d) {
        caption = d.widget()->windowTitle();
        return platform::IDOK;
    });
    choose(cm_HelpAbout);
    EXPECT_EQ(caption, "Info Kaldora voor Windows");
    choose(cm_English);
    svc.dialogAnswers.push_back([&](platform::Dialog& d) {
        caption = d.widget()->windowTitle();
        EXPECT_EQ(d.GetDlgItemText(202), "Pure and (Integer) Generalized Network Optimization");
        return platform::IDOK;
    });
    choose(cm_HelpAbout);
    EXPECT_EQ(caption, "About Kaldora for Windows");
}

TEST_F(F, ToolbarPlacementChecksOneItem) {
    choose(cm_LeftVerticalToolbar);
    EXPECT_EQ(toolbar().GetOrientation(), tbLeftVertical);
    EXPECT_TRUE(checked(cm_LeftVerticalToolbar));
    // Each step looks at the placement just chosen and the one just left, so a check that is added
    // without clearing the old one is caught.
    EXPECT_FALSE(checked(cm_HorizontalToolbar));
    choose(cm_RightVerticalToolbar);
    EXPECT_TRUE(checked(cm_RightVerticalToolbar));
    EXPECT_FALSE(checked(cm_LeftVerticalToolbar));
    choose(cm_HorizontalToolbar);
    EXPECT_TRUE(checked(cm_HorizontalToolbar));
    EXPECT_FALSE(checked(cm_RightVerticalToolbar));
}

TEST_F(F, OptionsGreyDuringAGeneralizedRunOnly) {
    // False puts the menus in their state during a run, with Start grey and the step command on;
    // true brings back the idle state.
    frame().StartMenuItems(false);
    EXPECT_TRUE(enabled(cm_KaldoraOptions));
    frame().StartMenuItems(true);
    // The flag is set while idle and before the next call, so that the call that starts the run
    // already finds it.
    M().generalized = true;
    frame().StartMenuItems(false);
    EXPECT_FALSE(enabled(cm_KaldoraOptions));
    choose(cm_English);  // the fresh menus take the state over
    EXPECT_FALSE(enabled(cm_KaldoraOptions));
    EXPECT_TRUE(enabled(cm_NextStap));
    EXPECT_FALSE(enabled(cm_StartKaldora));
    frame().StartMenuItems(true);
    // The model is still marked generalized here, so the flag alone does not grey the options; a
    // run must be going too.
    EXPECT_TRUE(enabled(cm_KaldoraOptions));
}

TEST_F(F, ViewCommandsOpenOneWindowEachAndCountIt) {
    frame().StartMenuItems(false);
    // No problem is solved in this test. The two view commands are ungreyed by hand, because
    // choosing a greyed item would do nothing.
    frame().Effects.ModifyCommand(cm_Network, false);
    frame().Effects.ModifyCommand(cm_Data, false);
    choose(cm_Network);
    choose(cm_Data);
    choose(cm_Network);  // brings the existing one to the front
    EXPECT_EQ(frame().MDIChildren().size(), 2u);
    // The data window was opened last, so the network window can only be active because the
    // repeated command raised it.
    EXPECT_EQ(frame().GetActiveChild()->Caption(), "Network after last iteration");
    EXPECT_TRUE(M().networkwindow);
    EXPECT_TRUE(M().datawindow);
    EXPECT_TRUE(enabled(cm_SaveNetwork));
    EXPECT_TRUE(toolbar().IsEnable(cm_CostInNetwork));
    EXPECT_FALSE(toolbar().IsEnable(cm_MultInNetwork));  // a pure network
    choose(cm_CloseChildren);
    EXPECT_FALSE(M().networkwindow);
    EXPECT_FALSE(enabled(cm_SaveNetwork));
    EXPECT_FALSE(toolbar().IsEnable(cm_CostInNetwork));
}

}  // namespace
}  // namespace kaldora::test
