// Kaldora for Windows: the desktop program.
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <cstdio>
#include <exception>

#include "model/textfile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "platform/splash.h"
#include "shell/app.h"

namespace {

// No exception may leave an event handler into Qt's event loop (Qt cannot
// unwind through it): one that escapes a handler is shown in a message box
// and the program goes on; the handler's command has ended.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            Report(e.what());
        } catch (...) {
            Report("unexpected error");
        }
        return false;
    }

private:
    static void Report(const char* what) {
        std::fprintf(stderr, "kaldora: %s\n", what);
        QMessageBox::critical(nullptr, QStringLiteral("Kaldora"),
                              QStringLiteral("Kaldora: ") + QString::fromUtf8(what));
    }
};

int Main(int argc, char** argv) {
    // a write past the file-size limit is a write error the boxes report,
    // not a signal that ends the program with its temporary files left
    kaldora::IgnoreFileSizeSignal();
    Application qapp(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(KALDORA_VERSION));
    // the installed desktop entry, so that a desktop shows its name and icon for the windows
    QGuiApplication::setDesktopFileName(QStringLiteral("kaldora"));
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

}  // namespace

// Whatever escapes start-up or the end of the program is reported, never an
// uncaught exception.
int main(int argc, char** argv) {
    try {
        return Main(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kaldora: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "kaldora: unexpected error\n");
    }
    return 1;
}
