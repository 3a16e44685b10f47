#include "batch.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>
#include <vector>

#include "convert.h"
#include "files/report.h"
#include "model/effects.h"
#include "model/messages.h"
#include "pure/start.h"
#include "run/run.h"

namespace kaldora::batch {

namespace {

// Set by the handler of SIGINT, SIGTERM and SIGHUP (see SignalScope below).
volatile std::sig_atomic_t gStopSignal = 0;

// The console's side of a run: no windows; the message box becomes the
// closing line; long searches show a refreshing progress line on a terminal.
class ConsoleEffects : public RunEffects {
public:
    explicit ConsoleEffects(Model& M) : model_(M) {}
    std::string message;
    bool Progress(const Model& M) override {
        if (gStopSignal) {
            // nothing of an interrupted run replaces the report
            model_.data.Discard();
            return false;
        }
        using clock = std::chrono::steady_clock;
        auto now = clock::now();
        if (!terminal_ || now - started_ < std::chrono::seconds(1)) return true;
        if (now - shown_ < std::chrono::milliseconds(200)) return true;
        shown_ = now;
        std::string best = M.BBupper < 1e10 && M.intgeneral ? Real(M.BBupper, 0, 2) : "-";
        if (M.intgeneral)
            std::fprintf(stderr, "\rsubproblems solved %d, pivots %d, best value %s   ",
                         M.BBsubproblems, M.counter, best.c_str());
        else std::fprintf(stderr, "\rpivots %d   ", M.counter);
        std::fflush(stderr);
        shownAny = true;
        return true;
    }
    void MessageBox(const std::string& text, const std::string&, BoxKind) override {
        message = text;
    }
    bool shownAny = false;

private:
    Model& model_;
    bool terminal_ = isatty(STDERR_FILENO) != 0;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point shown_{};
};

std::string Console(std::string s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') continue;
        out += s[i];
    }
    return out;
}

std::string Name(const Model& M, node x) {
    return x < M.nodename.size() ? M.nodename[x] : std::to_string(x);
}

// The ends of an arc of the log as the data window names them: the arc's
// file orientation, or the logged ends when the entry holds no arc.
std::pair<node, node> ArcEnds(const Model& M, arcpointer a, node n1, node n2) {
    node x = n1, y = n2;
    if (a) {
        x = a->v;
        y = a->w;
        if (!M.generalized && a->flipped) std::swap(x, y);
    }
    return {x, y};
}

// An arc of the log as the data window writes it.
std::string ArcText(const Model& M, arcpointer a, node n1, node n2) {
    auto [x, y] = ArcEnds(M, a, n1, n2);
    const char* open = M.generalized ? "{" : "(";
    const char* close = M.generalized ? "}" : ")";
    return std::string(open) + Str(Name(M, x), 4) + "," + Str(Name(M, y), 4) + close;
}

std::string PadTo(std::string s, std::size_t col) {
    if (s.size() < col) s.resize(col, ' ');
    return s;
}

}  // namespace

int ExitStatus(int errorcode) {
    if (errorcode == 0) return 0;
    if (errorcode == kErrInfeasible || errorcode == kErrIntInfeasible) return 1;
    return 2;
}

std::string StepsTable(const Model& M) {
    std::ostringstream os;
    os << (M.Dutch ? "Iteratie     Uitgaande tak   Inkomende tak     Doelwaarde"
                   : "Iteration    Leaving arc     Entering arc      Value")
       << "\n";
    long j = M.FirstIteratie ? M.FirstIteratie->eerste - 1 : 0;
    for (Iteratiewijzer e = M.FirstIteratie; e; e = e->volgende) {
        ++j;
        std::string row = PadTo(Int(j, 5), 15);
        if (e->intak) {
            row += ArcText(M, e->uittak, e->uitknoop1, e->uitknoop2);
            row = PadTo(row, 31) + ArcText(M, e->intak, e->inknoop1, e->inknoop2);
            row = PadTo(row, 46) + Real(e->value, 6, 2);
        } else if (e->uitknoop1 == 0 && e->uitknoop2 == 0) {
            row += M.Dutch ? "optimaal" : "optimal";
        } else {
            row += M.Dutch ? "onoplosbaar" : "infeasible";
        }
        os << row << "\n";
    }
    return os.str();
}

namespace {

// ---- signals ----
//
// SIGINT, SIGTERM and SIGHUP ask the run to stop: the next progress check
// ends it as Stop does, the report's temporary file is removed (the report
// keeps its old contents) and the tool exits with 128 + the signal number
// and a message. A second such signal, or a fatal one (an abort, a crash, a
// closed output pipe), removes the temporary files at once and ends the
// process as the signal would have.
extern "C" void OnStopSignal(int sig) {
    if (gStopSignal) {
        RemoveTemporaryFiles();
        _exit(128 + sig);
    }
    gStopSignal = sig;
}

#if defined(__SANITIZE_ADDRESS__)
#define KALDORA_OWN_CRASH_HANDLERS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KALDORA_OWN_CRASH_HANDLERS 0
#endif
#endif
#ifndef KALDORA_OWN_CRASH_HANDLERS
#define KALDORA_OWN_CRASH_HANDLERS 1
#endif

// Installs the handlers for the life of one run and puts the old ones back.
class SignalScope {
public:
    SignalScope() {
        gStopSignal = 0;
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) handlers_.Install(sig, OnStopSignal);
        for (int sig : {SIGABRT, SIGPIPE, SIGQUIT})
            handlers_.Install(sig, RemoveTemporaryFilesAndReraise);
        // The sanitizers report crashes themselves; their report matters more.
        if (KALDORA_OWN_CRASH_HANDLERS)
            for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
                handlers_.Install(sig, RemoveTemporaryFilesAndReraise);
    }

private:
    SignalHandlers handlers_;
};

const char* SignalName(int sig) {
    switch (sig) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    }
    return "a signal";
}

// The private temporary report of a run without -o: removed when the run
// ends, whichever way, and by the signal handlers.
class PrivateReport {
public:
    ~PrivateReport() {
        if (path.empty()) return;
        ::unlink(path.c_str());
        ForgetTemporaryFile(slot_);
    }
    // Makes it in the temporary folder ($TMPDIR, else /tmp); false when that
    // folder is missing, not a folder or not writable.
    bool Make() {
        std::error_code ec;
        std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
        if (ec) return false;
        std::string templ = (dir / "kaldora-report-XXXXXX").string();
        int fd = MakeTemporaryFile(templ, slot_);
        if (fd < 0) return false;
        close(fd);
        path = templ;
        return true;
    }
    std::string path;

private:
    int slot_ = -1;
};

// ---- JSON ----

// Strings as JSON: bytes that are not UTF-8 (a Latin-1 name, a name cut in
// the middle of a character) become U+FFFD, so the output is always valid.
std::string JsonString(const std::string& s) {
    return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Numbers in the JSON output are rounded to 12 significant digits and then
// written in the shortest form that reads back as that rounded value, so the
// residues of floating-point sums do not show (20.000000000000043 prints as
// 20, 0.30000000000000004 as 0.3); whole numbers below 2^53 print without a
// fraction; a negative zero prints as 0.
std::string JsonNumber(double x) {
    if (!std::isfinite(x)) return "null";  // not reached: such runs end in error 21
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.12g", x);
    double r = std::strtod(buf, nullptr);
    if (r == 0) return "0";
    if (std::fabs(r) < 9007199254740992.0 && r == std::trunc(r)) {
        std::snprintf(buf, sizeof buf, "%.0f", r);
        return buf;
    }
    return nlohmann::json(r).dump();
}

// The arcs of the result, in file order, as one JSON array written as it goes.
void JsonArcs(const Model& M, int code, std::ostream& out) {
    out << "[";
    bool loaded = code == 0 || code == kErrInfeasible || code == kErrIntInfeasible;
    if (loaded) {
        // integer flows come in enumeration order; map them to their arcs
        std::map<arcpointer, double> intflow;
        if (M.intgeneral && M.intoptimal && code == 0) {
            TIntFlowPointer q = M.Intflows;
            for (int x = 1; x <= M.n; ++x)
                for (arcpointer p = M.print[x]; p && q; p = p->succ, q = q->next)
                    intflow[p] = q->flow;
        }
        bool first = true;
        for (const auto& up : M.arcs) {
            arcpointer a = up.get();
            node from = a->v, to = a->w;
            if (!M.generalized && a->flipped) std::swap(from, to);
            bool tree = M.pre[a->v] == a || M.pre[a->w] == a;
            auto it = intflow.find(a);
            double flow =
                it != intflow.end() ? it->second : Bepaalstroom(a, M.pre, M.netcap, M.generalized);
            out << (first ? "" : ",") << "{\"flow\":" << JsonNumber(flow)
                << ",\"from\":" << JsonString(Name(M, from))
                << ",\"to\":" << JsonString(Name(M, to)) << ",\"type\":\""
                << (tree ? "tree" : (a->flipped ? "ceiling" : "bottom")) << "\"}";
            first = false;
        }
    }
    out << "]";
}

// The iteration log as a JSON array: one object per logged pivot, with the
// leaving and entering arcs as the data window names them and the value after
// the pivot; the last entry, which finds optimality or infeasibility, has
// null arcs and no value (as the table shows none).
void JsonSteps(const Model& M, std::ostream& out) {
    out << "[";
    long j = M.FirstIteratie ? M.FirstIteratie->eerste - 1 : 0;
    auto arc = [&M](arcpointer a, node n1, node n2) {
        auto [x, y] = ArcEnds(M, a, n1, n2);
        return "{\"from\":" + JsonString(Name(M, x)) + ",\"to\":" + JsonString(Name(M, y)) + "}";
    };
    for (Iteratiewijzer e = M.FirstIteratie; e; e = e->volgende) {
        ++j;
        out << (e == M.FirstIteratie ? "" : ",") << "{";
        if (e->intak)
            out << "\"entering\":" << arc(e->intak, e->inknoop1, e->inknoop2)
                << ",\"iteration\":" << j
                << ",\"leaving\":" << arc(e->uittak, e->uitknoop1, e->uitknoop2)
                << ",\"status\":\"pivot\",\"value\":" << JsonNumber(e->value);
        else
            out << "\"entering\":null,\"iteration\":" << j << ",\"leaving\":null,\"status\":\""
                << (e->uitknoop1 == 0 && e->uitknoop2 == 0 ? "optimal" : "infeasible") << "\"";
        out << "}";
    }
    out << "]";
}

void WriteJson(const Options& o, const Model& M, std::ostream& out) {
    int code = M.gegevens.errorcode;
    out << "{\"arcs\":";
    JsonArcs(M, code, out);
    out << ",\"counter\":" << M.counter << ",\"degcount\":" << M.degcount
        << ",\"error\":" << JsonString(code ? Console(M.gegevens.error) : "")
        << ",\"errorcode\":" << code << ",\"inittime\":" << JsonNumber(M.inittime);
    if (o.steps) {
        out << ",\"steps\":";
        JsonSteps(M, out);
    }
    out << ",\"time\":" << JsonNumber(M.time)
        << ",\"value\":" << JsonNumber(std::isfinite(M.value) ? M.value : 0.0) << "}\n";
}

}  // namespace

int Run(const Options& o, std::ostream& out, std::ostream& err) {
    if (!o.writeDimacs.empty() || !o.writeProblem.empty()) return Convert(o, err);
    SignalScope signals;
    DimacsInput dimacs;
    // A DIMACS problem is solved from a converted copy, so the run control
    // cannot see that a report or run log would write over the file itself.
    // A run refused before it starts still ends in its result (--json: the one object).
    auto refuse = [&](int code, const std::string& text) {
        Model E;
        E.Dutch = o.dutch;
        E.gegevens.errorcode = code;
        E.gegevens.error = text;
        if (o.json) WriteJson(o, E, out);
        else out << Console(ResultText(E)) << "\n";
    };
    if (IsDimacs(o))
        for (const std::string* output : {&o.report, &o.log})
            if (SameFile(o.problem, *output)) {
                refuse(kErrWriteFailed, Text(Msg::OutputIsProblem, o.dutch, {*output}));
                return ExitStatus(kErrWriteFailed);
            }
    if (IsDimacs(o)) {
        std::string why;
        int code = 0;
        if (!dimacs.Prepare(o, why, code)) {
            err << "kaldora-solve: " << why << "\n";
            if (o.json) refuse(code, why);
            return 2;
        }
    }
    Model M;
    M.Dutch = o.dutch;
    M.maxNodes = o.maxNodes;
    TTransferBuffer& b = M.dialogBuffer;
    b.Inputfile = dimacs.path.empty() ? o.problem : dimacs.path;
    b.RBStapTree = b.RBStapNetwork = 0;
    b.RBDirect = 1;
    AnswerKindAndRule(M, b.Inputfile, o.kind, o.rule);
    M.BestBoundSearch = o.search == "best-bound";

    // Without -o the report is printed: it goes to a private temporary file
    // first, unless nothing prints it (--json, --quiet), when it is not
    // written at all.
    PrivateReport tmp;
    if (!o.report.empty()) {
        b.Outputfile = o.report;
    } else if (o.json || o.quiet) {
        b.Outputfile = "/dev/null";
    } else {
        if (!tmp.Make()) {
            err << "kaldora-solve: cannot create a temporary report file\n";
            return 2;
        }
        b.Outputfile = tmp.path;
    }
    M.runlogPath = o.log;

    ConsoleEffects fx(M);
    StartKaldora(M, fx);
    if (fx.shownAny) std::fprintf(stderr, "\r\033[K");
    if (gStopSignal) {
        M.data.Discard();
        err << "kaldora-solve: " << (o.dutch ? "gestopt door " : "stopped by ")
            << SignalName(gStopSignal) << "\n";
        return 128 + gStopSignal;
    }

    if (!tmp.path.empty()) M.gegevens.outputfile = "standard output";
    if (!dimacs.path.empty()) M.gegevens.inputfile = o.problem;
    int code = M.gegevens.errorcode;

    if (o.json) {
        WriteJson(o, M, out);
    } else {
        if (o.steps && !o.quiet) out << StepsTable(M);
        if (!tmp.path.empty()) {
            // (an empty report must not put `out` into its failed state)
            std::ifstream in(tmp.path, std::ios::binary);
            if (in.peek() != std::ifstream::traits_type::eof()) out << in.rdbuf();
        }
        std::string result = ResultText(M);
        // With --quiet and no -o no report exists, so a success names no file
        // it was stored in: the first sentence is the whole result.
        if (o.quiet && o.report.empty() && code == 0) result.erase(result.find("\r\n"));
        out << Console(result) << "\n";
    }
    out.flush();
    return ExitStatus(code);
}

}  // namespace kaldora::batch
