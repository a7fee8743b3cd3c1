#include "dialogs/beamline/slit_acceptance.h"

#include "numerics/solid_angles.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {
constexpr double kNoDispersion = 1e-10;
constexpr double kFullAcceptance_percent = 100.0;
constexpr double kRadPerMrad = 0.001;

double acceptance(double spread, double dispersion)
{
    if (std::fabs(dispersion) < kNoDispersion)
        return kFullAcceptance_percent;
    return std::min(std::fabs(spread / dispersion), kFullAcceptance_percent);
}
} // namespace

double SlitMomentumAcceptance(double width_mm, double dispersion) { return acceptance(width_mm, dispersion); }

double AngularMomentumAcceptance(double halfAngle_mrad, double dispersion)
{
    return acceptance(2.0 * halfAngle_mrad, dispersion);
}

double AcceptanceSolidAngle(double h_mrad, double v_mrad, int shape)
{
    double omega = SolidAngleEllipticalCone(h_mrad, v_mrad);
    if (shape == 0 && h_mrad * kRadPerMrad < kRectangleFactorLimit_rad &&
        v_mrad * kRadPerMrad < kRectangleFactorLimit_rad)
        omega *= kRectangleToEllipseRatio;
    return omega;
}

} // namespace zefo
