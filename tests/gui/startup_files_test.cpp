// `kaldora FILE...`: the files named on the command line (as a file manager
// passes them on a double-click) open in editor windows once the frame shows.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "desktop.h"
#include "shell/app.h"
#include "shell/editor.h"
#include "shell/frame.h"

namespace kaldora::test {
namespace {

class StartupFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        oldDir_ = QDir::currentPath();
        QDir::setCurrent(tmp_.path());
        write("lesson.znp", "Lesson one\nProblem:             2\nARCS\n   a b 1 0 5\nEND\n");
        write("WATER.GNP", "Water\n");
    }
    void TearDown() override {
        app_.reset();
        Settle();
        QDir::setCurrent(oldDir_);
    }
    void write(const char* name, const QByteArray& text) {
        QFile f(QDir(tmp_.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // What main does: the arguments read, the frame started and shown, then
    // the files opened.
    void start(const QStringList& args) {
        const QStringList files = FilesFromArguments(QStringList{QStringLiteral("kaldora")} + args);
        app_ = std::make_unique<TMDIFileApp>(svc);
        ASSERT_TRUE(app_->Start());
        Settle();
        app_->OpenFiles(files);
        Settle();
    }
    TMDIFileWindow& frame() { return *app_->MainWindow; }
    QString abs(const char* name) { return QDir(tmp_.path()).filePath(QString::fromLatin1(name)); }

    platform::ScriptedServices svc;
    std::unique_ptr<TMDIFileApp> app_;
    QTemporaryDir tmp_;

private:
    QString oldDir_;
};

TEST_F(StartupFiles, EachFileOpensInItsEditorTheLastActive) {
    // one name relative to the current folder, one absolute, as a file manager gives it
    start({QStringLiteral("lesson.znp"), abs("WATER.GNP")});
    ASSERT_TRUE(frame().MainWindow()->isVisible());
    std::vector<platform::Window*> children = frame().MDIChildren();
    ASSERT_EQ(children.size(), 2u);
    auto* first = dynamic_cast<TFileEditor*>(children[0]);
    auto* second = dynamic_cast<TFileEditor*>(children[1]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Caption(), abs("lesson.znp"));
    EXPECT_EQ(first->Editor()->toPlainText(),
              "Lesson one\nProblem:             2\nARCS\n   a b 1 0 5\nEND\n");
    EXPECT_EQ(second->Caption(), abs("WATER.GNP"));
    EXPECT_EQ(second->Editor()->toPlainText(), "Water\n");
    EXPECT_EQ(frame().GetActiveChild(), second);
    EXPECT_EQ(frame().EditorCount(), 2);
    EXPECT_TRUE(svc.boxes.empty());
    // the editing commands came on as for File Open
    QAction* save = platform::FindMenuItem(frame().theMenu, cm_FileSave);
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->isEnabled());
}

TEST_F(StartupFiles, StartKaldoraProposesTheFileOpenedFromTheCommandLine) {
    start({QStringLiteral("lesson.znp")});
    svc.dialogAnswers.push_back([](platform::Dialog&) { return platform::IDCANCEL; });
    QAction* startItem = platform::FindMenuItem(frame().theMenu, cm_StartKaldora);
    ASSERT_NE(startItem, nullptr);
    startItem->trigger();
    Settle();
    EXPECT_EQ(svc.dialogs.size(), 1u);
    EXPECT_EQ(app_->M.dialogBuffer.Inputfile, "lesson.znp");
    EXPECT_EQ(app_->M.dialogBuffer.RBZuiver, 1);
}

// A name that is not there yet opens an empty editor that saves under it;
// one that names no regular file (a folder, a pipe with no writer, which
// would block the program) says so and opens no editor.
TEST_F(StartupFiles, AMissingNameOpensEmptyAFolderOrPipeOpensNothing) {
    QDir(tmp_.path()).mkdir(QStringLiteral("lessons"));
    ASSERT_EQ(::mkfifo(abs("pipe.znp").toLocal8Bit().constData(), 0600), 0);
    start({QStringLiteral("new.znp"), QStringLiteral("lessons"), QStringLiteral("pipe.znp")});
    ASSERT_EQ(svc.boxes.size(), 3u);
    EXPECT_TRUE(svc.boxes[0].text.contains(abs("new.znp")));
    EXPECT_EQ(svc.boxes[1].text, abs("lessons") + " is geen gewoon bestand.");
    EXPECT_EQ(svc.boxes[2].text, abs("pipe.znp") + " is geen gewoon bestand.");
    std::vector<platform::Window*> children = frame().MDIChildren();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(frame().MDIClient()->subWindowList().size(), 1);
    auto* e = dynamic_cast<TFileEditor*>(children[0]);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Caption(), abs("new.znp"));
    EXPECT_EQ(frame().EditorCount(), 1);
    e->Editor()->insertPlainText("New lesson\n");
    QAction* save = platform::FindMenuItem(frame().theMenu, cm_FileSave);
    ASSERT_NE(save, nullptr);
    save->trigger();
    Settle();
    QFile written(abs("new.znp"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "New lesson\n");
}

TEST_F(StartupFiles, NoArgumentsNoEditor) {
    start({});
    EXPECT_TRUE(frame().MDIChildren().empty());
    EXPECT_EQ(frame().EditorCount(), 0);
}

}  // namespace
}  // namespace kaldora::test
