/*
 * Asks the user through one interface in two ways: with Qt windows worded here in Dutch or
 * English, or from queues filled beforehand that also record each request. On the Qt side a file
 * request goes to RunFileDialog, which converts the filter list, repeats the dialog until an
 * answer passes its checks and asks its own questions through the MessageBox of the services
 * handed to it. Opening a file starts in the shared GetOpenFileName, so both kinds treat the
 * current directory alike.
 */
#include "platform/services.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

#include "platform/helpviewer.h"

namespace kaldora::platform {

// The last character tells which separator the text uses: "Nets (*.znp)|*.znp|" comes out with a
// NUL for each bar. The separator must not occur inside a description or a pattern, since it is
// replaced everywhere.
QString FilterFromResource(const QString& text) {
    if (text.isEmpty()) return {};
    QChar sep = text.back();
    QString out = text;
    out.replace(sep, QChar(0));
    return out;
}

std::vector<std::pair<QString, QString>> FilterPairs(const QString& filter) {
    std::vector<std::pair<QString, QString>> out;
    const QStringList parts = filter.split(QChar(0));
    // Takes the parts two at a time and stops at an empty description or a part without a partner.
    // "A", "*.a" and the empty part after a closing NUL make three parts: the pair at 0 is taken,
    // and 2 has no partner.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        out.emplace_back(parts[i], parts[i + 1]);
    }
    return out;
}

std::optional<QString> UserServices::GetOpenFileName(QWidget* owner, const FileRequest& r) {
    std::optional<QString> chosen = AskOpenFileName(owner, r);
    // A cancelled dialog or an empty answer leaves the directory as it was. A relative answer is
    // resolved against the old directory, before the change.
    if (chosen && !chosen->isEmpty()) QDir::setCurrent(QFileInfo(*chosen).absolutePath());
    return chosen;
}

// ---------------------------------------------------------------- Qt

namespace {

// No carriage return survives, on whichever side of the line feed it stands: "a\r\nb" and "a\n\rb"
// both become "a\nb". A lone one vanishes without leaving a line break.
QString ScreenText(QString s) {
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    s.remove(QLatin1Char('\r'));
    return s;
}

// The Qt name filters of a filter list: "Pure Networks (*.ZNP *.PNP)".
QStringList NameFilters(const QString& filter) {
    QStringList out;
    for (const auto& [desc, patterns] : FilterPairs(filter)) {
        QString d = desc;
        int paren = static_cast<int>(d.lastIndexOf(QLatin1Char('(')));
        // Cuts the patterns the description already shows, so that they don't appear twice: "Nets
        // (*.znp)" with "*.znp;*.pnp" becomes "Nets (*.znp *.pnp)". Qt reads the patterns from the
        // parentheses, separated by spaces.
        if (paren > 0) d = d.left(paren).trimmed();
        QString p = patterns;
        p.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << QStringLiteral("%1 (%2)").arg(d, p);
    }
    return out;
}

// The file model's column titles, and the type and date of each file, in
// the dialog's language (the model's own come from the system's locale).
class FileColumns : public QIdentityProxyModel {
public:
    FileColumns(bool dutch, QObject* parent) : QIdentityProxyModel(parent), dutch_(dutch) {}
    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        // Replaces just the displayed text of column 2 (type) and column 3 (date); other columns
        // and roles go to the base class. The index belongs to this proxy, so it is mapped before
        // the file model is asked.
        if (role == Qt::DisplayRole && files && (index.column() == 2 || index.column() == 3)) {
            const QFileInfo info = files->fileInfo(mapToSource(index));
            if (index.column() == 3)
                return QLocale(dutch_ ? QLocale::Dutch : QLocale::English, QLocale::AnyTerritory)
                    .toString(info.lastModified(), QLocale::ShortFormat);
            // Folders are settled before the suffix is looked at, or a folder named "nets.old"
            // would pass for an OLD file. A file "a.znp" shows as "ZNP-bestand" or "ZNP file".
            if (info.isDir()) return dutch_ ? QStringLiteral("Map") : QStringLiteral("Folder");
            const QString ext = info.suffix().toUpper();
            if (ext.isEmpty()) return dutch_ ? QStringLiteral("Bestand") : QStringLiteral("File");
            return dutch_ ? QStringLiteral("%1-bestand").arg(ext)
                          : QStringLiteral("%1 file").arg(ext);
        }
        return QIdentityProxyModel::data(index, role);
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        static const char* const nl[] = {"Naam", "Grootte", "Type", "Gewijzigd"};
        static const char* const en[] = {"Name", "Size", "Type", "Date Modified"};
        // The range check keeps the section inside the four titles of each table.
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
            return QString::fromUtf8(dutch_ ? nl[section] : en[section]);
        return QIdentityProxyModel::headerData(section, o, role);
    }

private:
    bool dutch_;
};

// Every text of Qt's own file dialog in the program's language: labels,
// buttons, tooltips, the context menu and the column titles.
void SpeakLanguage(QFileDialog& dlg, bool save, bool dutch) {
    auto t = [dutch](const char* nl, const char* en) { return QString::fromUtf8(dutch ? nl : en); };
    dlg.setLabelText(QFileDialog::LookIn, t("Zoeken in:", "Look in:"));
    dlg.setLabelText(QFileDialog::FileName, t("Bestands&naam:", "File &name:"));
    dlg.setLabelText(QFileDialog::FileType, t("Bestandstype:", "Files of type:"));
    dlg.setLabelText(QFileDialog::Accept, save ? t("Op&slaan", "&Save") : t("&Openen", "&Open"));
    dlg.setLabelText(QFileDialog::Reject, t("Annuleren", "Cancel"));
    const struct {
        const char* name;
        const char* nl;
        const char* en;
    } tips[] = {
        {"backButton", "Terug", "Back"},
        {"forwardButton", "Vooruit", "Forward"},
        {"toParentButton", "Bovenliggende map", "Parent folder"},
        {"newFolderButton", "Nieuwe map", "New folder"},
        {"listModeButton", "Lijst", "List view"},
        {"detailModeButton", "Details", "Detail view"},
    };
    // The buttons, and the actions below, are found by the object names they have inside Qt's own
    // dialog. One that isn't found is skipped and the rest still get their texts.
    for (const auto& tip : tips)
        if (auto* b = dlg.findChild<QToolButton*>(QString::fromLatin1(tip.name)))
            b->setToolTip(t(tip.nl, tip.en));
    const struct {
        const char* name;
        const char* nl;
        const char* en;
    } actions[] = {
        {"qt_rename_action", "&Naam wijzigen", "&Rename"},
        {"qt_delete_action", "&Verwijderen", "&Delete"},
        {"qt_show_hidden_action", "&Verborgen bestanden tonen", "Show &hidden files"},
        {"qt_new_folder_action", "&Nieuwe map", "&New folder"},
    };
    for (const auto& a : actions)
        if (auto* act = dlg.findChild<QAction*>(QString::fromLatin1(a.name)))
            act->setText(t(a.nl, a.en));
}

// The detail view's columns wide enough for what they show.
void FitColumns(QFileDialog& dlg) {
    auto* tree = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree) return;
    QHeaderView* h = tree->header();
    h->setStretchLastSection(false);
    h->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for all columns, which would overwrite this one. The name column takes
    // whatever width the others leave, so the last section must not stretch as well.
    h->setSectionResizeMode(0, QHeaderView::Stretch);
    h->setMinimumSectionSize(
        QFontMetrics(tree->font()).horizontalAdvance(QStringLiteral("Gewijzigd")) + 24);
}

// Returns the accepted path, or nothing when the user cancels. An answer that fails a check brings
// back the same dialog object, not a new one.
std::optional<QString> RunFileDialog(QWidget* owner, const FileRequest& r, UserServices& services) {
    FocusKeeper keep;
    const bool dutch = services.Dutch();
    QFileDialog dlg(owner, r.title);
    dlg.setObjectName(QStringLiteral("FileDialog"));
    // Set before the rest, because the proxy model, the relabelled buttons and the tree view used
    // below belong to Qt's own dialog and not to the platform's.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    // our own questions ask in the program's language
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    dlg.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // (a file that must exist is checked below, so that the message speaks
    // the program's language)
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setViewMode(QFileDialog::Detail);
    // The dialog is the proxy's parent and so deletes it.
    dlg.setProxyModel(new FileColumns(dutch, &dlg));
    QStringList filters = NameFilters(r.filter);
    dlg.setNameFilters(filters);
    // filterIndex counts from 1, so 2 selects filters[1]. A value outside the list is passed over
    // and the dialog keeps its own selection.
    if (r.filterIndex >= 1 && r.filterIndex <= filters.size())
        dlg.selectNameFilter(filters[r.filterIndex - 1]);
    // GetOpenFileName makes the folder of an opened file current, so a later request without a
    // folder starts there as long as nothing else changes it.
    dlg.setDirectory(r.initialDir.isEmpty() ? QDir::currentPath() : r.initialDir);
    if (!r.file.isEmpty()) dlg.selectFile(r.file);
    if (!r.defExt.isEmpty()) dlg.setDefaultSuffix(r.defExt);
    SpeakLanguage(dlg, r.save, dutch);
    FitColumns(dlg);
    dlg.resize(dlg.sizeHint().expandedTo(QSize(680, 420)));
    for (;;) {
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
        const QString chosen = dlg.selectedFiles().first();
        // Applies to open requests with the flag; without it, a name that doesn't exist yet is
        // returned as it is. A folder fails the test too, since isFile is false for it.
        if (!r.save && (r.flags & OFN_FILEMUSTEXIST) && !QFileInfo(chosen).isFile()) {
            services.MessageBox(&dlg,
                                (dutch ? QStringLiteral("%1\nHet bestand is niet gevonden.")
                                       : QStringLiteral("%1\nThe file was not found."))
                                    .arg(QFileInfo(chosen).fileName()),
                                r.title, MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        // Anything but IDYES returns to the dialog, including a box closed with Escape, which
        // QtServices answers as No.
        if (r.save && (r.flags & OFN_OVERWRITEPROMPT) && QFileInfo::exists(chosen)) {
            const QString q =
                dutch ? QStringLiteral("%1 bestaat al.\nWilt u het vervangen?")
                      : QStringLiteral("%1 already exists.\nDo you want to replace it?");
            if (services.MessageBox(&dlg, q.arg(QFileInfo(chosen).fileName()), r.title,
                                    MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
                continue;
        }
        return chosen;
    }
}

}  // namespace

// Both are defined here, where helpviewer.h is included: the header only declares HelpViewer, and
// the unique_ptr needs the full type to delete it.
QtServices::QtServices() = default;
QtServices::~QtServices() = default;

int QtServices::MessageBox(QWidget* owner, const QString& text, const QString& caption,
                           unsigned style) {
    FocusKeeper keep;
    QMessageBox box(owner);
    box.setWindowTitle(caption);
    box.setText(ScreenText(text));
    // The icon and the buttons share one number and are masked apart: MB_YESNO |
    // MB_ICONEXCLAMATION is 0x34, of which 0x30 picks the warning icon and 0x04 the Yes and No
    // buttons.
    switch (style & MB_ICONMASK) {
    case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    const bool nl = Dutch();
    // Each button carries its result as a property, so the answer doesn't depend on the label's
    // language or on Qt's own button codes.
    auto add = [&](const QString& t, QMessageBox::ButtonRole role, int id) {
        QPushButton* b = box.addButton(t, role);
        b->setProperty("id", id);
        return b;
    };
    QPushButton* escape = nullptr;
    switch (style & MB_BUTTONMASK) {
    case MB_OKCANCEL:
        box.setDefaultButton(add(QStringLiteral("OK"), QMessageBox::AcceptRole, IDOK));
        escape = add(nl ? QStringLiteral("Annuleren") : QStringLiteral("Cancel"),
                     QMessageBox::RejectRole, IDCANCEL);
        break;
    case MB_YESNOCANCEL:
        box.setDefaultButton(
            add(nl ? QStringLiteral("&Ja") : QStringLiteral("&Yes"), QMessageBox::YesRole, IDYES));
        add(nl ? QStringLiteral("&Nee") : QStringLiteral("&No"), QMessageBox::NoRole, IDNO);
        escape = add(nl ? QStringLiteral("Annuleren") : QStringLiteral("Cancel"),
                     QMessageBox::RejectRole, IDCANCEL);
        break;
    case MB_YESNO:
        box.setDefaultButton(
            add(nl ? QStringLiteral("&Ja") : QStringLiteral("&Yes"), QMessageBox::YesRole, IDYES));
        escape =
            add(nl ? QStringLiteral("&Nee") : QStringLiteral("&No"), QMessageBox::NoRole, IDNO);
        break;
    default:
        escape = add(QStringLiteral("OK"), QMessageBox::AcceptRole, IDOK);
        box.setDefaultButton(escape);
        break;
    }
    // Escape and the close box count as this button: Cancel where there is one, No for a yes/no
    // box, and OK when it stands alone. The same button supplies the result if Qt reports none as
    // clicked.
    box.setEscapeButton(escape);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (!clicked) return escape->property("id").toInt();
    return clicked->property("id").toInt();
}

// The answer is the dialog's Result(), not the value exec returns. A result still at 0 after
// closing counts as a cancel.
int QtServices::RunModal(Dialog& d) {
    QDialog* w = d.widget();
    w->exec();
    return d.Result() ? d.Result() : IDCANCEL;
}

std::optional<QString> QtServices::AskOpenFileName(QWidget* owner, const FileRequest& r) {
    return RunFileDialog(owner, r, *this);
}

std::optional<QString> QtServices::GetSaveFileName(QWidget* owner, const FileRequest& r) {
    // Works on a copy with save set, so the caller needn't set it; RunFileDialog uses it to choose
    // the button text, the mode and which check applies.
    FileRequest s = r;
    s.save = true;
    return RunFileDialog(owner, s, *this);
}

void QtServices::WinHelp(QWidget*, const QString& file, int command, int context) {
    // Quitting never creates a viewer. An existing one is closed but kept, and the next request
    // shows it again.
    if (command == HELP_QUIT) {
        if (viewer_) viewer_->close();
        return;
    }
    if (!viewer_) viewer_ = std::make_unique<HelpViewer>();
    QString page = HelpPage(file, context, Dutch());
    // The contents page stands in only for a contents request. For other commands an empty page
    // goes to ShowPage as it is.
    if (page.isEmpty() && command == HELP_CONTENTS)
        page = Dutch() ? QStringLiteral("nl/contents.html") : QStringLiteral("en/contents.html");
    viewer_->ShowPage(page, Dutch());
    viewer_->show();
    viewer_->raise();
    viewer_->activateWindow();
}

// ---------------------------------------------------------------- scripted

int ScriptedServices::MessageBox(QWidget*, const QString& text, const QString& caption,
                                 unsigned style) {
    // Recorded before onBox is called, so the callback already finds this box at the end of the
    // list. A queued answer is returned as given, without a check against the buttons of the
    // style.
    boxes.push_back({text, caption, style});
    if (onBox) onBox(text);
    if (!boxAnswers.empty()) {
        int a = boxAnswers.front();
        boxAnswers.pop_front();
        return a;
    }
    // With no answer queued, the result is the one QtServices gives for Escape with the same
    // buttons.
    switch (style & MB_BUTTONMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    default: return IDOK;
    }
}

int ScriptedServices::RunModal(Dialog& d) {
    dialogs.push_back(d.TemplateName());
    QDialog* w = d.widget();
    w->show();
    int r = IDCANCEL;
    if (!dialogAnswers.empty()) {
        // Moved out and removed from the queue before it runs, so that a dialog opened by the
        // handler takes the next entry and not this one again. The widget is only shown, not
        // executed, so no event loop waits here.
        auto handler = std::move(dialogAnswers.front());
        dialogAnswers.pop_front();
        r = handler(d);
    }
    // A result set by the handler's own work wins and the returned value is then ignored.
    // Otherwise IDOK tries Ok(), and if that leaves the result at 0, Cancel() ends the dialog.
    if (d.Result() == 0) {
        if (r == IDOK) d.Ok();
        if (d.Result() == 0) d.Cancel();
    }
    w->hide();
    return d.Result();
}

std::optional<QString> ScriptedServices::TakeFileAnswer() {
    if (fileAnswers.empty()) return std::nullopt;
    QString a = fileAnswers.front();
    fileAnswers.pop_front();
    // Null and empty differ here: null cancels, while an empty but non-null string is passed on as
    // an answer.
    if (a.isNull()) return std::nullopt;
    return a;
}

std::optional<QString> ScriptedServices::AskOpenFileName(QWidget*, const FileRequest& r) {
    fileRequests.push_back(r);
    return TakeFileAnswer();
}

std::optional<QString> ScriptedServices::GetSaveFileName(QWidget*, const FileRequest& r) {
    FileRequest s = r;
    // Marked before it is recorded, so that the list tells save requests from open ones.
    s.save = true;
    fileRequests.push_back(s);
    return TakeFileAnswer();
}

void ScriptedServices::WinHelp(QWidget*, const QString& file, int command, int context) {
    helps.push_back({file, command, context});
}

}  // namespace kaldora::platform
