// The tree window: one iteration of a step-by-step run, either the spanning
// tree (quasi-tree) in the layered layout of tree_layout.h or the network
// with the pivot overlays. Two are open during a run, "before" showing the
// state saved just before the last pivot and "after" the state after it;
// which one a window is, is read from its title.
//
// Pixel mapping of the tree picture: X = nint(X/1000 * width),
// Y = nint(Y/1000 * (height - 56)) + 40, so the drawing band starts 40
// pixels below the top (room for the captions) and ends 16 above the bottom.
// A paint maps the stored thousandths into a pixel copy; the stored layout is
// never touched by drawing.
#pragma once

#include <QHash>
#include <QString>
#include <vector>

#include "model/model.h"
#include "platform/mdiframe.h"
#include "views/net_layout.h"

namespace kaldora {

namespace platform {
class Dialog;
}

// What a tree window needs from the frame it lives in: the model and the
// modal info boxes. The frame counts its children by kind and sets the
// multipliers tool for the active tree window itself.
class TreeWindowHost {
public:
    virtual ~TreeWindowHost() = default;
    virtual Model& TreeModel() = 0;
    // Runs a dialog modally; its result.
    virtual int RunDialog(platform::Dialog& d) = 0;
};

constexpr int cm_MultInNetworkTool = 225;

// Title texts of the two windows and the tests on them.
QString TreeTitleBefore(int counter);
QString TreeTitleAfter(int counter);
// A tree window: character 14 is 'a' or 'b' and the last one a digit.
bool IsTreeTitle(const QString& title);

// Pixel bounds kept for everything the tree picture draws: far beyond any
// screen, well inside what the painter's fixed-point arithmetic handles.
constexpr int kPixelLimit = 32767;

class TTreeMDIChild : public platform::MDIChild {
public:
    TTreeMDIChild(platform::MDIFrame* aParent, TreeWindowHost& host, const QString& aTitle,
                  int ChildNum);
    ~TTreeMDIChild() override;

    platform::ChildKind Kind() const override { return platform::ChildKind::TreeView; }
    QString GetClassName() const override { return QStringLiteral("TreeWindow"); }
    void SetCaption(const QString& title) override;
    void Paint(platform::DC& dc, const platform::Rect& invalid, bool erase) override;
    void WMSize(QSize size) override;
    void WMLButtonDown(QPoint p, int keys) override;
    bool WMCommand(int id) override;
    void CMMultInNetwork();

    // The picture of a structure, drawn with the given DC into the client
    // area of xsize x ysize pixels.
    void DrawTree(platform::DC& dc, const TPointArray& TC1, const TRealarray& netcap1,
                  const TNodearray& thr1, const TNodearray& ithr1, const TNodearray& pred1,
                  const TPointerArray& pre1, node maxdiepte1, node r, node u, node v, node w,
                  bool ru_in_tree, wortelwijzer eerstewortel);
    // The leaving arc (r,u) red and the entering arc (v,w) cyan, on the
    // pixel positions P; a loop as large as its rank among the loops read
    // at its node.
    void DrawArcs(platform::DC& dc, node r, node u, node v, node w, const TPointArray& P,
                  const LoopRanks& loops);

    // Whether this window shows the saved state (title character 14 not 'a').
    bool ShowsBefore() const;

    QString WindowTitle;
    bool MultInNetwerk = true;
    int xsize = 0;
    int ysize = 0;

private:
    TreeWindowHost& host_;
    // Pixel widths of the names written so far (the font never changes); a
    // step repaints hundreds of names, and measuring each anew costs more
    // than drawing it.
    QHash<QString, int> nameWidth_;
};

// The stored positions mapped to the pixels of a client area (nodes 0..n);
// every coordinate within +-kPixelLimit.
TPointArray TreePixels(const TPointArray& TC1, int n, int xsize, int ysize);
// After tiling: the "before" window takes the place left of (or above) the
// "after" window, so that a lesson reads in order.
void PlaceBeforeFirst(const std::vector<platform::Window*>& children);

// One connection of the tree layout: a half ellipse when another node lies
// between the two on their common line, else a straight line.
void TekenArc(node node1, node node2, const TPointArray& theCoord, int n, platform::DC& aDc);

}  // namespace kaldora
