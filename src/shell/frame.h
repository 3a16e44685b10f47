// The main frame "Kaldora for Windows": the command table, the menu-state
// routines and counters that enable and disable commands, the language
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
    bool WMCommand(int id) override;
    void LayoutClient() override;  // redoClientRect
    bool CanClose() override;

    // Menu-state routines.
    void ModifyCommand(int id, bool disable);
    void FileMenuItems(bool disable);
    void ChildMenuItems(bool disable);
    void StartMenuItems(bool idle);

    // Counters.
    void IncEditors();
    void DecEditors();
    void IncTotalChilds();
    void DecTotalChilds();
    void IncTreeChilds() { ++TreeChilds; }
    void DecTreeChilds() { --TreeChilds; }

    platform::Window* GetActiveChild() const { return ActiveMDIChild(); }
    platform::Window* GetNextChild();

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
    void BringToFront(const QString& title);
    void CMHorizontalToolbar() { PlaceToolbar(tbHorizontal, cm_HorizontalToolbar); }
    void CMRightVerticalToolbar() { PlaceToolbar(tbRightVertical, cm_RightVerticalToolbar); }
    void CMLeftVerticalToolbar() { PlaceToolbar(tbLeftVertical, cm_LeftVerticalToolbar); }
    void CMSaveNetwork();
    void CMSaveSolution();
    void CMNamesInWindows();
    void CMKaldoraOptions();
    void CMDutch() { SwitchLanguage(true); }
    void CMEnglish() { SwitchLanguage(false); }
    void CMHelpIndex();
    void CMHelpKeyboard();
    void CMHelpHelp();
    void CMHelpAbout();

    // Opens an editor on a file (empty: a new, untitled one).
    platform::Window* OpenEditor(const QString& fileName);

    Model& M;
    platform::UserServices& Services;
    std::unique_ptr<TToolbar> KaldoraToolbar;
    platform::HMENU theMenu = nullptr;
    platform::HMENU DutchMenu = nullptr;
    platform::HMENU EnglishMenu = nullptr;
    int EditorCount = 0;
    int TotalChilds = 0;
    int TreeChilds = 0;
    FrameEffects Effects;

private:
    void ShowSaveResult(const struct SaveResult& r);
    void PlaceToolbar(int orientation, int command);
    void SwitchLanguage(bool dutch);
    std::map<int, void (TMDIFileWindow::*)()> table_;
    bool exists_ = false;
    bool busy_ = false;
    QObject menuOwner_;
};

}  // namespace kaldora
