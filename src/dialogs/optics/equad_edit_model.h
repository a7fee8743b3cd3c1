#pragma once
// The electrostatic quadrupole drift as its dialog edits it: one voltage and half-aperture, one fit record,
// the fixed E-rho typed in MJ/C and kept in V, first order only (the dialog keeps the block's second-order
// flag off, also after Cancel), and Cancel giving back the values of the opening.
#include "dialogs/optics/drift_edit_model.h"

#include <array>

namespace zefo {

inline constexpr double kVoltsPerMJC = 1e6;   // E-rho: 1 MJ/C = 1e6 V

// The cells of the dialog as numbers (read like atof).
struct EQuadCells {
    double length_m = 0.0;
    double leff_m = 0.0;
    double voltage_kV = 0.0;
    double radius_cm = 0.0;
    double fixedErho_MJC = 0.0;     // the E-rho the voltage is set for, as shown
    std::array<double, 2> bounds{};   // fit record of the voltage, as typed
    int action = 0;                   // the first checked rigidity-change radio
};

class EQuadEditModel : public DriftEditModel {
public:
    // Keeps what Cancel gives back and the E-rho of the setting fragment at the block now; turns the
    // block's second-order flag off.
    explicit EQuadEditModel(BLOCK_Drift& block);

    EQuadCells Shown() const;
    double currentErho_V() const { return m_currentErho_V; }

    void ReadCells(const EQuadCells& cells);
    // A cell changed: edited, read, effective length brought up to date (true when it changed).
    bool CellsChanged(const EQuadCells& cells);
    // Reads the cells and builds the matrix at the current E-rho, which becomes the fixed one. Only the
    // matrix dialog's OK counts as a changed matrix.
    void CalculateMatrix(const EQuadCells& cells);
    // Reads the cells, multiplies U by current / fixed E-rho and fixes the current E-rho; no flag changes.
    // False, with nothing read or changed, while the fixed E-rho typed is not above 0.
    [[nodiscard]] bool RescaleVoltage(const EQuadCells& cells);
    void FixRigidity();
    void Accept(bool remote);
    void Cancel();

private:
    double m_currentErho_V;
    double m_keptVoltage_kV, m_keptRadius_cm, m_keptFixedErho_V;
};

} // namespace zefo
