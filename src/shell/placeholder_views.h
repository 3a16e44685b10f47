// Stand-ins for the tree and network windows until the views exist:
// MDI children with the views' captions, counters, flags and menu effects,
// that draw nothing but their background.
#pragma once

#include "platform/mdiframe.h"

namespace kaldora {

class TMDIFileWindow;

class PlaceholderView : public platform::MDIChild {
public:
    enum Kind { Tree, Network };
    PlaceholderView(TMDIFileWindow* frame, Kind kind, const QString& title);
    ~PlaceholderView() override;
    Kind kind() const { return kind_; }
    QString GetClassName() const override;
    void WMSize(QSize) override;
    void WMActivate(bool active) override;

    static constexpr const char* kNetworkTitle = "Network after last iteration";

private:
    TMDIFileWindow* frame_;
    Kind kind_;
};

// A child is a tree window when character 14 of its caption is 'a' or 'b'
// and the caption ends in a digit.
bool IsTreeTitle(const QString& title);

}  // namespace kaldora
