// What a run does to the world outside the model: windows, menus, message
// boxes, the start dialog. The frame implements it with real windows, the batch
// tool for a console, tests with recorders. Every hook defaults to doing
// nothing, so a caller implements only what it has.
#pragma once

#include <string>

#include "model/commands.h"

namespace kaldora {

struct Model;

enum class BoxKind { Information, Stop, Plain };

class RunEffects {
public:
    virtual ~RunEffects() = default;

    // The start dialog on M.dialogBuffer; false when it was not closed with OK.
    virtual bool StartDialog(Model&) { return true; }
    // Full path of the active editor's file, when an editor (not a view) is the
    // active child and its file is not new; empty otherwise.
    virtual std::string ActiveEditorFile() { return {}; }
    virtual std::string CurrentDirectory();

    // false when a child refused to close (Cancel at its save prompt)
    virtual bool CloseAllChildren() { return true; }
    virtual void MakeTree(Model&) {}  // lay out the tree view (TC)
    virtual void OpenTreeWindow(Model&, const std::string& /*title*/) {}
    virtual void PasTreeWindowsAan(Model&) {}     // retitle or create the tree views
    virtual void PasWindowsAan(Model&) {}         // repaint all views
    virtual void VerwijderTreeWindows(Model&) {}  // remove the tree views
    virtual void OpenNetworkView(Model&) {}
    virtual void OpenDataView(Model&) {}
    virtual void TileChildren() {}
    virtual void StartMenuItems(bool /*idle*/) {}
    virtual void ModifyCommand(int /*command*/, bool /*disable*/) {}
    virtual void MessageBox(const std::string& /*text*/, const std::string& /*caption*/, BoxKind) {}

    // Called after every pivot of a run solved at once (and between
    // subproblems of a search). Returning false asks the run to stop as Stop
    // does. Implementations keep it cheap: it runs once per pivot.
    virtual bool Progress(const Model&) { return true; }
};

}  // namespace kaldora
