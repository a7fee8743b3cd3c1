/*
 * Computes the proton radioactivity results for one nucleus and writes them to cells. Recalculate
 * first gets the overall half-life and the separation energies, then reduces the one- and
 * two-proton channels to a state of -1, 0 or 1 each. That state picks the picture and decides
 * whether fillChannel tabulates widths. The final cell combines both states, the half-life and the
 * two return values of fillChannel, so it has to come last.
 */
#include "radioactivity/ProtonDecayCells.h"

#include "base/number_text.h"
#include "nucdata/Celement.h"
#include "nucdata/Shell.h"
#include "nucdata/barrier_penetration.h"
#include "nucdata/decay_modes.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/proton_emission.h"
#include "nucdata/radioactivity_state.h"
#include "options/Options.h"

namespace zefo {

namespace {

constexpr double kProtonBoundAbove_s = 1e19;

// -1 unbound above the barrier (or unknown), 0 held by the barrier, 1 bound.
int protonChannelState(double S, double SwithBarrier)
{
    // Energies of -1.2 and 3.0 give -1 + 0 + 1 = 0; 0.5 and 6.0 give 1; two missing values of -777
    // give -1.
    return -1 + (S >= 0.0 ? 1 : 0) + (SwithBarrier >= 0.0 ? 1 : 0);
}

} // namespace

bool ProtonDecayCells::fillChannel(bool shown, int widthFirst, int halfLifeFirst, int code, double Ad,
                                   double Zd, double charge, double r0, double Q)
{
    for (int L = 0; L < protoncell::kTableL; ++L) {
        show(widthFirst + L, shown);
        show(halfLifeFirst + L, shown);
    }
    // A channel that is not tabulated counts as good, so it can't pass for a refused one in the
    // final result.
    if (!shown)
        return true;
    const DecayWidths widths =
        BarrierDecayWidths(code, Ad, Zd, charge, charge, protoncell::kTableL - 1, r0, Q);
    for (int L = 0; L < protoncell::kTableL; ++L) {
        const double width = widths[L];
        set(widthFirst + L, widths.valid ? StringPrintf("%.1e", width) : " ");
        // A zero width would divide by zero, so its half-life stays blank while the width itself
        // is still printed.
        const bool good = widths.valid && width > 0.0;
        set(halfLifeFirst + L, good ? StringPrintf("%.1e", kHbarLn2_MeVs / width) : " ");
    }
    return widths.valid;
}

void ProtonDecayCells::Recalculate(const Options& options, NuclearData& data, const Celement& nucleus)
{
    using namespace protoncell;
    std::string text;
    m_halfLife = ProtonEmissionHalfLife(options, data, nucleus, &text);
    set(decaycell::kDescription, text);
    double energies[kDecayEnergyCount];
    DecayModeText(data, nucleus, nullptr, energies);
    setNumber(kS1p, "%.3f", energies[kEnergySp]);
    setNumber(kS2p, "%.3f", energies[kEnergyS2p]);
    setNumber(kS1pBarrier, "%.3f", energies[kEnergySpBarrier]);
    setNumber(kS2pBarrier, "%.3f", energies[kEnergyS2pBarrier]);

    const int Z = nucleus.GetZ(), A = nucleus.GetA();
    // Without protons there is no Z-th one to look up, and both sublevel cells go blank.
    const SubLevel* level = Z > 0 ? ShellLevels(data).LevelForNucleon(Z) : nullptr;
    set(kConfiguration, level ? level->text() : " ");
    set(kOrbital, level ? StringPrintf("%d", level->level()->l()) : " ");

    m_c1 = protonChannelState(energies[kEnergySp], energies[kEnergySpBarrier]);
    m_c2 = protonChannelState(energies[kEnergyS2p], energies[kEnergyS2pBarrier]);
    const s_option& option = options.option;
    const int code = option.ProtonDecay_Code;
    const double r0 = option.ProtonDecay_Radius;
    // Q is the separation energy with its sign turned: S = -1.2 MeV enters as 1.2.
    const bool good1 = fillChannel(m_c1 == 0 && Z > 1, kWidth1pFirst, kHalfLife1pFirst, code, A - 1, Z - 1, 1,
                                   r0, -energies[kEnergySp]);
    const bool good2 = fillChannel(m_c2 == 0 && Z > 2, kWidth2pFirst, kHalfLife2pFirst, code, A - 2, Z - 2, 2,
                                   r0, -energies[kEnergyS2p]);

    show(decaycell::kBoundPicture, m_c1 == 1);
    show(decaycell::kUnboundPicture, m_c1 == -1);
    show(kBound2pPicture, m_c2 == 1);
    show(kUnbound2pPicture, m_c2 == -1);

    const bool above = m_c1 == -1 || m_c2 == -1;
    show(kFinalLabel, false);
    // The order of the tests counts: a channel above its barrier wins over any half-life, and a
    // negative half-life means unbound only if neither width call was refused.
    if (above || (m_halfLife < 0.0 && good1 && good2)) {
        set(kFinal, "xp-unbound");
    } else if (m_halfLife < 0.0) {
        set(kFinal, " ");   // the widths were refused: no half-life
    } else if (m_halfLife > kProtonBoundAbove_s) {
        set(kFinal, "xp-bound");
    } else {
        show(kFinalLabel, true);
        set(kFinal, StringPrintf("%.1e", m_halfLife));
    }
}

} // namespace zefo
