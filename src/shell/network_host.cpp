/*
 * Passes each request of the network window straight to the frame, held by reference, so the frame
 * must outlive this object.
 */
#include "shell/network_host.h"

#include "platform/dialog.h"
#include "shell/frame.h"

namespace kaldora {

Model& FrameNetworkHost::NetModel() { return frame_.M; }

void FrameNetworkHost::RepaintAllChildren() { frame_.Effects.PasAlleWindowsAan(); }

void FrameNetworkHost::NodeMoved() { frame_.NodesMoved(); }

int FrameNetworkHost::RunDialog(platform::Dialog& d) { return d.Execute(frame_.Services); }

}  // namespace kaldora
