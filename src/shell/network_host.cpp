#include "shell/network_host.h"

#include "platform/dialog.h"
#include "shell/frame.h"

namespace kaldora {

Model& FrameNetworkHost::NetModel() { return frame_.M; }

void FrameNetworkHost::NetworkWindowOpened() {
    frame_.M.networkwindow = true;
    frame_.ModifyCommand(cm_SaveNetwork, false);
    frame_.IncTotalChilds();
}

void FrameNetworkHost::NetworkWindowClosed() {
    frame_.DecTotalChilds();
    frame_.M.networkwindow = false;
    frame_.ModifyCommand(cm_SaveNetwork, true);
}

void FrameNetworkHost::EnableTool(int command, bool on) {
    if (frame_.KaldoraToolbar) frame_.KaldoraToolbar->EnableTool(command, on);
}

void FrameNetworkHost::RepaintAllChildren() { frame_.Effects.PasAlleWindowsAan(); }

int FrameNetworkHost::RunDialog(platform::Dialog& d) { return d.Execute(frame_.Services); }

}  // namespace kaldora
