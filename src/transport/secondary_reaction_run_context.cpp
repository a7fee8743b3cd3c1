// The thick-target secondary-reaction calculation (reactions/secondary/secondary_reactions.h) reads the
// calculation state, its line, options and grids through the context made here.
#include "reactions/secondary/secondary_reactions.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "nucdata/Creglage.h"
#include "nucdata/nuclide_status_grids.h"
#include "options/Options.h"
#include "reactions/secondary/Base_SR.h"
#include "transport/CalculationState.h"
#include "transport/fragment_values.h"

namespace zefo {

SecondaryReactionRunContext CurrentSecondaryReactionRunContext(const Base_SR* store, bool window)
{
    CalculationState& state = CurrentCalculationState();
    Options& options = CurrentOptions();
    LineSetup& line = CurrentLineSetup();
    SecondaryReactionRunContext c;
    c.options = &options;
    c.stores = &state.secondaryReactions;
    c.storeIndex = store && store == state.secondaryReactions.curvesNoShrink.get() ? 1 : 0;
    c.beam = line.projectile.get();
    BLOCK_Cible* target = CurrentBeamLine().TargetBlock();
    c.targetMaterial = target ? &target->Material() : nullptr;
    if (line.settingFragment)
        c.fragment = *line.settingFragment;
    c.isKnown = [](int Z, int N) { return IsotopeStatusAt(Z, N) > 0; };
    c.productionCrossSection = [](const Celement& nucleus) {
        double target_mb = 0.0, stripper_mb = 0.0;
        const Creglage fragment(nucleus);
        ProductionCrossSectionOfFragment(target_mb, stripper_mb, &fragment);
        return target_mb;
    };
    c.abrasionFissionCrossSection = [](const Celement& nucleus) { return AbrasionFissionCrossSection(nucleus); };
    c.productionStopped = &state.StopFlag;
    c.busyCount = &state.BusyCount;
    c.showProgress = window && !state.QuietFlag;
    c.contributions = &state.secondaryContributions;
    c.reportFolder = options.paths.workFolder;
    c.distributionPoints = options.CurrentDistributionPoints;
    return c;
}

int SecondaryReactionProduction(Base_SR* store, bool window, const Compound& material, int mode, int* listSize,
                                const Celement* upper, const Celement* lower)
{
    return SecondaryReactionProduction(CurrentSecondaryReactionRunContext(store, window), material, mode, listSize,
                                       upper, lower);
}

} // namespace zefo
