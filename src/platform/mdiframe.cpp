#include "platform/mdiframe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace kaldora::platform {

// ---------------------------------------------------------------- the widgets

class FrameWidget : public QMainWindow {
public:
    explicit FrameWidget(MDIFrame* f) : f_(f) {}
    void detach() { f_ = nullptr; }

protected:
    void closeEvent(QCloseEvent* e) override {
        if (f_ && !f_->OnCloseRequest()) e->ignore();
        else e->accept();
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (f_ && o == f_->client_ && e->type() == QEvent::Resize) {
            f_->LayoutClient();
            f_->WMSize(f_->client_->size());
        }
        return QMainWindow::eventFilter(o, e);
    }

private:
    MDIFrame* f_;
};

namespace {

// Accelerators work as the old message loop's TranslateAccelerator did: a
// key press anywhere in the frame window (the frame, the toolbar, any MDI
// child) is looked up in the table before the focused widget sees it.
class AcceleratorFilter : public QObject {
public:
    AcceleratorFilter(MDIFrame* f, std::vector<Accelerator> table, QObject* parent)
        : QObject(parent), f_(f), table_(std::move(table)) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->window() != f_->MainWindow()) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        int mods = static_cast<int>(k->modifiers() &
                                    (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        for (const Accelerator& a : table_) {
            if (a.key == k->key() && a.modifiers == mods) {
                f_->Command(a.command);
                return true;
            }
        }
        return false;
    }

private:
    MDIFrame* f_;
    std::vector<Accelerator> table_;
};

const char* const kMdiList = "kaldoraMdiList";

}  // namespace

// ---------------------------------------------------------------- MDIChild

MDIChild::MDIChild(MDIFrame* frame, const QString& title) : Window(frame, title), frame_(frame) {}

MDIChild::~MDIChild() {
    if (!frame_) return;
    auto& kids = frame_->kids_;
    auto it = std::find(kids.begin(), kids.end(), this);
    if (it == kids.end()) return;
    kids.erase(it);
    // the remaining children are whole objects; this one is half gone
    if (!frame_->dying_) frame_->ChildrenChanged();
}

QWidget* MDIChild::MakeWidget(QWidget*) { return new WindowWidget(this, nullptr); }

bool MDIChild::Create() {
    if (Status != 0) return false;
    if (HWindow()) return true;
    QWidget* w = MakeWidget(nullptr);
    if (!w) return false;
    QMdiSubWindow* sub = frame_->MDIClient()->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (!Attr.icon.isNull()) sub->setWindowIcon(Attr.icon);
    Attach(w, sub);
    sub->setWindowTitle(Caption());
    if (auto* ww = qobject_cast<WindowWidget*>(w))
        ww->invalidate(QRegion(QRect(QPoint(0, 0), ww->clientSize())), true);
    SetupWindow();
    if (Status != 0) return false;
    // a new child opens where a cascade would put it: inside the visible
    // area, its title bar and buttons within reach
    const int n = static_cast<int>(frame_->kids_.size());
    sub->setGeometry(frame_->CascadeRect(n, n + 1));
    frame_->kids_.push_back(this);
    sub->show();
    frame_->MDIClient()->setActiveSubWindow(sub);
    frame_->ChildrenChanged();
    return true;
}

QMdiSubWindow* MDIChild::SubWindow() const {
    QWidget* w = HWindow();
    return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
}

void MDIChild::SetCaption(const QString& title) {
    Window::SetCaption(title);
    if (QMdiSubWindow* s = SubWindow()) s->setWindowTitle(title);
}

// ---------------------------------------------------------------- MDIFrame

MDIFrame::MDIFrame(const QString& title, HMENU menu)
    : Window(nullptr, title),
      commands_(&actionOwner_, [this](int id) { Command(id); }),
      menu_(menu) {}

MDIFrame::~MDIFrame() {
    dying_ = true;
    for (MDIChild* c : std::vector<MDIChild*>(kids_)) c->Destroy();
    kids_.clear();
    delete accels_;
    // the widgets may outlive this object for a moment (deferred deletion)
    if (mdi_) QObject::disconnect(mdi_, nullptr, nullptr, nullptr);
    if (auto* fw = static_cast<FrameWidget*>(MainWindow())) fw->detach();
}

QWidget* MDIFrame::MakeWidget(QWidget*) {
    auto* fw = new FrameWidget(this);
    fw->setWindowTitle(Caption());
    client_ = new QWidget(fw);
    client_->setObjectName(QStringLiteral("FrameClient"));
    fw->setCentralWidget(client_);
    client_->installEventFilter(fw);
    mdi_ = new QMdiArea(client_);
    mdi_->setObjectName(QStringLiteral("MDIClient"));
    // a child that the client no longer holds whole (the frame made smaller,
    // the toolbar moved to a side) stays within reach by scrolling
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QObject::connect(mdi_, &QMdiArea::subWindowActivated, fw,
                     [this](QMdiSubWindow* s) { ChildActivated(s); });
    return fw;
}

bool MDIFrame::Create() {
    if (!Window::Create()) return false;
    SetMenu(menu_);
    return true;
}

QMainWindow* MDIFrame::MainWindow() const { return qobject_cast<QMainWindow*>(HWindow()); }

void MDIFrame::SetMenu(HMENU menu) {
    menu_ = menu;
    QMainWindow* mw = MainWindow();
    if (!mw) return;
    QMenuBar* bar = mw->menuBar();
    bar->clear();
    if (menu) {
        for (QAction* a : menu->actions()) bar->addAction(a);
    }
    if (QMenu* wm = GetSubMenu(menu, windowMenuPos_); wm && wm != windowMenuHooked_) {
        windowMenuHooked_ = wm;
        QObject::connect(wm, &QMenu::aboutToShow, mw, [this, wm] {
            if (wm == GetSubMenu(menu_, windowMenuPos_)) FillWindowMenu();
        });
    }
}

void MDIFrame::DrawMenuBar() {
    if (QMainWindow* mw = MainWindow()) mw->menuBar()->update();
}

void MDIFrame::FillWindowMenu() {
    QMenu* wm = GetSubMenu(menu_, windowMenuPos_);
    if (!wm) return;
    for (QAction* a : wm->actions())
        if (a->property(kMdiList).toBool()) {
            wm->removeAction(a);
            a->deleteLater();
        }
    std::vector<Window*> kids = MDIChildren();
    if (kids.empty()) return;
    auto* sep = new QAction(wm);
    sep->setSeparator(true);
    sep->setProperty(kMdiList, true);
    wm->addAction(sep);
    Window* active = ActiveMDIChild();
    int n = 0;
    for (Window* w : kids) {
        ++n;
        QString label = n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(w->Caption())
                               : QStringLiteral("%1 %2").arg(n).arg(w->Caption());
        auto* a = new QAction(label, wm);
        a->setProperty(kMdiList, true);
        a->setCheckable(true);
        a->setChecked(w == active);
        QPointer<QWidget> target = w->HWindow();
        QObject::connect(a, &QAction::triggered, wm, [this, target] {
            if (target) ActivateChild(WindowFromWidget(target));
        });
        wm->addAction(a);
    }
}

bool MDIFrame::LoadAccelerators(const QString& name) {
    const std::vector<Accelerator>* t = Resources::Program().Accelerators(name);
    if (!t) return false;
    delete accels_;
    accels_ = new AcceleratorFilter(this, *t, nullptr);
    qApp->installEventFilter(accels_);
    return true;
}

// One route for menu items, keys and toolbar buttons. A disabled action
// stops its command here, so that a disabled button's click (which still
// posts, as it always did) and the key of a greyed item do nothing.
bool MDIFrame::Command(int id) {
    if (QAction* a = commands_.Find(id); a && !a->isEnabled()) return false;
    if (Window* child = ActiveMDIChild())
        if (child->WMCommand(id)) return true;
    return FrameCommand(id);
}

std::vector<Window*> MDIFrame::MDIChildren() const {
    return std::vector<Window*>(kids_.begin(), kids_.end());
}

std::vector<MDIChild*> MDIFrame::Children(ChildKind kind) const {
    std::vector<MDIChild*> out;
    for (MDIChild* c : kids_)
        if (c->Kind() == kind) out.push_back(c);
    return out;
}

ChildKind MDIFrame::ActiveKind() const {
    auto* c = dynamic_cast<MDIChild*>(ActiveMDIChild());
    return c ? c->Kind() : ChildKind::Other;
}

Window* MDIFrame::ActiveMDIChild() const {
    if (!mdi_) return nullptr;
    QMdiSubWindow* s = mdi_->currentSubWindow();
    Window* w = s ? WindowFromWidget(s->widget()) : nullptr;
    // a child on its way out is no longer one of the frame's
    return std::find(kids_.begin(), kids_.end(), w) != kids_.end() ? w : nullptr;
}

void MDIFrame::ActivateNextChild() {
    if (mdi_) mdi_->activateNextSubWindow();
}

void MDIFrame::ActivateChild(Window* w) {
    if (!w || !mdi_) return;
    for (QMdiSubWindow* s : mdi_->subWindowList())
        if (WindowFromWidget(s->widget()) == w) {
            if (s->isMinimized()) s->showNormal();
            mdi_->setActiveSubWindow(s);
        }
}

std::vector<Window*> MDIFrame::ChildWindows() const {
    std::vector<Window*> out;
    if (!client_) return out;
    for (QObject* o : client_->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w == mdi_) continue;
        if (Window* win = WindowFromWidget(w)) out.push_back(win);
    }
    return out;
}

namespace {
// The children that take part in a tile or cascade: shown and not minimized.
std::vector<QMdiSubWindow*> Arranged(QMdiArea* mdi) {
    std::vector<QMdiSubWindow*> out;
    for (QMdiSubWindow* s : mdi->subWindowList(QMdiArea::CreationOrder))
        if (!s->isMinimized() && !s->isHidden() && WindowFromWidget(s->widget())) out.push_back(s);
    return out;
}
}  // namespace

// The client's whole area: what the viewport is once the arrangement leaves
// no child outside it and the scroll bars go.
QSize MDIFrame::ArrangeArea() const { return mdi_ ? mdi_->contentsRect().size() : QSize(); }

// Scrolled contents back at the origin, so that an arrangement's positions
// are those of the unscrolled area (the scroll bars would otherwise shift
// the children again when their range goes).
void MDIFrame::Unscroll() {
    for (QScrollBar* b : {mdi_->horizontalScrollBar(), mdi_->verticalScrollBar()}) b->setValue(0);
}

QRect MDIFrame::CascadeRect(int n, int count) const {
    if (!mdi_) return {};
    const QSize area = ArrangeArea();
    const int W = std::max(area.width(), 1), H = std::max(area.height(), 1);
    const int step = std::max(18, mdi_->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4);
    // every window at least two thirds of the area (a new one three fifths
    // of it when it comes alone), the offsets wrapping round before a window
    // would leave the area
    const int minW = std::min(W, std::max(240, W * 2 / 3)),
              minH = std::min(H, std::max(160, H * 2 / 3));
    const int room = std::max(1, std::min((W - minW) / step, (H - minH) / step) + 1);
    const int places = std::max(1, std::min(count, room));
    int w = W - (places - 1) * step, h = H - (places - 1) * step;
    if (count == 1) {
        w = std::min(W, std::max(minW * 9 / 10, W * 3 / 5));
        h = std::min(H, std::max(minH * 9 / 10, H * 3 / 5));
    }
    const int o = (n % places) * step;
    return QRect(o, o, std::min(w, W - o), std::min(h, H - o));
}

// Restored children side by side in a grid over the area above the icons.
void MDIFrame::TileChildren() {
    if (!mdi_) return;
    Unscroll();
    const int iconsTop = PlaceIcons();
    std::vector<QMdiSubWindow*> subs = Arranged(mdi_);
    for (QMdiSubWindow* s : subs)
        if (s->isMaximized()) s->showNormal();
    const int n = static_cast<int>(subs.size());
    if (n == 0) return;
    int cols = 1;
    while (cols * cols < n) ++cols;
    const int rows = (n + cols - 1) / cols;
    const int W = ArrangeArea().width(), H = std::max(iconsTop, 1);
    for (int i = 0; i < n; ++i) {
        const int r = i / cols, c = i % cols;
        // the last row shares its width among the windows left for it
        const int inRow = r == rows - 1 ? n - r * cols : cols;
        const int x0 = c * W / inRow, x1 = (c + 1) * W / inRow;
        const int y0 = r * H / rows, y1 = (r + 1) * H / rows;
        subs[i]->setGeometry(x0, y0, x1 - x0, y1 - y0);
    }
}

void MDIFrame::CascadeChildren() {
    if (!mdi_) return;
    Unscroll();
    PlaceIcons();
    std::vector<QMdiSubWindow*> subs = Arranged(mdi_);
    const int n = static_cast<int>(subs.size());
    for (int i = 0; i < n; ++i) {
        if (subs[i]->isMaximized()) subs[i]->showNormal();
        subs[i]->setGeometry(CascadeRect(i, n));
        subs[i]->raise();
    }
}

void MDIFrame::ArrangeIcons() {
    if (!mdi_) return;
    Unscroll();
    PlaceIcons();
}

// Minimized children go in a row along the bottom of the MDI client, left
// to right, starting a new row above when a row is full.
int MDIFrame::PlaceIcons() {
    if (!mdi_) return 0;
    int x = 0;
    int y = ArrangeArea().height();
    int rowH = 0;
    const int W = ArrangeArea().width();
    for (QMdiSubWindow* s : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        if (!s->isMinimized() || !WindowFromWidget(s->widget())) continue;
        QSize sz = s->size();
        if (x > 0 && x + sz.width() > W) {
            x = 0;
            y -= rowH;
            rowH = 0;
        }
        rowH = std::max(rowH, sz.height());
        s->move(x, y - sz.height());
        x += sz.width();
    }
    return y - rowH;
}

// A child that refuses (Cancel at its save prompt) stops the whole close:
// it and the children after it stay open.
bool MDIFrame::CloseChildren() {
    for (Window* w : MDIChildren())
        if (!w->CloseWindow()) return false;
    return true;
}

bool MDIFrame::CanClose() {
    for (Window* w : MDIChildren())
        if (!w->CanClose()) return false;
    return true;
}

bool MDIFrame::OnCloseRequest() { return CanClose(); }

void MDIFrame::LayoutClient() {
    if (mdi_ && client_) mdi_->setGeometry(client_->rect());
}

void MDIFrame::ChildActivated(QMdiSubWindow* sub) {
    Window* old = lastActive_ ? WindowFromWidget(lastActive_->widget()) : nullptr;
    Window* now = sub ? WindowFromWidget(sub->widget()) : nullptr;
    if (old == now) return;
    lastActive_ = sub;
    if (old) old->WMActivate(false);
    if (now) now->WMActivate(true);
    if (!dying_) ChildrenChanged();
}

}  // namespace kaldora::platform
