#include "shell/frame_effects.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "model/textfile.h"
#include "platform/dialog.h"
#include "run/dialogs/start_dialog.h"
#include "shell/editor.h"
#include "shell/frame.h"
#include "views/tree_layout.h"

namespace kaldora {

// ---------------------------------------------------------------- progress

// The progress box's template "RunProgressNL" / "RunProgressENG"; its Stop
// button (id 2) and Escape do not close it, they ask the run to stop.
class RunProgress::ProgressDialog : public platform::Dialog {
public:
    ProgressDialog(QWidget* owner, bool dutch, bool& stop)
        : platform::Dialog(
              owner, dutch ? QStringLiteral("RunProgressNL") : QStringLiteral("RunProgressENG")),
          stop_(stop) {}
    void Cancel() override { stop_ = true; }

private:
    bool& stop_;
};

RunProgress::RunProgress() = default;
RunProgress::~RunProgress() { End(); }

void RunProgress::Begin() {
    End();
    closed_ = false;
    start_ = clock::now();
    stop_ = false;
    wasFinished_ = false;
    subproblemCount_ = 0;
}

bool RunProgress::Visible() const { return box_ && box_->widget() && box_->widget()->isVisible(); }

bool RunProgress::Update(const Model& M, QWidget* owner) {
    // a subproblem of the search is done when its run has just ended
    bool ended = M.intgeneral && (M.finished || M.errorcode != 0);
    if (ended && !wasFinished_) ++subproblemCount_;
    wasFinished_ = ended;
    const auto now = clock::now();
    if (closed_) return !stop_;
    if (!box_) {
        if (now - start_ < delay) return true;
        // the box is a dialog from its template, shown without waiting:
        // the run goes on and refreshes it; Stop (or Escape) asks it to end
        box_ = std::make_unique<ProgressDialog>(owner, M.Dutch, stop_);
        if (box_->Status != 0) {
            box_.reset();
            closed_ = true;  // no template: the run goes on without the box
            return !stop_;
        }
        QDialog* w = box_->widget();
        w->setObjectName(QStringLiteral("RunProgress"));
        w->setWindowModality(Qt::ApplicationModal);
        if (QAbstractButton* b = box_->Button(platform::IDCANCEL))
            b->setObjectName(QStringLiteral("StopButton"));
        box_->SetupWindow();
        w->show();
        shown_ = clock::time_point{};
    }
    if (now - shown_ >= interval) {
        box_->SetDlgItemText(kPivots, QString::number(M.counter));
        box_->SetDlgItemText(kSubproblems, QString::number(subproblemCount_));
        box_->SetDlgItemText(kBest, M.intgeneral && M.BBupper < 1e10
                                        ? QString::fromStdString(Real(M.BBupper, 0, 2))
                                        : QStringLiteral("-"));
        shown_ = now;
        QApplication::processEvents();
    }
    return !stop_;
}

void RunProgress::Close() {
    End();
    closed_ = true;
}

void RunProgress::End() {
    if (box_ && box_->widget()) box_->widget()->hide();
    box_.reset();
}

QDialog* RunProgress::widget() const { return box_ ? box_->widget() : nullptr; }

// ---------------------------------------------------------------- effects

bool FrameEffects::StartDialog(Model& M) {
    return RunStartDialog(M, frame_.Services, frame_.HWindow());
}

std::string FrameEffects::ActiveEditorFile() {
    auto* e = dynamic_cast<TFileEditor*>(frame_.GetActiveChild());
    if (!e || e->FileName().isEmpty()) return {};
    return QFileInfo(e->FileName()).absoluteFilePath().toStdString();
}

// The new run reads its problem afresh: node positions moved in this one
// are asked for first.
bool FrameEffects::CloseAllChildren() {
    return frame_.CloseChildren() && frame_.KeepNodePositions();
}

void FrameEffects::MakeTree(Model& M) {
    if (M.generalized) kaldora::MakeGenTree(M);
    else kaldora::MakeTree(M);
}

void FrameEffects::OpenTreeWindow(Model& M, const std::string& title) {
    auto* w = new TTreeMDIChild(&frame_, *this, QString::fromStdString(title), M.counter);
    if (!w->Create()) w->Destroy();
}

std::vector<TTreeMDIChild*> FrameEffects::TreeWindows() const {
    std::vector<TTreeMDIChild*> out;
    for (platform::MDIChild* w : frame_.Children(platform::ChildKind::TreeView))
        if (auto* t = dynamic_cast<TTreeMDIChild*>(w); t && IsTreeTitle(t->WindowTitle))
            out.push_back(t);
    return out;
}

// The tree windows are found by their kind and told apart by their titles:
// a "before" window takes the new "before" title, an "after" window the new
// "after" title, and a missing one of the pair is made. The active child
// stays where it is, so nothing flickers on a step.
void FrameEffects::PasTreeWindowsAan(Model& M) {
    MakeTree(M);
    const QString before = TreeTitleBefore(M.counter);
    const QString after = TreeTitleAfter(M.counter);
    const std::vector<TTreeMDIChild*> trees = TreeWindows();
    if (trees.empty()) {
        OpenTreeWindow(M, before.toStdString());
        OpenTreeWindow(M, after.toStdString());
        return;
    }
    for (TTreeMDIChild* t : trees) t->SetCaption(t->ShowsBefore() ? before : after);
    if (trees.size() == 1) {
        OpenTreeWindow(M, (trees[0]->ShowsBefore() ? after : before).toStdString());
        // the pair a run makes at its first pivot stands side by side
        if (M.counter <= 1) PlaceTreePair();
    }
}

// "Before" left of "after", each half of the client, so that the first pivot
// of a lesson can be read without the new "after" window covering the
// "before" one, as a cascade would. Only where each half still holds the
// whole caption line (560 pixels and the window's frame); on a narrower
// client the cascade stays.
void FrameEffects::PlaceTreePair() {
    TTreeMDIChild* b = nullptr;
    TTreeMDIChild* a = nullptr;
    for (TTreeMDIChild* t : TreeWindows()) (t->ShowsBefore() ? b : a) = t;
    QMdiArea* mdi = frame_.MDIClient();
    if (!b || !a || !mdi || !b->SubWindow() || !a->SubWindow()) return;
    const QRect area = mdi->contentsRect();
    const int W = area.width(), H = area.height();
    const int frameWidth = b->SubWindow()->width() - b->GetClientRect().width();
    if (W / 2 < 560 + frameWidth || H < 200) return;
    b->SubWindow()->setGeometry(QRect(0, 0, W / 2, H));
    a->SubWindow()->setGeometry(QRect(W / 2, 0, W - W / 2, H));
}

void FrameEffects::PasWindowsAan(Model& M) {
    if (M.counter > 1 && frame_.TotalChilds() > 0) PasAlleWindowsAan();
}

// Every child is marked for a full repaint; Qt paints each once when the
// event loop next runs, however often a command asks (a step asks twice).
void FrameEffects::PasAlleWindowsAan() {
    for (platform::Window* w : frame_.MDIChildren()) w->Invalidate(true);
}

void FrameEffects::VerwijderTreeWindows(Model&) {
    for (TTreeMDIChild* t : TreeWindows())
        if (t->WindowTitle.leftJustified(10, QLatin1Char(' '), true) == QLatin1String("Tree/Netwo"))
            t->Destroy();
}

Model& FrameEffects::TreeModel() { return frame_.M; }
int FrameEffects::RunDialog(platform::Dialog& d) { return d.Execute(frame_.Services); }

void FrameEffects::OpenNetworkView(Model&) { frame_.StartNetwork(); }
void FrameEffects::OpenDataView(Model&) { frame_.StartDataWindow(); }
void FrameEffects::TileChildren() { frame_.TileChildren(); }
void FrameEffects::StartMenuItems(bool idle) { frame_.StartMenuItems(idle); }
void FrameEffects::ModifyCommand(int command, bool disable) {
    frame_.ModifyCommand(command, disable);
}

void FrameEffects::MessageBox(const std::string& text, const std::string& caption, BoxKind kind) {
    // a message ends the run: the progress box, with its Stop button, goes
    // before the message shows
    progress.Close();
    unsigned style = platform::MB_OK;
    if (kind == BoxKind::Stop) style |= platform::MB_ICONSTOP;
    else if (kind == BoxKind::Information) style |= platform::MB_ICONINFORMATION;
    frame_.Services.MessageBox(frame_.HWindow(), QString::fromStdString(text),
                               QString::fromStdString(caption), style);
}

bool FrameEffects::Progress(const Model& M) { return progress.Update(M, frame_.HWindow()); }

}  // namespace kaldora
