#include "reactions/fission/fusion_fission_depths.h"

#include "nucdata/Celement.h"
#include "nucdata/fission_barriers.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "reactions/fusion/fusion_depth.h"
#include "options/EvaporationSettingsGuard.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

constexpr double kNarrowestWindow_MeV = 0.1;  // half-width of the excitation window of a depth's run
constexpr double kCoarseAboveBarrier_MeV = 30.0;

// The settings of the compound's runs: fission and break-up on, gamma off (the group's defaults).
EvaporationSettingsGroup compoundDecaySettings() { return {}; }

} // namespace

void FissionExcitationPlotData(FusionDepthTable& table, const Celement& compound, const Options& options,
                               const EvaporationReaction& reaction, const EvaporationRunControl* window,
                               int engineArgument, int depth, distribution2* points)
{
    // The runs' own evaporation settings.
    Options run = options;
    ApplyEvaporationSettingsGroup(compoundDecaySettings(), run.values);
    const double Bf = ReactionFissionBarrier(reaction, run, compound);
    const double halfWidth =
        points ? std::fabs(points->GetStep()) / 4.0
               : std::max(kNarrowestWindow_MeV,
                          std::fabs(table.records[0][kDepthEstar] - table.records[2][kDepthEstar]) / 8.0);
    const int first = depth >= 0 && depth <= 2 ? depth : 0;
    const int last = depth >= 0 && depth <= 2 ? depth : 2;
    for (int k = first; k <= last; ++k) {
        double* record = table.records[k];
        const double E = record[kDepthEstar];
        if (points)
            points->SetX(k, E);
        run.values.Evaporation_NPevaporation = E - Bf > kCoarseAboveBarrier_MeV ? 16 : 32;
        EvaporationDriverContext context;
        context.settings = EvaporationRunSettingsFrom(run);
        context.reaction = reaction;
        context.reaction.options = &run;
        context.driver = EvaporationDriverSettingsFrom(run);
        context.window = window;
        EvaporationRunRequest request;
        request.nucleus = compound;
        request.angularMomentum = engineArgument;
        request.mode = 1;
        request.lowestZ = compound.GetZ();
        request.excitationLow = std::max(0.0, E - halfWidth);
        request.excitationHigh = E + halfWidth;
        request.initialCS = record[kDepthCompound];
        request.lowestKey = compound.GetCode();
        const ManagementAbrationAblation run(context, request);
        record[kDepthFission] = run.channelDaughterSums[kChannelFission];
        record[kDepthBreakup] = run.channelDaughterSums[kChannelBreakup];
        record[kDepthLightParticles] =
            run.channelDaughterSums[kChannel1n] + run.channelDaughterSums[kChannel1p]
            + run.channelDaughterSums[kChannelAlpha];
        if (points)
            points->SetBinNonNegative(k, record[kDepthFission]);
    }
    if (points)
        points->SyncRange();
}

} // namespace zefo
