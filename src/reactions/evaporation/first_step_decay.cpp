/*
 * Runs one decay step on a temporary nucleus, then sorts the channel widths it leaves there into
 * evaporation, fission and break-up.
 */
#include "reactions/evaporation/first_step_decay.h"

#include "reactions/evaporation/SCelement.h"

namespace zefo {

FirstStepDecayRecord FirstStepDecay(const Options& options, NuclearData& data,
                                    const DecayWidthSettings& settings,
                                    const Celement& compound, double Estar_MeV, int L)
{
    FirstStepDecayRecord record;
    // The negated test also turns away NaN.
    if (!(Estar_MeV > 0.0))
        return record;
    SCelement nucleus(options, data, settings, compound, L);
    // Photon and fission widths included (mode 2, as the cascade's steps take them).
    if (!(nucleus.DecayStep(settings, Estar_MeV, 2) > 0.0L))
        return record;
    // Photons start the sum because the loop stops at channel 7 and gamma is channel 10.
    long double evaporation = nucleus.width(kChannelGamma);
    for (int k = 0; k < kParticleChannelCount; ++k)
        evaporation += nucleus.width(k);
    record.evaporation = static_cast<double>(evaporation);
    record.fission = static_cast<double>(nucleus.width(kChannelFission));
    record.breakup = static_cast<double>(nucleus.width(kChannelBreakup));
    // Summed from the rounded parts, so the shares add up to 1.
    record.total = record.evaporation + record.fission + record.breakup;
    return record;
}

} // namespace zefo
