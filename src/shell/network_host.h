// The frame's side of the network window: counters, the window flag, the
// Save Network item, the toolbar tools, the modal dialogs and the refresh of
// all children.
#pragma once

#include "views/network_window.h"

namespace kaldora {

class TMDIFileWindow;

class FrameNetworkHost : public NetworkWindowHost {
public:
    explicit FrameNetworkHost(TMDIFileWindow& frame) : frame_(frame) {}
    Model& NetModel() override;
    void NetworkWindowOpened() override;
    void NetworkWindowClosed() override;
    void EnableTool(int command, bool on) override;
    void RepaintAllChildren() override;
    int RunDialog(platform::Dialog& d) override;

private:
    TMDIFileWindow& frame_;
};

}  // namespace kaldora
