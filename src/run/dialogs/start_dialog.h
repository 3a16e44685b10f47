// The start and options dialogs over their transfer records: the start
// dialog names the problem and report files and chooses the run mode and the
// problem kind (Browse picks the problem file and sets the kind from its
// extension); the options dialog chooses the leaving-arc rule.
#pragma once

#include "model/model.h"
#include "platform/dialog.h"

namespace kaldora {

namespace platform {
class UserServices;
}

// Control ids.
enum StartDialogId : int {
    id_staptree = 101,
    id_stapnetwork = 102,
    id_direct = 103,
    id_inputf = 104,
    id_outputf = 105,
    id_generalized = 106,
    id_zuiver = 107,
    id_integer = 108,
    id_bladeren = 109,
    id_opties = 110,
    id_classic = 121,
    id_without = 122,
    id_with = 123,
};

class TStartDialog : public platform::Dialog {
public:
    TStartDialog(QWidget* parent, const QString& title, TTransferBuffer& buffer, Model& M,
                 platform::UserServices& services);
    void SetupWindow() override;
    void WMCommand(int id) override;
    void Bladeren();
    void KaldoraOpties();
    // OK also keeps the path of a file chosen with Browse.
    void Ok() override;

private:
    Model& M_;
    platform::UserServices& services_;
    TTransferBuffer& buffer_;
    std::string pickedPath_, pickedShown_;
};

class TOptionsDialog : public platform::Dialog {
public:
    TOptionsDialog(QWidget* parent, const QString& title, TOptionsTransferBuf& buffer);
};

// Runs the start dialog ("DialogKaldoraNL" or "...ENG" by M.Dutch) on
// M.dialogBuffer; true when it was closed with OK.
bool RunStartDialog(Model& M, platform::UserServices& services, QWidget* owner);
// The options dialog ("OptionsKaldoraNL" or "...ENG") on M.OptionsBuffer;
// OK sets TakKeuze. True when it was closed with OK.
bool CMKaldoraOptions(Model& M, platform::UserServices& services, QWidget* owner);

}  // namespace kaldora
