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
#include "shell/frame.h"
#include "views/data_window.h"
#include "views/info_boxes.h"
#include "views/network_window.h"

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

// The generalized example of the multiplier pictures, with node positions.
const char* const kGenSample =
    "Water from one reservoir to three towns, with leakage\n"
    "Problem name : WATER3    4\n"
    "ARCS\n"
    "   R    A     1   0  100   -1   0.9\n"
    "   R    B     3   0  100   -1   0.9\n"
    "   A    C     1   0   40   -1   0.95\n"
    "   B    C     2   0   60   -1   0.8\n"
    "   A    B     1   0   30   -1   0.9\n"
    "SUPPLY\n"
    "   R        120\n"
    "DEMAND\n"
    "   A         30\n"
    "   B         30\n"
    "   C         40\n"
    "COORDINATES\n"
    "   R 120 500\n"
    "   A 480 150\n"
    "   B 480 850\n"
    "   C 860 500\n"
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
    p.drawText(QRect(x, 1, body.width() - x - 60, bar - 1), Qt::AlignVCenter | Qt::AlignLeft,
               w->windowTitle());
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
bool TreeShots(TMDIFileApp& app, platform::ScriptedServices& services, const QString& out,
               const QString& problem, bool generalized, bool network, bool dutch, int iteration,
               const QString& name, const QByteArray& coordinates = {}) {
    TMDIFileWindow& frame = *app.MainWindow;
    QTemporaryDir work;
    if (!work.isValid()) return false;
    // side by side, each window wide enough for the whole caption line
    const QSize keep = frame.MainWindow()->size();
    frame.MainWindow()->resize(1240, 720);
    const QString file = QFileInfo(problem).fileName();
    QFile::copy(problem, QDir(work.path()).filePath(file));
    if (!coordinates.isEmpty()) {
        // the problem with node positions, so that the network picture spreads out
        QFile f(QDir(work.path()).filePath(file));
        if (f.open(QIODevice::ReadWrite)) {
            QByteArray text = f.readAll();
            const qsizetype end = text.lastIndexOf("END");
            if (end >= 0) text.insert(end, coordinates);
            f.resize(0);
            f.write(text);
        }
    }
    const QString home = QDir::currentPath();
    QDir::setCurrent(work.path());
    if (dutch) frame.CMDutch();
    else frame.CMEnglish();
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
    frame.MainWindow()->resize(keep);
    Settle();
    QDir::setCurrent(home);
    return ok;
}

// The network window of a solved problem in each label mode, and the node
// and arc info boxes, in Dutch and English, and the multipliers on a
// generalized example. Runs in a scratch folder
// so that the reports and the run log go nowhere near the examples.
bool NetworkShots(TMDIFileApp& app, platform::ScriptedServices& services, const QString& problem,
                  const QString& out) {
    TMDIFileWindow& frame = *app.MainWindow;
    QTemporaryDir scratch;
    if (!scratch.isValid()) return false;
    const QString home = QDir::currentPath();
    QFile::copy(problem, QDir(scratch.path()).filePath(QStringLiteral("prob01.znp")));
    QFile gen(QDir(scratch.path()).filePath(QStringLiteral("water3.gnp")));
    const bool haveGen = gen.open(QIODevice::WriteOnly) && gen.write(kGenSample) > 0;
    gen.close();
    QDir::setCurrent(scratch.path());
    bool ok = true;
    auto solve = [&](const char* file, bool gen) {
        frame.CloseChildren();
        services.dialogAnswers.push_back([=](platform::Dialog& d) {
            d.SetDlgItemText(id_inputf, QString::fromLatin1(file));
            d.SetDlgItemText(id_outputf, QStringLiteral("shot.out"));
            d.CheckDlgButton(gen ? id_generalized : id_zuiver, true);
            d.CheckDlgButton(id_direct, true);
            return platform::IDOK;
        });
        frame.CMStartKaldora();
        Settle();
        frame.StartNetwork();
        Settle();
        TNetworkChild* net = nullptr;
        for (platform::MDIChild* c : frame.Children(platform::ChildKind::NetworkView))
            net = dynamic_cast<TNetworkChild*>(c);
        if (net) net->SubWindow()->setGeometry(8, 8, 640, 480);
        Settle();
        return net;
    };
    struct Mode {
        SoortNetwerk mode;
        int command;
        const char* name;
    } modes[] = {
        {SoortNetwerk::Geen, 0, "plain"},
        {SoortNetwerk::Kosten, cm_CostInNetwork, "costs"},
        {SoortNetwerk::Stroom, cm_FlowInNetwork, "flows"},
        {SoortNetwerk::Capi, cm_CapInNetwork, "bounds"},
        {SoortNetwerk::MargC, cm_MargCInNetwork, "margins"},
    };
    for (bool dutch : {true, false}) {
        dutch ? frame.CMDutch() : frame.CMEnglish();
        const QString lang = dutch ? QStringLiteral("nl") : QStringLiteral("en");
        TNetworkChild* net = solve("prob01.znp", false);
        if (!net) return false;
        for (const Mode& m : modes) {
            if (m.command) net->WMCommand(m.command);
            Settle();
            ok &= Save(Framed(net->HWindow()), out,
                       QStringLiteral("network-%1-%2.png").arg(QLatin1String(m.name), lang));
            if (m.command) net->WMCommand(m.command);  // back to no labels
        }
        Model& M = app.M;
        node gouda = 1;
        for (int x = 1; x <= M.n; ++x)
            if (M.nodename[x] == "Gouda") gouda = static_cast<node>(x);
        TNodeInfoDialog nodeBox(frame.MainWindow(), NodeInfoName(M), M, gouda, false);
        nodeBox.widget()->show();
        ok &= Save(Framed(nodeBox.widget()), out, QStringLiteral("node-info-%1.png").arg(lang));
        nodeBox.widget()->hide();
        TArcInfoDialog arcBox(frame.MainWindow(), ArcInfoName(M), M, M.print[gouda]);
        arcBox.widget()->show();
        ok &= Save(Framed(arcBox.widget()), out, QStringLiteral("arc-info-%1.png").arg(lang));
        arcBox.widget()->hide();
        if (haveGen) {
            net = solve("water3.gnp", true);
            if (!net) return false;
            net->WMCommand(cm_FlowInNetwork);
            Settle();
            ok &= Save(Framed(net->HWindow()), out,
                       QStringLiteral("network-multipliers-%1.png").arg(lang));
        }
    }
    frame.CloseChildren();
    services.boxes.clear();
    QDir::setCurrent(home);
    return ok;
}
// The data window after a run solved at once on `file` (pure or
// generalized), in Dutch and in English: data-<name>-nl.png, -en.png.
bool DataWindowShots(TMDIFileApp& app, platform::ScriptedServices& services, const QString& file,
                     bool generalized, const QString& name, const QString& out) {
    if (!QFileInfo::exists(file)) return true;
    // the start dialog's field takes what a user types: the bare name, from its folder
    const QString home = QDir::currentPath();
    QDir::setCurrent(QFileInfo(file).absolutePath());
    const QString bare = QFileInfo(file).fileName();
    const bool hadRunLog = QFileInfo::exists(QStringLiteral("r"));  // the run log goes beside it
    TMDIFileWindow& frame = *app.MainWindow;
    bool ok = true;
    for (bool dutch : {true, false}) {
        frame.Command(dutch ? cm_Dutch : cm_English);
        services.dialogAnswers.push_back([&](platform::Dialog& d) {
            d.SetDlgItemText(id_inputf, bare);
            d.SetDlgItemText(id_outputf, QDir::temp().filePath(QStringLiteral("kaldora-shot.out")));
            d.CheckDlgButton(generalized ? id_generalized : id_zuiver, true);
            d.CheckDlgButton(id_direct, true);
            return platform::IDOK;
        });
        frame.Command(cm_StartKaldora);
        Settle();
        frame.Command(cm_Data);
        Settle();
        platform::Window* data = nullptr;
        for (platform::Window* w : frame.MDIChildren())
            if (dynamic_cast<TDataMDIChild*>(w)) data = w;
        if (!data) {
            QDir::setCurrent(home);
            return false;
        }
        if (auto* sub = static_cast<platform::MDIChild*>(data)->SubWindow())
            sub->setGeometry(0, 0, 1000, 570);
        data->HWindow()->setWindowIcon(platform::LoadIcon(QStringLiteral("ICONDATA")));
        ok &= Save(Framed(data->HWindow()), out,
                   QStringLiteral("data-%1-%2.png")
                       .arg(name, dutch ? QStringLiteral("nl") : QStringLiteral("en")));
        frame.CloseChildren();
        Settle();
    }
    QFile::remove(QDir::temp().filePath(QStringLiteral("kaldora-shot.out")));
    if (!hadRunLog) QFile::remove(QStringLiteral("r"));
    QDir::setCurrent(home);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    SetUpLook(qapp);
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "kaldora-screenshots: cannot make the folder %s\n",
                     qPrintable(folder));
        return 1;
    }
    const QString folderPath = QFileInfo(folder).absoluteFilePath();
    QString problem =
        argc > 2 ? QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath() : QString();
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
        TStartDialog start(
            mw, dutch ? QStringLiteral("DialogKaldoraNL") : QStringLiteral("DialogKaldoraENG"),
            app.M.dialogBuffer, app.M, services);
        start.SetupWindow();
        start.widget()->show();
        ok &= Save(
            Framed(start.widget()), out,
            dutch ? QStringLiteral("start-dialog-nl.png") : QStringLiteral("start-dialog-en.png"));
        start.widget()->hide();
        TOptionsDialog options(
            mw, dutch ? QStringLiteral("OptionsKaldoraNL") : QStringLiteral("OptionsKaldoraENG"),
            app.M.OptionsBuffer);
        options.SetupWindow();
        options.widget()->show();
        ok &= Save(Framed(options.widget()), out,
                   dutch ? QStringLiteral("options-dialog-nl.png")
                         : QStringLiteral("options-dialog-en.png"));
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

    // the network window and the info boxes
    ok &= NetworkShots(app, services, problem, out);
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
    // the data window after a pure and a generalized run
    mw->resize(1060, 720);
    ok &= DataWindowShots(app, services, problem, false, QStringLiteral("pure"), out);
    ok &= DataWindowShots(app, services,
                          QFileInfo(problem).dir().filePath(QStringLiteral("water1.gnp")), true,
                          QStringLiteral("generalized"), out);

    if (!scratch.isEmpty()) QFile::remove(scratch);
    return ok ? 0 : 1;
}
