#include "numerics/solid_angles.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {
constexpr double kTwoPi = 6.28318530717958;
constexpr double kOneOverPi = 0.318309886183791;
constexpr double kMsrPerSr = 1000.0;
} // namespace

double SolidAngleCone(double x) { return (1.0 - std::cos(x)) * kTwoPi * kMsrPerSr; }

double ConeAngleFromSolidAngle(double omega)
{
    const double t = std::clamp(1.0 - omega / kMsrPerSr * 0.5 * kOneOverPi, -1.0, 1.0);
    return std::fabs(std::acos(t));
}

} // namespace zefo
