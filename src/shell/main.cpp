// Kaldora for Windows: the desktop program.
#include <QApplication>
#include <QMainWindow>

#include "platform/resources.h"
#include "platform/services.h"
#include "platform/splash.h"
#include "shell/app.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(KALDORA_VERSION));
    const QStringList files = kaldora::FilesFromArguments(QApplication::arguments());
    kaldora::SetUpLook(qapp);
    // 1. the splash, centred on the screen
    auto splash = std::make_unique<kaldora::platform::Splash>(kaldora::platform::LoadBitmap(1100));
    splash->show();
    qapp.processEvents();
    // 2.-6. the application and its frame
    kaldora::platform::QtServices services;
    kaldora::TMDIFileApp app(services);
    if (!app.Start()) return 1;
    // 7. the splash goes; the files named on the command line open in
    // editors; the message loop runs
    splash.reset();
    app.OpenFiles(files);
    return qapp.exec();
}
