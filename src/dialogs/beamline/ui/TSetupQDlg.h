#pragma once
// "Charge states of the selected nucleus" (29549): the enabled blocks of the line and, at every block with
// a rigidity of its own, the charge Q an ion has there (and Z - Q). The user picks a block and types the
// charge the ion should have at it, or at it and every following such block. Only 0 < Q <= Z is taken.
// The dialog works on a copy of the ion: OK hands the charge states to the caller's ion, Cancel leaves
// it as it was; both tell the main window (26277) unless the rate dialog is open. A double click on a row
// opens the block's own dialog, which changes the block at once; the list is redrawn after it.
#include "dialogs/beamline/ui/line_editor_dialog.h"
#include "nucdata/Creglage.h"
#include "platform/ui/Dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zefo {

class BLOCK;
class BeamLine;
class TMListWindow;
struct WindowFlags;
struct Options;

class TSetupQDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 29549;
    static constexpr int kList = 150;
    static constexpr int kIon = 201;
    static constexpr int kName = 106;
    static constexpr int kChargeLabel = 114, kCharge = 113;
    static constexpr int kSameForFollowing = 203;
    static constexpr int kHelp = 9;
    static constexpr int kCmEdit = 142, kCmReadSelection = 111;

    // fragment: the caller's ion (written on OK only; not owned). line, options (the charge-state option)
    // and windows (whether the rate dialog is open) are not owned either. openBlockDialog: how a block's
    // dialog is opened (none: only the target and stripper commands go out).
    TSetupQDlg(QWidget* parent, Creglage& fragment, BeamLine& line, const Options& options,
               const WindowFlags& windows, BlockDialogOpener openBlockDialog, int resourceId = kResource);
    ~TSetupQDlg() override;

    const Creglage& WorkingCopy() const { return m_work; }
    int SelectedRow() const { return m_selected; }
    TMListWindow* List() const { return m_list; }

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;

private:
    BLOCK* selectedBlock() const;
    void FillBlockList();
    void ReadSelection();
    void ShowSelectedBlock();
    void applyCharge(bool following);
    void ChargeChanged() { applyCharge(false); }
    void CmSameChargeFollowing() { applyCharge(true); }
    void CmEdit();
    void CmHelp();
    void notifyMainWindow();

    Creglage& m_callerFragment;   // not owned
    Creglage m_work;
    BeamLine& m_line;
    const Options& m_options;
    const WindowFlags& m_windows;
    BlockDialogOpener m_openBlockDialog;
    bool m_ready = false;
    bool m_writeCharge = false;
    int m_selected = 0;
    TMListWindow* m_list = nullptr;   // children
    QPushButton* m_same = nullptr;
    QLabel* m_ion = nullptr;
    QLabel* m_chargeLabel = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_charge = nullptr;
};

} // namespace zefo
