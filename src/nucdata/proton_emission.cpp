#include "nucdata/proton_emission.h"
#include "base/missing_value.h"

#include "nucdata/Celement.h"
#include "nucdata/Shell.h"
#include "nucdata/decay_modes.h"
#include "nucdata/barrier_penetration.h"
#include "nucdata/radioactivity_state.h"
#include "nucdata/NuclearData.h"
#include "options/Options.h"

#include <algorithm>

namespace zefo {

namespace {

constexpr double kNoDecay_s = 1e20;
constexpr double kSmallestWidth_MeV = 1e-50;
constexpr int kOneProtonLmax = 8;
constexpr int kTwoProtonLmax = 3;

// -1 unbound above the barrier (or unknown), 0 unbound but held by the barrier, 1 bound.
int channelState(double S, double SwithBarrier)
{
    return -1 + (S >= 0.0 ? 1 : 0) + (SwithBarrier >= 0.0 ? 1 : 0);
}

// The orbital L of the emitted proton(s): setting k >= 1 means L = k - 1; 0 takes the orbital l of the
// shell-model sublevel that holds the Z-th proton.
int orbitalL(NuclearData& data, int setting, int Z)
{
    if (setting >= 1)
        return std::min(setting - 1, kDecayWidthCount - 1);
    const SubLevel* level = ShellLevels(data).LevelForNucleon(Z);
    return level ? level->level()->l() : 0;
}

} // namespace

double ProtonEmissionHalfLife(const Options& options, NuclearData& data, const Celement& nucleus,
                              std::string* text)
{
    double energies[kDecayEnergyCount];
    DecayModeText(data, nucleus, text, energies);
    const int c1 = channelState(energies[kEnergySp], energies[kEnergySpBarrier]);
    const int c2 = channelState(energies[kEnergyS2p], energies[kEnergyS2pBarrier]);
    const s_option& option = options.option;
    const int Z = nucleus.GetZ();
    const int A = nucleus.GetA();
    double T1 = kNoDecay_s, T2 = kNoDecay_s;
    bool refused = false;   // a width call computed nothing (no positive radius): no half-life
    // Widths up to at least the L asked for, so that a large L never reads an entry that was not computed.
    const auto halfLife = [&](int setting, double Ad, double Zd, double charge, int Lmax, double Q) {
        const int L = orbitalL(data, setting, Z);
        const DecayWidths widths = BarrierDecayWidths(option.ProtonDecay_Code, Ad, Zd, charge, charge,
                                                      std::max(Lmax, L), option.ProtonDecay_Radius, Q);
        refused = refused || !widths.valid;
        return kHbarLn2_MeVs / std::max(widths[L], kSmallestWidth_MeV);
    };
    if (c1 == 0 && Z > 1 && (option.ProtonDecay_Use == 0 || option.ProtonDecay_Use == 1))
        T1 = halfLife(option.ProtonDecay_L_1p, A - 1, Z - 1, 1, kOneProtonLmax, -energies[kEnergySp]);
    if (c2 == 0 && Z > 2 && (option.ProtonDecay_Use == 0 || option.ProtonDecay_Use == 2))
        T2 = halfLife(option.ProtonDecay_L_2p, A - 2, Z - 2, 2, kTwoProtonLmax, -energies[kEnergyS2p]);
    if (c1 == -1 || c2 == -1 || refused)
        return kMissingValue;
    return std::min(T1, T2);
}

} // namespace zefo
