// Pictures on a high-density screen: at a device pixel ratio of 2 the views
// keep their logical geometry and are drawn at device resolution, not as a
// scaled-up bitmap. The window test runs in its own process with
// QT_SCALE_FACTOR=2 (see CMakeLists.txt); in the ordinary run it is skipped.
#include "desktop.h"

#include <QFile>

#include "netkit.h"
#include "platform/dc.h"
#include "views/network_draw.h"
#include "views/network_window.h"

namespace kaldora::test {
namespace {

// 2 x 2 device blocks that are not one colour: edges of discs and text drawn
// at device resolution. A picture scaled up from logical pixels has none.
int MixedBlocks(const QImage& img) {
    int k = 0;
    for (int y = 0; y + 1 < img.height(); y += 2)
        for (int x = 0; x + 1 < img.width(); x += 2) {
            QRgb a = img.pixel(x, y);
            k += img.pixel(x + 1, y) != a || img.pixel(x, y + 1) != a ||
                 img.pixel(x + 1, y + 1) != a;
        }
    return k;
}

void Sample(HandNet& h) {
    h.At(1, 200, 300);
    h.At(2, 800, 300);
    h.At(3, 500, 900);
    h.Arc(1, 2);
    h.Arc(2, 3);
    h.M.demandnode[3] = 7;
}

TEST(HighDensity, DeviceContextDrawsAtDeviceResolution) {
    HandNet h(3);
    Sample(h);
    QImage img(800, 600, QImage::Format_RGB32);
    img.setDevicePixelRatio(2);
    platform::DC dc(&img);
    NetPixels px =
        DrawNetwork(dc, h.M, 400, 300, SoortNetwerk::Kosten, true, h.M.pre, h.M.netcap, h.M.pot);
    BijSchriftNetwork(dc, h.M, SoortNetwerk::Kosten, true);
    EXPECT_EQ(px.P[2], QPoint(320, 118)) << "logical geometry";
    for (int x = 1; x <= 3; ++x) EXPECT_EQ(img.pixel(2 * px.P[x]), netcolor::red.rgb());
    EXPECT_EQ(dc.GetPixel(px.P[1].x(), px.P[1].y()), netcolor::red.rgb());
    EXPECT_GT(MixedBlocks(img), 100);
    // a thin line of one logical pixel covers whole device blocks
    dc.SelectObject(platform::Pen{platform::PS_SOLID, 1, Qt::white});
    dc.MoveTo(10, 290);
    dc.LineTo(100, 290);
    for (int dx = 0; dx < 2; ++dx)
        for (int dy = 0; dy < 2; ++dy)
            EXPECT_EQ(img.pixel(2 * 50 + dx, 2 * 290 + dy), qRgb(255, 255, 255));
}

class HighDensityDesktop : public Desktop {};

TEST_F(HighDensityDesktop, NetworkWindowIsCrispAtScaleFactorTwo) {
    if (qApp->devicePixelRatio() < 2) GTEST_SKIP() << "runs with QT_SCALE_FACTOR=2";
    QFile src(QStringLiteral(KALDORA_EXAMPLES "/prob01.znp"));
    ASSERT_TRUE(src.open(QIODevice::ReadOnly));
    writeFile("prob01.znp", src.readAll());
    svc.dialogAnswers.push_back([](platform::Dialog&) { return platform::IDOK; });
    choose(cm_StartKaldora);
    click(cm_Network);
    TNetworkChild* net = nullptr;
    for (platform::Window* w : frame().MDIChildren())
        if (auto* n = dynamic_cast<TNetworkChild*>(w)) net = n;
    ASSERT_NE(net, nullptr);
    net->SubWindow()->resize(500, 400);
    Settle();
    const QSize logical(net->GetClientRect().width(), net->GetClientRect().height());
    QPixmap shot = net->HWindow()->grab();
    EXPECT_EQ(shot.devicePixelRatio(), 2.0);
    QImage img = shot.toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(img.size(), logical * 2);
    NetPixels px = NetToPixels(M(), M().NWC, logical.width(), logical.height());
    for (int x = 1; x <= M().n; ++x) EXPECT_EQ(img.pixel(2 * px.P[x]), netcolor::red.rgb()) << x;
    EXPECT_GT(MixedBlocks(img), 200);
}

}  // namespace
}  // namespace kaldora::test
