#include "dialogs/materials/absorbed_dose.h"

#include "numerics/gaussian_spot.h"

#include <cmath>

namespace zefo {

namespace {
constexpr double kPi = 3.14159265358979;
constexpr double kMinPercent = 0.1, kMaxPercent = 99.9;
constexpr double kMinFraction = 0.001;
constexpr double kMassFloor_kg = 1e-20;
constexpr double kKgPerMg = 1e-6;
constexpr double kCm2PerMm2 = 0.01;
constexpr double kWattPerKilowatt = 1000.0;
constexpr double kSecondsPerHour = 3600.0;
} // namespace

double ReducedSigma_mm(double x_mm, double y_mm)
{
    const double product = x_mm * y_mm;
    return product != 0.0 ? std::sqrt(std::fabs(product)) : 0.0;
}

AbsorbedDose ComputeAbsorbedDose(int shape, double x_mm, double y_mm, double sigma_mm, double percent,
                                 double exposure_h, double P_kW, double t_mgcm2)
{
    AbsorbedDose d;
    switch (shape) {
    case kSpotEllipse:
        d.first_mm = x_mm;
        d.second_mm = y_mm;
        d.area_mm2 = kPi * x_mm * y_mm;
        d.fraction = 1.0;
        break;
    case kSpotRectangle:
        d.first_mm = 2.0 * x_mm;
        d.second_mm = 2.0 * y_mm;
        d.area_mm2 = 4.0 * x_mm * y_mm;
        d.fraction = 1.0;
        break;
    default: {
        d.percentUsed = percent <= kMinPercent || percent > kMaxPercent ? kMinPercent : percent;
        d.fraction = d.percentUsed * 0.01;
        d.second_mm = sigma_mm;
        const double r = sigma_mm * GaussianSpotRadius_sigma(d.fraction);
        d.area_mm2 = kPi * r * r;
        break;
    }
    }
    d.mass_kg = t_mgcm2 * kKgPerMg * d.area_mm2 * kCm2PerMm2;
    const double m = d.mass_kg < kMassFloor_kg ? kMassFloor_kg : d.mass_kg;
    d.dose_Gy = P_kW * kWattPerKilowatt * d.fraction / m * (exposure_h * kSecondsPerHour);
    // A spot of no size or a layer of no mass gives a dose against the floor only: nothing to show.
    d.valid = d.fraction > kMinFraction && d.fraction <= 1.0 && d.mass_kg >= kMassFloor_kg;
    return d;
}

} // namespace zefo
