// The frame's side of the network window: the model, the modal dialogs and
// the refresh of all children.
#pragma once

#include "views/network_window.h"

namespace kaldora {

class TMDIFileWindow;

class FrameNetworkHost : public NetworkWindowHost {
public:
    explicit FrameNetworkHost(TMDIFileWindow& frame) : frame_(frame) {}
    Model& NetModel() override;
    void RepaintAllChildren() override;
    int RunDialog(platform::Dialog& d) override;
    void NodeMoved() override;

private:
    TMDIFileWindow& frame_;
};

}  // namespace kaldora
