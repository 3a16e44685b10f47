/*
 * An MDI child whose kind, fixed at construction, selects its icon, background, reported child
 * kind and class name.
 */
#include "shell/placeholder_views.h"

#include "platform/resources.h"
#include "shell/frame.h"

namespace kaldora {

PlaceholderView::PlaceholderView(TMDIFileWindow* frame, ViewKind kind, const QString& title)
    : platform::MDIChild(frame, title), frame_(frame), kind_(kind) {
    switch (kind) {
    case Tree:
        Attr.icon = platform::LoadIcon(QStringLiteral("TreeICON"));
        Attr.background = Qt::black;
        break;
    }
}

platform::ChildKind PlaceholderView::Kind() const {
    switch (kind_) {
    case Tree: return platform::ChildKind::TreeView;
    }
    // Reached only if the kind has no case above.
    return platform::ChildKind::Other;
}

QString PlaceholderView::GetClassName() const {
    switch (kind_) {
    case Tree: return QStringLiteral("TreeWindow");
    }
    return {};
}

// The size itself is ignored: each call overwrites the model's arrangement choice with
// Trapsgewijs, whatever was set before.
void PlaceholderView::WMSize(QSize) { frame_->M.VensterKeuze.indeling = Vensterindeling::Trapsgewijs; }


}  // namespace kaldora
