#pragma once
// The intensity-and-purity optimisation of an RF separator: a grid of the first parameter (the phase shift
// in tuning mode 0, the slit centre in mode 1) against the full width of the slit behind the separator.
// At every point the separator is tuned, the rectangle of nuclei around the setting fragment is calculated
// and the fragment's rate and its share of the total rate are kept. The largest rate and purity normalize
// them (RateN = log10(10 Rate / Rate max), PurityN = Purity / Purity max), their product IP and a weighted
// combination follow, the log lists every point and the best, and four maps show the figures.
//
// The calculations are asked of RfScanServices (the program's line and store, or a script in tests); the
// break key, the progress and the clock of ScanHooks. The separator's phase shift and slit are given back
// on every way out, ESC included.
// Units: phase degrees, slit centre and widths mm, rates pps.
#include "options/s_datatw_options.h"
#include "resultplots/brho_scan.h"
#include "resultplots/target_wedge_scan.h"
#include "selection/scan_settings.h"
#include "views/s_scan_extremes.h"

#include <array>
#include <string>
#include <vector>

namespace zefo {

class BLOCK_Kicker;

// The grid: point k = iT * nW + iW lies at first = tMin + iT dT, width = wMin + iW dW.
struct RfScanGridSpec {
    int tuningMode = 0;   // 0 the phase shift is scanned, 1 the slit centre
    double tMin = 0.0, tMax = 0.0, dT = 1.0;
    double wMin = 0.0, wMax = 0.0, dW = 1.0;
    int nT = 1, nW = 1;
    int Points() const { return nT * nW; }
    double First(int iT) const { return tMin + iT * dT; }
    double Width(int iW) const { return wMin + iW * dW; }
};

// The grid of the settings: counts at least 1 (a single point at the minimum), steps (max - min) / max(n - 1, 1), a step below 1e-10 taken
// as 1.
RfScanGridSpec RfScanGridOf(const s_datatw_options& settings, int tuningMode);

// The ranges as the parameter dialog reads them, made usable: equal ends give max = min + 1, a count of 1
// puts max on min. Refused (with the name of the cell) when a maximum lies below its minimum or a count is
// below 1.
struct RfScanRangeInput {
    double tMin = 0.0, tMax = 0.0;
    int nT = 0;
    double wMin = 0.0, wMax = 0.0;
    int nW = 0;
};
struct RfScanRangeCheck {
    bool accepted = false;
    std::string badCell;   // which cell is wrong, for the message
    RfScanRangeInput ranges;
};
RfScanRangeCheck CheckRfScanRanges(const RfScanRangeInput& in, int tuningMode);

// The rectangle around the fragment (Z, N): Z +- dP, N +- dN, each lower coordinate at least 1.
ScanRectangle RfScanRectangle(int Z, int N, int dP, int dN);

class RfScanServices {
public:
    virtual ~RfScanServices() = default;
    // The separator tuned to the setting fragment for the point's phase shift or slit centre.
    virtual void Tune() = 0;
    // The rates cleared, the set-up panel refreshed, then the rectangle of nuclei calculated.
    virtual void CalculateArea() = 0;
    // The fully stripped projectile added to the store.
    virtual void CalculatePrimaryBeam() = 0;
    virtual TargetWedgeRates ReadRates() = 0;
};

struct RfScanSettings {
    RfScanGridSpec grid;
    BLOCK_Kicker* block = nullptr;   // the separator whose slit and phase are set (not owned)
    bool primaryBeam = true;
    double rateLimit = 0.0;          // the options' lower rate limit (at least 1e-50 is used)
    double WI = 1.0, WP = 1.0, WIP = 0.1;
};

// The four figures of the scan, in the order of the maps.
enum RfScanFigure : int { kRfIntensity = 0, kRfPurity, kRfIP, kRfCombined, kRfFigures };

struct RfScanResult {
    RfScanGridSpec grid;
    std::vector<double> first, width, firstHalf, widthHalf, rate, purity, IP, combined;
    std::vector<double> rateN, purityN;
    std::array<s_scan_extremes, kRfFigures> extremes;
    bool stopped = false;
    bool valid = false;   // the largest rate and purity exceed 1e-50
};

RfScanResult RfScanGrid(const RfScanSettings& settings, RfScanServices& services, const ScanHooks& hooks);

// The log: the header and a line per point with a rate (only for a whole, valid scan), the statistics (for
// a valid scan, ESC included) and the best combination's point (when there is one).
std::string RfScanLogText(const RfScanResult& result);

// The map titles ("Intensity", "Purity", "log10(I)*P", "Combined"), the axis title of the first parameter
// and the tuning mode's texts.
const char* RfScanFigureName(int figure);
const char* RfScanAxisTitle(int tuningMode);
const char* RfTuningOptionName(int option);

// The three labels of the maps.
struct RfScanLabelInput {
    std::string projectile;     // the projectile with its energy
    std::string targetElement;  // the target's main ingredient
    std::string fragment;       // the setting fragment
    std::string blockLetters;   // the enabled blocks after the stripper up to a Faraday cup
    int tuningOption = 0;
};
std::array<std::string, 3> RfScanLabels(const RfScanLabelInput& in, const RfScanGridSpec& grid,
                                        const s_datatw_options& settings);

// The log's full path: a name without folder is taken in the working folder.
std::string RfScanLogPath(const std::string& name, const std::string& workingFolder);

} // namespace zefo
