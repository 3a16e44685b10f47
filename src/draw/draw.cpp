#include "draw/draw.h"

#include <signal.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSvgGenerator>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "draw/views.h"
#include "model/effects.h"
#include "model/messages.h"
#include "model/textfile.h"
#include "platform/dc.h"
#include "platform/window.h"
#include "run/run.h"

namespace kaldora::draw {

const char* ViewName(View v) {
    switch (v) {
    case View::Network: return "network";
    case View::Before: return "before";
    case View::After: return "after";
    case View::Data: return "data";
    }
    return "";
}

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The run's side as the desktop program's Start and Next step commands see
// it, without windows: the start dialog answered from the options, the tree
// layout made at every step, the result box kept as text.
class DrawEffects : public RunEffects {
public:
    void MakeTree(Model& M) override { LayOutTree(M); }
    void PasTreeWindowsAan(Model& M) override {
        LayOutTree(M);
        if (afterPivot) afterPivot();
    }
    std::function<void()> afterPivot;
    void MessageBox(const std::string& text, const std::string&, BoxKind) override {
        ended = true;
        message = text;
    }
    bool ended = false;
    std::string message;
};

// A long run (a large branch-and-bound search, stepped pivot by pivot) shows
// on a terminal one refreshing line with the iterations done.
class Progress {
public:
    void Show(const Model& M) {
        using clock = std::chrono::steady_clock;
        const auto now = clock::now();
        if (!terminal_ || now - started_ < std::chrono::seconds(1) ||
            now - shown_ < std::chrono::milliseconds(200))
            return;
        shown_ = now;
        std::fprintf(stderr, "\riterations %d   ", M.counter);
        std::fflush(stderr);
        any_ = true;
    }
    void Clear() {
        if (any_) std::fprintf(stderr, "\r\033[K");
        any_ = false;
    }
    ~Progress() { Clear(); }

private:
    bool terminal_ = isatty(STDERR_FILENO) != 0;
    bool any_ = false;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now(), shown_{};
};

std::string Console(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != '\r') out += c;
    return out;
}

bool ParseSize(const std::string& s, QSize& out) {
    const auto x = Lower(s).find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= s.size()) return false;
    try {
        std::size_t used = 0;
        const int w = std::stoi(s.substr(0, x), &used);
        if (used != x) return false;
        const int h = std::stoi(s.substr(x + 1), &used);
        if (used != s.size() - x - 1) return false;
        // a window of the program is never smaller than its captions, and
        // the drawing layer's coordinates stay within 16 bits
        if (w < 100 || h < 100 || w > 16000 || h > 16000) return false;
        out = QSize(w, h);
        return true;
    } catch (...) {
        return false;
    }
}

// One window painted as the screen shows it: the window's background, then
// its paint with a DC on the picture. PNG pixels are those of the window;
// SVG holds the same drawing as shapes and text. The picture is made in
// memory and then replaces the file whole, so a write that fails halfway
// (a full disk, a file-size limit) is an error and leaves no cut picture.
bool WritePicture(platform::Window& w, QSize size, const std::string& path, const std::string& ext,
                  std::string& error) {
    const platform::Rect all{0, 0, size.width(), size.height()};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (ext == "svg") {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setResolution(96);  // the size in CSS pixels, as browsers and slide programs read it
        svg.setTitle(w.Caption());
        svg.setDescription(QStringLiteral("Drawn by kaldora-draw"));
        {
            platform::DC dc(static_cast<QPaintDevice*>(&svg));
            dc.FillRect(all.toQRect(), platform::Brush::SolidBrush(w.Attr.background));
            w.Paint(dc, all, true);
        }
    } else {
        QImage img(size, QImage::Format_RGB32);
        if (img.isNull()) {
            error = "no memory for a picture of " + std::to_string(size.width()) + "x" +
                    std::to_string(size.height());
            return false;
        }
        img.fill(w.Attr.background);
        {
            platform::DC dc(&img);
            dc.SetClip(QRegion(all.toQRect()));
            w.Paint(dc, all, true);
        }
        if (!img.save(&buffer, "PNG")) bytes.clear();
    }
    buffer.close();
    if (bytes.isEmpty() ||
        !WriteFileWhole(
            path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

SoortNetwerk Labels(const std::string& s) {
    if (s == "costs") return SoortNetwerk::Kosten;
    if (s == "flows") return SoortNetwerk::Stroom;
    if (s == "caps") return SoortNetwerk::Capi;
    if (s == "margins") return SoortNetwerk::MargC;
    return SoortNetwerk::Geen;
}

std::vector<View> Views(const Options& o) {
    std::vector<View> out;
    auto add = [&out](View v) {
        for (View x : out)
            if (x == v) return;
        out.push_back(v);
    };
    if (o.windows.empty()) {
        if (o.iteration > 0 || o.all) {
            add(View::Before);
            add(View::After);
        } else {
            add(View::Network);
        }
    }
    for (const std::string& w : o.windows) {
        if (w == "all" || w == "network") add(View::Network);
        if (w == "all" || w == "before") add(View::Before);
        if (w == "all" || w == "after") add(View::After);
        if (w == "all" || w == "data") add(View::Data);
    }
    // in the order of a lesson: the network, the pivot, the table
    std::vector<View> ordered;
    for (View v : {View::Network, View::Before, View::After, View::Data})
        for (View x : out)
            if (x == v) ordered.push_back(v);
    return ordered;
}

}  // namespace

std::string Naming::Name(View v, int iteration) const {
    std::string s = base;
    if (withView) s += std::string("-") + ViewName(v);
    if (withNumber) {
        char num[16];
        std::snprintf(num, sizeof num, "-%03d", iteration);
        s += num;
    }
    return s + "." + ext;
}

std::string MakeNaming(const Options& o, std::size_t views, Naming& out) {
    namespace fs = std::filesystem;
    const std::string& target = o.output;
    if (target.empty()) return "give the picture's file or folder with -o";
    std::error_code ec;
    out = Naming{};
    if (target.back() == '/' || fs::is_directory(target, ec)) {
        out.folder = true;
        out.ext = Lower(o.format);
        if (out.ext != "png" && out.ext != "svg") return "--format takes png or svg";
        fs::path stem = fs::path(o.problem).stem();
        out.base = (fs::path(target) / stem).string();
        out.withView = true;
        out.withNumber = o.all;
        return {};
    }
    const fs::path p(target);
    const std::string ext = Lower(p.extension().string());
    if (ext != ".png" && ext != ".svg")
        return "-o " + target + ": give a FILE.png, a FILE.svg or a folder DIR/";
    out.ext = ext.substr(1);
    out.base = (p.parent_path() / p.stem()).string();
    out.withView = views > 1;
    out.withNumber = o.all;
    return {};
}

int Run(const Options& o, std::ostream& out, std::ostream& err) {
    auto fail = [&err](const std::string& text, int status) {
        err << "kaldora-draw: " << text << "\n";
        return status;
    };
    QSize size(800, 600);
    if (!o.size.empty() && !ParseSize(o.size, size))
        return fail("--size " + o.size +
                        ": give the window's client size as WIDTHxHEIGHT, 100 to 16000 each",
                    64);
    if (o.iteration < 0) return fail("--iteration counts from 1", 64);
    const std::vector<View> views = Views(o);
    Naming naming;
    if (std::string e = MakeNaming(o, views.size(), naming); !e.empty()) return fail(e, 64);
    if (naming.folder) {
        std::error_code ec;
        std::filesystem::create_directories(o.output, ec);
        if (!std::filesystem::is_directory(o.output, ec))
            return fail("cannot make the folder " + o.output, 2);
    }

    // the start dialog's answers, as kaldora-solve gives them, for a run step by step
    Model M;
    M.Dutch = o.dutch;
    M.NamesInWindows = true;
    TTransferBuffer& b = M.dialogBuffer;
    b.Inputfile = o.problem;
    b.RBDirect = 0;
    b.RBStapTree = o.mode == "tree";
    b.RBStapNetwork = o.mode != "tree";
    AnswerKindAndRule(M, o.problem, o.kind, o.rule);
    // the report the run writes goes to a private file, removed at the end
    // (a TMPDIR that is missing or not a folder ends here, as in kaldora-solve)
    std::error_code tmpError;
    const std::filesystem::path tmpdir = std::filesystem::temp_directory_path(tmpError);
    // A signal that ends the tool (Ctrl-C, kill, a closed pipe) first removes
    // its temporary files, the private report and a picture being written; a
    // signal the tool was started with ignored (a background job's SIGINT)
    // stays ignored.
    SignalHandlers stopSignals;
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
        stopSignals.Install(sig, RemoveTemporaryFilesAndReraise, true);
    std::string report = (tmpdir / "kaldora-draw-XXXXXX").string();
    int slot = -1;
    int fd = tmpError ? -1 : MakeTemporaryFile(report, slot);
    if (fd < 0) return fail("cannot create a temporary report file", 2);
    close(fd);
    struct Remove {
        std::string path;
        int slot;
        ~Remove() {
            std::error_code ec;
            std::filesystem::remove(path, ec);
            ForgetTemporaryFile(slot);
        }
    } removeReport{report, slot};
    b.Outputfile = report;

    std::optional<ViewFrame> frame;  // made for the first picture
    const SoortNetwerk labels = Labels(o.labels);
    int written = 0, pictures = 0, status = 0;
    Progress progress;
    // One set of pictures of the windows as they stand now; after a failure
    // no more are tried.
    auto picture = [&] {
        if (status != 0) return;
        progress.Clear();
        if (!frame) frame.emplace(M);
        ++pictures;
        for (View v : views) {
            std::string error;
            platform::Window* w =
                frame->Open(v, o.size.empty() ? frame->ContentSize(v, size) : size, labels, error);
            if (!w) {
                status = fail(error, 2);
                return;
            }
            const std::string path = naming.Name(v, pictures);
            // a picture never replaces the problem it shows
            if (SameFile(o.problem, path)) {
                status = fail(Text(Msg::OutputIsProblem, o.dutch, {path}), 2);
                return;
            }
            const QSize at(w->GetClientRect().width(), w->GetClientRect().height());
            const bool ok = WritePicture(*w, at, path, naming.ext, error);
            frame->Close(w);
            if (!ok) {
                status = fail(error, 2);
                return;
            }
            out << path << "\n";
            ++written;
        }
    };
    // Every pivot of the run, also those a search makes within one step,
    // passes here just after it is made: the tree windows then show it.
    bool pivoted = false;
    DrawEffects fx;
    fx.afterPivot = [&] {
        pivoted = true;
        if (o.all || (o.iteration > 0 && M.counter == o.iteration)) picture();
    };
    StartKaldora(M, fx);  // loads the problem and makes the first pivot
    while (status == 0 && !fx.ended && !(o.iteration > 0 && M.counter >= o.iteration)) {
        pivoted = false;
        NextStap(M, fx);
        progress.Show(M);
    }
    progress.Clear();
    if (status != 0) return status;
    // a problem that cannot be loaded or solved has no windows to show (the
    // program greys them); an infeasible one shows where it got stuck
    const int code = M.gegevens.errorcode;
    if (fx.ended && code != 0 && code != kErrInfeasible && code != kErrIntInfeasible)
        return fail(Console(fx.message), 2);
    if (o.iteration > 0 && M.counter < o.iteration)
        return fail("the run ends after iteration " + std::to_string(M.counter) +
                        "; there is no iteration " + std::to_string(o.iteration),
                    2);
    // The end of the run: the windows after the last iteration, and in a
    // sequence the end a search reaches without a pivot of its own (the
    // integer solution).
    if ((o.iteration == 0 && !o.all) || (o.all && !pivoted)) picture();
    if (status != 0) return status;
    return written > 0 ? 0 : 2;
}

}  // namespace kaldora::draw
