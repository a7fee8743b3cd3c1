#include "transport/charge_state_fraction.h"

#include "beamline/BLOCK_Compound.h"
#include "nucdata/Creglage.h"
#include "nucdata/NuclearData.h"
#include "nucdata/charge_states.h"
#include "nucdata/kinematics.h"
#include "numerics/distribution.h"
#include "options/Options.h"

#include <algorithm>

namespace zefo {

namespace {

constexpr double kSmallestIntegral = 1e-20;

// The fraction of charge Q (entry Z - Q) behind the material at E, at equilibrium, as the charge-state
// model of the options leaves it in the fraction table of nuclear.
double fractionAt(const Options& options, NuclearData& nuclear, const Celement& ion, int Q, double E,
                  const Compound& material)
{
    ChargeStateFractions(options, nuclear, ion, E, material, true);
    const int index = ion.GetZ() - Q;
    const auto& table = nuclear.ChargeStateFractionTable;
    if (index < 0 || index >= static_cast<int>(table.size()))
        return 0.0;
    return table[static_cast<std::size_t>(index)];
}

// The first enabled block behind this one that has its own rigidity or is matter of some thickness.
const BLOCK* nextDecidingBlock(const BLOCK& block)
{
    for (const BLOCK* b = block.GetNext(); b; b = b->GetNext()) {
        if (!b->IsEnabled())
            continue;
        if (b->IsOpticalElement())
            return b;
        if (const auto* matter = dynamic_cast<const BLOCK_Compound*>(b); matter && matter->GetThickness() > 0.0)
            return b;
    }
    return nullptr;
}

} // namespace

bool ChargeStateOverSpectrum(int rule, double threshold_MeVu, double meanEnergy)
{
    if (rule == 0)
        return false;
    if (rule == 1)
        return true;
    return meanEnergy < threshold_MeVu;
}

double ChargeStateShare(const Options& options, NuclearData& nuclear, const Creglage& ion, int Q,
                        distribution& spectrum, double meanEnergy, const Compound& material)
{
    const s_option& option = options.option;
    if (!ChargeStateOverSpectrum(option.Mechanism_UseChargeForEnergy, option.Mechanism_EnergyValueForChargeAuto,
                                 meanEnergy))
        return fractionAt(options, nuclear, ion, Q, meanEnergy, material);
    // Bin by bin over the positive energies, weighted by the spectrum.
    const int n = spectrum.GetNumberOfBins();
    double weighted = 0.0, total = 0.0;
    for (int i = 0; i <= n; ++i) {
        const double E = spectrum.GetX(i);
        const double w = spectrum.GetBin(i);
        if (E <= 0.0 || w <= 0.0)
            continue;
        weighted += w * fractionAt(options, nuclear, ion, Q, E, material);
        total += w;
    }
    return weighted / std::max(total, kSmallestIntegral);
}

bool ChargeStateFraction(const Options& options, NuclearData& nuclear, BLOCK_Compound& block,
                         const Creglage& fragment, int n)
{
    block.SetChargeStateFactor(1.0);
    if (block.GetThickness() == 0.0 || options.option.Display_ChargeState == 0)
        return false;
    const BLOCK* decider = nextDecidingBlock(block);
    if (!decider || !decider->IsOpticalElement())
        return false;
    distribution& outgoing = *block.MomentumDistribution(BLOCK::kOutgoingMomentum);
    const double E = EnergyPerNucleonFromMomentum(options, nuclear, fragment, outgoing.Mean(), 0.0);
    const int count = std::max(fragment.GetChargeStateCount(), 1);
    const int Q = fragment.GetChargeStateCount() > 0 ? fragment.GetChargeState(std::min(n, count - 1))
                                                     : fragment.GetZ();
    double fraction = fractionAt(options, nuclear, fragment, Q, E, block.Material());
    if (fraction < options.values.ChargeSuppression_FragmentIndivid)
        fraction = 0.0;
    block.SetChargeStateFactor(fraction);
    return true;
}
} // namespace zefo
