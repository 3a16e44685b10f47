// The generalized problem file reader (".GNP" and ".INP"): the file layout of
// the pure reader, with two multipliers and an integrality mark on arc lines,
// arcs of negative cost kept in their direction with their flow variable
// negated, and START lines that build quasi-trees.
//
// Storage. An arc with cost c >= 0 sits at its lower bound L: a = L, the
// multipliers as read, L booked into both end balances (multiplier x L) and
// into the objective. An arc with c < 0 sits at its upper bound U: its cost
// and multipliers are negated, a = -U, flipped, and U booked the same way
// with the multipliers as read. In both cases the stored variable runs from
// a to a + cap at the stored cost and multipliers, and the booked flow is
// multiplier x a at each end. There are no in-lists: every arc is in the
// out-list of its tail only.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "files/problem_file.h"
#include "files/readers.h"
#include "files/report.h"
#include "files/section_reader.h"
#include "generalized/gen_start.h"
#include "model/messages.h"
#include "tree/tree.h"

namespace kaldora {

namespace {

constexpr double kStartMatch = 0.0001;  // START lines find their arc within this

class GenReader : public SectionReader {
public:
    GenReader(Model& M, ProblemFile& net) : SectionReader(M, net) { moreNodes = Msg::GenMoreNodes; }
    void Read();

private:
    bool RealInLine(double& x);
    std::string ReadText();
    void ReadArcData() override;
    void ReadStartData() override;
    arcpointer FindArc(int v, int w, double multv, double multw, double kosten);
    void PasPredAan(node knoop1, node knoop2, arcpointer tak);
    void TurnBack(arcpointer tak);
};

// An optional number that must stand on the current line.
bool GenReader::RealInLine(double& x) {
    net.SkipBlanks();
    if (!net.AtLineEnd() && net.ReadReal(x) == ProblemFile::Num::Ok) return true;
    BadLine(dataLine);
    return false;
}

// The rest of the line with every blank removed, at most 255 characters.
std::string GenReader::ReadText() {
    std::string t;
    for (char ch : net.RestOfLine())
        if (ch != ' ' && ch != '\t' && t.size() < 255) t += ch;
    return t;
}

void GenReader::ReadArcData() {
    ++arcCount;
    std::string_view fname, tname;
    int f = 0, t = 0;
    if (!ReadName(fname, f) || !ReadName(tname, t)) return;
    double c = 0, lo = 0, hi = 0;
    if (!Real(c) || !Real(lo) || !Real(hi)) return;
    double multv = -1, multw = 1;
    net.SkipBlanks();
    if (!net.AtLineEnd() && (!RealInLine(multv) || !RealInLine(multw))) return;
    bool integerflow = false;
    net.SkipBlanks();
    if (!net.AtLineEnd()) integerflow = ReadText() == "INT";
    net.SkipLine();
    if (hi - lo < 0) SetError(M, kErrNegativeCapacity, Msg::NegativeCapacity, {fname, tname});
    if (f > M.n || t > M.n) SetError(M, kErrMoreNodes, Msg::GenMoreNodes);
    if (M.errorcode != 0) return;

    arcpointer p = M.NewArc();
    p->v = static_cast<node>(f);
    p->w = static_cast<node>(t);
    p->cap = hi - lo;
    p->start = false;
    p->integerflow = integerflow;
    if (c >= 0) {
        p->multv = multv;
        p->multw = multw;
        p->c = c;
        p->a = lo;
        p->flipped = false;
        M.netcap[f] += multv * lo;
        M.netcap[t] += multw * lo;
        M.value += lo * c;
    } else {
        p->multv = -multv;
        p->multw = -multw;
        p->c = -c;
        p->a = -hi;
        p->flipped = true;
        M.netcap[f] += multv * hi;
        M.netcap[t] += multw * hi;
        M.value += hi * c;
    }
    PositionGenArc(M, p);
}

// The arc a START line names: a negative cost names an arc stored with its
// cost and multipliers negated. The first arc of v's out-list (newest first)
// whose ends are v and w and whose cost and multipliers lie within 0.0001.
arcpointer GenReader::FindArc(int v, int w, double multv, double multw, double kosten) {
    if (kosten < 0) {
        kosten = -kosten;
        multv = -multv;
        multw = -multw;
    }
    // Of several such arcs, the first one no earlier START line has taken
    // (when all are taken, the first one, as for a line given twice).
    arcpointer first = nullptr;
    for (arcpointer p = M.outarcs[v]; p; p = p->preout)
        if (p->v == v && p->w == w && std::fabs(p->c - kosten) < kStartMatch &&
            std::fabs(p->multv - multv) < kStartMatch &&
            std::fabs(p->multw - multw) < kStartMatch) {
            if (!p->start) return p;
            if (!first) first = p;
        }
    return first;
}

// Hangs knoop1 below knoop2 through tak: the path from knoop1 up to the root
// of its quasi-tree (a root without circuit, its own parent) is reversed.
void GenReader::PasPredAan(node knoop1, node knoop2, arcpointer tak) {
    // the path from knoop1 up to its quasi-tree's root (its own parent)
    node top = knoop1;
    for (int steps = 0; M.pred[top] != top && steps < M.n; ++steps) top = M.pred[top];
    ReverseStem(M, knoop1, top, knoop2, tak);
}

// Moves a flipped arc back to its lower bound.
void GenReader::TurnBack(arcpointer tak) {
    if (!tak->flipped) return;
    M.netcap[tak->v] += tak->multv * tak->cap;
    M.netcap[tak->w] += tak->multw * tak->cap;
    M.value += tak->c * tak->cap;
    DraaiTakOm(tak);
}

void GenReader::ReadStartData() {
    std::string first, second;
    int v = 0, w = 0;
    if (!ReadName(first, v) || !ReadName(second, w)) return;
    double kosten = 0;
    if (!Real(kosten)) return;
    net.SkipBlanks();
    std::string kind = net.ReadName();
    double multv = -1, multw = 1;
    net.SkipBlanks();
    if (!net.AtLineEnd() && (!RealInLine(multv) || !RealInLine(multw))) return;
    net.SkipLine();
    if (v > M.n || w > M.n) return;  // error 3 is set
    arcpointer tak = FindArc(v, w, multv, multw, kosten);
    if (!tak) {
        SetError(M, kErrStartArcUnknown, Msg::GenStartArcUnknown, {first, second});
        return;
    }
    tak->start = true;
    if (kind == "CEILING") {
        if (!tak->flipped) {
            M.netcap[tak->v] += tak->multv * tak->cap;
            M.netcap[tak->w] += tak->multw * tak->cap;
            M.value += tak->c * tak->cap;
            DraaiTakOm(tak);
        }
    } else if (kind == "TREE") {
        node wortel1 = 0, wortel2 = 0;
        BepaalWortelVan(M, tak->v, wortel1);
        BepaalWortelVan(M, tak->w, wortel2);
        if (wortel1 == wortel2) {
            if (!M.pre[wortel1]) {
                PasPredAan(tak->v, tak->w, tak);
                VerwijderWortel(M, wortel1);
                NieuweWortel(M, tak->v);
            } else {
                SetError(M, kErrGenStartIncorrect, Msg::GenStartIncorrect);
            }
        } else if (!M.pre[wortel1]) {
            PasPredAan(tak->v, tak->w, tak);
            VerwijderWortel(M, wortel1);
        } else if (!M.pre[wortel2]) {
            PasPredAan(tak->w, tak->v, tak);
            VerwijderWortel(M, wortel2);
        } else {
            SetError(M, kErrGenStartIncorrect, Msg::GenStartIncorrect);
        }
        // tree arcs are never stored flipped
        if (M.errorcode == 0) TurnBack(tak);
    } else if (kind == "BOTTOM") {
        TurnBack(tak);
    } else {
        SetError(M, kErrUnknownArcKind, Msg::UnknownArcKind);
    }
    M.StartData = true;
}

void GenReader::Read() {
    M.n = 0;
    M.m = 0;
    if (!ReadHeader()) return;

    New1(M);
    New2(M);
    for (int x = 0; x <= M.n; ++x) {
        M.outarcs[x] = M.print[x] = nullptr;
        M.netcap[x] = M.cap[x] = 0;
        M.demandnode[x] = 0;
        M.circuit_factor[x] = 1;
        M.nodename[x].clear();
        M.NWC[x] = TLongPoint{};
    }
    M.nodename[0].assign(1, '0');
    GNPStartOplossing(M);

    if (!ReadBody()) return;

    if (M.StartData) {
        BepaalWortels(M);
        if (M.errorcode == 0) GenBepaalKnooplijsten(M);
        if (M.errorcode == 0) GenBepaalOverigeTakken(M);
        if (M.errorcode == 0) GenBepaalNetcap(M);
        if (M.errorcode == 0 && !GenDualToelaatbaar(M))
            SetError(M, kErrNotDualFeasible, Msg::GenNotDualFeasible);
    }
    // a singular START basis ends the load before the echo
    if (M.errorcode != 0 && M.errorcode != kErrNotDualFeasible) return;
    EchoAndFlush(WriteGenProblem);
}

}  // namespace

void ReadGenNetworkParameters(Model& M, ProblemFile& net) { GenReader(M, net).Read(); }

}  // namespace kaldora
