#pragma once
// The gamma-detector dialog's logic: it edits the program's detector record in place, so that the isomer
// rates see every change while the dialog is open, and puts back the record as it was at set-up on any end
// but OK. The dialog hands over the values it reads from its cells and writes the texts returned.
//
// Geometry: of the detector face's area, the distance to the source and the geometric efficiency, the mode
// names the one computed from the other two (its cell is read-only). A geometric efficiency above 50 %
// (a half sphere) is replaced by "50" in its cell.
#include "resultplots/curve_window.h"
#include "transport/s_gamma_detector.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace zefo {

struct Options;

inline constexpr int kGammaDetectorOptionGroup = 26;   // [GammaDetector]

class GammaDetectorEditor {
public:
    // The texts the dialog starts with: geometry "%.2f", coefficients "%.6f", threshold "%.2f", delay and
    // gate "%.4f", the energy of the total "%.2f", gammas per fragment "%.4g".
    struct SetupTexts {
        std::array<std::string, 3> geometry;   // area, distance, geometric efficiency
        std::array<std::string, 5> coefficients;
        std::string threshold, start, gate, energy, gammasPerFragment;
    };
    // What a geometry change writes back: the computed quantity into the cell of row mode, "%.3f" tidied,
    // and "50" into the geometric-efficiency cell when its value is above 50.
    struct GeometryUpdate {
        int row = 2;
        std::string text;
        bool capGeometricEfficiency = false;
    };

    // A stored mode outside 0..2 is brought to 2 (geometric efficiency computed) in the record before it is
    // kept for Cancel.
    explicit GammaDetectorEditor(s_gamma_detector& record);

    s_gamma_detector& record() { return m_record; }
    const s_gamma_detector& kept() const { return m_kept; }
    SetupTexts Texts() const;

    void SetMode(int mode);
    GeometryUpdate GeometryChanged(bool useGeometry, const std::array<double, 3>& values);
    void EnergyChanged(bool useEnergy, const std::array<double, 5>& coefficients, double threshold, double energy);
    void AcquisitionChanged(double start, double gate, double gammasPerFragment);

    // The total efficiency at the energy of its cell, "%.3f" tidied.
    std::string TotalText();

    // OK: with makeDefault marks [GammaDetector] for the next option-file write; then the stored isomers
    // are rebuilt once so that their detection values follow the new detector.
    void Ok(Options& options, bool makeDefault, const std::function<void()>& rebuildIsomers);
    // Any other end: the record as it was at set-up.
    void Restore() { CopyGammaDetector(m_record, m_kept); }

private:
    s_gamma_detector& m_record;
    s_gamma_detector m_kept;
};

inline constexpr int kGammaEfficiencyBins = 500;
inline constexpr double kGammaEfficiencyLow_keV = 1.0;
inline constexpr double kGammaEfficiencyHigh_keV = 4000.0;

// The window "Gamma detection efficiency": the total efficiency of the detector at 501 energies from 1 to
// 4000 keV (negative values drawn as 0), the y range over the positive values, and labels naming the
// factors in use with their parameters.
CurveWindow BuildGammaEfficiencyPlot(s_gamma_detector& detector);

} // namespace zefo
