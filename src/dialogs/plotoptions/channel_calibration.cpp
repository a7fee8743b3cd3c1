#include "dialogs/plotoptions/channel_calibration.h"

#include "base/number_text.h"

#include <cmath>

namespace zefo {

std::optional<Calibration> CalibrationFromPoints(const CalibrationPoints& p, const Calibration& base)
{
    constexpr double kSame = 1e-20;
    if (std::fabs(p.value2 - p.value1) < kSame || std::fabs(p.channel2 - p.channel1) < kSame)
        return std::nullopt;
    Calibration line = base;
    const double slope = (p.value2 - p.value1) / (p.channel2 - p.channel1);
    line.SetChannelCoefficients(slope, p.value2 - p.channel2 * slope);
    return line;
}

std::string CalibrationCoefficientText(double coefficient, bool tidy)
{
    // A zero offset may come out of the inversion as -0; it shows as 0.
    std::string text = StringPrintf("%.4g", coefficient + 0.0);
    if (tidy)
        FormatNumberText(text);
    return text;
}

} // namespace zefo
