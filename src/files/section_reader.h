// What both problem readers read alike: the two header lines, node names and
// their numbers, the DEM, SUP and COO lines, the section loop with its line
// numbers, and the end-of-file checks for missing names and coordinates. A
// reader derives from SectionReader and supplies its ARC and STA lines.
//
// Decisions the format leaves open, taken here once for both readers:
// - a number that cannot be read (letters, nothing, or a value out of range)
//   is error 12 naming the line on which its data line began;
// - a data line that ends where a name belongs is error 12 on its line;
// - a data line before the first keyword line is error 12 on its line;
// - a header line 2 too short to reach column 22, or whose count is missing,
//   zero or negative, is error 12 on line 2.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/problem_file.h"
#include "model/messages.h"
#include "model/model.h"

namespace kaldora {

class SectionReader {
public:
    SectionReader(Model& M, ProblemFile& net) : M(M), net(net) {}
    virtual ~SectionReader() = default;
    SectionReader(const SectionReader&) = delete;
    SectionReader& operator=(const SectionReader&) = delete;

protected:
    // Lines 1 and 2: problemname from the input file name, n from column 22
    // on. False with error 2 or 12 set; M.n is then 0.
    bool ReadHeader();
    // The pure reader's node arrays (groups 1 and 3) for nodes 0..n, empty;
    // node 0 named "0".
    void NewPureArrays();
    // After the header and the start: the section loop, the end-of-file
    // checks, m and the enumeration lists. False when an error is set.
    bool ReadBody();
    // The section loop, from line 3 until END or the first error. Data lines
    // go to ReadArcData / ReadStartData (below) or to the shared DEM, SUP and
    // COO readers; dataLine is the line the current data line began on.
    void SectionLoop();
    // Errors 4 (fewer names than n) and 10 (coordinates for some nodes only).
    void EndChecks();
    // print[x] := the oldest arc of x's out-list, succ := postout along it.
    void BuildEnumerationLists();
    // The echo goes to disk before solving starts: `write` echoes the problem
    // into the report, which is then flushed. A failed write is error 19.
    void EchoAndFlush(void (*write)(Model&));

    virtual void ReadArcData() = 0;
    virtual void ReadStartData() = 0;

    // One name and its node number; a new name takes the next free number.
    // False (error 12) when the line holds no name. A new name beyond n sets
    // error 3 and gives the number n + 1, which must never be used as an index.
    bool ReadName(std::string& name, int& x);
    // The same with the name as a view into the file's text.
    bool ReadName(std::string_view& name, int& x);
    // A real / a 32-bit integer; false with error 12 on dataLine otherwise.
    bool Real(double& x);
    bool Amount(std::int64_t& x);
    void BadLine(int line);

    Model& M;
    ProblemFile& net;
    int named = 0;              // names stored: nodename[1..named]
    int arcCount = 0;           // ARC lines read
    int coordCount = 0;         // COO lines read
    std::int64_t external = 0;  // all supplies minus all demands, as read
    int dataLine = 0;
    Msg moreNodes = Msg::MoreNodes;  // the text of error 3 (the readers differ in it)

private:
    void ReadNodeData(bool supply);
    void ReadCoordData();
    // The names read so far and their numbers, open addressing: a power of
    // two of slots, at least twice the node count (only n names are ever
    // stored), so a probe run ends at an empty slot (number 0).
    struct NameSlot {
        node x = 0;
        std::uint8_t length = 0;
        char text[ProblemFile::kNameLength] = {};
    };
    std::vector<NameSlot> numberOf;
    void SizeNameTable();
};

}  // namespace kaldora
