/*
 * Picks the dialog template by language, then enlarges the title label's font and sets the window
 * icon.
 */
#include "shell/about.h"

#include <QLabel>

namespace kaldora {

TAboutDialog::TAboutDialog(QWidget* parent, bool dutch)
    : platform::Dialog(parent,
                       dutch ? QStringLiteral("HelpAboutNL") : QStringLiteral("HelpAboutENG")) {
    // Without a label under 201, the template's own look stays.
    if (auto* title = qobject_cast<QLabel*>(Control(201))) {
        QFont f = title->font();
        f.setPixelSize(15);
        f.setBold(true);
        title->setFont(f);
    }
    if (widget()) widget()->setWindowIcon(platform::LoadIcon(QStringLiteral("graphicon")));
}

}  // namespace kaldora
