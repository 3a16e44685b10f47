/*
 * Carries an old-style window model on Qt: Window holds the state and handlers, while WindowWidget
 * receives Qt's events and keeps the client's pixels in a surface image. Invalidated areas collect
 * in two regions until paintEvent, where paintInvalid has Window::Paint redraw them on the surface
 * before it is copied to the screen. A Window gets its widget in Create, and either of the two may
 * be destroyed first, so each cuts its link to the other. Posted messages wait for the event loop
 * and are dropped if their window is gone by then.
 */
#include "platform/window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

namespace kaldora::platform {

// Returns 0 for a key without a counterpart here, which makes keyPressEvent leave the key to Qt.
int VirtualKeyFromQt(int k) {
    switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: break;
    }
    // Function keys run in sequence in both numberings, so F3 is VK_F1 + 2. Digits and capital
    // letters have the same codes in both and pass unchanged.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return VK_F1 + (k - Qt::Key_F1);
    if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z)) return k;
    return 0;
}

// ---------------------------------------------------------------- Window

namespace {
// The window object a widget stands for, kept on the widget so that a posted
// message can tell whether its window still exists.
const char* const kWindowProperty = "kaldoraWindow";

// Qt already sends a pressed button's moves and release to the widget it was
// pressed on; an explicit grab adds moves without a button, where the
// platform can grab at all.
bool CanGrab() { return QGuiApplication::platformName() != QLatin1String("offscreen"); }
}  // namespace

Window::Window(Window* parent, const QString& title) : parent_(parent), title_(title) {}

Window::~Window() {
    // Set first, so that a Destroy() reached during the teardown returns instead of deleting the
    // object twice. Clearing the property makes WindowFromWidget and pending posts miss this
    // window from here on.
    destroying_ = true;
    if (widget_) widget_->setProperty(kWindowProperty, QVariant());
    if (auto* ww = qobject_cast<WindowWidget*>(widget_.data())) ww->detach();
    if (capture_ && widget_ && CanGrab()) widget_->releaseMouse();
    QWidget* outer = outer_ ? outer_.data() : widget_.data();
    if (outer) {
        outer->hide();
        // Deferred because a widget's own event handler may have led here: closeEvent still runs
        // after the window has been deleted. When a frame was attached, it is the one that goes.
        outer->deleteLater();
    }
}

QWidget* Window::HWindow() const { return widget_.data(); }
QWidget* Window::ClientWidget() const { return widget_.data(); }
WindowWidget* Window::surfaceWidget() const { return qobject_cast<WindowWidget*>(widget_.data()); }

bool Window::Create() {
    // A nonzero Status refuses creation, and a second call changes nothing and succeeds.
    // SetupWindow runs with the widget in place, and the Status it leaves decides the result. Only
    // a window with a parent widget is shown here; a top-level one has to be shown by its owner.
    if (Status != 0) return false;
    if (widget_) return true;
    QWidget* pw = parent_ ? parent_->ClientWidget() : nullptr;
    QWidget* w = MakeWidget(pw);
    if (!w) return false;
    // MakeWidget may be overridden and may already have attached its widget, with a frame;
    // attaching again would lose that frame.
    if (!widget_) Attach(w, nullptr);
    SetupWindow();
    if (Attr.visible && pw) w->show();
    return Status == 0;
}

QWidget* Window::MakeWidget(QWidget* parentWidget) {
    auto* w = new WindowWidget(this, parentWidget);
    w->setSuppressResizeInvalidate(true);
    w->setGeometry(Attr.x, Attr.y, std::max(Attr.w, 0), std::max(Attr.h, 0));
    w->setSuppressResizeInvalidate(false);
    // The whole client is marked by hand, so the first paint erases and draws all of it whether or
    // not a resize event came during setGeometry.
    w->invalidate(QRegion(QRect(QPoint(0, 0), w->clientSize())), true);
    return w;
}

void Window::Attach(QWidget* w, QWidget* outer) {
    widget_ = w;
    outer_ = outer;
    w->setProperty(kWindowProperty, QVariant::fromValue<void*>(this));
    if (Attr.cursor.shape() != Qt::ArrowCursor || !Attr.cursor.pixmap().isNull())
        w->setCursor(Attr.cursor);
    if (!title_.isEmpty()) w->setWindowTitle(title_);
    // A scroller set before the widget existed gets its bars now. Setting the same range again
    // brings the bars in line with it.
    if (scroller_ && scrollBars_)
        if (auto* ww = qobject_cast<WindowWidget*>(w)) {
            ww->showScrollBars();
            scroller_->SetRange(scroller_->XRange, scroller_->YRange);
        }
}

void Window::SetCaption(const QString& title) {
    title_ = title;
    if (outer_) outer_->setWindowTitle(title);
    if (widget_) widget_->setWindowTitle(title);
}

// The surface's client area leaves out border and scroll bars; another kind of widget counts as a
// whole. Without a widget the rectangle is empty.
Rect Window::GetClientRect() const {
    if (auto* ww = surfaceWidget())
        return Rect{0, 0, ww->clientSize().width(), ww->clientSize().height()};
    if (widget_) return Rect{0, 0, widget_->width(), widget_->height()};
    return {};
}

Rect Window::GetWindowRect() const {
    if (!widget_) return {};
    QPoint tl = widget_->mapToGlobal(QPoint(0, 0));
    return Rect{tl.x(), tl.y(), tl.x() + widget_->width(), tl.y() + widget_->height()};
}

QPoint Window::ClientToScreen(QPoint p) const {
    if (!widget_) return p;
    // Client coordinates start inside the border, so client (0, 0) of a bordered window is widget
    // (1, 1). ScreenToClient takes the same step back.
    QPoint o = surfaceWidget() ? surfaceWidget()->clientOrigin() : QPoint();
    return widget_->mapToGlobal(p + o);
}

QPoint Window::ScreenToClient(QPoint p) const {
    if (!widget_) return p;
    QPoint o = surfaceWidget() ? surfaceWidget()->clientOrigin() : QPoint();
    return widget_->mapFromGlobal(p) - o;
}

void Window::MoveWindow(int x, int y, int w, int h, bool repaint) {
    // Stored even without a widget, so that a later MakeWidget uses them. Negative sizes are kept
    // here and raised to 0 only for the widget.
    Attr.x = x;
    Attr.y = y;
    Attr.w = w;
    Attr.h = h;
    if (!widget_) return;
    auto* ww = surfaceWidget();
    // Without repaint, a resize event during setGeometry must not mark the client invalid, so that
    // its pixels stay as they are.
    if (ww) ww->setSuppressResizeInvalidate(!repaint);
    widget_->setGeometry(x, y, std::max(w, 0), std::max(h, 0));
    if (ww) ww->setSuppressResizeInvalidate(false);
    if (repaint) Invalidate(true);
}

void Window::Show(bool show) {
    Attr.visible = show;
    if (widget_) widget_->setVisible(show);
}

bool Window::IsVisible() const { return widget_ && widget_->isVisible(); }

// The rectangle is in client pixels, not in the scroller's logical coordinates; paintInvalid adds
// the offset later. The counter rises even when there is no widget to update.
void Window::InvalidateRect(const Rect& r, bool erase) {
    ++invalidations_;
    if (auto* ww = surfaceWidget()) ww->invalidate(QRegion(r.toQRect()), erase);
    else if (widget_) widget_->update(r.toQRect());
}

void Window::Invalidate(bool erase) {
    ++invalidations_;
    if (auto* ww = surfaceWidget())
        ww->invalidate(QRegion(QRect(QPoint(0, 0), ww->clientSize())), erase);
    else if (widget_) widget_->update();
}

void Window::UpdateWindow() {
    // Paints at once, where update() would wait for the event loop.
    if (widget_) widget_->repaint();
}

// The DC draws straight on the surface and gives null for a window without one. It must be gone
// before anything else paints there, since an image takes one painter at a time.
std::unique_ptr<Window::ClientDC> Window::GetDC() {
    auto* ww = surfaceWidget();
    if (!ww) return nullptr;
    return std::make_unique<ClientDC>(ww);
}

void Window::SetScroller(int xUnit, int yUnit, long xRange, long yRange, bool bars) {
    scroller_ = std::make_unique<Scroller>(this, xUnit, yUnit, xRange, yRange);
    scrollBars_ = bars;
    if (bars)
        if (auto* ww = surfaceWidget()) ww->showScrollBars();
    scroller_->SetRange(xRange, yRange);
}

void Window::PaintWhole() {
    if (!surfaceWidget()) return;
    Scroller* s = scroller_.get();
    const long x = s ? s->XPos : 0, y = s ? s->YPos : 0;
    // The scrolls move the surface's pixels, so they stand outside the DC's
    // life: the surface takes one painter at a time.
    if (s) s->ScrollTo(0, 0);
    {
        auto dc = GetDC();
        Rect client = GetClientRect();
        dc->FillRect(client.toQRect(), Brush::SolidBrush(Attr.background));
        Paint(*dc, client, true);
    }
    // Scrolling back moves the fresh pixels and invalidates the strip that comes into view: with
    // YPos 10 and a YUnit of 16, the content shifts up 160 pixels and the bottom 160 rows wait for
    // the next paint.
    if (s) s->ScrollTo(x, y);
}

void Window::SetCapture() {
    // Remembered even where no grab is made, as for a hidden window or on the offscreen platform.
    capture_ = true;
    if (widget_ && widget_->isVisible() && CanGrab()) widget_->grabMouse();
}

void Window::ReleaseCapture() {
    if (capture_ && widget_ && CanGrab()) widget_->releaseMouse();
    capture_ = false;
}

// CanClose may refuse, and then nothing changes. After a true result the object has been deleted
// and must not be touched.
bool Window::CloseWindow() {
    if (!CanClose()) return false;
    Destroy();
    return true;
}

void Window::Destroy() {
    if (destroying_) return;
    // The object deletes itself, so it has to have been created with new.
    delete this;
}

bool Window::OnCloseRequest() {
    if (!CanClose()) return false;
    Destroy();
    return true;
}

Window::ClientDC::ClientDC(WindowWidget* w) : DC(&w->surface()), w_(w) {}

Window::ClientDC::~ClientDC() {
    // Drawing on the surface shows nothing by itself; this asks for the paint that copies it to
    // the screen.
    if (w_) w_->update();
}

// ---------------------------------------------------------------- WindowWidget

WindowWidget::WindowWidget(Window* w, QWidget* parent) : QWidget(parent), window_(w) {
    // The surface already holds the background, so Qt needn't clear the widget first, which would
    // flicker. Mouse tracking delivers moves with no button pressed.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

WindowWidget::~WindowWidget() {
    if (window_) {
        Window* w = window_;
        // Here the widget dies first, for instance along with its parent. The links are cut on
        // both sides before the delete, so that ~Window finds no widget and leaves this
        // half-destroyed one alone.
        window_ = nullptr;
        w->widget_ = nullptr;
        w->outer_ = nullptr;
        delete w;
    }
}

QPoint WindowWidget::clientOrigin() const {
    return (window_ && window_->Attr.border) ? QPoint(1, 1) : QPoint(0, 0);
}

QSize WindowWidget::clientSize() const {
    // The border takes one pixel on each side. With a border and a vertical bar 16 wide, a widget
    // of 300 has a client width of 300 - 2 - 16 = 282. Size hints serve because the bars are
    // placed from this very result.
    int b = (window_ && window_->Attr.border) ? 2 : 0;
    int bw = vbar_ ? vbar_->sizeHint().width() : 0;
    int bh = hbar_ ? hbar_->sizeHint().height() : 0;
    return QSize(std::max(0, width() - b - bw), std::max(0, height() - b - bh));
}

void WindowWidget::showScrollBars() {
    if (hbar_) return;
    hbar_ = new QScrollBar(Qt::Horizontal, this);
    vbar_ = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar* bar : {hbar_, vbar_}) {
        bar->setFocusPolicy(Qt::NoFocus);
        connect(bar, &QScrollBar::valueChanged, this, [this](int) {
            Scroller* s = window_ ? window_->GetScroller() : nullptr;
            // One slot serves both bars and reads both values, which are in units, not pixels.
            // SyncBars blocks these signals, so they come from the user's dragging and not from
            // its own updates.
            if (s) s->ScrollTo(hbar_->value(), vbar_->value());
        });
    }
    placeScrollBars();
    hbar_->show();
    vbar_->show();
}

void WindowWidget::placeScrollBars() {
    if (!hbar_) return;
    QPoint o = clientOrigin();
    QSize cs = clientSize();
    hbar_->setGeometry(o.x(), o.y() + cs.height(), cs.width(), hbar_->sizeHint().height());
    vbar_->setGeometry(o.x() + cs.width(), o.y(), vbar_->sizeHint().width(), cs.height());
}

void WindowWidget::scrollSurface(QPoint delta) {
    if (delta.isNull()) return;
    if (painting_) {
        // a paint that changes the range (and so the position): its DC holds
        // the surface, so the whole client is painted again afterwards
        invalidate(QRegion(QRect(QPoint(0, 0), clientSize())), true);
        return;
    }
    QImage& img = surface();
    QRect all(QPoint(0, 0), clientSize());
    QRegion exposed(all);
    // A shift as large as the client leaves no old pixels to keep, and everything counts as
    // exposed.
    if (std::abs(delta.x()) < all.width() && std::abs(delta.y()) < all.height()) {
        // The image is drawn from a copy, since source and target overlap. In a client of 200 x
        // 100, a delta of (0, -30) keeps 70 rows, and rows 70 to 99 remain exposed.
        QImage moved = img.copy();
        {
            QPainter p(&img);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(delta, moved);
        }
        exposed -= QRegion(all.translated(delta));
    }
    // Areas still waiting for a paint travel with their content. This comes before the exposed
    // part is added, which is already in the new coordinates.
    invalid_ = invalid_.translated(delta) & QRegion(all);
    erase_ = erase_.translated(delta) & QRegion(all);
    invalidate(exposed, true);
    update();
}

QImage& WindowWidget::surface() {
    QSize cs = clientSize();
    // at the screen's density: logical geometry, drawn at device resolution
    const int dpr = std::max(1, qRound(devicePixelRatioF()));
    // Renewed only when size or density changes. At a ratio of 2, a client of 200 x 100 gets 400 x
    // 200 pixels, and drawing still uses 200 x 100. An empty client gets a 1 x 1 image, so that
    // painters have something valid to work on.
    if (surface_.size() != (cs.isEmpty() ? QSize(1, 1) : cs) * dpr ||
        qRound(surface_.devicePixelRatio()) != dpr) {
        QImage next((cs.isEmpty() ? QSize(1, 1) : cs) * dpr, QImage::Format_RGB32);
        next.setDevicePixelRatio(dpr);
        next.fill(window_ ? window_->Attr.background : QColor(Qt::white));
        if (!surface_.isNull()) {
            QPainter p(&next);
            // The old pixels stay at the top left and just the added area shows the background,
            // which is what a resize without repaint relies on.
            p.drawImage(0, 0, surface_);
        }
        surface_ = next;
    }
    return surface_;
}

void WindowWidget::invalidate(const QRegion& r, bool erase) {
    invalid_ += r;
    if (erase) erase_ += r;
    // The regions are kept in client coordinates, while update() expects widget coordinates, hence
    // the border's shift.
    update(r.translated(clientOrigin()));
}

void WindowWidget::paintInvalid() {
    QImage& img = surface();
    QRegion client(QRect(QPoint(0, 0), clientSize()));
    QRegion inv = invalid_ & client;
    QRegion er = erase_ & inv;
    // Cleared before Paint runs, so that whatever Paint itself invalidates is kept for the next
    // round.
    invalid_ = QRegion();
    erase_ = QRegion();
    if (inv.isEmpty() || !window_) return;
    DC dc(&img);
    if (!er.isEmpty()) {
        Brush bg = Brush::SolidBrush(window_->Attr.background);
        // Filled while the DC's origin is still unshifted, because the regions are in client
        // coordinates.
        for (const QRect& r : er) dc.FillRect(r, bg);
    }
    dc.SetClip(inv);
    QRect box = inv.boundingRect();
    if (Scroller* s = window_->GetScroller()) {
        dc.SetViewportOrg(-s->Offset());
        // Paint gets its rectangle in logical coordinates: at YPos 5 and a YUnit of 16, a box
        // starting at client row 20 starts at 100.
        box.translate(s->Offset());
    }
    // Tells scrollSurface that a DC holds the surface, so a scroll from inside Paint invalidates
    // the client instead of moving pixels.
    painting_ = true;
    window_->Paint(dc, Rect::from(box), !er.isEmpty());
    painting_ = false;
}

void WindowWidget::paintEvent(QPaintEvent*) {
    paintInvalid();
    QPainter p(this);
    if (window_ && window_->Attr.border) {
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        // Qt's outline reaches one pixel beyond the given width and height, so 1 is taken off to
        // keep the right and bottom lines visible.
        p.drawRect(QRect(0, 0, width() - 1, height() - 1));
    }
    p.drawImage(clientOrigin(), surface());
}

void WindowWidget::resizeEvent(QResizeEvent*) {
    placeScrollBars();
    // The surface takes its new size before WMSize is called, so a handler that draws there finds
    // it ready.
    surface();
    if (!suppressResize_) invalidate(QRegion(QRect(QPoint(0, 0), clientSize())), true);
    if (window_) window_->WMSize(clientSize());
}

namespace {
// The values add up: Shift with the left button gives 5. On a release, the button let go is no
// longer among those held.
int Keys(const QMouseEvent* e) {
    int k = 0;
    if (e->buttons() & Qt::LeftButton) k |= 1;
    if (e->buttons() & Qt::RightButton) k |= 2;
    if (e->modifiers() & Qt::ShiftModifier) k |= 4;
    if (e->modifiers() & Qt::ControlModifier) k |= 8;
    return k;
}
}  // namespace

void WindowWidget::mousePressEvent(QMouseEvent* e) {
    if (!window_) return;
    QPoint p = e->position().toPoint() - clientOrigin();
    if (e->button() == Qt::LeftButton) window_->WMLButtonDown(p, Keys(e));
    else if (e->button() == Qt::RightButton) window_->WMRButtonDown(p, Keys(e));
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (!window_) return;
    QPoint p = e->position().toPoint() - clientOrigin();
    if (e->button() == Qt::LeftButton) window_->WMLButtonUp(p, Keys(e));
    else if (e->button() == Qt::RightButton) window_->WMRButtonUp(p, Keys(e));
}

void WindowWidget::mouseMoveEvent(QMouseEvent* e) {
    if (window_) window_->WMMouseMove(e->position().toPoint() - clientOrigin(), Keys(e));
}

void WindowWidget::keyPressEvent(QKeyEvent* e) {
    int vk = VirtualKeyFromQt(e->key());
    // An unmapped key goes to QWidget, which ignores it so that a parent widget can have it.
    if (window_ && vk) window_->WMKeyDown(vk);
    else QWidget::keyPressEvent(e);
}

void WindowWidget::closeEvent(QCloseEvent* e) {
    // A granted request has already deleted the window, but the widget lives until its deferred
    // deletion, so the event can still be accepted.
    if (window_ && !window_->OnCloseRequest()) e->ignore();
    else e->accept();
}

// ---------------------------------------------------------------- messages

Window* WindowFromWidget(const QWidget* w) {
    if (!w) return nullptr;
    return static_cast<Window*>(w->property(kWindowProperty).value<void*>());
}

LRESULT SendMessage(Window* w, unsigned msg, WPARAM wParam, LPARAM lParam) {
    if (!w) return 0;
    // The command number is in the low 16 bits: 0x10065 gives 0x65, command 101. The result is 1
    // when the command was handled.
    if (msg == WM_COMMAND) return w->WMCommand(static_cast<int>(wParam & 0xFFFF)) ? 1 : 0;
    return w->WndProc(msg, wParam, lParam);
}

void PostMessage(Window* w, unsigned msg, WPARAM wParam, LPARAM lParam) {
    if (!w || !w->HWindow()) return;
    QPointer<QWidget> guard = w->HWindow();
    QTimer::singleShot(0, guard.data(), [guard, w, msg, wParam, lParam] {
        // Two checks are needed: the guard turns null once the widget is gone, and the property no
        // longer matches when the window died but its widget still awaits deletion. Until both
        // pass, w is only compared and never followed.
        if (guard && guard->property(kWindowProperty).value<void*>() == w)
            SendMessage(w, msg, wParam, lParam);
    });
}

}  // namespace kaldora::platform
