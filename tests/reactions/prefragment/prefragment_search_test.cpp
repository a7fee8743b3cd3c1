#include "nucdata/nuclear_data_in_force.h"
#include "reactions/prefragment/prefragment_in_force.h"
#include "reactions/prefragment/prefragment_search.h"

#include "options/Options.h"
#include "platform/user_hooks.h"
#include "reaction_fixture.h"
#include "options/EvaporationSettingsGuard.h"
#include "nucdata/NuclearData.h"
#include "reactions/prefragment/Fireball.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

using namespace zefo;

namespace {

// 86Kr at 500 MeV/u on beryllium with the AME2020 masses; the second fireball's fixed parameters.
struct KryptonOnBeryllium {
    test::InstalledSession state;
    test::ReactionInForce reaction{state.state(), 36, 50, 500.0, 4};
    Fireball fireball{kFixedFireballParameters};
    PrefragmentSearchSettings settings()
    {
        EXPECT_TRUE(fireball.ensureCurrent(CurrentReactionPartners()));
        return PrefragmentSearchSettingsFrom(state.state().options);
    }
};

} // namespace

// One nucleon per step: the walk adds nucleons until the emission cost reaches the geometric excitation
// of the mass reached; the prefragment lies between the fragment and the projectile, with the path
// products of the evaporation branching ratios.
TEST(BuildDecayDaughters, OneNucleonWalk)
{
    KryptonOnBeryllium kr;
    const PrefragmentSearchSettings settings = kr.settings();
    for (const Celement& fragment :
         {Celement(30, 36, 0, 0), Celement(34, 44, 0, 0), Celement(20, 22, 0, 0)}) {
        SCOPED_TRACE(fragment.Name());
        const PrefragmentSearchResult r = BuildDecayDaughters(settings, kr.fireball, fragment);
        EXPECT_GE(r.A, fragment.GetA());
        EXPECT_LE(r.A, 86.0);
        EXPECT_LE(std::abs(r.prefragment.GetA() - r.A), 1.0);
        EXPECT_GT(r.pathProbability, 0.0);
        EXPECT_LE(r.pathProbability, 1.0);
        EXPECT_EQ(r.weightedProbability, r.pathProbability);
        EXPECT_GT(r.crossSection_mb, 0.0);
        EXPECT_EQ(kr.fireball.lastPathProbability(), r.pathProbability);
        ASSERT_TRUE(kr.fireball.foundPrefragment());
        ASSERT_TRUE(kr.fireball.previousNucleus());
    }
    // A lighter fragment comes from a heavier prefragment farther from it.
    const double light = BuildDecayDaughters(settings, kr.fireball, Celement(20, 22, 0, 0)).A - 42.0;
    const double heavy = BuildDecayDaughters(settings, kr.fireball, Celement(34, 44, 0, 0)).A - 78.0;
    EXPECT_GT(light, heavy);
}

// The walk stops at the projectile's mass: a fragment one nucleon lighter (that needs a neutron to come
// nearer the projectile's N/Z) takes one step, and that step already costs more than the geometric
// excitation of the projectile's mass, so the fragment is its own prefragment with P = Q = 1.
TEST(BuildDecayDaughters, OneNucleonBelowTheProjectile)
{
    KryptonOnBeryllium kr;
    const Celement fragment(35, 50, 0, 0);
    const PrefragmentSearchResult r = BuildDecayDaughters(kr.settings(), kr.fireball, fragment);
    EXPECT_EQ(r.A, 85.0);
    EXPECT_TRUE(r.prefragment.SameNucleus(fragment));
    EXPECT_EQ(r.pathProbability, 1.0);
    EXPECT_EQ(r.weightedProbability, 1.0);
    EXPECT_TRUE(kr.fireball.foundPrefragment()->SameNucleus(Celement(35, 51, 0, 0)));
}

// A neutron-rich fragment (N/Z above the projectile's) is walked back by adding neutrons first.
TEST(BuildDecayDaughters, NeutronRichFragmentGainsNeutrons)
{
    KryptonOnBeryllium kr;
    const Celement fragment(30, 42, 0, 0);   // N/Z 1.40 against 1.39 of 86Kr
    const PrefragmentSearchResult r = BuildDecayDaughters(kr.settings(), kr.fireball, fragment);
    ASSERT_GT(r.A, 73.0);
    const SCelement& walked = *kr.fireball.foundPrefragment();
    EXPECT_GT(walked.GetN() - 42, 0);
    EXPECT_GE(walked.GetN() - 42, walked.GetZ() - 30);
}

// The channel search takes the evaporation channels of the largest weight; where no mother has weight (the
// projectile's neighbour, every mother heavier than the projectile or the projectile itself) it falls back
// to the one-nucleon walk.
TEST(BuildDecayDaughters, ChannelSearch)
{
    KryptonOnBeryllium kr;
    PrefragmentSearchSettings channels = kr.settings();
    channels.method = 1;
    const PrefragmentSearchResult r = BuildDecayDaughters(channels, kr.fireball, Celement(30, 36, 0, 0));
    EXPECT_GT(r.A, 66.0);
    EXPECT_LE(r.A, 86.0);
    // Each step weighs the path by the share of the chosen channel: Q / P grows by sum W / W(best) >= 1.
    EXPECT_GT(r.pathProbability, 0.0);
    EXPECT_GE(r.weightedProbability, r.pathProbability);
    EXPECT_GT(r.weightedCrossSection_mb, 0.0);

    PrefragmentSearchSettings nucleons = channels;
    nucleons.method = 0;
    const Celement neighbour(36, 49, 0, 0);
    const PrefragmentSearchResult a = BuildDecayDaughters(channels, kr.fireball, neighbour);
    const PrefragmentSearchResult b = BuildDecayDaughters(nucleons, kr.fireball, neighbour);
    EXPECT_EQ(a.A, b.A);
    EXPECT_EQ(a.pathProbability, b.pathProbability);
}

// The form of the state in force forces the 1n, 1p and alpha switches for the search and restores the
// whole evaporation settings group afterwards, whatever the switches were; it leaves the break key to the
// calculation around it.
TEST(BuildDecayDaughters, RestoresTheEvaporationSettings)
{
    KryptonOnBeryllium kr;
    ProgramOptionValues& values = kr.state.state().options.values;
    values.EvaporationChannelSwitches[kChannel1n] = 0;
    values.EvaporationChannelSwitches[kChannel1p] = 0;
    values.EvaporationChannelSwitches[kChannelAlpha] = 0;
    values.EvaporationChannelSwitches[kChannelDeuteron] = 1;
    const EvaporationSettingsGroup before = EvaporationSettingsGroupOf(values);
    ScriptedUserHooks hooks;
    hooks.escapeAtPoll = 1;
    ScopedUserHooks installed(hooks);
    for (int method : {0, 1}) {
        SCOPED_TRACE(method);
        values.Evaporation_MethodSearchApf = method;
        Celement prefragment;
        const double A = BuildDecayDaughters(kr.fireball, Celement(30, 36, 0, 0), prefragment);
        EXPECT_GT(A, 66.0);
        EXPECT_GT(prefragment.GetZ(), 0);
        EXPECT_EQ(EvaporationSettingsGroupOf(values), before);
    }
    EXPECT_EQ(hooks.escapePolls, 0);
    // The explicit form forces the same switches on from settings that have them off.
    values.Evaporation_MethodSearchApf = 0;
    const PrefragmentSearchSettings off = kr.settings();
    Celement viaWrapper;
    const double A = BuildDecayDaughters(kr.fireball, Celement(30, 36, 0, 0), viaWrapper);
    EXPECT_EQ(BuildDecayDaughters(off, kr.fireball, Celement(30, 36, 0, 0)).A, A);
}

// Without a reaction the fragment is its own prefragment.
TEST(BuildDecayDaughters, NoReaction)
{
    Fireball fireball(kFixedFireballParameters, 64);
    const Options options;
    NuclearData data;
    const PrefragmentSearchResult r =
        BuildDecayDaughters(options, data, PrefragmentSearchSettings{}, fireball, Celement(30, 36, 0, 0));
    EXPECT_EQ(r.A, 66.0);
    EXPECT_EQ(r.pathProbability, 1.0);
}
