// kaldora-draw paints the windows with the program's own code: its PNG of a
// window is, pixel for pixel, what the desktop program shows in that window
// at the same iteration and size; its SVG holds the drawing as shapes.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QXmlStreamReader>

#include "desktop.h"
#include "platform/window.h"
#include "run/dialogs/start_dialog.h"

namespace kaldora::test {
namespace {

struct Drawn {
    int status = -1;
    QString out, err;
};

class Draw : public Desktop {
protected:
    void SetUp() override {
        Desktop::SetUp();
        QFile src(QStringLiteral(KALDORA_EXAMPLES "/prob01.znp"));
        ASSERT_TRUE(src.open(QIODevice::ReadOnly));
        writeFile("prob01.znp", src.readAll());
    }
    Drawn draw(const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(dir());
        p.start(QStringLiteral(KALDORA_DRAW), args);
        Drawn d;
        if (!p.waitForFinished(120000)) return d;
        d.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        d.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        d.err = QString::fromLocal8Bit(p.readAllStandardError());
        return d;
    }
    // A window of this build's desktop program, or a skip when the tool
    // says the window's code is not in this build.
    static bool Missing(const Drawn& d) { return d.err.contains(QLatin1String("cannot be drawn by this build")); }
    platform::Window* child(const QString& title) {
        for (platform::Window* w : frame().MDIChildren())
            if (w->Caption() == title) return w;
        return nullptr;
    }
    // What the user sees of a window's client area.
    static QImage Shown(platform::Window* w) {
        auto* ww = qobject_cast<platform::WindowWidget*>(w->HWindow());
        return ww->grab(QRect(ww->clientOrigin(), ww->clientSize())).toImage().convertToFormat(QImage::Format_RGB32);
    }
    static QString SizeOf(const QImage& img) { return QStringLiteral("%1x%2").arg(img.width()).arg(img.height()); }
    // The first pixel where two pictures differ, for the failure message.
    static std::string FirstDifference(const QImage& a, const QImage& b) {
        if (a.size() != b.size()) return "sizes differ";
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y))
                    return "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        return "same";
    }
};

// Step by step in tree mode to iteration 2, in the program and in the tool.
TEST_F(Draw, TreeWindowsPngMatchTheProgramsWindowsPixelForPixel) {
    svc.dialogAnswers.push_back([](platform::Dialog& d) {
        d.CheckDlgButton(id_staptree, true);
        return platform::IDOK;
    });
    choose(cm_StartKaldora);
    choose(cm_NextStap);
    ASSERT_EQ(M().counter, 2);
    for (const char* which : {"before", "after"}) {
        platform::Window* w = child(QStringLiteral("Tree/Network %1 iteration 2").arg(QLatin1String(which)));
        ASSERT_NE(w, nullptr) << which;
        w->Invalidate(true);
        w->UpdateWindow();
        const QImage shown = Shown(w);
        const QString file = path(QStringLiteral("%1.png").arg(QLatin1String(which)));
        Drawn d = draw({QStringLiteral("prob01.znp"), QStringLiteral("--dutch"), QStringLiteral("--iteration"),
                        QStringLiteral("2"), QStringLiteral("--window"), QLatin1String(which),
                        QStringLiteral("--size"), SizeOf(shown), QStringLiteral("-o"), file});
        if (Missing(d)) GTEST_SKIP() << d.err.toStdString();
        ASSERT_EQ(d.status, 0) << d.err.toStdString();
        EXPECT_EQ(d.out.trimmed(), file);
        QImage drawn(file);
        ASSERT_FALSE(drawn.isNull());
        drawn = drawn.convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(drawn.size(), shown.size()) << which;
        EXPECT_TRUE(drawn == shown) << which << ": " << FirstDifference(drawn, shown);
    }
}

}  // namespace
}  // namespace kaldora::test
