#include "draw/views.h"

#include <QApplication>
#include <QImage>

#include "platform/dialog.h"
#include "platform/mdiframe.h"
#include "platform/services.h"
#include "views/data_window.h"
#include "views/network_window.h"
#include "views/tree_layout.h"
#include "views/tree_window.h"

namespace kaldora::draw {

void LayOutTree(Model& M) {
    if (M.generalized) MakeGenTree(M);
    else MakeTree(M);
}

namespace {

// The frame the windows live in: the program's MDI frame without menus,
// never shown.
class Frame : public platform::MDIFrame {
public:
    Frame() : platform::MDIFrame(QStringLiteral("kaldora-draw"), nullptr) {}
};

// Nobody clicks these windows: a dialog they would open is cancelled.
class TreeHost : public TreeWindowHost {
public:
    explicit TreeHost(Model& M) : M_(M) {}
    Model& TreeModel() override { return M_; }
    int RunDialog(platform::Dialog&) override { return platform::IDCANCEL; }

private:
    Model& M_;
};

class NetHost : public NetworkWindowHost {
public:
    explicit NetHost(Model& M) : M_(M) {}
    Model& NetModel() override { return M_; }
    int RunDialog(platform::Dialog&) override { return platform::IDCANCEL; }

private:
    Model& M_;
};

// Sizes a child so that its client area is `client` pixels. The window's
// own widget is sized, not its MDI frame: the frame is never shown, so no
// layout would pass the size on, and nothing takes screen memory.
bool SizeClient(platform::MDIChild& w, QSize client) {
    QWidget* widget = w.HWindow();
    if (!widget) return false;
    for (int tries = 0; tries < 4; ++tries) {
        const platform::Rect r = w.GetClientRect();
        const QSize now(r.width(), r.height());
        if (now == client) return true;
        widget->resize(widget->size() + (client - now));
    }
    const platform::Rect r = w.GetClientRect();
    return QSize(r.width(), r.height()) == client;
}

}  // namespace

struct ViewFrame::Impl {
    explicit Impl(Model& model) : M(model) {}
    Model& M;
    Frame frame;
    platform::ScriptedServices services;  // nobody to ask: the windows are never clicked
    TreeHost treeHost{M};
};

ViewFrame::ViewFrame(Model& M) : impl_(std::make_unique<Impl>(M)) { impl_->frame.Create(); }

ViewFrame::~ViewFrame() {
    for (platform::Window* w : impl_->frame.MDIChildren()) w->Destroy();
}

platform::Window* ViewFrame::Open(View v, QSize client, SoortNetwerk labels, std::string& error) {
    Model& M = impl_->M;
    platform::MDIChild* w = nullptr;
    switch (v) {
    case View::Network: {
        auto* n = new TNetworkChild(&impl_->frame, std::make_unique<NetHost>(M),
                                    QString::fromLatin1(TNetworkChild::kTitle));
        n->InNetwerk = labels;
        w = n;
        break;
    }
    case View::Before:
    case View::After:
        w = new TTreeMDIChild(
            &impl_->frame, impl_->treeHost,
            v == View::Before ? TreeTitleBefore(M.counter) : TreeTitleAfter(M.counter), M.counter);
        break;
    case View::Data: w = new TDataMDIChild(&impl_->frame, M, impl_->services); break;
    }
    if (!w->Create() || !SizeClient(*w, client)) {
        w->Destroy();
        error = std::string("cannot make the ") + ViewName(v) + " window";
        return nullptr;
    }
    return w;
}

void ViewFrame::Close(platform::Window* w) {
    if (w) w->Destroy();
    QApplication::processEvents();
}

QSize ViewFrame::ContentSize(View v, QSize fallback) {
    if (v == View::Data) {
        // the whole table: its columns, and the rows its scroll range covers
        QImage scratch(1, 1, QImage::Format_RGB32);
        platform::DC dc(&scratch);
        const long units =
            PaintDataTable(dc, impl_->M, QRect(0, 0, 1, 1), fallback.width(), fallback.height());
        const int width = (impl_->M.generalized ? DataTableLayout::kShiftGeneralized : 0) + 720;
        return QSize(width, static_cast<int>(std::min<long>(units * TDataMDIChild::kUnit, 16000)));
    }
    return fallback;
}

}  // namespace kaldora::draw
