#include "shell/frame.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "platform/dialog.h"
#include "platform/resources.h"
#include "run/dialogs/start_dialog.h"
#include "run/run.h"
#include "shell/about.h"
#include "shell/editor.h"
#include "shell/placeholder_views.h"

namespace kaldora {

using platform::HMENU;

namespace {

// Popup titles after a language switch, by menu-bar position.
const char* const kDutchPopups[7] = {"&Bestand", "Be&werken", "&Zoeken", "Start&Kaldora", "&Venster", "&Opties", "&Help"};
const char* const kEnglishPopups[7] = {"&File", "&Edit", "&Search", "Start&Kaldora", "&Window", "&Options", "&Help"};

// The commands whose state changes at run time.
const int kRunTimeCommands[] = {cm_StartKaldora, cm_NextStap, cm_StopKaldora, cm_SolveFast, cm_KaldoraOptions,
                                cm_MDIFileNew, cm_MDIFileOpen, cm_Network, cm_Data, cm_SaveNetwork,
                                cm_SaveSolution};

}  // namespace

TMDIFileWindow::TMDIFileWindow(Model& model, platform::UserServices& services)
    : platform::MDIFrame(QStringLiteral("Kaldora for Windows"), nullptr),
      M(model),
      Services(services),
      Effects(*this) {
    auto sink = [this](int id) { Command(id); };
    DutchMenu = platform::LoadMenu(QStringLiteral("CommandsNL"), &menuOwner_, sink);
    EnglishMenu = platform::LoadMenu(QStringLiteral("CommandsENG"), &menuOwner_, sink);
    theMenu = platform::LoadMenu(QStringLiteral("CommandsNL"), &menuOwner_, sink);
    SetWindowMenuPos(4);
    SetMenu(theMenu);
    Attr.icon = platform::LoadIcon(QStringLiteral("graphicon"));

    table_ = {
        {cm_MDIFileNew, &TMDIFileWindow::NewFile},
        {cm_MDIFileOpen, &TMDIFileWindow::OpenFile},
        {cm_Exit, &TMDIFileWindow::CMExit},
        {cm_StartKaldora, &TMDIFileWindow::CMStartKaldora},
        {cm_NextStap, &TMDIFileWindow::CMNextStap},
        {cm_StopKaldora, &TMDIFileWindow::CMStopKaldora},
        {cm_SolveFast, &TMDIFileWindow::CMSolveFast},
        {cm_Network, &TMDIFileWindow::StartNetwork},
        {cm_Data, &TMDIFileWindow::StartDataWindow},
        {cm_TileChildren, &TMDIFileWindow::TileChildren},
        {cm_CascadeChildren, &TMDIFileWindow::CascadeChildren},
        {cm_ArrangeIcons, &TMDIFileWindow::ArrangeIconsCommand},
        {cm_CloseChildren, &TMDIFileWindow::CloseChildrenCommand},
        {cm_HorizontalToolbar, &TMDIFileWindow::CMHorizontalToolbar},
        {cm_RightVerticalToolbar, &TMDIFileWindow::CMRightVerticalToolbar},
        {cm_LeftVerticalToolbar, &TMDIFileWindow::CMLeftVerticalToolbar},
        {cm_SaveNetwork, &TMDIFileWindow::CMSaveNetwork},
        {cm_SaveSolution, &TMDIFileWindow::CMSaveSolution},
        {cm_NamesInWindows, &TMDIFileWindow::CMNamesInWindows},
        {cm_KaldoraOptions, &TMDIFileWindow::CMKaldoraOptions},
        {cm_Dutch, &TMDIFileWindow::CMDutch},
        {cm_English, &TMDIFileWindow::CMEnglish},
        {cm_HelpIndex, &TMDIFileWindow::CMHelpIndex},
        {cm_HelpKeyboard, &TMDIFileWindow::CMHelpKeyboard},
        {cm_HelpHelp, &TMDIFileWindow::CMHelpHelp},
        {cm_HelpAbout, &TMDIFileWindow::CMHelpAbout},
    };

    // init: the toolbar along the top, the view and label tools off
    KaldoraToolbar = std::make_unique<TToolbar>(this, QStringLiteral("Toolbar_1"), tbHorizontal);
    for (int c : std::initializer_list<int>{cm_NextStap, cm_StopKaldora, cm_Network, cm_Data, cm_CostInNetwork, cm_FlowInNetwork,
                  cm_CapInNetwork, cm_MultInNetwork, cm_MargCInNetwork})
        KaldoraToolbar->EnableTool(c, false);
}

TMDIFileWindow::~TMDIFileWindow() {
    // the children go first, while the counters they report to still exist
    for (platform::Window* w : MDIChildren()) w->Destroy();
    exists_ = false;
    KaldoraToolbar.reset();
}

void TMDIFileWindow::SetupWindow() {
    if (KaldoraToolbar && KaldoraToolbar->Status == 0) KaldoraToolbar->Create();
    exists_ = true;
    FileMenuItems(true);
    ChildMenuItems(true);
    M.Dutch = true;
    M.NamesInWindows = true;
    Services.SetDutch(true);
    platform::CheckMenuItem(theMenu, cm_HorizontalToolbar, true);
    platform::CheckMenuItem(theMenu, cm_Dutch, true);
    platform::CheckMenuItem(theMenu, cm_NamesInWindows, true);
    if (QMainWindow* mw = MainWindow()) {
        mw->setWindowIcon(Attr.icon);
        mw->resize(800, 560);
    }
}

bool TMDIFileWindow::WMCommand(int id) {
    auto it = table_.find(id);
    if (it == table_.end()) return false;
    (this->*(it->second))();
    return true;
}

bool TMDIFileWindow::CanClose() { return platform::MDIFrame::CanClose(); }

// redoClientRect: each child window of the frame (the toolbar) takes its
// strip; the MDI client gets what remains.
void TMDIFileWindow::LayoutClient() {
    QWidget* client = ClientWidget();
    if (!client) return;
    platform::Rect rc{0, 0, client->width(), client->height()};
    for (platform::Window* w : ChildWindows())
        platform::SendMessage(w, am_CalcParentClientRect, AllowRepaint, reinterpret_cast<platform::LPARAM>(&rc));
    if (MDIClient()) MDIClient()->setGeometry(rc.toQRect());
}

// ---------------------------------------------------------------- menu states

void TMDIFileWindow::ModifyCommand(int id, bool disable) {
    platform::EnableMenuItem(EnglishMenu, id, !disable);
    platform::EnableMenuItem(DutchMenu, id, !disable);
    platform::EnableMenuItem(theMenu, id, !disable);
}

void TMDIFileWindow::FileMenuItems(bool disable) {
    if (!exists_) return;
    ModifyCommand(cm_FileSave, disable);
    ModifyCommand(cm_FileSaveAs, disable);
    for (int id = cm_EditCut; id <= cm_EditFindNext; ++id) ModifyCommand(id, disable);
    if (KaldoraToolbar)
        for (int c : {cm_FileSave, cm_EditCut, cm_EditCopy, cm_EditPaste}) KaldoraToolbar->EnableTool(c, !disable);
}

void TMDIFileWindow::ChildMenuItems(bool disable) {
    if (!exists_) return;
    for (int id : {cm_ArrangeIcons, cm_TileChildren, cm_CascadeChildren, cm_CloseChildren}) ModifyCommand(id, disable);
}

void TMDIFileWindow::StartMenuItems(bool idle) {
    ModifyCommand(cm_StartKaldora, !idle);
    ModifyCommand(cm_MDIFileNew, !idle);
    ModifyCommand(cm_MDIFileOpen, !idle);
    if (M.generalized) ModifyCommand(cm_KaldoraOptions, !idle);
    ModifyCommand(cm_NextStap, idle);
    ModifyCommand(cm_StopKaldora, idle);
    ModifyCommand(cm_SolveFast, idle);
    if (KaldoraToolbar) {
        KaldoraToolbar->EnableTool(cm_StartKaldora, idle);
        KaldoraToolbar->EnableTool(cm_MDIFileOpen, idle);
        KaldoraToolbar->EnableTool(cm_NextStap, !idle);
        KaldoraToolbar->EnableTool(cm_StopKaldora, !idle);
    }
}

void TMDIFileWindow::IncEditors() {
    if (EditorCount++ == 0) FileMenuItems(false);
}

void TMDIFileWindow::DecEditors() {
    if (--EditorCount == 0) FileMenuItems(true);
}

void TMDIFileWindow::IncTotalChilds() {
    if (TotalChilds++ == 0) ChildMenuItems(false);
}

void TMDIFileWindow::DecTotalChilds() {
    if (--TotalChilds == 0) ChildMenuItems(true);
}

platform::Window* TMDIFileWindow::GetNextChild() {
    platform::Window* was = ActiveMDIChild();
    ActivateNextChild();
    return was;
}

// ---------------------------------------------------------------- windows

void TMDIFileWindow::TileChildren() {
    platform::MDIFrame::TileChildren();
    PlaceBeforeFirst(MDIChildren());
    M.VensterKeuze.indeling = Vensterindeling::NaastElkaar;
}

void TMDIFileWindow::CascadeChildren() {
    platform::MDIFrame::CascadeChildren();
    M.VensterKeuze.indeling = Vensterindeling::Trapsgewijs;
}

bool TMDIFileWindow::CloseChildren() {
    bool all = platform::MDIFrame::CloseChildren();
    M.VensterKeuze.indeling = Vensterindeling::Trapsgewijs;
    return all;
}

void TMDIFileWindow::CloseChildrenCommand() { CloseChildren(); }

void TMDIFileWindow::PlaceToolbar(int orientation, int command) {
    if (!KaldoraToolbar || KaldoraToolbar->GetOrientation() == orientation) return;
    KaldoraToolbar->Show(false);
    KaldoraToolbar->SetOrientation(orientation);
    LayoutClient();
    KaldoraToolbar->Show(true);
    for (int c : {cm_HorizontalToolbar, cm_LeftVerticalToolbar, cm_RightVerticalToolbar})
        platform::CheckMenuItem(theMenu, c, c == command);
}

// ---------------------------------------------------------------- files

platform::Window* TMDIFileWindow::OpenEditor(const QString& fileName) {
    auto* e = new TFileEditor(this, fileName);
    if (!e->Create()) {
        e->Destroy();
        return nullptr;
    }
    return e;
}

void TMDIFileWindow::NewFile() { OpenEditor(QString()); }

void TMDIFileWindow::OpenFile() {
    if (!KaldoraToolbar || !KaldoraToolbar->IsEnable(cm_MDIFileOpen)) return;
    std::optional<QString> filter = platform::Resources::Program().String(M.Dutch ? 1 : 2);
    if (!filter) qFatal("Kaldora: the file-type filter is missing from the string table");
    platform::FileRequest r;
    r.filter = platform::FilterFromResource(*filter);
    r.filterIndex = 1;
    r.title = M.Dutch ? QStringLiteral("Openen") : QStringLiteral("Open");
    r.flags = platform::OFN_HIDEREADONLY | platform::OFN_PATHMUSTEXIST | platform::OFN_FILEMUSTEXIST;
    std::optional<QString> chosen = Services.GetOpenFileName(HWindow(), r);
    if (chosen) OpenEditor(*chosen);
}

void TMDIFileWindow::CMExit() {
    if (QMainWindow* mw = MainWindow()) mw->close();
}

// ---------------------------------------------------------------- runs

namespace {
// Marks the frame busy for the length of a run command, so that a command
// posted meanwhile (the progress box lets events through) does not start
// inside it.
struct Busy {
    explicit Busy(bool& b) : b_(b) { b_ = true; }
    ~Busy() { b_ = false; }
    bool& b_;
};
}  // namespace

void TMDIFileWindow::CMStartKaldora() {
    if (busy_ || !KaldoraToolbar || !KaldoraToolbar->IsEnable(cm_StartKaldora)) return;
    Busy b(busy_);
    M.runlogPath = std::string(1, 'r');  // the run log in the current directory
    Effects.BeginRunCommand();
    StartKaldora(M, Effects);
    Effects.EndRunCommand();
}

void TMDIFileWindow::CMNextStap() {
    if (busy_ || !KaldoraToolbar || !KaldoraToolbar->IsEnable(cm_NextStap)) return;
    Busy b(busy_);
    Effects.BeginRunCommand();
    NextStap(M, Effects);
    Effects.PasWindowsAan(M);
    Effects.EndRunCommand();
}

void TMDIFileWindow::CMStopKaldora() {
    if (busy_ || !KaldoraToolbar || !KaldoraToolbar->IsEnable(cm_StopKaldora)) return;
    StopKaldora(M, Effects);
}

void TMDIFileWindow::CMSolveFast() {
    // Solve fast has no tool; its menu item is the gate (greyed unless a
    // step-by-step run is going on).
    if (busy_ || !platform::IsMenuItemEnabled(theMenu, cm_SolveFast)) return;
    Busy b(busy_);
    Effects.BeginRunCommand();
    SolveFast(M, Effects);
    Effects.EndRunCommand();
}

// Activates the next child until the one titled `title` is active.
void TMDIFileWindow::BringToFront(const QString& title) {
    for (std::size_t i = 0; i <= MDIChildren().size(); ++i) {
        platform::Window* a = GetActiveChild();
        if (a && a->Caption() == title) break;
        GetNextChild();
    }
}

void TMDIFileWindow::StartNetwork() {
    if (!KaldoraToolbar || !KaldoraToolbar->IsEnable(cm_Network)) return;
    const QString title = QString::fromLatin1(PlaceholderView::kNetworkTitle);
    if (!M.networkwindow) {
        auto* w = new PlaceholderView(this, PlaceholderView::Network, title);
        if (!w->Create()) w->Destroy();
        return;
    }
    BringToFront(title);
}

void TMDIFileWindow::StartDataWindow() {
    if (!KaldoraToolbar || !KaldoraToolbar->IsEnable(cm_Data)) return;
    const QString title = QString::fromLatin1(PlaceholderView::kDataTitle);
    if (!M.datawindow) {
        auto* w = new PlaceholderView(this, PlaceholderView::Data, title);
        if (!w->Create()) w->Destroy();
        return;
    }
    BringToFront(title);
}

// ---------------------------------------------------------------- options

void TMDIFileWindow::CMNamesInWindows() {
    M.NamesInWindows = !M.NamesInWindows;
    platform::CheckMenuItem(theMenu, cm_NamesInWindows, M.NamesInWindows);
}

void TMDIFileWindow::CMKaldoraOptions() { kaldora::CMKaldoraOptions(M, Services, HWindow()); }

void TMDIFileWindow::SwitchLanguage(bool dutch) {
    if (M.Dutch == dutch) return;
    // 1. a maximized child's system menu would stand first in the bar
    const int s = platform::GetMenuItemCount(theMenu) > 7 ? 1 : 0;
    // 2. the Window popup keeps its items (the child list hangs there)
    if (dutch) {
        platform::ModifyMenuText(theMenu, cm_TileChildren, QStringLiteral("&Naast Elkaar"));
        platform::ModifyMenuText(theMenu, cm_CascadeChildren, QStringLiteral("&Trapsgewijs"));
        platform::ModifyMenuText(theMenu, cm_ArrangeIcons, QStringLiteral("&Pictogrammen schikken"));
        platform::ModifyMenuText(theMenu, cm_CloseChildren, QStringLiteral("&Alle Vensters sluiten"));
        platform::ModifyMenuText(theMenu, cm_HorizontalToolbar, QStringLiteral("Knoppenbalk &Horizontaal"));
        platform::ModifyMenuText(theMenu, cm_RightVerticalToolbar, QStringLiteral("Knoppenbalk &Rechts Verticaal"));
        platform::ModifyMenuText(theMenu, cm_LeftVerticalToolbar, QStringLiteral("Knoppenbalk &Links Verticaal"));
    } else {
        platform::ModifyMenuText(theMenu, cm_TileChildren, QStringLiteral("&Tile"));
        platform::ModifyMenuText(theMenu, cm_CascadeChildren, QStringLiteral("&Cascade"));
        platform::ModifyMenuText(theMenu, cm_ArrangeIcons, QStringLiteral("Arrange &Icons"));
        platform::ModifyMenuText(theMenu, cm_CloseChildren, QStringLiteral("C&lose all"));
        platform::ModifyMenuText(theMenu, cm_HorizontalToolbar, QStringLiteral("&Horizontal Toolbar"));
        platform::ModifyMenuText(theMenu, cm_RightVerticalToolbar, QStringLiteral("&Right Vertical Toolbar"));
        platform::ModifyMenuText(theMenu, cm_LeftVerticalToolbar, QStringLiteral("&Left Vertical Toolbar"));
    }
    const char* const* titles = dutch ? kDutchPopups : kEnglishPopups;
    platform::SetPopupTitle(theMenu, s + 4, QString::fromUtf8(titles[4]));
    // 3. the language's menu afresh, with the states of now
    auto sink = [this](int id) { Command(id); };
    HMENU fresh = platform::LoadMenu(dutch ? QStringLiteral("CommandsNL") : QStringLiteral("CommandsENG"),
                                     &menuOwner_, sink);
    (dutch ? DutchMenu : EnglishMenu) = fresh;
    FileMenuItems(EditorCount == 0);
    ChildMenuItems(TotalChilds == 0);
    for (int id : kRunTimeCommands)
        platform::EnableMenuItem(fresh, id, platform::IsMenuItemEnabled(theMenu, id));
    // 4. its popups replace the others
    for (int pos : {0, 1, 2, 3, 5, 6})
        platform::ReplacePopup(theMenu, s + pos, platform::GetSubMenu(fresh, pos), QString::fromUtf8(titles[pos]));
    // 5.
    SetMenu(theMenu);
    platform::CheckMenuItem(theMenu, cm_Dutch, dutch);
    platform::CheckMenuItem(theMenu, cm_English, !dutch);
    if (M.NamesInWindows) platform::CheckMenuItem(theMenu, cm_NamesInWindows, true);
    DrawMenuBar();
    M.Dutch = dutch;
    Services.SetDutch(dutch);
}

// ---------------------------------------------------------------- help

void TMDIFileWindow::CMHelpIndex() {
    Services.WinHelp(HWindow(), QStringLiteral("KALDORA.HLP"), platform::HELP_CONTEXT, M.Dutch ? hc_mainNl : hc_mainEng);
}

void TMDIFileWindow::CMHelpKeyboard() {
    Services.WinHelp(HWindow(), QStringLiteral("KALDORA.HLP"), platform::HELP_CONTEXT,
                     M.Dutch ? hc_keyboardNl : hc_keyboardEng);
}

void TMDIFileWindow::CMHelpHelp() {
    Services.WinHelp(HWindow(), QStringLiteral("WINHELP.HLP"), platform::HELP_CONTENTS, 0);
}

void TMDIFileWindow::CMHelpAbout() {
    TAboutDialog d(HWindow(), M.Dutch);
    d.Execute(Services);
}

}  // namespace kaldora
