/*
 * Converts a pure network problem between two text formats by way of one table in memory.
 * ReadDimacs and ReadProblemTable fill the table, DimacsText and ProblemText write it out, so a
 * conversion is one reader followed by one writer. DIMACS lines are parsed here word by word,
 * while problem files go through the shared section reader on a temporary Model whose results are
 * copied out. A failure returns false with a message in error, and the writers set their text only
 * after their checks have passed.
 */
#include "files/dimacs.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <set>
#include <sstream>

#include "files/problem_file.h"
#include "files/readers.h"
#include "files/section_reader.h"
#include "model/model.h"

namespace kaldora {

namespace {

// The words of a line, split at blanks.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The whole word must be the number: from_chars stops at the first character it cannot use, so
// "12x" and "1.5" fail the test p == end. A leading plus sign, an empty word and a value beyond 64
// bits are refused too.
bool Integer(const std::string& s, std::int64_t& x) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, x);
    return ec == std::errc() && p == end;
}

std::string At(int line) { return "line " + std::to_string(line) + ": "; }

// A number of the problem format as written: integers without a fraction,
// other reals with up to 17 significant digits, which read back exactly.
std::string Number(double x) {
    if (x == 0) return "0";
    // The size test keeps the cast within 64 bits. 5.0 gives "5"; 0.1 is not whole and gives
    // "0.10000000000000001" below.
    if (std::fabs(x) < 1e15 && x == std::trunc(x))
        return std::to_string(static_cast<std::int64_t>(x));
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", x);
    return buf;
}

// The problem-file reader's section loop with the ARC lines kept as given
// (nothing booked, nothing turned) and the START section passed over, so that
// the balances the DEM and SUP lines leave are the net supplies.
class TableReader : public SectionReader {
public:
    TableReader(Model& M, ProblemFile& net, NetworkTable& t) : SectionReader(M, net), t(t) {}
    bool Read() {
        M.m = 0;
        if (!ReadHeader()) return false;
        NewPureArrays();
        return ReadBody();
    }

private:
    void ReadArcData() override {
        ++arcCount;
        std::string fname, tname;
        int f = 0, to = 0;
        if (!ReadName(fname, f) || !ReadName(tname, to)) return;
        double c = 0, a = 0, b = 0;
        if (!Real(c) || !Real(a) || !Real(b)) return;
        // An arc line ends after its cost, lower and upper bound. Anything more, such as the
        // multipliers of a generalized problem, gives error 11.
        if (!net.AtLineEnd()) {
            SetError(M, 11, Msg::NotPure);
            return;
        }
        net.SkipLine();
        if (f > M.n || to > M.n) {
            SetError(M, 3, Msg::MoreNodes);
            return;
        }
        t.arcs.push_back({f, to, c, a, b});
    }
    void ReadStartData() override { net.SkipLine(); }

    NetworkTable& t;
};

}  // namespace

bool ReadDimacs(const std::string& text, NetworkTable& t, std::string& error) {
    t = NetworkTable{};
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    std::int64_t arcsAnnounced = -1;
    std::vector<std::string> commentNames;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        if (w[0] == "c") {
            // "c node <id> <name>": the name a written file keeps
            std::int64_t id = 0;
            // Comments may stand before the problem line, when the node count is not yet known, so
            // a fixed limit on the id bounds the resize. A name with a blank makes five words and
            // is passed over as an ordinary comment; for an id given twice the last name counts.
            if (w.size() == 4 && w[1] == "node" && Integer(w[2], id) && id >= 1 && id <= 100000) {
                if (commentNames.size() <= static_cast<std::size_t>(id))
                    commentNames.resize(id + 1);
                commentNames[id] = w[3];
            }
            continue;
        }
        if (w[0] == "p") {
            std::int64_t n = 0;
            // A count below 1 is refused, so t.n == 0 can stand for "no problem line yet" here, in
            // the data-line test and after the loop. A second problem line fails because t.n is
            // already set.
            if (t.n != 0 || w.size() != 4 || w[1] != "min" || !Integer(w[2], n) ||
                !Integer(w[3], arcsAnnounced) || n < 1 || arcsAnnounced < 0 ||
                n > std::numeric_limits<int>::max() / 2) {
                error = At(lineNo) + "expected one problem line \"p min <nodes> <arcs>\"";
                return false;
            }
            // No run and no conversion takes more nodes than a node number
            // holds; a larger count is refused before a few bytes of text
            // allocate hundreds of megabytes.
            if (n > kMaxNodeRange) {
                error =
                    At(lineNo) + "too many nodes (at most " + std::to_string(kMaxNodeRange) + ")";
                return false;
            }
            t.n = static_cast<int>(n);
            t.supply.assign(t.n + 1, 0);
            continue;
        }
        if (t.n == 0) {
            error = At(lineNo) + "a data line before the problem line";
            return false;
        }
        // A data line with a wrong word count or a number that is not an integer matches neither
        // case below and falls through to the general message at the end of the loop.
        std::int64_t v[5] = {};
        if (w[0] == "n" && w.size() == 3 && Integer(w[1], v[0]) && Integer(w[2], v[1])) {
            if (v[0] < 1 || v[0] > t.n) {
                error =
                    At(lineNo) + "node " + w[1] + " is not between 1 and " + std::to_string(t.n);
                return false;
            }
            // several n lines of a node add up, and the sum must stay an integer
            if (__builtin_add_overflow(t.supply[v[0]], v[1], &t.supply[v[0]])) {
                error =
                    At(lineNo) + "the supply of node " + w[1] + " is beyond the 64-bit integers";
                return false;
            }
            continue;
        }
        if (w[0] == "a" && w.size() == 6 && Integer(w[1], v[0]) && Integer(w[2], v[1]) &&
            Integer(w[3], v[2]) && Integer(w[4], v[3]) && Integer(w[5], v[4])) {
            for (int i = 0; i < 2; ++i)
                if (v[i] < 1 || v[i] > t.n) {
                    error = At(lineNo) + "node " + w[1 + i] + " is not between 1 and " +
                            std::to_string(t.n);
                    return false;
                }
            // The file gives low, cap, cost, while Arc holds cost, lower, upper: "a 1 2 0 10 4" is
            // stored as {1, 2, 4, 0, 10}.
            t.arcs.push_back({static_cast<int>(v[0]), static_cast<int>(v[1]),
                              static_cast<double>(v[4]), static_cast<double>(v[2]),
                              static_cast<double>(v[3])});
            continue;
        }
        error = At(lineNo) +
                "expected \"c\", \"n <id> <flow>\" or \"a <from> <to> <low> <cap> <cost>\"";
        return false;
    }
    if (t.n == 0) {
        error = "no problem line \"p min <nodes> <arcs>\"";
        return false;
    }
    // The count can be compared only after the last line; it refuses a file cut off between two
    // arc lines.
    if (static_cast<std::int64_t>(t.arcs.size()) != arcsAnnounced) {
        error = "the problem line announces " + std::to_string(arcsAnnounced) +
                " arcs, the file has " + std::to_string(t.arcs.size());
        return false;
    }
    // names kept in comments, when every node has one and they are distinct
    t.names.assign(t.n + 1, "");
    // The list ends at index n only when the highest id named in a comment is n. Names are taken
    // all or none: if only the gaps were filled with numbers, a node named "2" in a comment could
    // clash with node 2.
    bool useComments = commentNames.size() == static_cast<std::size_t>(t.n) + 1;
    std::set<std::string> seen;
    for (int x = 1; useComments && x <= t.n; ++x)
        useComments = !commentNames[x].empty() && seen.insert(commentNames[x]).second;
    for (int x = 1; x <= t.n; ++x) t.names[x] = useComments ? commentNames[x] : std::to_string(x);
    return true;
}

bool DimacsText(const NetworkTable& t, std::string& text, std::string& error) {
    // Names that are the numbers 1..n (in any order, as a problem file read
    // from a DIMACS one has them) are the ids; other names go into comments.
    std::vector<int> id(t.n + 1, 0);
    std::vector<bool> used(t.n + 1, false);
    bool numbered = true;
    // Names 2, 1, 3 give nodes 1, 2, 3 the ids 2, 1, 3. Comparing with to_string refuses "01",
    // which would come back as "1", and used refuses a number given twice. After a failure the
    // next loop overwrites the ids already given.
    for (int x = 1; x <= t.n && numbered; ++x) {
        std::int64_t k = 0;
        numbered = Integer(t.names[x], k) && k >= 1 && k <= t.n && !used[k] &&
                   t.names[x] == std::to_string(k);
        if (numbered) used[k] = true, id[x] = static_cast<int>(k);
    }
    for (int x = 1; x <= t.n && !numbered; ++x) id[x] = x;
    std::vector<std::int64_t> supply(t.n + 1, 0);
    for (int x = 1; x <= t.n; ++x) supply[id[x]] = t.supply[x];

    std::ostringstream os;
    os << "c minimum-cost flow problem written by Kaldora\n";
    os << "p min " << t.n << " " << t.arcs.size() << "\n";
    if (!numbered)
        for (int x = 1; x <= t.n; ++x) os << "c node " << x << " " << t.names[x] << "\n";
    for (int k = 1; k <= t.n; ++k)
        if (supply[k] != 0) os << "n " << k << " " << supply[k] << "\n";
    for (const NetworkTable::Arc& a : t.arcs) {
        // Up to 9e15 whole numbers are exact in a double, and Number writes them without an
        // exponent, so Integer can read them back. The size test stops infinity, the comparison
        // with trunc stops NaN.
        for (double v : {a.lower, a.upper, a.cost})
            if (v != std::trunc(v) || std::fabs(v) > 9e15) {
                error = "arc (" + t.names[a.from] + "," + t.names[a.to] +
                        "): a DIMACS file holds integer bounds and costs only, not " + Number(v);
                return false;
            }
        os << "a " << id[a.from] << " " << id[a.to] << " " << Number(a.lower) << " "
           << Number(a.upper) << " " << Number(a.cost) << "\n";
    }
    text = os.str();
    return true;
}

bool ReadProblemTable(const std::string& path, bool dutch, NetworkTable& t, std::string& error,
                      int maxNodes) {
    t = NetworkTable{};
    Model M;
    M.Dutch = dutch;
    M.maxNodes = maxNodes;
    M.inputfile = path;
    // opened as the problem reader opens it, with its errors
    std::unique_ptr<ProblemFile> net;
    OpenParameterFile(M, net);
    if (net) TableReader(M, *net, t).Read();
    // The error code decides, not Read's result, since it covers the opening of the file as well.
    // The table is emptied so that arcs read before the error do not reach the caller.
    if (M.errorcode != 0) {
        error = (dutch ? "Kaldora Foutmelding " : "Kaldora Error ") + std::to_string(M.errorcode) +
                ": " + M.error;
        t = NetworkTable{};
        return false;
    }
    t.n = M.n;
    t.names.assign(M.n + 1, "");
    t.supply.assign(M.n + 1, 0);
    for (int x = 1; x <= M.n; ++x) {
        t.names[x] = M.nodename[x];
        // netcap is a floating-point balance, so it is rounded to the nearest integer, not cut
        // off: 2.9999999 becomes 3.
        t.supply[x] = std::llround(M.netcap[x]);
    }
    return true;
}

bool ProblemText(const NetworkTable& t, const std::string& label, std::string& text,
                 std::string& error, int maxNodes) {
    if (t.n > maxNodes) {
        error = "the problem-file format holds at most " + std::to_string(maxNodes) +
                " nodes; this problem has " + std::to_string(t.n);
        return false;
    }
    std::set<std::string> seen;
    for (int x = 1; x <= t.n; ++x) {
        const std::string& s = t.names[x];
        // A blank, tab or line end would split the name, and 0x1A is the old DOS end-of-file mark.
        bool readable = !s.empty() && s.size() <= ProblemFile::kNameLength &&
                        s.find_first_of(" \t\r\n\x1a") == std::string::npos;
        if (!readable || !seen.insert(s).second) {
            error = "node " + std::to_string(x) + ": the name \"" + s +
                    "\" cannot stand in a problem file (at most 10 characters, no blanks, "
                    "distinct)";
            return false;
        }
    }
    for (const NetworkTable::Arc& a : t.arcs)
        for (double v : {a.cost, a.lower, a.upper})
            if (std::fabs(v) > ProblemFile::kMaxMagnitude) {
                error = "arc (" + t.names[a.from] + "," + t.names[a.to] + "): " + Number(v) +
                        " is beyond the largest number a problem file holds (1e15)";
                return false;
            }
    // -2147483648 is refused too: the DEMAND section writes amounts without their sign, and
    // 2147483648 does not fit a signed 32-bit integer.
    for (int x = 1; x <= t.n; ++x)
        if (t.supply[x] > 2147483647 || t.supply[x] < -2147483647) {
            error = "node " + t.names[x] + ": a supply or demand of " +
                    std::to_string(t.supply[x]) + " is beyond the 32-bit amounts of a problem file";
            return false;
        }
    std::ostringstream os;
    os << "pure network problem\n";
    char header[64];
    // Both fields have fixed widths, so the count begins in column 22: the label is padded to 6
    // characters or cut after 6, "transport" becoming "transp".
    std::snprintf(header, sizeof header, "%-15s%-6.6s%d\n", "Nodes", label.c_str(), t.n);
    os << header << "ARCS\n";
    std::vector<bool> named(t.n + 1, false);
    for (const NetworkTable::Arc& a : t.arcs) {
        os << "   " << t.names[a.from] << " " << t.names[a.to] << " " << Number(a.cost) << " "
           << Number(a.lower) << " " << Number(a.upper) << "\n";
        named[a.from] = named[a.to] = true;
    }
    // Every node must be named in the file: one without arcs gets a supply
    // line even when its amount is 0.
    bool any = false;
    // This test must match the one in the loop below, or the heading and its lines would not
    // agree. A node with arcs and amount 0 needs no line, and one without arcs but with a demand
    // is named under DEMAND.
    for (int x = 1; x <= t.n; ++x) any |= t.supply[x] > 0 || (!named[x] && t.supply[x] == 0);
    if (any) {
        os << "SUPPLY\n";
        for (int x = 1; x <= t.n; ++x)
            if (t.supply[x] > 0 || (!named[x] && t.supply[x] == 0))
                os << "   " << t.names[x] << "       " << t.supply[x] << "\n";
    }
    any = false;
    for (int x = 1; x <= t.n; ++x) any |= t.supply[x] < 0;
    if (any) {
        os << "DEMAND\n";
        // Demands are negative in the table and positive in the file: -7 is written as 7.
        for (int x = 1; x <= t.n; ++x)
            if (t.supply[x] < 0) os << "   " << t.names[x] << "       " << -t.supply[x] << "\n";
    }
    os << "END\n";
    text = os.str();
    return true;
}

}  // namespace kaldora
