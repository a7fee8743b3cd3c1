// The named forms of the prefragment models that work on the state in force. Each reads the installed
// contexts once and forwards to its explicit form, which takes them as arguments: entry points and tests on
// an installed session may call these; calculation code passes the contexts it was given.
#define ZEFO_IN_FORCE_DEFINITIONS   // this file defines the members that read the contexts in force
#include "reactions/prefragment/prefragment_in_force.h"

#include "base/missing_value.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/coulomb_barriers.h"
#include "nucdata/fission_barriers.h"
#include "nucdata/kinematics.h"
#include "nucdata/nuclear_data_in_force.h"
#include "numerics/distribution.h"
#include "numerics/interpolation.h"
#include "numerics/math_functions.h"
#include "numerics/units.h"
#include "options/Options.h"
#include "options/ProgramOptionValues.h"
#include "options/options_in_force.h"
#include "platform/user_hooks.h"
#include "options/EvaporationSettingsGuard.h"
#include "reactions/prefragment/Fireball.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"
#include "reactions/prefragment/electromagnetic_excitation.h"
#include "reactions/prefragment/excitation_models.h"
#include "reactions/prefragment/prefragment_search.h"
#include "reactions/prefragment/thermalization.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace zefo {

namespace {

// The projectile of the reaction in force; the fireball's when no beam is set.
Celement currentProjectile(const Fireball& fireball)
{
    // The beam of the reaction in force wins over the projectile stored in the fireball, so a
    // fireball left over from another reaction does not decide the nucleus here.
    if (const Cproj* beam = CurrentReactionPartners().beam)
        return *beam;
    if (const Cproj* own = fireball.projectile())
        return *own;
    // With neither present the models still receive a nucleus, a default-constructed one, so the
    // callers below need no null check.
    return Celement();
}

} // namespace

// Fireball
bool Fireball::IsCurrent() const { return IsCurrent(CurrentReactionPartners()); }

// Brings the fireball to the reaction in force. Without a beam or a target nothing is called, and
// the fireball keeps the state it had.
void Fireball::Update()
{
    const ReactionPartners partners = CurrentReactionPartners();
    if (partners.beam && partners.target)
        Update(*partners.beam, *partners.target);
}

// electromagnetic_excitation
void EMExcitationSpectrum(distribution& d, double energy_MeVu, double upper_MeV)
{
    // The distribution is left untouched when either partner is absent, so a caller cannot take
    // its content as proof that a spectrum was computed.
    const ReactionPartners partners = CurrentReactionPartners();
    if (partners.beam && partners.target)
        EMExcitationSpectrum(d, *partners.beam, *partners.target, energy_MeVu, upper_MeV);
}

bool FissionProbabilityVsExcitation(const EvaporationRunControl* window, distribution& d, double energy_MeVu,
                                    double upper_MeV)
{
    // The reaction record only borrows the installed contexts by pointer, so it must not outlive
    // this call. Beam and target are not tested here, unlike in EMExcitationSpectrum; the explicit
    // form gets them as they are.
    EvaporationReaction reaction;
    reaction.partners = CurrentReactionPartners();
    reaction.options = &CurrentOptions();
    reaction.nuclear = &CurrentNuclearData();
    return FissionProbabilityVsExcitation(window, d, energy_MeVu, upper_MeV, CurrentOptions(), reaction);
}

// thermalization
double ThermalizationFactor(double E, int A, double R1, double R2)
{
    // Without a beam the mass number 0 is passed, and the explicit form then returns 1: for A = 40
    // the test 40 >= 0 holds, and for negative A the test A < 1 does.
    const Cproj* beam = CurrentReactionPartners().beam;
    return ThermalizationFactor(E, A, R1, R2, beam ? beam->GetA() : 0, beam ? beam->GetEnergy() : 0.0,
                                CurrentOptions().values.Excitation_ThermaTimeCoef);
}

// excitation_models
void PrefragmentExcitationGaimard(Fireball& fireball, const Celement& prefragment, double& mean,
                                  double& sigma, double holeDepth, bool thermalize)
{
    // Only exactly -1.0 selects the option; a depth of 0 or any other negative number goes to the
    // model unchanged.
    const double depth = holeDepth == -1.0 ? CurrentOptions().values.Excitation_Hole_Depth : holeDepth;
    const ExcitationMoments m =
        PrefragmentExcitationGaimard(currentProjectile(fireball), fireball, prefragment, depth, thermalize);
    // Both outputs are overwritten on every call, whatever the caller had in them.
    mean = m.mean;
    sigma = m.sigma;
}

void PrefragmentExcitationParametrised(Fireball& fireball, const Celement& prefragment, double& mean,
                                       double& sigma, const s_excitation_coefficients* coefficients,
                                       bool thermalize)
{
    // The coefficients are copied into a local record, so the model works the same way whether
    // they came from the caller or from the options.
    const s_excitation_coefficients record =
        coefficients ? *coefficients : ExcitationCoefficientsFromOptions(CurrentOptions().values);
    const ExcitationMoments m = PrefragmentExcitationParametrised(currentProjectile(fireball), fireball,
                                                                  prefragment, record, thermalize);
    mean = m.mean;
    sigma = m.sigma;
}

void PrefragmentExcitationExponential(Fireball& fireball, const Celement& prefragment, double& mean,
                                      double& sigma, double temperature, bool thermalize)
{
    // The same exact -1.0 convention as for the hole depth: a temperature of 0 is passed on as 0.
    const double T = temperature == -1.0 ? CurrentOptions().values.Excitation_MeanTemperature : temperature;
    const ExcitationMoments m =
        PrefragmentExcitationExponential(currentProjectile(fireball), fireball, prefragment, T, thermalize);
    mean = m.mean;
    sigma = m.sigma;
}

// prefragment_search
double BuildDecayDaughters(Fireball& fireball, const Celement& fragment, Celement& prefragment)
{
    // The search's own evaporation settings: the channels it needs forced on.
    Options options = CurrentOptions();
    // The switches are set on the local copy, so the options in force stay as they are. The copy
    // is needed because the search hands the whole options to each nucleus it sets up, besides the
    // decay settings derived from them.
    for (int k : kPrefragmentSearchForcedChannels)
        options.values.EvaporationChannelSwitches[k] = 1;
    // This must come before the search, which takes projectile and target from the fireball and
    // returns the fragment itself when either is absent.
    fireball.ensureCurrent(CurrentReactionPartners());
    const PrefragmentSearchResult result =
        BuildDecayDaughters(options, CurrentNuclearData(), PrefragmentSearchSettingsFrom(options), fireball,
                            fragment);
    // The nucleus and the returned mass can differ, because the mass is interpolated. If the last
    // two steps had A = 50 and 51 and the crossing lies at 50.3, then 50.3 is returned and
    // prefragment is the nucleus with A = 50, since 51 - 50.3 exceeds 0.5.
    prefragment = result.prefragment;
    return result.A;
}

// reactions/prefragment/prefragment_search.h
PrefragmentSearchResult BuildDecayDaughters(const PrefragmentSearchSettings& settings, Fireball& fireball,
                                            const Celement& fragment)
{
    // The fireball is not refreshed here: the search runs on the reaction it already holds, so the
    // caller brings it up to date first.
    return BuildDecayDaughters(CurrentOptions(), CurrentNuclearData(), settings, fireball, fragment);
}

} // namespace zefo
