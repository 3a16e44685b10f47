// One Next step of a step-by-step run as the desktop does it, offscreen: the
// saved copies of the state before the pivot, the pivot, the layout of the
// tree and the repaint of both tree windows (tree mode), on a pure problem of
// 500 nodes and 5,000 arcs and on a generalized problem of 500 nodes. The
// reference in the same run is the pivot alone on the same problem, so the
// printed ratio says what the pictures cost on top of the method. Goal: a
// step within 16 ms, so that a held-down key animates smoothly.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>

#include "random_gen.h"
#include "random_pure.h"
#include "run/run.h"
#include "shell/app.h"
#include "shell/frame.h"

using namespace kaldora;

namespace {

QTemporaryDir* Scratch() {
    static QTemporaryDir dir;
    return &dir;
}

QString ProblemFile(bool generalized) {
    const QString name =
        generalized ? QStringLiteral("steps500.gnp") : QStringLiteral("steps500.znp");
    const QString path = QDir(Scratch()->path()).filePath(name);
    if (!QFile::exists(path)) {
        std::string text;
        if (generalized) {
            std::mt19937 rng(500);
            testgen::GenOptions o;
            o.n = 500;
            o.arcsPerNode = 5;
            o.maxCap = 60;
            o.maxSupply = 15;
            o.balanced = true;
            text = testgen::ToText(testgen::RandomGen(rng, o));
        } else {
            text = kaldora::testing::BenchPureProblem(7, 500, 5000).Text();
        }
        std::ofstream(path.toStdString(), std::ios::binary) << text;
    }
    return name;
}

// A desktop with a step-by-step run in tree mode on the problem; restarted
// when the run ends.
struct Desktop {
    platform::ScriptedServices svc;
    std::unique_ptr<TMDIFileApp> app;
    bool generalized;
    explicit Desktop(bool gen) : generalized(gen) {
        QDir::setCurrent(Scratch()->path());
        app = std::make_unique<TMDIFileApp>(svc);
        app->Start();
        app->MainWindow->MainWindow()->resize(1280, 800);
        Start();
    }
    void Start() {
        TTransferBuffer& b = app->M.dialogBuffer;
        b.Inputfile = ProblemFile(generalized).toStdString();
        b.Outputfile = "steps.out";
        b.RBStapTree = 1;
        b.RBStapNetwork = b.RBDirect = 0;
        b.RBZuiver = generalized ? 0 : 1;
        b.RBGeneralized = generalized ? 1 : 0;
        b.RBInteger = 0;
        svc.dialogAnswers.push_back([](platform::Dialog&) { return platform::IDOK; });
        app->MainWindow->CMStartKaldora();
        app->MainWindow->TileChildren();
        QApplication::processEvents();
        svc.boxes.clear();
    }
    bool Running() const { return !app->M.finished && app->M.errorcode == 0; }
    void Step() {
        app->MainWindow->CMNextStap();
        QApplication::processEvents();
    }
};

std::unique_ptr<Desktop> desktops[2];

Desktop& Shared(bool gen) {
    if (!desktops[gen]) desktops[gen] = std::make_unique<Desktop>(gen);
    return *desktops[gen];
}

double stepSeconds[2], pivotSeconds[2];

void BM_NextStep(benchmark::State& state) {
    const bool gen = state.range(0) == 1;
    Desktop& d = Shared(gen);
    long steps = 0, runs = 1;
    double total = 0;
    for (auto _ : state) {
        if (!d.Running()) {
            ++runs;
            state.PauseTiming();
            d.app->MainWindow->CMStopKaldora();
            d.Start();
            state.ResumeTiming();
        }
        auto t0 = std::chrono::steady_clock::now();
        d.Step();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++steps;
    }
    stepSeconds[gen] = total / std::max(steps, 1L);
    for (TTreeMDIChild* t : d.app->MainWindow->Effects.TreeWindows()) {
        state.counters["width"] = t->GetClientRect().width();
        state.counters["height"] = t->GetClientRect().height();
    }
    state.counters["runs"] = static_cast<double>(runs);
}

// The reference: the pivot alone, from the same start, no windows.
void BM_PivotOnly(benchmark::State& state) {
    const bool gen = state.range(0) == 1;
    Desktop& d = Shared(gen);
    d.app->MainWindow->CMStopKaldora();
    Model& M = d.app->M;
    RunEffects none;
    auto begin = [&] {
        M.dialogBuffer.RBDirect = 0;
        M.dialogBuffer.RBStapTree = 1;
        StartKaldora(M, none);
        M.stepbystep = false;  // no copies, no pictures
    };
    begin();
    long steps = 0, runs = 1;
    double total = 0;
    for (auto _ : state) {
        if (M.finished || M.errorcode != 0) {
            ++runs;
            state.PauseTiming();
            begin();
            state.ResumeTiming();
        }
        auto t0 = std::chrono::steady_clock::now();
        PrimalPivotstep(M);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++steps;
    }
    pivotSeconds[gen] = total / std::max(steps, 1L);
    state.counters["runs"] = static_cast<double>(runs);
    d.Start();
}

}  // namespace

BENCHMARK(BM_NextStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_PivotOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto& d : desktops) d.reset();
    for (int g = 0; g < 2; ++g)
        if (stepSeconds[g] > 0)
            std::printf(
                "%s: one Next step %.2f ms (goal 16 ms), the pivot alone %.3f ms, step / pivot "
                "%.1f\n",
                g ? "generalized, 500 nodes" : "pure, 500 nodes, 5000 arcs", 1e3 * stepSeconds[g],
                1e3 * pivotSeconds[g],
                pivotSeconds[g] > 0 ? stepSeconds[g] / pivotSeconds[g] : 0.0);
    return 0;
}
