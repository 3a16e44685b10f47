#include "shell/placeholder_views.h"

#include "platform/resources.h"
#include "shell/frame.h"

namespace kaldora {

PlaceholderView::PlaceholderView(TMDIFileWindow* frame, Kind kind, const QString& title)
    : platform::MDIChild(frame, title), frame_(frame), kind_(kind) {
    switch (kind) {
    case Network:
        Attr.icon = platform::LoadIcon(QStringLiteral("ICONNETWORK"));
        Attr.cursor = platform::LoadCursor(QStringLiteral("MoveNodeCursor"));
        frame->M.networkwindow = true;
        frame->ModifyCommand(cm_SaveNetwork, false);
        break;
    case Data:
        Attr.icon = platform::LoadIcon(QStringLiteral("ICONDATA"));
        Attr.cursor = platform::LoadCursor(QStringLiteral("NoCURSOR"));
        Attr.background = Qt::black;
        frame->M.datawindow = true;
        break;
    }
    frame->IncTotalChilds();
}

PlaceholderView::~PlaceholderView() {
    frame_->DecTotalChilds();
    switch (kind_) {
    case Network:
        frame_->M.networkwindow = false;
        frame_->ModifyCommand(cm_SaveNetwork, true);
        if (frame_->KaldoraToolbar)
            for (int c = cm_CostInNetwork; c <= cm_MultInNetwork; ++c) frame_->KaldoraToolbar->EnableTool(c, false);
        break;
    case Data: frame_->M.datawindow = false; break;
    }
}

QString PlaceholderView::GetClassName() const {
    switch (kind_) {
    case Network: return QStringLiteral("NetworkWindow");
    case Data: return QStringLiteral("DataWindow");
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
    }
}

}  // namespace kaldora
