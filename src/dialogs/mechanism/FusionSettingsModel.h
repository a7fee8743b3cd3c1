#pragma once
// The fusion settings as the fusion mechanism dialog edits them: the ten [Fusion] values that Cancel puts
// back, the cells read as the user types (with the floors of the curvature and the Woods-Saxon shape), the
// angular momentum at which the fission barrier vanishes by the chosen model, and the warning for very
// heavy compound nuclei.
#include "base/result.h"

#include <string>

namespace zefo {

struct s_option;

// [Fusion] "BarrierShape" .. "Diffuseness": what Cancel restores (sub-dialog settings stay).
struct FusionKeptWords {
    int BarrierShape = 1;
    double H_omega = 3.0;
    int P_CN = 0;
    int UseVanishing = 1;
    int VanishMode = 0;
    int Potential = 1;
    double WS_V0 = 105.0;
    double WS_R0 = 1.12;
    double WS_a = 0.75;
    double Diffuseness = 1.0;
    bool operator==(const FusionKeptWords&) const = default;
};
FusionKeptWords KeepFusionWords(const s_option& option);
void RestoreFusionWords(s_option& option, const FusionKeptWords& kept);

// What the dialog's cells and boxes hold when the settings are read.
struct FusionCells {
    std::string hOmega, wsV0, wsR0, wsA, diffuseness;   // cell texts (the first 19 characters count)
    bool compoundFormation = false;                     // P_CN box
    bool zivevChosen = true;                            // "Barfit" radio button
};

// A cell as the dialog reads it: the leading number of its first 19 characters, 0 when it has none.
double FusionCellNumber(const std::string& text);

// The diffuseness cell as OK checks it: its whole text (blanks around it aside) one number from 0 (a sharp
// cut-off) to kLargestFusionDiffuseness hbar; otherwise a message that names the field and that range. An
// empty cell is refused: it would read as 0 without the user having chosen the sharp cut-off.
Result<double> CheckFusionDiffuseness(const std::string& text);

// Compound nuclei at and above this Z need a careful choice of the fission barrier.
constexpr int kHeavyCompoundZ = 96;
// The warning: Z >= 96 and [FissionBarrier] "Mode" 4, or Mode 0-2 with "Factor" below 1.2.
bool FusionBarrierWarning(int compoundZ, int barrierMode, double barrierFactor);

// L direct (AA) = k (b + Rp + Rt) / 2: the angular momentum (hbar) of the trajectory halfway between the
// abrasion of all but one projectile nucleon (impact parameter b, fm) and the grazing one (Rp + Rt, fm);
// k the entrance-channel wave number (1/fm).
double DirectAngularMomentumAA(double k_perfm, double impactParameter_fm, double sumOfRadii_fm);

class FusionSettingsModel {
public:
    // option: the record edited in place (not owned); the angular momenta (hbar) at which the fission barrier
    // of the compound nucleus vanishes by the Zivev fit and by the rotating liquid drop.
    FusionSettingsModel(s_option& option, int LZivev, int LFisRot);

    // Keeps the words for Cancel, then forces the rotating liquid drop when the Zivev fit gives no L.
    void Open();
    // The cells into the settings (floors 0.01 for H_omega, WS_R0 and WS_a).
    void ReadSettings(const FusionCells& cells);
    void SetBarrierShape(bool quantumMechanical);
    void SetUseVanishing(bool on);
    void SetPotential(bool woodsSaxon);
    // Puts back the kept words.
    void Cancel();

    int LZivev() const { return m_LZivev; }
    int LFisRot() const { return m_LFisRot; }
    // The L(Bfis=0) of the model in force ("VanishMode").
    int LVanishing() const;
    // "%d" of LVanishing with "UseVanishing", else "-".
    std::string LVanishingText() const;
    // The "Barfit" choice is offered only with the vanishing on and a Zivev L of at least 1.
    bool ZivevSelectable() const;
    bool VanishModeSelectable() const;
    const FusionKeptWords& kept() const { return m_kept; }
    const s_option& option() const { return m_option; }

private:
    s_option& m_option;   // not owned
    int m_LZivev;
    int m_LFisRot;
    FusionKeptWords m_kept;
};

} // namespace zefo
