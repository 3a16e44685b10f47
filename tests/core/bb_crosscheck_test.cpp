// Integer generalized problems solved by the search and by GLPK's MIP solver.
#include <glpk.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "branchbound/store.h"
#include "model/effects.h"
#include "model/model.h"
#include "pure/start.h"
#include "run/run.h"

using namespace kaldora;

namespace {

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

std::string NodeName(int i) { return "N" + std::to_string(i); }

std::string ToFile(const Problem& p) {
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

Problem Random(std::mt19937& rng) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    static const double tails[] = {-1, -1, -1, -2, -0.5};
    static const double heads[] = {0.5, 1, 1, 1.5, 2, 0.75};
    Problem p;
    p.n = pick(2, 9);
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
    int status = 0;  // 0 optimal, 1 LP infeasible, 2 no integral solution
    double value = 0;
};

Glpk SolveGlpk(const Problem& p) {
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
            ia.push_back(a.from); ja.push_back(j); ar.push_back(a.mv + a.mw);
        } else {
            ia.push_back(a.from); ja.push_back(j); ar.push_back(a.mv);
            ia.push_back(a.to); ja.push_back(j); ar.push_back(a.mw);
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
        glp_intopt(lp, &ip);
        int st = glp_mip_status(lp);
        if (st == GLP_OPT) out.value = glp_mip_obj_val(lp);
        else out.status = 2;
    }
    glp_delete_prob(lp);
    return out;
}

class Silent : public RunEffects {};

}  // namespace

TEST(BranchAndBoundCrossCheck, RandomProblemsAgreeWithGlpkMip) {
    std::mt19937 rng(20261223);
    auto dir = std::filesystem::temp_directory_path() / "kaldora-bb-cross";
    std::filesystem::create_directories(dir);
    int solved = 0, noIntegral = 0, infeasible = 0;
    for (int trial = 0; trial < 300; ++trial) {
        Problem p = Random(rng);
        std::string path = (dir / ("p" + std::to_string(trial) + ".inp")).string();
        std::ofstream(path) << ToFile(p);
        Glpk g = SolveGlpk(p);

        Model M;
        M.Dutch = false;
        M.dialogBuffer.Inputfile = path;
        M.dialogBuffer.Outputfile = (dir / "report.out").string();
        M.dialogBuffer.RBZuiver = 0;
        M.dialogBuffer.RBGeneralized = 0;
        M.dialogBuffer.RBInteger = 1;
        Silent fx;
        auto t0 = std::chrono::steady_clock::now();
        StartKaldora(M, fx);
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (secs > 0.5) std::printf("trial %d: %.2fs, %d subproblems, %d pivots\n", trial, secs, M.BBsubproblems, M.counter);
        SCOPED_TRACE(ToFile(p));
        int code = M.gegevens.errorcode;
        if (g.status == 1) {
            EXPECT_EQ(code, 16);
            ++infeasible;
            continue;
        }
        if (g.status == 2) {
            EXPECT_EQ(code, 17);
            ++noIntegral;
        } else {
            ASSERT_EQ(code, 0) << M.gegevens.error;
            EXPECT_NEAR(M.value, g.value, 1e-4 * std::max(1.0, std::fabs(g.value)));
            ++solved;
            // the stored solution: integral on INT arcs, within bounds, balanced
            // Kaldora numbers nodes by first appearance; balances go by name
            std::vector<double> balance(p.n + 1, 0);
            for (int i = 1; i <= p.n; ++i) balance[i] = p.supply[i];
            auto gen = [&M](node x) { return std::stoi(M.nodename[x].substr(1)); };
            TIntFlowPointer q = M.Intflows;
            for (int x = 1; x <= M.n; ++x)
                for (arcpointer a = M.print[x]; a; a = a->succ, q = q->next) {
                    ASSERT_NE(q, nullptr);
                    double f = q->flow;
                    double lo = a->flipped ? -a->a - a->cap : a->a;
                    double hi = a->flipped ? -a->a : a->a + a->cap;
                    double mv = a->flipped ? -a->multv : a->multv;
                    double mw = a->flipped ? -a->multw : a->multw;
                    EXPECT_GE(f, lo - 1e-6);
                    EXPECT_LE(f, hi + 1e-6);
                    if (a->integerflow) {
                        EXPECT_NEAR(f, std::round(f), 1e-9);
                    }
                    balance[gen(a->v)] += mv * f;
                    balance[gen(a->w)] += mw * f;
                }
            for (int i = 1; i <= p.n; ++i) EXPECT_NEAR(balance[i], 0, 2e-3) << "node " << i;
        }
        // every arc has the bounds of the problem file again
        ASSERT_EQ(M.arcs.size(), p.arcs.size());
        for (std::size_t j = 0; j < p.arcs.size(); ++j) {
            const arcdata& a = *M.arcs[j];
            double lo = a.flipped ? -a.a - a.cap : a.a;
            double hi = a.flipped ? -a.a : a.a + a.cap;
            EXPECT_DOUBLE_EQ(lo, p.arcs[j].lo);
            EXPECT_DOUBLE_EQ(hi, p.arcs[j].hi);
        }
    }
    // the generator must reach every kind of end
    std::printf("solved %d, no integral solution %d, infeasible %d\n", solved, noIntegral, infeasible);
    EXPECT_GT(solved, 50);
    EXPECT_GT(noIntegral + infeasible, 5);
}
