#include "shell/editor.h"

#include <QFileInfo>

#include "platform/resources.h"
#include "platform/services.h"
#include "shell/frame.h"

namespace kaldora {

TFileEditor::TFileEditor(TMDIFileWindow* parent, const QString& fileName)
    : platform::FileWindow(parent, QString(), fileName, parent->Services, parent->M.Dutch),
      WindowTitle(fileName),
      frame_(parent) {
    Attr.icon = platform::LoadIcon(QStringLiteral("ICONFILE"));
}

TFileEditor::~TFileEditor() = default;

bool TFileEditor::CMFileSaveAs() {
    std::optional<QString> filter = platform::Resources::Program().String(Dutch() ? 1 : 2);
    if (!filter) qFatal("Kaldora: the file-type filter is missing from the string table");
    platform::FileRequest r;
    r.filter = platform::FilterFromResource(*filter);
    r.filterIndex = 1;
    QString proposed = FileName().isEmpty() ? QStringLiteral("\\untitled.znp") : FileName();
    qsizetype cut =
        std::max(proposed.lastIndexOf(QLatin1Char('\\')), proposed.lastIndexOf(QLatin1Char('/')));
    r.file = cut >= 0 ? proposed.mid(cut + 1) : proposed;
    // the dialog opens in the file's own folder (one named on the command
    // line may lie outside the current one); an untitled file's in the
    // current folder
    if (!FileName().isEmpty()) r.initialDir = QFileInfo(FileName()).absolutePath();
    r.title = Dutch() ? QStringLiteral("Opslaan als") : QStringLiteral("Save as");
    // Asking before writing over another file keeps that file's text safe.
    r.flags =
        platform::OFN_HIDEREADONLY | platform::OFN_PATHMUSTEXIST | platform::OFN_OVERWRITEPROMPT;
    std::optional<QString> chosen = Services().GetSaveFileName(HWindow(), r);
    if (!chosen) return false;
    QString old = FileName();
    SetFileName(*chosen);
    if (!Write()) {
        SetFileName(old);
        return false;
    }
    WindowTitle = FileName();
    return true;
}

}  // namespace kaldora
