// The About box: "HelpAboutNL" or "HelpAboutENG", with the program's name
// set large above its subtitle.
#pragma once

#include "platform/dialog.h"

namespace kaldora {

class TAboutDialog : public platform::Dialog {
public:
    TAboutDialog(QWidget* parent, bool dutch);
};

}  // namespace kaldora
