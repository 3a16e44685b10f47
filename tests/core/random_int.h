// Random integer generalized problems for the cross-check and the benchmark,
// with their solution by GLPK's MIP solver.
#pragma once

#include <glpk.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace kaldora::intgen {

struct Arc {
    int from, to;
    double c, lo, hi, mv, mw;
    bool integer;
};
struct Problem {
    int n = 0;
    std::vector<Arc> arcs;
    std::vector<double> supply;  // index 1..n; positive supply, negative demand
};

inline std::string NodeName(int i) {
    std::string s(1, 'N');  // (not "N" + ...: GCC 12 warns falsely on that at -O3)
    s += std::to_string(i);
    return s;
}

inline std::string ToFile(const Problem& p) {
    std::ostringstream os;
    os << "random integer generalized problem\n";
    char header[64];
    std::snprintf(header, sizeof header, "%-15s%-6s%d\n", "Nodes", "RAND", p.n);
    os << header << "ARCS\n";
    for (const Arc& a : p.arcs) {
        os << "   " << NodeName(a.from) << " " << NodeName(a.to) << " " << a.c << " " << a.lo << " "
           << a.hi << " " << a.mv << " " << a.mw;
        if (a.integer) os << " INT";
        os << "\n";
    }
    bool anySup = false, anyDem = false;
    for (int i = 1; i <= p.n; ++i) anySup |= p.supply[i] > 0, anyDem |= p.supply[i] < 0;
    if (anySup) {
        os << "SUPPLY\n";
        for (int i = 1; i <= p.n; ++i)
            if (p.supply[i] > 0) os << "   " << NodeName(i) << "       " << p.supply[i] << "\n";
    }
    if (anyDem) {
        os << "DEMAND\n";
        for (int i = 1; i <= p.n; ++i)
            if (p.supply[i] < 0) os << "   " << NodeName(i) << "       " << -p.supply[i] << "\n";
    }
    os << "END\n";
    return os.str();
}

// n nodes (random 2..9 when 0); half the problems have random supplies
// (mostly infeasible or without integral solution), half are balanced by a
// constructed flow in multiples of 4 (feasible, with an integral solution).
inline Problem Random(std::mt19937& rng, int nodes = 0) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    static const double tails[] = {-1, -1, -1, -2, -0.5};
    static const double heads[] = {0.5, 1, 1, 1.5, 2, 0.75};
    Problem p;
    p.n = nodes > 0 ? nodes : pick(2, 9);
    int m = pick(p.n, 3 * p.n + 2);
    p.supply.assign(p.n + 1, 0);
    // every node names at least one arc so that the stated node count holds
    for (int i = 1; i <= m; ++i) {
        Arc a;
        a.from = i <= p.n ? i : pick(1, p.n);
        a.to = pick(1, p.n);
        if (a.to == a.from && pick(0, 3) != 0) a.to = a.from % p.n + 1;
        a.c = pick(-4, 10);
        a.lo = pick(0, 3) == 0 ? pick(1, 2) : 0;
        a.hi = a.lo + pick(1, 9);
        a.mv = tails[pick(0, 4)];
        a.mw = heads[pick(0, 5)];
        a.integer = pick(0, 2) != 0;
        p.arcs.push_back(a);
    }
    if (pick(0, 1) == 0) {
        // random supplies: mostly infeasible or without integral solution
        for (int i = 1; i <= p.n; ++i) p.supply[i] = pick(0, 2) == 0 ? pick(-4, 4) : 0;
        return p;
    }
    // supplies balanced by a flow in multiples of 4, which every multiplier
    // keeps integral: feasible, with an integral solution
    for (Arc& a : p.arcs) {
        double f = 4 * pick(0, 3);
        a.lo = std::max(0.0, f - pick(0, 6));
        a.hi = f + pick(0, 6);
        if (a.hi == a.lo) a.hi += 1;
        p.supply[a.from] -= a.mv * f;
        p.supply[a.to] -= a.mw * f;
    }
    return p;
}

struct Glpk {
    int status = 0;  // 0 optimal, 1 LP infeasible, 2 no integral solution, 3 out of time
    double value = 0;
};

// With `msLimit` above 0 the MIP search gives up after that many milliseconds
// (status 3).
inline Glpk SolveGlpk(const Problem& p, int msLimit = 0) {
    glp_prob* lp = glp_create_prob();
    glp_set_obj_dir(lp, GLP_MIN);
    glp_add_rows(lp, p.n);
    for (int i = 1; i <= p.n; ++i) glp_set_row_bnds(lp, i, GLP_FX, -p.supply[i], -p.supply[i]);
    int m = static_cast<int>(p.arcs.size());
    glp_add_cols(lp, m);
    std::vector<int> ia{0}, ja{0};
    std::vector<double> ar{0};
    for (int j = 1; j <= m; ++j) {
        const Arc& a = p.arcs[j - 1];
        glp_set_col_bnds(lp, j, a.lo == a.hi ? GLP_FX : GLP_DB, a.lo, a.hi);
        glp_set_obj_coef(lp, j, a.c);
        if (a.integer) glp_set_col_kind(lp, j, GLP_IV);
        if (a.from == a.to) {
            ia.push_back(a.from);
            ja.push_back(j);
            ar.push_back(a.mv + a.mw);
        } else {
            ia.push_back(a.from);
            ja.push_back(j);
            ar.push_back(a.mv);
            ia.push_back(a.to);
            ja.push_back(j);
            ar.push_back(a.mw);
        }
    }
    glp_load_matrix(lp, static_cast<int>(ia.size()) - 1, ia.data(), ja.data(), ar.data());
    glp_smcp sp;
    glp_init_smcp(&sp);
    sp.msg_lev = GLP_MSG_OFF;
    Glpk out;
    glp_simplex(lp, &sp);
    if (glp_get_status(lp) != GLP_OPT) {
        out.status = 1;
    } else {
        glp_iocp ip;
        glp_init_iocp(&ip);
        ip.msg_lev = GLP_MSG_OFF;
        if (msLimit > 0) ip.tm_lim = msLimit;
        int rc = glp_intopt(lp, &ip);
        int st = glp_mip_status(lp);
        if (rc == GLP_ETMLIM) out.status = 3;
        else if (st == GLP_OPT) out.value = glp_mip_obj_val(lp);
        else out.status = 2;
    }
    glp_delete_prob(lp);
    return out;
}

}  // namespace kaldora::intgen
