#include "platform/filewindow.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/dialog.h"
#include "platform/services.h"

namespace kaldora::platform {

namespace {

// The editing keys that the menus name, handled in the editor itself.
class EditKeys : public QObject {
public:
    explicit EditKeys(FileWindow* w) : QObject(w->Editor()), w_(w) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        Qt::KeyboardModifiers m =
            k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        int cmd = 0;
        if (k->key() == Qt::Key_Backspace && m == Qt::AltModifier) cmd = cm_EditUndo;
        else if (k->key() == Qt::Key_Delete && m == Qt::ShiftModifier) cmd = cm_EditCut;
        else if (k->key() == Qt::Key_Insert && m == Qt::ControlModifier) cmd = cm_EditCopy;
        else if (k->key() == Qt::Key_Insert && m == Qt::ShiftModifier) cmd = cm_EditPaste;
        else if (k->key() == Qt::Key_Delete && m == Qt::ControlModifier) cmd = cm_EditClear;
        else if (k->key() == Qt::Key_F3 && m == Qt::NoModifier) cmd = cm_EditFindNext;
        // Alt and a letter is a menu key: it opens the menu whose access key
        // it is, and never types into the file
        if (!cmd && (m & Qt::AltModifier) && !(m & Qt::ControlModifier) && !k->text().isEmpty()) {
            if (e->type() == QEvent::KeyPress) OpenMenu(k->text().at(0));
            return true;
        }
        if (!cmd) return false;
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();
            return true;
        }
        w_->WMCommand(cmd);
        return true;
    }

private:
    void OpenMenu(QChar key) {
        QMainWindow* mw = w_->Frame() ? w_->Frame()->MainWindow() : nullptr;
        if (!mw) return;
        QMenuBar* bar = mw->menuBar();
        for (QAction* a : bar->actions()) {
            const QString t = a->text();
            const qsizetype amp = t.indexOf(QLatin1Char('&'));
            if (amp >= 0 && amp + 1 < t.size() && t.at(amp + 1).toLower() == key.toLower()) {
                bar->setFocus(Qt::ShortcutFocusReason);
                bar->setActiveAction(a);
                return;
            }
        }
    }
    FileWindow* w_;
};

}  // namespace

FileWindow::FileWindow(MDIFrame* frame, const QString& caption, const QString& fileName,
                       UserServices& services, const bool& dutch)
    : MDIChild(frame, caption), services_(services), dutch_(dutch), fileName_(fileName) {}

QString FileWindow::UntitledName() const {
    return dutch_ ? QStringLiteral("(Naamloos)") : QStringLiteral("(Untitled)");
}

QWidget* FileWindow::MakeWidget(QWidget*) {
    auto* w = new WindowWidget(this, nullptr);
    auto* lay = new QVBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    editor_ = new QPlainTextEdit(w);
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPixelSize(13);
    f.setStyleHint(QFont::TypeWriter);
    editor_->setFont(f);
    editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->installEventFilter(new EditKeys(this));
    lay->addWidget(editor_);
    w->setFocusProxy(editor_);
    QObject::connect(editor_->document(), &QTextDocument::modificationChanged, w, [this, w] {
        if (WindowFromWidget(w) == this) ShowModified();  // not while the window goes
    });
    return w;
}

void FileWindow::SetCaption(const QString& title) {
    MDIChild::SetCaption(title);
    ShowModified();
}

void FileWindow::ShowModified() {
    if (QMdiSubWindow* s = SubWindow())
        s->setWindowTitle(IsModified() ? Caption() + QStringLiteral(" *") : Caption());
}

// A name that does not exist yet opens an empty editor that saves under it;
// one that exists but cannot be read (a folder, a pipe, a device, a file
// without read permission) opens none: its box has said why, and a Save
// would put the empty text in its place.
void FileWindow::SetupWindow() {
    SetFileName(fileName_);
    if (fileName_.isEmpty() || Read()) return;
    const QFileInfo info(fileName_);
    if (info.exists() || info.isSymLink()) Status = -1;
}

void FileWindow::SetFileName(const QString& name) {
    fileName_ = name;
    SetCaption(name.isEmpty() ? UntitledName() : name);
}

bool FileWindow::IsModified() const { return editor_ && editor_->document()->isModified(); }

bool FileWindow::Read() {
    // only a regular file is opened: a pipe would block the program until a
    // writer comes, a device could be endless
    const QFileInfo info(fileName_);
    if (info.exists() && !info.isFile()) {
        FileBox("%1 is geen gewoon bestand.", "%1 is not a regular file.", fileName_,
                MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    QFile f(fileName_);
    if (!f.open(QIODevice::ReadOnly)) {
        FileBox("Het bestand %1 kan niet gelezen worden.", "Cannot read the file %1.", fileName_,
                MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    QByteArray bytes = f.readAll();
    known_ = Stamp(bytes);
    auto toUtf16 = QStringDecoder(QStringDecoder::Utf8);
    QString text = toUtf16(bytes);
    latin1_ = toUtf16.hasError();
    if (latin1_) text = QString::fromLatin1(bytes);
    // the decoder drops a byte-order mark; Save puts it back
    bom_ = !latin1_ && bytes.startsWith("\xEF\xBB\xBF");
    crlf_ = text.contains(QLatin1String("\r\n"));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    editor_->setPlainText(text);
    editor_->document()->setModified(false);
    return true;
}

bool FileWindow::Write() {
    QString text = editor_->toPlainText();
    if (crlf_) text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    // a file read as Latin-1 is written so again, unless the text now holds
    // a character Latin-1 has no byte for: then all of it goes as UTF-8,
    // which reads back as the same text, rather than that character as "?"
    const bool latin1 = latin1_ && std::all_of(text.cbegin(), text.cend(),
                                                [](QChar c) { return c.unicode() < 0x100; });
    QByteArray bytes = latin1 ? text.toLatin1() : text.toUtf8();
    if (bom_ && !latin1) bytes.prepend("\xEF\xBB\xBF");
    QSaveFile f(fileName_);
    bool ok = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
    if (!ok) {
        FileBox("Het bestand %1 kan niet geschreven worden.", "Cannot write the file %1.",
                fileName_, MB_OK | MB_ICONSTOP);
        return false;
    }
    known_ = Stamp(bytes);
    latin1_ = latin1;
    editor_->document()->setModified(false);
    return true;
}

int FileWindow::FileBox(const char* nl, const char* en, const QString& name,
                        unsigned style) const {
    return services_.MessageBox(HWindow(), QString::fromUtf8(dutch_ ? nl : en).arg(name),
                                QStringLiteral("Kaldora"), style);
}

QByteArray FileWindow::Stamp(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// A file that is gone loses nothing by the save; one that is there and
// differs from what this window knows of it would lose the other changes.
bool FileWindow::ChangedOnDisk() const {
    const QFileInfo info(fileName_);
    if (!info.isFile()) return false;  // gone, or the write will say what is wrong
    QFile f(fileName_);
    if (!f.open(QIODevice::ReadOnly)) return false;  // the write will say what is wrong
    return known_.isEmpty() || Stamp(f.readAll()) != known_;
}

bool FileWindow::CMFileSave() {
    if (fileName_.isEmpty()) return CMFileSaveAs();
    if (ChangedOnDisk() &&
        FileBox("Het bestand %1 is gewijzigd sinds dit venster het las.\n"
                "Vervangen door de tekst van dit venster?",
                "The file %1 has changed since this window read it.\n"
                "Replace it with the text of this window?",
                fileName_, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return false;
    return Write();
}

bool FileWindow::CMFileSaveAs() {
    FileRequest r;
    r.title = dutch_ ? QStringLiteral("Opslaan als") : QStringLiteral("Save as");
    r.file = fileName_;
    r.flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
    std::optional<QString> chosen = services_.GetSaveFileName(HWindow(), r);
    if (!chosen) return false;
    QString old = fileName_;
    SetFileName(*chosen);
    if (Write()) return true;
    SetFileName(old);
    return false;
}

bool FileWindow::CanClose() {
    if (!IsModified()) return true;
    QString name = fileName_.isEmpty() ? UntitledName() : fileName_;
    int a = FileBox("De tekst van %1 is gewijzigd.\nWijzigingen opslaan?",
                    "The text in %1 has changed.\nSave the changes?", name,
                    MB_YESNOCANCEL | MB_ICONQUESTION);
    if (a == IDYES) return CMFileSave();
    return a == IDNO;
}

bool FileWindow::WMCommand(int id) {
    switch (id) {
    case cm_FileSave: CMFileSave(); return true;
    case cm_FileSaveAs: CMFileSaveAs(); return true;
    case cm_EditUndo: editor_->undo(); return true;
    case cm_EditCut: editor_->cut(); return true;
    case cm_EditCopy: editor_->copy(); return true;
    case cm_EditPaste: editor_->paste(); return true;
    case cm_EditDelete: editor_->textCursor().removeSelectedText(); return true;
    case cm_EditClear: {
        // as one undoable step, so that Undo brings the text back
        QTextCursor c(editor_->document());
        c.select(QTextCursor::Document);
        c.removeSelectedText();
        return true;
    }
    case cm_EditFind: CMEditFind(); return true;
    case cm_EditReplace: CMEditReplace(); return true;
    case cm_EditFindNext: CMEditFindNext(); return true;
    default: return false;
    }
}

void FileWindow::CMEditFind() {
    Dialog d(HWindow(), dutch_ ? QStringLiteral("SDSearchNL") : QStringLiteral("SDSearchENG"));
    d.BindEdit(100, &SR.find, 81);
    d.BindCheck(101, &SR.caseSensitive);
    if (d.Execute(services_) != IDOK) return;
    SR.isReplace = false;
    searched_ = true;
    DoSearch();
}

void FileWindow::CMEditReplace() {
    Dialog d(HWindow(), dutch_ ? QStringLiteral("SDReplaceNL") : QStringLiteral("SDReplaceENG"));
    d.BindEdit(100, &SR.find, 81);
    d.BindEdit(102, &SR.replace, 81);
    d.BindCheck(101, &SR.caseSensitive);
    d.BindCheck(103, &SR.replaceAll);
    d.BindCheck(104, &SR.promptOnReplace);
    if (d.Execute(services_) != IDOK) return;
    SR.isReplace = true;
    searched_ = true;
    DoSearch();
}

void FileWindow::CMEditFindNext() {
    if (!searched_) {
        CMEditFind();
        return;
    }
    DoSearch();
}

// Searches forward from the cursor; a replace search replaces the match
// (after asking, when it prompts) and, for Replace all, goes on to the end.
bool FileWindow::DoSearch() {
    const QString what = QString::fromStdString(SR.find);
    if (what.isEmpty()) return false;
    QTextDocument::FindFlags flags;
    if (SR.caseSensitive) flags |= QTextDocument::FindCaseSensitively;
    bool any = false;
    QTextCursor edit(editor_->document());
    edit.beginEditBlock();
    for (;;) {
        QTextCursor found = editor_->document()->find(what, editor_->textCursor(), flags);
        if (found.isNull()) break;
        any = true;
        editor_->setTextCursor(found);
        if (!SR.isReplace) break;
        if (SR.promptOnReplace) {
            int a =
                services_.MessageBox(HWindow(),
                                     dutch_ ? QStringLiteral("Deze plaats vervangen?")
                                            : QStringLiteral("Replace this occurrence?"),
                                     QStringLiteral("Kaldora"), MB_YESNOCANCEL | MB_ICONQUESTION);
            if (a == IDCANCEL) break;
            if (a == IDNO) {
                if (!SR.replaceAll) break;
                continue;
            }
        }
        found.insertText(QString::fromStdString(SR.replace));
        editor_->setTextCursor(found);
        if (!SR.replaceAll) break;
    }
    edit.endEditBlock();
    if (!any)
        services_.MessageBox(HWindow(),
                             (dutch_ ? QStringLiteral("\"%1\" is niet gevonden.")
                                     : QStringLiteral("\"%1\" was not found."))
                                 .arg(what),
                             QStringLiteral("Kaldora"), MB_OK | MB_ICONINFORMATION);
    return any;
}

}  // namespace kaldora::platform
