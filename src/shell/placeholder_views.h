// Stand-ins for the network and data windows until the views exist:
// MDI children with the views' captions, counters, flags and menu effects,
// that draw nothing but their background.
#pragma once

#include "platform/mdiframe.h"

namespace kaldora {

class TMDIFileWindow;

class PlaceholderView : public platform::MDIChild {
public:
    enum Kind { Network, Data };
    PlaceholderView(TMDIFileWindow* frame, Kind kind, const QString& title);
    ~PlaceholderView() override;
    Kind kind() const { return kind_; }
    QString GetClassName() const override;
    void WMSize(QSize) override;
    void WMActivate(bool active) override;

    static constexpr const char* kNetworkTitle = "Network after last iteration";
    static constexpr const char* kDataTitle = "Data after last iteration";

private:
    TMDIFileWindow* frame_;
    Kind kind_;
};

}  // namespace kaldora
