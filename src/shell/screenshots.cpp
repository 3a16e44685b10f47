// kaldora-screenshots [FOLDER] [PROBLEM]: writes PNG pictures of the
// program's windows into FOLDER (default docs/screenshots): the frame in
// Dutch and in English, an editor on a problem file, the start and options
// dialogs, the help viewer and the About box. It draws offscreen, so it runs
// without a display; each picture gets a plain title bar, as a window
// manager would add.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

#include "platform/helpviewer.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "run/dialogs/start_dialog.h"
#include "shell/about.h"
#include "shell/app.h"

using namespace kaldora;

namespace {

// A sample problem for the editor picture when none is given.
const char* const kSample =
    "Example: a small transport problem\n"
    "Problem name:  prob01 5\n"
    "ARCS\n"
    "   A B 2 0 10\n"
    "   A C 4 0 8\n"
    "   B C 1 0 5\n"
    "   B D 6 0 10\n"
    "   C D 3 0 9\n"
    "   D E 2 0 12\n"
    "SUPPLY\n"
    "   A      10\n"
    "DEMAND\n"
    "   E      10\n"
    "END\n";

void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The window's picture with a title bar above it.
QImage Framed(QWidget* w) {
    Settle();
    QImage body = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int bar = 26;
    QImage out(body.width() + 2, body.height() + bar + 1, QImage::Format_RGB32);
    out.fill(QColor(96, 104, 120));
    QPainter p(&out);
    QLinearGradient g(0, 0, 0, bar);
    g.setColorAt(0, QColor(70, 90, 140));
    g.setColorAt(1, QColor(44, 62, 110));
    p.fillRect(QRect(1, 1, body.width(), bar - 1), g);
    QIcon icon = w->windowIcon();
    int x = 8;
    if (!icon.isNull()) {
        p.drawPixmap(x, 5, icon.pixmap(16, 16));
        x += 22;
    }
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(x, 1, body.width() - x - 60, bar - 1), Qt::AlignVCenter | Qt::AlignLeft, w->windowTitle());
    // close, maximise, minimise marks
    p.setPen(QPen(QColor(220, 226, 240), 1.6));
    p.setRenderHint(QPainter::Antialiasing);
    int cx = body.width() - 16, cy = bar / 2;
    p.drawLine(cx - 4, cy - 4, cx + 4, cy + 4);
    p.drawLine(cx - 4, cy + 4, cx + 4, cy - 4);
    p.drawRect(QRectF(cx - 26, cy - 4, 8, 8));
    p.drawLine(cx - 48, cy + 4, cx - 40, cy + 4);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawImage(1, bar, body);
    return out;
}

bool Save(const QImage& img, const QString& folder, const QString& name) {
    // folder is absolute: the program may change the current directory
    QString path = QDir(folder).filePath(name);
    if (!img.save(path)) {
        std::fprintf(stderr, "kaldora-screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// The two tree windows of a step-by-step run at `iteration`, tiled, in a
// picture of the frame: `problem` is run in a scratch folder in tree mode
// (network = false) or network mode.
bool TreeShots(TMDIFileApp& app, platform::ScriptedServices& services, const QString& out, const QString& problem,
               bool generalized, bool network, bool dutch, int iteration, const QString& name) {
    TMDIFileWindow& frame = *app.MainWindow;
    QTemporaryDir work;
    if (!work.isValid()) return false;
    const QString file = QFileInfo(problem).fileName();
    QFile::copy(problem, QDir(work.path()).filePath(file));
    const QString home = QDir::currentPath();
    QDir::setCurrent(work.path());
    if (dutch) frame.CMDutch(); else frame.CMEnglish();
    TTransferBuffer& b = app.M.dialogBuffer;
    b.Inputfile = file.toStdString();
    b.Outputfile = "solution.out";
    b.RBStapTree = network ? 0 : 1;
    b.RBStapNetwork = network ? 1 : 0;
    b.RBDirect = 0;
    b.RBZuiver = generalized ? 0 : 1;
    b.RBGeneralized = generalized ? 1 : 0;
    b.RBInteger = 0;
    services.dialogAnswers.push_back([](platform::Dialog&) { return platform::IDOK; });
    frame.CMStartKaldora();
    Settle();
    while (app.M.counter < iteration && !app.M.finished) frame.CMNextStap();
    frame.TileChildren();
    Settle();
    const bool ok = Save(Framed(frame.MainWindow()), out, name);
    frame.CMStopKaldora();
    frame.CloseChildren();
    services.boxes.clear();
    Settle();
    QDir::setCurrent(home);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    SetUpLook(qapp);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "kaldora-screenshots: cannot make the folder %s\n", qPrintable(folder));
        return 1;
    }
    const QString folderPath = QFileInfo(folder).absoluteFilePath();
    QString problem = argc > 2 ? QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath() : QString();
    QString scratch;
    if (problem.isEmpty() || !QFileInfo::exists(problem)) {
        scratch = QDir::temp().filePath(QStringLiteral("prob01.znp"));
        QFile f(scratch);
        if (f.open(QIODevice::WriteOnly)) f.write(kSample);
        problem = scratch;
    }

    platform::ScriptedServices services;
    TMDIFileApp app(services);
    if (!app.Start()) {
        std::fprintf(stderr, "kaldora-screenshots: the program cannot start\n");
        return 1;
    }
    TMDIFileWindow& frame = *app.MainWindow;
    QMainWindow* mw = frame.MainWindow();
    mw->resize(860, 600);
    bool ok = true;
    const QString& out = folderPath;

    // the frame at start-up, Dutch
    ok &= Save(Framed(mw), out, QStringLiteral("frame-nl.png"));
    // an editor on a problem file, opened from its folder as the Open
    // command leaves it
    const QString home = QDir::currentPath();
    QDir::setCurrent(QFileInfo(problem).absolutePath());
    frame.OpenEditor(QFileInfo(problem).fileName());
    QDir::setCurrent(home);
    if (QMdiSubWindow* s = frame.MDIClient()->currentSubWindow()) s->setGeometry(12, 12, 560, 400);
    ok &= Save(Framed(mw), out, QStringLiteral("editor.png"));
    frame.CloseChildren();
    Settle();
    // the frame in English
    frame.CMEnglish();
    ok &= Save(Framed(mw), out, QStringLiteral("frame-en.png"));

    // the dialogs
    for (bool dutch : {true, false}) {
        app.M.Dutch = dutch;
        TStartDialog start(mw, dutch ? QStringLiteral("DialogKaldoraNL") : QStringLiteral("DialogKaldoraENG"),
                           app.M.dialogBuffer, app.M, services);
        start.SetupWindow();
        start.widget()->show();
        ok &= Save(Framed(start.widget()), out,
                   dutch ? QStringLiteral("start-dialog-nl.png") : QStringLiteral("start-dialog-en.png"));
        start.widget()->hide();
        TOptionsDialog options(mw, dutch ? QStringLiteral("OptionsKaldoraNL") : QStringLiteral("OptionsKaldoraENG"),
                               app.M.OptionsBuffer);
        options.SetupWindow();
        options.widget()->show();
        ok &= Save(Framed(options.widget()), out,
                   dutch ? QStringLiteral("options-dialog-nl.png") : QStringLiteral("options-dialog-en.png"));
        options.widget()->hide();
    }
    app.M.Dutch = false;
    TAboutDialog about(mw, false);
    about.SetupWindow();
    about.widget()->show();
    ok &= Save(Framed(about.widget()), out, QStringLiteral("about.png"));
    about.widget()->hide();

    // the help viewer at the English contents
    platform::HelpViewer viewer;
    viewer.setWindowIcon(platform::LoadIcon(QStringLiteral("graphicon")));
    viewer.ShowPage(platform::HelpPage(QStringLiteral("KALDORA.HLP"), hc_mainEng, false), false);
    viewer.resize(680, 560);
    viewer.show();
    ok &= Save(Framed(&viewer), out, QStringLiteral("help.png"));
    viewer.hide();

    // the tree windows of a step-by-step run: the pure example at iteration
    // 2, the generalized one at iteration 4, where an arc closes a circuit
    const QString examples = QFileInfo(problem).absolutePath();
    const QString gen = QDir(examples).filePath(QStringLiteral("water1.gnp"));
    for (bool dutch : {true, false}) {
        const QString lang = dutch ? QStringLiteral("nl") : QStringLiteral("en");
        for (bool network : {false, true}) {
            const QString mode = network ? QStringLiteral("network") : QStringLiteral("tree");
            ok &= TreeShots(app, services, out, problem, false, network, dutch, 2,
                            QStringLiteral("steps-pure-%1-%2.png").arg(mode, lang));
            if (QFileInfo::exists(gen))
                ok &= TreeShots(app, services, out, gen, true, network, dutch, 4,
                                QStringLiteral("steps-generalized-%1-%2.png").arg(mode, lang));
        }
    }

    if (!scratch.isEmpty()) QFile::remove(scratch);
    return ok ? 0 : 1;
}
