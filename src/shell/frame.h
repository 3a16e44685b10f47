// The main frame "Kaldora for Windows": the command table, the enabling
// rules (UpdateCommands, the one place that sets every command's state from
// the run, the model and the open children), the language
// switch between the Dutch and English menus, the toolbar placement, the
// window arrangement, the help commands and the About box. The run commands
// go to the run control with the frame's window effects.
#pragma once

#include <map>
#include <memory>

#include "model/model.h"
#include "platform/mdiframe.h"
#include "platform/services.h"
#include "shell/commands.h"
#include "shell/frame_effects.h"
#include "shell/toolbar.h"

namespace kaldora {

class TMDIFileWindow : public platform::MDIFrame {
public:
    // Loads both menus and the toolbar; the window is made by Create().
    TMDIFileWindow(Model& M, platform::UserServices& services);
    ~TMDIFileWindow() override;

    void SetupWindow() override;
    bool FrameCommand(int id) override;
    void LayoutClient() override;  // redoClientRect
    bool CanClose() override;
    void ChildrenChanged() override { UpdateCommands(); }

    // The run control's menu-state routines: they record the run's state,
    // and UpdateCommands applies it.
    void ModifyCommand(int id, bool disable);
    void StartMenuItems(bool idle);
    // Sets every command's state from the run state, the model and the open
    // children: the one place the enabling rules live.
    void UpdateCommands();
    bool IsCommandEnabled(int id) const { return Commands().IsEnabled(id); }

    // The counters, counted from the children by their kind.
    int EditorCount() const { return CountChildren(platform::ChildKind::Editor); }
    int TotalChilds() const { return static_cast<int>(MDIChildren().size()); }
    int TreeChilds() const { return CountChildren(platform::ChildKind::TreeView); }

    platform::Window* GetActiveChild() const { return ActiveMDIChild(); }

    void TileChildren() override;
    void CascadeChildren() override;
    bool CloseChildren() override;
    void CloseChildrenCommand();
    void ArrangeIconsCommand() { ArrangeIcons(); }

    // Command handlers.
    void NewFile();
    void OpenFile();
    void CMExit();
    void CMStartKaldora();
    void CMNextStap();
    void CMStopKaldora();
    void CMSolveFast();
    void StartNetwork();
    void StartDataWindow();
    void CMHorizontalToolbar() { PlaceToolbar(tbHorizontal, cm_HorizontalToolbar); }
    void CMRightVerticalToolbar() { PlaceToolbar(tbRightVertical, cm_RightVerticalToolbar); }
    void CMLeftVerticalToolbar() { PlaceToolbar(tbLeftVertical, cm_LeftVerticalToolbar); }
    void CMSaveNetwork();
    void CMSaveSolution();
    void CMNamesInWindows();
    void CMFastIntegerSearch();
    void CMKaldoraOptions();
    void CMDutch() { SwitchLanguage(true); }
    void CMEnglish() { SwitchLanguage(false); }
    void CMHelpIndex();
    void CMHelpKeyboard();
    void CMHelpHelp();
    void CMHelpAbout();

    // Node positions dragged in the network window since the problem was
    // read or saved live only in the model: Exit and a new Start would lose
    // them. NodesMoved notes a drag; KeepNodePositions asks, as an editor
    // asks for its text, whether to save them into the problem file first:
    // false when the user cancels or the save fails (nothing is lost then).
    void NodesMoved() { nodesMoved_ = true; }
    bool KeepNodePositions();
    // Save Network: writes the node positions and shows the outcome; false
    // when the file was not written.
    bool SaveNetwork();

    // Opens an editor on a file (empty: a new, untitled one).
    platform::Window* OpenEditor(const QString& fileName);

    Model& M;
    platform::UserServices& Services;
    std::unique_ptr<TToolbar> KaldoraToolbar;
    platform::HMENU theMenu = nullptr;
    FrameEffects Effects;

private:
    void ShowSaveResult(const struct SaveResult& r);
    void ReloadSavedEditors();
    std::string ProblemPath() const;  // the run's problem file
    void PlaceToolbar(int orientation, int command);
    void SwitchLanguage(bool dutch);
    void SaveGeometry();
    bool exists_ = false;
    bool busy_ = false;
    bool nodesMoved_ = false;
    // the run's part of the command states
    bool idle_ = true;
    bool optionsOff_ = false;         // Options greyed during a generalized run
    std::map<int, bool> runEnabled_;  // Network, Data, Save Solution
    QObject menuOwner_;
};

}  // namespace kaldora
