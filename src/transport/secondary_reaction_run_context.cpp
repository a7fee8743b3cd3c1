#include "transport/secondary_reaction_run_context.h"

#include "base/made_on_first_use.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "nucdata/Creglage.h"
#include "nucdata/NuclearData.h"
#include "nucdata/nuclide_status_grids.h"
#include "options/Options.h"
#include "reactions/secondary/Base_SR.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "transport/fragment_values.h"

namespace zefo {

SecondaryReactionRunContext SecondaryReactionRunContextOf(const CalculationContext& calc, const Base_SR* store,
                                                          bool window)
{
    CalculationState& state = calc.state;
    const Options& options = calc.options;
    LineSetup& line = calc.setup;
    SecondaryReactionRunContext c;
    c.options = &options;
    c.mechanism = calc.mechanism;
    c.range = &state.abrasionRange;
    c.nuclear = &calc.nuclear;
    c.stores = &state.secondaryReactions;
    c.storeIndex = store && store == state.secondaryReactions.curvesNoShrink.get() ? 1 : 0;
    c.beam = line.projectile.get();
    BLOCK_Cible* target = calc.line().TargetBlock();
    c.targetMaterial = target ? &target->Material() : nullptr;
    if (line.settingFragment)
        c.fragment = *line.settingFragment;
    const NuclideStatusGrids* grids = &MadeOnFirstUse(calc.nuclear.isotopeGrids);
    c.isKnown = [grids](int Z, int N) { return IsotopeStatusIn(*grids, Z, N) > 0; };
    c.productionCrossSection = [calc](const Celement& nucleus) {
        double target_mb = 0.0, stripper_mb = 0.0;
        const Creglage fragment(calc.options.option, nucleus);
        ProductionCrossSectionOfFragment(calc, target_mb, stripper_mb, &fragment);
        return target_mb;
    };
    c.abrasionFissionCrossSection = [calc](const Celement& nucleus) {
        return AbrasionFissionCrossSection(calc, nucleus);
    };
    c.productionStopped = &state.StopFlag;
    c.busyCount = &state.BusyCount;
    c.showProgress = window && !state.QuietFlag;
    c.contributions = &state.secondaryContributions;
    c.reportFolder = options.paths.workFolder;
    c.distributionPoints = options.CurrentDistributionPoints;
    return c;
}

} // namespace zefo
