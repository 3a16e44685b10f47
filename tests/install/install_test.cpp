// `cmake --install` into a fresh prefix: the programs, the desktop entry, the
// icons and the MIME types land where a desktop looks for them, and what
// lands there is valid (desktop-file-validate when it is installed; the MIME
// XML parses; the installed MIME database, read by Qt, gives every problem
// extension in either case its Kaldora type).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>
#include <cstdio>
#include <map>
#include <memory>

namespace {

// Runs the build's install step once into a temporary prefix, then checks the resulting tree from
// several sides. The fixture calls Install() before each test; its function-local static starts
// cmake on the first call and returns the same result afterwards, so the tests only read the
// prefix and need no fixed order. main has two roles: normally it stores its own path in
// ProgramPath and runs the tests, but given --mime-of and a file name it prints one MIME type and
// exits. The MIME database test starts this same program in that second role, with its own XDG
// variables.
QString ProgramPath;  // this test program, for the MIME look-up in a child

struct Installed {
    QTemporaryDir dir{QDir::temp().filePath(QStringLiteral("kaldora-install-XXXXXX"))};
    QString log;
    // Stays -1 when the temporary folder could not be made, and is set to -1 again when cmake
    // crashes; otherwise it holds cmake's exit code.
    int status = -1;
    QString path(const QString& rel) const { return QDir(dir.path()).filePath(rel); }
};

// One install per test program run; the prefix goes when the program ends.
const Installed& Install() {
    static std::unique_ptr<Installed> in = [] {
        auto i = std::make_unique<Installed>();
        // The early return keeps status at -1 and the log empty; SetUp reports the invalid folder
        // before it looks at either.
        if (!i->dir.isValid()) return i;
        QProcess p;
        // One merged stream keeps errors next to the progress lines they belong to; SetUp prints
        // this log when the install fails.
        p.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DESTDIR"));  // into the prefix itself, not a staging folder
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KALDORA_CMAKE),
                {QStringLiteral("--install"), QStringLiteral(KALDORA_BUILD_DIR),
                 QStringLiteral("--prefix"), i->dir.path()});
        p.waitForFinished(120000);
        i->log = QString::fromLocal8Bit(p.readAll());
        // An exit code means something only after a normal exit, so a crash is mapped to -1.
        i->status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return i;
    }();
    return *in;
}

// Keys of the [Desktop Entry] group.
std::map<QString, QString> DesktopEntry(const QString& file) {
    // Stays empty when the file cannot be opened; if a key occurs twice, the later line wins.
    std::map<QString, QString> keys;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return keys;
    QTextStream in(&f);
    QString group;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // The last header seen decides where a line belongs, so a Name or Exec in another group
        // cannot overwrite the main one. Lines are split at the first '=' only: "Exec=a --x=1"
        // gives key "Exec" and value "a --x=1".
        if (line.startsWith(QLatin1Char('['))) group = line;
        else if (group == QLatin1String("[Desktop Entry]") && line.contains(QLatin1Char('=')))
            keys[line.section(QLatin1Char('='), 0, 0)] = line.section(QLatin1Char('='), 1);
    }
    return keys;
}

// Gives an empty string when the tool is not on the PATH, which the caller takes as a reason to
// skip.
QString Tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

// The order matters: the MIME tests pick types by index (0 pure, 1 generalized, 2 integer), and
// the desktop entry must list them in this same order.
const QStringList kTypes = {QStringLiteral("application/x-kaldora-pure"),
                            QStringLiteral("application/x-kaldora-generalized"),
                            QStringLiteral("application/x-kaldora-integer")};

// A fatal failure in SetUp keeps the test body from running, so each test may assume that the
// prefix exists and cmake returned 0.
class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        const Installed& in = Install();
        ASSERT_TRUE(in.dir.isValid());
        ASSERT_EQ(in.status, 0) << in.log.toStdString();
    }
    QString path(const QString& rel) { return Install().path(rel); }
};

TEST_F(InstallTest, ProgramsAreInBin) {
    for (const char* name : {"kaldora", "kaldora-solve", "kaldora-draw", "kaldora-gen"}) {
        const QString program = path(QStringLiteral("bin/") + QLatin1String(name));
        QFileInfo fi(program);
        ASSERT_TRUE(fi.isFile() && fi.isExecutable()) << name;
        // the installed program starts by itself, away from the build tree
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets a program with windows start on a machine without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(Install().dir.path());
        p.start(program, {QStringLiteral("--help")});
        ASSERT_TRUE(p.waitForFinished(30000)) << name;
        EXPECT_EQ(p.exitCode(), 0) << name;
        EXPECT_TRUE(p.readAllStandardOutput().contains(name)) << name;
    }
}

TEST_F(InstallTest, DesktopEntryStartsTheInstalledProgramWithFiles) {
    const QString file = path(QStringLiteral("share/applications/kaldora.desktop"));
    ASSERT_TRUE(QFileInfo::exists(file));
    // Not const, because operator[] adds an empty string for a missing key; such a key then fails
    // its comparison below.
    auto keys = DesktopEntry(file);
    EXPECT_EQ(keys[QStringLiteral("Type")], QStringLiteral("Application"));
    EXPECT_EQ(keys[QStringLiteral("Name")], QStringLiteral("Kaldora"));
    EXPECT_EQ(keys[QStringLiteral("Icon")], QStringLiteral("kaldora"));
    // the full path of this prefix's program, with the files it is given
    EXPECT_EQ(keys[QStringLiteral("Exec")],
              path(QStringLiteral("bin/kaldora")) + QStringLiteral(" %F"));
    // A closing ';' would leave an empty last part, so "a;b;" must still give just a and b.
    QStringList types =
        keys[QStringLiteral("MimeType")].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    EXPECT_EQ(types, kTypes);

    const QString validate = Tool("desktop-file-validate");
    // Placed after the checks that need no tool, so those run on every machine.
    if (validate.isEmpty()) GTEST_SKIP() << "desktop-file-validate is not installed";
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(validate, {file});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    // The exit code alone is not enough: the validator can print warnings or hints and still
    // return 0.
    EXPECT_TRUE(out.trimmed().isEmpty()) << out.toStdString();
}

TEST_F(InstallTest, IconsInEverySizeAndScalable) {
    for (const char* kind : {"apps/kaldora", "mimetypes/application-x-kaldora-problem"}) {
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            // The first arg fills both %1 markers, so 16 with "apps/kaldora" gives
            // 16x16/apps/kaldora.png.
            const QString file = path(QStringLiteral("share/icons/hicolor/%1x%1/%2.png")
                                          .arg(size)
                                          .arg(QLatin1String(kind)));
            QImageReader r(file);
            EXPECT_TRUE(r.canRead()) << file.toStdString();
            // An unreadable file yields an invalid size, so it fails here too, and the loop goes
            // on to report the other sizes.
            EXPECT_EQ(r.size(), QSize(size, size)) << file.toStdString();
        }
        QFile svg(
            path(QStringLiteral("share/icons/hicolor/scalable/%1.svg").arg(QLatin1String(kind))));
        ASSERT_TRUE(svg.open(QIODevice::ReadOnly)) << kind;
        QXmlStreamReader x(&svg);
        // Counts elements other than containers and descriptive ones, so a well-formed SVG holding
        // just a title and empty groups scores 0 and fails.
        int shapes = 0;
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement &&
                x.name() != QLatin1String("svg") && x.name() != QLatin1String("g") &&
                x.name() != QLatin1String("title") && x.name() != QLatin1String("desc") &&
                x.name() != QLatin1String("defs"))
                ++shapes;
        // Malformed XML also ends the loop above, so the error has to be asked for separately.
        EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
        EXPECT_GT(shapes, 3) << kind;
    }
}

TEST_F(InstallTest, MimeXmlParsesAndNamesEveryExtension) {
    QFile f(path(QStringLiteral("share/mime/packages/kaldora.xml")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader x(&f);
    // Patterns are collected per type in document order. A glob is credited to the mime-type
    // element opened last, which works because globs are nested inside their type.
    std::map<QString, QStringList> globs;
    QString type;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (x.name() == QLatin1String("mime-type"))
            type = x.attributes().value(QLatin1String("type")).toString();
        if (x.name() == QLatin1String("glob")) {
            // a case-sensitive glob would miss the upper-case names
            EXPECT_NE(x.attributes().value(QLatin1String("case-sensitive")), QLatin1String("true"));
            globs[type] << x.attributes().value(QLatin1String("pattern")).toString();
        }
    }
    ASSERT_FALSE(x.hasError()) << x.errorString().toStdString();
    // The list comparison is exact: a missing, extra or reordered pattern fails, and a type that
    // is absent from the file gives an empty list.
    EXPECT_EQ(globs[kTypes[0]], (QStringList{QStringLiteral("*.znp"), QStringLiteral("*.pnp")}));
    EXPECT_EQ(globs[kTypes[1]], QStringList{QStringLiteral("*.gnp")});
    EXPECT_EQ(globs[kTypes[2]], QStringList{QStringLiteral("*.inp")});
}

// The database update-mime-database built in the prefix, as Qt reads it in
// a program that looks only there.
TEST_F(InstallTest, InstalledMimeDatabaseKnowsBothCases) {
    if (!QFileInfo::exists(path(QStringLiteral("share/mime/mime.cache"))))
        GTEST_SKIP() << "update-mime-database is not installed";
    // An empty data home keeps the user's own MIME definitions out of the answer.
    QTemporaryDir home(QDir::temp().filePath(QStringLiteral("kaldora-xdg-XXXXXX")));
    ASSERT_TRUE(home.isValid());
    // The number is the index of the expected type in kTypes.
    const std::pair<const char*, int> cases[] = {
        {"prob01.znp", 0}, {"PROB01.ZNP", 0}, {"lesson.Pnp", 0}, {"water1.gnp", 1},
        {"WATER1.GNP", 1}, {"water2.inp", 2}, {"WATER2.INP", 2}};
    for (auto [name, kind] : cases) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_DIRS"), path(QStringLiteral("share")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
        p.setProcessEnvironment(env);
        // The names need not exist as files, since the child matches by extension alone. A
        // separate process is used so that the XDG variables are in place before Qt loads its MIME
        // database.
        p.start(ProgramPath, {QStringLiteral("--mime-of"), QString::fromLatin1(name)});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed(), kTypes[kind])
            << name;
    }
}

TEST_F(InstallTest, DesktopDatabaseOffersKaldoraForEveryType) {
    QFile f(path(QStringLiteral("share/applications/mimeinfo.cache")));
    if (!f.exists()) GTEST_SKIP() << "update-desktop-database is not installed";
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(f.readAll());
    // Matching the whole "type=kaldora.desktop;" text ties the program to that very type, not just
    // to some line of the cache.
    for (const QString& t : kTypes)
        EXPECT_TRUE(text.contains(t + QStringLiteral("=kaldora.desktop;"))) << t.toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    // The child's part: the MIME type Qt gives a file name.
    if (argc == 3 && std::string(argv[1]) == "--mime-of") {
        // The child answers before GoogleTest is set up, so its standard output holds the type
        // name alone, which the parent trims and compares.
        QCoreApplication app(argc, argv);
        std::printf("%s\n", qPrintable(QMimeDatabase()
                                           .mimeTypeForFile(QString::fromLocal8Bit(argv[2]),
                                                            QMimeDatabase::MatchExtension)
                                           .name()));
        return 0;
    }
    QCoreApplication app(argc, argv);
    // Needs the application object above, and must be set before the tests run because the MIME
    // test starts this path.
    ProgramPath = QCoreApplication::applicationFilePath();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
