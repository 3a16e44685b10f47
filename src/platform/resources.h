// The program's resources, looked up by name or number as the old window
// system did: menu, dialog and accelerator templates, the string table and
// user-typed data from the resource script (kaldora.rc), and bitmaps, icons
// and cursors from the art folder. Everything is compiled in with Qt's
// resource system; nothing is read from disk.
#pragma once

#include <QByteArray>
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kaldora::platform {

// A menu template: a list of items, each a command, a separator or a popup.
struct MenuTemplate {
    struct Item {
        enum Kind { Command, Separator, Popup } kind = Command;
        QString text;  // with '&' mnemonics and "\t" before the key text
        int id = 0;
        bool grayed = false;
        bool checked = false;
        std::vector<Item> items;  // a popup's items
    };
    std::vector<Item> items;
};

struct Accelerator {
    int key = 0;        // a Qt::Key
    int modifiers = 0;  // Qt::KeyboardModifiers
    int command = 0;
};

// One control of a dialog template, placed in dialog units.
struct ControlTemplate {
    QString kind;  // DEFPUSHBUTTON, PUSHBUTTON, GROUPBOX, AUTORADIOBUTTON, RADIOBUTTON,
                   // AUTOCHECKBOX, CHECKBOX, LTEXT, RTEXT, CTEXT, EDITTEXT, ICON, FRAME
    QString text;  // for ICON: the icon's resource name
    int id = -1;
    int x = 0, y = 0, cx = 0, cy = 0;
    QStringList style;  // style names as written (WS_GROUP, ES_AUTOHSCROLL, ...)
    bool has(const char* s) const { return style.contains(QString::fromLatin1(s)); }
};

struct DialogTemplate {
    int x = 0, y = 0, cx = 0, cy = 0;
    QString caption;
    QStringList style;
    std::vector<ControlTemplate> controls;
};

class Resources {
public:
    // Parses a resource script; `dataPrefix` is where the files it names live.
    Resources(const QString& script, const QString& dataPrefix);
    // The program's own resources (parsed once from the compiled-in script).
    static const Resources& Program();

    const MenuTemplate* Menu(const QString& name) const;
    const std::vector<Accelerator>* Accelerators(const QString& name) const;
    const DialogTemplate* Dialog(const QString& name) const;
    std::optional<QString> String(int id) const;
    // User-typed data (e.g. type "ToolBarData"); nothing when it is missing.
    std::optional<QByteArray> Data(const QString& name, const QString& type) const;

    // Parse errors of the script, "line N: what"; empty for a good script.
    const QStringList& errors() const { return errors_; }

private:
    QMap<QString, MenuTemplate> menus_;
    QMap<QString, std::vector<Accelerator>> accels_;
    QMap<QString, DialogTemplate> dialogs_;
    QMap<int, QString> strings_;
    QMap<QString, QString> dataFiles_;  // "type/name" -> resource path
    QStringList errors_;
};

// Artwork by resource name or number ("501", "GrayingBitmap", "ICONFILE").
// A missing picture gives a null image; callers fall back to a blank one.
QImage LoadBitmap(const QString& name);
QImage LoadBitmap(int number);
QIcon LoadIcon(const QString& name);
// A cursor with its hot spot from art/cursors.txt; the arrow when missing.
QCursor LoadCursor(const QString& name);
// The text of a compiled-in file (help pages, cursors.txt); empty when missing.
QByteArray ResourceFile(const QString& path);

}  // namespace kaldora::platform
