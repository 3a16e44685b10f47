#include "platform/services.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "platform/helpviewer.h"

namespace kaldora::platform {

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
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        out.emplace_back(parts[i], parts[i + 1]);
    }
    return out;
}

std::optional<QString> UserServices::GetOpenFileName(QWidget* owner, const FileRequest& r) {
    std::optional<QString> chosen = AskOpenFileName(owner, r);
    if (chosen && !chosen->isEmpty()) QDir::setCurrent(QFileInfo(*chosen).absolutePath());
    return chosen;
}

// ---------------------------------------------------------------- Qt

namespace {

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
        if (paren > 0) d = d.left(paren).trimmed();
        QString p = patterns;
        p.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << QStringLiteral("%1 (%2)").arg(d, p);
    }
    return out;
}

std::optional<QString> RunFileDialog(QWidget* owner, const FileRequest& r, bool dutch) {
    QFileDialog dlg(owner, r.title);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList filters = NameFilters(r.filter);
    dlg.setNameFilters(filters);
    if (r.filterIndex >= 1 && r.filterIndex <= filters.size()) dlg.selectNameFilter(filters[r.filterIndex - 1]);
    dlg.setDirectory(r.initialDir.isEmpty() ? QDir::currentPath() : r.initialDir);
    if (!r.file.isEmpty()) dlg.selectFile(r.file);
    if (!r.defExt.isEmpty()) dlg.setDefaultSuffix(r.defExt);
    dlg.setLabelText(QFileDialog::Reject, dutch ? QStringLiteral("Annuleren") : QStringLiteral("Cancel"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().first();
}

}  // namespace

QtServices::QtServices() = default;
QtServices::~QtServices() = default;

int QtServices::MessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned style) {
    QMessageBox box(owner);
    box.setWindowTitle(caption);
    box.setText(ScreenText(text));
    switch (style & MB_ICONMASK) {
    case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    const bool nl = Dutch();
    auto add = [&](const QString& t, QMessageBox::ButtonRole role, int id) {
        QPushButton* b = box.addButton(t, role);
        b->setProperty("id", id);
        return b;
    };
    QPushButton* escape = nullptr;
    switch (style & MB_BUTTONMASK) {
    case MB_OKCANCEL:
        box.setDefaultButton(add(QStringLiteral("OK"), QMessageBox::AcceptRole, IDOK));
        escape = add(nl ? QStringLiteral("Annuleren") : QStringLiteral("Cancel"), QMessageBox::RejectRole, IDCANCEL);
        break;
    case MB_YESNOCANCEL:
        box.setDefaultButton(add(nl ? QStringLiteral("&Ja") : QStringLiteral("&Yes"), QMessageBox::YesRole, IDYES));
        add(nl ? QStringLiteral("&Nee") : QStringLiteral("&No"), QMessageBox::NoRole, IDNO);
        escape = add(nl ? QStringLiteral("Annuleren") : QStringLiteral("Cancel"), QMessageBox::RejectRole, IDCANCEL);
        break;
    case MB_YESNO:
        box.setDefaultButton(add(nl ? QStringLiteral("&Ja") : QStringLiteral("&Yes"), QMessageBox::YesRole, IDYES));
        escape = add(nl ? QStringLiteral("&Nee") : QStringLiteral("&No"), QMessageBox::NoRole, IDNO);
        break;
    default:
        escape = add(QStringLiteral("OK"), QMessageBox::AcceptRole, IDOK);
        box.setDefaultButton(escape);
        break;
    }
    box.setEscapeButton(escape);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (!clicked) return escape->property("id").toInt();
    return clicked->property("id").toInt();
}

int QtServices::RunModal(Dialog& d) {
    QDialog* w = d.widget();
    w->exec();
    return d.Result() ? d.Result() : IDCANCEL;
}

std::optional<QString> QtServices::AskOpenFileName(QWidget* owner, const FileRequest& r) {
    return RunFileDialog(owner, r, Dutch());
}

std::optional<QString> QtServices::GetSaveFileName(QWidget* owner, const FileRequest& r) {
    FileRequest s = r;
    s.save = true;
    return RunFileDialog(owner, s, Dutch());
}

void QtServices::WinHelp(QWidget*, const QString& file, int command, int context) {
    if (command == HELP_QUIT) {
        if (viewer_) viewer_->close();
        return;
    }
    if (!viewer_) viewer_ = std::make_unique<HelpViewer>();
    QString page = HelpPage(file, context, Dutch());
    if (page.isEmpty() && command == HELP_CONTENTS)
        page = Dutch() ? QStringLiteral("nl/contents.html") : QStringLiteral("en/contents.html");
    viewer_->ShowPage(page, Dutch());
    viewer_->show();
    viewer_->raise();
    viewer_->activateWindow();
}

// ---------------------------------------------------------------- scripted

int ScriptedServices::MessageBox(QWidget*, const QString& text, const QString& caption, unsigned style) {
    boxes.push_back({text, caption, style});
    if (onBox) onBox(text);
    if (!boxAnswers.empty()) {
        int a = boxAnswers.front();
        boxAnswers.pop_front();
        return a;
    }
    switch (style & MB_BUTTONMASK) {
    case MB_OKCANCEL: case MB_YESNOCANCEL: return IDCANCEL;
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
        auto handler = std::move(dialogAnswers.front());
        dialogAnswers.pop_front();
        r = handler(d);
    }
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
    if (a.isNull()) return std::nullopt;
    return a;
}

std::optional<QString> ScriptedServices::AskOpenFileName(QWidget*, const FileRequest& r) {
    fileRequests.push_back(r);
    return TakeFileAnswer();
}

std::optional<QString> ScriptedServices::GetSaveFileName(QWidget*, const FileRequest& r) {
    FileRequest s = r;
    s.save = true;
    fileRequests.push_back(s);
    return TakeFileAnswer();
}

void ScriptedServices::WinHelp(QWidget*, const QString& file, int command, int context) {
    helps.push_back({file, command, context});
}

}  // namespace kaldora::platform
