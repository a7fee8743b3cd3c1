#include "nucdata/distribution_angular.h"

#include "numerics/units.h"

#include <cmath>

namespace zefo {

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
