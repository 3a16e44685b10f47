// Paint of the data window with a full iteration log (200,000 rows, what a
// long branch-and-bound search leaves), offscreen, through the real window:
// a 500-node, 20,000-arc pure problem is solved at once in the desktop
// program, its log filled up to 200,000 entries, and the data window opened
// at 980 x 700. Measured: a whole repaint at the top of the table, a whole
// repaint at the end of the log, a Page Down (the 100 pixels that come into
// view), and the refresh of all children after a step (PaintWhole). The
// reference is the floor of any such picture: the visible rows' texts drawn
// with a bare QPainter into an image of the same size. Goal: every paint
// within 16 ms, whatever the length of the log.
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
#include "model/textfile.h"
#include "platform/dc.h"
#include "platform/services.h"
#include "random_pure.h"
#include "run/dialogs/start_dialog.h"
#include "shell/app.h"
#include "shell/frame.h"
#include "views/data_window.h"

using namespace kaldora;
using namespace kaldora::testing;

namespace {

constexpr int kNodes = 500, kArcs = 20000;
constexpr long kLogRows = 200000;

struct Desk : SolvedDesk {
    TDataMDIChild* data = nullptr;

    Desk() : SolvedDesk(BenchPureProblem(1, kNodes, kArcs).Text(), 1100, 860) {
        // the log of a long search: pivots over the problem's own arcs
        Model& M = app->M;
        std::vector<arcpointer> arcs;
        for (auto& a : M.arcs) arcs.push_back(a.get());
        long have = M.FirstIteratie ? M.FirstIteratie->aantal : 0;
        for (long k = have; k < kLogRows && !arcs.empty(); ++k) {
            arcpointer out = arcs[static_cast<std::size_t>(k) % arcs.size()];
            arcpointer in = arcs[static_cast<std::size_t>(k * 7919) % arcs.size()];
            VoegIteratieToe(out, in, out->v, out->w, in->v, in->w, 1000.0 + static_cast<double>(k),
                            false, false, M.FirstIteratie);
        }
        frame().StartDataWindow();
        for (platform::MDIChild* c : frame().Children(platform::ChildKind::DataView))
            data = dynamic_cast<TDataMDIChild*>(c);
        if (!data) return;
        data->SubWindow()->resize(980 + 8, 700 + 30);
        QApplication::processEvents();
    }
};

// Made on first use, gone before the application object is.
std::unique_ptr<Desk> desk;
Desk& TheDesk() {
    if (!desk) desk = std::make_unique<Desk>();
    return *desk;
}

// The desk when its data window is open; otherwise the benchmark is skipped.
Desk* Ready(benchmark::State& state) {
    Desk& d = TheDesk();
    if (d.data) return &d;
    state.SkipWithError("no data window");
    return nullptr;
}

std::map<std::string, double> best;

void Record(const std::string& name, double s) {
    auto it = best.find(name);
    if (it == best.end() || s < it->second) best[name] = s;
}

std::string Label(const Desk& d) {
    return std::to_string(d.app->M.m) + " arcs, " + std::to_string(d.app->M.FirstIteratie->aantal) +
           " log rows, " + std::to_string(d.data->GetClientRect().width()) + "x" +
           std::to_string(d.data->GetClientRect().height());
}

// A whole repaint at the top (range 0) or at the end of the log (range 1).
void BM_DataWindowPaint(benchmark::State& state) {
    Desk* ready = Ready(state);
    if (!ready) return;
    Desk& d = *ready;
    platform::Scroller* s = d.data->GetScroller();
    d.data->Invalidate(true);
    d.data->UpdateWindow();  // sets the range
    s->ScrollTo(0, state.range(0) ? s->YRange - 30 : 0);
    d.data->UpdateWindow();
    state.SetLabel(Label(d) + (state.range(0) ? ", at the end of the log" : ", at the top"));
    for (auto _ : state) {
        double t = Seconds(
            [&] {
                d.data->Invalidate(true);
                d.data->UpdateWindow();
            },
            1);
        Record(state.range(0) ? "end" : "top", t);
    }
}
BENCHMARK(BM_DataWindowPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Page Down and Page Up in the middle of the log: the rows that come into view.
void BM_DataWindowPageDown(benchmark::State& state) {
    Desk* ready = Ready(state);
    if (!ready) return;
    Desk& d = *ready;
    platform::Scroller* s = d.data->GetScroller();
    s->ScrollTo(0, s->YRange / 2);
    d.data->UpdateWindow();
    state.SetLabel(Label(d));
    bool down = true;
    for (auto _ : state) {
        double t = Seconds(
            [&] {
                d.data->WMKeyDown(down ? platform::VK_NEXT : platform::VK_PRIOR);
                d.data->UpdateWindow();
            },
            1);
        down = !down;
        Record("page", t);
    }
}
BENCHMARK(BM_DataWindowPageDown)->Unit(benchmark::kMillisecond);

// The refresh after a Next step: every child painted whole at once.
void BM_DataWindowRefresh(benchmark::State& state) {
    Desk* ready = Ready(state);
    if (!ready) return;
    Desk& d = *ready;
    platform::Scroller* s = d.data->GetScroller();
    s->ScrollTo(0, s->YRange - 30);
    d.data->UpdateWindow();
    state.SetLabel(Label(d));
    for (auto _ : state) {
        double t = Seconds(
            [&] {
                d.data->PaintWhole();
                d.data->UpdateWindow();
            },
            1);
        Record("refresh", t);
    }
}
BENCHMARK(BM_DataWindowRefresh)->Unit(benchmark::kMillisecond);

// What painting every row costs (a paint that ignores its update region):
// the whole table drawn into the window-sized image, clipped to it.
void BM_EveryRow(benchmark::State& state) {
    Desk* ready = Ready(state);
    if (!ready) return;
    Desk& d = *ready;
    const int w = d.data->GetClientRect().width(), h = d.data->GetClientRect().height();
    QImage img(w, h, QImage::Format_RGB32);
    state.SetLabel(Label(d));
    for (auto _ : state) {
        double t = Seconds(
            [&] {
                platform::DC dc(&img);
                PaintDataTable(dc, d.app->M, QRect(0, 0, w, 1 << 30), w, h);
            },
            1);
        Record("every", t);
    }
}
BENCHMARK(BM_EveryRow)->Iterations(2)->Unit(benchmark::kMillisecond);

// The floor: the visible rows' texts (about 40 rows of 13 cells) with a bare
// painter in the same font, on black.
void BM_ReferenceText(benchmark::State& state) {
    Desk* ready = Ready(state);
    if (!ready) return;
    Desk& d = *ready;
    const int w = d.data->GetClientRect().width(), h = d.data->GetClientRect().height();
    QImage img(w, h, QImage::Format_RGB32);
    const QFont font = platform::FixedFont();
    const QFontMetrics fm(font);
    std::vector<QString> cells;
    for (int c = 0; c < 13; ++c) cells.push_back(QString::fromStdString(Real(1234.5 + c, 6, 2)));
    for (auto _ : state) {
        double t = Seconds(
            [&] {
                img.fill(Qt::black);
                QPainter p(&img);
                p.setFont(font);
                p.setPen(Qt::white);
                for (int y = 0; y + 16 <= h; y += 16)
                    for (int c = 0; c < 13; ++c)
                        p.drawText(QPoint(5 + 64 * c, y + fm.ascent()),
                                   cells[static_cast<std::size_t>(c)]);
            },
            1);
        Record("reference", t);
    }
}
BENCHMARK(BM_ReferenceText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    desk.reset();
    const double ref = best.count("reference") ? best["reference"] : 0;
    std::printf("\ndata window, %d nodes, %d arcs, %ld log rows (fastest of the iterations):\n",
                kNodes, kArcs, kLogRows);
    const char* what[][2] = {{"top", "whole paint, top of the table"},
                             {"end", "whole paint, end of the log"},
                             {"page", "Page Down / Page Up"},
                             {"refresh", "refresh after a step"},
                             {"every", "every row (no update region)"}};
    for (auto& k : what)
        if (best.count(k[0]))
            std::printf("  %-30s %7.2f ms   %.2f x the bare texts (%.2f ms)\n", k[1],
                        best[k[0]] * 1e3, ref > 0 ? best[k[0]] / ref : 0.0, ref * 1e3);
    return 0;
}
