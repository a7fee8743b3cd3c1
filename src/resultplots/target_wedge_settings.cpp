#include "resultplots/target_wedge_settings.h"

#include "beamline/BLOCK_Wedge.h"

#include <algorithm>
#include <utility>

namespace zefo {

void FitWedgeIndices(s_datatw_options& s, int wedges)
{
    for (int* index : {&s.wedge1, &s.wedge2}) {
        if (*index < 0)
            *index = 0;
        *index = wedges < 2 ? wedges - 1 : std::min(*index, wedges - 1);
    }
}

void FinishTargetWedgeRanges(s_datatw_options& s)
{
    struct Range {
        double& min;
        double& max;
        int& count;
    };
    for (Range r : {Range{s.Tmin, s.Tmax, s.T_N}, Range{s.Wmin, s.Wmax, s.W_N}, Range{s.W2min, s.W2max, s.W2_N}}) {
        if (r.min == r.max)
            r.max += 1.0;
        else if (r.max < r.min)
            std::swap(r.min, r.max);
        if (r.count < 1)
            r.count = 1;
        if (r.count == 1)
            r.max = r.min;
    }
}

bool TargetWedgeRangesSet(const s_datatw_options& s, int wedges)
{
    if (!(s.Tmin > 0.0 && s.Tmax > 0.0))
        return false;
    if (wedges >= 1 && !(s.Wmin >= 0.0 && s.Wmax > 0.0))
        return false;
    return wedges < 2 || (s.W2min >= 0.0 && s.W2max > 0.0);
}

void SetDefaultTargetWedgeRanges(s_datatw_options& s, double target, double wedge1, double wedge2)
{
    s.Tmin = 0.05 * target;
    s.Tmax = 0.8 * target;
    if (wedge1 >= 0.0) {
        s.Wmin = 0.01 * wedge1;
        s.Wmax = 0.7 * wedge1;
    }
    if (wedge2 >= 0.0) {
        s.W2min = 0.01 * wedge2;
        s.W2max = 0.7 * wedge2;
    }
}

std::string WedgeShapeText(const BLOCK_Wedge* wedge)
{
    if (!wedge)
        return " ";
    std::string text = WedgeShapeKindName(wedge->GetShapeMode(), true);
    if (wedge->GetShapeMode() == BLOCK_Wedge::kWedgeShape)
        text += std::string("-") + WedgeAngleModeName(wedge->GetAngleMode(), true);
    return text;
}

} // namespace zefo
