// The frame's command numbers (named once for the whole program in
// model/commands.h) and the help contexts.
#pragma once

#include "model/commands.h"
#include "model/effects.h"

namespace kaldora {

// Help contexts of KALDORA.HLP.
enum HelpContext : int {
    hc_mainEng = 1000,
    hc_mainNl = 2000,
    hc_keyboardEng = 3000,
    hc_keyboardNl = 4000
};

}  // namespace kaldora
