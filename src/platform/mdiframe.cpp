#include "platform/mdiframe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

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
        int mods = static_cast<int>(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        for (const Accelerator& a : table_) {
            if (a.key == k->key() && a.modifiers == mods) {
                f_->AcceleratorCommand(a.command);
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
    if (auto* ww = qobject_cast<WindowWidget*>(w)) ww->invalidate(QRegion(QRect(QPoint(0, 0), ww->clientSize())), true);
    SetupWindow();
    if (Status != 0) return false;
    QSize area = frame_->MDIClient()->size();
    sub->resize(std::max(240, area.width() * 3 / 5), std::max(160, area.height() * 3 / 5));
    sub->show();
    frame_->MDIClient()->setActiveSubWindow(sub);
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

MDIFrame::MDIFrame(const QString& title, HMENU menu) : Window(nullptr, title), menu_(menu) {}

MDIFrame::~MDIFrame() {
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
    QObject::connect(mdi_, &QMdiArea::subWindowActivated, fw, [this](QMdiSubWindow* s) { ChildActivated(s); });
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

void MDIFrame::Command(int id) {
    if (Window* child = ActiveMDIChild())
        if (child->WMCommand(id)) return;
    WMCommand(id);
}

void MDIFrame::AcceleratorCommand(int id) {
    if (QAction* a = FindMenuItem(menu_, id); a && !a->isEnabled()) return;
    Command(id);
}

std::vector<Window*> MDIFrame::MDIChildren() const {
    std::vector<Window*> out;
    if (!mdi_) return out;
    for (QMdiSubWindow* s : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (Window* w = WindowFromWidget(s->widget())) out.push_back(w);
    return out;
}

Window* MDIFrame::ActiveMDIChild() const {
    if (!mdi_) return nullptr;
    QMdiSubWindow* s = mdi_->currentSubWindow();
    return s ? WindowFromWidget(s->widget()) : nullptr;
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

void MDIFrame::TileChildren() {
    if (mdi_) mdi_->tileSubWindows();
}

void MDIFrame::CascadeChildren() {
    if (mdi_) mdi_->cascadeSubWindows();
}

// Minimized children go in a row along the bottom of the MDI client, left
// to right, starting a new row above when a row is full.
void MDIFrame::ArrangeIcons() {
    if (!mdi_) return;
    int x = 0;
    int y = mdi_->viewport()->height();
    int rowH = 0;
    const int W = mdi_->viewport()->width();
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
}

bool MDIFrame::CloseChildren() {
    bool all = true;
    for (Window* w : MDIChildren())
        if (!w->CloseWindow()) all = false;
    return all;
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
}

}  // namespace kaldora::platform
