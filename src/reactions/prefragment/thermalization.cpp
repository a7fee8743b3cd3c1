/*
 * Averages an exponential relaxation over the time the projectile needs to cross the passage
 * length, and returns 1, no reduction, for inputs that give no such passage.
 */
#include "reactions/prefragment/thermalization.h"

#include "nucdata/ReactionPartners.h"
#include "nucdata/Cproj.h"
#include "nucdata/kinematics.h"
#include "options/Options.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

constexpr double kMinTimeCoef_MeVs = 1e-25;
constexpr double kMaxTimeCoef_MeVs = 1e-15;
constexpr double kSpeedOfLight_fms = 2.99792458e23;
// The passage time is cut into this many equal intervals.
constexpr int kIntervals = 32;

} // namespace

double ThermalizationFactor(double E, int A, double R1, double R2, int projectileA,
                            double projectileEnergy_MeVu, double tau0_MeVs)
{
    // The negated comparisons also send a NaN energy to the neutral factor.
    if (A >= projectileA || A < 1 || !(E > 0.0) || !(projectileEnergy_MeVu > 0.0))
        return 1.0;
    // The lower limit also keeps the division by tau0 below away from zero.
    const double tau0 = std::clamp(tau0_MeVs, kMinTimeCoef_MeVs, kMaxTimeCoef_MeVs);
    const double length_fm = std::max(R1, R2) + 0.474 * std::min(R1, R2);
    const double velocity_fms = BetaFromEnergyPerNucleon(projectileEnergy_MeVu) * kSpeedOfLight_fms;
    if (!(length_fm > 0.0) || !(velocity_fms > 0.0))
        return 1.0;
    const double t = length_fm / velocity_fms;
    const double k = E / A / t / tau0;
    // (1/t) x the integral over the passage of exp(k (x^2 - t^2) / 2), trapezoidal rule.
    const double h = t / kIntervals;
    double sum = 0.0;
    for (int i = 0; i <= kIntervals; ++i) {
        const double x = i * h;
        const double value = std::exp(k * (x * x - t * t) / 2.0);
        // The end points count half. For k near 0 every value is 1, the sum is 31 + 2 x 0.5 = 32,
        // and 32 h / t gives 1.
        sum += (i == 0 || i == kIntervals) ? value / 2.0 : value;
    }
    return std::clamp(sum * h / t, 0.0, 1.0);
}

} // namespace zefo
