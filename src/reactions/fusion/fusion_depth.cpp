#include "reactions/fusion/fusion_depth.h"

#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/charge_states.h"
#include "nucdata/fission_barriers.h"
#include "nucdata/range_energy.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "reactions/evaporation/ManagementAbrationAblation.h"
#include "reactions/fusion/ReactionNew.h"
#include "reactions/kinematics/fragment_velocity.h"
#include "reactions/prefragment/EvaporationSettingsGuard.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

constexpr double kMinDepthThickness = 2e-5;   // mg/cm2
constexpr double kCoincidentStep = 0.01;      // MeV: the depths give practically one excitation energy
constexpr double kNarrowestWindow_MeV = 0.1;  // half-width of the excitation window of a depth's run
constexpr double kCoarseAboveBarrier_MeV = 30.0;

// The settings of the compound's runs: fission and break-up on, gamma off (the group's defaults).
EvaporationSettingsGroup compoundDecaySettings() { return {}; }

int columnOfMode(int mode)
{
    switch (mode % 10) {
    case 0: return kDepthCompound;
    case 1: return kDepthFission;
    case 2: return kDepthBreakup;
    default: return -1;
    }
}

} // namespace

void FillFusionDepths(FusionDepthTable& table, const Cproj& beam, const Creglage& residue, Compound& target,
                      double T, const Compound* stripper, double stripperThickness, int mechanism)
{
    const Cproj* projectile = &beam;
    const Creglage* fragment = &residue;
    const Compound& chargeMaterial =
        stripper && stripperThickness > 0.0 ? *stripper : static_cast<const Compound&>(target);

    ReactionNew reaction(target.MainIngredient());
    const double t = std::max(T, kMinDepthThickness);
    const double depths[3] = {0.0, t / 2.0, t};
    // The compound nucleus leaves with the velocity the transport gives a fusion residue (the centre of
    // mass; 1 for the mechanisms that do not fuse).
    const double velocityRatio = FusionResidueVelocityRatio(mechanism, *projectile, &target);

    for (int i = 0; i < 3; ++i) {
        double* record = table.records[i];
        const double E = EnergyAfterMaterial(*projectile, projectile->GetEnergy(), target, depths[i]);
        reaction.SetEnergy(E);
        record[kDepthEnergy] = reaction.EperA;
        record[kDepthEcm] = reaction.Ecm;
        record[kDepthEstar] = reaction.Estar;
        record[kDepthFusion] = reaction.sigmaBass[0];
        record[kDepthFormation] = reaction.Pcn;
        record[kDepthCompound] = record[kDepthFusion] * record[kDepthFormation];

        // Through the rest of the target: for a target below the depth floor that rest is 0 or negative and
        // is passed on as it is.
        const double cnEnergy = record[kDepthEnergy] * velocityRatio * velocityRatio;
        const double behindTarget = EnergyAfterMaterial(*fragment, cnEnergy, target, T - depths[i]);
        record[kDepthResidueEnergy] =
            stripper ? EnergyAfterMaterial(*fragment, behindTarget, *stripper, stripperThickness) : behindTarget;
        record[kDepthMeanCharge] =
            ChargeStateFractions(*fragment, record[kDepthResidueEnergy], chargeMaterial, false);
    }
    table.barrierRadius = reaction.Rbar;
}

double CompoundAverageOverTarget(const FusionDepthTable& table, int mode)
{
    const int column = columnOfMode(mode);
    if (column < 0)
        return 0.0;
    distribution2 values(table.records[0][kDepthEstar], table.records[2][kDepthEstar], 2);
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        values.SetPoint(i, table.records[i][kDepthEstar], table.records[i][column]);
        sum += table.records[i][column];
    }
    values.EnsureAscending();
    if (!(sum > 0.0))
        return 0.0;
    if ((values.High() - values.Low()) / 2.0 < kCoincidentStep)
        return mode >= 10 ? values.GetGridX(1) : std::max({table.records[0][column], table.records[1][column],
                                                           table.records[2][column]});
    return mode >= 10 ? values.Mean() : values.MeanHeight();
}

void FissionExcitationPlotData(FusionDepthTable& table, const Celement& compound, Options& options,
                               const EvaporationReaction& reaction, const EvaporationRunControl* window,
                               int engineArgument, int depth, distribution2* points)
{
    const EvaporationSettingsGuard guard(options.values, compoundDecaySettings());
    const double Bf = FissionBarrier(compound.GetA(), compound.GetZ(), 0, -1.0, -1, false);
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
        options.values.Evaporation_NPevaporation = E - Bf > kCoarseAboveBarrier_MeV ? 16 : 32;
        EvaporationDriverContext context;
        context.settings = EvaporationRunSettingsFrom(options);
        context.reaction = reaction;
        context.driver = EvaporationDriverSettingsFrom(options);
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
