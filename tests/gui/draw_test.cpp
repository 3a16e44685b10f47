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

// Bad requests end with a message and no picture.
TEST_F(Draw, RequestsItCannotDrawEndWithAClearErrorAndNoFile) {
    const struct {
        QStringList args;
        int status;
        const char* says;
    } cases[] = {
        {{"prob01.znp", "-o", "x.jpg"}, 64, "give a FILE.png, a FILE.svg or a folder DIR/"},
        {{"prob01.znp", "--size", "20x20", "-o", "x.png"}, 64, "--size 20x20"},
        {{"prob01.znp", "--size", "800by600", "-o", "x.png"}, 64, "--size 800by600"},
        {{"prob01.znp", "--iteration", "500", "-o", "x.png"}, 2, "the run ends after iteration"},
        {{"prob01.znp", "--iteration", "2", "--all", "-o", "x.png"}, 64, "excludes"},
        {{"prob01.znp", "--labels", "weights", "-o", "x.png"}, 64, "--labels"},
        {{"missing.znp", "-o", "x.png"}, 2, "missing.znp"},
        {{"prob01.znp"}, 64, "-o is required"},
    };
    for (const auto& c : cases) {
        Drawn d = draw(c.args);
        EXPECT_EQ(d.status, c.status) << c.args.join(' ').toStdString() << "\n" << d.err.toStdString();
        EXPECT_TRUE(d.err.contains(QLatin1String(c.says))) << c.args.join(' ').toStdString() << "\n" << d.err.toStdString();
        EXPECT_TRUE(d.out.isEmpty()) << c.args.join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.png"))));
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.jpg"))));
    }
}

// --all: one picture per iteration, numbered from 001 on, the last one the
// finished run; in a folder the names carry the problem and the window.
TEST_F(Draw, AllIterationsAreNumberedAndFoldersNameProblemAndWindow) {
    Drawn d = draw({QStringLiteral("prob01.znp"), QStringLiteral("--all"), QStringLiteral("--window"),
                    QStringLiteral("after"), QStringLiteral("--size"), QStringLiteral("320x240"), QStringLiteral("-o"),
                    QStringLiteral("slide.png")});
    if (Missing(d)) GTEST_SKIP() << d.err.toStdString();
    ASSERT_EQ(d.status, 0) << d.err.toStdString();
    const QStringList files = d.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(files.size(), 2);
    for (int i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i], QStringLiteral("slide-%1.png").arg(i + 1, 3, 10, QLatin1Char('0')));
        EXPECT_EQ(QImage(path(files[i])).size(), QSize(320, 240)) << files[i].toStdString();
    }
    // the same run solved at once takes as many iterations
    svc.dialogAnswers.push_back([](platform::Dialog&) { return platform::IDOK; });
    choose(cm_StartKaldora);
    EXPECT_EQ(M().counter, files.size());

    d = draw({QStringLiteral("prob01.znp"), QStringLiteral("--iteration"), QStringLiteral("1"), QStringLiteral("-o"),
              QStringLiteral("pictures/")});
    ASSERT_EQ(d.status, 0) << d.err.toStdString();
    EXPECT_EQ(d.out, "pictures/prob01-before.png\npictures/prob01-after.png\n");
    EXPECT_EQ(QImage(path(QStringLiteral("pictures/prob01-before.png"))).size(), QSize(800, 600));
}

}  // namespace
}  // namespace kaldora::test
