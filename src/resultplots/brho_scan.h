#pragma once
// The rigidity scan: the first rigidity block after the stripper is set to each Brho of a grid, every
// following rigidity block is retuned from it, and at each point the chosen fragment's rate at the end of
// the line is computed for its set charge states ("Reglage") and over all charge states ("All"), and
// optionally the background rate of a rectangle of the nuclide chart ("BG"). The optimum is the refined
// peak of the "Reglage" curve.
//
// The calculations are asked of ScanServices (the program's store and transport, or a fake in tests); the
// progress, the break key and the clock of ScanHooks. The scan keeps no state of its own: the settings
// come in, the curves and the optimum go out; what it changes on the line the caller's services put back.
#include "numerics/distribution.h"
#include "selection/scan_settings.h"

#include <functional>
#include <optional>
#include <string>

namespace zefo {

// What the scan settings keep between calls: the Brho limits (Tm), the rectangle of the background rate
// with its two switches (ScanArea), and the pressure limits (Torr) with the chosen gas-filled separator.
struct ScanSettings {
    BrhoScanRecord brho{1.0, 5.0, {0, 0, 0, 0, 1, 0}};
    PressureScanRecord pressure{0.1, 10.0, 0};
};

// What the scans leave for the batch command: the Brho of the last optimum and the target thickness in
// the areal form of its current unit; kMissingValue when there is none.
struct ScanResults {
    double OptimalBrhoValue = -777.0;
    double OptimalTargetValue = -777.0;
};

// The rates of the setting fragment after one calculation of its charge-state transmission.
struct SettingFragmentRates {
    bool stored = false;   // the store holds something after the calculation
    double setting = 0.0;  // entry 0 of the stored fragment with the setting charge states (0 when none)
    double all = 0.0;      // entry 3 of store entry 0: summed over all charge states
};

class ScanServices {
public:
    virtual ~ScanServices() = default;
    // The block the scan sets: the first rigidity block after the stripper. False when there is none.
    virtual bool HasScannedBlock() = 0;
    // Sets the scanned block to the rigidity and retunes every following rigidity block from it.
    virtual void SetScannedRigidity(double brho_Tm) = 0;
    // Clears the store and calculates the setting fragment's charge-state transmission.
    virtual SettingFragmentRates TransmitSettingFragment() = 0;
    // The area calculation of the rectangle (the previous-area command), and the fully stripped projectile
    // as one nucleus.
    virtual void CalculateArea() = 0;
    virtual void CalculatePrimaryBeam() = 0;
    // The store's running sum of rates (pps).
    virtual double StoreRateSum() = 0;
};

struct ScanHooks {
    std::function<bool()> escapePressed;                             // ESC since the last poll
    std::function<void(int percent, const std::string&)> progress;   // percent and the remaining-time text
    std::function<double()> clockSeconds;
};

struct BrhoScanRequest {
    double brhoMin_Tm = 1.0;
    double brhoMax_Tm = 5.0;
    int points = 32;                  // the option's NP; below 4 taken as 32
    bool background = true;           // compute the rectangle's rate at every point
    bool primaryBeam = false;         // add the fully stripped projectile to the background
    bool fissionLike = false;         // mechanisms 2..7: a lost fragment is still calculated
    bool allStatesShown = true;       // [Display] "ChargeState" on, or an abrasion-fission mechanism
};

struct BrhoScanResult {
    BrhoScanResult(double low_Tm = 1.0, double high_Tm = 5.0, int np = 32);
    // "Reglage", "All", "BG" over [brhoMin, brhoMax] with `points` bins; normalized to their maxima at the
    // end, the old maxima in weights (0: not drawn).
    distribution setting;
    distribution all;
    distribution background;
    double weights[3] = {0.0, 0.0, 0.0};
    double brhoMin_Tm = 0.0;
    double brhoMax_Tm = 0.0;
    int points = 0;
    double largestRate = 0.0;
    double smallestPositiveRate = 1e50;
    std::optional<double> optimum_Tm;   // none after ESC or without a positive rate
    bool stopped = false;
};

// The grid's limits: swapped when in reverse order, the maximum raised by 1 Tm when they are equal.
void OrderBrhoLimits(double& brhoMin_Tm, double& brhoMax_Tm);
// The number of bins of a scan grid: the option's value, below 4 taken as 32.
int ScanGridPoints(int optionPoints);
// The projectile is added to the background when it lies outside the rectangle and the switch is on.
bool PrimaryBeamAdded(const ScanRectangle& rectangle, int beamZ, int beamN, int primaryBeamSwitch);

BrhoScanResult BrhoScan(const BrhoScanRequest& request, ScanServices& services, const ScanHooks& hooks);

// Label 2 of the scan's window: "Optimum brho: %.4f Tm;    Events: %.3g", or "Optimum brho: none" when
// the scan found no optimum.
std::string BrhoOptimumLabel(const BrhoScanResult& result);

} // namespace zefo
