// The editor windows: titles, Save As, the prompt before closing changed
// text, failed writes, find and replace, Open.
#include "desktop.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>

namespace kaldora::test {
namespace {

class E : public Desktop {
protected:
    TFileEditor* open(const QString& file = {}) {
        frame().OpenEditor(file);
        return dynamic_cast<TFileEditor*>(frame().GetActiveChild());
    }
    QByteArray read(const QString& name) {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(E, UntitledEditorProposesUntitledZnpWithThePureFilterFirst) {
    TFileEditor* e = open();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetClassName(), "FileEditor");
    EXPECT_EQ(e->Caption(), "(Naamloos)");
    EXPECT_TRUE(e->WindowTitle.isEmpty());
    choose(cm_FileSaveAs);
    ASSERT_EQ(svc.fileRequests.size(), 1u);
    const platform::FileRequest& r = svc.fileRequests[0];
    EXPECT_EQ(r.file, "untitled.znp");
    EXPECT_EQ(r.filterIndex, 1);
    EXPECT_EQ(r.title, "Opslaan als");
    EXPECT_TRUE(r.save);
    auto pairs = platform::FilterPairs(r.filter);
    ASSERT_EQ(pairs.size(), 4u);
    EXPECT_EQ(pairs[0].first, "Zuivere Netwerken (*.ZNP;*.PNP)");
    EXPECT_EQ(pairs[0].second, "*.ZNP;*.PNP");
    // the language of the next Save As follows the switch
    choose(cm_English);
    choose(cm_FileSaveAs);
    EXPECT_EQ(svc.fileRequests[1].title, "Save as");
    EXPECT_EQ(platform::FilterPairs(svc.fileRequests[1].filter)[0].first,
              "Pure Networks (*.ZNP;*.PNP)");
}

TEST_F(E, SaveAsWritesTheTextAndRetitles) {
    TFileEditor* e = open();
    e->Editor()->insertPlainText("Title\n");
    svc.fileAnswers.push_back(path("new.znp"));
    choose(cm_FileSaveAs);
    EXPECT_EQ(read("new.znp"), "Title\n");
    EXPECT_EQ(e->WindowTitle, path("new.znp"));
    EXPECT_EQ(e->Caption(), path("new.znp"));
    EXPECT_FALSE(e->IsModified());
    // the next Save As proposes the bare name
    choose(cm_FileSaveAs);
    EXPECT_EQ(svc.fileRequests.back().file, "new.znp");
    // Save writes to the same file
    e->Editor()->insertPlainText("more\n");
    choose(cm_FileSave);
    EXPECT_EQ(read("new.znp"), "Title\nmore\n");
}

// Save As opens in the folder of the file, also when that is not the
// current folder (a file named on the command line).
TEST_F(E, SaveAsOpensInTheFilesOwnFolder) {
    QDir().mkpath(path("lessons"));
    writeFile("lessons/one.znp", "One\n");
    TFileEditor* e = open(path("lessons/one.znp"));
    ASSERT_NE(e, nullptr);
    svc.fileAnswers.push_back(QString());
    choose(cm_FileSaveAs);
    ASSERT_EQ(svc.fileRequests.size(), 1u);
    EXPECT_EQ(svc.fileRequests[0].file, "one.znp");
    EXPECT_EQ(QDir(svc.fileRequests[0].initialDir), QDir(path("lessons")));
    // an untitled file: the current folder
    open();
    choose(cm_FileSaveAs);
    ASSERT_EQ(svc.fileRequests.size(), 2u);
    EXPECT_TRUE(svc.fileRequests[1].initialDir.isEmpty());
}

TEST_F(E, FailedWriteShowsAnErrorAndKeepsTheText) {
    TFileEditor* e = open();
    e->Editor()->insertPlainText("precious");
    svc.fileAnswers.push_back(path("no/such/dir/x.znp"));
    choose(cm_FileSaveAs);
    ASSERT_EQ(svc.boxes.size(), 1u);
    EXPECT_EQ(svc.boxes[0].style & platform::MB_ICONMASK, platform::MB_ICONSTOP);
    EXPECT_TRUE(e->FileName().isEmpty());
    EXPECT_TRUE(e->IsModified());
    // closing still asks; Yes tries to save, the save is cancelled: it stays
    svc.boxAnswers.push_back(platform::IDYES);
    svc.fileAnswers.push_back(QString());
    EXPECT_FALSE(e->CloseWindow());
    EXPECT_EQ(frame().EditorCount(), 1);
    EXPECT_EQ(e->Editor()->toPlainText(), "precious");
}

// Save never writes silently over changes made to the file since the window
// read it, whether another program or another window of this one made them.
TEST_F(E, SaveAsksBeforeReplacingAFileChangedSinceItWasRead) {
    writeFile("lesson.znp", "Lesson\n");
    TFileEditor* first = open(path("lesson.znp"));
    TFileEditor* second = open(path("lesson.znp"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    writeFile("lesson.znp", "Lesson, the teacher's version\n");
    // the first window's Save: asked, No keeps the file and the window's text
    frame().ActivateChild(first);
    first->Editor()->moveCursor(QTextCursor::End);
    first->Editor()->insertPlainText("mine\n");
    svc.boxAnswers.push_back(platform::IDNO);
    choose(cm_FileSave);
    ASSERT_EQ(svc.boxes.size(), 1u);
    EXPECT_EQ(svc.boxes[0].style, platform::MB_YESNO | platform::MB_ICONEXCLAMATION);
    EXPECT_TRUE(svc.boxes[0].text.contains(path("lesson.znp")));
    EXPECT_EQ(read("lesson.znp"), "Lesson, the teacher's version\n");
    EXPECT_TRUE(first->IsModified());
    // closing it: Yes to save, No to replacing: it stays open, nothing written
    svc.boxAnswers = {platform::IDYES, platform::IDNO};
    choose(cm_CloseChildren);
    EXPECT_EQ(frame().EditorCount(), 2);
    EXPECT_EQ(read("lesson.znp"), "Lesson, the teacher's version\n");
    // Yes replaces; the next Save of the same window asks nothing
    svc.boxes.clear();
    frame().ActivateChild(first);
    svc.boxAnswers.push_back(platform::IDYES);
    click(cm_FileSave);
    EXPECT_EQ(svc.boxes.size(), 1u);
    EXPECT_EQ(read("lesson.znp"), "Lesson\nmine\n");
    first->Editor()->insertPlainText("more\n");
    choose(cm_FileSave);
    EXPECT_EQ(svc.boxes.size(), 1u);
    EXPECT_EQ(read("lesson.znp"), "Lesson\nmine\nmore\n");
    // the second window still holds the text of before: its Save asks too
    frame().ActivateChild(second);
    second->Editor()->insertPlainText("theirs ");
    choose(cm_English);
    svc.boxes.clear();
    choose(cm_FileSave);
    ASSERT_EQ(svc.boxes.size(), 1u);
    EXPECT_TRUE(svc.boxes[0].text.startsWith("The file "));
    EXPECT_EQ(read("lesson.znp"), "Lesson\nmine\nmore\n");
}

// A file in Latin-1 (an old problem file with "café" in a name) keeps its
// bytes; a character that Latin-1 cannot hold makes the file UTF-8 rather
// than a "?", and the file reads back as the text that was saved. A UTF-8
// file keeps its byte-order mark.
TEST_F(E, ALatin1FileKeepsItsEncodingUnlessATypedCharacterNeedsAnother) {
    const struct {
        QByteArray before;
        const char* typed;
        QByteArray saved;
    } cases[] = {
        {"caf\xe9\n", "\xc3\xa9 ", QByteArray("\xe9 caf\xe9\n")},
        {"caf\xe9\n", "\xe2\x82\xac ", QByteArray("\xe2\x82\xac caf\xc3\xa9\n")},
        {"\xef\xbb\xbf" "caf\xc3\xa9\n", "\xc3\xa9 ", "\xef\xbb\xbf\xc3\xa9 caf\xc3\xa9\n"},
        {"caf\xc3\xa9\n", "\xc3\xa9 ", "\xc3\xa9 caf\xc3\xa9\n"},
    };
    for (const auto& c : cases) {
        writeFile("cafe.znp", c.before);
        TFileEditor* e = open(path("cafe.znp"));
        ASSERT_NE(e, nullptr);
        // typed as a keyboard with these keys gives them
        for (QChar ch : QString::fromUtf8(c.typed))
            QTest::sendKeyEvent(QTest::Click, e->Editor(), Qt::Key_unknown, QString(ch),
                                Qt::NoModifier);
        choose(cm_FileSave);
        EXPECT_EQ(read("cafe.znp"), c.saved) << c.typed;
        const QString text = e->Editor()->toPlainText();
        choose(cm_CloseChildren);
        e = open(path("cafe.znp"));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Editor()->toPlainText(), text);
        choose(cm_CloseChildren);
    }
    EXPECT_TRUE(svc.boxes.empty());
}

TEST_F(E, ClosingChangedTextAsksFirst) {
    TFileEditor* e = open();
    e->Editor()->insertPlainText("draft");
    svc.boxAnswers.push_back(platform::IDCANCEL);
    choose(cm_CloseChildren);
    EXPECT_EQ(frame().EditorCount(), 1);
    ASSERT_EQ(svc.boxes.size(), 1u);
    EXPECT_EQ(svc.boxes[0].style, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
    // Exit asks too, and Cancel keeps the program open
    svc.boxAnswers.push_back(platform::IDCANCEL);
    choose(cm_Exit);
    EXPECT_TRUE(frame().MainWindow()->isVisible());
    // Yes with a file name saves and closes
    svc.boxAnswers.push_back(platform::IDYES);
    svc.fileAnswers.push_back(path("draft.znp"));
    choose(cm_CloseChildren);
    EXPECT_EQ(frame().EditorCount(), 0);
    EXPECT_EQ(read("draft.znp"), "draft");
}

TEST_F(E, OpenReadsTheFileAndMakesItsFolderCurrent) {
    QDir().mkpath(path("work"));
    writeFile("work/NET1.ZNP", "line one\r\nline two\r\n");
    svc.fileAnswers.push_back(path("work/NET1.ZNP"));
    click(cm_MDIFileOpen);
    auto* e = dynamic_cast<TFileEditor*>(frame().GetActiveChild());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(svc.fileRequests[0].title, "Openen");
    EXPECT_EQ(svc.fileRequests[0].flags & platform::OFN_FILEMUSTEXIST, platform::OFN_FILEMUSTEXIST);
    EXPECT_EQ(e->Editor()->toPlainText(), "line one\nline two\n");
    EXPECT_EQ(e->WindowTitle, path("work/NET1.ZNP"));
    EXPECT_EQ(QDir::currentPath(), QDir(path("work")).absolutePath());
    EXPECT_FALSE(e->IsModified());
    // line ends are kept as they were
    e->Editor()->moveCursor(QTextCursor::End);
    e->Editor()->insertPlainText("three\n");
    choose(cm_FileSave);
    EXPECT_EQ(read("work/NET1.ZNP"), "line one\r\nline two\r\nthree\r\n");
}

TEST_F(E, OpenIsRefusedDuringARunAndAMissingFileShowsAnError) {
    frame().StartMenuItems(false);
    click(cm_MDIFileOpen);
    EXPECT_TRUE(svc.fileRequests.empty());
    frame().StartMenuItems(true);
    TFileEditor* e = open(path("absent.znp"));
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(svc.boxes.size(), 1u);
    EXPECT_TRUE(svc.boxes[0].text.contains("absent.znp"));
}

TEST_F(E, EditCommandsAndTheirKeys) {
    TFileEditor* e = open();
    QPlainTextEdit* ed = e->Editor();
    ed->insertPlainText("alpha beta");
    choose(cm_EditClear);
    EXPECT_EQ(ed->toPlainText(), "");
    choose(cm_EditUndo);
    EXPECT_EQ(ed->toPlainText(), "alpha beta");
    ed->selectAll();
    QTest::keyClick(ed, Qt::Key_Delete, Qt::ControlModifier);  // Ctrl+Del: clear all
    EXPECT_EQ(ed->toPlainText(), "");
    QTest::keyClick(ed, Qt::Key_Backspace, Qt::AltModifier);  // Alt+BkSp: undo
    EXPECT_EQ(ed->toPlainText(), "alpha beta");
}

TEST_F(E, FindReplaceAndFindNext) {
    TFileEditor* e = open();
    QPlainTextEdit* ed = e->Editor();
    ed->insertPlainText("ARC a\nARC b\narc c\n");
    ed->moveCursor(QTextCursor::Start);
    svc.dialogAnswers.push_back([](platform::Dialog& d) {
        EXPECT_EQ(d.TemplateName(), "SDSearchNL");
        d.SetDlgItemText(100, "ARC");
        d.CheckDlgButton(101, true);
        return platform::IDOK;
    });
    choose(cm_EditFind);
    EXPECT_EQ(ed->textCursor().selectionStart(), 0);
    key(Qt::Key_F3, ed);  // F3: the next one
    EXPECT_EQ(ed->textCursor().selectionStart(), 6);
    key(Qt::Key_F3, ed);  // case sensitive: "arc" does not count
    EXPECT_EQ(svc.boxes.size(), 1u);
    // replace all without asking
    ed->moveCursor(QTextCursor::Start);
    svc.dialogAnswers.push_back([](platform::Dialog& d) {
        d.SetDlgItemText(100, "arc");
        d.SetDlgItemText(102, "EDGE");
        d.CheckDlgButton(101, false);
        d.CheckDlgButton(103, true);
        d.CheckDlgButton(104, false);
        return platform::IDOK;
    });
    choose(cm_EditReplace);
    EXPECT_EQ(ed->toPlainText(), "EDGE a\nEDGE b\nEDGE c\n");
    choose(cm_EditUndo);  // one step undoes the whole replacement
    EXPECT_EQ(ed->toPlainText(), "ARC a\nARC b\narc c\n");
}

}  // namespace
}  // namespace kaldora::test
