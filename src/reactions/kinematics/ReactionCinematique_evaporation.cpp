// The evaporation of an excited product of a two-body reaction.
#include "reactions/kinematics/ReactionCinematique.h"

#include "options/EvaporationSettingsGuard.h"
#include "options/Options.h"
#include "reactions/prefragment/AbraAbla.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace zefo {

EvaporationSettingsGroup ProductEvaporationSettings(double excitation)
{
    EvaporationSettingsGroup group;
    group.NPevaporation = excitation <= 100.0 ? 16 : 8;
    group.stateDensityMode = 2;
    group.modeManual = 0;
    group.tunnelling = 1;
    group.evaporationVelocity = 0;
    group.takeAccountUnstable = 1;
    const short channels[kDecayChannelCount] = {1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0};
    std::copy(std::begin(channels), std::end(channels), group.channelSwitches);
    return group;
}

Celement* ReactionCinematique::EvaporateProduct(const Options& options, NuclearData& data,
                                               const EvaporationRunControl* window, int product)
{
    const RelativElement& body = product == 0 ? m_ejectile : m_residue;
    std::unique_ptr<Celement>& result = product == 0 ? ejectileResidue : residueResidue;
    double& share = product == 0 ? ejectileResidueShare : residueResidueShare;
    double& meanLoss = product == 0 ? ejectileMeanLoss : residueMeanLoss;
    const Celement nucleus(static_cast<const Celement&>(body));
    if (result)
        *result = nucleus;
    else
        result = std::make_unique<Celement>(nucleus);
    share = 1.0;
    meanLoss = 0.0;

    const double excitation = body.GetKineticEnergy();
    if (excitation <= 0.0 || body.GetZ() <= 0)
        return result.get();

    // The run's own evaporation settings.
    Options own = options;
    ApplyEvaporationSettingsGroup(ProductEvaporationSettings(excitation), own.values);
    EvaporationDriverContext context;
    context.settings = EvaporationRunSettingsFrom(own);
    context.driver = EvaporationDriverSettingsFrom(own);
    context.reaction.options = &own;
    context.reaction.nuclear = &data;
    context.window = window;
    EvaporationRunRequest request;
    request.nucleus = nucleus;
    request.mode = 1;
    request.lowestZ = 1;
    // A window of 1.18 sqrt(E*) on either side, whatever its lower end.
    const double halfWidth = 1.18 * std::sqrt(excitation);
    request.excitationLow = excitation - halfWidth;
    request.excitationHigh = excitation + halfWidth;
    request.initialCS = 1.0;
    request.defaultShape = 0;
    request.watched = &nucleus;
    ManagementAbrationAblation run(context, request);
    share = run.MeanLosses();
    meanLoss = run.meanEvaporatedNucleons;
    if (run.cursor)
        *result = Celement(static_cast<const Celement&>(*run.cursor));
    return result.get();
}

} // namespace zefo
