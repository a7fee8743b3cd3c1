/*
 * Scans gas pressure over a logarithmic grid and prepares the seven resulting curves for plotting.
 * GasPressureScan adjusts the limits, builds the grid and asks the services for the values at one
 * pressure after another; GasScanCurves and GasScanPlotExtremes then work from its result. The
 * curve index links the service's values, the names, the plot table and the extremes table, so a
 * new order must be applied to all of them.
 */
#include "resultplots/gas_pressure_scan.h"

#include "base/missing_value.h"
#include "views/remaining_time.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace zefo {

namespace {

constexpr double kLowestPressure_Torr = 1e-5;
constexpr double kDefaultMaximum_Torr = 10.0;
constexpr std::size_t kDimensionTextLength = 9;

// The curves of the plot whose extremes the plot's y range follows: the largest is taken of `high`, the
// smallest of `low`.
struct ExtremeCurves {
    int high[2];
    int low[2];
};
// Rows follow the order of kGasScanPlots; -1 marks an unused slot.
constexpr ExtremeCurves kExtremeCurves[kGasPlotCount] = {
    {{0, -1}, {1, -1}},   // <Q> / dQ
    {{2, -1}, {3, -1}},   // <P> / dP
    {{4, -1}, {4, -1}},   // the rate
    {{5, 6}, {5, 6}},     // dX and dY
};

} // namespace

const GasScanPlot kGasScanPlots[kGasPlotCount] = {
    {"Charge", "Q", 0, 2},
    {"Momentum", "Momentum [MeV/c]", 2, 2},
    {"Rate", "Rate [pps]", 4, 1},
    {"Spatial", "Spatial [mm]", 5, 2},
};

const char* const kGasCurveNames[kGasCurveCount] = {"<Q>", "dQ", "<P>", "dP", "All charge states", "dX", "dY"};

void OrderPressureLimits(double& minimum_Torr, double& maximum_Torr)
{
    // The swap comes first so that the floor acts on the smaller limit, and the maximum is checked
    // last against the raised minimum. Limits of 0 and 0 become 1e-5 and 10 Torr.
    if (minimum_Torr > maximum_Torr)
        std::swap(minimum_Torr, maximum_Torr);
    if (minimum_Torr < kLowestPressure_Torr)
        minimum_Torr = kLowestPressure_Torr;
    // Written as a negation so that a NaN maximum is replaced too.
    if (!(maximum_Torr > minimum_Torr))
        maximum_Torr = kDefaultMaximum_Torr;
}

std::vector<double> GasPressureGrid(double minimum_Torr, double maximum_Torr, int points)
{
    // Both limits and points must be positive. From 0.01 to 100 Torr with points = 4 the factor is
    // 10, giving 0.01, 0.1, 1, 10 and 100.
    const double factor = std::exp(std::log(maximum_Torr / minimum_Torr) / points);
    std::vector<double> grid(static_cast<std::size_t>(points) + 1);
    grid[0] = minimum_Torr;
    for (std::size_t i = 1; i < grid.size(); ++i)
        grid[i] = grid[i - 1] * factor;
    return grid;
}

GasScanResult GasPressureScan(double minimum_Torr, double maximum_Torr, int optionPoints, GasScanServices& services,
                              const ScanHooks& hooks)
{
    OrderPressureLimits(minimum_Torr, maximum_Torr);
    const int np = ScanGridPoints(optionPoints);
    GasScanResult result;
    result.pressures = GasPressureGrid(minimum_Torr, maximum_Torr, np);
    // Filled beforehand, so points skipped below need no writing of their own.
    for (auto& curve : result.curves)
        curve.assign(result.pressures.size(), kMissingValue);

    const double start_s = hooks.clockSeconds ? hooks.clockSeconds() : 0.0;
    bool seen = false, lost = false;
    for (int i = 0; i <= np; ++i) {
        if (hooks.progress) {
            const double elapsed = hooks.clockSeconds ? hooks.clockSeconds() - start_s : 0.0;
            hooks.progress(100 * i / np, i >= 1 ? RemainingTimeText(np, i, elapsed) : std::string());
        }
        // Once set, the flag stays set, even if later polls return false.
        if (hooks.escapePressed && hooks.escapePressed())
            result.stopped = true;
        // Continues instead of leaving the loop, so the progress still runs up to 100 %.
        if (result.stopped || lost)
            continue;
        const auto values = services.CalculateAt(result.pressures[static_cast<std::size_t>(i)]);
        if (!values) {
            // Failures before the first transmitted point do not end the scan. For nothing, value,
            // nothing, the third point sets lost and the fourth is not calculated.
            lost = seen;
            continue;
        }
        seen = true;
        for (int c = 0; c < kGasCurveCount; ++c)
            result.curves[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] =
                std::max(0.0, (*values)[static_cast<std::size_t>(c)]);
    }
    return result;
}

std::vector<distribution2> GasScanCurves(const GasScanResult& result)
{
    // The number of intervals; fewer than two pressures give no curves.
    const int n = static_cast<int>(result.pressures.size()) - 1;
    std::vector<distribution2> curves;
    if (n < 1)
        return curves;
    curves.reserve(kGasCurveCount);
    for (int c = 0; c < kGasCurveCount; ++c) {
        // "All charge states" becomes "All charg".
        const std::string dimension = std::string(kGasCurveNames[c]).substr(0, kDimensionTextLength);
        distribution2& curve = curves.emplace_back(result.pressures.front(), result.pressures.back(), n, "Torr",
                                                   dimension.c_str());
        // The constructor was given only the end points and the interval count; the logarithmic
        // steps between them come from here.
        curve.SetGrid(result.pressures.data());
        curve.SetValues(result.curves[static_cast<std::size_t>(c)].data());
    }
    return curves;
}

GasPlotExtremes GasScanPlotExtremes(const GasScanResult& result, int plot)
{
    GasPlotExtremes extremes;
    // An unknown plot index returns the defaults instead of reading past the table.
    if (plot < 0 || plot >= kGasPlotCount)
        return extremes;
    const ExtremeCurves& which = kExtremeCurves[plot];
    for (int k = 0; k < 2; ++k) {
        if (which.high[k] >= 0)
            for (const double v : result.curves[static_cast<std::size_t>(which.high[k])])
                if (!IsMissing(v))
                    extremes.largest = std::max(extremes.largest, v);
        // Zeros are passed over as well as missing points: 0, 0.4 and 1.2 give a smallest value of
        // 0.4.
        if (which.low[k] >= 0)
            for (const double v : result.curves[static_cast<std::size_t>(which.low[k])])
                if (!IsMissing(v) && v > 0.0)
                    extremes.smallest = std::min(extremes.smallest, v);
    }
    return extremes;
}

} // namespace zefo
