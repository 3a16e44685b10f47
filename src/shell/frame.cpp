#include "shell/frame.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSettings>

#include "files/save_sections.h"
#include "model/messages.h"
#include "platform/dialog.h"
#include "platform/resources.h"
#include "run/dialogs/start_dialog.h"
#include "run/run.h"
#include "shell/about.h"
#include "shell/editor.h"
#include "shell/network_host.h"
#include "views/data_window.h"

namespace kaldora {

namespace {

// Popup titles after a language switch, by menu-bar position.
const char* const kDutchPopups[7] = {"&Bestand", "Be&werken", "&Zoeken", "Start&Kaldora",
                                     "&Venster", "&Opties",   "&Help"};
const char* const kEnglishPopups[7] = {"&File",   "&Edit",    "&Search", "Start&Kaldora",
                                       "&Window", "&Options", "&Help"};

// The Window popup's items keep texts of their own after a switch.
struct WindowText {
    int id;
    const char* nl;
    const char* en;
};
const WindowText kWindowTexts[] = {
    {cm_TileChildren, "&Naast Elkaar", "&Tile"},
    {cm_CascadeChildren, "&Trapsgewijs", "&Cascade"},
    {cm_ArrangeIcons, "&Pictogrammen schikken", "Arrange &Icons"},
    {cm_CloseChildren, "&Alle Vensters sluiten", "C&lose all"},
    {cm_HorizontalToolbar, "Knoppenbalk &Horizontaal", "&Horizontal Toolbar"},
    {cm_RightVerticalToolbar, "Knoppenbalk &Rechts Verticaal", "&Right Vertical Toolbar"},
    {cm_LeftVerticalToolbar, "Knoppenbalk &Links Verticaal", "&Left Vertical Toolbar"},
};

// The command table: every command the frame handles, with its handler.
// Commands that no menu carries (the network window's label buttons) bring
// the texts their toolbar tooltips show; the others take theirs from the
// menu templates. A command the frame does not handle itself (the editors'
// and the views' own) has no handler here: the route offers it to the active
// child first.
struct CommandEntry {
    int id;
    void (TMDIFileWindow::*handler)();
    const char* nl = nullptr;
    const char* en = nullptr;
};
const CommandEntry kCommands[] = {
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
    {cm_FastIntegerSearch, &TMDIFileWindow::CMFastIntegerSearch},
    {cm_Dutch, &TMDIFileWindow::CMDutch},
    {cm_English, &TMDIFileWindow::CMEnglish},
    {cm_HelpIndex, &TMDIFileWindow::CMHelpIndex},
    {cm_HelpKeyboard, &TMDIFileWindow::CMHelpKeyboard},
    {cm_HelpHelp, &TMDIFileWindow::CMHelpHelp},
    {cm_HelpAbout, &TMDIFileWindow::CMHelpAbout},
    {cm_CostInNetwork, nullptr, "Kosten", "Costs"},
    {cm_FlowInNetwork, nullptr, "Stromen", "Flows"},
    {cm_CapInNetwork, nullptr, "Capaciteiten", "Capacities"},
    {cm_MargCInNetwork, nullptr, "Gereduceerde kosten", "Reduced costs"},
    {cm_MultInNetwork, nullptr, "Multiplicatoren", "Multipliers"},
};

const int kEditingCommands[] = {cm_FileSave,  cm_FileSaveAs,  cm_EditCut,     cm_EditCopy,
                                cm_EditPaste, cm_EditDelete,  cm_EditClear,   cm_EditUndo,
                                cm_EditFind,  cm_EditReplace, cm_EditFindNext};
const int kWindowCommands[] = {cm_ArrangeIcons, cm_TileChildren, cm_CascadeChildren,
                               cm_CloseChildren};

const char* const kSettingsGeometry = "frame/geometry";

}  // namespace

TMDIFileWindow::TMDIFileWindow(Model& model, platform::UserServices& services)
    : platform::MDIFrame(QStringLiteral("Kaldora for Windows"), nullptr),
      M(model),
      Services(services),
      Effects(*this) {
    // one menu on the shared actions; the language switch retitles it
    theMenu = platform::LoadMenu(QStringLiteral("CommandsNL"), &menuOwner_, Commands());
    for (const CommandEntry& c : kCommands)
        if (c.nl) Commands().SetText(c.id, QString::fromUtf8(c.nl));
    SetWindowMenuPos(4);
    SetMenu(theMenu);
    Attr.icon = platform::LoadIcon(QStringLiteral("graphicon"));

    // init: the toolbar along the top; its buttons show the commands' states
    KaldoraToolbar = std::make_unique<TToolbar>(this, QStringLiteral("Toolbar_1"), tbHorizontal);
    UpdateCommands();
}

TMDIFileWindow::~TMDIFileWindow() {
    exists_ = false;
    // the children go first, while the frame they report to still exists
    for (platform::Window* w : MDIChildren()) w->Destroy();
    KaldoraToolbar.reset();
}

void TMDIFileWindow::SetupWindow() {
    if (KaldoraToolbar && KaldoraToolbar->Status == 0) KaldoraToolbar->Create();
    exists_ = true;
    M.Dutch = true;
    M.NamesInWindows = true;
    Services.SetDutch(true);
    platform::CheckMenuItem(theMenu, cm_HorizontalToolbar, true);
    platform::CheckMenuItem(theMenu, cm_Dutch, true);
    platform::CheckMenuItem(theMenu, cm_NamesInWindows, true);
    UpdateCommands();
    if (QMainWindow* mw = MainWindow()) {
        mw->setWindowIcon(Attr.icon);
        // the size and place of the last session, when they still fit a
        // screen; else most of the screen the frame starts on
        QSettings settings;
        const QByteArray saved = settings.value(QLatin1String(kSettingsGeometry)).toByteArray();
        if (saved.isEmpty() || !mw->restoreGeometry(saved)) {
            QScreen* screen = mw->screen() ? mw->screen() : QGuiApplication::primaryScreen();
            const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
            const QSize size(std::max(640, avail.width() * 4 / 5),
                             std::max(480, avail.height() * 4 / 5));
            const QSize fit = size.boundedTo(avail.size());
            mw->resize(fit);
            mw->move(avail.center() - QPoint(fit.width() / 2, fit.height() / 2));
        }
    }
}

void TMDIFileWindow::SaveGeometry() {
    if (QMainWindow* mw = MainWindow())
        QSettings().setValue(QLatin1String(kSettingsGeometry), mw->saveGeometry());
}

bool TMDIFileWindow::FrameCommand(int id) {
    for (const CommandEntry& c : kCommands)
        if (c.id == id && c.handler) {
            (this->*(c.handler))();
            return true;
        }
    return false;
}

bool TMDIFileWindow::CanClose() {
    if (!platform::MDIFrame::CanClose() || !KeepNodePositions()) return false;
    SaveGeometry();
    // the help window goes with the program; left open, it would keep the
    // program running after its frame had gone
    Services.WinHelp(HWindow(), QStringLiteral("KALDORA.HLP"), platform::HELP_QUIT, 0);
    return true;
}

// redoClientRect: each child window of the frame (the toolbar) takes its
// strip; the MDI client gets what remains.
void TMDIFileWindow::LayoutClient() {
    QWidget* client = ClientWidget();
    if (!client) return;
    platform::Rect rc{0, 0, client->width(), client->height()};
    for (platform::Window* w : ChildWindows())
        platform::SendMessage(w, am_CalcParentClientRect, AllowRepaint,
                              reinterpret_cast<platform::LPARAM>(&rc));
    if (MDIClient()) MDIClient()->setGeometry(rc.toQRect());
}

// ---------------------------------------------------------------- command states

void TMDIFileWindow::ModifyCommand(int id, bool disable) {
    runEnabled_[id] = !disable;
    if (id != cm_Network && id != cm_Data && id != cm_SaveSolution) Commands().Enable(id, !disable);
    UpdateCommands();
}

void TMDIFileWindow::StartMenuItems(bool idle) {
    idle_ = idle;
    if (M.generalized) optionsOff_ = !idle;
    UpdateCommands();
}

void TMDIFileWindow::UpdateCommands() {
    platform::CommandState& c = Commands();
    // editing: while an editor is open; the window commands: while any child is
    const bool editors = exists_ && EditorCount() > 0;
    for (int id : kEditingCommands) c.Enable(id, editors);
    const bool children = exists_ && TotalChilds() > 0;
    for (int id : kWindowCommands) c.Enable(id, children);
    // the run
    for (int id : {cm_StartKaldora, cm_MDIFileNew, cm_MDIFileOpen}) c.Enable(id, idle_);
    for (int id : {cm_NextStap, cm_StopKaldora, cm_SolveFast}) c.Enable(id, !idle_);
    c.Enable(cm_KaldoraOptions, !optionsOff_);
    for (int id : {cm_Network, cm_Data, cm_SaveSolution}) c.Enable(id, runEnabled_[id]);
    // the views: the flags the run control reads, Save Network while a
    // network window is open, the label buttons for the active network window
    // (and multipliers for a generalized network, also in a tree window
    // that draws the network)
    M.networkwindow = CountChildren(platform::ChildKind::NetworkView) > 0;
    M.datawindow = CountChildren(platform::ChildKind::DataView) > 0;
    c.Enable(cm_SaveNetwork, M.networkwindow);
    const platform::ChildKind active = ActiveKind();
    const bool network = active == platform::ChildKind::NetworkView;
    for (int id : {cm_CostInNetwork, cm_FlowInNetwork, cm_CapInNetwork, cm_MargCInNetwork})
        c.Enable(id, network);
    c.Enable(
        cm_MultInNetwork,
        M.generalized && (network || (active == platform::ChildKind::TreeView && M.TekenNetwerk)));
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
    if (!IsCommandEnabled(cm_MDIFileOpen)) return;
    std::optional<QString> filter = platform::Resources::Program().String(M.Dutch ? 1 : 2);
    if (!filter) qFatal("Kaldora: the file-type filter is missing from the string table");
    platform::FileRequest r;
    r.filter = platform::FilterFromResource(*filter);
    r.filterIndex = 1;
    r.title = M.Dutch ? QStringLiteral("Openen") : QStringLiteral("Open");
    r.flags =
        platform::OFN_HIDEREADONLY | platform::OFN_PATHMUSTEXIST | platform::OFN_FILEMUSTEXIST;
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
    if (busy_ || !IsCommandEnabled(cm_StartKaldora)) return;
    Busy b(busy_);
    M.runlogPath = std::string(1, 'r');  // the run log in the current directory
    Effects.BeginRunCommand();
    StartKaldora(M, Effects);
    Effects.EndRunCommand();
}

void TMDIFileWindow::CMNextStap() {
    if (busy_ || !IsCommandEnabled(cm_NextStap)) return;
    Busy b(busy_);
    Effects.BeginRunCommand();
    NextStap(M, Effects);
    Effects.PasWindowsAan(M);
    Effects.EndRunCommand();
}

void TMDIFileWindow::CMStopKaldora() {
    if (busy_ || !IsCommandEnabled(cm_StopKaldora)) return;
    StopKaldora(M, Effects);
}

void TMDIFileWindow::CMSolveFast() {
    if (busy_ || !IsCommandEnabled(cm_SolveFast)) return;
    Busy b(busy_);
    Effects.BeginRunCommand();
    SolveFast(M, Effects);
    Effects.EndRunCommand();
}

// A view command opens its window, or brings the open one to the front.
void TMDIFileWindow::StartNetwork() {
    if (!IsCommandEnabled(cm_Network)) return;
    std::vector<platform::MDIChild*> open = Children(platform::ChildKind::NetworkView);
    if (!open.empty()) {
        ActivateChild(open.front());
        return;
    }
    auto* w = new TNetworkChild(this, std::make_unique<FrameNetworkHost>(*this),
                                QString::fromLatin1(TNetworkChild::kTitle));
    if (!w->Create()) w->Destroy();
}

void TMDIFileWindow::StartDataWindow() {
    if (!IsCommandEnabled(cm_Data)) return;
    std::vector<platform::MDIChild*> open = Children(platform::ChildKind::DataView);
    if (!open.empty()) {
        ActivateChild(open.front());
        return;
    }
    auto* w = new TDataMDIChild(this, M, Services, QString::fromLatin1(TDataMDIChild::kTitle));
    if (!w->Create()) w->Destroy();
}

// ---------------------------------------------------------------- saving

// Both write into the run's problem file; a failure is shown and the file is
// left as it was (files/save_sections.h).
void TMDIFileWindow::CMSaveNetwork() { SaveNetwork(); }

bool TMDIFileWindow::SaveNetwork() {
    const SaveResult r = SaveNetworkFile(M, ProblemPath());
    if (r.ok) nodesMoved_ = false;
    ShowSaveResult(r);
    return r.ok;
}

bool TMDIFileWindow::KeepNodePositions() {
    if (!nodesMoved_) return true;
    const QString file = QString::fromStdString(ProblemPath());
    const int a = Services.MessageBox(
        HWindow(),
        (M.Dutch ? QStringLiteral("De plaatsen van de knopen zijn gewijzigd.\nOpslaan in %1?")
                 : QStringLiteral("The positions of the nodes have changed.\nSave them in %1?"))
            .arg(file),
        QStringLiteral("Kaldora"), platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
    if (a == platform::IDCANCEL) return false;
    if (a == platform::IDYES) return SaveNetwork();
    nodesMoved_ = false;
    return true;
}
void TMDIFileWindow::CMSaveSolution() { ShowSaveResult(SaveSolutionFile(M, ProblemPath())); }

std::string TMDIFileWindow::ProblemPath() const {
    return M.inputPath.empty() ? M.inputfile : M.inputPath;
}

void TMDIFileWindow::ShowSaveResult(const SaveResult& r) {
    if (r.ok) {
        ReloadSavedEditors();
        return;
    }
    Services.MessageBox(HWindow(), QString::fromStdString(r.message),
                        QString::fromStdString(Text(Msg::SaveCaption, M.Dutch)),
                        platform::MB_OK | platform::MB_ICONSTOP);
}

// An editor open on the problem file shows what the save wrote: it reads the
// file again, unless it holds changes of its own, which it keeps (saving
// them would undo the save, so the user is told).
void TMDIFileWindow::ReloadSavedEditors() {
    const QFileInfo saved(QString::fromStdString(ProblemPath()));
    for (platform::MDIChild* c : Children(platform::ChildKind::Editor)) {
        auto* e = dynamic_cast<platform::FileWindow*>(c);
        if (!e || e->FileName().isEmpty()) continue;
        const QFileInfo f(e->FileName());
        if (!f.exists() || f.canonicalFilePath() != saved.canonicalFilePath()) continue;
        if (!e->IsModified()) {
            e->Read();
            continue;
        }
        Services.MessageBox(HWindow(),
                            QString::fromStdString(Text(Msg::SaveChangedEditor, M.Dutch,
                                                        {e->FileName().toStdString()})),
                            QString::fromStdString(Text(Msg::SaveInfoCaption, M.Dutch)),
                            platform::MB_OK | platform::MB_ICONINFORMATION);
    }
}

// ---------------------------------------------------------------- options

void TMDIFileWindow::CMNamesInWindows() {
    M.NamesInWindows = !M.NamesInWindows;
    platform::CheckMenuItem(theMenu, cm_NamesInWindows, M.NamesInWindows);
    // the open pictures follow the check mark at once, as after a language
    // switch: the names would otherwise change only with the next step
    Effects.PasAlleWindowsAan();
}

void TMDIFileWindow::CMKaldoraOptions() { kaldora::CMKaldoraOptions(M, Services, HWindow()); }

// The best-bound search for integer runs started with Solve Direct; off, and
// in step-by-step runs always, the search is the depth-first one.
void TMDIFileWindow::CMFastIntegerSearch() {
    M.BestBoundSearch = !M.BestBoundSearch;
    platform::CheckMenuItem(theMenu, cm_FastIntegerSearch, M.BestBoundSearch);
}

// The menus are one set of actions: a switch retitles them from the other
// language's template, with their enabled and checked states as they are.
void TMDIFileWindow::SwitchLanguage(bool dutch) {
    if (M.Dutch == dutch) return;
    const platform::MenuTemplate* t = platform::Resources::Program().Menu(
        dutch ? QStringLiteral("CommandsNL") : QStringLiteral("CommandsENG"));
    if (t) Commands().Retitle(*t);
    for (const WindowText& w : kWindowTexts)
        Commands().SetText(w.id, QString::fromUtf8(dutch ? w.nl : w.en));
    for (const CommandEntry& c : kCommands)
        if (c.nl) Commands().SetText(c.id, QString::fromUtf8(dutch ? c.nl : c.en));
    const char* const* titles = dutch ? kDutchPopups : kEnglishPopups;
    for (int pos = 0; pos < 7; ++pos)
        platform::SetPopupTitle(theMenu, pos, QString::fromUtf8(titles[pos]));
    SetMenu(theMenu);
    platform::CheckMenuItem(theMenu, cm_Dutch, dutch);
    platform::CheckMenuItem(theMenu, cm_English, !dutch);
    if (M.NamesInWindows) platform::CheckMenuItem(theMenu, cm_NamesInWindows, true);
    if (M.BestBoundSearch) platform::CheckMenuItem(theMenu, cm_FastIntegerSearch, true);
    DrawMenuBar();
    M.Dutch = dutch;
    Services.SetDutch(dutch);
    // the open views draw their texts in the new language at once: a window
    // left as it was would go on showing the old language beside the new
    // menus until the next step
    Effects.PasAlleWindowsAan();
}

// ---------------------------------------------------------------- help

void TMDIFileWindow::CMHelpIndex() {
    Services.WinHelp(HWindow(), QStringLiteral("KALDORA.HLP"), platform::HELP_CONTEXT,
                     M.Dutch ? hc_mainNl : hc_mainEng);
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
