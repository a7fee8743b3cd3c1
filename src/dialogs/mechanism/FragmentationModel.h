#pragma once
// The logic of the projectile-fragmentation settings dialog: the twenty settings it edits live and puts
// back on Cancel, the reaction text, the two-body information, the rule that keeps the convolution model
// common to the velocity and the momentum width, and the values of every model shown for comparison.
//
// The settings are those of Options (velocity models [Velocity], widths [Momentum], the user's surface
// coefficient [Evaporation] "Gamma_Surface"); the models are asked through FragmentModelServices.
#include "nucdata/Celement.h"
#include "platform/user_hooks.h"

#include <string>
#include <vector>

namespace zefo {

class Compound;
class Cproj;
class FragmentModelServices;
struct Options;

// The reaction the dialog shows: the beam and its energy, the target block's material (null without a
// target block) and the fragment.
struct FragmentationReaction {
    const Cproj* projectile = nullptr;   // not owned
    const Compound* material = nullptr;  // not owned
    Celement fragment;
    bool fragmentIsBeam = false;
};

// "48Ca(140.0 MeV/u) + Be -> 42S", "[beam]" appended for the beam itself; "no target" in place of the
// material without a target block.
std::string FragmentationReactionText(const FragmentationReaction& reaction);

// The settings Cancel restores, in the order the dialog keeps them.
struct FragmentationKept {
    double V0 = 1.0;                 // [Velocity] "V0"
    double bindingEnergy = 8.0;      // [Velocity] "BindingEnergyVV0", MeV
    double shift = 0.0;              // [Velocity] "ShiftVV0"
    double gSurface = 0.95;          // [Evaporation] "Gamma_Surface", MeV/fm^2
    double kMorr = 8.0;              // [Velocity] "K_Morr", MeV/A
    double kMorrHalf = 8.0;          // [Velocity] "K_Morr_Half", MeV/A
    int velocityMethod = 0;          // [Velocity] "Method"
    int ramiPrefragment = 1;         // [Velocity] "RamiPrefragment"
    int velocityExceed = 1;          // [Velocity] "VelocityExceed"
    int symmetry = 1;                // [Velocity] "Symmetry"
    int pfaff = 1;                   // [Velocity] "Pfaff"
    int chargeExchangePfaff = 1;     // [Velocity] "ChargeExchange_Pfaff"
    double asymmetry = 0.0;          // [Momentum] "Asymmetry", %
    int widthMethod = 0;             // [Momentum] "Method"
    int corrections[2] = {0, 0};     // [Momentum] "sigma_corr0", "sigma_corr1"
    double sigma0 = 90.0;            // [Momentum] "Sigma0", MeV/c
    double sigmaD = 200.0;           // [Momentum] "SigmaD", MeV/c
    double sigmaM = 87.0;            // [Momentum] "SigmaM", MeV/c
    double sigmaConv = 91.5;         // [Convolution] "SigmaConvol", MeV/c

    static FragmentationKept From(const Options& options);
    void WriteTo(Options& options) const;
    bool operator==(const FragmentationKept&) const = default;
};

// The two-body reaction projectile + target nucleus -> fragment + residue at the beam's angle to the
// spectrometer axis; elastic scattering when the residue is no nucleus (Z outside 1..200, N outside
// 0..500).
struct TwoBodyInformation {
    Celement ejectile;
    Celement residue;
    bool elastic = false;
    double angle_deg = 0.0;
    double ratio = 0.0;
    std::string ratioText;   // "%.3f", "N/A" when the ratio is 0 or less
    std::string angleText;   // "%.1f"
};
TwoBodyInformation TwoBodyInfo(const FragmentationReaction& reaction, const Options& options,
                               FragmentModelServices& models);
// m_p / (m_t + m_p): the centre of mass over the beam velocity (bare projectile, target atom); 0 without a
// target.
double CentreOfMassRatio(const FragmentationReaction& reaction, FragmentModelServices& models);

// The convolution model is velocity model 3 and width model 3: it is used for both or for neither.
struct ModelSwitch {
    std::string message;     // empty: nothing was switched
    int velocityMethod = 0;  // the models after the rule
    int widthMethod = 0;
};
// After the user chose a velocity model (velocityChosen) or a width model.
ModelSwitch ModelConsistency(bool velocityChosen, int velocityMethod, int widthMethod);

// A control id with the enabled state a model choice gives it.
struct ControlState {
    int id = 0;
    bool enabled = false;
};
std::vector<ControlState> VelocityModelControls(int velocityMethod);
std::vector<ControlState> WidthModelControls(int widthMethod);

// A text for the control id.
struct ShownText {
    int id = 0;
    std::string text;
};

// The values every model gives for the fragment with the settings in force, as the dialog shows them.
// All blank (single blanks) without a target block.
std::vector<ShownText> ModelValues(const FragmentationReaction& reaction, const Options& options,
                                   FragmentModelServices& models);
// The Borrel ratio (16681, "% .3f") alone: the binding-energy cell shows it as typed.
ShownText BorrelValue(const FragmentationReaction& reaction, FragmentModelServices& models);

// Checks a typed asymmetry coefficient (%): -100..100 kept, else 0 and the message.
struct AsymmetryCheck {
    double value = 0.0;
    bool refused = false;
};
inline constexpr const char* kAsymmetryRangeText = "Asymmetry coefficient range is -100% ... +100%";
inline constexpr const char* kAsymmetryCaption = "Wrong value!";
AsymmetryCheck CheckAsymmetry(double typed_percent);

// Control ids of the values (shown in the dialog and used by ModelValues).
namespace fragmentation_ids {
inline constexpr int kBorrel = 16681, kRami = 16703, kMorrissey = 674, kPrefragmentMass = 16715,
                     kRamiExcitation = 16707, kConvolutionPeak = 16713, kMean = 12670, kPeak = 12671,
                     kWidths[4] = {22750, 22752, 22753, 22754}, kChosenWidth = 16764, kChosenLabWidth = 19764,
                     kCorrectedWidth = 18711, kTransverse = 22755, kTwoBody = 16722, kAngle = 19216,
                     kCentreOfMass = 16724;
// Cells and check boxes that the model choices enable.
inline constexpr int kV0 = 16673, kBinding = 16674, kShift = 16678, kRamiPrefragment = 16714, kKMorr = 15472,
                     kKMorrHalf = 15473, kVelocityExceed = 16658, kSigma0 = 22745, kSigmaM = 22746,
                     kSigmaConv = 22747, kSigmaD = 22748, kAsymmetry = 12678, kCorrection0 = 18700,
                     kCorrection1 = 18701;
} // namespace fragmentation_ids

} // namespace zefo
