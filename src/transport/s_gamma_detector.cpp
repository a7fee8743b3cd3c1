#include "transport/s_gamma_detector.h"

#include "numerics/solid_angles.h"
#include "transport/CalculationState.h"
#include "base/made_on_first_use.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {
constexpr double kPi = 3.14159265358979;
constexpr double kOneOverPi = 0.318309886183791;
constexpr double kFourPiOver100 = 0.1256637061435916;        // sr per percent of the full sphere
constexpr double kPercentPerSr = 7.9577471545947756;          // 100 / (4 pi)
constexpr double kMsrPerSr = 1000.0;
} // namespace

void CopyGammaDetector(s_gamma_detector& destination, const s_gamma_detector& source) { destination = source; }

double GammaDetectorEnergyEfficiency(const s_gamma_detector& d, double x)
{
    if (x < d.threshold)
        return 0.0;
    const double argument = x - d.coef2 + d.coef3 * std::exp(-d.coef4 * x);
    if (!(argument > 0.0))
        return 0.0;
    return 100.0 * d.coef0 * std::exp(-d.coef1 * std::log(argument));
}

double GammaDetectorGeometry(s_gamma_detector& d)
{
    d.area = std::max(d.area, 1e-10);
    d.distance = std::max(d.distance, 1e-10);
    d.geom_eff = std::min(std::max(d.geom_eff, 1e-10), 50.0);
    double theta = 0.0;
    if (d.mode == 0 || d.mode == 1) {
        const double omega_msr = kFourPiOver100 * d.geom_eff * kMsrPerSr;
        theta = ConeAngleFromSolidAngle(omega_msr);
    }
    switch (d.mode) {
    case 0: {
        const double r = std::tan(theta) * d.distance;
        d.area = kPi * r * r;
        return d.area;
    }
    case 1: {
        const double r = std::sqrt(d.area * kOneOverPi);
        d.distance = r / std::max(std::tan(theta), 1e-10);
        return d.distance;
    }
    case 2: {
        const double r = std::sqrt(d.area / kPi);
        d.geom_eff = SolidAngleCone(std::atan(r / d.distance)) / kMsrPerSr * kPercentPerSr;
        return d.geom_eff;
    }
    default:
        return d.geom_eff;
    }
}

double GammaDetectorGeometricEfficiency(s_gamma_detector& d)
{
    return d.mode == 2 ? GammaDetectorGeometry(d) : d.geom_eff;
}

double GammaDetectorEfficiency(s_gamma_detector& d, double energy)
{
    double total = 100.0;
    if (d.UseGeom)
        total = GammaDetectorGeometricEfficiency(d) * 0.01 * total;
    if (d.UseEnergy)
        total = GammaDetectorEnergyEfficiency(d, energy) * 0.01 * total;
    return total;
}

s_gamma_detector& GlobalGammaDetector(CalculationState& state) { return MadeOnFirstUse(state.gammaDetector); }

} // namespace zefo
