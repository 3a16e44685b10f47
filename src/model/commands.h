// Every command number of the program, named once: the frame, the toolbar,
// the editors, the views and the run control all use these names. A menu
// item, an accelerator and a toolbar button deliver the same number.
#pragma once

namespace kaldora {

enum Command : int {
    // File
    cm_MDIFileNew = 24331,
    cm_MDIFileOpen = 24332,
    cm_FileSave = 24333,
    cm_FileSaveAs = 24334,
    cm_Exit = 24340,
    // Edit and Search (the editor's own commands)
    cm_EditCut = 24320,
    cm_EditCopy = 24321,
    cm_EditPaste = 24322,
    cm_EditDelete = 24323,
    cm_EditClear = 24324,
    cm_EditUndo = 24325,
    cm_EditFind = 24326,
    cm_EditReplace = 24327,
    cm_EditFindNext = 24328,
    // StartKaldora
    cm_StartKaldora = 202,
    cm_NextStap = 203,
    cm_StopKaldora = 204,
    cm_Network = 205,
    cm_Data = 206,
    cm_SolveFast = 209,
    // Window
    cm_ArrangeIcons = 24335,
    cm_TileChildren = 24336,
    cm_CascadeChildren = 24337,
    cm_CloseChildren = 24338,
    cm_HorizontalToolbar = 215,
    cm_RightVerticalToolbar = 216,
    cm_LeftVerticalToolbar = 217,
    // Options
    cm_SaveNetwork = 207,
    cm_SaveSolution = 208,
    cm_Dutch = 210,
    cm_English = 211,
    cm_NamesInWindows = 212,
    cm_KaldoraOptions = 220,
    cm_FastIntegerSearch = 226,  // the opt-in best-bound search of runs at once
    // the network window's labels (toolbar only)
    cm_CostInNetwork = 221,
    cm_FlowInNetwork = 222,
    cm_CapInNetwork = 223,
    cm_MargCInNetwork = 224,
    cm_MultInNetwork = 225,
    // Help
    cm_HelpIndex = 901,
    cm_HelpKeyboard = 902,
    cm_HelpHelp = 903,
    cm_HelpAbout = 999,
};

}  // namespace kaldora
