#include "shell/app.h"

#include <QApplication>
#include <QStyleFactory>

#include "platform/dialog.h"

namespace kaldora {

void SetUpLook(QApplication& app) {
    // the name under which the frame keeps its size and place
    QCoreApplication::setOrganizationName(QStringLiteral("Kaldora"));
    QCoreApplication::setApplicationName(QStringLiteral("Kaldora"));
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setFont(platform::DialogFont());
}

TMDIFileApp::TMDIFileApp(platform::UserServices& services) : Services(services) {}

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
    MainWindow->LayoutClient();
    return true;
}

}  // namespace kaldora
