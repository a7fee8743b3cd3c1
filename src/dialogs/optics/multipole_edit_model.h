#pragma once
// The magnetic multipole (quadrupole plus sextupole) drift as its dialog edits it: the cells read into the
// block as the user types, the matrix built at the setting fragment's rigidity, the fields rescaled to that
// rigidity, and Cancel, which gives back the values of the opening but leaves a matrix computed meanwhile.
#include "dialogs/optics/drift_edit_model.h"

#include <array>

namespace zefo {

// The cells of the dialog as numbers (read like atof).
struct MultipoleCells {
    double length_m = 0.0;
    double leff_m = 0.0;
    double quadField_kG = 0.0;
    double quadRadius_cm = 0.0;
    double sextField_kG = 0.0;
    double sextRadius_cm = 0.0;
    double fixedBrho_Tm = 0.0;   // the B-rho the fields are set for
    std::array<std::array<double, 2>, 2> bounds{};   // fit records 1 (quadrupole) and 2 (sextupole), as typed
    bool secondOrder = false;
    int action = 0;   // the first checked rigidity-change radio
};

class MultipoleEditModel : public DriftEditModel {
public:
    // Keeps what Cancel gives back and the B-rho of the setting fragment at the block now.
    explicit MultipoleEditModel(BLOCK_Drift& block);

    // The block's values as the cells show them (the length: a disabled block's stored one).
    MultipoleCells Shown() const;
    double currentBrho_Tm() const { return m_currentBrho_Tm; }

    // The cells into the block (length first: the block may rebuild); bounds stored sorted. True when
    // the second-order flag changed, which counts as an edit.
    bool ReadCells(const MultipoleCells& cells);
    // A cell changed: edited, read, effective length brought up to date (true when it changed).
    bool CellsChanged(const MultipoleCells& cells);
    // Reads the cells and builds the matrix at the current B-rho, which becomes the fixed one.
    void CalculateMatrix(const MultipoleCells& cells);
    // Reads the cells, multiplies both fields by current / fixed B-rho and fixes the current B-rho; the
    // caller shows the new fields and runs the cell change. False, with nothing read or changed, while
    // the fixed B-rho typed is not above 0 (the ratio has no meaning).
    [[nodiscard]] bool RescaleFields(const MultipoleCells& cells);
    // The current B-rho becomes the fixed one.
    void FixRigidity();
    // The field the calibration dialog hands back.
    void SetQuadrupoleField(double field_kG);
    // OK: the remote-recalculation flag from its box; the block's maps back to units flag 0.
    void Accept(bool remote);
    // Cancel: the kept values back, the maps to units flag 0; the block's matrix stays as it is.
    void Cancel();

private:
    double m_currentBrho_Tm;
    double m_keptQuadField_kG, m_keptQuadRadius_cm, m_keptSextField_kG, m_keptSextRadius_cm;
    double m_keptFixedBrho_Tm;
};

} // namespace zefo
