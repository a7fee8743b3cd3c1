#pragma once
// The optimal-target search: the production target's thickness (or its tilt) is stepped over a grid and at
// every point the chosen fragment is carried through the whole line for all charge-state combinations. The
// rates of its setting charge states ("Reglage") and over all charge states ("All"), with secondary
// reactions also "Regl+SecR" and "All+SecR", the transmissions of the line, the rigidities of the first and
// last rigidity block, the energy behind the stripper and the cross section are collected per point; the
// optimum is the refined peak of the rate curve the search mode names.
//
// The search asks the line for everything through OptimalTargetServices (the program's line and store, or a
// fake in tests) and polls ESC and reports progress through ScanHooks. It changes the line only through the
// services; putting the line back is the caller's (one restore guard in the command).
#include "numerics/distribution.h"
#include "resultplots/brho_scan.h"
#include "transport/transport_in_force.h"

#include <optional>
#include <string>
#include <vector>

namespace zefo {

// What the optimal-target command keeps between calls (beside ScanResults::OptimalTargetValue).
struct OptimalTargetModule {
    // 0 the interactive command; 1 a batch call (set by the batch command before calling); 4 the third step
    // of a charge-state optimisation (the command calling itself); 5 a batch call has finished.
    int OptimalTargetStep = 0;
    // 1 when a charge-state combination for the maximum rate is wanted; 0 otherwise; -777 while the nucleus
    // dialog runs with a kept block (the choice is then not offered).
    int OptimalTargetChargeMode = 0;
};

inline constexpr int kOptimalTargetInteractive = 0;
inline constexpr int kOptimalTargetBatch = 1;
inline constexpr int kOptimalTargetThirdStep = 4;
inline constexpr int kOptimalTargetBatchDone = 5;

// The searched variable.
enum OptimalTargetVariable : int {
    kOptimalThickness = 0,   // tilted mg/cm2 from 0.001 R to 0.999 R
    kOptimalAngle = 1,       // target tilt from 0 to 75 degrees at a constant thickness
};

// The rate curves, in the order of the search modes ([TargetOptimization] "Mode").
enum OptimalRateCurve : int { kRateSetting = 0, kRateAll = 1, kRateSettingSecondary = 2, kRateAllSecondary = 3 };
// The transmission curves.
enum OptimalTransmissionCurve : int {
    kXAngle = 0, kYAngle, kXSpace, kYSpace, kDead, kReact, kSecond, kTransmissionCurves
};

// The fragment below this share (percent) of not stopped in target and stripper ends the scan.
inline constexpr double kDeadLimit_percent = 3.4;
// The last rigidity block at or below this rigidity (Tm) ends the scan.
inline constexpr double kLowestRigidity_Tm = 1e-5;
// The optimum band's half width on the plots.
inline constexpr double kOptimumBandHalfWidth = 0.001;

// What one charge-state transmission of the setting fragment leaves in the store.
struct OptimalTargetPoint {
    bool stored = false;          // the store is not empty
    bool settingFound = false;    // the store holds the setting charge states with the current mechanism
    double setting = 0.0;         // entry 0 of that entry (0 when there is none)
    double all = 0.0;             // entry 3 of store entry 0: summed over all charge states
    double energy_MeVu = 0.0;     // entries 7 and 8 of store entry 0: energy behind the stripper, spread
    double dE_MeVu = 0.0;
    double crossSection_mb = 0.0; // entry 4 of store entry 0
    double secondary = 0.0;       // the target's secondary-reaction coefficient (fraction), setting entry
    double dead_percent = 0.0;    // not stopped in target and stripper, store entry 0
    // Products over the line (percent), from the setting entry (store entry 0 when there is none).
    double xAngle = 0.0, yAngle = 0.0, xSpace = 0.0, ySpace = 0.0, react = 0.0;
    double brho1_Tm = 0.0;        // first and last rigidity block; 0 where there is none
    double brho2_Tm = 0.0;
};

class OptimalTargetServices {
public:
    virtual ~OptimalTargetServices() = default;
    // The largest useful target thickness of the setting fragment, tilted mg/cm2.
    virtual double MaxUsefulThickness() = 0;
    // With secondary reactions: the target at the thickness R (tilted mg/cm2), the production of the
    // optimisation's curve store made for the fragment when it has none, and the fragment's primary cross
    // section (mb) in the target.
    virtual double PrepareSecondaryReactions(double R_mgcm2) = 0;
    // Before each point: the evaporation's last Z becomes the setting fragment's.
    virtual void BeginPoint(int point) = 0;
    // The fission caches keep the results of the first point for all later points.
    virtual void FreezeFissionCaches() = 0;
    virtual void SetThickness(double tilted_mgcm2) = 0;
    // The target gets back the micron thickness it had before the search.
    virtual void RestoreMicronThickness() = 0;
    // Tilts the target (and the stripper when the option asks for it).
    virtual void SetTilt(double degrees) = 0;
    // Retunes every rigidity block to the setting fragment; the last rigidity block's rigidity afterwards.
    virtual double UpdateReferenceMomenta() = 0;
    // Empties the store and calculates the setting fragment for all charge-state combinations.
    virtual OptimalTargetPoint Transmit() = 0;
    virtual void ClearStore() = 0;
    // The charge-state width of the fragment behind the target material at the energy (MeV/u).
    virtual double ChargeStateWidth(double energy_MeVu) = 0;
    // The target material's display text, its thickness in tilted micron and in the areal form of its
    // current unit.
    virtual std::string TargetText() = 0;
    virtual double TargetMicron() = 0;
    virtual double TargetInCurrentUnit() = 0;
};

struct OptimalTargetRequest {
    int variable = kOptimalThickness;
    int points = 32;                  // [TargetOptimization] "NPforOptimalTargetPlot"; below 4 taken as 32
    int mode = 2;                     // [TargetOptimization] "Mode"
    bool smoothing = false;           // [TargetOptimization] "Spline for Optimal Target plot"
    bool keepBlock = false;           // a kept block: the reference momenta are not updated
    bool secondaryReactions = false;
    bool energyDependent = false;     // the cross section is recalculated per point ("CS" curve)
    bool freezeFission = false;       // fixed cross sections of Coulomb fission or fusion-fission
    bool firstChargeStep = false;     // rates per charge-state width
    bool allStatesShown = true;       // [Display] "ChargeState" on, or an abrasion-fission mechanism
};

struct OptimalTargetResult {
    OptimalTargetResult(int variable, double low, double high, int np);

    int variable = kOptimalThickness;
    double gridMin = 0.0, gridMax = 0.0;
    int points = 0;
    double R_mgcm2 = 0.0;
    // The rate curves (normalized to their maxima at the end, the old maxima in weights; 0: not drawn),
    // the transmissions (percent), the rigidities and the energies (normalized, maxima in their weights)
    // and the cross section.
    std::vector<distribution> rates;          // by OptimalRateCurve
    double rateWeights[4] = {0.0, 0.0, 0.0, 0.0};
    std::vector<distribution> transmissions;  // by OptimalTransmissionCurve
    std::vector<distribution> brho;           // "Brho1", "Brho2"
    double brhoWeights[2] = {0.0, 0.0};
    std::vector<distribution> energies;       // "Energy", "dE"
    double energyWeights[2] = {0.0, 0.0};
    distribution crossSection;

    bool noUsefulThickness = false;   // thickness search without a useful thickness: nothing was searched
    bool escaped = false;             // ESC during the scan
    bool ended = false;               // the scan ended early (ESC, dead target or no rigidity)
    bool primaryZero = false;         // the primary cross section counts as zero
    bool secondaryReactions = false;
    int mode = 0;                     // the search mode after the fall-backs
    int shownMode = 0;                // the mode whose weight the text shows
    double optimum = 0.0;             // x*
    double smallestRate = 1e50;       // the lowest positive rate before normalizing
    double largestRate = 0.0;         // the top of the rate plot
    double maxSecond = 0.0;           // the largest "Second" value (percent)
    double targetValue = -777.0;      // the thickness at the optimum in the areal form of the current unit
    std::string text;                 // label 2 of the windows
};

// The number of grid intervals: the option's value, below 4 taken as 32.
int OptimalTargetGridPoints(int optionPoints);
// The search mode after its fall-backs: without secondary reactions 2 and 3 become 0 and 1; with them,
// 0 becomes 2 when "Reglage" has no positive value and 1 becomes 3 when "All" has none.
int OptimalSearchMode(int mode, bool secondaryReactions, bool settingPositive, bool allPositive);
// Names of the search modes: "Reglage", "All", "Regl+SecR", "All+SecR".
const char* OptimalRateCurveName(int curve);
// The variable's unit text of the curves, x-axis title and word of the result text.
const char* OptimalVariableUnit(int variable);
const char* OptimalVariableAxisTitle(int variable);
const char* OptimalVariableWord(int variable);

OptimalTargetResult OptimalTargetSearch(const OptimalTargetRequest& request, OptimalTargetServices& services,
                                        const ScanHooks& hooks);

} // namespace zefo
