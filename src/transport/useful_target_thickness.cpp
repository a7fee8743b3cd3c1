#include "transport/useful_target_thickness.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "nucdata/Cproj.h"
#include "nucdata/range_energy.h"

#include <algorithm>
#include <vector>

namespace zefo {

double LowestUsefulExitEnergy(const Celement& fragment, const BeamLine& line)
{
    const BLOCK* target = line.TargetBlock();
    if (!target)
        return 0.0;
    const Options& options = line.CalculationOptions();
    NuclearData& nuclear = line.CalculationNuclearData();
    // The matter blocks behind the target, up to the first enabled Faraday cup.
    std::vector<const Compound*> layers;
    for (const BLOCK* b = NextEnabledBlock(target); b; b = NextEnabledBlock(b)) {
        if (b->GetKind() == blockkind::kFaradayCup)
            break;
        if (b->IsMatter())
            layers.push_back(&static_cast<const BLOCK_Compound*>(b)->Material());
    }
    // Walking back from the end: the energy in front of a layer is the one whose range is the layer plus
    // the range still needed behind it.
    double E = 0.0;
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const Compound& layer = **it;
        const double t = layer.GetThicknessUnit3();
        if (t > 0.0)
            E = EnergyFromRange(options, nuclear, fragment,
                                t + RangeInMaterial(options, nuclear, fragment, E, layer), layer);
    }
    return E;
}

double MaxUsefulTargetThickness(const Celement& fragment, const Cproj& beam, const BeamLine& line)
{
    const BLOCK_Cible* target = line.TargetBlock();
    if (!target)
        return 0.0;
    const Compound& material = target->Material();
    const double E0 = beam.GetEnergy();
    const double Emin = LowestUsefulExitEnergy(fragment, line);
    if (E0 <= Emin)
        return 0.0;
    const Celement projectile(beam.GetZ(), beam.GetN(), beam.GetZ(), 0);
    const Options& options = line.CalculationOptions();
    NuclearData& nuclear = line.CalculationNuclearData();
    const auto path = [&](const Celement& ion) {
        return RangeInMaterial(options, nuclear, ion, E0, material)
               - RangeInMaterial(options, nuclear, ion, Emin, material);
    };
    const double fragmentPath = path(fragment);
    const double beamPath = path(projectile);
    return std::max({fragmentPath, beamPath, 0.0});
}

double MaxUsefulTargetThickness(const LineSetup& setup, const Celement& fragment)
{
    if (!setup.projectile || !setup.line)
        return 0.0;
    return MaxUsefulTargetThickness(fragment, *setup.projectile, *setup.line);
}

} // namespace zefo
