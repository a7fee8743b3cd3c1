#pragma once
// The production target's material: the thickness dialog on the target block, with "Thickness defect" and
// "Absorbed Dose", and, for the block named "Target", the target's thickness over the beam's range (with a
// warning when the beam stops inside) and the beam power the target takes. The base of the matter-block
// dialogs.
#include "dialogs/materials/ui/TThicknessDlg.h"

class QGridLayout;
class QLabel;

namespace zefo {

class BEAM;
class Cproj;
struct AbsorbedDoseSettings;
struct NuclearData;

// What the target figures and the dose dialog read besides the material.
struct TargetDialogLinks {
    NuclearData& data;                          // range tables and masses
    const Cproj* beam = nullptr;                // the primary beam (null: no figures)
    const BEAM* emittance = nullptr;            // its spot for the dose (null: a zero spot)
    AbsorbedDoseSettings* doseSettings = nullptr;   // the dose dialog's settings of the run (null: its own)
};

class TTargetDlg : public TThicknessDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 11031;
    static constexpr int kThicknessDefect = 3636, kAbsorbedDose = 3637;
    static constexpr int kDOverRange = 8227, kPower = 8232, kCutSlits = 18590;
    static constexpr int kBeamStops = 8234;   // the warning that the beam stops in the target

    // block: the matter block whose material is edited (not owned); its name is the caption.
    TTargetDlg(QWidget* parent, BLOCK_Compound_CS& block, unsigned mode, MaterialDialogLinks links,
               TargetDialogLinks target, int resource = kResource);
    ~TTargetDlg() override;

    double TargetPower = 0.0;   // kW: the beam power lost in the target, last computed

protected:
    void SetupWindow() override;
    void UpdateExtraFigures() override { UpdateTargetFigures(); }
    void UpdateTargetFigures();
    // The row of the added buttons and figures, above OK and Cancel.
    QGridLayout* targetRows() const { return m_rows; }

private:
    void CmThicknessDefect();
    void CmAbsorbedDose();

    TargetDialogLinks m_target;
    QLabel* m_dOverRange = nullptr;   // children; null unless the caption is "Target"
    QLabel* m_power = nullptr;
    QLabel* m_beamStops = nullptr;
    QGridLayout* m_rows = nullptr;
};

// The "Thickness defect" button of the material dialogs of a block, above OK and Cancel.
void AddThicknessDefectButton(Dialog& dialog, QGridLayout* rows, CommandTable& table, Ctarget& layer);
// A grid for a derived dialog's rows, placed above the dialog's last row (OK and Cancel).
QGridLayout* InsertRowsAboveButtons(Dialog& dialog);

} // namespace zefo
