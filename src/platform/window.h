// Windows of the old window system over Qt widgets. A `Window` object is
// bound to one QWidget and answers the messages the program's windows name
// (paint with a DC, mouse buttons, size, activation, keys, commands, and
// user messages through WndProc), called from Qt's events. Each window keeps
// its client pixels in a retained surface, as the screen did: a paint draws
// into the invalid part only, and drawing through GetDC outside a paint shows
// at once without a paint.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "platform/dc.h"
#include "platform/scroller.h"

class QScrollBar;

namespace kaldora::platform {

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

constexpr unsigned WM_COMMAND = 0x0111;
constexpr unsigned WM_USER = 0x0400;

// A rectangle with exclusive right and bottom edges, as the old interface
// had them (Qt's QRect has inclusive ones).
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    QRect toQRect() const { return QRect(left, top, right - left, bottom - top); }
    static Rect from(const QRect& r) {
        return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
    bool operator==(const Rect&) const = default;
};

// Virtual-key codes the views use.
enum VirtualKey {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_ESCAPE = 0x1B,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
};
int VirtualKeyFromQt(int qtKey);

class WindowWidget;

class Window {
public:
    explicit Window(Window* parent, const QString& title = {});
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    struct Attributes {
        int x = 0, y = 0, w = 0, h = 0;  // in the parent's client coordinates
        bool border = false;             // a one-pixel black frame around the client
        bool visible = true;
        QColor background = Qt::white;  // the class brush that erases
        QCursor cursor;
        QIcon icon;
    } Attr;
    // Non-zero when the window cannot be created.
    int Status = 0;

    // Makes the widget (inside the parent's client area, unless the window
    // is placed by someone else, like MDI children) and calls SetupWindow.
    // False when Status is non-zero.
    virtual bool Create();
    virtual void SetupWindow() {}
    virtual QString GetClassName() const { return QStringLiteral("Window"); }

    Window* Parent() const { return parent_; }
    QWidget* HWindow() const;  // the window's widget; null before Create
    // The widget children are made in; for most windows the window itself.
    virtual QWidget* ClientWidget() const;
    const QString& Caption() const { return title_; }
    virtual void SetCaption(const QString& title);

    Rect GetClientRect() const;
    Rect GetWindowRect() const;  // in screen coordinates
    QPoint ClientToScreen(QPoint p) const;
    QPoint ScreenToClient(QPoint p) const;
    // Moves and sizes the window in its parent's client coordinates; without
    // repaint nothing is invalidated (new pixels show the background).
    void MoveWindow(int x, int y, int w, int h, bool repaint);
    void Show(bool show);
    bool IsVisible() const;

    void InvalidateRect(const Rect& r, bool erase);
    void Invalidate(bool erase);
    // How often the window was invalidated (for tests of repainting).
    int InvalidateCount() const { return invalidations_; }
    void UpdateWindow();

    // A DC on the client surface for drawing outside a paint; what it draws
    // shows when it is released (destroyed).
    class ClientDC;
    std::unique_ptr<ClientDC> GetDC();

    // Gives the window a scroller (units in pixels, range in units) and,
    // when `bars` is set, both scroll bars; see platform/scroller.h.
    void SetScroller(int xUnit, int yUnit, long xRange, long yRange, bool bars = true);
    Scroller* GetScroller() const { return scroller_.get(); }
    // Paints the whole client at once through a client DC with the erase
    // flag, the refresh of all children after a step: a scroller is set to
    // the origin around the paint and back to its position after it, so the
    // paint draws in the coordinates it always uses, and what the return
    // scroll brings into view is repainted at the position the user chose.
    void PaintWhole();

    void SetCapture();
    void ReleaseCapture();
    bool HasCapture() const { return capture_; }

    // Message handlers.
    virtual void Paint(DC&, const Rect& /*invalid*/, bool /*erase*/) {}
    virtual void WMLButtonDown(QPoint, int /*keys*/) {}
    virtual void WMLButtonUp(QPoint, int /*keys*/) {}
    virtual void WMRButtonDown(QPoint, int /*keys*/) {}
    virtual void WMRButtonUp(QPoint, int /*keys*/) {}
    virtual void WMMouseMove(QPoint, int /*keys*/) {}
    virtual void WMSize(QSize) {}
    virtual void WMActivate(bool /*active*/) {}
    virtual void WMKeyDown(int /*vk*/) {}
    // A command (menu item, accelerator, toolbar button); true when handled.
    virtual bool WMCommand(int /*id*/) { return false; }
    // Other messages, e.g. user messages; 0 when not handled.
    virtual LRESULT WndProc(unsigned /*msg*/, WPARAM, LPARAM) { return 0; }
    // Asked before the window closes; false keeps it open.
    virtual bool CanClose() { return true; }
    // Asks CanClose and destroys the window when it agrees.
    bool CloseWindow();
    // Destroys the window object and its widget, without asking.
    void Destroy();

protected:
    // Makes the widget that shows this window; the default is a plain
    // WindowWidget inside the parent's client widget.
    virtual QWidget* MakeWidget(QWidget* parentWidget);
    // Binds the window to its widget. `outer` is the widget that is destroyed
    // with the window (e.g. the QMdiSubWindow around an MDI child).
    void Attach(QWidget* w, QWidget* outer);
    WindowWidget* surfaceWidget() const;
    // What closing the window's widget does: by default CanClose, and the
    // window is destroyed when it agrees. False keeps the widget open.
    virtual bool OnCloseRequest();

private:
    friend class WindowWidget;
    friend class FrameWidget;
    Window* parent_;
    QString title_;
    QPointer<QWidget> widget_;
    QPointer<QWidget> outer_;
    std::unique_ptr<Scroller> scroller_;
    bool scrollBars_ = false;
    bool capture_ = false;
    bool destroying_ = false;
    int invalidations_ = 0;
};

class Window::ClientDC : public DC {
public:
    explicit ClientDC(WindowWidget* w);
    ~ClientDC();

private:
    QPointer<WindowWidget> w_;
};

// The widget of a window: the retained surface, the border and the event
// translation. MDI children put one inside a QMdiSubWindow.
class WindowWidget : public QWidget {
    Q_OBJECT
public:
    WindowWidget(Window* w, QWidget* parent);
    ~WindowWidget() override;
    Window* window() const { return window_; }
    QPoint clientOrigin() const;
    QSize clientSize() const;
    QImage& surface();
    void invalidate(const QRegion& r, bool erase);
    void setSuppressResizeInvalidate(bool on) { suppressResize_ = on; }
    // Scroll bars at the right and bottom edge; the client lies inside them.
    void showScrollBars();
    QScrollBar* horizontalBar() const { return hbar_; }
    QScrollBar* verticalBar() const { return vbar_; }
    // Moves the retained pixels by delta (content moves, as ScrollWindow
    // did) together with what is still to be painted, and invalidates what
    // comes into view.
    void scrollSurface(QPoint delta);
    void detach() { window_ = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void closeEvent(QCloseEvent*) override;

private:
    void paintInvalid();
    Window* window_;
    QImage surface_;
    QRegion invalid_;
    QRegion erase_;
    bool suppressResize_ = false;
    QScrollBar* hbar_ = nullptr;
    QScrollBar* vbar_ = nullptr;
    bool painting_ = false;  // inside the window's Paint
    void placeScrollBars();
};

// The window object a widget stands for; null for other widgets and for
// widgets whose window is gone.
Window* WindowFromWidget(const QWidget* w);

// Sends a message to a window at once; commands go to WMCommand.
LRESULT SendMessage(Window* w, unsigned msg, WPARAM wParam, LPARAM lParam);
// Queues a message for the window; it is handled when the event loop next
// runs, and dropped when the window is gone by then.
void PostMessage(Window* w, unsigned msg, WPARAM wParam, LPARAM lParam);

}  // namespace kaldora::platform
