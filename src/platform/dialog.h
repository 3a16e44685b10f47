// Modal dialogs built from dialog templates: controls by id, placed in
// dialog units, exchanging their values with a transfer record. The fields
// of the record are bound to the controls in the order the dialog creates
// its control objects; SetData fills the controls from the record, GetData
// (on OK) copies the controls back. Cancel leaves the record untouched.
#pragma once

#include <QDialog>
#include <QMap>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/resources.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;

namespace kaldora::platform {

class UserServices;

enum { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Dialog base units for a font: pixels per 4 horizontal and 8 vertical units.
QSize DialogBaseUnits(const QFont& f);
QFont DialogFont();

// Keeps the keyboard focus while a dialog or message box is up: when it
// goes, the window that had the focus is active again and the widget that
// had it has it again, so that the next key (a menu key, Alt and a letter)
// reaches the frame, not a window that is gone.
class FocusKeeper {
public:
    FocusKeeper();
    ~FocusKeeper();
    FocusKeeper(const FocusKeeper&) = delete;
    FocusKeeper& operator=(const FocusKeeper&) = delete;

private:
    QPointer<QWidget> focus_, window_;
};

class Dialog {
public:
    // Builds the dialog from the program's template `name`; Status is -1 when
    // there is no such template.
    Dialog(QWidget* owner, const QString& name);
    Dialog(QWidget* owner, const QString& name, const DialogTemplate* t);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    int Status = 0;
    const QString& TemplateName() const { return name_; }
    QDialog* widget() const { return dlg_; }

    // Runs the dialog modally through the user-interaction services;
    // returns IDOK or IDCANCEL (or -1 when the dialog cannot be made).
    int Execute(UserServices& services);

    // Transfer record bindings, in transfer order.
    void BindEdit(int id, std::string* field, int textLimit);  // limit counts the NUL
    void BindCheck(int id, std::uint16_t* field);              // radio button or check box
    void BindCheck(int id, bool* field);
    enum class Direction { SetData, GetData };
    void TransferData(Direction d);

    // Adds a static text after the template is built, at a pixel position
    // of the dialog's client area (not in dialog units), as a constructor of
    // the old dialogs did. The dialog grows when the text would stand beyond
    // its edge, so nothing is cut off. Ids below 0 are not kept as controls.
    QLabel* AddStatic(int id, const QString& text, int x, int y, int w, int h, Qt::Alignment align);

    // Controls.
    QWidget* Control(int id) const;
    QAbstractButton* Button(int id) const;
    QLineEdit* Edit(int id) const;
    bool IsDlgButtonChecked(int id) const;
    void CheckDlgButton(int id, bool check);
    QString GetDlgItemText(int id) const;
    void SetDlgItemText(int id, const QString& text);

    // Set-up before the dialog shows: by default the controls take the
    // record's values.
    virtual void SetupWindow();
    // The OK (id 1) and Cancel (id 2) buttons.
    virtual void Ok();
    virtual void Cancel();
    virtual bool CanClose() { return true; }
    // Other push buttons.
    virtual void WMCommand(int /*id*/) {}

    // What closed the dialog (IDOK, IDCANCEL), 0 while it is open.
    int Result() const { return result_; }

private:
    void Build(const DialogTemplate& t);
    struct Binding {
        int id;
        enum Kind { Text, Word, Flag } kind;
        std::string* text;
        std::uint16_t* word;
        bool* flag;
        int limit;
    };
    QString name_;
    QDialog* dlg_ = nullptr;
    QWidget* owner_ = nullptr;
    QMap<int, QWidget*> controls_;
    std::vector<QButtonGroup*> groups_;
    std::vector<Binding> bindings_;
    int result_ = 0;
    bool setUp_ = false;
};

}  // namespace kaldora::platform
