// Guarded arithmetic of the quasi-tree method. A basis whose multipliers or
// circuit factors would have to be divided by (near) zero is singular: the run
// ends with error 18 instead of carrying infinities or NaN into the basis.
#pragma once

#include <cmath>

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

// A walk along parent links that takes more steps than there are nodes has
// left the quasi-tree structure; it is stopped and reported like a singular
// basis rather than allowed to run for ever.
inline bool WalkTooLong(Model& M, int& steps) {
    if (++steps <= M.n + 1) return false;
    if (M.errorcode == 0) SetError(M, kErrSingular, Msg::Singular);
    return true;
}

// Multiplier of the basic arc `a` at node x's own end, and at the other end.
// A loop (v = w) has its v end as its own end, as Zoek2Multiplicatoren has.
inline double OwnMult(node x, arcpointer a) { return a->v == x ? a->multv : a->multw; }
inline double OtherMult(node x, arcpointer a) { return a->v == x ? a->multw : a->multv; }

}  // namespace kaldora
