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
    // Closes the box for the rest of the run command (the result shows).
    void Close();
    bool Visible() const;
    QDialog* widget() const;

    // How long a run goes on before the box shows.
    std::chrono::milliseconds delay{500};
    // How often the box refreshes (and the program answers the user).
    std::chrono::milliseconds interval{50};

private:
    using clock = std::chrono::steady_clock;
    clock::time_point start_{}, shown_{};
    class ProgressDialog;
    // the value fields of the template
    enum { kPivots = 301, kSubproblems = 302, kBest = 303 };
    std::unique_ptr<ProgressDialog> box_;
    bool stop_ = false;
    bool closed_ = false;
    bool wasFinished_ = false;
    int subproblemCount_ = 0;
};

class FrameEffects : public RunEffects, public TreeWindowHost {
public:
    explicit FrameEffects(TMDIFileWindow& frame) : frame_(frame) {}

    bool StartDialog(Model& M) override;
    std::string ActiveEditorFile() override;
    bool CloseAllChildren() override;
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
    int RunDialog(platform::Dialog& d) override;

    // Repaints every MDI child once.
    void PasAlleWindowsAan();
    // The open tree windows, in creation order.
    std::vector<TTreeMDIChild*> TreeWindows() const;
    void PlaceTreePair();
    // Around a run command: the progress box starts counting and goes away.
    void BeginRunCommand() { progress.Begin(); }
    void EndRunCommand() { progress.End(); }

    RunProgress progress;

private:
    TMDIFileWindow& frame_;
};

}  // namespace kaldora
