/*
 * Turns the paint, mouse and command messages of the network picture into drawing calls, info
 * boxes and node moves. Hit tests work in thousandths, so each press first takes the client size
 * and converts the point with it. A right-button drag spans two handlers: the press records the
 * node in OpslagKnoop, the release writes its new place to NWC and clears the record.
 */
#include "views/network_window.h"

#include "platform/resources.h"
#include "views/info_boxes.h"
#include "views/net_layout.h"
#include "views/network_draw.h"

namespace kaldora {

TNetworkChild::TNetworkChild(platform::MDIFrame* aParent, std::unique_ptr<NetworkWindowHost> host,
                             const QString& aTitle)
    : platform::MDIChild(aParent, aTitle), WindowTitle(aTitle), host_(std::move(host)) {
    Attr.icon = platform::LoadIcon(QStringLiteral("ICONNETWORK"));
    Attr.cursor = platform::LoadCursor(QStringLiteral("MoveNodeCursor"));
    Attr.background = Qt::black;
    Model& M = host_->NetModel();
    // With NWCbekend set the stored positions, dragged nodes included, are left as they are.
    if (!M.NWCbekend) BerekenCoord(M);
}

void TNetworkChild::Paint(platform::DC& dc, const platform::Rect&, bool) {
    const Model& M = host_->NetModel();
    const platform::Rect r = GetClientRect();
    DrawNetwork(dc, M, r.width(), r.height(), InNetwerk, MultInNetwerk, M.pre, M.netcap, M.pot);
    BijSchriftNetwork(dc, M, InNetwerk, MultInNetwerk);
}

void TNetworkChild::WMSize(QSize) {
    // Only the model's window arrangement changes here; Paint reads the client size itself.
    host_->NetModel().VensterKeuze.indeling = Vensterindeling::Trapsgewijs;
}

void TNetworkChild::TakeSize() {
    const platform::Rect r = GetClientRect();
    xsize = r.width();
    ysize = r.height();
}

void TNetworkChild::WMLButtonDown(QPoint p, int) {
    TakeSize();
    // no drawing area below the captions: nothing drawn, nothing to hit
    if (ysize <= kNetTopBand || xsize <= 0) return;
    Model& M = host_->NetModel();
    // In a client of 800 x 540 the point (400, 290) gives X = 400 * 1000 / 800 = 500 and Y = (290
    // - 40) * 1000 / 500 = 500.
    const TLongPoint P = PixelToNet(p, xsize, ysize);
    const NodeHit nh = NearestNode(M, P);
    // Nodes go before arcs, since a click on a node is also close to the arcs that end there.
    if (nh.x != 0 && nh.d < kNodeHit) {
        TNodeInfoDialog box(HWindow(), NodeInfoName(M), M, nh.x, false);
        host_->RunDialog(box);
        return;
    }
    const ArcHit ah = NearestArc(M, P, xsize, ysize);
    if (ah.p && ah.d < kArcHit) {
        TArcInfoDialog box(HWindow(), ArcInfoName(M), M, ah.p);
        host_->RunDialog(box);
    }
}

void TNetworkChild::WMRButtonDown(QPoint p, int) {
    TakeSize();
    // Cleared before the early return, so that a press that hits nothing leaves no earlier node
    // for the release to move.
    OpslagKnoop = 0;
    if (ysize <= kNetTopBand || xsize <= 0) return;
    MouseCoord = PixelToNet(p, xsize, ysize);
    const NodeHit nh = NearestNode(host_->NetModel(), MouseCoord);
    if (nh.x != 0 && nh.d < kNodeHit) OpslagKnoop = nh.x;
}

void TNetworkChild::WMRButtonUp(QPoint p, int) {
    if (OpslagKnoop == 0) return;
    Model& M = host_->NetModel();
    // the size stored at the press; the place is not limited to the drawing area
    MouseCoord = PixelToNet(p, xsize, ysize);
    // A release that maps to the stored position is not reported as a move, but the repaint still
    // follows.
    if (OpslagKnoop < M.NWC.size() &&
        (M.NWC[OpslagKnoop].X != MouseCoord.X || M.NWC[OpslagKnoop].Y != MouseCoord.Y)) {
        M.NWC[OpslagKnoop] = MouseCoord;
        host_->NodeMoved();
    }
    OpslagKnoop = 0;
    host_->RepaintAllChildren();
}

bool TNetworkChild::WMCommand(int id) {
    switch (id) {
    case cm_CostInNetwork: CMCostInNetwork(); return true;
    case cm_FlowInNetwork: CMFlowInNetwork(); return true;
    case cm_CapInNetwork: CMCapInNetwork(); return true;
    case cm_MargCInNetwork: CMMargCInNetwork(); return true;
    case cm_MultInNetwork: CMMultInNetwork(); return true;
    default: return false;
    }
}

void TNetworkChild::Toggle(SoortNetwerk mode) {
    // The label modes exclude each other: Kosten replaces Stroom, and Kosten chosen again gives
    // Geen.
    InNetwerk = InNetwerk == mode ? SoortNetwerk::Geen : mode;
    RepaintNow();
}

void TNetworkChild::CMMultInNetwork() {
    MultInNetwerk = !MultInNetwerk;
    RepaintNow();
}

void TNetworkChild::RepaintNow() {
    Invalidate(true);
    UpdateWindow();
}

}  // namespace kaldora
