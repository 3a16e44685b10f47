// Menu handles as the old window system had them, over QMenu: a menu is a
// list of items (commands with an id, separators, popups). A menu bar menu
// is a QMenu whose items are its popups; the frame shows its items in its
// QMenuBar. Commands are found by id in a menu and all its popups.
//
// A program holds each command's state once, in a CommandState: one QAction
// per command number, which every menu built on that state shows (and the
// toolbar buttons and accelerators read). Enabling, checking or renaming the
// action changes it everywhere at once.
#pragma once

#include <QAction>
#include <QMap>
#include <QMenu>
#include <QString>
#include <functional>

#include "platform/resources.h"

namespace kaldora::platform {

using HMENU = QMenu*;
using CommandSink = std::function<void(int)>;

// One action per command number. Choosing an action calls the sink with its
// number; choosing never changes a check mark by itself (the handler sets it).
class CommandState {
public:
    CommandState(QObject* owner, CommandSink sink);
    // The command's action, made (enabled, unchecked, without text) when it
    // is first asked for.
    QAction* Action(int id);
    // The action, or nullptr when the command has none.
    QAction* Find(int id) const;
    // False for a command without an action.
    bool IsEnabled(int id) const;
    void Enable(int id, bool enable);
    bool IsChecked(int id) const;
    void Check(int id, bool check);
    void SetText(int id, const QString& text);
    QString Text(int id) const;
    // The menu text without its access key and accelerator: "Knippen".
    QString PlainText(int id) const;
    // Takes the texts of a menu template's items (the language switch).
    void Retitle(const MenuTemplate& t);
    QList<int> Ids() const;

private:
    QObject* owner_;
    CommandSink sink_;
    QMap<int, QAction*> actions_;
};

// Builds a menu from a template whose command items are the state's actions;
// an action first made here takes the item's text and greyed and checked
// marks. The menu and its popups are owned by `owner`.
HMENU LoadMenu(const MenuTemplate& t, QObject* owner, CommandState& state);
HMENU LoadMenu(const QString& name, QObject* owner, CommandState& state);

// Builds a menu from a template; every command item calls `sink` with its id
// when chosen. The menu and its popups are owned by `owner`.
HMENU LoadMenu(const MenuTemplate& t, QObject* owner, const CommandSink& sink);
// From the program's resources; nullptr when there is no such template.
HMENU LoadMenu(const QString& name, QObject* owner, const CommandSink& sink);

QAction* FindMenuItem(HMENU menu, int id);
// Enables (true) or disables and greys (false) the item; false when absent.
bool EnableMenuItem(HMENU menu, int id, bool enable);
bool IsMenuItemEnabled(HMENU menu, int id);
bool CheckMenuItem(HMENU menu, int id, bool check);
bool IsMenuItemChecked(HMENU menu, int id);
QString MenuItemText(HMENU menu, int id);

int GetMenuItemCount(HMENU menu);
HMENU GetSubMenu(HMENU menu, int pos);
QString GetMenuItemTitle(HMENU menu, int pos);
// Renames the popup at `pos`, keeping its items.
void SetPopupTitle(HMENU menu, int pos, const QString& title);
// Command ids of the menu and its popups, in menu order.
QList<int> MenuCommands(HMENU menu);

}  // namespace kaldora::platform
