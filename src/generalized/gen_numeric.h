// Guarded arithmetic of the quasi-tree method. A basis whose multipliers or
// circuit factors would have to be divided by (near) zero is singular: the run
// ends with error 18 instead of carrying infinities or NaN into the basis.
#pragma once

#include <cmath>

#include "generalized/gen_start.h"
#include "model/messages.h"
#include "model/model.h"

namespace kaldora {

// num / den; a divisor below 1e-8 in magnitude sets error 18 and gives 0.
inline double Quot(Model& M, double num, double den) {
    if (std::fabs(den) < eps) {
        if (M.errorcode == 0) SetError(M, kErrSingular, Msg::Singular);
        return 0;
    }
    return num / den;
}

// Error 18 unless an error is set already.
inline void Singular(Model& M) {
    if (M.errorcode == 0) SetError(M, kErrSingular, Msg::Singular);
}

// A walk along parent links that takes more steps than there are nodes has
// left the quasi-tree structure; it is stopped and reported like a singular
// basis rather than allowed to run for ever.
inline bool WalkTooLong(Model& M, int& steps) {
    if (++steps <= M.n + 1) return false;
    if (M.errorcode == 0) SetError(M, kErrSingular, Msg::Singular);
    return true;
}

// A bound for the ratio test that tells without a division which entries
// cannot reach the least |ratio| so far: |s| > RatioReach(least) * b, for
// b >= 0.001, means that the rounded |s / b| is above least. Were |s / b| = q
// rounded to at most least, then for q of normal size q (1 - 2^-53) <= least,
// and the three roundings in RatioReach(least) * b leave it at least
// least * (1 + 2^-40) (1 - 2^-53)^3 b > least * b / (1 - 2^-53) >= s; for q
// below 2^-1022 the added 2^-1000 times b (a normal number for b >= 0.001)
// is above s already. A product that overflows, or a NaN, rules nothing out.
inline double RatioReach(double least) { return least * (1 + 0x1p-40) + 0x1p-1000; }

// Multiplier of the basic arc `a` at node x's own end, and at the other end.
// A loop (v = w) has its v end as its own end, as Zoek2Multiplicatoren has.
inline double OwnMult(node x, arcpointer a) { return a->v == x ? a->multv : a->multw; }
inline double OtherMult(node x, arcpointer a) { return a->v == x ? a->multw : a->multv; }

// A basic arc between two nodes whose multiplier at its own node's end is
// below 1e-8 leaves that node to be balanced by no arc of its own: the basis,
// or at least its quasi-tree form, is singular. (A loop is different: its one
// node takes both multipliers, and the swap of Zoek2Multiplicatoren is right
// for it.)
inline bool ZeroOwnEnd(node x, arcpointer a) {
    return a && a->v != a->w && std::fabs(OwnMult(x, a)) < eps;
}

// Zoek2Multiplicatoren for the basic arc of x, with error 18 where its swap
// would stand in for a zero multiplier at x's end of an arc between two nodes.
inline void BasicPair(Model& M, node x, arcpointer a, double& alpha, double& beta) {
    if (ZeroOwnEnd(x, a) && M.errorcode == 0) SetError(M, kErrSingular, Msg::Singular);
    Zoek2Multiplicatoren(x, a, alpha, beta);
}

}  // namespace kaldora
