#include "files/section_reader.h"

#include <algorithm>

#include "model/messages.h"

namespace kaldora {

namespace {
constexpr std::int64_t kMaxAmount = 2147483647;  // DEM, SUP and COO values are 32-bit
}  // namespace

void SectionReader::BadLine(int line) {
    SetError(M, kErrBadLine, Msg::BadLine, {std::to_string(line)});
}

// Line 2: columns 1-21 hold a label and a problem name (ignored), the node
// count follows from column 22.
bool SectionReader::ReadHeader() {
    net.FirstThree();
    net.SkipLine();
    M.n = 0;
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
    if (n > M.maxNodes) {
        SetError(M, kErrTooManyNodes, Msg::TooManyNodes, {std::to_string(M.maxNodes)});
        return false;
    }
    if (n < 1) {
        BadLine(2);
        return false;
    }
    net.SkipLine();
    M.n = static_cast<int>(n);
    SizeNameTable();
    return true;
}

void SectionReader::NewPureArrays() {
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
}

namespace {
std::uint32_t NameHash(std::string_view text) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (char ch : text) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
    return h;
}
}  // namespace

// Room for the stated node count; names already stored move along.
void SectionReader::SizeNameTable() {
    std::size_t slots = 16;
    while (slots < 2 * (static_cast<std::size_t>(std::max({M.n, named, 0})) + 1)) slots *= 2;
    if (slots == numberOf.size()) return;
    std::vector<NameSlot> old(slots);
    old.swap(numberOf);
    for (const NameSlot& s : old) {
        if (s.x == 0) continue;
        std::size_t i = NameHash(std::string_view(s.text, s.length)) & (slots - 1);
        while (numberOf[i].x != 0) i = (i + 1) & (slots - 1);
        numberOf[i] = s;
    }
}

// One name token and its node number; a new name gets the next free number.
// A data line that ends where a name belongs is a bad line. A new name beyond
// the stated node count is error 3; its number is then n + 1, which the
// callers never use as an index.
bool SectionReader::ReadName(std::string& name, int& x) {
    std::string_view text;
    const bool ok = ReadName(text, x);
    name.assign(text);
    return ok;
}

bool SectionReader::ReadName(std::string_view& text, int& x) {
    text = net.ReadNameView();
    if (text.empty()) {
        BadLine(dataLine);
        return false;
    }
    if (numberOf.size() < 2 * (static_cast<std::size_t>(std::max(M.n, 0)) + 1)) SizeNameTable();
    const std::size_t mask = numberOf.size() - 1;
    std::size_t i = NameHash(text) & mask;
    for (; numberOf[i].x != 0; i = (i + 1) & mask) {
        const NameSlot& s = numberOf[i];
        if (s.length == text.size() && std::string_view(s.text, s.length) == text) {
            x = s.x;
            return true;
        }
    }
    if (named < M.n) {
        x = ++named;
        M.nodename[x].assign(text);
        NameSlot& s = numberOf[i];
        s.x = static_cast<node>(x);
        s.length = static_cast<std::uint8_t>(text.size());
        std::copy(text.begin(), text.end(), s.text);
    } else {
        x = M.n + 1;
        SetError(M, kErrMoreNodes, moreNodes);
    }
    return true;
}

bool SectionReader::Real(double& x) {
    if (net.ReadReal(x) == ProblemFile::Num::Ok) return true;
    BadLine(dataLine);
    return false;
}

bool SectionReader::Amount(std::int64_t& x) {
    if (net.ReadInteger(x) == ProblemFile::Num::Ok && x >= -kMaxAmount && x <= kMaxAmount)
        return true;
    BadLine(dataLine);
    return false;
}

// DEM and SUP lines: the name, five characters skipped whatever they are,
// the amount.
void SectionReader::ReadNodeData(bool supply) {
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

void SectionReader::ReadCoordData() {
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

void SectionReader::SectionLoop() {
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
void SectionReader::BuildEnumerationLists() {
    for (int x = 0; x <= M.n; ++x) {
        arcpointer oldest = nullptr;
        for (arcpointer p = M.outarcs[x]; p; p = p->preout) {
            p->succ = p->postout;
            oldest = p;
        }
        M.print[x] = oldest;
    }
}

void SectionReader::EchoAndFlush(void (*write)(Model&)) {
    write(M);
    // The echo is on disk before solving starts (in the report's temporary
    // file until the run ends, see TextFile::Replace).
    M.data.Flush();
    if (M.data.failed() && M.errorcode == 0)
        SetError(M, kErrWriteFailed, Msg::WriteFailed,
                 {M.data.path().empty() ? M.Outputfile : M.data.path()});
}

bool SectionReader::ReadBody() {
    M.NWCbekend = false;
    coordCount = 0;
    M.value = 0;
    arcCount = 0;
    SectionLoop();
    EndChecks();
    if (M.errorcode != 0) return false;
    M.m = arcCount;
    BuildEnumerationLists();
    return true;
}

void SectionReader::EndChecks() {
    if (M.errorcode == 0 && named < M.n) SetError(M, kErrFewerNodes, Msg::FewerNodes);
    if (M.errorcode == 0 && M.NWCbekend && coordCount < M.n)
        SetError(M, kErrCoordsMissing, Msg::CoordsMissing);
}

}  // namespace kaldora
