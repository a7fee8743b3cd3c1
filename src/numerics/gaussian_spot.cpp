#include "numerics/gaussian_spot.h"

#include <cmath>
#include <vector>

namespace zefo {

namespace {
constexpr int kRadialBins = 512;
constexpr double kRadialRange_sigma = 4.0;
constexpr double kInversePi = 0.318309886183791;
constexpr double kTwoPi = 6.28318530717958647;
constexpr int kLinear = 2;   // interpolation order of distribution2::InterpolateAt
} // namespace

double GaussianSurfaceDensity(double r, double sigma)
{
    if (r < 0.0 || sigma < 1e-10)
        return 0.0;
    const double halfInverseVariance = 0.5 / (sigma * sigma);
    return halfInverseVariance * kInversePi * std::exp(-r * r * halfInverseVariance);
}

distribution GaussianRadialTable()
{
    distribution radial(0.0, kRadialRange_sigma, kRadialBins);
    std::vector<double> p(kRadialBins + 1);
    for (int i = 0; i <= kRadialBins; ++i) {
        const double r = radial.GetX(i);
        p[static_cast<std::size_t>(i)] = kTwoPi * r * GaussianSurfaceDensity(r, 1.0);
    }
    radial.SetValues(p.data());
    return radial;
}

distribution2 GaussianSpotRadiusTable()
{
    const distribution radial = GaussianRadialTable();
    distribution2 cumulative(0.0, kRadialRange_sigma, kRadialBins);
    std::vector<double> sums(kRadialBins + 1);
    double sum = 0.0;
    for (int i = 0; i <= kRadialBins; ++i) {
        sum += radial.GetValues()[i];   // each point counts in full: the sum at r_i includes p_i
        sums[static_cast<std::size_t>(i)] = sum;
    }
    cumulative.SetValues(sums.data());
    cumulative.NormalizeToMax(true);
    cumulative.SwapXY();
    return cumulative;
}

double GaussianSpotRadius_sigma(double F)
{
    thread_local distribution2 table = GaussianSpotRadiusTable();
    return table.InterpolateAt(F, kLinear, false, false);
}

} // namespace zefo
