// The network picture: a black canvas, every arc a coloured line (with an
// arrowhead in pure networks), value labels, multipliers, the nodes with their
// names and demand or supply, the legend, and the pivot overlays of the
// step-by-step views (leaving arc red, entering arc cyan, circuit green, the
// caption line).
//
// One DC per paint: the window's Paint hands its DC to every routine here;
// none takes a DC of its own. The stored node positions (`NWC`, thousandths of
// the drawing area) are never converted in place: `DrawNetwork` returns a
// pixel copy (`NetPixels`) for the size it drew at, and every overlay takes
// that copy. Coordinates in pixels are kept within -32768..32767, the range
// the drawing layer handles, however far a node lies outside the window.
#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/model.h"
#include "views/net_layout.h"

namespace kaldora::platform {
class DC;
}

namespace kaldora {

// Height of the band above the drawing area that holds legend and captions.
constexpr int kNetTopBand = 40;

// Colours of the picture.
namespace netcolor {
inline const QColor black{0, 0, 0};
inline const QColor white{255, 255, 255};
inline const QColor magenta{255, 0, 255};
inline const QColor olive{128, 128, 0};
inline const QColor darkGreen{0, 128, 0};
inline const QColor red{255, 0, 0};
inline const QColor cyan{0, 255, 255};
inline const QColor green{0, 255, 0};
inline const QColor yellow{255, 255, 0};
inline const QColor lightBlue{160, 202, 240};
inline const QColor grey{192, 192, 192};
inline const QColor teal{0, 128, 128};
}  // namespace netcolor

// Height of one line of the picture's labels, in pixels.
constexpr int kLabelLine = 14;

// The nodes' pixel positions for one paint at one client size. P has n + 1
// entries (P[0] unused). `drawable` is false when the client area is no
// higher than the top band: then nothing is drawn below the captions.
// `drop`: the arcs that join the same two nodes as another arc (either way
// round, loops aside) would all write their labels in the same places: each
// writes its value label and multipliers this many pixels lower, one label
// line per such arc read before it from the file (0 for the first), so that
// every value stays readable.
struct NetPixels {
    int xsize = 0, ysize = 0;
    std::vector<QPoint> P;
    bool drawable = false;
    // an open-addressing table on the arc's address, empty when no arc
    // shares its nodes with another; read it through LabelDrop and TwinDrop
    std::vector<std::pair<const arcdata*, int>> drop;
    // the loops drawn as larger circles (rank 1 and more; net_layout.h)
    LoopRanks loops;
};
// How far an arc's labels are moved down (0 for most arcs).
int LabelDrop(const NetPixels& px, const arcdata* tak);
// The same for an arc that shares its two nodes with another, -1 otherwise.
int TwinDrop(const NetPixels& px, const arcdata* tak);

// The picture's text font (all but the caption line, which is fixed-pitch):
// narrow enough that the legend words keep their places in the picture layout.
QFont NetFont();

// Rounds to the nearest integer, ties to even.
std::int64_t nint(double z);
// Keeps a pixel coordinate within the drawing layer's range.
int Clamp16(std::int64_t v);

// Stored thousandths to pixels for a client of xsize x ysize:
// X' = nint(X * xsize / 1000), Y' = nint((ysize - 40) * Y / 1000 + 40).
NetPixels NetToPixels(const Model& M, const TPointArray& nwc, int xsize, int ysize);
// A window point to thousandths (the inverse mapping), for mouse clicks. The
// vertical part is 0 when the drawing area has no height.
TLongPoint PixelToNet(QPoint p, int xsize, int ysize);

// The flow of an arc in the file's terms, in the state the arrays describe:
// the current one (`pre`, `netcap`) or the one saved before the last pivot
// (`oldpre`, `oldnetcap`, passed as themselves); for the saved state the
// arc is read as it was stored then.
double ArcFlow(const Model& M, const arcdata* p, const TPointerArray& pre1,
               const TRealarray& netcap1);
// Whether the last pivot turned the arc between its bounds' storages.
bool TurnedByLastPivot(const Model& M, const arcdata* p);

// Whether the arc lay at its upper bound (a ceiling arc) in the state the
// arrays describe: for the saved state, an arc the last pivot's repair moved
// to its other bound afterwards lay at the bound it left.
bool StoredFlipped(const Model& M, const arcdata* p, const TPointerArray& pre1);

// True when p is a tree arc of the tree-arc array `pre1`.
bool IsTreeArc(const arcdata* p, const TPointerArray& pre1);

// Canvas, arcs with their labels and multipliers, nodes; returns the pixel
// copy the overlays take.
NetPixels DrawNetwork(platform::DC& dc, const Model& M, int xsize, int ysize,
                      SoortNetwerk TekstInNetwerk, bool MultInNetwerk, const TPointerArray& pre1,
                      const TRealarray& netcap1, const TRealarray& pot1);
// The two-line legend of the network window.
void BijSchriftNetwork(platform::DC& dc, const Model& M, SoortNetwerk TekstInNetwerk,
                       bool MultInNetwerk);

// One arc with the selected pen and brush, and its arrowhead (pure networks).
void TekenTak(platform::DC& dc, const Model& M, const NetPixels& px, const arcdata* tak,
              bool leaving, bool entering, bool circuit);
// The arrowhead of one arc, its tip a tenth of the arc before the end point.
void Pijl(platform::DC& dc, double hrz1, double vrt1, double hrz2, double vrt2, const arcdata* p,
          const TPointerArray& pre1, bool leaving, bool entering, bool circuit);
// Top-left corner of an arc's value label.
QPoint CoordHalfTak(const NetPixels& px, const arcdata* tak, double waarde);
// The flow's text colour: grey above the upper bound, teal below the lower,
// yellow within.
QColor KleurStroom(const Model& M, double flow, const arcdata* tak);
void KleurBepalingStroom(platform::DC& dc, const Model& M, double flow, const arcdata* tak);
// multv near the tail, multw near the head (generalized networks only).
void PlaatsMultInNetwerk(platform::DC& dc, const Model& M, const NetPixels& px, const arcdata* tak);

// The pivot overlays of the last iteration; nothing when the run is finished.
// `old` takes the leaving arc's flow from the saved state before the pivot.
void TekenInEnUitTak(platform::DC& dc, const Model& M, const NetPixels& px, node r, node u, node v,
                     node w, bool old, bool MultInNetwerk);
void TekenCircuit(platform::DC& dc, const Model& M, const NetPixels& px, node r, node u, node v,
                  node w);
void BijSchriftCircuit(platform::DC& dc, const Model& M);
// The caption line naming the leaving and entering arc, or the result
// message once the run is finished. Without an entering arc only the leaving
// part is written.
void BijSchriftInEnUitTak(platform::DC& dc, const Model& M, node r, node u, node v, node w,
                          const arcdata* leaving, const arcdata* entering);

}  // namespace kaldora
