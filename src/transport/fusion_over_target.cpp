#include "transport/fusion_over_target.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "options/Options.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"

namespace zefo {

FusionDepthTable& CompoundEnergyOverTarget(const CalculationContext& context)
{
    FusionDepthTable& table = CurrentFusionDepths(context.state);
    BeamLine& line = context.line();
    BLOCK_Cible* targetBlock = line.TargetBlock();
    const Cproj* projectile = line.Beam();
    const Creglage* fragment = line.SettingFragment();
    if (!targetBlock || !projectile || !fragment)
        return table;
    const BLOCK_Stripper* stripper = line.StripperBlock();
    FillFusionDepths(table, *projectile, *fragment, targetBlock->Material(), targetBlock->GetThickness(),
                     stripper ? &stripper->Material() : nullptr, stripper ? stripper->GetThickness() : 0.0,
                     context.options.option.Mechanism_Reaction);
    return table;
}

void CompoundEnergyOverTarget() { CompoundEnergyOverTarget(CurrentCalculationContext()); }

double CompoundAverageOverTarget(int mode) { return CompoundAverageOverTarget(CurrentFusionDepths(), mode); }

} // namespace zefo
