#pragma once
// The gas-pressure scan of a gas-filled separator: the pressure steps over a logarithmic grid and at each
// point the fragment's mean charge and charge spread in the gas, its mean momentum and momentum spread, its
// rate over all charge states and its horizontal and vertical spreads at the separator are read. Once the
// fragment was transmitted and is lost again, no further point is calculated; points not calculated stay
// kMissingValue. The calculation is asked of GasScanServices (the program's line, or a fake in tests).
#include "numerics/distribution2.h"
#include "resultplots/brho_scan.h"

#include <array>
#include <optional>
#include <vector>

namespace zefo {

// The values of one pressure, in the order of the curves: "<Q>", "dQ", "<P>", "dP", "All charge states",
// "dX", "dY".
inline constexpr int kGasCurveCount = 7;
using GasPointValues = std::array<double, kGasCurveCount>;

class GasScanServices {
public:
    virtual ~GasScanServices() = default;
    // Sets the separator's pressure (Torr), retunes it and the rigidity blocks after it, clears the store
    // and calculates the fragment; nothing when it is not transmitted.
    virtual std::optional<GasPointValues> CalculateAt(double pressure_Torr) = 0;
};

// The grid's limits: swapped in reverse order, a minimum below 1e-5 Torr raised to it, a maximum not above
// the minimum replaced by 10 Torr.
void OrderPressureLimits(double& minimum_Torr, double& maximum_Torr);
// points + 1 pressures from the minimum, each the previous times exp(ln(maximum / minimum) / points).
std::vector<double> GasPressureGrid(double minimum_Torr, double maximum_Torr, int points);

struct GasScanResult {
    std::vector<double> pressures;
    std::array<std::vector<double>, kGasCurveCount> curves;   // kMissingValue where not calculated
    bool stopped = false;
};

GasScanResult GasPressureScan(double minimum_Torr, double maximum_Torr, int optionPoints, GasScanServices& services,
                              const ScanHooks& hooks);

// The four plots of the scan's window: title, y title and the curves (first index and count) each shows.
struct GasScanPlot {
    const char* title;
    const char* yTitle;
    int firstCurve;
    int curveCount;
};
inline constexpr int kGasPlotCount = 4;
extern const GasScanPlot kGasScanPlots[kGasPlotCount];
// The curves' names, in the order of GasPointValues.
extern const char* const kGasCurveNames[kGasCurveCount];

// The curves as tabulated distributions over the pressures: unit "Torr", the dimension text the name cut
// to 9 characters; points not calculated keep kMissingValue (not drawn).
std::vector<distribution2> GasScanCurves(const GasScanResult& result);

// The y range of a plot: the largest value of its first curve and the smallest positive value of its
// second (rate: of its one curve; spatial: of both). A plot without any positive value keeps 0 and 1e50.
struct GasPlotExtremes {
    double largest = 0.0;
    double smallest = 1e50;
};
GasPlotExtremes GasScanPlotExtremes(const GasScanResult& result, int plot);

} // namespace zefo
