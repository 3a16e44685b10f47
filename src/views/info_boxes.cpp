/*
 * Turns the state of one node or arc into the value texts of its information box. Each constructor
 * first picks the current arrays or those saved before the last pivot, then reads them through
 * bounds-checked helpers, formats the numbers and adds them as static controls under consecutive
 * ids. The texts are a snapshot taken while the box is built. When the base dialog has a nonzero
 * Status, no texts are added.
 */
#include "views/info_boxes.h"

#include <QLabel>
#include <cmath>

#include "model/textfile.h"
#include "pure/start.h"
#include "views/integer_result.h"
#include "views/network_draw.h"

namespace kaldora {

namespace {

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignTop;

QString Name(const Model& M, node x) {
    return x < M.nodename.size() ? QString::fromStdString(M.nodename[x]) : QString();
}
// An index past the end yields a zero value, so an array that is empty or too short shows as 0 (or
// as node 0) instead of being read out of bounds.
template <class V> auto At(const V& v, node x) -> typename V::value_type {
    return x < v.size() ? v[x] : typename V::value_type{};
}
QString R(double x, int w, int d) { return QString::fromStdString(Real(x, w, d)); }
// Also turns a negative zero or a rounding remainder such as -3e-9 into plain 0.
double Zero(double x) { return std::fabs(x) < 1e-8 ? 0.0 : x; }

}  // namespace

TNodeInfoDialog::TNodeInfoDialog(QWidget* aParent, const QString& aTitle, const Model& M, node k,
                                 bool old)
    : platform::Dialog(aParent, aTitle) {
    if (Status != 0) return;
    // One flag picks the whole set: links of one state beside flows of the other would describe no
    // real tree.
    const TNodearray& pred = old ? M.oldpred : M.pred;
    const TNodearray& size = old ? M.oldsize : M.size;
    const TNodearray& thr = old ? M.oldthr : M.thr;
    const TNodearray& ithr = old ? M.oldithr : M.ithr;
    const TNodearray& last = old ? M.oldlast : M.last;
    const TRealarray& netcap = old ? M.oldnetcap : M.netcap;
    const TRealarray& cap = old ? M.oldcap : M.cap;
    const TRealarray& pot = old ? M.oldpot : M.pot;
    const QString values[] = {
        Name(M, k),
        Name(M, At(pred, k)),
        QString::number(At(size, k)),
        Name(M, At(thr, k)),
        Name(M, At(ithr, k)),
        Name(M, At(last, k)),
        R(At(netcap, k), 6, 2),
        R(At(cap, k), 6, 2),
        R(At(pot, k), 6, 2),
    };
    const int ys[] = {10, 36, 52, 68, 84, 100, 116, 132, 148};
    // Value i gets id id_NodeName + i, so the texts must stand in enum order: the sixth is
    // id_NodeLast, 306.
    for (int i = 0; i < 9; ++i) AddStatic(id_NodeName + i, values[i], 135, ys[i], 50, 24, kRight);
}

TArcInfoDialog::TArcInfoDialog(QWidget* aParent, const QString& aTitle, const Model& M,
                               const arcdata* tak, bool old)
    : platform::Dialog(aParent, aTitle) {
    if (Status != 0 || !tak) return;
    const bool gen = M.generalized;
    // The language follows the ending of the title, as in "TakInfoNL", not M.Dutch.
    const bool dutch = aTitle.endsWith(QLatin1String("NL"), Qt::CaseInsensitive);
    QString arc;
    if (gen) arc = QStringLiteral("{%1,%2}").arg(Name(M, tak->v), Name(M, tak->w));
    else if (tak->flipped) arc = QStringLiteral("(%1,%2)").arg(Name(M, tak->w), Name(M, tak->v));
    else arc = QStringLiteral("(%1,%2)").arg(Name(M, tak->v), Name(M, tak->w));
    AddStatic(id_ArcName, arc, 85, 10, 100, 24, kRight);

    const double cost = std::fabs(tak->c) < 1e-8 ? 0.0 : (tak->flipped ? -tak->c : tak->c);
    // A turned generalized arc is stored negated: a = -8 and cap = 5 show as 3 and 8. Otherwise
    // only the size of cap counts: a = 2 and cap = -5 show as 2 and 7.
    const double lower = gen && tak->flipped ? -tak->a - tak->cap : tak->a;
    const double upper = gen && tak->flipped ? -tak->a : tak->a + std::fabs(tak->cap);
    const TPointerArray& pre = old ? M.oldpre : M.pre;
    const TRealarray& netcap = old ? M.oldnetcap : M.netcap;
    const TRealarray& pot = old ? M.oldpot : M.pot;
    // at an integral solution the flow the picture writes on the arc
    const PIntFlowPointer* integral = !old && ShowsIntegerOptimum(M) ? IntFlowOf(M, tak) : nullptr;
    const double flow = Zero(integral ? integral->flow : ArcFlow(M, tak, pre, netcap));
    double margin = Zero(gen ? tak->c - tak->multv * At(pot, tak->v) - tak->multw * At(pot, tak->w)
                             : At(pot, tak->v) + tak->c - At(pot, tak->w));
    // an arc stored the other way round before the last pivot's repair: its
    // margin as it was stored then
    if (StoredFlipped(M, tak, pre) != tak->flipped) margin = -margin;
    const double values[] = {cost, lower, upper, flow, margin};
    const int ys[] = {36, 52, 68, 84, 100};
    for (int i = 0; i < 5; ++i)
        AddStatic(id_ArcCost + i, R(values[i], 1, 1), 135, ys[i], 50, 24, kRight);

    auto mult = [&](double m) {
        if (!gen) return dutch ? QStringLiteral("n.v.t.") : QStringLiteral("irrelevant");
        if (std::fabs(m) < 1e-8) return QStringLiteral("0.00");
        return R(tak->flipped ? -m : m, 6, 2);
    };
    // Both layouts end at pixel 185 (135 + 50 and 115 + 70); the longer English word gets its room
    // on the left.
    const int x = dutch ? 135 : 115, w = dutch ? 50 : 70;
    AddStatic(id_ArcMultV, mult(tak->multv), x, 116, w, 24, kRight);
    AddStatic(id_ArcMultW, mult(tak->multw), x, 132, w, 24, kRight);
}

}  // namespace kaldora
