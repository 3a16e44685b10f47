#include "files/save_sections.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "model/messages.h"
#include "model/textfile.h"

namespace kaldora {

namespace {

// START lines of a generalized problem find their arc within this (the
// generalized reader's rule); pure START lines need the exact cost.
constexpr double kGenStartMatch = 0.0001;

// The file cut into lines, each with its own line end ("\n", "\r\n", "\r" or
// none on an unterminated last line), so that copying them is byte for byte.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0, i = 0;
    while (i < text.size()) {
        char ch = text[i];
        if (ch == '\n' || ch == '\r') {
            std::size_t end = i + 1;
            if (ch == '\r' && end < text.size() && text[end] == '\n') ++end;
            lines.push_back(text.substr(start, end - start));
            start = i = end;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::string_view LineEndOf(std::string_view line) {
    std::size_t n = line.size();
    if (n >= 2 && line.substr(n - 2) == "\r\n") return line.substr(n - 2);
    if (n >= 1 && (line[n - 1] == '\n' || line[n - 1] == '\r')) return line.substr(n - 1);
    return {};
}

bool Begins(std::string_view line, std::string_view key) { return line.substr(0, 3) == key; }
bool IsDataLine(std::string_view line) { return Begins(line, "   "); }

// The copy both commands make: lines up to the first `key` or END line, the
// new section (`body`, after the key line or a new `newKey` line), the rest up
// to END without any further `key` section, then END and all after it.
std::string Rewrite(std::string_view text, std::string_view key, std::string_view newKey,
                    const std::vector<std::string>& body) {
    std::vector<std::string_view> lines = SplitLines(text);
    // New lines end the way the file's lines do.
    std::string eol = "\n";
    if (!lines.empty() && !LineEndOf(lines[0]).empty()) eol = std::string(LineEndOf(lines[0]));
    std::string out;
    out.reserve(text.size() + body.size() * 48);
    auto writeBody = [&] {
        for (const std::string& b : body) out.append(b).append(eol);
    };
    // The two header lines are the problem's titles, whatever they begin with.
    std::size_t i = 0;
    for (; i < 2 && i < lines.size(); ++i) out.append(lines[i]);
    while (i < lines.size() && !Begins(lines[i], key) && !Begins(lines[i], "END"))
        out.append(lines[i++]);
    if (i == lines.size()) {
        // No END line at all: the section goes at the end, on lines of its own.
        if (!out.empty() && LineEndOf(lines.back()).empty()) out.append(eol);
        out.append(newKey).append(eol);
        writeBody();
        return out;
    }
    if (Begins(lines[i], key)) {
        out.append(lines[i++]);
        while (i < lines.size() && IsDataLine(lines[i])) ++i;
    } else {
        out.append(newKey).append(eol);
    }
    writeBody();
    while (i < lines.size() && !Begins(lines[i], "END")) {
        if (Begins(lines[i], key)) {
            ++i;
            while (i < lines.size() && IsDataLine(lines[i])) ++i;
        } else {
            out.append(lines[i++]);
        }
    }
    for (; i < lines.size(); ++i) out.append(lines[i]);
    return out;
}

bool IsTreeArc(const Model& M, arcpointer p) { return M.pre[p->v] == p || M.pre[p->w] == p; }

// The tree arc of the child end of tree arc p (pure networks): the node whose
// `pre` names it.
node ChildOf(const Model& M, arcpointer p) { return M.pre[p->v] == p ? p->v : p->w; }

// The given (file) orientation of an arc and its cost as the file states it.
struct GivenArc {
    node first, second;
    double cost;
};
GivenArc Given(const Model& M, arcpointer p) {
    GivenArc g{p->v, p->w, p->flipped ? -p->c : p->c};
    if (!M.generalized && p->flipped) std::swap(g.first, g.second);
    if (g.cost == 0) g.cost = 0;
    return g;
}

// A pure tree arc whose given tail is the parent of its given head.
bool PointsDown(const Model& M, arcpointer p) {
    return !M.generalized && IsTreeArc(M, p) && ChildOf(M, p) == Given(M, p).second;
}

// The start line of arc p.
//
// The pure reader hangs a TREE line's first node below its second, and the
// component of the second keeps its artificial arc to the root. A tree arc
// whose given tail is the parent of its given head is therefore written the
// other way round, head first with the cost negated (the same arc to the
// reader), so that every component keeps the node that held its artificial
// arc and the saved tree reads back with the same potentials. A cost of 0
// cannot be negated; such arcs are handled by the order of the lines.
std::string StartLine(const Model& M, arcpointer p) {
    const bool gen = M.generalized;
    GivenArc g = Given(M, p);
    const bool tree = IsTreeArc(M, p);
    if (PointsDown(M, p) && g.cost != 0) {
        std::swap(g.first, g.second);
        g.cost = -g.cost;
    }
    std::string s = "    " + Str(M.nodename[g.first], 4) + "    " + Str(M.nodename[g.second], 4) +
                    "    " + SavedReal(g.cost, 6, 2, gen ? kGenStartMatch : 0.0);
    if (!gen) {
        s += tree ? "    TREE" : (p->flipped ? "    CEILING" : "    BOTTOM");
    } else {
        const double sign = p->flipped ? -1.0 : 1.0;
        s += tree ? "    TREE   " : (p->flipped ? "    CEILING" : "    BOTTOM ");
        s += "    " + Real(sign * p->multv, 9, 4) + "    " + Real(sign * p->multw, 9, 4);
    }
    return s;
}

// What the reader looks for when it meets the START line of an arc: a
// negative cost names the arc the other way round (pure) or with negated
// multipliers (generalized), so "A B 2" and "B A -2" name the same arcs.
using ArcKey = std::tuple<node, node, double, double, double>;
ArcKey KeyOf(const Model& M, arcpointer p) {
    GivenArc g = Given(M, p);
    const bool negative = g.cost < 0;
    if (!M.generalized) {
        if (negative) return {g.second, g.first, -g.cost, 0.0, 0.0};
        return {g.first, g.second, g.cost, 0.0, 0.0};
    }
    const double sign = (p->flipped ? -1.0 : 1.0) * (negative ? -1.0 : 1.0);
    return {g.first, g.second, std::fabs(g.cost), sign * p->multv, sign * p->multw};
}

}  // namespace

std::string SavedReal(double x, int width, int decimals, double tolerance) {
    if (x == 0) x = 0;
    auto readsBack = [&](const std::string& s) {
        double y = std::strtod(s.c_str(), nullptr);
        return tolerance == 0 ? y == x : std::fabs(y - x) < tolerance;
    };
    for (int d = decimals; d <= 20; ++d) {
        std::string s = Real(x, width, d);
        if (readsBack(s)) return s;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%*.17g", width, x);
    return buf;
}

std::string RewriteCoordSection(const Model& M, std::string_view fileText) {
    std::vector<std::string> body;
    body.reserve(static_cast<std::size_t>(M.n));
    for (int x = 1; x <= M.n; ++x)
        body.push_back("   " + Str(M.nodename[x], 4) + "   " + Int(M.NWC[x].X, 4) + "   " +
                       Int(1000 - static_cast<long long>(M.NWC[x].Y), 4));
    return Rewrite(fileText, "COO", "COORD", body);
}

std::string RewriteStartSection(const Model& M, std::string_view fileText) {
    // The arcs in the order their lines are written: every arc of print[1..n]
    // in list order, except that the pure tree arcs of cost 0 that point
    // down come first, deepest first. Hanging such an arc's parent below its
    // child is harmless while the parent's own tree arc is not read yet: the
    // component then keeps a node with the parent's potential. Where such an
    // arc leaves the very node that held the artificial arc, the artificial
    // arc comes back at another node of the same potential: the same tree
    // arcs, flows and potentials, summed in another order (a rounding residue
    // of 1e-16 may then cost the next run one degenerate pivot).
    std::vector<arcpointer> order, zeroDown;
    order.reserve(M.arcs.size());
    for (int i = 1; i <= M.n; ++i)
        for (arcpointer p = M.print[i]; p; p = p->succ) {
            if (PointsDown(M, p) && Given(M, p).cost == 0) zeroDown.push_back(p);
            else order.push_back(p);
        }
    if (!zeroDown.empty()) {
        std::vector<int> depth(static_cast<std::size_t>(M.n) + 1, -1);
        depth[0] = 0;
        auto depthOf = [&](int x) {
            std::vector<int> path;
            while (x >= 0 && x <= M.n && depth[x] < 0 &&
                   path.size() <= static_cast<std::size_t>(M.n)) {
                path.push_back(x);
                x = M.pred[x];
            }
            int d = (x >= 0 && x <= M.n && depth[x] >= 0) ? depth[x] : 0;
            for (auto it = path.rbegin(); it != path.rend(); ++it) depth[*it] = ++d;
            return depth[path.empty() ? x : path.front()];
        };
        std::stable_sort(zeroDown.begin(), zeroDown.end(), [&](arcpointer a, arcpointer b) {
            return depthOf(ChildOf(M, a)) > depthOf(ChildOf(M, b));
        });
        order.insert(order.begin(), zeroDown.begin(), zeroDown.end());
    }

    // Parallel arcs with the same ends and cost have lines that differ only
    // in their type word. The reader gives each such line the newest arc of
    // the file not taken by an earlier line, so the k-th line of such a group
    // must carry the state of the group's k-th newest arc.
    std::map<ArcKey, std::vector<std::size_t>> groups;
    for (std::size_t k = 0; k < order.size(); ++k) groups[KeyOf(M, order[k])].push_back(k);
    bool anyDuplicate = false;
    for (const auto& g : groups) anyDuplicate = anyDuplicate || g.second.size() > 1;
    if (anyDuplicate) {
        std::unordered_map<arcpointer, std::size_t> fileIndex;
        for (std::size_t k = 0; k < M.arcs.size(); ++k) fileIndex[M.arcs[k].get()] = k;
        std::vector<arcpointer> placed = order;
        for (const auto& [key, slots] : groups) {
            if (slots.size() < 2) continue;
            std::vector<arcpointer> members;
            for (std::size_t k : slots) members.push_back(order[k]);
            std::sort(members.begin(), members.end(),
                      [&](arcpointer a, arcpointer b) { return fileIndex[a] > fileIndex[b]; });
            for (std::size_t j = 0; j < slots.size(); ++j) placed[slots[j]] = members[j];
        }
        order = std::move(placed);
    }

    std::vector<std::string> body;
    body.reserve(order.size());
    for (arcpointer p : order) body.push_back(StartLine(M, p));
    return Rewrite(fileText, "STA", "START", body);
}

// ---------------------------------------------------------------- the file

bool ReadWholeFile(const std::string& path, std::string& text, int& err) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        err = S_ISDIR(st.st_mode) ? EISDIR : (errno ? errno : EINVAL);
        ::close(fd);
        return false;
    }
    text.clear();
    char buf[65536];
    for (;;) {
        ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            err = errno;
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        text.append(buf, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}

bool ReplaceFileContents(const std::string& path, std::string_view text, int& err) {
    // A link is followed: the file it names is replaced, the link stays.
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) {
        err = errno;
        return false;
    }
    const std::string target = resolved;
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) {
        err = errno;
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    const std::size_t slash = target.rfind('/');
    const std::string dir =
        slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
    // made and registered in one step: a signal that ends the program
    // removes it too
    std::string tmp = dir + ".kaldora-save-XXXXXX";
    int slot = -1;
    int fd = MakeTemporaryFile(tmp, slot);
    if (fd < 0) {
        err = errno;
        return false;
    }
    auto fail = [&](int e) {
        err = e;
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        ForgetTemporaryFile(slot);
        return false;
    };
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return fail(put < 0 ? errno : EIO);
        done += static_cast<std::size_t>(put);
    }
    if (::fchmod(fd, st.st_mode & 07777) != 0) return fail(errno);
    if (::fsync(fd) != 0) return fail(errno);
    int closing = ::close(fd);
    fd = -1;
    if (closing != 0) return fail(errno);
    // The problem file may have gone while the new text was written; a rename
    // would then make a file the user had removed.
    struct stat again {};
    if (::stat(target.c_str(), &again) != 0) return fail(errno);
    if (!S_ISREG(again.st_mode)) return fail(S_ISDIR(again.st_mode) ? EISDIR : EINVAL);
    if (::rename(tmp.c_str(), target.c_str()) != 0) return fail(errno);
    ForgetTemporaryFile(slot);
    // The rename itself reaches the disk with the folder.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

namespace {

std::string Reason(int e, bool dutch) {
    switch (e) {
    case ENOENT:
        return dutch ? "het bestand bestaat niet (meer)" : "the file does not exist (any more)";
    case EACCES:
    case EPERM:
    case EROFS: return dutch ? "geen toestemming om te schrijven" : "no permission to write";
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return dutch ? "de schijf is vol" : "the disk is full";
    case EISDIR: return dutch ? "er staat een map met die naam" : "a folder has that name";
    default: break;
    }
    return (dutch ? "invoer/uitvoer-fout: " : "input/output error: ") +
           std::string(std::strerror(e));
}

SaveResult Save(const Model& M, const std::string& path,
                std::string (*rewrite)(const Model&, std::string_view)) {
    SaveResult r;
    std::string text;
    int err = 0;
    if (ReadWholeFile(path, text, err) && ReplaceFileContents(path, rewrite(M, text), err))
        return r;
    r.ok = false;
    r.message = Text(Msg::SaveFailed, M.Dutch, {path, Reason(err, M.Dutch)});
    return r;
}

}  // namespace

SaveResult SaveNetworkFile(const Model& M, const std::string& path) {
    return Save(M, path, RewriteCoordSection);
}
SaveResult SaveSolutionFile(const Model& M, const std::string& path) {
    return Save(M, path, RewriteStartSection);
}

}  // namespace kaldora
