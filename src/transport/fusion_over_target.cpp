#include "transport/fusion_over_target.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "options/Options.h"
#include "transport/CalculationState.h"

namespace zefo {

void CompoundEnergyOverTarget()
{
    BeamLine& line = CurrentBeamLine();
    BLOCK_Cible* targetBlock = line.TargetBlock();
    const Cproj* projectile = line.Beam();
    const Creglage* fragment = line.SettingFragment();
    if (!targetBlock || !projectile || !fragment)
        return;
    const BLOCK_Stripper* stripper = line.StripperBlock();
    FillFusionDepths(CurrentFusionDepths(), *projectile, *fragment, targetBlock->Material(),
                     targetBlock->GetThickness(), stripper ? &stripper->Material() : nullptr,
                     stripper ? stripper->GetThickness() : 0.0, CurrentOptions().option.Mechanism_Reaction);
}

double CompoundAverageOverTarget(int mode) { return CompoundAverageOverTarget(CurrentFusionDepths(), mode); }

} // namespace zefo
