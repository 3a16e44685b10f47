// The run control's window effects, done with the frame's real windows: the
// start dialog, closing the children, the tree, network and data views
// (placeholders until the views exist), the menu states, the result boxes,
// and a progress box for long runs solved at once.
#pragma once

#include <QPointer>
#include <chrono>
#include <memory>
#include <vector>

#include "model/effects.h"
#include "views/tree_window.h"

class QDialog;
class QLabel;
class QWidget;

namespace kaldora {

class TMDIFileWindow;

// A small box shown while a run solved at once goes on for longer than its
// delay: pivots and subproblems done, the best value so far, and a Stop
// button that ends the run as the Stop command does.
class RunProgress {
public:
    RunProgress();
    ~RunProgress();
    void Begin();
    // false when the user asked to stop.
    bool Update(const Model& M, QWidget* owner);
    void End();
    bool Visible() const;
    QDialog* widget() const { return box_.data(); }

    // How long a run goes on before the box shows.
    std::chrono::milliseconds delay{500};
    // How often the box refreshes (and the program answers the user).
    std::chrono::milliseconds interval{50};

private:
    using clock = std::chrono::steady_clock;
    clock::time_point start_{}, shown_{};
    QPointer<QDialog> box_;
    QLabel* pivots_ = nullptr;
    QLabel* subproblems_ = nullptr;
    QLabel* best_ = nullptr;
    bool stop_ = false;
    bool wasFinished_ = false;
    int subproblemCount_ = 0;
    bool dutch_ = true;
};

class FrameEffects : public RunEffects, public TreeWindowHost {
public:
    explicit FrameEffects(TMDIFileWindow& frame) : frame_(frame) {}

    bool StartDialog(Model& M) override;
    std::string ActiveEditorFile() override;
    void CloseAllChildren() override;
    void MakeTree(Model& M) override;
    void OpenTreeWindow(Model& M, const std::string& title) override;
    void PasTreeWindowsAan(Model& M) override;
    void PasWindowsAan(Model& M) override;
    void VerwijderTreeWindows(Model& M) override;
    void OpenNetworkView(Model& M) override;
    void OpenDataView(Model& M) override;
    void TileChildren() override;
    void StartMenuItems(bool idle) override;
    void ModifyCommand(int command, bool disable) override;
    void MessageBox(const std::string& text, const std::string& caption, BoxKind kind) override;
    bool Progress(const Model& M) override;

    // What the tree windows ask of the frame.
    Model& TreeModel() override;
    void TreeWindowOpened() override;
    void TreeWindowClosed() override;
    void EnableTool(int command, bool on) override;

    // Repaints every MDI child once.
    void PasAlleWindowsAan();
    // The open tree windows, in creation order.
    std::vector<TTreeMDIChild*> TreeWindows() const;
    // Around a run command: the progress box starts counting and goes away.
    void BeginRunCommand() { progress.Begin(); }
    void EndRunCommand() { progress.End(); }

    RunProgress progress;

private:
    TMDIFileWindow& frame_;
};

}  // namespace kaldora
