// The generalized problem echo and solution table of the output report.
// Arcs are listed in file order per tail node (the print lists), in the
// file's terms: a flipped arc shows its given cost, bounds and multipliers.
#include <cmath>

#include "files/report.h"
#include "tree/tree.h"

namespace kaldora {

namespace {

// A real in :w:d, never with a minus sign on zero.
std::string R(double x, int w, int d = 2) { return Real(x == 0 ? 0.0 : x, w, d); }

// Cost and multipliers of the solution table: 0 below 1e-8, else as given.
std::string Given(double x, bool flipped) {
    if (std::fabs(x) < eps) return R(0, 8);
    return R(flipped ? -x : x, 8);
}

}  // namespace

void WriteGenProblem(Model& M) {
    TextFile& data = M.data;
    data << "   arcs              c      a       b "
         << " mult_v   mult_w";
    for (int i = 1; i <= M.n; ++i) {
        if (!M.print[i]) continue;
        data << "\n";
        for (arcpointer p = M.print[i]; p; p = p->succ) {
            double s = p->flipped ? -1 : 1;
            double lo = p->flipped ? -p->a - p->cap : p->a;
            double hi = p->flipped ? -p->a : p->a + p->cap;
            data << Str(M.nodename[p->v], 3) << Str(M.nodename[p->w], 12) << R(s * p->c, 8)
                 << R(lo, 8) << R(hi, 8) << R(s * p->multv, 8) << R(s * p->multw, 8) << "\n";
        }
    }
    data << "\n"
         << "Value : " << R(M.value, 12) << "\n"
         << "\n";
}

void WriteGenSolution(Model& M) {
    TextFile& data = M.data;
    data << "   arcs .      a      flow       b       c     mult_v   mult_w   marg.cost  "
         << " arctype    pot[v]   pot[w]"
         << "\n";
    M.value = 0;
    TIntFlowPointer q = M.intgeneral ? M.Intflows : nullptr;
    for (int i = 1; i <= M.n; ++i) {
        if (!M.print[i]) continue;
        data << "\n";
        for (arcpointer p = M.print[i]; p; p = p->succ) {
            double u = std::fabs(p->cap);
            bool tree = M.pre[p->w] == p || M.pre[p->v] == p;
            double flow;
            if (M.intgeneral) {
                flow = q ? q->flow : 0;
                if (q) q = q->next;
            } else {
                flow = Bepaalstroom(p, M.pre, M.netcap, true);
            }
            // a flipped arc shows its given lower bound in a for this row
            const double storedA = p->a;
            if (p->flipped) p->a = -p->a - p->cap;
            double rc = p->c - p->multv * M.pot[p->v] - p->multw * M.pot[p->w];
            if (std::fabs(rc) < eps) rc = 0;
            M.value += p->flipped ? -flow * p->c : flow * p->c;
            // a flow counts as out of its bounds beyond the pivots' 1e-8
            bool outside = flow < p->a - eps || flow > p->a + u + eps;
            const char* type = tree ? "tree  " : (p->flipped ? "ceiling " : "bottom ");
            data << Str(M.nodename[p->v], 4) << "   " << Str(M.nodename[p->w], 4) << R(p->a, 8)
                 << R(flow, 8) << (outside ? "*" : " ") << R(p->a + u, 7) << "  "
                 << Given(p->c, p->flipped) << Given(p->multv, p->flipped)
                 << Given(p->multw, p->flipped) << R(rc, 10) << (rc < 0 ? "*" : " ")
                 << Str(type, 12) << R(M.pot[p->v], 8) << R(M.pot[p->w], 8) << "\n";
            p->a = storedA;
        }
    }
    data << "\n"
         << "Recalculated Value : " << R(M.value, 12) << "\n";
}

}  // namespace kaldora
