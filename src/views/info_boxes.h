// The node and arc information boxes, opened by a left click in the network
// window and in the tree windows. Their templates ("NodeInfoNL",
// "NodeInfoENG", "TakInfoNL", "TakInfoENG") hold the labels; the values are
// right-aligned texts the constructors add at pixel positions. The caller
// runs them modally (Execute).
#pragma once

#include <QString>

#include "model/model.h"
#include "platform/dialog.h"

namespace kaldora {

// Ids of the added value texts, top to bottom.
enum InfoBoxValue {
    id_InfoFirst = 301,
    id_NodeName = 301,
    id_NodePred,
    id_NodeSize,
    id_NodeThread,
    id_NodeInvThread,
    id_NodeLast,
    id_NodeNetcap,
    id_NodeCap,
    id_NodePot,
    id_ArcName = 321,
    id_ArcCost,
    id_ArcLower,
    id_ArcUpper,
    id_ArcFlow,
    id_ArcMargin,
    id_ArcMultV,
    id_ArcMultW,
};

class TNodeInfoDialog : public platform::Dialog {
public:
    // `old`: the saved arrays of the state before the last pivot.
    TNodeInfoDialog(QWidget* aParent, const QString& aTitle, const Model& M, node knoop, bool old);
};

class TArcInfoDialog : public platform::Dialog {
public:
    // `old`: flow and marginal cost of the saved state before the last pivot
    // (the "before" tree window).
    TArcInfoDialog(QWidget* aParent, const QString& aTitle, const Model& M, const arcdata* tak,
                   bool old = false);
};

// The template names for the current language.
inline QString NodeInfoName(const Model& M) {
    return M.Dutch ? QStringLiteral("NodeInfoNL") : QStringLiteral("NodeInfoENG");
}
inline QString ArcInfoName(const Model& M) {
    return M.Dutch ? QStringLiteral("TakInfoNL") : QStringLiteral("TakInfoENG");
}

}  // namespace kaldora
