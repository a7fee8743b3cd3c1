#include "numerics/plot_limits.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {
constexpr double kRelativeWidthOfNoWidth = 1e-9;   // spans below this share of the value are rounding
constexpr double kSpanShareOfValue = 0.1;          // half-span given to a range of one value
constexpr double kSpanAtZero = 1.0;                // the same for the value 0, in the axis's units
} // namespace

void WidenPlotLimits(double& low, double& high, double share)
{
    if (low > high)
        return;
    const double magnitude = std::max(std::fabs(low), std::fabs(high));
    if (high - low <= kRelativeWidthOfNoWidth * magnitude) {
        const double value = 0.5 * (low + high);
        const double half = value != 0.0 ? kSpanShareOfValue * std::fabs(value) : kSpanAtZero;
        low = value - half;
        high = value + half;
    }
    const double widening = share * (high - low);
    low -= widening;
    high += widening;
}

} // namespace zefo
