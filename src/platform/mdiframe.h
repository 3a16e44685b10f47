// The MDI frame window: a QMainWindow with the menu bar, a client area in
// which the frame lays out its child windows (the toolbar) and the MDI client
// (a QMdiArea) holding the MDI children. Menu items, accelerators and child
// windows all deliver command numbers to Command(), which offers them to the
// active MDI child first and then to the frame's own table.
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

// A child window of the frame's MDI client.
class MDIChild : public Window {
public:
    MDIChild(MDIFrame* frame, const QString& title);
    bool Create() override;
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

    // A command from a menu item or a child window.
    void Command(int id);
    // A command from an accelerator: like the old TranslateAccelerator it is
    // dropped while the menu shows its item greyed.
    void AcceleratorCommand(int id);

    // MDI children in creation order; the active one; the next one.
    std::vector<Window*> MDIChildren() const;
    Window* ActiveMDIChild() const;
    void ActivateNextChild();
    void ActivateChild(Window* w);
    // Non-MDI child windows of the client area (the toolbar).
    std::vector<Window*> ChildWindows() const;

    virtual void TileChildren();
    virtual void CascadeChildren();
    virtual void ArrangeIcons();
    // Closes every child that agrees to close; true when all closed.
    virtual bool CloseChildren();
    bool CanClose() override;

    // Places the frame's children in its client area; called when the
    // client area changes size. The default gives it all to the MDI client.
    virtual void LayoutClient();

protected:
    QWidget* MakeWidget(QWidget* parentWidget) override;
    bool OnCloseRequest() override;

private:
    friend class FrameWidget;
    friend class MDIChild;
    void ChildActivated(QMdiSubWindow* sub);
    void FillWindowMenu();
    HMENU menu_;
    QWidget* client_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    QPointer<QMdiSubWindow> lastActive_;
    QObject* accels_ = nullptr;
    int windowMenuPos_ = -1;
    QPointer<QMenu> windowMenuHooked_;
};

}  // namespace kaldora::platform
