#include "radioactivity/radiation_settings.h"

#include "options/s_option.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

// A value outside the range (or no number at all) takes the nearer end.
double keepWithin(double value, double low, double high)
{
    if (std::isnan(value))
        return low;
    return std::clamp(value, low, high);
}

} // namespace

void ClampRadiationSettings(s_option& settings)
{
    settings.RadiationRes_Nimplant = std::max(settings.RadiationRes_Nimplant, 2);
    settings.RadiationRes_Nfinal = std::max(settings.RadiationRes_Nfinal, 2);
    settings.RadiationRes_NdistPlot = std::max(settings.RadiationRes_NdistPlot, 1);
    settings.RadiationRes_AbsErr = keepWithin(settings.RadiationRes_AbsErr, 1e-20, 1000.0);
    settings.RadiationRes_RelErr = keepWithin(settings.RadiationRes_RelErr, 1e-10, 0.1);
    settings.RadiationRes_Y_threshold = keepWithin(settings.RadiationRes_Y_threshold, 1e-50, 1000.0);
}

} // namespace zefo
