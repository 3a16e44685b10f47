// The file window of the old class library: an MDI child holding a text
// editor and a file name, with load, save, save as, the edit commands (undo,
// cut, copy, paste, delete, clear all), find, replace and find next, and the
// prompt to save changes when it closes. Text is never lost without that
// prompt: a window whose changes could not be saved stays open.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>

#include "model/commands.h"
#include "platform/mdiframe.h"

class QPlainTextEdit;

namespace kaldora::platform {

class UserServices;

class FileWindow : public MDIChild {
public:
    // `fileName` empty: a new, untitled file. `dutch` is the interface
    // language at the moment each text is made.
    FileWindow(MDIFrame* frame, const QString& caption, const QString& fileName,
               UserServices& services, const bool& dutch);

    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& name);
    QPlainTextEdit* Editor() const { return editor_; }
    bool IsModified() const;

    // Reads the file into the editor; an error box and false when it cannot.
    bool Read();
    // Writes the editor's text to the file; an error box and false when it
    // cannot (the text stays marked as changed).
    bool Write();

    // Save asks first when the file on disk is no longer what this window
    // read or last wrote (another program, or another window, changed it):
    // No saves nothing and keeps the text marked as changed.
    virtual bool CMFileSave();
    virtual bool CMFileSaveAs();
    void CMEditFind();
    void CMEditReplace();
    void CMEditFindNext();

    ChildKind Kind() const override { return ChildKind::Editor; }
    // The caption; the window's title bar adds " *" while the text has
    // unsaved changes.
    void SetCaption(const QString& title) override;
    bool WMCommand(int id) override;
    bool CanClose() override;
    void SetupWindow() override;

    // The last search, as its dialogs transfer it.
    struct SearchRec {
        std::string find;
        std::string replace;
        bool caseSensitive = false;
        bool replaceAll = false;
        bool promptOnReplace = true;
        bool isReplace = false;
    } SR;

protected:
    QWidget* MakeWidget(QWidget* parentWidget) override;
    UserServices& Services() const { return services_; }
    bool Dutch() const { return dutch_; }
    QString UntitledName() const;

private:
    bool DoSearch();
    void ShowModified();
    // A box about the file `name`, in the interface language: its text `nl`
    // or `en` with the name for %1.
    int FileBox(const char* nl, const char* en, const QString& name, unsigned style) const;
    static QByteArray Stamp(const QByteArray& bytes);  // a hash of the bytes
    bool ChangedOnDisk() const;
    // The stamp of the file's bytes as this window last read or wrote them;
    // empty while it has done neither.
    QByteArray known_;
    UserServices& services_;
    const bool& dutch_;
    QString fileName_;
    QPlainTextEdit* editor_ = nullptr;
    bool crlf_ = false;
    bool latin1_ = false;
    bool bom_ = false;  // UTF-8 read with a byte-order mark
    bool searched_ = false;
};

}  // namespace kaldora::platform
