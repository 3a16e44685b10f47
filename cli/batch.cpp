#include "batch.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "files/report.h"
#include "model/effects.h"
#include "model/messages.h"
#include "pure/start.h"
#include "run/run.h"

namespace kaldora::batch {

namespace {

// The console's side of a run: no windows; the message box becomes the
// closing line; long searches show a refreshing progress line on a terminal.
class ConsoleEffects : public RunEffects {
public:
    std::string message;
    bool Progress(const Model& M) override {
        using clock = std::chrono::steady_clock;
        auto now = clock::now();
        if (!terminal_ || now - started_ < std::chrono::seconds(1)) return true;
        if (now - shown_ < std::chrono::milliseconds(200)) return true;
        shown_ = now;
        std::string best = M.BBupper < 1e10 && M.intgeneral ? Real(M.BBupper, 0, 2) : "-";
        if (M.intgeneral)
            std::fprintf(stderr, "\rsubproblems solved %d, pivots %d, best value %s   ",
                         M.BBsubproblems, M.counter, best.c_str());
        else
            std::fprintf(stderr, "\rpivots %d   ", M.counter);
        std::fflush(stderr);
        shownAny = true;
        return true;
    }
    void MessageBox(const std::string& text, const std::string&, BoxKind) override { message = text; }
    bool shownAny = false;

private:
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

// An arc of the log as the data window writes it.
std::string ArcText(const Model& M, arcpointer a, node n1, node n2) {
    node x = n1, y = n2;
    if (a) {
        x = a->v;
        y = a->w;
        if (!M.generalized && a->flipped) std::swap(x, y);
    }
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

int Run(const Options& o, std::ostream& out, std::ostream& err) {
    Model M;
    M.Dutch = o.dutch;
    TTransferBuffer& b = M.dialogBuffer;
    b.Inputfile = o.problem;
    b.RBStapTree = b.RBStapNetwork = 0;
    b.RBDirect = 1;
    AnswerKindAndRule(M, o.problem, o.kind, o.rule);
    M.BestBoundSearch = o.search == "best-bound";

    // Without -o the report goes to a private temporary file first.
    std::filesystem::path tmp;
    if (o.report.empty()) {
        std::string templ =
            (std::filesystem::temp_directory_path() / "kaldora-report-XXXXXX").string();
        int fd = mkstemp(templ.data());
        if (fd < 0) {
            err << "kaldora-solve: cannot create a temporary report file\n";
            return 2;
        }
        close(fd);
        tmp = templ;
        b.Outputfile = templ;
    } else {
        b.Outputfile = o.report;
    }
    M.runlogPath = o.log;

    ConsoleEffects fx;
    StartKaldora(M, fx);
    if (fx.shownAny) std::fprintf(stderr, "\r\033[K");

    if (!tmp.empty()) M.gegevens.outputfile = "standard output";
    int code = M.gegevens.errorcode;

    if (o.json) {
        nlohmann::json j;
        j["errorcode"] = code;
        j["error"] = code ? Console(M.gegevens.error) : "";
        j["value"] = M.value;
        j["counter"] = M.counter;
        j["degcount"] = M.degcount;
        j["inittime"] = M.inittime;
        j["time"] = M.time;
        nlohmann::json arcs = nlohmann::json::array();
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
            for (const auto& up : M.arcs) {
                arcpointer a = up.get();
                node from = a->v, to = a->w;
                if (!M.generalized && a->flipped) std::swap(from, to);
                bool tree = M.pre[a->v] == a || M.pre[a->w] == a;
                double flow = intflow.count(a) ? intflow[a]
                                               : Bepaalstroom(a, M.pre, M.netcap, M.generalized);
                arcs.push_back({{"from", Name(M, from)},
                                {"to", Name(M, to)},
                                {"flow", flow},
                                {"type", tree ? "tree" : (a->flipped ? "ceiling" : "bottom")}});
            }
        }
        j["arcs"] = arcs;
        out << j.dump() << "\n";
    } else {
        if (o.steps) out << StepsTable(M);
        if (!tmp.empty()) {
            std::ifstream in(tmp, std::ios::binary);
            std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            out << report;
        }
        out << Console(ResultText(M)) << "\n";
    }
    if (!tmp.empty()) {
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
    }
    return ExitStatus(code);
}

}  // namespace kaldora::batch
