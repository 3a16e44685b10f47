#include "shell/frame_effects.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/textfile.h"
#include "platform/dialog.h"
#include "run/dialogs/start_dialog.h"
#include "shell/editor.h"
#include "shell/frame.h"
#include "shell/placeholder_views.h"
#include "views/tree_layout.h"

namespace kaldora {

// ---------------------------------------------------------------- progress

RunProgress::RunProgress() = default;
RunProgress::~RunProgress() { End(); }

void RunProgress::Begin() {
    End();
    start_ = clock::now();
    stop_ = false;
    wasFinished_ = false;
    subproblemCount_ = 0;
}

bool RunProgress::Visible() const { return box_ && box_->isVisible(); }

bool RunProgress::Update(const Model& M, QWidget* owner) {
    // a subproblem of the search is done when its run has just ended
    bool ended = M.intgeneral && (M.finished || M.errorcode != 0);
    if (ended && !wasFinished_) ++subproblemCount_;
    wasFinished_ = ended;
    const auto now = clock::now();
    if (!box_) {
        if (now - start_ < delay) return true;
        dutch_ = M.Dutch;
        auto* box = new QDialog(owner);
        box->setObjectName(QStringLiteral("RunProgress"));
        box->setWindowTitle(QStringLiteral("Kaldora"));
        box->setWindowModality(Qt::ApplicationModal);
        box->setFont(platform::DialogFont());
        box->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        auto* v = new QVBoxLayout(box);
        v->addWidget(new QLabel(dutch_ ? QStringLiteral("Kaldora lost het probleem op...")
                                       : QStringLiteral("Kaldora is solving the problem..."), box));
        auto* g = new QGridLayout;
        auto row = [&](int r, const QString& label) {
            g->addWidget(new QLabel(label, box), r, 0);
            auto* value = new QLabel(box);
            value->setAlignment(Qt::AlignRight);
            value->setMinimumWidth(100);
            g->addWidget(value, r, 1);
            return value;
        };
        pivots_ = row(0, dutch_ ? QStringLiteral("Iteraties:") : QStringLiteral("Pivots:"));
        subproblems_ = row(1, dutch_ ? QStringLiteral("Deelproblemen:") : QStringLiteral("Subproblems:"));
        best_ = row(2, dutch_ ? QStringLiteral("Beste waarde:") : QStringLiteral("Best value:"));
        v->addLayout(g);
        auto* stop = new QPushButton(QStringLiteral("&Stop"), box);
        stop->setObjectName(QStringLiteral("StopButton"));
        v->addWidget(stop, 0, Qt::AlignRight);
        QObject::connect(stop, &QPushButton::clicked, box, [this] { stop_ = true; });
        QObject::connect(box, &QDialog::rejected, box, [this] { stop_ = true; });
        box_ = box;
        box->show();
        shown_ = clock::time_point{};
    }
    if (now - shown_ >= interval) {
        pivots_->setText(QString::number(M.counter));
        subproblems_->setText(QString::number(subproblemCount_));
        best_->setText(M.intgeneral && M.BBupper < 1e10 ? QString::fromStdString(Real(M.BBupper, 0, 2))
                                                         : QStringLiteral("-"));
        shown_ = now;
        QApplication::processEvents();
    }
    return !stop_;
}

void RunProgress::End() {
    if (box_) {
        box_->hide();
        delete box_.data();
    }
    box_ = nullptr;
}

// ---------------------------------------------------------------- effects

bool FrameEffects::StartDialog(Model& M) { return RunStartDialog(M, frame_.Services, frame_.HWindow()); }

std::string FrameEffects::ActiveEditorFile() {
    auto* e = dynamic_cast<TFileEditor*>(frame_.GetActiveChild());
    if (!e) return {};
    const QString head = e->Caption().left(10);
    if (head == QLatin1String("Tree/Netwo") || head == QLatin1String("Data after") ||
        head == QLatin1String("Network af"))
        return {};
    if (e->FileName().isEmpty()) return {};
    return e->FileName().toStdString();
}

void FrameEffects::CloseAllChildren() { frame_.CloseChildren(); }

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
    for (platform::Window* w : frame_.MDIChildren())
        if (auto* t = dynamic_cast<TTreeMDIChild*>(w); t && IsTreeTitle(t->WindowTitle)) out.push_back(t);
    return out;
}

// The tree windows are found by their type and told apart by their titles;
// the active child stays where it is, so nothing flickers on a step.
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
    if (trees.size() == 1) OpenTreeWindow(M, (trees[0]->ShowsBefore() ? after : before).toStdString());
}

void FrameEffects::PasWindowsAan(Model& M) {
    if (M.counter > 1 && frame_.TotalChilds > 0) PasAlleWindowsAan();
}

void FrameEffects::PasAlleWindowsAan() {
    for (platform::Window* w : frame_.MDIChildren()) {
        w->Invalidate(true);
        w->UpdateWindow();
    }
}

void FrameEffects::VerwijderTreeWindows(Model&) {
    for (TTreeMDIChild* t : TreeWindows())
        if (t->WindowTitle.leftJustified(10, QLatin1Char(' '), true) == QLatin1String("Tree/Netwo")) t->Destroy();
}

Model& FrameEffects::TreeModel() { return frame_.M; }
void FrameEffects::TreeWindowOpened() {
    frame_.IncTreeChilds();
    frame_.IncTotalChilds();
}
void FrameEffects::TreeWindowClosed() {
    frame_.DecTotalChilds();
    frame_.DecTreeChilds();
}
void FrameEffects::EnableTool(int command, bool on) {
    if (frame_.KaldoraToolbar) frame_.KaldoraToolbar->EnableTool(command, on);
}

void FrameEffects::OpenNetworkView(Model&) { frame_.StartNetwork(); }
void FrameEffects::OpenDataView(Model&) { frame_.StartDataWindow(); }
void FrameEffects::TileChildren() { frame_.TileChildren(); }
void FrameEffects::StartMenuItems(bool idle) { frame_.StartMenuItems(idle); }

void FrameEffects::ModifyCommand(int command, bool disable) {
    frame_.ModifyCommand(command, disable);
    if ((command == cm_Network || command == cm_Data) && frame_.KaldoraToolbar)
        frame_.KaldoraToolbar->EnableTool(command, !disable);
}

void FrameEffects::MessageBox(const std::string& text, const std::string& caption, BoxKind kind) {
    unsigned style = platform::MB_OK;
    if (kind == BoxKind::Stop) style |= platform::MB_ICONSTOP;
    else if (kind == BoxKind::Information) style |= platform::MB_ICONINFORMATION;
    frame_.Services.MessageBox(frame_.HWindow(), QString::fromStdString(text), QString::fromStdString(caption), style);
}

bool FrameEffects::Progress(const Model& M) { return progress.Update(M, frame_.HWindow()); }

}  // namespace kaldora
