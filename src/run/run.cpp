#include "run/run.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>

#include "branchbound/bb.h"
#include "branchbound/bestbound.h"
#include "files/problem_file.h"
#include "files/readers.h"
#include "files/report.h"
#include "generalized/gen_pivot.h"
#include "model/messages.h"
#include "pure/pivot.h"
#include "pure/start.h"

namespace kaldora {

std::string RunEffects::CurrentDirectory() {
    std::error_code ec;
    return std::filesystem::current_path(ec).string();
}

namespace {

std::string Absolute(const std::string& name) {
    if (name.empty()) return name;
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(name, ec);
    return ec ? name : p.lexically_normal().string();
}

// Elapsed seconds between two Clock readings; a run that passes midnight
// still counts forward.
double Elapsed(double from, double to) {
    double d = to - from;
    return d < 0 ? d + 86400.0 : d;
}

// A report that could not be written ends the run with an error of its own.
bool ReportFailed(Model& M) {
    if (!M.data.failed()) return false;
    SetError(M, kErrWriteFailed, Msg::WriteFailed, {M.Outputfile});
    return true;
}

void CopyOld(Model& M) {
    for (int x = 0; x <= M.n; ++x) {
        M.oldTC[x] = M.TC[x];
        M.oldthr[x] = M.thr[x];
        M.oldithr[x] = M.ithr[x];
        M.oldnetcap[x] = M.netcap[x];
        M.oldcap[x] = M.cap[x];
        M.oldpot[x] = M.pot[x];
        M.oldpred[x] = M.pred[x];
        M.oldsize[x] = M.size[x];
        M.oldlast[x] = M.last[x];
        M.oldpre[x] = M.pre[x];
    }
    ReleaseRoots(M.oldwortel);
    M.oldwortel = CopyRoots(M.firstwortel);
}

// Multipliers within the accepted range can still multiply along a path of
// the quasi-tree beyond the largest double: the potentials and flows become
// infinite or NaN, and the comparisons of the method then read nonsense (an
// infinite flow looks like a violated bound, so the verdict would be
// "infeasible"). The node values are checked after every generalized pivot
// (O(n), small beside the pivot's arc scans); when the (sub)problem ends, the
// flow of every arc is checked too, since a flow is a product of finite
// values that may itself overflow.
bool FiniteState(const Model& M, bool arcsToo) {
    if (!std::isfinite(M.value)) return false;
    // One pass without branches (the values are finite all but never): x * 0
    // is 0 for a finite x and NaN for an infinite or NaN one, so the sum is 0
    // exactly when every value is finite, in whatever order it is added:
    // four sums, so that no add waits for the one before.
    const double* pot = M.pot.data();
    const double* netcap = M.netcap.data();
    double zero[4] = {};
    int x = 0;
    for (; x + 3 <= M.n; x += 4)
        for (int j = 0; j < 4; ++j) zero[j] += pot[x + j] * 0.0 + netcap[x + j] * 0.0;
    for (; x <= M.n; ++x) zero[0] += pot[x] * 0.0 + netcap[x] * 0.0;
    if (zero[0] + zero[1] + zero[2] + zero[3] != 0) return false;
    if (arcsToo)
        for (const auto& a : M.arcs)
            if (!std::isfinite(Bepaalstroom(a.get(), M.pre, M.netcap, true))) return false;
    return true;
}

void DisableViews(RunEffects& fx) {
    fx.ModifyCommand(cm_Network, true);
    fx.ModifyCommand(cm_Data, true);
    fx.ModifyCommand(cm_SaveSolution, true);
}

}  // namespace

bool SameFile(const std::string& input, const std::string& output) {
    if (input.empty() || output.empty()) return false;
    struct stat a {
    }, b{};
    if (::stat(input.c_str(), &a) == 0 && ::stat(output.c_str(), &b) == 0)
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    std::error_code e1, e2;
    auto p = std::filesystem::weakly_canonical(std::filesystem::absolute(input, e1), e1);
    auto q = std::filesystem::weakly_canonical(std::filesystem::absolute(output, e2), e2);
    return !e1 && !e2 && p == q;
}

void KindFromFileName(TTransferBuffer& b, const std::string& name) {
    char kind =
        name.size() > 2
            ? static_cast<char>(std::tolower(static_cast<unsigned char>(name[name.size() - 3])))
            : ' ';
    b.RBGeneralized = kind == 'g';
    b.RBInteger = kind == 'i';
    b.RBZuiver = !(b.RBGeneralized || b.RBInteger);
}

std::string InputFieldText(const std::string& path, const std::string& cwd) {
    const std::filesystem::path p(path);
    std::error_code ec;
    const bool here =
        p.parent_path().lexically_normal() == std::filesystem::path(cwd).lexically_normal() ||
        std::filesystem::equivalent(p.parent_path(), cwd, ec);
    if (here) return p.filename().string();
    constexpr std::size_t kField = 30;
    if (path.size() <= kField) return path;
    return "..." + path.substr(path.size() - (kField - 3));
}

void ProposeInputFile(TTransferBuffer& b, const std::string& path, const std::string& cwd) {
    b.InputPath = path;
    b.InputShown = InputFieldText(path, cwd);
    b.Inputfile = b.InputShown;
    KindFromFileName(b, path);
}

void ApplyOptions(Model& M) {
    if (M.OptionsBuffer.RBClassic == 1) M.TakKeuze = KeuzeUitgaandeTak::Classic;
    else if (M.OptionsBuffer.RBWithout == 1) M.TakKeuze = KeuzeUitgaandeTak::WithoutUpper;
    else M.TakKeuze = KeuzeUitgaandeTak::WithUpper;
}

void AnswerKindAndRule(Model& M, const std::string& problem, const std::string& kind,
                       const std::string& rule) {
    TTransferBuffer& b = M.dialogBuffer;
    if (kind.empty()) {
        KindFromFileName(b, std::filesystem::path(problem).filename().string());
    } else {
        b.RBZuiver = kind == "pure";
        b.RBGeneralized = kind == "generalized";
        b.RBInteger = kind == "integer";
    }
    M.OptionsBuffer.RBClassic = rule == "classic";
    M.OptionsBuffer.RBWithout = rule == "without-upper";
    M.OptionsBuffer.RBWith = rule == "with-upper";
    ApplyOptions(M);
}

void StartKaldora(Model& M, RunEffects& fx) {
    // 1. propose the active editor's file
    //    (its name as it is: file names keep their case)
    std::string edited = fx.ActiveEditorFile();
    if (!edited.empty()) ProposeInputFile(M.dialogBuffer, edited, fx.CurrentDirectory());
    // 2. the start dialog
    if (!fx.StartDialog(M)) return;
    // 3. remember the open views
    M.VensterKeuze.data = M.datawindow;
    M.VensterKeuze.network = M.networkwindow;
    bool tiled = M.VensterKeuze.indeling == Vensterindeling::NaastElkaar;
    // 4.
    //    Cancel at an editor's save prompt stops the Start there
    if (!fx.CloseAllChildren()) return;
    M.networkwindow = M.datawindow = false;
    // 5.
    const TTransferBuffer& b = M.dialogBuffer;
    M.gegevens = datarecord{};
    M.gegevens.inputfile = b.Inputfile;
    M.gegevens.outputfile = b.Outputfile;
    M.StartData = M.generalized = M.intgeneral = M.intoptimal = false;
    M.stepbystep = b.RBDirect != 1;
    M.TekenNetwerk = b.RBStapTree != 1;
    M.generalized = b.RBZuiver == 0;
    // the previous problem's records go now; the arrays are renewed below
    ReleaseBranchAndBound(M);
    M.ReleaseProblem();
    // 6.
    New4(M);
    M.errorcode = 0;
    M.error.clear();
    M.counter = M.degcount = 0;
    M.value = 0;
    // 7. the output report: refused when it or the run log would write over
    //    the problem, before anything is opened for writing. The report goes
    //    to a temporary file beside it and replaces it when the run ends.
    //    From here on the run's files are absolute paths.
    M.Outputfile = b.Outputfile;
    M.outputPath = Absolute(b.Outputfile);
    const std::string logName = M.runlogPath;
    M.runlogPath = Absolute(M.runlogPath);
    // 8. the chosen file while the field still shows it, else what was typed
    const bool chosen = !b.InputPath.empty() && b.Inputfile == b.InputShown;
    M.inputfile = chosen && b.InputShown != std::filesystem::path(b.InputPath).filename().string()
                      ? b.InputPath
                      : b.Inputfile;
    M.inputPath = Absolute(chosen ? b.InputPath : b.Inputfile);
    if (SameFile(M.inputPath, M.outputPath))
        SetError(M, kErrWriteFailed, Msg::OutputIsProblem, {M.Outputfile});
    else if (SameFile(M.inputPath, M.runlogPath))
        SetError(M, kErrWriteFailed, Msg::OutputIsProblem, {logName});
    else if (!M.data.Replace(M.outputPath))
        SetError(M, kErrWriteFailed, Msg::WriteFailed, {M.Outputfile});
    M.Begintijd = Clock();
    // 9.
    std::unique_ptr<ProblemFile> net;
    if (M.errorcode == 0) OpenParameterFile(M, net);
    if (M.errorcode == 0) {
        if (M.generalized) ReadGenNetworkParameters(M, *net);
        else ReadNetworkParameters(M, *net);
    }
    net.reset();
    if (M.errorcode == 0) ReportFailed(M);
    // 10. A failed load keeps the report it wrote: the echo, when the reader
    // got that far (errors 9, 14, 15), replaces the old report; a load that
    // failed before the echo leaves an existing report as it was and makes no
    // new one.
    if (M.errorcode != 0) {
        M.gegevens.errorcode = M.errorcode;
        M.gegevens.error = M.error;
        if (M.data.written() == 0) M.data.Discard();
        M.data.Close();
        ResultKaldora(M, fx);
        return;
    }
    // 11.
    M.optimal = M.infeasible = M.finished = false;
    M.counter = M.degcount = 0;
    for (int x = 0; x <= M.n; ++x) M.fals[x] = false;
    M.initname = M.StartData ? "input" : "trivial";
    Date(M.gegevens.date);
    M.gegevens.source = "Kaldora";
    M.gegevens.initname = M.initname;
    M.gegevens.nodes = M.n;
    M.gegevens.arcs = M.m;
    M.inittime = Elapsed(M.Begintijd, Clock());
    M.time = M.inittime;
    fx.MakeTree(M);
    CopyOld(M);
    if (M.stepbystep) fx.OpenTreeWindow(M, "Tree/Network before iteration 1");
    M.networkwindow = M.datawindow = false;
    fx.StartMenuItems(false);
    fx.ModifyCommand(cm_SaveSolution, false);
    fx.ModifyCommand(cm_Network, false);
    fx.ModifyCommand(cm_Data, false);
    NextStap(M, fx);
    if (M.VensterKeuze.network) fx.OpenNetworkView(M);
    if (M.VensterKeuze.data) fx.OpenDataView(M);
    M.VensterKeuze.indeling = tiled ? Vensterindeling::NaastElkaar : Vensterindeling::Trapsgewijs;
    if (tiled) fx.TileChildren();
}

void NextStap(Model& M, RunEffects& fx) {
    auto step = [&M, &fx] { SolveNextStap(M, fx); };
    for (;;) {
        if (!M.intgeneral) {
            if (M.errorcode == 0 && !M.finished) SolveNextStap(M, fx);
            if (M.finished || M.errorcode != 0) {
                bool bbBegun = false;
                if (M.errorcode == 0) {
                    if (M.generalized) {
                        WriteGenSolution(M);
                        // the relaxation's table is on disk before the search
                        if (M.dialogBuffer.RBInteger == 1) M.data.Flush();
                        if (!ReportFailed(M) && M.dialogBuffer.RBInteger == 1) {
                            M.intgeneral = true;
                            M.intoptimal = false;
                            StartBranchAndBound(M, fx, step, GenDualRow);
                            bbBegun = true;
                        }
                    } else {
                        WriteSolution(M);
                        ReportFailed(M);
                    }
                } else if (M.errorcode == kErrInfeasible) {
                    if (M.generalized) WriteGenSolution(M);
                    else WriteSolution(M);
                    ReportFailed(M);
                }
                M.gegevens.errorcode = M.errorcode;
                if (M.errorcode != 0) M.gegevens.error = M.error;
                if (!bbBegun) {
                    M.data.Close();
                    if (M.gegevens.errorcode == 0 && ReportFailed(M)) {
                        M.gegevens.errorcode = M.errorcode;
                        M.gegevens.error = M.error;
                    }
                    ResultKaldora(M, fx);
                }
            }
        }
        if (M.intgeneral) {
            if (!M.intoptimal) {
                if (M.errorcode == 0 && !M.finished) {
                    SolveNextStap(M, fx);
                    PruneBestBound(M);
                } else {
                    M.BBvalue = M.value;
                    ResetGenStall(M);
                    NextBranchAndBound(M, fx, step);
                }
            }
            if (M.intoptimal) {
                if (M.errorcode == 0) {
                    M.data << "\n"
                           << "Integer Solution"
                           << "\n"
                           << "\n";
                    WriteGenSolution(M);
                    ReportFailed(M);
                }
                M.gegevens.errorcode = M.errorcode;
                if (M.errorcode != 0) M.gegevens.error = M.error;
                M.data.Close();
                if (M.gegevens.errorcode == 0 && ReportFailed(M)) {
                    M.gegevens.errorcode = M.errorcode;
                    M.gegevens.error = M.error;
                }
                ResultKaldora(M, fx);
                if (M.stepbystep) fx.PasWindowsAan(M);
            }
        }
        if (M.stepbystep || (M.finished && !M.intgeneral) || (M.intgeneral && M.intoptimal)) break;
        if (!fx.Progress(M)) {
            StopKaldora(M, fx);
            break;
        }
    }
}

void SolveNextStap(Model& M, RunEffects& fx) {
    if (M.finished) return;
    if (M.stepbystep) {
        // the layout of the structure the pivot starts from: a search may
        // have put back another basis since the last layout was made
        fx.MakeTree(M);
        CopyOld(M);
        M.oldmaxdiepte = M.maxdiepte;
    }
    M.Begintijd = Clock();
    PrimalPivotstep(M);
    M.time += Elapsed(M.Begintijd, Clock());
    if (M.stepbystep || M.finished) {
        M.gegevens.value = M.value;
        M.gegevens.degcount = M.degcount;
        M.gegevens.counter = M.counter;
    }
    if (M.stepbystep) {
        fx.PasTreeWindowsAan(M);
        fx.PasWindowsAan(M);
    }
}

void PrimalPivotstep(Model& M) {
    M.counter += 1;
    double augm = 0;
    if (M.generalized) {
        BooleanArray& us = GenPivotMarks(M);
        PivotingPairGen(M, us, M.fals, M.finished, M.optimal, M.infeasible, M.r, M.u, M.v, M.w,
                        augm, M.minimum, M.k, M.l);
        VoegIteratieToe(M.k, M.l, M.r, M.u, M.v, M.w, M.value, M.optimal, M.finished,
                        M.FirstIteratie);
        if (!M.finished && M.errorcode == 0) {
            BepaalSituatie(M, us, M.r, M.u, M.v, M.w);
            UpdateTreeGen(M, augm, M.minimum, M.degcount, M.u, M.r, M.v, M.w, M.k, M.l);
        }
        if ((M.errorcode == 0 || M.errorcode == kErrInfeasible) && !FiniteState(M, M.finished))
            SetError(M, kErrOverflow, Msg::Overflow);
    } else {
        bool upk = false, augmup = false, klow = false;
        double slop = 0;
        PivotingPair(M, M.fals, M.finished, M.optimal, M.infeasible, upk, augmup, klow, M.r, M.u,
                     M.v, M.w, augm, slop, M.k, M.l);
        VoegIteratieToe(M.k, M.l, M.r, M.u, M.v, M.w, M.value, M.optimal, M.finished,
                        M.FirstIteratie);
        if (!M.finished)
            UpdateTree(M, augmup, klow, augm, slop, M.degcount, M.u, M.r, M.v, M.w, M.k, M.l);
    }
    // A numerical failure found inside a pivot ends the (sub)problem.
    if (M.errorcode != 0) M.finished = true;
}

void StopKaldora(Model& M, RunEffects& fx) {
    M.data.Close();
    fx.StartMenuItems(true);
    fx.ModifyCommand(cm_Network, true);
    fx.ModifyCommand(cm_Data, true);
}

void SolveFast(Model& M, RunEffects& fx) {
    M.stepbystep = false;
    fx.VerwijderTreeWindows(M);
    NextStap(M, fx);
    fx.PasWindowsAan(M);
}

std::string ResultText(const Model& M) {
    const datarecord& g = M.gegevens;
    if (g.errorcode != 0)
        return Text(Msg::ResultErrorPrefix, M.Dutch) + std::to_string(g.errorcode) + "\r\n\r\n" +
               g.error;
    return Text(Msg::ResultSuccess, M.Dutch, {g.inputfile, g.outputfile});
}

void ResultKaldora(Model& M, RunEffects& fx) {
    if (!M.runlogPath.empty() && !SameFile(M.inputPath, M.runlogPath)) {
        TextFile res;
        if (!res.Append(M.runlogPath)) res.Rewrite(M.runlogPath);
        res << RunLogLine(M);
        res.Close();
        if (res.failed()) {
            std::string msg = Text(Msg::WriteFailed, M.Dutch, {M.runlogPath});
            if (M.gegevens.errorcode == 0) {
                M.gegevens.errorcode = M.errorcode = kErrWriteFailed;
                M.gegevens.error = M.error = msg;
            } else {
                M.gegevens.error += "\r\n\r\n" + msg;
            }
        }
    }
    fx.MessageBox(ResultText(M), Text(Msg::ResultCaption, M.Dutch),
                  M.gegevens.errorcode != 0 ? BoxKind::Stop : BoxKind::Information);
    fx.StartMenuItems(true);
    int code = M.gegevens.errorcode;
    if (code != 0 && code != kErrInfeasible && code != kErrIntInfeasible) DisableViews(fx);
}

}  // namespace kaldora
