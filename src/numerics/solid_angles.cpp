#include "numerics/solid_angles.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {
constexpr double kSolidAnglePi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;
constexpr double kOneOverPi = 0.318309886183791;
constexpr double kMsrPerSr = 1000.0;
constexpr double kSolidAngleRadPerMrad = 0.001;
} // namespace

double SolidAngleCone(double x) { return (1.0 - std::cos(x)) * kTwoPi * kMsrPerSr; }

double ConeAngleFromSolidAngle(double omega)
{
    const double t = std::clamp(1.0 - omega / kMsrPerSr * 0.5 * kOneOverPi, -1.0, 1.0);
    return std::fabs(std::acos(t));
}

double SolidAngleEllipticalCone(double a_mrad, double b_mrad)
{
    const double a = std::clamp(a_mrad * kSolidAngleRadPerMrad, 0.0, kSolidAnglePi);
    const double b = std::clamp(b_mrad * kSolidAngleRadPerMrad, 0.0, kSolidAnglePi);
    return std::sqrt((1.0 - std::cos(a)) * (1.0 - std::cos(b))) * kTwoPi * kMsrPerSr;
}

double SolidAngleBand(double a, double b, double c)
{
    return std::fabs(std::cos(a + b) - std::cos(a - b)) * 2.0 * c * kMsrPerSr;
}

int SlitSliderStep(double h)
{
    struct Step { double below_mm; int step_mm; };
    static constexpr Step kSteps[] = {{10.0, 1}, {20.0, 2}, {50.0, 5}, {100.0, 10}, {200.0, 20}, {500.0, 50}};
    for (const Step& s : kSteps)
        if (h < s.below_mm)
            return s.step_mm;
    return 100;
}

} // namespace zefo
