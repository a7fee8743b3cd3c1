#pragma once
// The common part of the magnetic multipole and electrostatic quadrupole dialogs: block length, effective
// length with its mode button, the first field (or voltage) with its half-aperture, the fixed rigidity with
// its "fix" and "rescale" buttons, the rigidity-change action, the remote-recalculation and second-order
// boxes, fit records, the reminder and linked-map notes, and Calculate / Edit matrix / OK / Cancel.
//
// The block is edited live: every cell change is read into the block at once (through the dialog's model);
// Cancel gives back what the model kept at opening. While the ready flag is clear (the dialog writes its
// own cells) no handler acts.
#include "dialogs/optics/ui/drift_dialog_opener.h"
#include "platform/ui/Dialog.h"

#include <string>

namespace zefo {

class BLOCK_Drift;
class DriftEditModel;

class DriftSettingsDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kEditMatrix = 3403, kCalculate = 3404, kRescale = 3405, kRemote = 3408,
                         kFixRigidity = 3414, kSecondOrder = 3417, kReminder = 3418, kLinkedNote = 3419,
                         kActionGroup = 3420, kFirstAction = 3421, kEffectiveLengthMode = 3425;
    static constexpr int kEffectiveLength = 3400, kField = 3401, kAperture = 3402, kLength = 3410,
                         kFixedRigidity = 3411, kFragment = 3412, kCurrentRigidity = 3413;
    // Fit records: use-in-fit box, use-bounds box, lower and upper bound cells (record 2: + 5).
    static constexpr int kFitUse = 3340, kFitGate = 3341, kFitLower = 3342, kFitUpper = 3343, kFitStep = 5;
    static constexpr int kMatrixDialog = 1028, kEffectiveLengthDialog = 18524;

    bool isReady() const { return m_ready; }

    // The texts that differ between the two kinds.
    struct Texts {
        const char* field;       // label of the first field cell
        const char* fieldUnit;
        const char* rigidityUnit;
        const char* rescale;     // caption of 3405
        const char* firstFit;    // title of the first fit record
        const char* actions[3];
    };

protected:
    DriftSettingsDlg(QWidget* parent, int resourceId, BLOCK_Drift& block, DriftDialogOpener open, int fitRecords,
                     const Texts& texts);

    virtual DriftEditModel& model() = 0;
    virtual bool magnetic() const = 0;
    virtual void ReadCells() = 0;
    virtual void CalculateMatrix() = 0;
    virtual void CellsChanged() = 0;
    virtual void acceptModel(bool remote) = 0;
    virtual void cancelModel() = 0;
    virtual void UpdateControls();

    void CmOk() override;
    void CmCancel() override;
    void EditMatrix();
    void OpenEffectiveLength();
    void FitFlagsChanged(int which);
    // The first checked rigidity-change radio (0 when none).
    int checkedAction() const;
    // The fit record's flags into its boxes and its bounds into its cells.
    void showFit(int which);
    void showEffectiveLength();
    // The setting fragment with its charge state into 3412, the current rigidity into 3413.
    void showFragment(double currentRigidity);
    double cell(int id) const;
    void writeCell(int id, double value);
    // The rigidity is refused as the divisor of a rescale.
    void refuseRescale();

    BLOCK_Drift& m_block;   // not owned
    DriftDialogOpener m_open;
    int m_fitRecords;
    bool m_ready = false;
};

} // namespace zefo
