// The frame: start-up state, the language switch, the counters and the
// window arrangement, command routing by menu, key and toolbar.
#include "desktop.h"

#include <QMdiSubWindow>

#include <QPlainTextEdit>

#include "shell/placeholder_views.h"

namespace kaldora::test {
namespace {

using F = Desktop;

TEST_F(F, StartsInDutchWithCommandsGreyedAndToolsDisabled) {
    EXPECT_EQ(frame().MainWindow()->windowTitle(), "Kaldora for Windows");
    EXPECT_EQ(barTitles(), (QStringList{"&Bestand", "Be&werken", "&Zoeken", "Start&Kaldora", "&Venster",
                                        "&Opties", "&Help"}));
    EXPECT_TRUE(M().Dutch);
    EXPECT_TRUE(M().NamesInWindows);
    // run and view commands greyed by the templates; editing and window
    // commands by the counters
    for (int id : {203, 204, 209, 205, 206, 207, 208, 24333, 24334, 24320, 24321, 24322, 24323, 24324, 24325,
                   24326, 24327, 24328, 24335, 24336, 24337, 24338})
        EXPECT_FALSE(enabled(id)) << id;
    for (int id : {202, 24331, 24332, 24340, 215, 216, 217, 212, 220, 210, 211, 901, 902, 903, 999})
        EXPECT_TRUE(enabled(id)) << id;
    for (int id : {215, 210, 212}) EXPECT_TRUE(checked(id)) << id;
    for (int id : {216, 217, 211}) EXPECT_FALSE(checked(id)) << id;
    // tools: only help, open and start
    for (int c : {901, 24332, 202}) EXPECT_TRUE(toolbar().IsEnable(c)) << c;
    for (int c : {24333, 24320, 24321, 24322, 203, 204, 205, 206, 221, 222, 223, 224, 225})
        EXPECT_FALSE(toolbar().IsEnable(c)) << c;
    EXPECT_EQ(toolbar().GetOrientation(), tbHorizontal);
    // nothing read or opened
    EXPECT_TRUE(frame().MDIChildren().empty());
    EXPECT_EQ(M().dialogBuffer.Inputfile, "prob01.znp");
    EXPECT_EQ(M().TakKeuze, KeuzeUitgaandeTak::Classic);
    EXPECT_TRUE(svc.boxes.empty());
    EXPECT_TRUE(svc.dialogs.empty());
}

TEST_F(F, MenuTextsCarryTheirKeys) {
    EXPECT_EQ(item(202)->text(), "&Start...\tF7");
    EXPECT_EQ(item(209)->text(), "Versneld &Oplossen\tF10");
    EXPECT_EQ(item(24321)->text(), QString::fromUtf8("&Kopiëren\tCtrl+Ins"));
    EXPECT_EQ(item(901)->text(), "&Help-index\tF1");
}

TEST_F(F, LanguageSwitchRenamesKeepsStatesAndChecks) {
    choose(cm_NamesInWindows);  // names off: 212 must stay unchecked
    EXPECT_FALSE(M().NamesInWindows);
    frame().OpenEditor(QString());  // the editing and window commands come on
    choose(cm_English);
    EXPECT_FALSE(M().Dutch);
    EXPECT_EQ(barTitles(), (QStringList{"&File", "&Edit", "&Search", "Start&Kaldora", "&Window", "&Options", "&Help"}));
    EXPECT_EQ(item(24336)->text(), "&Tile");
    EXPECT_EQ(item(24338)->text(), "C&lose all");
    EXPECT_EQ(item(216)->text(), "&Right Vertical Toolbar");
    EXPECT_EQ(item(202)->text(), "&Start...\tF7");
    EXPECT_EQ(item(203)->text(), "&Next Iteration\tF8");
    EXPECT_EQ(item(210)->text(), "&Nederlands/Dutch");
    EXPECT_TRUE(checked(211));
    EXPECT_FALSE(checked(210));
    EXPECT_FALSE(checked(212));
    EXPECT_TRUE(checked(215));
    EXPECT_TRUE(enabled(24333));
    EXPECT_TRUE(enabled(24338));
    EXPECT_FALSE(enabled(203));
    EXPECT_TRUE(enabled(202));
    // and back
    choose(cm_NamesInWindows);
    choose(cm_Dutch);
    EXPECT_TRUE(M().Dutch);
    EXPECT_EQ(barTitles().at(0), "&Bestand");
    EXPECT_EQ(item(24336)->text(), "&Naast Elkaar");
    EXPECT_EQ(item(24338)->text(), "&Alle Vensters sluiten");
    EXPECT_TRUE(checked(210));
    EXPECT_FALSE(checked(211));
    EXPECT_TRUE(checked(212));
}

TEST_F(F, ChoosingTheLanguageInForceChangesNothing) {
    QAction* before = item(24331);
    QString tile = item(24336)->text();
    choose(cm_Dutch);
    EXPECT_EQ(item(24331), before);  // the popups were not replaced
    EXPECT_EQ(item(24336)->text(), tile);
    choose(cm_English);
    before = item(24331);
    choose(cm_English);
    EXPECT_EQ(item(24331), before);
    EXPECT_EQ(item(24336)->text(), "&Tile");
}

TEST_F(F, LanguageSwitchWithAMaximizedChildRenamesTheRightPopups) {
    frame().OpenEditor(QString());
    frame().MDIClient()->currentSubWindow()->showMaximized();
    Settle();
    choose(cm_English);
    EXPECT_EQ(barTitles(), (QStringList{"&File", "&Edit", "&Search", "Start&Kaldora", "&Window", "&Options", "&Help"}));
    EXPECT_EQ(platform::GetSubMenu(frame().theMenu, 4)->title(), "&Window");
    EXPECT_EQ(item(24337)->text(), "&Cascade");
    EXPECT_EQ(item(24331)->text(), "&New");
}

TEST_F(F, ClosingTheLastEditorGreysEditingAndWindowCommands) {
    platform::Window* a = frame().OpenEditor(QString());
    platform::Window* b = frame().OpenEditor(QString());
    EXPECT_EQ(frame().EditorCount, 2);
    EXPECT_EQ(frame().TotalChilds, 2);
    EXPECT_TRUE(enabled(24333));
    EXPECT_TRUE(enabled(24320));
    EXPECT_TRUE(enabled(24336));
    EXPECT_TRUE(toolbar().IsEnable(24333));
    a->CloseWindow();
    Settle();
    EXPECT_TRUE(enabled(24334));
    b->CloseWindow();
    Settle();
    EXPECT_EQ(frame().EditorCount, 0);
    EXPECT_EQ(frame().TotalChilds, 0);
    for (int id : {24333, 24334, 24320, 24321, 24322, 24323, 24324, 24325, 24326, 24327, 24328, 24335, 24336,
                   24337, 24338})
        EXPECT_FALSE(enabled(id)) << id;
    for (int c : {24333, 24320, 24321, 24322}) EXPECT_FALSE(toolbar().IsEnable(c)) << c;
}

TEST_F(F, ArrangementCommandsSetTheRememberedLayout) {
    frame().OpenEditor(QString());
    frame().OpenEditor(QString());
    choose(cm_TileChildren);
    EXPECT_EQ(M().VensterKeuze.indeling, Vensterindeling::NaastElkaar);
    choose(cm_CascadeChildren);
    EXPECT_EQ(M().VensterKeuze.indeling, Vensterindeling::Trapsgewijs);
    choose(cm_TileChildren);
    frame().MDIClient()->currentSubWindow()->showMinimized();
    choose(cm_ArrangeIcons);
    QMdiSubWindow* s = frame().MDIClient()->subWindowList().at(0);
    if (!s->isMinimized()) s = frame().MDIClient()->subWindowList().at(1);
    EXPECT_EQ(s->geometry().bottom() + 1, frame().MDIClient()->viewport()->height());
    choose(cm_CloseChildren);
    EXPECT_TRUE(frame().MDIChildren().empty());
    EXPECT_EQ(M().VensterKeuze.indeling, Vensterindeling::Trapsgewijs);
}

TEST_F(F, WindowMenuListsTheChildren) {
    frame().OpenEditor(QString());
    QMenu* wm = platform::GetSubMenu(frame().theMenu, 4);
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
    EXPECT_EQ(svc.dialogs, (std::vector<QString>{"DialogKaldoraNL", "DialogKaldoraNL", "DialogKaldoraNL"}));
}

TEST_F(F, AcceleratorsWorkFromInsideAnEditor) {
    frame().OpenEditor(QString());
    auto* e = dynamic_cast<TFileEditor*>(frame().GetActiveChild());
    ASSERT_NE(e, nullptr);
    key(Qt::Key_F1, e->Editor());
    ASSERT_EQ(svc.helps.size(), 1u);
    EXPECT_EQ(svc.helps[0].context, hc_mainNl);
}

TEST_F(F, GreyedCommandsIgnoreTheirKeysAndDisabledToolsTheirClicks) {
    key(Qt::Key_F10);  // Solve fast, greyed while idle
    key(Qt::Key_F8);
    key(Qt::Key_F5);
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
    ASSERT_EQ(svc.helps.size(), 4u);
    EXPECT_EQ(svc.helps[0].context, hc_keyboardNl);
    EXPECT_EQ(svc.helps[1].file, "WINHELP.HLP");
    EXPECT_EQ(svc.helps[2].context, hc_mainEng);
    EXPECT_EQ(svc.helps[3].context, hc_keyboardEng);
}

TEST_F(F, AboutBoxInTheCurrentLanguage) {
    QString caption;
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
    EXPECT_TRUE(checked(217));
    EXPECT_FALSE(checked(215));
    choose(cm_RightVerticalToolbar);
    EXPECT_TRUE(checked(216));
    EXPECT_FALSE(checked(217));
    choose(cm_HorizontalToolbar);
    EXPECT_TRUE(checked(215));
    EXPECT_FALSE(checked(216));
}

TEST_F(F, OptionsGreyDuringAGeneralizedRunOnly) {
    frame().StartMenuItems(false);
    EXPECT_TRUE(enabled(cm_KaldoraOptions));
    frame().StartMenuItems(true);
    M().generalized = true;
    frame().StartMenuItems(false);
    EXPECT_FALSE(enabled(cm_KaldoraOptions));
    choose(cm_English);  // the fresh menus take the state over
    EXPECT_FALSE(enabled(cm_KaldoraOptions));
    EXPECT_TRUE(enabled(cm_NextStap));
    EXPECT_FALSE(enabled(cm_StartKaldora));
    frame().StartMenuItems(true);
    EXPECT_TRUE(enabled(cm_KaldoraOptions));
}

TEST_F(F, ViewCommandsOpenOneWindowEachAndCountIt) {
    frame().StartMenuItems(false);
    frame().Effects.ModifyCommand(cm_Network, false);
    frame().Effects.ModifyCommand(cm_Data, false);
    choose(cm_Network);
    choose(cm_Data);
    choose(cm_Network);  // brings the existing one to the front
    EXPECT_EQ(frame().MDIChildren().size(), 2u);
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
