#include "nucdata/energy_loss_distribution.h"

#include "nucdata/Celement.h"
#include "nucdata/range_energy.h"
#include "numerics/distribution2.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zefo {

namespace {
// Where the loss hardly changes with the incoming energy (a thin layer) the density per MeV of loss is
// large but finite; this bounds the derivative from below, relative to A.
constexpr double kSmallestSlope = 1e-9;
}

double EnergyLossDistribution(const Options& options, NuclearData& data, const Celement& ion,
                              const Compound& material, distribution2& d)
{
    const int n = d.GetNumberOfBins();
    const double A = ion.GetA();
    std::vector<double> loss(static_cast<std::size_t>(n) + 1), density(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const double E = d.GetGridX(i);
        loss[static_cast<std::size_t>(i)] = E > 0.0 ? A * (E - EnergyAfterCompound(options, data, ion, E,
                                                                                   material)) : 0.0;
    }
    // Change of variable: f(loss) = g(E) / |d loss / dE|, the slope from the neighbouring grid points.
    for (int i = 0; i <= n; ++i) {
        const int lo = std::max(i - 1, 0), hi = std::min(i + 1, n);
        const double dE = d.GetGridX(hi) - d.GetGridX(lo);
        const double slope = dE != 0.0
            ? std::fabs((loss[static_cast<std::size_t>(hi)] - loss[static_cast<std::size_t>(lo)]) / dE)
            : A;
        density[static_cast<std::size_t>(i)] = d.GetBin(i) / std::max(slope, kSmallestSlope * A);
    }
    d.SetGrid(loss.data());
    d.SetValues(density.data());
    d.MakeIncreasing();
    d.SyncRange();
    d.ResetStatistics();
    const double divisor = d.NormalizeToMax(true);
    return divisor > 0.0 && !std::isnan(divisor) ? divisor : 0.0;
}

} // namespace zefo
