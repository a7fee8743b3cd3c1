#include "resultplots/gas_pressure_scan.h"

#include "base/missing_value.h"
#include "views/remaining_time.h"

#include <cmath>
#include <utility>

namespace zefo {

namespace {

constexpr double kLowestPressure_Torr = 1e-5;
constexpr double kDefaultMaximum_Torr = 10.0;

} // namespace

void OrderPressureLimits(double& minimum_Torr, double& maximum_Torr)
{
    if (minimum_Torr > maximum_Torr)
        std::swap(minimum_Torr, maximum_Torr);
    if (minimum_Torr < kLowestPressure_Torr)
        minimum_Torr = kLowestPressure_Torr;
    if (!(maximum_Torr > minimum_Torr))
        maximum_Torr = kDefaultMaximum_Torr;
}

std::vector<double> GasPressureGrid(double minimum_Torr, double maximum_Torr, int points)
{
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
    for (auto& curve : result.curves)
        curve.assign(result.pressures.size(), kMissingValue);

    const double start_s = hooks.clockSeconds ? hooks.clockSeconds() : 0.0;
    bool seen = false, lost = false;
    for (int i = 0; i <= np; ++i) {
        if (hooks.progress) {
            const double elapsed = hooks.clockSeconds ? hooks.clockSeconds() - start_s : 0.0;
            hooks.progress(100 * i / np, i >= 1 ? RemainingTimeText(np, i, elapsed) : std::string());
        }
        if (hooks.escapePressed && hooks.escapePressed())
            result.stopped = true;
        if (result.stopped || lost)
            continue;
        const auto values = services.CalculateAt(result.pressures[static_cast<std::size_t>(i)]);
        if (!values) {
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

} // namespace zefo
