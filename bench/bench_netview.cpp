// Paint of the network window on a 500-node, 20,000-arc problem, pure and
// generalized (multipliers shown), offscreen, through the real window: the
// problem is solved at once in the desktop program, the network window
// opened at 640 x 480, and each iteration invalidates and repaints it (the
// picture of every arc, node and the legend, in every label mode).
// The reference is the floor of any such picture: the same 20,000 lines of
// width 2 drawn with a bare QPainter into an image of the same size. The
// ratios window / reference are printed at the end. Goal: a paint within
// 16 ms, so that dragging a node repaints smoothly.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

#include "bench_desk.h"
#include "bench_util.h"
#include "platform/services.h"
#include "random_gen.h"
#include "random_pure.h"
#include "run/dialogs/start_dialog.h"
#include "shell/app.h"
#include "shell/frame.h"
#include "views/network_draw.h"
#include "views/network_window.h"

using namespace kaldora;
using namespace kaldora::testing;

namespace {

constexpr int kNodes = 500, kArcs = 20000;

std::string ProblemText(bool generalized) {
    if (!generalized) return BenchPureProblem(1, kNodes, kArcs).Text();
    std::mt19937 rng(1);
    testgen::GenOptions o;
    o.n = kNodes;
    o.arcsPerNode = kArcs / kNodes;
    o.maxCap = 60;
    o.balanced = true;
    return testgen::ToText(testgen::RandomGen(rng, o));
}

struct Desk : SolvedDesk {
    TNetworkChild* net = nullptr;

    explicit Desk(bool generalized) : SolvedDesk(ProblemText(generalized), 900, 700, generalized) {
        frame().StartNetwork();
        for (platform::MDIChild* c : frame().Children(platform::ChildKind::NetworkView))
            net = dynamic_cast<TNetworkChild*>(c);
        if (!net) return;
        net->MultInNetwerk = generalized;
        net->SubWindow()->resize(640 + 8, 480 + 30);
        QApplication::processEvents();
    }
};

// One desktop at a time (each has its own application object); gone before
// the QApplication.
std::unique_ptr<Desk> theDesk;
bool deskGeneralized = false;

Desk& TheDesk(bool generalized) {
    if (!theDesk || deskGeneralized != generalized) {
        theDesk.reset();
        theDesk = std::make_unique<Desk>(generalized);
        deskGeneralized = generalized;
    }
    return *theDesk;
}

const char* const kModeNames[] = {"costs", "flows", "margins", "bounds", "none"};

std::map<std::string, double> best;

void Record(const std::string& name, double s) {
    auto it = best.find(name);
    if (it == best.end() || s < it->second) best[name] = s;
}

// range(0): the label mode; range(1): 1 for the generalized problem.
void BM_NetworkWindowPaint(benchmark::State& state) {
    const bool gen = state.range(1) != 0;
    Desk& d = TheDesk(gen);
    if (!d.net) {
        state.SkipWithError("no network window");
        return;
    }
    const SoortNetwerk mode = static_cast<SoortNetwerk>(state.range(0));
    d.net->InNetwerk = mode;
    const std::string name = std::string(gen ? "gen " : "pure ") + kModeNames[state.range(0)];
    state.SetLabel(name + ", " + std::to_string(d.app->M.m) + " arcs, " +
                   std::to_string(d.net->GetClientRect().width()) + "x" +
                   std::to_string(d.net->GetClientRect().height()));
    for (auto _ : state) {
        double s = Seconds(
            [&] {
                d.net->Invalidate(true);
                d.net->UpdateWindow();
            },
            1);
        Record(name, s);
    }
}
BENCHMARK(BM_NetworkWindowPaint)
    ->ArgsProduct({{static_cast<int>(SoortNetwerk::Geen), static_cast<int>(SoortNetwerk::Kosten),
                    static_cast<int>(SoortNetwerk::Stroom), static_cast<int>(SoortNetwerk::MargC),
                    static_cast<int>(SoortNetwerk::Capi)},
                   {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The floor: the same lines with a bare painter, no labels, nodes or legend.
void BM_ReferenceLines(benchmark::State& state) {
    Desk& d = TheDesk(false);
    if (!d.net) {
        state.SkipWithError("no network window");
        return;
    }
    const Model& M = d.app->M;
    const int w = d.net->GetClientRect().width(), h = d.net->GetClientRect().height();
    NetPixels px = NetToPixels(M, M.NWC, w, h);
    QImage img(w, h, QImage::Format_RGB32);
    for (auto _ : state) {
        double s = Seconds(
            [&] {
                img.fill(Qt::black);
                QPainter p(&img);
                p.setPen(QPen(Qt::white, 2));
                for (int x = 1; x <= M.n; ++x)
                    for (const arcdata* a = M.print[x]; a; a = a->succ)
                        p.drawLine(px.P[a->v], px.P[a->w]);
            },
            1);
        Record("reference", s);
    }
}
BENCHMARK(BM_ReferenceLines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // KALDORA_BENCH_PICTURE=file.png keeps the picture that was timed
    if (!qEnvironmentVariableIsEmpty("KALDORA_BENCH_PICTURE") && theDesk && theDesk->net)
        theDesk->net->HWindow()->grab().save(qEnvironmentVariable("KALDORA_BENCH_PICTURE"));
    theDesk.reset();
    const double ref = best.count("reference") ? best["reference"] : 0;
    std::printf("\nnetwork window paint, %d nodes, %d arcs (fastest of the iterations):\n", kNodes,
                kArcs);
    std::printf("  %-13s %8s %s\n", "mode", "ms", "x the bare lines");
    for (const char* kind : {"pure ", "gen "})
        for (const char* mode : kModeNames) {
            const std::string k = std::string(kind) + mode;
            if (best.count(k))
                std::printf("  %-13s %8.2f %6.2f\n", k.c_str(), best[k] * 1e3,
                            ref > 0 ? best[k] / ref : 0.0);
        }
    std::printf("  %-13s %8.2f %6.2f\n", "bare lines", ref * 1e3, 1.0);
    return 0;
}
