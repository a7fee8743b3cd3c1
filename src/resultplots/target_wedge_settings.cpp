#include "resultplots/target_wedge_settings.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BeamLine.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/range_energy.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zefo {

void FitWedgeIndices(s_datatw_options& s, int wedges)
{
    for (int* index : {&s.wedge1, &s.wedge2}) {
        if (*index < 0)
            *index = 0;
        *index = wedges < 2 ? wedges - 1 : std::min(*index, wedges - 1);
    }
}

void FinishScanRange(double& min, double& max, int& points)
{
    if (min == max)
        max += 1.0;
    else if (max < min)
        std::swap(min, max);
    if (points < 1)
        points = 1;
    if (points == 1)
        max = min;
}

void FinishTargetWedgeRanges(s_datatw_options& s)
{
    FinishScanRange(s.Tmin, s.Tmax, s.T_N);
    FinishScanRange(s.Wmin, s.Wmax, s.W_N);
    FinishScanRange(s.W2min, s.W2max, s.W2_N);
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

double MaxTargetThickness(BeamLine& line, const Celement& ion, double energy_MeVu, const Compound& material)
{
    std::vector<const Compound*> behind;
    // The cup itself is a stopping layer: the matter ends in front of it.
    for (BLOCK* b = NextEnabledBlock(line.TargetBlock()); b && b->GetKind() != blockkind::kFaradayCup;
         b = NextEnabledBlock(b))
        if (b->IsMatter())
            if (const auto* layer = dynamic_cast<const BLOCK_Compound*>(b))
                behind.push_back(&layer->Material());
    // Backwards from the end: the least energy in front of each layer that leaves the ion something behind
    // it is the energy whose range is the layer plus the range it must keep.
    double least_MeVu = 0.0;
    for (auto it = behind.rbegin(); it != behind.rend(); ++it) {
        const Compound& layer = **it;
        least_MeVu = EnergyFromRange(ion, RangeInMaterial(ion, least_MeVu, layer) + layer.GetThicknessUnit3(), layer);
    }
    return std::max(0.0, RangeInMaterial(ion, energy_MeVu, material) - RangeInMaterial(ion, least_MeVu, material));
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
