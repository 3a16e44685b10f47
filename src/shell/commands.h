// The frame's command numbers. A menu item, an accelerator and a toolbar
// button all deliver these to the frame.
#pragma once

#include "model/effects.h"
#include "platform/filewindow.h"

namespace kaldora {

enum ShellCommand : int {
    cm_MDIFileNew = 24331,
    cm_MDIFileOpen = 24332,
    cm_Exit = 24340,
    cm_ArrangeIcons = 24335,
    cm_TileChildren = 24336,
    cm_CascadeChildren = 24337,
    cm_CloseChildren = 24338,
    cm_Network = 205,
    cm_Data = 206,
    cm_Dutch = 210,
    cm_English = 211,
    cm_NamesInWindows = 212,
    cm_HorizontalToolbar = 215,
    cm_RightVerticalToolbar = 216,
    cm_LeftVerticalToolbar = 217,
    cm_KaldoraOptions = 220,
    cm_CostInNetwork = 221,
    cm_FlowInNetwork = 222,
    cm_CapInNetwork = 223,
    cm_MargCInNetwork = 224,
    cm_MultInNetwork = 225,
    cm_HelpIndex = 901,
    cm_HelpKeyboard = 902,
    cm_HelpHelp = 903,
    cm_HelpAbout = 999,
};

// Help contexts of KALDORA.HLP.
enum HelpContext : int { hc_mainEng = 1000, hc_mainNl = 2000, hc_keyboardEng = 3000, hc_keyboardNl = 4000 };

using platform::cm_EditClear;
using platform::cm_EditCopy;
using platform::cm_EditCut;
using platform::cm_EditDelete;
using platform::cm_EditFind;
using platform::cm_EditFindNext;
using platform::cm_EditPaste;
using platform::cm_EditReplace;
using platform::cm_EditUndo;
using platform::cm_FileSave;
using platform::cm_FileSaveAs;

}  // namespace kaldora
