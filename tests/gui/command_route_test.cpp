// One route for a command, whether it comes from a menu item, a key or a
// toolbar button: the active child first, then the frame; and one state per
// command, which the menu item, the button and the key all read.
#include "desktop.h"

#include <QClipboard>
#include <QFile>
#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QToolTip>

#include "run/dialogs/start_dialog.h"

namespace kaldora::test {
namespace {

using C = Desktop;

// A network window that only notes the commands it is offered.
class NetworkRecorder : public platform::MDIChild {
public:
    explicit NetworkRecorder(platform::MDIFrame* f)
        : platform::MDIChild(f, QStringLiteral("Network after last iteration")) {}
    platform::ChildKind Kind() const override { return platform::ChildKind::NetworkView; }
    bool WMCommand(int id) override {
        if (id < cm_CostInNetwork || id > cm_MultInNetwork) return false;
        got.push_back(id);
        return true;
    }
    std::vector<int> got;
};

// Save, Cut, Copy and Paste on the toolbar do to an editor what their menu
// items do.
TEST_F(C, EveryToolbarButtonOnAnEditorDoesWhatItsMenuItemDoes) {
    writeFile("ed.znp", "alpha beta\n");
    frame().OpenEditor(path("ed.znp"));
    auto* e = dynamic_cast<TFileEditor*>(frame().GetActiveChild());
    ASSERT_NE(e, nullptr);
    QPlainTextEdit* ed = e->Editor();
    auto select = [&](int from, int to) {
        QTextCursor c = ed->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        ed->setTextCursor(c);
    };
    for (bool viaButton : {true, false}) {
        auto press = [&](int id) { viaButton ? click(id) : choose(id); };
        SCOPED_TRACE(viaButton ? "button" : "menu item");
        ed->setPlainText("alpha beta");
        select(0, 5);
        press(cm_EditCut);
        EXPECT_EQ(ed->toPlainText(), " beta");
        EXPECT_EQ(QApplication::clipboard()->text(), "alpha");
        select(1, 5);
        press(cm_EditCopy);
        EXPECT_EQ(QApplication::clipboard()->text(), "beta");
        select(0, 0);
        press(cm_EditPaste);
        EXPECT_EQ(ed->toPlainText(), "beta beta");
        ASSERT_TRUE(e->IsModified());
        press(cm_FileSave);
        EXPECT_FALSE(e->IsModified());
        QFile f(path("ed.znp"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "beta beta");
    }
}

// Every other button, pressed on the frame, arrives where its menu item
// sends the command (the label buttons, which have no menu item, at the
// active network window).
TEST_F(C, EveryFrameButtonArrivesWhereItsMenuItemSendsIt) {
    QFile src(QStringLiteral(KALDORA_EXAMPLES "/prob01.znp"));
    ASSERT_TRUE(src.open(QIODevice::ReadOnly));
    writeFile("prob01.znp", src.readAll());
    for (bool viaButton : {true, false}) {
        auto press = [&](int id) { viaButton ? click(id) : choose(id); };
        SCOPED_TRACE(viaButton ? "button" : "menu item");
        svc.helps.clear();
        press(cm_HelpIndex);
        ASSERT_EQ(svc.helps.size(), 1u);
        EXPECT_EQ(svc.helps[0].context, hc_mainNl);
        svc.fileRequests.clear();
        svc.fileAnswers.push_back(QString());  // cancelled
        press(cm_MDIFileOpen);
        ASSERT_EQ(svc.fileRequests.size(), 1u);
        EXPECT_EQ(svc.fileRequests[0].title, "Openen");
        // Start, then Next, the views and Stop in a step-by-step run
        svc.dialogAnswers.push_back([](platform::Dialog& d) {
            d.CheckDlgButton(id_staptree, true);
            return platform::IDOK;
        });
        press(cm_StartKaldora);
        ASSERT_EQ(M().counter, 1);
        press(cm_NextStap);
        EXPECT_EQ(M().counter, 2);
        press(cm_Network);
        press(cm_Data);
        EXPECT_EQ(frame().CountChildren(platform::ChildKind::NetworkView), 1);
        EXPECT_EQ(frame().CountChildren(platform::ChildKind::DataView), 1);
        press(cm_StopKaldora);
        EXPECT_TRUE(frame().IsCommandEnabled(cm_StartKaldora));
        EXPECT_FALSE(frame().IsCommandEnabled(cm_NextStap));
        QDir::setCurrent(dir());
    }
    // the label buttons reach the active network window
    frame().CloseChildren();
    M().generalized = true;
    auto* net = new NetworkRecorder(&frame());
    ASSERT_TRUE(net->Create());
    Settle();
    for (int id : {cm_CostInNetwork, cm_FlowInNetwork, cm_CapInNetwork, cm_MargCInNetwork,
                   cm_MultInNetwork}) {
        EXPECT_TRUE(toolbar().IsEnable(id)) << id;
        click(id);
    }
    EXPECT_EQ(net->got, (std::vector<int>{cm_CostInNetwork, cm_FlowInNetwork, cm_CapInNetwork,
                                          cm_MargCInNetwork, cm_MultInNetwork}));
    // an editor on top: the label buttons go off and their clicks go nowhere
    frame().OpenEditor(QString());
    for (int id : {cm_CostInNetwork, cm_MultInNetwork}) {
        EXPECT_FALSE(toolbar().IsEnable(id)) << id;
        click(id);
    }
    EXPECT_EQ(net->got.size(), 5u);
}

// The menu item, the button and the key read one state: greying a command
// greys its item and its button, and its key does nothing.
TEST_F(C, MenuItemButtonAndKeyShareOneState) {
    EXPECT_EQ(item(cm_StartKaldora), frame().Commands().Find(cm_StartKaldora));
    toolbar().EnableTool(cm_StartKaldora, false);
    EXPECT_FALSE(enabled(cm_StartKaldora));
    EXPECT_FALSE(button(cm_StartKaldora)->IsEnabled);
    key(Qt::Key_F7);
    click(cm_StartKaldora);
    EXPECT_TRUE(svc.dialogs.empty());
    toolbar().EnableTool(cm_StartKaldora, true);
    EXPECT_TRUE(enabled(cm_StartKaldora));
    // the language switch retitles the same actions
    QAction* before = item(cm_NextStap);
    choose(cm_English);
    EXPECT_EQ(item(cm_NextStap), before);
    EXPECT_EQ(before->text(), "&Next Iteration\tF8");
    EXPECT_FALSE(before->isEnabled());
}

// A toolbar tooltip is the command's menu text in the current language.
TEST_F(C, ToolbarTooltipsShowTheMenuTextInTheCurrentLanguage) {
    auto tip = [&](int id) {
        QPoint p = buttonPoint(id);
        QHelpEvent e(QEvent::ToolTip, p, toolbarWidget()->mapToGlobal(p));
        QApplication::sendEvent(toolbarWidget(), &e);
        QString t = QToolTip::text();
        QToolTip::hideText();
        return t;
    };
    EXPECT_EQ(tip(cm_EditCut), "Knippen (Shift+Del)");
    EXPECT_EQ(tip(cm_StartKaldora), "Start... (F7)");
    EXPECT_EQ(tip(cm_CostInNetwork), "Kosten");
    choose(cm_English);
    EXPECT_EQ(tip(cm_EditCut), "Cut (Shift+Del)");
    EXPECT_EQ(tip(cm_Network), "Network (F5)");
    EXPECT_EQ(tip(cm_MultInNetwork), "Multipliers");
}

}  // namespace
}  // namespace kaldora::test
