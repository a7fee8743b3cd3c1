// The named forms of the evaporation models that work on the state in force. Each reads the installed
// contexts once and forwards to its explicit form, which takes them as arguments: entry points and tests on
// an installed session may call these; calculation code passes the contexts it was given.
#define ZEFO_IN_FORCE_DEFINITIONS   // this file defines the members that read the contexts in force
#include "reactions/evaporation/evaporation_in_force.h"

#include "base/missing_value.h"
#include "nucdata/Celement.h"
#include "nucdata/coulomb_barriers.h"
#include "nucdata/fission_barriers.h"
#include "nucdata/liquid_drop.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclear_properties.h"
#include "numerics/interpolation.h"
#include "numerics/units.h"
#include "options/Options.h"
#include "options/options_in_force.h"
#include "reactions/evaporation/SCelement.h"
#include "reactions/evaporation/decay_widths.h"
#include "reactions/evaporation/level_density.h"
#include "reactions/fusion/ReactionNew.h"

#include <algorithm>
#include <cmath>

namespace zefo {

// SCelement
SCelement::SCelement(int Z, int N, int angularMomentum)
    : SCelement(CurrentOptions(), CurrentNuclearData(), DecayWidthSettingsFrom(CurrentOptions()), Z, N,
                angularMomentum)
{
}

// The options in force are read at the call, and both the options argument and the width settings
// come from them, so the two agree for this nucleus.
SCelement::SCelement(const Celement& nucleus, int angularMomentum)
    : SCelement(CurrentOptions(), CurrentNuclearData(), DecayWidthSettingsFrom(CurrentOptions()), nucleus,
                angularMomentum)
{
}

// Only the options and nuclear data come from the installed contexts here. The width settings are
// the caller's and are not compared with the options, so they may differ from them on purpose.
SCelement::SCelement(const DecayWidthSettings& settings, const Celement& nucleus, int angularMomentum)
    : SCelement(CurrentOptions(), CurrentNuclearData(), settings, nucleus, angularMomentum)
{
}

void SCelement::SetInverseCrossSectionFactors()
{
    // The settings argument selects the explicit overload; without it this call would recurse into
    // itself. The settings come from the options as they are now, not from those given to the
    // constructor.
    SetInverseCrossSectionFactors(DecayWidthSettingsFrom(CurrentOptions()));
}

long double SCelement::DecayStep(double E, int gammaMode)
{
    // The whole settings struct is rebuilt at each call, so a loop over many steps should build it
    // once and call the explicit form.
    return DecayStep(DecayWidthSettingsFrom(CurrentOptions()), E, gammaMode);
}

long double SCelement::GammaWidth(double E, bool belowThreshold) const
{
    return GammaWidth(DecayWidthSettingsFrom(CurrentOptions()), E, belowThreshold);
}

// decay_widths
long double EmissionWidthIntegral(const Celement& daughter, double U, bool fission)
{
    // The width integral needs just the level-density part. DecayWidthSettingsFrom fills its
    // levelDensity member with the same function, so both routes give equal settings.
    return EmissionWidthIntegral(LevelDensitySettingsFrom(CurrentOptions().values), daughter, U, fission);
}

double BreakupTemperature(double A)
{
    return BreakupTemperature(DecayWidthSettingsFrom(CurrentOptions()), A);
}

// The switch Evaporation_DissipationKramers is not consulted, so the factor comes back even when
// it is 0. For beta = 2, x = 2 / (2 x 1.51927) = 0.658 and the result is sqrt(1.433) - 0.658 =
// 0.539.
double KramersFactor() { return KramersFactor(CurrentOptions().option.Evaporation_DissipationBeta); }

double FissionTransientTime(double Bf, double T)
{
    // The step-function switch is likewise left to the caller. With Bf = 10, T = 1 and beta = 2,
    // ln(100) = 4.605 gives 2.30 underdamped and 2.00 overdamped; the larger wins, 2.3e-21 s.
    return FissionTransientTime(Bf, T, CurrentOptions().option.Evaporation_DissipationBeta);
}

std::string ChannelSwitchesText()
{
    // The explicit form takes a reference to an array of exactly kDecayChannelCount shorts, so an
    // option array of another length fails to compile.
    return ChannelSwitchesText(CurrentOptions().values.EvaporationChannelSwitches);
}

// level_density
double LevelDensityParameter(const Celement& nucleus, double U, bool saddle, bool shell)
{
    return LevelDensityParameter(LevelDensitySettingsFrom(CurrentOptions().values), nucleus, U, saddle, shell);
}

double PairingShift(const Celement& nucleus, bool saddle, bool force)
{
    return PairingShift(LevelDensitySettingsFrom(CurrentOptions().values), nucleus, saddle, force);
}

double NuclearTemperature(const Celement& nucleus, double U, bool saddle)
{
    return NuclearTemperature(LevelDensitySettingsFrom(CurrentOptions().values), nucleus, U, saddle);
}

long double LevelDensity(const Celement& nucleus, double U, bool saddle, bool plain)
{
    // The flags saddle and plain are adjacent bools, so swapping them would compile silently; keep
    // their order.
    return LevelDensity(LevelDensitySettingsFrom(CurrentOptions().values), nucleus, U, saddle, plain);
}

double ExcitationForTemperature(const Celement& nucleus, double T, bool saddle)
{
    return ExcitationForTemperature(LevelDensitySettingsFrom(CurrentOptions().values), nucleus, T, saddle);
}

double DaughterExcitationEnergy(const Celement& daughter, double E)
{
    return DaughterExcitationEnergy(LevelDensitySettingsFrom(CurrentOptions().values), daughter, E);
}

// reactions/evaporation/first_step_decay.h
FirstStepDecayRecord FirstStepDecay(const DecayWidthSettings& settings, const Celement& compound,
                                    double Estar_MeV,
                                    int L)
{
    // Settings pass through unchanged, while the options and nuclear data are those installed.
    return FirstStepDecay(CurrentOptions(), CurrentNuclearData(), settings, compound, Estar_MeV, L);
}

} // namespace zefo
