#include "dialogs/beamline/slit_acceptance.h"

#include "numerics/solid_angles.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {
constexpr double kAcceptanceNoDispersion = 1e-10;
constexpr double kAcceptanceFull_percent = 100.0;
constexpr double kAcceptanceRadPerMrad = 0.001;

double cappedAcceptance(double spread, double dispersion)
{
    if (std::fabs(dispersion) < kAcceptanceNoDispersion)
        return kAcceptanceFull_percent;
    return std::min(std::fabs(spread / dispersion), kAcceptanceFull_percent);
}
} // namespace

double SlitMomentumAcceptance(double width_mm, double dispersion) { return cappedAcceptance(width_mm, dispersion); }

double AngularMomentumAcceptance(double halfAngle_mrad, double dispersion)
{
    return cappedAcceptance(2.0 * halfAngle_mrad, dispersion);
}

double AcceptanceSolidAngle(double h_mrad, double v_mrad, int shape)
{
    double omega = SolidAngleEllipticalCone(h_mrad, v_mrad);
    if (shape == 0 && h_mrad * kAcceptanceRadPerMrad < kRectangleFactorLimit_rad &&
        v_mrad * kAcceptanceRadPerMrad < kRectangleFactorLimit_rad)
        omega *= kRectangleToEllipseRatio;
    return omega;
}

} // namespace zefo
