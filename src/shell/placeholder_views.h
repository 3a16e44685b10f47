// Stand-ins for the tree windows until the view exists:
// MDI children with the views' captions, icons and kinds (by which the frame
// counts them and sets the commands), that draw nothing but their background.
#pragma once

#include "platform/mdiframe.h"

namespace kaldora {

class TMDIFileWindow;

class PlaceholderView : public platform::MDIChild {
public:
    enum ViewKind { Tree };
    PlaceholderView(TMDIFileWindow* frame, ViewKind kind, const QString& title);
    ViewKind kind() const { return kind_; }
    platform::ChildKind Kind() const override;
    QString GetClassName() const override;
    void WMSize(QSize) override;


private:
    TMDIFileWindow* frame_;
    ViewKind kind_;
};

}  // namespace kaldora
