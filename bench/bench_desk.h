// The desktop program on a problem solved at once, offscreen, for the view
// benchmarks: a folder of its own as the current folder, the problem file
// written there, the frame at the given size, and Start answered with the
// file, a report beside it and the run at once (a generalized problem is
// written as bench.gnp and started as one).
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "platform/services.h"
#include "run/dialogs/start_dialog.h"
#include "shell/app.h"
#include "shell/frame.h"

struct SolvedDesk {
    QTemporaryDir dir;
    kaldora::platform::ScriptedServices svc;
    std::unique_ptr<kaldora::TMDIFileApp> app;

    SolvedDesk(const std::string& problemText, int width, int height, bool generalized = false) {
        using namespace kaldora;
        QDir::setCurrent(dir.path());
        const QString file =
            generalized ? QStringLiteral("bench.gnp") : QStringLiteral("bench.znp");
        QFile f(QDir(dir.path()).filePath(file));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray::fromStdString(problemText));
        f.close();
        app = std::make_unique<TMDIFileApp>(svc);
        app->Start();
        frame().MainWindow()->resize(width, height);
        svc.dialogAnswers.push_back([=](platform::Dialog& d) {
            d.SetDlgItemText(id_inputf, file);
            if (generalized) d.CheckDlgButton(id_generalized, true);
            d.SetDlgItemText(id_outputf, QStringLiteral("bench.out"));
            d.CheckDlgButton(id_direct, true);
            return platform::IDOK;
        });
        frame().CMStartKaldora();
    }
    ~SolvedDesk() { QDir::setCurrent(QDir::tempPath()); }
    kaldora::TMDIFileWindow& frame() { return *app->MainWindow; }
};
