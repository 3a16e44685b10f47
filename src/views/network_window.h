// The network window "Network after last iteration": the whole network as
// network_draw.h draws it, with optional arc labels. A left click on a node
// or an arc opens its info box; dragging a node with the right button moves
// it (the new place is stored in NWC and every child window repaints). One
// such window at most.
#pragma once

#include <QString>
#include <memory>

#include "model/commands.h"
#include "model/model.h"
#include "platform/mdiframe.h"

namespace kaldora::platform {
class Dialog;
}

namespace kaldora {

// What the network window needs from the frame it lives in. The frame
// counts its children by kind and sets the command states from them (the
// window flag, Save Network, the label tools of the active network window),
// so opening, closing and activating the window need nothing more here.
class NetworkWindowHost {
public:
    virtual ~NetworkWindowHost() = default;
    virtual Model& NetModel() = 0;
    // Repaints every child window (the run control's refresh of all views).
    virtual void RepaintAllChildren() {}
    // Runs a dialog modally; its result.
    virtual int RunDialog(platform::Dialog& d) = 0;
    // A node was dragged to another place (positions the file does not hold).
    virtual void NodeMoved() {}
};

class TNetworkChild : public platform::MDIChild {
public:
    static constexpr const char* kTitle = "Network after last iteration";

    TNetworkChild(platform::MDIFrame* aParent, std::unique_ptr<NetworkWindowHost> host,
                  const QString& aTitle);

    platform::ChildKind Kind() const override { return platform::ChildKind::NetworkView; }
    QString GetClassName() const override { return QStringLiteral("NetworkWindow"); }
    void Paint(platform::DC& dc, const platform::Rect& invalid, bool erase) override;
    void WMLButtonDown(QPoint p, int keys) override;
    void WMRButtonDown(QPoint p, int keys) override;
    void WMRButtonUp(QPoint p, int keys) override;
    void WMSize(QSize size) override;
    bool WMCommand(int id) override;

    void CMCostInNetwork() { Toggle(SoortNetwerk::Kosten); }
    void CMFlowInNetwork() { Toggle(SoortNetwerk::Stroom); }
    void CMCapInNetwork() { Toggle(SoortNetwerk::Capi); }
    void CMMargCInNetwork() { Toggle(SoortNetwerk::MargC); }
    void CMMultInNetwork();

    QString WindowTitle;
    bool MultInNetwerk = true;
    SoortNetwerk InNetwerk = SoortNetwerk::Geen;
    int xsize = 0, ysize = 0;  // client size taken at each mouse press
    TLongPoint MouseCoord;     // the last right-button position, in thousandths
    node OpslagKnoop = 0;      // the node being moved; 0 for none

private:
    void Toggle(SoortNetwerk mode);
    void RepaintNow();
    void TakeSize();
    std::unique_ptr<NetworkWindowHost> host_;
};

}  // namespace kaldora
