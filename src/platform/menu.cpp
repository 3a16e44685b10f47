/*
 * Turns parsed menu templates into QMenu trees and finds their commands again by number or
 * position. Fill walks a template and leaves the making of each command's action to its caller, so
 * one walk serves both kinds of menu: with a sink each item gets an action of its own, with a
 * CommandState it gets the shared one. Load a menu before enabling or checking its commands, since
 * a shared action takes the template's text and marks only when the load is what makes it.
 */
#include "platform/menu.h"

namespace kaldora::platform {

namespace {

const char* const kId = "kaldoraCommand";
// The wanted mark is stored apart because Qt flips a checkable action's own mark before it emits
// triggered.
const char* const kChecked = "kaldoraChecked";

// Choosing an item never changes its check mark by itself: the handler
// sets it.
void Wire(QAction* a, int id, bool checked, const CommandSink& sink) {
    a->setProperty(kId, id);
    a->setProperty(kChecked, checked);
    a->setCheckable(checked);
    a->setChecked(checked);
    // Qt has by now flipped a checked action to unchecked, so the stored mark is put back. This
    // must come before the sink is called, or it would undo a change made by the handler.
    QObject::connect(a, &QAction::triggered, a, [a, sink] {
        bool want = a->property(kChecked).toBool();
        a->setCheckable(want);
        a->setChecked(want);
        if (sink) sink(a->property(kId).toInt());
    });
}

using ItemAction = std::function<QAction*(QMenu*, const MenuTemplate::Item&)>;

void Fill(QMenu* menu, const std::vector<MenuTemplate::Item>& items, QObject* owner,
          const ItemAction& make) {
    for (const MenuTemplate::Item& it : items) {
        switch (it.kind) {
        case MenuTemplate::Item::Separator: menu->addSeparator(); break;
        case MenuTemplate::Item::Popup: {
            auto* sub = new QMenu(it.text);
            // addMenu takes no ownership, and a QMenu's parent must be a widget while the owner is
            // a plain QObject, so the owner's destroyed signal deletes the popup. If the popup
            // goes first, the connection goes with it.
            QObject::connect(owner, &QObject::destroyed, sub, [sub] { delete sub; });
            Fill(sub, it.items, owner, make);
            menu->addMenu(sub);
            break;
        }
        case MenuTemplate::Item::Command: menu->addAction(make(menu, it)); break;
        }
    }
}

void CollectTexts(const std::vector<MenuTemplate::Item>& items, QMap<int, QString>& out) {
    for (const MenuTemplate::Item& it : items) {
        if (it.kind == MenuTemplate::Item::Popup) CollectTexts(it.items, out);
        else if (it.kind == MenuTemplate::Item::Command) out[it.id] = it.text;
    }
}

}  // namespace

HMENU LoadMenu(const MenuTemplate& t, QObject* owner, const CommandSink& sink) {
    auto* root = new QMenu();
    QObject::connect(owner, &QObject::destroyed, root, [root] { delete root; });
    // The sink is referred to only while Fill runs; Wire copies it into each connection, so the
    // caller's object need not outlive this call.
    Fill(root, t.items, owner, [&sink](QMenu* menu, const MenuTemplate::Item& it) {
        auto* a = new QAction(it.text, menu);
        Wire(a, it.id, it.checked, sink);
        a->setEnabled(!it.grayed);
        return a;
    });
    return root;
}

HMENU LoadMenu(const MenuTemplate& t, QObject* owner, CommandState& state) {
    auto* root = new QMenu();
    QObject::connect(owner, &QObject::destroyed, root, [root] { delete root; });
    Fill(root, t.items, owner, [&state](QMenu*, const MenuTemplate::Item& it) {
        // Asked before Action(), which would make the action and hide that it is new. If a second
        // menu lists command 40 with another text, the first text and marks stay.
        const bool fresh = state.Find(it.id) == nullptr;
        QAction* a = state.Action(it.id);
        if (fresh) {
            a->setText(it.text);
            a->setEnabled(!it.grayed);
            state.Check(it.id, it.checked);
        }
        return a;
    });
    return root;
}

HMENU LoadMenu(const QString& name, QObject* owner, CommandState& state) {
    const MenuTemplate* t = Resources::Program().Menu(name);
    return t ? LoadMenu(*t, owner, state) : nullptr;
}

// ---------------------------------------------------------------- CommandState

CommandState::CommandState(QObject* owner, CommandSink sink)
    : owner_(owner), sink_(std::move(sink)) {}

QAction* CommandState::Action(int id) {
    if (QAction* a = actions_.value(id, nullptr)) return a;
    auto* a = new QAction(owner_);
    Wire(a, id, false, sink_);
    actions_.insert(id, a);
    return a;
}

QAction* CommandState::Find(int id) const { return actions_.value(id, nullptr); }

bool CommandState::IsEnabled(int id) const {
    QAction* a = Find(id);
    return a && a->isEnabled();
}

void CommandState::Enable(int id, bool enable) {
    QAction* a = Action(id);
    if (a->isEnabled() != enable) a->setEnabled(enable);
}

bool CommandState::IsChecked(int id) const {
    QAction* a = Find(id);
    // Reads the property, since isChecked() is flipped for a moment while a chosen item is being
    // handled.
    return a && a->property(kChecked).toBool();
}

void CommandState::Check(int id, bool check) {
    QAction* a = Action(id);
    a->setProperty(kChecked, check);
    a->setCheckable(check);
    a->setChecked(check);
}

void CommandState::SetText(int id, const QString& text) { Action(id)->setText(text); }

QString CommandState::Text(int id) const {
    QAction* a = Find(id);
    return a ? a->text() : QString();
}

// With the text "K&nippen", a tab and "Ctrl+X", the tab cuts off the key and the loop drops the
// single ampersand, which leaves "Knippen"; "A && B" becomes "A & B".
QString CommandState::PlainText(int id) const {
    QString t = Text(id);
    if (qsizetype tab = t.indexOf(QLatin1Char('\t')); tab >= 0) t.truncate(tab);
    QString out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == QLatin1Char('&')) {
            if (i + 1 < t.size() && t[i + 1] == QLatin1Char('&')) out += QLatin1Char('&'), ++i;
            continue;
        }
        out += t[i];
    }
    return out;
}

void CommandState::Retitle(const MenuTemplate& t) {
    QMap<int, QString> texts;
    CollectTexts(t.items, texts);
    // Numbers without an action are passed over, so this creates nothing. Popup titles have no
    // number and need SetPopupTitle.
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        if (QAction* a = Find(it.key())) a->setText(it.value());
}

QList<int> CommandState::Ids() const { return actions_.keys(); }

HMENU LoadMenu(const QString& name, QObject* owner, const CommandSink& sink) {
    const MenuTemplate* t = Resources::Program().Menu(name);
    return t ? LoadMenu(*t, owner, sink) : nullptr;
}

// Searches depth first and returns the first match. In a menu built with a sink, a repeated number
// has separate actions and EnableMenuItem changes just the first; in a CommandState menu it
// changes the shared one.
QAction* FindMenuItem(HMENU menu, int id) {
    if (!menu) return nullptr;
    for (QAction* a : menu->actions()) {
        if (QMenu* sub = a->menu()) {
            if (QAction* f = FindMenuItem(sub, id)) return f;
        } else if (!a->isSeparator() && a->property(kId).isValid() &&
                   a->property(kId).toInt() == id) {
            return a;
        }
    }
    return nullptr;
}

bool EnableMenuItem(HMENU menu, int id, bool enable) {
    QAction* a = FindMenuItem(menu, id);
    if (a) a->setEnabled(enable);
    return a != nullptr;
}

bool IsMenuItemEnabled(HMENU menu, int id) {
    QAction* a = FindMenuItem(menu, id);
    return a && a->isEnabled();
}

bool CheckMenuItem(HMENU menu, int id, bool check) {
    QAction* a = FindMenuItem(menu, id);
    if (!a) return false;
    a->setProperty(kChecked, check);
    a->setCheckable(check);
    a->setChecked(check);
    return true;
}

bool IsMenuItemChecked(HMENU menu, int id) {
    QAction* a = FindMenuItem(menu, id);
    return a && a->property(kChecked).toBool();
}

QString MenuItemText(HMENU menu, int id) {
    QAction* a = FindMenuItem(menu, id);
    return a ? a->text() : QString();
}

int GetMenuItemCount(HMENU menu) { return menu ? static_cast<int>(menu->actions().size()) : 0; }

HMENU GetSubMenu(HMENU menu, int pos) {
    // Positions count separators too: with a separator at 1, the popup after it is at 2. A command
    // item has no submenu and also gives nullptr.
    if (!menu || pos < 0 || pos >= menu->actions().size()) return nullptr;
    return menu->actions().at(pos)->menu();
}

QString GetMenuItemTitle(HMENU menu, int pos) {
    if (!menu || pos < 0 || pos >= menu->actions().size()) return {};
    return menu->actions().at(pos)->text();
}

void SetPopupTitle(HMENU menu, int pos, const QString& title) {
    if (HMENU sub = GetSubMenu(menu, pos)) sub->setTitle(title);
}

QList<int> MenuCommands(HMENU menu) {
    QList<int> out;
    if (!menu) return out;
    for (QAction* a : menu->actions()) {
        // A popup's numbers come in at the popup's place; separators carry no number and drop out.
        if (QMenu* sub = a->menu()) out += MenuCommands(sub);
        else if (a->property(kId).isValid()) out << a->property(kId).toInt();
    }
    return out;
}

}  // namespace kaldora::platform
