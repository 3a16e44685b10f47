// The editor windows for problem files: the file window with Kaldora's
// title bookkeeping, its icon and class name and its Save As dialog. The
// frame counts its editors by their kind (platform::ChildKind::Editor).
#pragma once

#include "platform/filewindow.h"

namespace kaldora {

class TMDIFileWindow;

class TFileEditor : public platform::FileWindow {
public:
    // `fileName` empty: a new, untitled file.
    TFileEditor(TMDIFileWindow* parent, const QString& fileName);
    ~TFileEditor() override;

    QString GetClassName() const override { return QStringLiteral("FileEditor"); }
    bool CMFileSaveAs() override;

    // The file name the editor was opened with; a successful Save As sets
    // it to the new name.
    QString WindowTitle;

private:
    TMDIFileWindow* frame_;
};

}  // namespace kaldora
