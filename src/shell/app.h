// The application object: start-up in the old order (splash, main window
// with both menus and the default settings, accelerators), the message loop,
// and the end.
#pragma once

#include <memory>

#include "model/model.h"
#include "platform/services.h"
#include "shell/frame.h"

class QApplication;

namespace kaldora {

// Font and style the whole program uses, so that every window looks alike
// on every machine.
void SetUpLook(QApplication& app);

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

    const QString Name = QStringLiteral("Kaldora");
    int Status = 0;
    Model M;
    platform::UserServices& Services;
    std::unique_ptr<TMDIFileWindow> MainWindow;
};

}  // namespace kaldora
