// Test helpers for generalized runs: problem texts written to scratch files,
// runs driven through the run control (StartKaldora) as the desktop program
// drives them, the quasi-tree invariant check right after the start and after
// every pivot, and GLPK's answer for the same problem.
#pragma once

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "generalized/gen_invariants.h"
#include "glpk_lp.h"
#include "model/effects.h"
#include "model/messages.h"
#include "model/model.h"
#include "pure/start.h"
#include "random_gen.h"
#include "run/run.h"
#include "scratch.h"

namespace kaldora::testgen {

// A file of this test process in the temporary directory.
inline std::string ScratchPath(const std::string& name) {
    return kaldora::testing::ProcessScratch() / name;
}

inline std::string WriteScratch(const std::string& name, const std::string& text) {
    std::string path = ScratchPath(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

inline std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string Fixture(const std::string& name) {
    return std::string(KALDORA_FIXTURES) + "/" + name;
}

// The generator's own file layout read back (ARCS, SUPPLY, DEMAND, START and
// END sections, blank-separated fields), for the fixtures' supplies and for
// GLPK. Node numbers are those of first appearance, as the reader gives them.
inline GenProblem ParseGen(const std::string& text) {
    GenProblem P;
    std::istringstream in(text);
    std::string line, section;
    std::map<std::string, int> number;
    auto id = [&](const std::string& name) {
        auto it = number.find(name);
        if (it != number.end()) return it->second;
        int x = static_cast<int>(number.size()) + 1;
        number[name] = x;
        P.names.resize(x + 1);
        P.names[x] = name;
        P.supply.resize(x + 1, 0);
        return x;
    };
    P.names.assign(1, "");
    P.supply.assign(1, 0);
    std::getline(in, line);
    std::getline(in, line);
    P.n = std::stoi(line.substr(21));
    while (std::getline(in, line)) {
        if (line.compare(0, 3, "   ") != 0) {
            section = line.substr(0, 3);
            if (section == "END") break;
            continue;
        }
        std::istringstream f(line);
        std::vector<std::string> t;
        for (std::string s; f >> s;) t.push_back(s);
        if (section == "ARC") {
            GenArc a;
            a.from = id(t[0]);
            a.to = id(t[1]);
            a.c = std::stod(t[2]);
            a.lo = std::stod(t[3]);
            a.hi = std::stod(t[4]);
            a.writeMults = t.size() >= 7;
            if (a.writeMults) {
                a.mv = std::stod(t[5]);
                a.mw = std::stod(t[6]);
            }
            a.integer = t.size() >= 8 && t[7] == "INT";
            P.arcs.push_back(a);
        } else if (section == "SUP" || section == "DEM") {
            int x = id(t[0]);
            P.supply[x] += (section == "SUP" ? 1 : -1) * std::stod(t[1]);
        }
    }
    P.names.resize(P.n + 1);
    P.supply.resize(P.n + 1, 0);
    return P;
}

// The run control's world for a generalized run solved at once: the start
// dialog answers with the problem and report names; the invariant check runs
// right after the start and after every pivot when `supply` is known.
class GenEffects : public RunEffects {
public:
    std::string input, output;
    std::map<std::string, double> supplyByName;  // empty: no invariant checks
    std::string broken;
    int checks = 0;
    std::string message;

    bool StartDialog(Model& M) override {
        TTransferBuffer& b = M.dialogBuffer;
        b.Inputfile = input;
        b.Outputfile = output;
        b.RBStapTree = b.RBStapNetwork = 0;
        b.RBDirect = 1;
        b.RBZuiver = 0;
        b.RBGeneralized = 1;
        b.RBInteger = 0;
        return true;
    }
    void MakeTree(Model& M) override { Check(M, "right after the start"); }
    bool Progress(const Model& M) override {
        Check(M, "after pivot " + std::to_string(M.counter));
        return true;
    }
    void MessageBox(const std::string& text, const std::string&, BoxKind) override {
        message = text;
    }

private:
    void Check(const Model& M, const std::string& when) {
        if (supplyByName.empty() || !broken.empty()) return;
        std::vector<double> supply(M.n + 1, 0);
        for (int x = 1; x <= M.n; ++x) {
            auto it = supplyByName.find(M.nodename[x]);
            if (it != supplyByName.end()) supply[x] = it->second;
        }
        ++checks;
        std::string s = CheckQuasiTrees(M, supply);
        if (!s.empty()) broken = when + ": " + s;
    }
};

struct GenRun {
    int errorcode = 0;
    std::string error;
    std::string report;
    std::string broken;  // first broken invariant
    int checks = 0;
    int counter = 0;
};

// Solves the problem text through StartKaldora. With `P` the invariants are
// checked after the start and after every pivot.
inline GenRun RunGen(Model& M, const std::string& text, const GenProblem* P = nullptr,
                     const std::string& tag = "run") {
    GenEffects fx;
    fx.input = WriteScratch(tag + ".gnp", text);
    fx.output = ScratchPath(tag + ".out");
    if (P)
        for (int x = 1; x <= P->n; ++x) fx.supplyByName[P->names[x]] = P->supply[x];
    StartKaldora(M, fx);
    GenRun r;
    r.errorcode = M.gegevens.errorcode;
    r.error = M.gegevens.error;
    r.report = ReadWhole(fx.output);
    r.broken = fx.broken;
    r.checks = fx.checks;
    r.counter = M.counter;
    std::filesystem::remove(fx.input);
    std::filesystem::remove(fx.output);
    return r;
}

// Kaldora's end against GLPK's: the same status; when optimal the same value
// within 1e-4 relative, every flow within its bounds and every node balanced
// within 2e-3. Empty when they agree, else what differs.
inline std::string CompareWithLp(const Model& M, const GenProblem& P, const GenRun& run) {
    LpResult lp = SolveLp(P);
    std::ostringstream os;
    if (run.errorcode != 0 && run.errorcode != kErrInfeasible) {
        os << "error " << run.errorcode << ": " << run.error;
        return os.str();
    }
    if ((run.errorcode == 0) != lp.feasible) {
        os << "Kaldora " << (run.errorcode == 0 ? "optimal" : "infeasible") << ", GLPK "
           << (lp.feasible ? "optimal" : "infeasible");
        return os.str();
    }
    if (!lp.feasible) return {};
    if (std::fabs(M.value - lp.value) > 1e-4 * (1 + std::fabs(lp.value))) {
        os << "value " << M.value << ", GLPK " << lp.value;
        return os.str();
    }
    if (M.arcs.size() != P.arcs.size()) return "arc count differs";
    std::vector<double> balance(P.supply);
    for (std::size_t j = 0; j < P.arcs.size(); ++j) {
        const GenArc& a = P.arcs[j];
        double f = Bepaalstroom(M.arcs[j].get(), M.pre, M.netcap, true);
        if (f < a.lo - 1e-6 || f > a.hi + 1e-6) {
            os << "flow " << f << " of arc " << j << " outside [" << a.lo << ", " << a.hi << "]";
            return os.str();
        }
        balance[a.from] += a.mv * f;
        balance[a.to] += a.mw * f;
    }
    for (int x = 1; x <= P.n; ++x)
        if (std::fabs(balance[x]) > 2e-3) {
            os << "node " << P.names[x] << " out of balance by " << balance[x];
            return os.str();
        }
    return {};
}

}  // namespace kaldora::testgen
