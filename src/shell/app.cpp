/*
 * Takes the program from its command line to a shown main window. Start first resets the model's
 * settings and builds the frame on that model, then creates the window and loads the accelerators.
 * A failure there leaves Status at -1, and the frame is not shown.
 */
#include "shell/app.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QStyleFactory>

#include "platform/dialog.h"

namespace kaldora {

void SetUpLook(QApplication& app) {
    // the name under which the frame keeps its size and place
    QCoreApplication::setOrganizationName(QStringLiteral("Kaldora"));
    // The frame's default QSettings finds its store by these two names; changing either one loses
    // the saved geometry.
    QCoreApplication::setApplicationName(QStringLiteral("Kaldora"));
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setFont(platform::DialogFont());
}

QStringList FilesFromArguments(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Kaldora: minimum-cost network flow with the dual network simplex method"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"),
                                 QStringLiteral("problem files to open in editor windows"),
                                 QStringLiteral("[FILE...]"));
    // An unknown option also ends the program here, with an error message.
    parser.process(arguments);
    QStringList files;
    for (const QString& f : parser.positionalArguments()) files << QFileInfo(f).absoluteFilePath();
    return files;
}

TMDIFileApp::TMDIFileApp(platform::UserServices& services) : Services(services) {}

// The frame holds references to M and Services, so it must go before them.
TMDIFileApp::~TMDIFileApp() { MainWindow.reset(); }

void TMDIFileApp::InitMainWindow() {
    M.firsttime1 = M.firsttime2 = M.firsttime3 = M.firsttime4 = true;
    M.firstBB = true;
    M.VensterKeuze = VensterSelectie{};
    M.VensterKeuze.indeling = Vensterindeling::Trapsgewijs;
    M.dialogBuffer = TTransferBuffer{};
    M.OptionsBuffer = TOptionsTransferBuf{};
    M.TakKeuze = KeuzeUitgaandeTak::Classic;
    MainWindow = std::make_unique<TMDIFileWindow>(M, Services);
}

void TMDIFileApp::InitInstance() {
    if (!MainWindow || !MainWindow->Create()) {
        Status = -1;
        return;
    }
    if (!MainWindow->LoadAccelerators(QStringLiteral("Menu_Acc"))) Status = -1;
}

bool TMDIFileApp::Start() {
    InitMainWindow();
    InitInstance();
    if (Status != 0) return false;
    MainWindow->MainWindow()->show();
    // Measures the client widget, so it follows show(), which gives the widget its laid-out size.
    MainWindow->LayoutClient();
    return true;
}

void TMDIFileApp::OpenFiles(const QStringList& files) {
    if (!MainWindow) return;
    // A file whose editor cannot be created is passed over; the rest still open.
    for (const QString& f : files) MainWindow->OpenEditor(f);
}

}  // namespace kaldora
