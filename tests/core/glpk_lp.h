// GLPK's simplex on a generalized network as a plain linear program:
// minimise sum c*f subject to supply + sum multiplier*f = 0 at every node and
// lo <= f <= hi on every arc. Test and benchmark use only.
#pragma once

#include <glpk.h>

#include <vector>

#include "random_gen.h"

namespace kaldora::testgen {

struct LpResult {
    bool feasible = false;
    double value = 0;
    std::vector<double> flow;
};

inline LpResult SolveLp(const GenProblem& P) {
    glp_term_out(GLP_OFF);
    glp_prob* lp = glp_create_prob();
    glp_set_obj_dir(lp, GLP_MIN);
    glp_add_rows(lp, P.n);
    for (int x = 1; x <= P.n; ++x) glp_set_row_bnds(lp, x, GLP_FX, -P.supply[x], -P.supply[x]);
    int m = static_cast<int>(P.arcs.size());
    if (m > 0) glp_add_cols(lp, m);
    std::vector<int> ia(1), ja(1);
    std::vector<double> ar(1);
    for (int j = 0; j < m; ++j) {
        const GenArc& a = P.arcs[j];
        int col = j + 1;
        glp_set_col_bnds(lp, col, a.lo == a.hi ? GLP_FX : GLP_DB, a.lo, a.hi);
        glp_set_obj_coef(lp, col, a.c);
        if (a.from == a.to) {
            ia.push_back(a.from), ja.push_back(col), ar.push_back(a.mv + a.mw);
        } else {
            ia.push_back(a.from), ja.push_back(col), ar.push_back(a.mv);
            ia.push_back(a.to), ja.push_back(col), ar.push_back(a.mw);
        }
    }
    glp_load_matrix(lp, static_cast<int>(ia.size()) - 1, ia.data(), ja.data(), ar.data());
    glp_smcp parm;
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    parm.presolve = GLP_OFF;
    LpResult res;
    int ret = glp_simplex(lp, &parm);
    if (ret == 0 && glp_get_status(lp) == GLP_OPT) {
        res.feasible = true;
        res.value = glp_get_obj_val(lp);
        for (int j = 1; j <= m; ++j) res.flow.push_back(glp_get_col_prim(lp, j));
    }
    glp_delete_prob(lp);
    return res;
}

}  // namespace kaldora::testgen
