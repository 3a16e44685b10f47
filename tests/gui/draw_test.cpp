// kaldora-draw paints the windows with the program's own code: its PNG of a
// window is, pixel for pixel, what the desktop program shows in that window
// at the same iteration and size; its SVG holds the drawing as shapes.
#include <signal.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QXmlStreamReader>
#include <map>
#include <set>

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
    Drawn draw(const QStringList& args,
               const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir());
        p.start(QStringLiteral(KALDORA_DRAW), args);
        Drawn d;
        if (!p.waitForFinished(120000)) return d;
        d.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        d.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        d.err = QString::fromLocal8Bit(p.readAllStandardError());
        return d;
    }
    platform::Window* child(const QString& title) {
        for (platform::Window* w : frame().MDIChildren())
            if (w->Caption() == title) return w;
        return nullptr;
    }
    // What the user sees of a window's client area.
    static QImage Shown(platform::Window* w) {
        auto* ww = qobject_cast<platform::WindowWidget*>(w->HWindow());
        return ww->grab(QRect(ww->clientOrigin(), ww->clientSize()))
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    static QString SizeOf(const QImage& img) {
        return QStringLiteral("%1x%2").arg(img.width()).arg(img.height());
    }
    // The first pixel where two pictures differ, for the failure message.
    static std::string FirstDifference(const QImage& a, const QImage& b) {
        if (a.size() != b.size()) return "sizes differ";
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y))
                    return "first difference at (" + std::to_string(x) + ", " + std::to_string(y) +
                           ")";
        return "same";
    }
};

// Step by step to iteration 2, in the program and in the tool, with the
// tree windows drawing the tree and then the network with the pivot overlays.
TEST_F(Draw, TreeWindowsPngMatchTheProgramsWindowsPixelForPixel) {
    for (const char* mode : {"tree", "network"}) {
        const bool tree = std::string(mode) == "tree";
        svc.dialogAnswers.push_back([tree](platform::Dialog& d) {
            d.CheckDlgButton(tree ? id_staptree : id_stapnetwork, true);
            return platform::IDOK;
        });
        choose(cm_StartKaldora);
        choose(cm_NextStap);
        ASSERT_EQ(M().counter, 2) << mode;
        for (const char* which : {"before", "after"}) {
            platform::Window* w =
                child(QStringLiteral("Tree/Network %1 iteration 2").arg(QLatin1String(which)));
            ASSERT_NE(w, nullptr) << mode << " " << which;
            w->Invalidate(true);
            w->UpdateWindow();
            const QImage shown = Shown(w);
            const QString file =
                path(QStringLiteral("%1-%2.png").arg(QLatin1String(mode), QLatin1String(which)));
            Drawn d =
                draw({QStringLiteral("prob01.znp"), QStringLiteral("--dutch"),
                      QStringLiteral("--mode"), QLatin1String(mode), QStringLiteral("--iteration"),
                      QStringLiteral("2"), QStringLiteral("--window"), QLatin1String(which),
                      QStringLiteral("--size"), SizeOf(shown), QStringLiteral("-o"), file});
            ASSERT_EQ(d.status, 0) << d.err.toStdString();
            EXPECT_EQ(d.out.trimmed(), file);
            QImage drawn(file);
            ASSERT_FALSE(drawn.isNull());
            drawn = drawn.convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(drawn.size(), shown.size()) << mode << " " << which;
            EXPECT_TRUE(drawn == shown)
                << mode << " " << which << ": " << FirstDifference(drawn, shown);
        }
        choose(cm_StopKaldora);
    }
}

// Solved at once, the network window opened from the toolbar with the cost
// labels on: the tool's picture after the last iteration is the same.
TEST_F(Draw, NetworkWindowPngMatchesTheProgramsWindowPixelForPixel) {
    svc.dialogAnswers.push_back([](platform::Dialog&) { return platform::IDOK; });
    choose(cm_StartKaldora);
    click(cm_Network);
    platform::Window* w = child(QStringLiteral("Network after last iteration"));
    ASSERT_NE(w, nullptr);
    click(cm_CostInNetwork);
    const QImage shown = Shown(w);
    const QString file = path(QStringLiteral("network.png"));
    Drawn d = draw({QStringLiteral("prob01.znp"), QStringLiteral("--dutch"),
                    QStringLiteral("--labels"), QStringLiteral("costs"), QStringLiteral("--size"),
                    SizeOf(shown), QStringLiteral("-o"), file});
    ASSERT_EQ(d.status, 0) << d.err.toStdString();
    QImage drawn = QImage(file).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(drawn.size(), shown.size());
    EXPECT_TRUE(drawn == shown) << FirstDifference(drawn, shown);
}

// The data window opened from the toolbar after a run solved at once.
TEST_F(Draw, DataWindowPngMatchesTheProgramsWindowPixelForPixel) {
    svc.dialogAnswers.push_back([](platform::Dialog&) { return platform::IDOK; });
    choose(cm_StartKaldora);
    click(cm_Data);
    platform::Window* w = child(QStringLiteral("Data after last iteration"));
    ASSERT_NE(w, nullptr);
    const QImage shown = Shown(w);
    const QString file = path(QStringLiteral("data.png"));
    Drawn d = draw({QStringLiteral("prob01.znp"), QStringLiteral("--dutch"),
                    QStringLiteral("--window"), QStringLiteral("data"), QStringLiteral("--size"),
                    SizeOf(shown), QStringLiteral("-o"), file});
    ASSERT_EQ(d.status, 0) << d.err.toStdString();
    QImage drawn = QImage(file).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(drawn.size(), shown.size());
    EXPECT_TRUE(drawn == shown) << FirstDifference(drawn, shown);
    // without a size the picture holds the whole table, whatever the window shows
    d = draw({QStringLiteral("prob01.znp"), QStringLiteral("--window"), QStringLiteral("data"),
              QStringLiteral("-o"), file});
    ASSERT_EQ(d.status, 0) << d.err.toStdString();
    drawn = QImage(file);
    EXPECT_EQ(drawn.width(), 720);
    // the last row of the iteration table, "optimal", lies inside the picture
    EXPECT_GT(drawn.height(), 90 + 16 * (12 + 1 + 1) + 5 + 16 * M().counter);
}

// The SVG of the network window: well-formed XML with one line per arc, each
// from the pixel position of its tail to that of its head, in an arc colour;
// its texts drawn as outlines.
TEST_F(Draw, NetworkSvgHoldsOneLinePerArcBetweenItsNodes) {
    const QString file = path(QStringLiteral("network.svg"));
    Drawn d = draw({QStringLiteral("prob01.znp"), QStringLiteral("--size"),
                    QStringLiteral("800x600"), QStringLiteral("-o"), file});
    ASSERT_EQ(d.status, 0) << d.err.toStdString();
    // the arcs and node positions of examples/prob01.znp (its y counts
    // upwards), mapped as the network picture maps them:
    // x * 800 / 1000, (600 - 40) * (1000 - y) / 1000 + 40
    const std::map<QString, QPoint> at = {{"Haarlem", {240, 141}}, {"Leiden", {184, 230}},
                                          {"Delft", {104, 320}},   {"Gouda", {320, 309}},
                                          {"Utrecht", {464, 264}}, {"Breda", {336, 499}},
                                          {"Arnhem", {688, 309}},  {"Zwolle", {656, 96}}};
    const char* const arcs[][2] = {
        {"Delft", "Leiden"},   {"Delft", "Gouda"},     {"Leiden", "Haarlem"}, {"Gouda", "Utrecht"},
        {"Gouda", "Breda"},    {"Utrecht", "Haarlem"}, {"Utrecht", "Arnhem"}, {"Utrecht", "Leiden"},
        {"Zwolle", "Utrecht"}, {"Zwolle", "Arnhem"},   {"Arnhem", "Breda"},   {"Breda", "Gouda"}};
    std::multiset<std::pair<std::pair<int, int>, std::pair<int, int>>> want, got;
    auto key = [](QPoint a, QPoint b) {
        std::pair<int, int> p{a.x(), a.y()}, q{b.x(), b.y()};
        return p < q ? std::make_pair(p, q) : std::make_pair(q, p);
    };
    for (const auto& a : arcs)
        want.insert(key(at.at(QLatin1String(a[0])), at.at(QLatin1String(a[1]))));

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader x(&f);
    std::vector<QString> strokes;  // of the enclosing groups
    int lines = 0;
    const QStringList arcColours = {"#ffffff", "#ff00ff", "#808000"};
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::EndElement && x.name() == QLatin1String("g")) strokes.pop_back();
        if (t != QXmlStreamReader::StartElement) continue;
        if (x.name() == QLatin1String("g"))
            strokes.push_back(x.attributes().value(QLatin1String("stroke")).toString());
        // texts come as glyph outlines, not as text for the viewer's fonts
        EXPECT_NE(x.name(), QLatin1String("text"));
        if (x.name() != QLatin1String("polyline") && x.name() != QLatin1String("line")) continue;
        ++lines;
        const QStringList pts = x.attributes()
                                    .value(QLatin1String("points"))
                                    .toString()
                                    .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_EQ(pts.size(), 2);
        auto point = [](const QString& s) {
            return QPoint(s.section(QLatin1Char(','), 0, 0).toInt(),
                          s.section(QLatin1Char(','), 1, 1).toInt());
        };
        got.insert(key(point(pts[0]), point(pts[1])));
        ASSERT_FALSE(strokes.empty());
        EXPECT_TRUE(arcColours.contains(strokes.back())) << strokes.back().toStdString();
    }
    ASSERT_FALSE(x.hasError()) << x.errorString().toStdString();
    EXPECT_EQ(lines, 12);
    EXPECT_EQ(got, want);
}

// An integer run: the pivots a search makes within one Next step have their
// pictures too, and the integer solution, reached without a pivot, ends the
// sequence.
TEST_F(Draw, AllIterationsOfAnIntegerSearchEndWithTheIntegerSolution) {
    QFile src(QStringLiteral(KALDORA_EXAMPLES "/water2.inp"));
    ASSERT_TRUE(src.open(QIODevice::ReadOnly));
    writeFile("water2.inp", src.readAll());
    Drawn d = draw({QStringLiteral("water2.inp"), QStringLiteral("--all"),
                    QStringLiteral("--window"), QStringLiteral("network"), QStringLiteral("--size"),
                    QStringLiteral("400x300"), QStringLiteral("-o"), QStringLiteral("w.png")});
    ASSERT_EQ(d.status, 0) << d.err.toStdString();
    const QStringList files = d.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    svc.dialogAnswers.push_back([](platform::Dialog& dlg) {
        dlg.SetDlgItemText(id_inputf, QStringLiteral("water2.inp"));
        dlg.CheckDlgButton(id_integer, true);
        return platform::IDOK;
    });
    choose(cm_StartKaldora);
    ASSERT_TRUE(M().intoptimal);
    EXPECT_EQ(files.size(), M().counter + 1);
    // the last picture is the integer solution: every arc dark green
    const QImage last(path(files.back()));
    const QImage before(path(files[files.size() - 2]));
    auto count = [](const QImage& img, QRgb c) {
        int k = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) k += img.pixel(x, y) == c;
        return k;
    };
    // (a few pixels of that colour are in the smoothed edges of green texts)
    const int green = count(last, qRgb(0, 128, 0)), greenBefore = count(before, qRgb(0, 128, 0));
    EXPECT_GT(green, 200);
    EXPECT_LT(greenBefore * 10, green);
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
        EXPECT_EQ(d.status, c.status) << c.args.join(' ').toStdString() << "\n"
                                      << d.err.toStdString();
        EXPECT_TRUE(d.err.contains(QLatin1String(c.says))) << c.args.join(' ').toStdString() << "\n"
                                                           << d.err.toStdString();
        EXPECT_TRUE(d.out.isEmpty()) << c.args.join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.png"))));
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.jpg"))));
    }
}

// A picture that would be written over the problem it shows is refused, in
// any spelling, and the problem stays as it was; a temporary folder that is
// not there is a clear error, not an abort.
TEST_F(Draw, NeverWritesOverTheProblemAndABadTemporaryFolderIsAClearError) {
    QFile src(QStringLiteral(KALDORA_EXAMPLES "/prob01.znp"));
    ASSERT_TRUE(src.open(QIODevice::ReadOnly));
    const QByteArray problem = src.readAll();
    writeFile("p.png", problem);
    for (const QString& out :
         {QStringLiteral("p.png"), QStringLiteral("./p.png"), path(QStringLiteral("p.png"))}) {
        Drawn d = draw({QStringLiteral("p.png"), QStringLiteral("--kind"), QStringLiteral("pure"),
                        QStringLiteral("-o"), out});
        EXPECT_EQ(d.status, 2) << out.toStdString() << "\n" << d.err.toStdString();
        EXPECT_TRUE(d.err.contains(QStringLiteral("is the input file itself")))
            << d.err.toStdString();
        EXPECT_TRUE(d.out.isEmpty());
        QFile f(path(QStringLiteral("p.png")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), problem) << out.toStdString();
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("absent")));
    Drawn d =
        draw({QStringLiteral("prob01.znp"), QStringLiteral("-o"), QStringLiteral("x.png")}, env);
    EXPECT_EQ(d.status, 2) << d.err.toStdString();
    EXPECT_TRUE(
        d.err.endsWith(QStringLiteral("kaldora-draw: cannot create a temporary report file\n")))
        << d.err.toStdString();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.png"))));
}

// A picture the system refuses halfway (a full disk; here the file-size
// limit a shell's ulimit gives) is a clear error, exit 2: the picture that was
// there stays as it was, and no cut file or temporary file is left.
TEST_F(Draw, APictureThatCannotBeWrittenWholeIsAnErrorAndKeepsTheOldOne) {
    for (const char* name : {"x.png", "x.svg"}) {
        SCOPED_TRACE(name);
        const QString out = QLatin1String(name);
        writeFile(out, "old picture\n");
        QProcess p;
        p.setWorkingDirectory(dir());
        p.setChildProcessModifier([] {
            struct rlimit small {};
            small.rlim_cur = small.rlim_max = 8192;  // the report fits, the picture does not
            ::setrlimit(RLIMIT_FSIZE, &small);
        });
        p.start(QStringLiteral(KALDORA_DRAW),
                {QStringLiteral("prob01.znp"), QStringLiteral("-o"), out});
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 2);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_TRUE(err.contains(QStringLiteral("kaldora-draw: cannot write ") + out))
            << err.toStdString();
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
        QFile f(path(out));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("old picture\n"));
        const QStringList left = QDir(dir()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(left, (QStringList{QStringLiteral("prob01.znp"), out}))
            << left.join(' ').toStdString();
        QFile::remove(path(out));
    }
}

// Ctrl-C, a kill or a hang-up during a long search ends the tool as the
// signal does, and its temporary files (the private report, a picture being
// written) go with it.
TEST_F(Draw, AStopSignalLeavesNoTemporaryFile) {
    const QString tmp = path(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(tmp));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir());
        p.start(QStringLiteral(KALDORA_DRAW), {QStringLiteral(KALDORA_FIXTURES "/integer/slow.inp"),
                                               QStringLiteral("-o"), QStringLiteral("x.png")});
        ASSERT_TRUE(p.waitForStarted());
        bool running = false;  // the run has made its report
        for (int i = 0; i < 6000 && !running; ++i) {
            running =
                !QDir(tmp).entryList({QStringLiteral("kaldora-draw-*")}, QDir::Files).isEmpty();
            if (!running) QThread::msleep(10);
        }
        ASSERT_TRUE(running);
        ::kill(static_cast<pid_t>(p.processId()), sig);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
        const QStringList left =
            QDir(tmp).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.png"))));
    }
}

// --all: one picture per iteration, numbered from 001 on, the last one the
// finished run; in a folder the names carry the problem and the window.
TEST_F(Draw, AllIterationsAreNumberedAndFoldersNameProblemAndWindow) {
    Drawn d = draw({QStringLiteral("prob01.znp"), QStringLiteral("--all"),
                    QStringLiteral("--window"), QStringLiteral("network"), QStringLiteral("--size"),
                    QStringLiteral("320x240"), QStringLiteral("-o"), QStringLiteral("slide.png")});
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

    d = draw({QStringLiteral("prob01.znp"), QStringLiteral("--iteration"), QStringLiteral("1"),
              QStringLiteral("-o"), QStringLiteral("pictures/")});
    ASSERT_EQ(d.status, 0) << d.err.toStdString();
    EXPECT_EQ(d.out, "pictures/prob01-before.png\npictures/prob01-after.png\n");
    EXPECT_EQ(QImage(path(QStringLiteral("pictures/prob01-before.png"))).size(), QSize(800, 600));
}

}  // namespace
}  // namespace kaldora::test
