/*
 * Ties the controls of two dialogs to M.dialogBuffer and M.OptionsBuffer, where the caller finds
 * the answers after OK. Browse works out the picked file in a scratch record and changes only the
 * controls; the full path waits in the dialog until OK is accepted. The options dialog can open
 * from inside the start dialog, and its rule then applies at once, even if the start dialog is
 * cancelled afterwards.
 */
#include "run/dialogs/start_dialog.h"

#include <QDir>
#include <QFileInfo>

#include "platform/resources.h"
#include "platform/services.h"
#include "run/run.h"

namespace kaldora {

TStartDialog::TStartDialog(QWidget* parent, const QString& title, TTransferBuffer& b, Model& M,
                           platform::UserServices& services)
    : platform::Dialog(parent, title), M_(M), services_(services), buffer_(b) {
    // InputFieldText keeps a proposed name to 30 characters, one below this 31: a 50-character
    // path outside the current folder shows as "..." plus its last 27.
    BindEdit(id_inputf, &b.Inputfile, 31);
    BindEdit(id_outputf, &b.Outputfile, 31);
    BindCheck(id_staptree, &b.RBStapTree);
    BindCheck(id_stapnetwork, &b.RBStapNetwork);
    BindCheck(id_direct, &b.RBDirect);
    BindCheck(id_integer, &b.RBInteger);
    BindCheck(id_generalized, &b.RBGeneralized);
    BindCheck(id_zuiver, &b.RBZuiver);
}

void TStartDialog::SetupWindow() { TransferData(Direction::SetData); }

void TStartDialog::WMCommand(int id) {
    if (id == id_bladeren) Bladeren();
    else if (id == id_opties) KaldoraOpties();
}

void TStartDialog::Bladeren() {
    std::optional<QString> filter = platform::Resources::Program().String(M_.Dutch ? 1 : 2);
    if (!filter) qFatal("Kaldora: the file-type filter is missing from the string table");
    platform::FileRequest r;
    r.filter = platform::FilterFromResource(*filter);
    // Asks the buttons on screen, not buffer_, since the user may have switched the kind while the
    // dialog is open.
    r.filterIndex = IsDlgButtonChecked(id_zuiver) ? 1 : IsDlgButtonChecked(id_generalized) ? 2 : 3;
    r.title = M_.Dutch ? QStringLiteral("Bladeren") : QStringLiteral("Browse");
    r.flags =
        platform::OFN_HIDEREADONLY | platform::OFN_PATHMUSTEXIST | platform::OFN_FILEMUSTEXIST;
    std::optional<QString> chosen = services_.GetOpenFileName(widget(), r);
    if (!chosen) return;
    // The name keeps its case. The open dialog has made the file's folder
    // current, so the field shows the bare name; the run holds the path.
    TTransferBuffer picked;
    // The kind comes from the third letter from the end, so "p.gnp" gives 'g' and turns on the
    // generalized button below.
    ProposeInputFile(picked, QFileInfo(*chosen).absoluteFilePath().toStdString(),
                     QDir::currentPath().toStdString());
    pickedPath_ = picked.InputPath;
    pickedShown_ = picked.InputShown;
    SetDlgItemText(id_inputf, QString::fromStdString(picked.InputShown));
    CheckDlgButton(id_integer, picked.RBInteger == 1);
    CheckDlgButton(id_generalized, picked.RBGeneralized == 1);
    CheckDlgButton(id_zuiver, picked.RBZuiver == 1);
}

void TStartDialog::Ok() {
    platform::Dialog::Ok();
    // Result() is read after the base Ok has run. Without a pick, InputPath stays as it was; a
    // name typed over the picked one still wins, because StartKaldora uses InputPath only while
    // Inputfile equals InputShown.
    if (Result() != platform::IDOK || pickedPath_.empty()) return;
    buffer_.InputPath = pickedPath_;
    buffer_.InputShown = pickedShown_;
}

void TStartDialog::KaldoraOpties() {
    // M_.generalized would be stale here: StartKaldora sets it only after this dialog has closed.
    if (IsDlgButtonChecked(id_zuiver)) {
        CMKaldoraOptions(M_, services_, widget());
        return;
    }
    if (M_.Dutch)
        services_.MessageBox(widget(),
                             QStringLiteral("Opties niet beschikbaar voor gegeneraliseerde en\r\n"
                                            "geheeltallige netwerkproblemen."),
                             QStringLiteral("Kaldora Opties"), platform::MB_OK);
    else
        services_.MessageBox(
            widget(), QStringLiteral("Options not available for generalized and integer networks."),
            QStringLiteral("Kaldora Options"), platform::MB_OK);
}

TOptionsDialog::TOptionsDialog(QWidget* parent, const QString& title, TOptionsTransferBuf& b)
    : platform::Dialog(parent, title) {
    BindCheck(id_classic, &b.RBClassic);
    BindCheck(id_without, &b.RBWithout);
    BindCheck(id_with, &b.RBWith);
}

bool RunStartDialog(Model& M, platform::UserServices& services, QWidget* owner) {
    TStartDialog d(owner,
                   M.Dutch ? QStringLiteral("DialogKaldoraNL") : QStringLiteral("DialogKaldoraENG"),
                   M.dialogBuffer, M, services);
    return d.Execute(services) == platform::IDOK;
}

bool CMKaldoraOptions(Model& M, platform::UserServices& services, QWidget* owner) {
    TOptionsDialog d(
        owner, M.Dutch ? QStringLiteral("OptionsKaldoraNL") : QStringLiteral("OptionsKaldoraENG"),
        M.OptionsBuffer);
    // Cancel leaves before ApplyOptions, so TakKeuze keeps its earlier rule.
    if (d.Execute(services) != platform::IDOK) return false;
    ApplyOptions(M);
    return true;
}

}  // namespace kaldora
