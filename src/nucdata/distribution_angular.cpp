#include "nucdata/distribution_angular.h"

#include "nucdata/kinematics.h"
#include "numerics/distribution.h"
#include "numerics/interpolation.h"
#include "numerics/units.h"
#include "numerics/distribution_bin_scaling.h"

#include <cmath>

namespace zefo {

namespace {
double angleOf(double x, bool degrees) { return degrees ? DegToRad(x) : x * 0.001; }
} // namespace

void MultiplyBySinAngle(distribution& d, bool degrees)
{
    for (int i = 0; i <= d.GetNumberOfBins(); ++i)
        ScaleDistributionBin(d, i, std::sin(std::fabs(angleOf(d.GetX(i), degrees))));
}

void DivideBySinAngle(distribution& d, bool degrees)
{
    const int n = d.GetNumberOfBins();
    for (int i = 0; i <= n; ++i) {
        const double theta = angleOf(d.GetX(i), degrees);
        if (theta != 0.0)
            ScaleDistributionBin(d, i, 1.0 / std::sin(std::fabs(theta)));
    }
    // The point at theta = 0 (and any point the division emptied) between filled neighbours.
    for (int i = 1; i <= n - 2; ++i)
        if (d.GetBin(i) == 0.0 && d.GetBin(i - 1) != 0.0 && d.GetBin(i + 1) != 0.0 && d.GetBin(i + 2) != 0.0)
            d.SetBinNonNegative(i, ParabolicInterpolate(d.GetX(i - 1), d.GetBin(i - 1), d.GetX(i + 1),
                                                        d.GetBin(i + 1), d.GetX(i + 2), d.GetBin(i + 2),
                                                        d.GetX(i)));
}

double KinematicFactor(double mass, double w1, double w2, double factor, double angle)
{
    const double u = mass * units::kAmu_MeV * factor;
    if (!(w1 > 0.0))
        w1 = 1.0;
    if (!(w2 > 0.0))
        w2 = 1.0;
    const double c = 1.0 - std::cos(angle);
    const double s = std::sin(angle);
    return std::sqrt(u) * std::exp(-u * (c * c / w1 + s * s / w2));
}

} // namespace zefo
