// DIMACS minimum-cost-flow files (".min", the format of the network-flow
// literature and its generators) and their conversion to and from the pure
// problem-file format.
//
// A DIMACS file is a text of lines:
//   c <text>                     a comment
//   p min <nodes> <arcs>         the problem line, once, before the others
//   n <id> <flow>                a node's supply (> 0) or demand (< 0)
//   a <from> <to> <low> <cap> <cost>   an arc with its bounds and unit cost
// Node ids run from 1 to <nodes>; all numbers are integers.
//
// Names: a problem file names its nodes, a DIMACS file numbers them. Written
// DIMACS files keep the names in comment lines "c node <id> <name>" that the
// reader takes back, so names survive a round trip; a problem whose names are
// the numbers 1..n keeps them as the ids. Coordinates and a START section are
// not part of the problem and are not written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"

namespace kaldora {

// A pure problem as plain lists, in the terms of the file: arcs in file order
// with their given direction, bounds and cost; nodes 1..n.
struct NetworkTable {
    struct Arc {
        int from = 0, to = 0;
        double cost = 0, lower = 0, upper = 0;
    };
    int n = 0;
    std::vector<std::string> names;  // 1..n; [0] unused
    std::vector<Arc> arcs;
    std::vector<std::int64_t> supply;  // 1..n: supply > 0, demand < 0
};

// Parses a DIMACS text. False with a message naming the line otherwise.
bool ReadDimacs(const std::string& text, NetworkTable& t, std::string& error);
// The DIMACS text of a problem. False when a cost or bound is not an integer.
bool DimacsText(const NetworkTable& t, std::string& text, std::string& error);

// Reads a pure problem file with the problem reader's rules and messages
// (error code and text in `error`); arcs, bounds, costs and net supplies only.
// `maxNodes` is the reader's node limit (error 2 above it).
bool ReadProblemTable(const std::string& path, bool dutch, NetworkTable& t, std::string& error,
                      int maxNodes = nmax);
// The problem-file text of a problem; `label` (up to 6 characters) goes into
// the header. False when the format cannot hold the problem: more than
// `maxNodes` nodes (the reader's limit: 500, or the batch tool's --max-nodes),
// a name it cannot read back, a number beyond what its reader takes.
bool ProblemText(const NetworkTable& t, const std::string& label, std::string& text,
                 std::string& error, int maxNodes = nmax);

}  // namespace kaldora
