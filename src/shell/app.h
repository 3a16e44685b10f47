// The application object: start-up in the old order (splash, main window
// with both menus and the default settings, accelerators), the message loop,
// and the end.
#pragma once

#include <QStringList>
#include <memory>

#include "model/model.h"
#include "platform/services.h"
#include "shell/frame.h"

class QApplication;

namespace kaldora {

// Font and style the whole program uses, so that every window looks alike
// on every machine.
void SetUpLook(QApplication& app);

// The problem files named on the command line (`kaldora FILE...`, as a file
// manager starts it on a double-click), as absolute paths. --help and
// --version are answered on the console and end the program.
QStringList FilesFromArguments(const QStringList& arguments);

class TMDIFileApp {
public:
    TMDIFileApp(platform::UserServices& services);
    ~TMDIFileApp();

    // Sets the defaults and makes the frame (not yet shown).
    void InitMainWindow();
    // Loads the accelerators; Status becomes -1 when they are missing.
    void InitInstance();
    // Both, and shows the frame; false when the program cannot start.
    bool Start();
    // Opens an editor on each file, as File Open does; the last one is active.
    void OpenFiles(const QStringList& files);

    const QString Name = QStringLiteral("Kaldora");
    int Status = 0;
    Model M;
    platform::UserServices& Services;
    std::unique_ptr<TMDIFileWindow> MainWindow;
};

}  // namespace kaldora
