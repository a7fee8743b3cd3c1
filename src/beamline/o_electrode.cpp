#include "beamline/o_electrode.h"
#include "base/missing_value.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {
constexpr double kTinyRadius_m = 1e-10;   // keeps the logarithm and the 1/r finite
} // namespace

double o_electrode::RadialField(double r, double z) const
{
    if (z < start || z > end)
        return kOutsideSpan;
    if (!(r > Radius_in && r < Radius_out))
        return kMissingValue;
    const double inner = std::max(Radius_in, kTinyRadius_m);
    const double outer = std::max(Radius_out, inner + kTinyRadius_m);
    // Ref: J. D. Jackson, Classical Electrodynamics, 3rd ed. (Wiley, 1999): field of coaxial cylinders.
    return (Voltage_in - Voltage_out) / std::log(outer / inner) / (r + kTinyRadius_m);
}

} // namespace zefo
