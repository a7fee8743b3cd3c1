/*
 * Applies the option changes made when the Monte Carlo options dialog opens, and turns sigma text
 * into a limited number.
 */
#include "dialogs/montecarlo/McOptionsModel.h"

#include "base/number_text.h"
#include "options/s_option.h"

#include <algorithm>
#include <cmath>

namespace zefo {

int ApplyMcOptionsSetup(s_option& option, int highestOrder, bool fission)
{
    const int h = std::max(highestOrder, 1);
    if (fission)
        option.MC_options_reaction_mom = option.MC_options_reaction_ang;
    option.MC_options_HighOrder = std::min(option.MC_options_HighOrder, h);
    option.MC_options_strag_lat = 0;
    return h;
}

double McSigmaFromText(const char* text)
{
    const double value = text ? ParseLeadingDouble(text) : 0.0;
    // NaN compares false with 0 and so becomes the minimum, as does negative infinity; positive
    // infinity becomes the maximum.
    if (!std::isfinite(value))
        return value > 0 ? kMcSigmaMax : kMcSigmaMin;
    return std::max(std::min(value, kMcSigmaMax), kMcSigmaMin);
}

} // namespace zefo
