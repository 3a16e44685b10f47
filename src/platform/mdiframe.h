// The MDI frame window: a QMainWindow with the menu bar, a client area in
// which the frame lays out its child windows (the toolbar) and the MDI client
// (a QMdiArea) holding the MDI children. Menu items, accelerators and child
// windows and toolbar buttons all deliver command numbers to Command(), along
// one route: a command whose action is disabled is dropped; otherwise the
// active MDI child is offered it first, then the frame's own table
// (FrameCommand). Each command's state is held once, in the frame's
// CommandState, which its menus show and its toolbar and keys read.
//
// The frame knows its MDI children and what kind each is (MDIChild::Kind),
// so the program finds editors and views by their kind, and it is told
// (ChildrenChanged) whenever a child comes, goes or becomes active.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <vector>

#include "platform/menu.h"
#include "platform/window.h"

class QMdiArea;
class QMdiSubWindow;
class QShortcut;

namespace kaldora::platform {

class MDIFrame;

// What an MDI child is, for the frame's command states and for finding
// windows: the program's editors and views each say which they are.
enum class ChildKind { Other, Editor, NetworkView, TreeView, DataView };

// A child window of the frame's MDI client.
class MDIChild : public Window {
public:
    MDIChild(MDIFrame* frame, const QString& title);
    ~MDIChild() override;
    bool Create() override;
    virtual ChildKind Kind() const { return ChildKind::Other; }
    MDIFrame* Frame() const { return frame_; }
    QMdiSubWindow* SubWindow() const;
    void SetCaption(const QString& title) override;

protected:
    // The widget inside the MDI frame; by default a plain WindowWidget.
    QWidget* MakeWidget(QWidget* parentWidget) override;

private:
    MDIFrame* frame_;
};

class MDIFrame : public Window {
public:
    MDIFrame(const QString& title, HMENU menu);
    ~MDIFrame() override;

    bool Create() override;
    QMainWindow* MainWindow() const;
    QMdiArea* MDIClient() const { return mdi_; }
    QWidget* ClientWidget() const override { return client_; }

    void SetMenu(HMENU menu);
    HMENU GetMenu() const { return menu_; }
    void DrawMenuBar();
    // The popup of the menu bar that lists the MDI children.
    void SetWindowMenuPos(int pos) { windowMenuPos_ = pos; }
    // Loads an accelerator table; false when there is none by that name.
    bool LoadAccelerators(const QString& name);

    // The one state of every command: the menus' items, the toolbar's
    // buttons and the accelerators all read it.
    CommandState& Commands() { return commands_; }
    const CommandState& Commands() const { return commands_; }

    // A command from a menu item, an accelerator, a toolbar button or a child
    // window: dropped while its action is disabled, else offered to the
    // active child and then to FrameCommand. True when someone handled it.
    bool Command(int id);
    // The frame's WM_COMMAND takes the same route.
    bool WMCommand(int id) final { return Command(id); }
    // The frame's own handlers; true when the command is one of them.
    virtual bool FrameCommand(int /*id*/) { return false; }

    // MDI children in creation order; those of one kind; the active one.
    std::vector<Window*> MDIChildren() const;
    std::vector<MDIChild*> Children(ChildKind kind) const;
    int CountChildren(ChildKind kind) const { return static_cast<int>(Children(kind).size()); }
    Window* ActiveMDIChild() const;
    // The active child's kind; Other when none is active.
    ChildKind ActiveKind() const;
    void ActivateNextChild();
    void ActivateChild(Window* w);
    // Non-MDI child windows of the client area (the toolbar).
    std::vector<Window*> ChildWindows() const;

    virtual void TileChildren();
    virtual void CascadeChildren();
    virtual void ArrangeIcons();
    // Closes the children in creation order until one refuses; true when
    // all closed.
    virtual bool CloseChildren();
    bool CanClose() override;

    // Places the frame's children in its client area; called when the
    // client area changes size. The default gives it all to the MDI client.
    virtual void LayoutClient();

    // A child came, went or became active.
    virtual void ChildrenChanged() {}

    // Where the n-th (0-based) of `count` cascaded children goes, inside the
    // MDI client's visible area and at a useful size.
    QRect CascadeRect(int n, int count) const;

protected:
    QWidget* MakeWidget(QWidget* parentWidget) override;
    bool OnCloseRequest() override;

private:
    friend class FrameWidget;
    friend class MDIChild;
    void ChildActivated(QMdiSubWindow* sub);
    void FillWindowMenu();
    // Lays the minimized children out along the bottom; the top of their rows.
    int PlaceIcons();
    QSize ArrangeArea() const;
    void Unscroll();
    QObject actionOwner_;
    CommandState commands_;
    std::vector<MDIChild*> kids_;
    bool dying_ = false;
    HMENU menu_;
    QWidget* client_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    QPointer<QMdiSubWindow> lastActive_;
    QObject* accels_ = nullptr;
    int windowMenuPos_ = -1;
    QPointer<QMenu> windowMenuHooked_;
};

}  // namespace kaldora::platform
