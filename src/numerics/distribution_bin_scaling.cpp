#include "numerics/distribution_bin_scaling.h"

#include "numerics/distribution.h"
#include "numerics/interpolation.h"
#include "numerics/units.h"

#include <cmath>

namespace zefo {

namespace {

// The angle (rad) of a distribution point given in degrees or mrad.
double sinWeightAngle_rad(double x, bool degrees) { return degrees ? x * units::kDegToRad : x * 0.001; }

} // namespace

void ScaleDistributionBin(distribution& d, int i, double factor) { d.SetBinNonNegative(i, d.GetBin(i) * factor); }

void distribution::MultiplyBySinAngle(bool degrees)
{
    for (int i = 0; i <= GetNumberOfBins(); ++i)
        ScaleDistributionBin(*this, i, std::sin(std::fabs(sinWeightAngle_rad(GetX(i), degrees))));
}

void distribution::DivideBySinAngle(bool degrees)
{
    const int n = GetNumberOfBins();
    for (int i = 0; i <= n; ++i) {
        const double theta = sinWeightAngle_rad(GetX(i), degrees);
        if (theta != 0.0)
            ScaleDistributionBin(*this, i, 1.0 / std::sin(std::fabs(theta)));
    }
    // The point at theta = 0 (and any point the division emptied) between filled neighbours.
    for (int i = 1; i <= n - 2; ++i)
        if (GetBin(i) == 0.0 && GetBin(i - 1) != 0.0 && GetBin(i + 1) != 0.0 && GetBin(i + 2) != 0.0)
            SetBinNonNegative(i, ParabolicInterpolate(GetX(i - 1), GetBin(i - 1), GetX(i + 1), GetBin(i + 1),
                                                      GetX(i + 2), GetBin(i + 2), GetX(i)));
}

} // namespace zefo
