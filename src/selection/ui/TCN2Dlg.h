#pragma once
// The choose-nucleus dialog with charge states: the nucleus cells of TCNSDlg and, below them, the charge
// state the fragment has at every block of the line with a rigidity of its own ("48+   D1"). A new nucleus
// gets the charge states of the options (Z minus each block's electron count); "Set" opens the per-block
// charge-state editor on the fragment. OK hands the fragment with its charge states to the caller and
// makes it the current fragment of the session it was opened in.
//
// It is the base of the dialogs that ask for a nucleus with its charge states (scans, optimisations, the
// rate dialog, the Monte Carlo dialog); they pass their own resource.
#include "nucdata/Creglage.h"
#include "selection/ui/TCNSDlg.h"

#include <functional>

class QComboBox;
class QPushButton;

namespace zefo {

struct Options;

class TCN2Dlg : public TCNSDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 1007;        // "Choose nucleus"
    static constexpr int kChargeGroup = 5690;
    static constexpr int kSetButton = 5691;
    static constexpr int kChargeList = 5692;
    static constexpr int kChargeStateEditor = 29549;   // resource of the per-block charge-state editor

    // Runs the per-block charge-state editor on the dialog's fragment (dialog.Fragment()), with the
    // dialog as parent; answers IDOK when the charge states changed.
    using ChargeStateEditor = std::function<int(TCN2Dlg& dialog)>;

    // options: whether charge states are on (not owned). setup: the line whose charge-changing blocks
    // are listed and whose selected fragment the dialog writes (not owned). fragment: the caller's (read
    // now, written on OK; not owned). The rest as TCNSDlg.
    TCN2Dlg(QWidget* parent, const Options& options, LineSetup& setup, Creglage& fragment,
            const char* caption, int mode, int* resultCode, int resourceId = kResource);
    ~TCN2Dlg() override;

    // The dialog's copy of the fragment: the nucleus with one charge state per charge-changing block.
    Creglage& Fragment() { return m_fragment; }
    const Creglage& Fragment() const { return m_fragment; }

    // Who opens the charge-state editor (the program's dialog registry). Without one, "Set" is greyed.
    void SetChargeStateEditor(ChargeStateEditor editor) { m_editor = std::move(editor); }

protected:
    void SetupWindow() override;
    // A q above Z makes the entry bad. A new nucleus is taken into the fragment with the options' charge
    // states and the charge list is filled again; then the entry is checked once more, so that the status
    // text and the hooks see the final state.
    void CheckEntry(int force) override;
    // Copies the fragment with its charge states into the caller's, and that into the session's selected
    // fragment.
    void StoreNucleus() override;

    // Empties and fills the charge list, selects its first line and checks the entry.
    void FillChargeList();

private:
    void CmSetChargeStates();

    const Options& m_options;   // not owned
    Creglage& m_callerFragment;   // not owned
    Creglage m_fragment;
    ChargeStateEditor m_editor;
    QComboBox* m_chargeList = nullptr;   // child
    QPushButton* m_setButton = nullptr;  // child
};

} // namespace zefo
