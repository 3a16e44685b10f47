#include "shell/placeholder_views.h"

#include "platform/resources.h"
#include "shell/frame.h"

namespace kaldora {

PlaceholderView::PlaceholderView(TMDIFileWindow* frame, Kind kind, const QString& title)
    : platform::MDIChild(frame, title), frame_(frame), kind_(kind) {
    switch (kind) {
    case Tree:
        Attr.icon = platform::LoadIcon(QStringLiteral("TreeICON"));
        Attr.background = Qt::black;
        frame->IncTreeChilds();
        break;
    case Network:
        Attr.icon = platform::LoadIcon(QStringLiteral("ICONNETWORK"));
        Attr.cursor = platform::LoadCursor(QStringLiteral("MoveNodeCursor"));
        frame->M.networkwindow = true;
        frame->ModifyCommand(cm_SaveNetwork, false);
        break;
    }
    frame->IncTotalChilds();
}

PlaceholderView::~PlaceholderView() {
    frame_->DecTotalChilds();
    switch (kind_) {
    case Tree: frame_->DecTreeChilds(); break;
    case Network:
        frame_->M.networkwindow = false;
        frame_->ModifyCommand(cm_SaveNetwork, true);
        if (frame_->KaldoraToolbar)
            for (int c = cm_CostInNetwork; c <= cm_MultInNetwork; ++c) frame_->KaldoraToolbar->EnableTool(c, false);
        break;
    }
}

QString PlaceholderView::GetClassName() const {
    switch (kind_) {
    case Tree: return QStringLiteral("TreeWindow");
    case Network: return QStringLiteral("NetworkWindow");
    }
    return {};
}

void PlaceholderView::WMSize(QSize) { frame_->M.VensterKeuze.indeling = Vensterindeling::Trapsgewijs; }

void PlaceholderView::WMActivate(bool active) {
    TToolbar* tb = frame_->KaldoraToolbar.get();
    if (!tb) return;
    if (kind_ == Network) {
        for (int c = cm_CostInNetwork; c <= cm_MargCInNetwork; ++c) tb->EnableTool(c, active);
        tb->EnableTool(cm_MultInNetwork, active && frame_->M.generalized);
    } else if (kind_ == Tree) {
        tb->EnableTool(cm_MultInNetwork, active && frame_->M.generalized && frame_->M.TekenNetwerk);
    }
}

bool IsTreeTitle(const QString& title) {
    return title.size() >= 14 && (title[13] == 'a' || title[13] == 'b') && title.back().isDigit();
}

}  // namespace kaldora
