// The pure problem file reader: parses a problem file into the model, books
// every fixed flow into the node balances, completes a user-given START tree
// and echoes the problem into the report.
//
// Arcs are normalised while they are read so that every stored cost is at
// least 0: an arc with a negative cost is stored reversed and at its upper
// bound (flipped), its upper bound booked as fixed flow; any other arc sits at
// its lower bound, which is booked. The flow variable of every arc then runs
// from 0 to its range in the stored orientation.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/problem_file.h"
#include "files/readers.h"
#include "files/report.h"
#include "files/section_reader.h"
#include "model/messages.h"
#include "pure/start.h"
#include "tree/tree.h"

namespace kaldora {

void OpenParameterFile(Model& M, std::unique_ptr<ProblemFile>& net) {
    ProblemFile::OpenStatus status;
    net = ProblemFile::Open(M.inputPath.empty() ? M.inputfile : M.inputPath, status);
    if (status == ProblemFile::OpenStatus::TooLarge)
        SetError(M, kErrFileNotFound, Msg::FileTooLarge, {M.inputfile});
    else if (status == ProblemFile::OpenStatus::NotRegular)
        SetError(M, kErrFileNotFound, Msg::NotRegularFile, {M.inputfile});
    else if (!net) SetError(M, kErrFileNotFound, Msg::FileNotFound, {M.inputfile});
}

namespace {

class PureReader : public SectionReader {
public:
    using SectionReader::SectionReader;
    void Read();

private:
    void ReadArcData() override;
    void ReadStartData() override;
    arcpointer FindArc(int f, int t, double c);
    bool TakMogelijk(int f, int t);
    void HangBelow(int f, int t, arcpointer arc);
    void CheckBlocking();
};

void PureReader::ReadArcData() {
    ++arcCount;
    std::string fname, tname;
    int f = 0, t = 0;
    if (!ReadName(fname, f) || !ReadName(tname, t)) return;
    double c = 0, a = 0, b = 0;
    if (!Real(c) || !Real(a) || !Real(b)) return;
    if (!net.AtLineEnd()) {
        SetError(M, kErrNotPure, Msg::NotPure);
        return;
    }
    net.SkipLine();
    if (b - a < 0) SetError(M, kErrNegativeCapacity, Msg::NegativeCapacity, {fname, tname});
    if (f > M.n || t > M.n) SetError(M, kErrMoreNodes, Msg::MoreNodes);
    if (M.errorcode != 0) return;

    arcpointer p = M.NewArc();
    p->a = a;
    p->cap = b - a;
    p->start = false;
    if (c >= 0) {
        p->v = static_cast<node>(f);
        p->w = static_cast<node>(t);
        p->c = c;
        M.netcap[f] -= a;
        M.netcap[t] += a;
        M.value += a * c;
        p->flipped = false;
    } else {
        p->v = static_cast<node>(t);
        p->w = static_cast<node>(f);
        p->c = -c;
        M.netcap[f] -= b;
        M.netcap[t] += b;
        M.value += b * c;
        p->flipped = true;
    }
    PositionArc(M, p);
}

// The arc a START line names. A negative cost names an arc that the reader
// stored reversed, so the lookup is reversed too. Only an exact cost matches.
// Of parallel arcs with the same ends and cost, each line takes the first one
// no earlier START line has taken (so every saved line finds its own arc);
// when all are taken, the first one, as for a line given twice.
arcpointer PureReader::FindArc(int f, int t, double c) {
    if (c < 0) {
        std::swap(f, t);
        c = -c;
    }
    arcpointer first = nullptr;
    for (arcpointer p = M.outarcs[f]; p; p = p->preout)
        if (p->v == f && p->w == t && p->c == c) {
            if (!p->start) return p;
            if (!first) first = p;
        }
    return first;
}

// Whether the arc f-t may join the tree: false when f and t are already
// joined, that is when their paths to the root share a node (the root aside).
bool PureReader::TakMogelijk(int f, int t) {
    std::vector<unsigned char> mark(static_cast<std::size_t>(M.n) + 1, 0);
    // Every path has at most n nodes before the root; the bound only guards
    // against a shape that is no tree.
    int steps = 0;
    for (int x = f; x != 0 && steps <= M.n; x = M.pred[x], ++steps) mark[x] |= 1;
    steps = 0;
    for (int y = t; y != 0 && steps <= M.n; y = M.pred[y], ++steps) {
        if (mark[y] & 1) return false;
        mark[y] |= 2;
    }
    return true;
}

// Hangs f below t through arc (f and t as the START line names them: the
// file's from-node goes below its to-node): the path from f to the root is
// reversed, so that its top node loses its artificial arc to the root.
void PureReader::HangBelow(int f, int t, arcpointer arc) {
    if (f == 0) return;
    // the path from f up to (not including) the root 0
    node top = static_cast<node>(f);
    for (int steps = 0; M.pred[top] != 0 && steps < M.n; ++steps) top = M.pred[top];
    ReverseStem(M, static_cast<node>(f), top, static_cast<node>(t), arc);
}

void PureReader::ReadStartData() {
    std::string fname, tname;
    int f = 0, t = 0;
    if (!ReadName(fname, f) || !ReadName(tname, t)) return;
    double c = 0;
    if (!Real(c)) return;
    if (f > M.n || t > M.n) return;  // error 3 is set
    arcpointer arc = FindArc(f, t, c);
    if (!arc) {
        SetError(M, kErrStartArcUnknown, Msg::StartArcUnknown, {fname, tname});
        return;
    }
    arc->start = true;
    net.SkipBlanks();
    std::string_view kind = net.RestOfLine();
    net.SkipLine();
    if (kind == "CEILING" || kind == "BOTTOM") {
        // Move the arc to the named bound unless it sits there already.
        if (arc->flipped == (kind == "BOTTOM")) {
            M.netcap[arc->v] -= arc->cap;
            M.netcap[arc->w] += arc->cap;
            M.value += arc->c * arc->cap;
            FlipArc(M, arc);
        }
    } else if (kind == "TREE") {
        if (TakMogelijk(f, t)) HangBelow(f, t, arc);
        else SetError(M, kErrPureStartCycle, Msg::PureStartCycle);
    } else {
        SetError(M, kErrUnknownArcKind, Msg::UnknownArcKind);
    }
    M.StartData = true;
}

// A node that must send flow but has no arc leaving it, or must receive flow
// but has no arc entering it. All nodes are checked; the last one is named.
void PureReader::CheckBlocking() {
    // A balance left by rounding the booked lower bounds (0.3 + 0.6 + 0.1 - 1
    // is not exactly 0) blocks nothing.
    const double level = RoundingLevel(M);
    int blocking = 0;
    for (int x = 1; x <= M.n; ++x)
        if ((!M.outarcs[x] && M.netcap[x] > level) || (!M.inarcs[x] && M.netcap[x] < -level))
            blocking = x;
    if (blocking != 0) SetError(M, kErrBlockingNode, Msg::BlockingNode, {M.nodename[blocking]});
}

void PureReader::Read() {
    M.m = 0;
    if (!ReadHeader()) return;

    NewPureArrays();

    ZNPStartOplossing(M);

    if (!ReadBody()) return;

    if (M.StartData) {
        BepaalKnooplijsten(M);
        BepaalOverigeTakken(M);
        BepaalNetcap(M);
        if (!DualToelaatbaar(M)) SetError(M, kErrNotDualFeasible, Msg::NotDualFeasible);
    }

    EchoAndFlush(WriteProblem);
    if (M.errorcode == kErrWriteFailed) return;

    // The fixed flows of the arcs cancel in the sum of all balances, so the
    // balances sum to the external flows: summed exactly, in integers.
    if (external != 0) {
        SetError(M, kErrNonzeroSum, Msg::NonzeroSum);
        return;
    }
    if (!M.StartData) CheckBlocking();
}

}  // namespace

void ReadNetworkParameters(Model& M, ProblemFile& net) { PureReader(M, net).Read(); }

}  // namespace kaldora
