/*
 * Runs the fission-excitation calculation into a two-point-style distribution, then reduces that
 * to a mean height (the cross section) and a mean position (the excitation energy). The fusion
 * cross section averaged over the target and the compound's fission barrier complete the result.
 * Writes to out and energies come after the abort check, so a stopped run leaves both as they
 * were.
 */
#include "dialogs/plotoptions/ui/fusion_fission_setup.h"

#include "nucdata/C_fusion_compound.h"
#include "nucdata/fission_barriers.h"
#include "nucdata/nuclear_data_in_force.h"
#include "numerics/distribution2.h"
#include "options/plot_chain_records.h"
#include "platform/user_hooks.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"
#include "session/Session.h"
#include "transport/CalculationState.h"
#include "transport/fusion_over_target.h"
#include "transport/transport_in_force.h"

namespace zefo {

bool ComputeFusionFission(Session& session, s_plot_energies& energies, FusionFissionQuantities& out)
{
    Hooks().progressStart("Fusion-Fission");
    Hooks().progressSetPercent(20);
    // The fission cross section of the compound at the three depths of the target, over excitation energy.
    distribution2 points(1.0, 100.0, 2);
    bool aborted = false;
    // The control carries the address of aborted, which is how a stop during the run gets back to
    // this function.
    const EvaporationRunControl control{false, &aborted};
    FissionExcitationPlotData(&control, 0, 3, &points);
    // The early return skips the stop at the end, so the progress display is closed here.
    if (aborted) {
        Hooks().progressStop();
        return false;
    }
    Hooks().progressSetPercent(70);
    out.fusion_mb = CompoundAverageOverTarget(CurrentFusionDepths(session.calculation), 0);
    out.fusionFission_mb = points.MeanHeight();
    out.meanExcitation_MeV = points.Mean();
    // The barrier of the nucleus that fissions: the compound nucleus of the fusion.
    if (const C_fusion_compound* compound = session.lineSetup.fusion.get()) {
        const s_option& o = session.options.option;
        out.barrier_MeV =
            FissionBarrier(compound->GetA(), compound->GetZ(), 0, o.FissionBarrier_Factor, o.FissionBarrier_Mode, false);
    }
    energies[2] = out.fusionFission_mb;
    energies[3] = out.meanExcitation_MeV;
    // Without a compound no barrier is computed, and the value out came in with (0 for a fresh
    // FusionFissionQuantities) is copied.
    energies[4] = out.barrier_MeV;
    Hooks().progressSetPercent(100);
    Hooks().progressStop();
    return true;
}

} // namespace zefo
