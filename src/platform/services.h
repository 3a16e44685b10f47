// The user-interaction services: message boxes, modal dialogs, the open and
// save file dialogs and the help viewer. The program reaches the user only
// through this interface; QtServices shows real windows, ScriptedServices
// answers from a queue and records what was asked, so that tests never wait
// for a person.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/dialog.h"

class QWidget;

namespace kaldora::platform {

// Message box styles (combine one button set with one icon).
enum : unsigned {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
};
constexpr unsigned MB_BUTTONMASK = 0x0F;
constexpr unsigned MB_ICONMASK = 0xF0;

// File dialog flags.
enum : unsigned {
    OFN_OVERWRITEPROMPT = 0x0002,
    OFN_HIDEREADONLY = 0x0004,
    OFN_PATHMUSTEXIST = 0x0800,
    OFN_FILEMUSTEXIST = 0x1000,
};

struct FileRequest {
    QString filter;       // pairs of description and patterns, NUL-separated, ending in two NULs
    int filterIndex = 1;  // 1-based
    QString file;         // proposed file name
    QString initialDir;   // empty: the current directory
    QString title;
    QString defExt;
    unsigned flags = 0;
    bool save = false;
};

// Help requests.
enum : int { HELP_CONTEXT = 1, HELP_QUIT = 2, HELP_CONTENTS = 3, HELP_HELPONHELP = 4 };

// A NUL-separated filter list from a string-table text whose last character
// is the separator.
QString FilterFromResource(const QString& text);
// The (description, patterns) pairs of a NUL-separated filter list.
std::vector<std::pair<QString, QString>> FilterPairs(const QString& filter);

class UserServices {
public:
    virtual ~UserServices() = default;

    virtual int MessageBox(QWidget* owner, const QString& text, const QString& caption,
                           unsigned style) = 0;
    // Runs the (already set up) dialog modally; returns IDOK or IDCANCEL.
    virtual int RunModal(Dialog& d) = 0;
    // A confirmed open dialog makes the chosen file's folder the current
    // directory, as the old platform's did: the program keeps bare names.
    std::optional<QString> GetOpenFileName(QWidget* owner, const FileRequest& r);
    virtual std::optional<QString> GetSaveFileName(QWidget* owner, const FileRequest& r) = 0;
    // Opens the help viewer on `file` ("KALDORA.HLP", "WINHELP.HLP").
    virtual void WinHelp(QWidget* owner, const QString& file, int command, int context) = 0;

    // The language of the texts the services make themselves (box buttons).
    void SetDutch(bool dutch) { dutch_ = dutch; }
    bool Dutch() const { return dutch_; }

protected:
    virtual std::optional<QString> AskOpenFileName(QWidget* owner, const FileRequest& r) = 0;

private:
    bool dutch_ = true;
};

class HelpViewer;

class QtServices : public UserServices {
public:
    QtServices();
    ~QtServices() override;
    int MessageBox(QWidget* owner, const QString& text, const QString& caption,
                   unsigned style) override;
    int RunModal(Dialog& d) override;
    std::optional<QString> GetSaveFileName(QWidget* owner, const FileRequest& r) override;
    void WinHelp(QWidget* owner, const QString& file, int command, int context) override;
    HelpViewer* Viewer() const { return viewer_.get(); }

protected:
    std::optional<QString> AskOpenFileName(QWidget* owner, const FileRequest& r) override;

private:
    std::unique_ptr<HelpViewer> viewer_;
};

// Answers from queues; an empty queue cancels (message boxes: the first
// button when it is the only one, else Cancel or No).
class ScriptedServices : public UserServices {
public:
    struct Box {
        QString text, caption;
        unsigned style;
    };
    struct Help {
        QString file;
        int command, context;
    };

    std::deque<int> boxAnswers;
    std::deque<QString> fileAnswers;  // a null QString cancels the dialog
    // Handlers for dialogs in the order they open: they get the dialog (shown,
    // set up) and may work its controls; the returned IDOK or IDCANCEL closes
    // it as the OK or Cancel button would, if it is still open.
    std::deque<std::function<int(Dialog&)>> dialogAnswers;

    // Called with each message box's text as it shows (tests look at the
    // screen at that moment).
    std::function<void(const QString&)> onBox;

    std::vector<Box> boxes;
    std::vector<FileRequest> fileRequests;
    std::vector<QString> dialogs;  // template names
    std::vector<Help> helps;

    int MessageBox(QWidget* owner, const QString& text, const QString& caption,
                   unsigned style) override;
    int RunModal(Dialog& d) override;
    std::optional<QString> GetSaveFileName(QWidget* owner, const FileRequest& r) override;
    void WinHelp(QWidget* owner, const QString& file, int command, int context) override;

protected:
    std::optional<QString> AskOpenFileName(QWidget* owner, const FileRequest& r) override;

private:
    std::optional<QString> TakeFileAnswer();
};

}  // namespace kaldora::platform
