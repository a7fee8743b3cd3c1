#pragma once
// The electromagnetic excitation of the projectile in the Coulomb field of the target at the beam energy,
// in one window of four plots over the excitation energy E = 2..38 MeV (33 points, 1.125 MeV apart):
//  0. dsigma/dE (mb/MeV) of the giant resonances GDR, GQR-IS, GQR-IV and their sum;
//  1. the equivalent photon numbers E1, M1, E2 against the adiabaticity X = E R / (gamma hbar v), which is
//     proportional to E;
//  2. the de-excitation channels: fission and the emission of 1 to 4 neutrons, each from one evaporation
//     run of the projectile excited over E -/+ 0.28 MeV with the point's summed dsigma/dE as cross section;
//  3. the probabilities of those channels (channel / sum; 0 where the sum is not positive).
// The evaporation runs take 32 excitation points up to 3 MeV above the fission barrier, 16 up to 20 MeV, 8 up
// to 50 MeV, 4 beyond, with 1n, 1p, fission and gamma emission only; the user's evaporation settings are put
// back on every way out. ESC between points ends the computation without a plot.
#include "nucdata/nuclear_data_in_force.h"
#include "resultplots/curve_window.h"

#include <array>
#include <optional>
#include <string>

namespace zefo {

struct ProgramOptionValues;

// What the evaporation of the excited projectile gives for one point (mb/MeV).
struct EMDeexcitation {
    double fission = 0.0;
    std::array<double, 4> neutrons{};   // residues (Z, N - m), m = 1..4; 0 for one the run did not reach
};

// The physics of the plot for the projectile on the target at the beam energy.
class EMExcitationModels {
public:
    virtual ~EMExcitationModels() = default;
    virtual double FissionBarrier() = 0;                        // MeV, angular momentum 0
    virtual double Adiabaticity(double E_MeV) = 0;
    virtual double ExcitationCrossSection(double E_MeV, int mode) = 0;      // mode 0..3 (3 the sum), mb/MeV
    virtual double PhotonNumber(double E_MeV, int multipolarity) = 0;     // 0 E1, 1 M1, 2 E2
    // One evaporation run over [low, high] MeV with initial cross section sigma (mb) under the evaporation
    // settings in force at the call.
    virtual EMDeexcitation Deexcite(double low_MeV, double high_MeV, double sigma_mb) = 0;
};

struct EMExcitationRequest {
    std::string projectileWithEnergy;      // label form, "238U (500 MeV/u)"
    std::string projectileName;            // plot form
    std::optional<std::string> target;     // the target material's formula; none without a target block
};

inline constexpr int kEMExcitationPoints = 33;
inline constexpr double kEMExcitationLow_MeV = 2.0;
inline constexpr double kEMExcitationHigh_MeV = 38.0;

// The excitation-point count of the evaporation run at E for barrier Bf (strict comparisons).
int EMEvaporationPoints(double E_MeV, double Bf_MeV);

// The window "Electromagnetic excitation"; values: the evaporation settings forced for the runs and
// restored before the return.
CurveWindow BuildEMExcitationPlot(const EMExcitationRequest& request, EMExcitationModels& models,
                                  ProgramOptionValues& values, const CurvePlotControl& control);

} // namespace zefo
