// The pure report writers (problem echo and solution table) and the run-log
// line. Reports are English whatever the interface language. Every arc is
// shown in the orientation, with the cost and bounds, of the problem file: a
// flipped arc is stored reversed with its cost negated.
#include <cmath>
#include <string>

#include "files/report.h"
#include "tree/tree.h"

namespace kaldora {

namespace {

// The arc's tail and head names in the file's orientation.
const std::string& FileTail(const Model& M, arcpointer p) {
    return p->flipped ? M.nodename[p->w] : M.nodename[p->v];
}
const std::string& FileHead(const Model& M, arcpointer p) {
    return p->flipped ? M.nodename[p->v] : M.nodename[p->w];
}
double FileCost(arcpointer p) { return p->flipped ? -p->c : p->c; }

}  // namespace

void WriteProblem(Model& M) {
    TextFile& out = M.data;
    out << "   arcs              c      a       b ";
    std::string row;
    for (int i = 1; i <= M.n; ++i) {
        if (!M.print[i]) continue;
        out << "\n";
        for (arcpointer p = M.print[i]; p; p = p->succ) {
            row = Str(FileTail(M, p), 3);
            row += Str(FileHead(M, p), 12);
            row += Real(FileCost(p), 8, 2);
            row += Real(p->a, 8, 2);
            row += Real(p->a + std::fabs(p->cap), 8, 2);
            row += "\n";
            out << row;
        }
    }
    out << "\n"
        << "Value : " << Real(M.value, 12, 2) << "\n"
        << "\n";
}

void WriteSolution(Model& M) {
    TextFile& out = M.data;
    out << "   arcs .     a .    flow.     b .     c . marg.cost"
        << "  arctype . pot[v] . pot[w]"
        << "\n";
    double S = 0;
    std::string row;
    for (int i = 1; i <= M.n; ++i) {
        if (!M.print[i]) continue;
        out << "\n";
        for (arcpointer p = M.print[i]; p; p = p->succ) {
            double u = std::fabs(p->cap);
            bool tree = M.pre[p->w] == p || M.pre[p->v] == p;
            double flow = Bepaalstroom(p, M.pre, M.netcap, false);
            if (std::fabs(flow) < eps) flow = 0;
            double rc = M.pot[p->v] + p->c - M.pot[p->w];
            if (std::fabs(rc) < eps) rc = 0;
            if (p->flipped) S -= flow * p->c;
            else S += flow * p->c;
            double cost = std::fabs(p->c) < eps ? 0 : FileCost(p);
            const char* type = tree ? "tree " : (p->flipped ? "ceiling" : "bottom");
            double potTail = p->flipped ? M.pot[p->w] : M.pot[p->v];
            double potHead = p->flipped ? M.pot[p->v] : M.pot[p->w];

            row = Str(FileTail(M, p), 3);
            row += "  ";
            row += Str(FileHead(M, p), 3);
            row += Real(p->a, 8, 2);
            row += Real(flow, 8, 2);
            row += flow < p->a || flow > p->a + u ? "*" : " ";
            row += Real(p->a + u, 7, 2);
            row += Real(cost, 8, 2);
            row += Real(rc, 8, 2);
            row += rc < 0 ? "*" : " ";
            row += Str(type, 12);
            row += Real(potTail, 8, 2);
            row += Real(potHead, 8, 2);
            row += "\n";
            out << row;
        }
    }
    out << "\n"
        << "Recalculated Value : " << Real(S, 12, 2) << "\n";
}

std::string RunLogLine(const Model& M) {
    const datarecord& g = M.gegevens;
    // A run that failed to load has no date of its own yet.
    std::string date = g.date;
    if (date.empty()) Date(date);
    std::string line = Str(date, 10);
    line += Str("Kaldora", 9);
    line += Str(g.initname, 8);
    line += Str(M.inputfile, 8);
    line += Int(M.n, 5);
    line += Int(M.m, 6);
    // a run ended by a numerical failure may hold an infinite value: never
    // written as a result
    line += Real(std::isfinite(M.value) ? M.value : 0.0, 12, 2);
    line += Int(M.degcount, 6);
    line += Int(M.counter, 6);
    line += " ";
    line += Real(M.inittime, 6, 2);
    line += Real(M.time, 6, 2);
    line += "\n";
    return line;
}

}  // namespace kaldora
