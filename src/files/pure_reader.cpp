// The pure problem file reader: parses a problem file into the model, books
// every fixed flow into the node balances, completes a user-given START tree
// and echoes the problem into the report.
//
// Arcs are normalised while they are read so that every stored cost is at
// least 0: an arc with a negative cost is stored reversed and at its upper
// bound (flipped), its upper bound booked as fixed flow; any other arc sits at
// its lower bound, which is booked. The flow variable of every arc then runs
// from 0 to its range in the stored orientation.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "files/problem_file.h"
#include "files/readers.h"
#include "files/report.h"
#include "model/messages.h"
#include "pure/start.h"

namespace kaldora {

void OpenParameterFile(Model& M, std::unique_ptr<ProblemFile>& net) {
    ProblemFile::OpenStatus status;
    net = ProblemFile::Open(M.inputfile, status);
    if (status == ProblemFile::OpenStatus::TooLarge)
        SetError(M, 1, Msg::FileTooLarge, {M.inputfile});
    else if (!net)
        SetError(M, 1, Msg::FileNotFound, {M.inputfile});
}

namespace {

constexpr std::int64_t kMaxAmount = 2147483647;  // DEM, SUP and COO values are 32-bit

class PureReader {
public:
    PureReader(Model& M, ProblemFile& net) : M(M), net(net) {}
    void Read();

private:
    Model& M;
    ProblemFile& net;
    std::unordered_map<std::string, node> numberOf;  // name -> node number
    int named = 0;            // names stored so far: nodename[1..named]
    int arcCount = 0;
    int coordCount = 0;
    std::int64_t external = 0;  // sum of all supplies minus all demands
    int dataLine = 0;         // line on which the current data line began

    void BadLine(int line) { SetError(M, 12, Msg::BadLine, {std::to_string(line)}); }
    bool ReadHeader();
    void SectionLoop();
    bool ReadName(std::string& name, int& x);
    bool Real(double& x);
    bool Amount(std::int64_t& x);
    void ReadArcData();
    void ReadNodeData(bool supply);
    void ReadCoordData();
    void ReadStartData();
    arcpointer FindArc(int f, int t, double c);
    bool TakMogelijk(int f, int t);
    void HangBelow(int f, int t, arcpointer arc);
    void BuildEnumerationLists();
    void EchoAndReopen();
    void CheckBlocking();
};

// Line 2: columns 1-21 hold a label and a problem name (ignored), the node
// count follows from column 22.
bool PureReader::ReadHeader() {
    net.FirstThree();
    net.SkipLine();
    M.problemname = M.inputfile.substr(0, 6);
    std::int64_t n = 0;
    ProblemFile::Num status = ProblemFile::Num::Missing;
    if (net.SkipChars(21) == 21) {
        net.SkipBlanks();
        if (!net.AtLineEnd()) status = net.ReadInteger(n);
    }
    if (status == ProblemFile::Num::Missing || (status == ProblemFile::Num::OutOfRange && n < 0)) {
        BadLine(2);
        return false;
    }
    if (n > nmax) {
        SetError(M, 2, Msg::TooManyNodes, {std::to_string(nmax)});
        return false;
    }
    if (n < 1) {
        BadLine(2);
        return false;
    }
    net.SkipLine();
    M.n = static_cast<int>(n);
    return true;
}

// One name token and its node number; a new name gets the next free number.
// A data line that ends where a name belongs is a bad line. A new name beyond
// the stated node count is error 3; its number is then n + 1, which the
// callers never use as an index.
bool PureReader::ReadName(std::string& name, int& x) {
    name = net.ReadName();
    if (name.empty()) {
        BadLine(dataLine);
        return false;
    }
    auto it = numberOf.find(name);
    if (it != numberOf.end()) {
        x = it->second;
        return true;
    }
    if (named < M.n) {
        x = ++named;
        M.nodename[x] = name;
        numberOf.emplace(name, static_cast<node>(x));
    } else {
        x = M.n + 1;
        SetError(M, 3, Msg::MoreNodes);
    }
    return true;
}

bool PureReader::Real(double& x) {
    if (net.ReadReal(x) == ProblemFile::Num::Ok) return true;
    BadLine(dataLine);
    return false;
}

bool PureReader::Amount(std::int64_t& x) {
    if (net.ReadInteger(x) == ProblemFile::Num::Ok && x >= -kMaxAmount && x <= kMaxAmount)
        return true;
    BadLine(dataLine);
    return false;
}

void PureReader::ReadArcData() {
    ++arcCount;
    std::string fname, tname;
    int f = 0, t = 0;
    if (!ReadName(fname, f) || !ReadName(tname, t)) return;
    double c = 0, a = 0, b = 0;
    if (!Real(c) || !Real(a) || !Real(b)) return;
    if (!net.AtLineEnd()) {
        SetError(M, 11, Msg::NotPure);
        return;
    }
    net.SkipLine();
    if (b - a < 0) SetError(M, 13, Msg::NegativeCapacity, {fname, tname});
    if (f > M.n || t > M.n) SetError(M, 3, Msg::MoreNodes);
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

// DEM and SUP lines: the name, five characters skipped whatever they are,
// the amount.
void PureReader::ReadNodeData(bool supply) {
    std::string name;
    int x = 0;
    if (!ReadName(name, x)) return;
    net.SkipChars(5);
    std::int64_t amount = 0;
    if (!Amount(amount)) return;
    net.SkipLine();
    if (x > M.n) return;  // error 3 is set
    if (supply) {
        M.netcap[x] += static_cast<double>(amount);
        M.demandnode[x] = static_cast<std::int32_t>(-amount);
        external += amount;
    } else {
        M.netcap[x] -= static_cast<double>(amount);
        M.demandnode[x] = static_cast<std::int32_t>(amount);
        external -= amount;
    }
}

void PureReader::ReadCoordData() {
    std::string name;
    int x = 0;
    if (!ReadName(name, x)) return;
    std::int64_t X = 0, Y = 0;
    if (!Amount(X) || !Amount(Y)) return;
    net.SkipLine();
    if (x > M.n) return;
    M.NWC[x].X = static_cast<std::int32_t>(std::clamp<std::int64_t>(X, 0, 1000));
    M.NWC[x].Y = static_cast<std::int32_t>(std::clamp<std::int64_t>(1000 - Y, 0, 1000));
    M.NWCbekend = true;
    ++coordCount;
}

// The arc a START line names. A negative cost names an arc that the reader
// stored reversed, so the lookup is reversed too. Only an exact cost matches.
arcpointer PureReader::FindArc(int f, int t, double c) {
    if (c < 0) {
        std::swap(f, t);
        c = -c;
    }
    for (arcpointer p = M.outarcs[f]; p; p = p->preout)
        if (p->v == f && p->w == t && p->c == c) return p;
    return nullptr;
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

// Hangs f below t through arc: the path from f to the root is reversed, so
// that its top node loses its artificial arc to the root.
void PureReader::HangBelow(int f, int t, arcpointer arc) {
    node prev = static_cast<node>(t);
    arcpointer prevpre = arc;
    int x = f;
    for (int steps = 0; x != 0 && steps <= M.n; ++steps) {
        node oldpred = M.pred[x];
        arcpointer oldpre = M.pre[x];
        M.pred[x] = prev;
        M.pre[x] = prevpre;
        prev = static_cast<node>(x);
        prevpre = oldpre;
        x = oldpred;
    }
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
        SetError(M, 6, Msg::StartArcUnknown, {fname, tname});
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
        else SetError(M, 7, Msg::PureStartCycle);
    } else {
        SetError(M, 5, Msg::UnknownArcKind);
    }
    M.StartData = true;
}

void PureReader::SectionLoop() {
    bool inSection = false;
    rowtype section = rowtype::arcs;
    bool ended = false;
    while (!ended && M.errorcode == 0) {
        int line = net.line();
        std::string_view first = net.FirstThree();
        if (first == "   ") {
            // A data line before the first keyword line belongs to no section.
            if (!inSection) {
                BadLine(line);
                break;
            }
            dataLine = line;
            switch (section) {
            case rowtype::arcs: ReadArcData(); break;
            case rowtype::demand: ReadNodeData(false); break;
            case rowtype::supply: ReadNodeData(true); break;
            case rowtype::coord: ReadCoordData(); break;
            case rowtype::start: ReadStartData(); break;
            }
            continue;
        }
        net.SkipLine();
        inSection = true;
        if (first == "ARC") section = rowtype::arcs;
        else if (first == "DEM") section = rowtype::demand;
        else if (first == "SUP") section = rowtype::supply;
        else if (first == "COO") section = rowtype::coord;
        else if (first == "STA") section = rowtype::start;
        else if (first == "END") ended = true;
        else BadLine(line);
    }
}

// print[x] heads the out-list of x as it stands now, oldest arc first,
// chained by succ. These lists never change afterwards.
void PureReader::BuildEnumerationLists() {
    for (int x = 0; x <= M.n; ++x) {
        arcpointer oldest = nullptr;
        for (arcpointer p = M.outarcs[x]; p; p = p->preout) {
            p->succ = p->postout;
            oldest = p;
        }
        M.print[x] = oldest;
    }
}

// The echo goes to disk before solving starts: the report is closed and
// opened again for appending.
void PureReader::EchoAndReopen() {
    WriteProblem(M);
    bool failed = M.data.failed();
    std::string path = M.data.path();
    M.data.Close();
    failed = failed || M.data.failed() || path.empty() || !M.data.Append(path);
    if (failed && M.errorcode == 0)
        SetError(M, kErrWriteFailed, Msg::WriteFailed, {path.empty() ? M.Outputfile : path});
}

// A node that must send flow but has no arc leaving it, or must receive flow
// but has no arc entering it. All nodes are checked; the last one is named.
void PureReader::CheckBlocking() {
    int blocking = 0;
    for (int x = 1; x <= M.n; ++x)
        if ((!M.outarcs[x] && M.netcap[x] > 0) || (!M.inarcs[x] && M.netcap[x] < 0)) blocking = x;
    if (blocking != 0) SetError(M, 15, Msg::BlockingNode, {M.nodename[blocking]});
}

void PureReader::Read() {
    M.n = 0;
    M.m = 0;
    if (!ReadHeader()) return;

    New1(M);
    New3(M);
    for (int x = 0; x <= M.n; ++x) {
        M.inarcs[x] = M.outarcs[x] = nullptr;
        M.netcap[x] = M.cap[x] = 0;
        M.demandnode[x] = 0;
        M.nodename[x].clear();
        M.NWC[x] = TLongPoint{};
    }
    M.nodename[0].assign(1, '0');  // (not = "0": GCC 12 warns falsely on that)

    ZNPStartOplossing(M);

    M.NWCbekend = false;
    coordCount = 0;
    M.value = 0;
    arcCount = 0;

    SectionLoop();

    if (M.errorcode == 0 && named < M.n) SetError(M, 4, Msg::FewerNodes);
    if (M.errorcode == 0 && M.NWCbekend && coordCount < M.n) SetError(M, 10, Msg::CoordsMissing);
    if (M.errorcode != 0) return;

    M.m = arcCount;
    BuildEnumerationLists();

    if (M.StartData) {
        BepaalKnooplijsten(M);
        BepaalOverigeTakken(M);
        BepaalNetcap(M);
        if (!DualToelaatbaar(M)) SetError(M, 9, Msg::NotDualFeasible);
    }

    EchoAndReopen();
    if (M.errorcode == kErrWriteFailed) return;

    // The fixed flows of the arcs cancel in the sum of all balances, so the
    // balances sum to the external flows: summed exactly, in integers.
    if (external != 0) {
        SetError(M, 14, Msg::NonzeroSum);
        return;
    }
    if (!M.StartData) CheckBlocking();
}

}  // namespace

void ReadNetworkParameters(Model& M, ProblemFile& net) { PureReader(M, net).Read(); }

}  // namespace kaldora
