// Whole network pictures compared pixel for pixel with pictures kept under
// tests/fixtures/netpaint: every label mode on a pure and on a generalized
// network (multipliers shown, loops on both sides), arcs and labels running
// off every edge, at device pixel ratios 1 and 2, under a clip of one
// rectangle, of two rectangles and with a moved viewport origin, the pivot
// overlays, and the real window in every label mode as the toolbar sets it,
// at ratio 1 and (in the QT_SCALE_FACTOR=2 run) at ratio 2.
// The drawing layer takes short cuts for speed (lines, triangles and texts
// written straight into the pixels); these pictures hold it to the pixels
// it drew before them.
//
// KALDORA_WRITE_GOLDEN=1 writes the pictures instead of comparing (only
// when the drawing is meant to change; look at them before committing).
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRegion>
#include <cstdint>

#include "desktop.h"
#include "netkit.h"
#include "platform/dc.h"
#include "views/network_draw.h"
#include "views/network_window.h"

namespace kaldora::test {
namespace {

const QString kGoldenDir = QStringLiteral(KALDORA_FIXTURES "/netpaint");

void Same(const QImage& got, const QString& name) {
    const QString file = QDir(kGoldenDir).filePath(name + QStringLiteral(".png"));
    const QImage img = got.convertToFormat(QImage::Format_RGB32);
    if (!qEnvironmentVariableIsEmpty("KALDORA_WRITE_GOLDEN")) {
        QDir().mkpath(kGoldenDir);
        ASSERT_TRUE(img.save(file)) << file.toStdString();
        return;
    }
    QImage want(file);
    ASSERT_FALSE(want.isNull()) << "no picture " << file.toStdString();
    want = want.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(img.size(), want.size()) << name.toStdString();
    int differ = 0, fx = -1, fy = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != (want.pixel(x, y) & 0xFFFFFF) && differ++ == 0) {
                fx = x;
                fy = y;
            }
    EXPECT_EQ(differ, 0) << name.toStdString() << ": first at (" << fx << ", " << fy << "), 0x"
                         << std::hex << (fx >= 0 ? img.pixel(fx, fy) : 0) << " instead of 0x"
                         << (fx >= 0 ? want.pixel(fx, fy) : 0);
}

// A fixed generator (not the library's distributions, whose sequences may
// differ between library versions).
struct Lcg {
    std::uint64_t s;
    int next(int lo, int hi) {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return lo + static_cast<int>((s >> 33) % static_cast<std::uint64_t>(hi - lo + 1));
    }
};

// A network with nodes spread over and beyond the drawing area, arcs of
// every state, integral and fractional values of both signs, names, demand
// and supply, a tree array with flows on it and fractional potentials.
struct Sample : HandNet {
    TPointerArray pre1;
    TRealarray netcap1, pot1;
    Sample(bool generalized, int n, int m) : HandNet(n, generalized) {
        Lcg g{generalized ? 7u : 3u};
        M.NamesInWindows = true;
        for (int x = 1; x <= n; ++x) {
            At(x, g.next(-60, 1060), g.next(-40, 1040));
            M.nodename[x] = std::string("N") + std::to_string(x);
            const int k = g.next(0, 5);
            M.demandnode[x] = k == 0 ? g.next(1, 300) : k == 1 ? -g.next(1, 3000) : 0;
        }
        static const double mults[] = {-1, -0.5, -1.25, 0.75, 1, 2, 1.5};
        for (int j = 0; j < m; ++j) {
            const node v = static_cast<node>(g.next(1, n));
            node w = static_cast<node>(g.next(1, n));
            if (w == v && !generalized) w = static_cast<node>(v % n + 1);
            const double c = g.next(0, 3) == 0 ? g.next(-400, 400) / 8.0 : g.next(-20, 120);
            const double a = g.next(0, 3) == 0 ? g.next(0, 40) : 0;
            const double cap = g.next(1, 900) * (g.next(0, 4) == 0 ? 0.25 : 1.0);
            arcpointer p = Arc(v, w, c, a, cap, generalized ? mults[g.next(0, 2)] : -1,
                               generalized ? mults[g.next(3, 6)] : 1);
            p->flipped = g.next(0, 3) == 0;
        }
        pre1.assign(nmax + 1, nullptr);
        netcap1.assign(nmax + 1, 0.0);
        pot1.assign(nmax + 1, 0.0);
        for (int x = 1; x <= n; ++x) {
            for (arcpointer p = M.print[x]; p; p = p->succ)
                if (g.next(0, 2) == 0 && !pre1[p->w]) pre1[p->w] = p;
            netcap1[x] = g.next(0, 600) / (generalized ? 3.0 : 1.0);
            pot1[x] = g.next(-5000, 5000) / 7.0;
        }
    }
    QImage draw(SoortNetwerk mode, int w, int h, int ratio = 1, const QRegion* clip = nullptr,
                QPoint org = {}) {
        QImage img(w * ratio, h * ratio, QImage::Format_RGB32);
        img.setDevicePixelRatio(ratio);
        img.fill(qRgb(40, 40, 90));
        platform::DC dc(&img);
        if (clip) dc.SetClip(*clip);
        dc.SetViewportOrg(org);
        DrawNetwork(dc, M, w, h, mode, true, pre1, netcap1, pot1);
        BijSchriftNetwork(dc, M, mode, true);
        return img;
    }
};

struct ModeName {
    SoortNetwerk mode;
    const char* name;
};
const ModeName kModes[] = {{SoortNetwerk::Geen, "none"},
                           {SoortNetwerk::Kosten, "costs"},
                           {SoortNetwerk::Stroom, "flows"},
                           {SoortNetwerk::MargC, "margins"},
                           {SoortNetwerk::Capi, "bounds"}};

TEST(NetworkPicture, EveryLabelModePureAndGeneralizedAsBefore) {
    Sample pure(false, 40, 260), gen(true, 30, 200);
    for (const ModeName& m : kModes) {
        Same(pure.draw(m.mode, 420, 330), QStringLiteral("pure-%1").arg(QLatin1String(m.name)));
        Same(gen.draw(m.mode, 420, 330), QStringLiteral("gen-%1").arg(QLatin1String(m.name)));
    }
}

TEST(NetworkPicture, AtRatioTwoUnderClipsAndAMovedOriginAsBefore) {
    Sample pure(false, 40, 260), gen(true, 30, 200);
    Same(pure.draw(SoortNetwerk::Capi, 300, 240, 2), QStringLiteral("pure-bounds-ratio2"));
    Same(gen.draw(SoortNetwerk::Stroom, 300, 240, 2), QStringLiteral("gen-flows-ratio2"));
    const QRegion one(QRect(37, 61, 250, 170));
    Same(pure.draw(SoortNetwerk::Kosten, 420, 330, 1, &one), QStringLiteral("pure-costs-clip"));
    Same(gen.draw(SoortNetwerk::MargC, 300, 240, 2, &one),
         QStringLiteral("gen-margins-clip-ratio2"));
    const QRegion two = QRegion(QRect(10, 50, 150, 120)) + QRegion(QRect(200, 150, 180, 150));
    Same(pure.draw(SoortNetwerk::Stroom, 420, 330, 1, &two), QStringLiteral("pure-flows-tworects"));
    Same(gen.draw(SoortNetwerk::Capi, 420, 330, 1, nullptr, QPoint(-23, 17)),
         QStringLiteral("gen-bounds-origin"));
}

// The step windows' overlays on top of a flow picture.
TEST(NetworkPicture, PivotOverlaysAsBefore) {
    Sample s(false, 40, 260);
    for (int x = 2; x <= s.M.n; ++x) {
        s.M.pre[x] = s.M.oldpre[x] = s.pre1[x];
        s.M.pred[x] = s.M.pre[x] ? (s.M.pre[x]->v == x ? s.M.pre[x]->w : s.M.pre[x]->v) : 1;
        s.M.size[x] = 1;
    }
    s.M.size[1] = s.M.n;
    node u = 0;
    for (int x = 2; x <= s.M.n && !u; ++x)
        if (s.M.pre[x]) u = static_cast<node>(x);
    ASSERT_NE(u, 0u);
    s.M.r = s.M.pred[u];
    s.M.u = u;
    QImage img(420, 330, QImage::Format_RGB32);
    platform::DC dc(&img);
    NetPixels px = DrawNetwork(dc, s.M, 420, 330, SoortNetwerk::Stroom, true, s.M.oldpre,
                               s.M.oldnetcap, s.M.oldpot);
    TekenCircuit(dc, s.M, px, s.M.r, s.M.u, s.M.u, s.M.r);
    TekenInEnUitTak(dc, s.M, px, s.M.r, s.M.u, s.M.u, s.M.r, true, true);
    BijSchriftCircuit(dc, s.M);
    BijSchriftInEnUitTak(dc, s.M, s.M.r, s.M.u, s.M.u, s.M.r, s.M.pre[u], s.M.pre[u]);
    Same(img, QStringLiteral("pure-overlays"));
}

class NetworkWindowPicture : public Desktop {
protected:
    TNetworkChild* net() {
        for (platform::Window* w : frame().MDIChildren())
            if (auto* n = dynamic_cast<TNetworkChild*>(w)) return n;
        return nullptr;
    }
    // The solved example's window in every label mode, set by its tool.
    void everyMode(const char* file, bool generalized, const QString& prefix) {
        copyExample(file);
        startRun(file, generalized);
        click(cm_Network);
        ASSERT_NE(net(), nullptr);
        net()->SubWindow()->resize(620, 500);
        Settle();
        const int tools[] = {cm_CostInNetwork, cm_FlowInNetwork, cm_MargCInNetwork,
                             cm_CapInNetwork};
        const char* names[] = {"costs", "flows", "margins", "bounds"};
        // generalized: the multipliers are shown from the start
        EXPECT_EQ(net()->MultInNetwerk, true);
        const QString ratio = qApp->devicePixelRatio() == 2 ? QStringLiteral("-ratio2") : QString();
        Same(net()->HWindow()->grab().toImage(), prefix + QStringLiteral("-none") + ratio);
        for (int i = 0; i < 4; ++i) {
            click(tools[i]);
            Settle();
            Same(net()->HWindow()->grab().toImage(),
                 prefix + QLatin1Char('-') + QLatin1String(names[i]) + ratio);
        }
    }
};

TEST_F(NetworkWindowPicture, PureExampleInEveryModeAsBefore) {
    everyMode("prob01.znp", false, QStringLiteral("window-prob01"));
}
TEST_F(NetworkWindowPicture, GeneralizedExampleInEveryModeAsBefore) {
    everyMode("water1.gnp", true, QStringLiteral("window-water1"));
}

// The same windows on a screen of device pixel ratio 2 (the QT_SCALE_FACTOR=2
// run of CMakeLists.txt; skipped in the ordinary one).
class HighDensityWindowPicture : public NetworkWindowPicture {};

TEST_F(HighDensityWindowPicture, PureExampleInEveryModeAsBefore) {
    if (qApp->devicePixelRatio() != 2) GTEST_SKIP() << "runs with QT_SCALE_FACTOR=2";
    everyMode("prob01.znp", false, QStringLiteral("window-prob01"));
}
TEST_F(HighDensityWindowPicture, GeneralizedExampleInEveryModeAsBefore) {
    if (qApp->devicePixelRatio() != 2) GTEST_SKIP() << "runs with QT_SCALE_FACTOR=2";
    everyMode("water1.gnp", true, QStringLiteral("window-water1"));
}

}  // namespace
}  // namespace kaldora::test
