#pragma once
// The drift block: its kind (beam-line section with a matrix the user gives, standard drift, magnetic
// multipole, electrostatic quadrupole), the settings dialog of that kind, what the set-up panel shows of
// the block, and the block's acceptance, general-setting and optical-matrix dialogs. A change of kind takes
// effect at once (the block rebuilds its matrix); Cancel puts the old kind back.
#include "dialogs/optics/ui/drift_dialog_opener.h"
#include "platform/ui/Dialog.h"

namespace zefo {

class BLOCK_Drift;

class TDriftDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 18508;
    static constexpr int kPhysicalLength = 18593, kEffectiveLength = 18598, kBrho = 18600;
    static constexpr int kKindGroup = 18614, kFirstKind = 18594, kDisplayGroup = 18601, kFirstDisplay = 18602;
    static constexpr int kCalculate = 18615, kMultipoleSettings = 18616, kEQuadSettings = 18617;
    static constexpr int kAcceptances = 18590, kBlockOptions = 18592, kOpticalMatrix = 18520;
    // The dialogs the buttons open on the block.
    static constexpr int kAcceptanceDialog = 6096, kBlockOptionDialog = 18600, kMatrixDialog = 1028,
                         kMultipoleDialog = 18522, kEQuadDialog = 18521;
    static constexpr const char* kQuitText = "The Drift block mode has been changed, but probably you did not the "
                                             "recalculate the optical matrix. Press \"Yes\" to leave the dialog";
    static constexpr const char* kQuitCaption = "Quit the dialog?";

    TDriftDlg(QWidget* parent, BLOCK_Drift& block, int resourceId, DriftDialogOpener open);

    bool kindChanged() const { return m_kindChanged; }

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;

private:
    // The dialog of the resource on the block; its answer.
    int openOnBlock(int resource);
    void ShowLengths();
    void KindChanged();
    void enableSettings();
    void Calculate();
    void OpenSettings(int resource);
    void OpenBlockOptions();

    BLOCK_Drift& m_block;   // not owned
    DriftDialogOpener m_open;
    bool m_ready = false;
    bool m_kindChanged = false;
    int m_savedKind = 0;
};

} // namespace zefo
