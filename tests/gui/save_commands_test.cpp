// Save Solution and Save Network through the menu after a real run, and
// their failures: a read-only folder, the problem file deleted before saving,
// a folder where the file was, a full disk and a write the system refuses.
// Each failure shows an error in the current language, leaves the problem
// file byte for byte as it was and leaves no temporary file behind; the
// program goes on.
#include "desktop.h"

#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>

#include "platform/filewindow.h"
#include "run/dialogs/start_dialog.h"

namespace kaldora::test {
namespace {

class SaveCmd : public Desktop {
protected:
    void TearDown() override {
        for (const QString& m : mounts_) ::umount2(QFile::encodeName(m).constData(), MNT_DETACH);
        if (!readOnly_.isEmpty())
            QFile::setPermissions(readOnly_,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir::setCurrent(dir());
        Desktop::TearDown();
    }
    // A folder of its own for the run, the current folder while it runs.
    QString folder(const QString& name) {
        QDir(dir()).mkpath(name);
        return QDir(dir()).filePath(name);
    }
    void putProblem(const QString& where) {
        QFile src(QStringLiteral(KALDORA_EXAMPLES "/prob01.znp"));
        ASSERT_TRUE(src.open(QIODevice::ReadOnly));
        QFile f(QDir(where).filePath(QStringLiteral("prob01.znp")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(src.readAll());
    }
    // Solves prob01.znp in `where` through Start, as a user would.
    void runIn(const QString& where) {
        QDir::setCurrent(where);
        svc.dialogAnswers.push_back([](platform::Dialog& d) {
            d.SetDlgItemText(id_inputf, QStringLiteral("prob01.znp"));
            d.CheckDlgButton(id_direct, true);
            return platform::IDOK;
        });
        choose(cm_StartKaldora);
        ASSERT_TRUE(M().optimal) << M().gegevens.error;
        svc.boxes.clear();
        svc.dialogs.clear();
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    static QStringList temporaries(const QString& where) {
        return QDir(where)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
            .filter(QStringLiteral("kaldora-save"));
    }
    bool mountTmpfs(const QString& where, const char* options) {
        if (::geteuid() != 0) return false;
        if (::mount("tmpfs", QFile::encodeName(where).constData(), "tmpfs", 0, options) != 0)
            return false;
        mounts_ << where;
        return true;
    }
    // The folder read-only: a read-only bind mount for root (who may write
    // anywhere), the permissions for anyone else.
    bool makeReadOnly(const QString& where) {
        const QByteArray p = QFile::encodeName(where);
        if (::geteuid() == 0) {
            if (::mount(p.constData(), p.constData(), nullptr, MS_BIND, nullptr) != 0) return false;
            mounts_ << where;
            return ::mount(nullptr, p.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                           nullptr) == 0;
        }
        readOnly_ = where;
        return QFile::setPermissions(where, QFile::ReadOwner | QFile::ExeOwner);
    }
    // The box a failed save showed.
    void expectError(bool dutch, const QString& reason) {
        ASSERT_EQ(svc.boxes.size(), 1u);
        const auto& b = svc.boxes[0];
        EXPECT_EQ(b.caption,
                  dutch ? QStringLiteral("Kaldora Foutmelding") : QStringLiteral("Kaldora Error"));
        EXPECT_EQ(b.style, platform::MB_OK | platform::MB_ICONSTOP);
        EXPECT_TRUE(b.text.startsWith(dutch ? QStringLiteral("Het probleembestand ")
                                            : QStringLiteral("The problem file ")))
            << b.text.toStdString();
        EXPECT_TRUE(b.text.contains(QStringLiteral("prob01.znp")));
        EXPECT_TRUE(b.text.contains(reason)) << b.text.toStdString();
        svc.boxes.clear();
    }
    // The program goes on: the next run still solves.
    void expectGoesOn(const QString& where) {
        QDir::setCurrent(where);
        EXPECT_TRUE(enabled(cm_StartKaldora));
        EXPECT_TRUE(enabled(cm_SaveSolution));
    }

    QStringList mounts_;
    QString readOnly_;
};

TEST_F(SaveCmd, SolutionThroughTheMenuIsTheNextRunsStart) {
    const QString w = folder(QStringLiteral("run"));
    putProblem(w);
    const QByteArray before = read(QDir(w).filePath("prob01.znp"));
    runIn(w);
    choose(cm_SaveSolution);
    EXPECT_TRUE(svc.boxes.empty());
    const QByteArray after = read(QDir(w).filePath("prob01.znp"));
    // everything before END kept, a START section written in its place
    const int end = before.indexOf("END");
    EXPECT_EQ(after.left(end), before.left(end));
    EXPECT_TRUE(after.mid(end).startsWith("START\n"));
    EXPECT_TRUE(after.endsWith("END\n"));
    EXPECT_EQ(after.count('\n') - before.count('\n'), 1 + M().m);
    EXPECT_TRUE(temporaries(w).isEmpty());
    const double value = M().value;
    runIn(w);
    EXPECT_EQ(M().initname, "input");
    EXPECT_EQ(M().counter, 1);  // optimal at its first step
    EXPECT_NEAR(M().value, value, 1e-9);
}

// Before a run and after a failed load there is no solution to save: the
// items are greyed and choosing them changes nothing.
TEST_F(SaveCmd, GreyedWithoutARun) {
    const QString w = folder(QStringLiteral("idle"));
    putProblem(w);
    const QByteArray before = read(QDir(w).filePath("prob01.znp"));
    EXPECT_FALSE(enabled(cm_SaveSolution));
    EXPECT_FALSE(enabled(cm_SaveNetwork));
    choose(cm_SaveSolution);
    choose(cm_SaveNetwork);
    EXPECT_TRUE(svc.boxes.empty());
    EXPECT_EQ(read(QDir(w).filePath("prob01.znp")), before);
    QDir::setCurrent(w);
    svc.dialogAnswers.push_back([](platform::Dialog& d) {
        d.SetDlgItemText(id_inputf, QStringLiteral("missing.znp"));
        return platform::IDOK;
    });
    choose(cm_StartKaldora);
    EXPECT_FALSE(enabled(cm_SaveSolution));
}

TEST_F(SaveCmd, NetworkThroughTheMenuWritesTheWindowsPositions) {
    const QString w = folder(QStringLiteral("net"));
    putProblem(w);
    runIn(w);
    click(cm_Network);
    ASSERT_TRUE(enabled(cm_SaveNetwork));
    M().NWC[1] = TLongPoint{123, 456};
    choose(cm_SaveNetwork);
    EXPECT_TRUE(svc.boxes.empty());
    const QByteArray after = read(QDir(w).filePath("prob01.znp"));
    EXPECT_TRUE(after.contains("COORDINATES\n"));
    EXPECT_TRUE(after.contains(QByteArray("   ") +
                               QByteArray::fromStdString(M().nodename[1]).rightJustified(4) +
                               "    123    544\n"))
        << after.toStdString();
    EXPECT_TRUE(temporaries(w).isEmpty());
}

// An editor open on the problem file shows what a save wrote; one with
// changes of its own keeps them, and the user is told that saving them would
// undo the save.
TEST_F(SaveCmd, AnEditorOnTheProblemFileShowsTheSavedText) {
    const QString w = folder(QStringLiteral("edit"));
    putProblem(w);
    runIn(w);
    const QString file = QDir(w).filePath("prob01.znp");
    auto* e = dynamic_cast<platform::FileWindow*>(frame().OpenEditor(file));
    ASSERT_NE(e, nullptr);
    choose(cm_SaveSolution);
    EXPECT_TRUE(svc.boxes.empty());
    EXPECT_TRUE(e->Editor()->toPlainText().contains(QStringLiteral("START\n")));
    EXPECT_EQ(e->Editor()->toPlainText().toUtf8(), read(file));
    EXPECT_FALSE(e->IsModified());
    for (bool dutch : {true, false}) {
        choose(dutch ? cm_Dutch : cm_English);
        e->Editor()->appendPlainText(QStringLiteral("   my note"));
        const QString mine = e->Editor()->toPlainText();
        click(cm_Network);
        choose(cm_SaveNetwork);
        ASSERT_EQ(svc.boxes.size(), 1u);
        EXPECT_EQ(svc.boxes[0].caption, dutch ? QStringLiteral("Kaldora Mededeling")
                                              : QStringLiteral("Kaldora Information"));
        EXPECT_TRUE(svc.boxes[0].text.contains(QStringLiteral("prob01.znp")));
        EXPECT_TRUE(svc.boxes[0].text.contains(dutch ? QStringLiteral("overschrijft")
                                                     : QStringLiteral("overwrites")));
        svc.boxes.clear();
        EXPECT_EQ(e->Editor()->toPlainText(), mine);
        EXPECT_TRUE(read(file).contains("COORDINATES"));
        e->Editor()->undo();
        e->Editor()->document()->setModified(false);
    }
}

TEST_F(SaveCmd, ReadOnlyFolderShowsAnErrorAndKeepsTheFile) {
    const QString w = folder(QStringLiteral("ro"));
    putProblem(w);
    runIn(w);
    const QByteArray before = read(QDir(w).filePath("prob01.znp"));
    if (!makeReadOnly(w)) GTEST_SKIP() << "this machine cannot make a read-only folder";
    choose(cm_SaveSolution);
    expectError(true, QStringLiteral("geen toestemming om te schrijven"));
    choose(cm_English);
    click(cm_Network);
    choose(cm_SaveNetwork);
    expectError(false, QStringLiteral("no permission to write"));
    EXPECT_EQ(read(QDir(w).filePath("prob01.znp")), before);
    EXPECT_TRUE(temporaries(w).isEmpty());
    expectGoesOn(w);
}

TEST_F(SaveCmd, ProblemFileDeletedBeforeSaving) {
    const QString w = folder(QStringLiteral("gone"));
    putProblem(w);
    runIn(w);
    ASSERT_TRUE(QFile::remove(QDir(w).filePath("prob01.znp")));
    choose(cm_SaveSolution);
    expectError(true, QStringLiteral("bestaat niet"));
    EXPECT_FALSE(QFile::exists(QDir(w).filePath("prob01.znp")));  // not made anew
    EXPECT_TRUE(temporaries(w).isEmpty());
    expectGoesOn(w);
}

TEST_F(SaveCmd, FolderWhereTheFileWas) {
    const QString w = folder(QStringLiteral("dir"));
    putProblem(w);
    runIn(w);
    choose(cm_English);
    ASSERT_TRUE(QFile::remove(QDir(w).filePath("prob01.znp")));
    ASSERT_TRUE(QDir(w).mkdir(QStringLiteral("prob01.znp")));
    choose(cm_SaveSolution);
    expectError(false, QStringLiteral("a folder has that name"));
    EXPECT_TRUE(QFileInfo(QDir(w).filePath("prob01.znp")).isDir());
    EXPECT_TRUE(temporaries(w).isEmpty());
    expectGoesOn(w);
}

TEST_F(SaveCmd, FullDisk) {
    const QString w = folder(QStringLiteral("full"));
    if (!mountTmpfs(w, "size=64k")) GTEST_SKIP() << "this machine cannot mount a small filesystem";
    putProblem(w);
    runIn(w);
    const QByteArray before = read(QDir(w).filePath("prob01.znp"));
    {
        QFile filler(QDir(w).filePath("filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {}
        const QByteArray byte(1, 'x');
        while (filler.write(byte) == 1) {}
    }
    choose(cm_SaveSolution);
    expectError(true, QStringLiteral("de schijf is vol"));
    EXPECT_EQ(read(QDir(w).filePath("prob01.znp")), before);
    EXPECT_TRUE(temporaries(w).isEmpty());
    QFile::remove(QDir(w).filePath("filler"));
    choose(cm_SaveSolution);  // with room again it saves
    EXPECT_TRUE(svc.boxes.empty());
    EXPECT_TRUE(read(QDir(w).filePath("prob01.znp")).contains("START"));
}

// A write the system refuses halfway (the file-size limit a process may be
// given): a real write error on any machine.
TEST_F(SaveCmd, WriteRefusedHalfway) {
    const QString w = folder(QStringLiteral("limit"));
    putProblem(w);
    runIn(w);
    const QByteArray before = read(QDir(w).filePath("prob01.znp"));
    ASSERT_GT(before.size(), 200);
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 200;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    choose(cm_SaveSolution);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    expectError(true, QStringLiteral("de schijf is vol"));
    EXPECT_EQ(read(QDir(w).filePath("prob01.znp")), before);
    EXPECT_TRUE(temporaries(w).isEmpty());
    expectGoesOn(w);
}

}  // namespace
}  // namespace kaldora::test
