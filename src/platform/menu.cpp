#include "platform/menu.h"

namespace kaldora::platform {

namespace {

const char* const kId = "kaldoraCommand";
const char* const kChecked = "kaldoraChecked";

void Fill(QMenu* menu, const std::vector<MenuTemplate::Item>& items, QObject* owner,
          const CommandSink& sink) {
    for (const MenuTemplate::Item& it : items) {
        switch (it.kind) {
        case MenuTemplate::Item::Separator: menu->addSeparator(); break;
        case MenuTemplate::Item::Popup: {
            auto* sub = new QMenu(it.text);
            QObject::connect(owner, &QObject::destroyed, sub, [sub] { delete sub; });
            Fill(sub, it.items, owner, sink);
            menu->addMenu(sub);
            break;
        }
        case MenuTemplate::Item::Command: {
            auto* a = new QAction(it.text, menu);
            a->setProperty(kId, it.id);
            a->setProperty(kChecked, it.checked);
            a->setCheckable(it.checked);
            a->setChecked(it.checked);
            a->setEnabled(!it.grayed);
            // Choosing an item never changes its check mark by itself: the
            // handler sets it.
            QObject::connect(a, &QAction::triggered, a, [a, sink] {
                bool want = a->property(kChecked).toBool();
                a->setCheckable(want);
                a->setChecked(want);
                if (sink) sink(a->property(kId).toInt());
            });
            menu->addAction(a);
            break;
        }
        }
    }
}

}  // namespace

HMENU LoadMenu(const MenuTemplate& t, QObject* owner, const CommandSink& sink) {
    auto* root = new QMenu();
    QObject::connect(owner, &QObject::destroyed, root, [root] { delete root; });
    Fill(root, t.items, owner, sink);
    return root;
}

HMENU LoadMenu(const QString& name, QObject* owner, const CommandSink& sink) {
    const MenuTemplate* t = Resources::Program().Menu(name);
    return t ? LoadMenu(*t, owner, sink) : nullptr;
}

QAction* FindMenuItem(HMENU menu, int id) {
    if (!menu) return nullptr;
    for (QAction* a : menu->actions()) {
        if (QMenu* sub = a->menu()) {
            if (QAction* f = FindMenuItem(sub, id)) return f;
        } else if (!a->isSeparator() && a->property(kId).isValid() && a->property(kId).toInt() == id) {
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

bool ModifyMenuText(HMENU menu, int id, const QString& text) {
    QAction* a = FindMenuItem(menu, id);
    if (a) a->setText(text);
    return a != nullptr;
}

QString MenuItemText(HMENU menu, int id) {
    QAction* a = FindMenuItem(menu, id);
    return a ? a->text() : QString();
}

int GetMenuItemCount(HMENU menu) { return menu ? static_cast<int>(menu->actions().size()) : 0; }

HMENU GetSubMenu(HMENU menu, int pos) {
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

void ReplacePopup(HMENU menu, int pos, HMENU popup, const QString& title) {
    if (!menu || !popup || pos < 0 || pos >= menu->actions().size()) return;
    QAction* old = menu->actions().at(pos);
    QAction* before = pos + 1 < menu->actions().size() ? menu->actions().at(pos + 1) : nullptr;
    menu->removeAction(old);
    popup->setTitle(title);
    menu->insertAction(before, popup->menuAction());
}

QList<int> MenuCommands(HMENU menu) {
    QList<int> out;
    if (!menu) return out;
    for (QAction* a : menu->actions()) {
        if (QMenu* sub = a->menu()) out += MenuCommands(sub);
        else if (a->property(kId).isValid()) out << a->property(kId).toInt();
    }
    return out;
}

}  // namespace kaldora::platform
