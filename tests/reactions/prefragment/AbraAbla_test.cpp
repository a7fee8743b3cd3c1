// The nuclei of an evaporation run and their initial populations.
#include "nucdata/nuclear_data_in_force.h"
#include "reactions/prefragment/AbraAbla.h"

#include "evaporation_run_double.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/range_energy.h"
#include "reactions/evaporation/EvaporationRun.h"
#include "reactions/evaporation/abrasion_removal.h"
#include "reactions/fusion/ReactionNew.h"
#include "reactions/fusion/fusion_depth.h"
#include "reactions/prefragment/Fireball.h"
#include "session/Session.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace zefo;

namespace {

// A beam on a target material of one element, with the first prefragment model.
struct Reaction {
    // The reaction stores the addresses of this object's own beam, material and fireball. A
    // Reaction must therefore stay where it was built and outlive the runs made from it; a copy
    // would still point at the first object's members.
    Reaction(int Zp, int Np, double energy_MeVu, const char* target, double thickness_mgcm2)
        : beam(Zp, Np, Zp, energy_MeVu, 1.0, Cproj::kPnA), material(LayerDefaults{}, 4, 1000.0, 0),
          fireball(FireballParameters{})
    {
        // The material is constructed with element 4 for any target, so the name set here for
        // ingredient 0 is what turns it into the wanted one, such as "40Ca".
        material.SetIngredientName(0, target, true);
        reaction.partners.beam = &beam;
        reaction.partners.target = &material;
        reaction.prefragments = &fireball;
        reaction.targetThickness_mgcm2 = thickness_mgcm2;
    }
    Cproj beam;
    Compound material;
    Fireball fireball;
    EvaporationReaction reaction;
};

double integralOf(const distribution2& d) { return d.GetIntegral(); }

} // namespace

// Adds the same nucleus to one run with the window 20 to 30 MeV and 50 mb, changing the shape from
// row to row. The returned nucleus has to carry the values of the latest call, so nothing from the
// previous row may remain in it.
TEST(AbraAbla, WindowShapes)
{
    // The session has to exist before the run, because the run's settings are taken from its
    // options.
    test::InstalledSession state;
    // The reaction is empty because the cross section is given directly. The 1 selects a
    // one-nucleus run, and the last argument is the default shape, used when a call asks for a
    // shape outside 0..3.
    test::EvaporationRunDouble run(test::RunSettingsOf(state.state().options), EvaporationReaction{}, 1, 0);
    struct Row { const char* what; int shape; };
    const Row rows[] = {{"Gaussian", 0}, {"rectangle", 1}, {"falling ramp", 2}, {"rising ramp", 3}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const AbraAbla& nucleus = run.Add(50, 70, 20.0, 30.0, 50.0, r.shape);
        EXPECT_EQ(nucleus.shape, r.shape);
        EXPECT_EQ(nucleus.excitationLow, 20.0);
        EXPECT_EQ(nucleus.excitationHigh, 30.0);
        // The cross section was handed in and not derived from an abrasion ring, so the geometric
        // part stays 0.
        EXPECT_EQ(nucleus.geometricCS, 0.0);
        ASSERT_TRUE(nucleus.initialDistribution);
        distribution2& d = *nucleus.initialDistribution;
        EXPECT_STREQ(d.GetTitle(), "init");
        EXPECT_EQ(d.GetNumberOfBins(), 32);
        EXPECT_NEAR(integralOf(d), 50.0, 1e-9);   // the initial cross section
        // A distribution of 32 bins has 33 points, 0 to 32, so index 32 is the last valid point
        // and not one past the end.
        const double first = d.GetBin(0), last = d.GetBin(32);
        switch (r.shape) {
        case 0: {
            // sigma = FWHM / 2.355 of the window; the low side would reach below 0 and is cut 1e-7 above it.
            const double sigma = 10.0 * 0.42462845010615713;
            // Sigma is 4.246 MeV, so the high edge lies at 25 + 16.985 = 41.985 MeV. The same
            // reach downwards would end at 8.0 MeV, so the cut just above 0 shows that the low
            // side extends further than 4 sigma.
            EXPECT_NEAR(d.GetGridX(0), 1e-7, 1e-12);
            EXPECT_NEAR(d.GetGridX(32), 25.0 + 4.0 * sigma, 1e-9);
            // The peak need not fall on a grid point, so it may be off by one step, here about
            // 41.985 / 32 = 1.31 MeV.
            EXPECT_NEAR(d.GetGridX(d.ArgMax()), 25.0, d.GetStep());
            break;
        }
        case 1:
            // Point 16 is the middle of 0..32 and must sit at the window's centre; points 8 and 24
            // mirror each other about it.
            EXPECT_NEAR(d.GetGridX(16), 25.0, 1e-9);
            EXPECT_NEAR(d.GetBin(8), d.GetBin(24), 1e-12);   // flat top
            break;
        case 2:
            // A ramp is pinned to the window limit at its higher end: the falling one starts at 20
            // MeV, the rising one ends at 30 MeV.
            EXPECT_NEAR(d.GetGridX(0), 20.0, 1e-12);
            EXPECT_GT(first, last);
            break;
        case 3:
            EXPECT_NEAR(d.GetGridX(32), 30.0, 1e-12);
            EXPECT_LT(first, last);
            break;
        }
    }
}

// Feeds the run windows and shapes that can't be used as given and checks what they are turned
// into, then the state of a nucleus that gets no population of its own.
TEST(AbraAbla, WindowEdgeCases)
{
    test::InstalledSession state;
    // The last argument makes shape 2, the falling ramp, the default of this run; the request for
    // shape 7 below relies on it.
    test::EvaporationRunDouble run(test::RunSettingsOf(state.state().options), EvaporationReaction{}, 1, 2);
    {
        SCOPED_TRACE("a window without width becomes 0.1 MeV wide");
        // The low limit is kept and the high one moves, from 12.0 to 12.1. Without some width
        // there would be no area to scale to the 5 mb that the integral must still give.
        const AbraAbla& nucleus = run.Add(50, 70, 12.0, 12.0, 5.0, 1);
        EXPECT_EQ(nucleus.excitationLow, 12.0);
        EXPECT_NEAR(nucleus.excitationHigh, 12.1, 1e-12);
        ASSERT_TRUE(nucleus.initialDistribution);
        EXPECT_NEAR(integralOf(*nucleus.initialDistribution), 5.0, 1e-9);
    }
    {
        SCOPED_TRACE("limits given the wrong way round and below 0");
        // Sorted, the limits are -3 and 8, and the negative one is raised to 0. Sorting and
        // cutting give 0 and 8 in either order.
        const AbraAbla& nucleus = run.Add(50, 70, 8.0, -3.0, 5.0, 3);
        EXPECT_EQ(nucleus.excitationLow, 0.0);
        EXPECT_EQ(nucleus.excitationHigh, 8.0);
    }
    {
        SCOPED_TRACE("a shape outside 0..3 takes the run's default (falling ramp)");
        const AbraAbla& nucleus = run.Add(50, 70, 10.0, 20.0, 5.0, 7);
        // The nucleus keeps the shape that was really used, not the 7 that was asked for.
        EXPECT_EQ(nucleus.shape, 2);
        ASSERT_TRUE(nucleus.initialDistribution);
        EXPECT_GT(nucleus.initialDistribution->GetBin(0), nucleus.initialDistribution->GetBin(32));
    }
    {
        SCOPED_TRACE("a Gaussian centred near 0 starts 1e-7 MeV above it");
        const AbraAbla& nucleus = run.Add(50, 70, 0.0, 0.0, 5.0, 0);
        ASSERT_TRUE(nucleus.initialDistribution);
        EXPECT_NEAR(nucleus.initialDistribution->GetGridX(0), 1e-7, 1e-12);
    }
    {
        SCOPED_TRACE("a daughter has no initial population");
        // This nucleus was not added before, so FindOrAdd creates it. Its initial distribution
        // stays a null pointer, which code reading it must test for.
        const AbraAbla& nucleus = *run.FindOrAdd(49, 69, true);
        EXPECT_EQ(nucleus.initialCS, 0.0);
        EXPECT_FALSE(nucleus.initialDistribution);
        // The total population waits on NP points, before the break-up on 2 NP (the switch is on).
        ASSERT_TRUE(nucleus.totalDistribution);
        EXPECT_EQ(nucleus.totalDistribution->GetNumberOfBins(), 32);
        ASSERT_TRUE(nucleus.totalWithBreakup);
        EXPECT_EQ(nucleus.totalWithBreakup->GetNumberOfBins(), 64);
        // These are the start values before any decay is calculated: the parent's name is a single
        // blank, not an empty string, and the temperature is -1.
        EXPECT_EQ(nucleus.mainParent, " ");
        EXPECT_EQ(nucleus.temperature, -1.0);
    }
    EvaporationRunSettings noBreakup = test::RunSettingsOf(state.state().options);
    // With the break-up channel switched off the second total distribution is not allocated, so
    // its pointer tells whether the 2 NP grid exists.
    noBreakup.decay.channelSwitches[kChannelBreakup] = 0;
    test::EvaporationRunDouble other(noBreakup, EvaporationReaction{}, 2, 0);
    EXPECT_FALSE(other.Add(50, 70, 10.0, 20.0, 5.0, 0).totalWithBreakup);
}

// Abrasion prefragments of 238U on 9Be: the ring of impact parameters times the removal probability,
// spread with the excitation model of the settings.
TEST(AbraAbla, AbrasionPrefragments)
{
    test::InstalledSession state;
    Reaction reaction(92, 146, 1000.0, "9Be", 1000.0);
    // In mode 0 a cross section of 0 lets the abrasion model supply the value. In mode 1 the
    // caller has to ask for that with the constant kAbrasionPrefragmentCS. The method becomes the
    // excitation method of the settings.
    struct Row { const char* what; int mode; double initialGiven; int method; };
    const Row rows[] = {
        {"abrasion run, parametrised Gaussian", 0, 0.0, 2},
        {"one-nucleus run asked for a prefragment", 1, AbraAbla::kAbrasionPrefragmentCS, 2},
        {"geometric model", 0, 0.0, 0},
        {"hole convolution", 0, 0.0, 1},
        {"exponential", 0, 0.0, 3},
    };
    // Friction is off here so that the mean excitation of the parametrised Gaussian is that of the
    // holes alone, 2 x 13.3 = 26.6 MeV. The block after the loop covers friction.
    FireballParameters noFriction;
    noFriction.friction = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EvaporationRunSettings settings = test::RunSettingsOf(state.state().options);
        settings.excitationMethod = r.method;
        // The parameters must be set before Add, which reads the geometry of this shared fireball;
        // the ring calculated below for comparison then uses the same one.
        reaction.fireball.SetParameters(noFriction);
        test::EvaporationRunDouble run(settings, reaction.reaction, r.mode, 0);
        // The window 3 to 4 MeV is a decoy: the excitation model has to replace it, as the limits
        // expected for methods 0 and 2 show.
        const AbraAbla& nucleus = run.Add(92, 144, 3.0, 4.0, r.initialGiven, 0);
        double above = 0.0, at = 0.0;
        // The call also fills in two mean excitations. The first belongs to mass 237, which lost
        // fewer nucleons and is colder, so it forms the low limit of the window.
        const double ring = reaction.fireball.AbrasionCrossSection(236, above, at);
        EXPECT_GT(ring, 0.0);
        EXPECT_NEAR(nucleus.geometricCS, ring, 1e-12 * ring);
        // Two neutrons abraded: C(146, 144) / C(238, 236).
        EXPECT_NEAR(nucleus.removalFactor, (146.0 * 145.0) / (238.0 * 237.0), 1e-12);
        // The ring holds every way of losing two nucleons, and this nucleus gets the share in
        // which both are neutrons: 21170 / 56406, about 0.375 of the ring.
        EXPECT_NEAR(nucleus.initialCS, nucleus.geometricCS * nucleus.removalFactor, 1e-12 * nucleus.initialCS);
        ASSERT_TRUE(nucleus.initialDistribution);
        EXPECT_NEAR(integralOf(*nucleus.initialDistribution), nucleus.initialCS, 1e-9 * nucleus.initialCS);
        EXPECT_STREQ(nucleus.initialDistribution->GetTitle(), "init");
        if (r.method == 0) {
            // The window of the ring: the mean excitations of the prefragments 237 and 236.
            EXPECT_EQ(nucleus.excitationLow, above);
            EXPECT_EQ(nucleus.excitationHigh, at);
        } else if (r.method == 2) {
            // Default coefficients: mean 13.3 dA, sigma 9.6 sqrt(dA); the window is the FWHM.
            const double mean = 26.6, sigma = 9.6 * std::sqrt(2.0);
            // Sigma is 13.58 MeV and half the FWHM 15.99 MeV, so the window runs from about 10.6
            // to 42.6 MeV.
            EXPECT_NEAR(nucleus.excitationLow, mean - 1.1775 * sigma, 1e-9);
            EXPECT_NEAR(nucleus.excitationHigh, mean + 1.1775 * sigma, 1e-9);
        }
        EXPECT_LT(nucleus.excitationLow, nucleus.excitationHigh);
    }
    {
        // With the friction switch the hole energies take the spectator's friction on top: half of the
        // prefragments twice the friction energy, half none. Mean holes + friction, variance sigma^2 +
        // friction^2; the window is the mixture's mean -+ 1.1775 of its sigma. The friction is the chord's,
        // k1 Cp, but no more than brings the mean to the 27 MeV per abraded nucleon measured in peripheral
        // collisions: two abraded nucleons take 54 - 26.6 MeV instead of the chord's 51 MeV; ten take the
        // chord's.
        SCOPED_TRACE("parametrised Gaussian with the friction of the spectator");
        // Default parameters switch the friction back on, which the loop above had turned off in
        // this same fireball.
        reaction.fireball.SetParameters(FireballParameters{});
        struct FrictionRow { const char* what; int N, dA; bool chords; };
        const FrictionRow frictionRows[] = {
            {"two nucleons: stopped at the measured excitation", 144, 2, false},
            {"ten nucleons: the chord's friction", 136, 10, true},
        };
        for (const FrictionRow& f : frictionRows) {
            SCOPED_TRACE(f.what);
            const double holes = 13.3 * f.dA;
            // The chord depends on the impact parameter of the prefragment, so the mass has to be
            // set before the chord is read.
            reaction.fireball.SetPrefragmentMass(92 + f.N, true);
            const double chords = 6.5 * reaction.fireball.chordProjectile();
            ASSERT_GT(chords, 20.0);   // a 238U spectator is crossed over more than 3 fm
            // For two nucleons the limit leaves 54 - 26.6 = 27.4 MeV, less than the chord's
            // energy. For ten it would allow 270 - 133 = 137 MeV, so the chord's smaller value
            // stands.
            const double friction = f.chords ? chords : 27.0 * f.dA - holes;
            EXPECT_EQ(friction < chords, !f.chords);
            EvaporationRunSettings settings = test::RunSettingsOf(state.state().options);
            settings.excitationMethod = 2;
            test::EvaporationRunDouble run(settings, reaction.reaction, 0, 0);
            const AbraAbla& nucleus = run.Add(92, f.N, 3.0, 4.0, 0.0, 0);
            const double mean = holes + friction;
            // The halves are shifted by 0 and by twice the friction, so both lie one friction
            // energy from the mean, which adds its square to the variance. For two nucleons:
            // sqrt(184.3 + 750.8) = 30.6 MeV, and a window from about 18 to 90 MeV.
            const double sigma = std::sqrt(f.dA * 9.6 * 9.6 + friction * friction);
            EXPECT_NEAR(nucleus.excitationLow, std::max(mean - 1.1775 * sigma, 0.0), 1e-9);
            EXPECT_NEAR(nucleus.excitationHigh, mean + 1.1775 * sigma, 1e-9);
            ASSERT_TRUE(nucleus.initialDistribution);
            // The cold half keeps its place: the population still starts below the unshifted mean.
            EXPECT_LT(nucleus.initialDistribution->GetGridX(0), holes);
            EXPECT_NEAR(integralOf(*nucleus.initialDistribution), nucleus.initialCS,
                        1e-9 * nucleus.initialCS);
        }
    }
    {
        SCOPED_TRACE("the projectile itself is no prefragment");
        test::EvaporationRunDouble run(test::RunSettingsOf(state.state().options), reaction.reaction, 0, 0);
        // Mass 238 means no nucleon was removed, so there is no ring to take a cross section from,
        // although mode 0 with a value of 0 asks for one.
        const AbraAbla& projectile = run.Add(92, 146, 0.0, 0.0, 0.0, 0);
        EXPECT_EQ(projectile.initialCS, 0.0);
        EXPECT_FALSE(projectile.initialDistribution);
        EXPECT_EQ(projectile.excitationLow, 0.0);
        EXPECT_EQ(projectile.excitationHigh, 0.0);
    }
    {
        SCOPED_TRACE("without a prefragment model");
        // A copy is changed so that the shared reaction keeps its model. With a null model the
        // given cross section of 0 simply remains.
        EvaporationReaction bare = reaction.reaction;
        bare.prefragments = nullptr;
        test::EvaporationRunDouble run(test::RunSettingsOf(state.state().options), bare, 0, 0);
        EXPECT_EQ(run.Add(92, 144, 0.0, 0.0, 0.0, 0).initialCS, 0.0);
    }
}

// The fusion compound of 40Ca on a 40Ca target, its population summed through the target.
TEST(AbraAbla, FusionCompound)
{
    test::InstalledSession state;
    {
        SCOPED_TRACE("a thin target: the cross section and excitation of the beam energy");
        Reaction thin(20, 20, 5.0, "40Ca", 1e-4);
        ReactionNew fusion(FusionSettingsFrom(state.state().options, state.state().nuclear),
                           thin.reaction.partners, 0);
        // Cross section, Pcn and Estar belong to the energy set last, so this call must precede
        // reading them.
        fusion.SetEnergy(5.0);
        ASSERT_GT(fusion.sigmaBass[0], 0.0);
        test::EvaporationRunDouble run(test::RunSettingsOf(state.state().options), thin.reaction, 1, 0);
        // The compound has the summed nucleons, 20 + 20 protons and 20 + 20 neutrons. The constant
        // is a request to calculate the fusion cross section, not a value in mb, and the window of
        // 0 to 0 is replaced as well.
        const AbraAbla& compound = run.Add(40, 40, 0.0, 0.0, AbraAbla::kFusionCompoundCS, 0);
        // 1e-4 mg/cm2 of calcium slows 40Ca at 5 MeV/u by about 1e-5 MeV/u.
        EXPECT_NEAR(compound.initialCS, fusion.sigmaBass[0] * fusion.Pcn, 1e-4 * compound.initialCS);
        EXPECT_NEAR(compound.excitationHigh, fusion.Estar, 1e-3);
        EXPECT_NEAR(compound.excitationLow, fusion.Estar, 1e-3);
        // A loss of 1e-5 MeV/u changes the centre-of-mass energy by about 1e-5 x 40 / 2 = 2e-4
        // MeV. That is less than the smallest width of 0.001 MeV, which keeps the distribution
        // from collapsing to a point.
        EXPECT_GE(compound.excitationHigh - compound.excitationLow, 0.001);
        ASSERT_TRUE(compound.initialDistribution);
        EXPECT_NEAR(integralOf(*compound.initialDistribution), compound.initialCS, 1e-9 * compound.initialCS);
    }
    {
        SCOPED_TRACE("a thick target: the excitation of the entrance and the exit");
        Reaction thick(20, 20, 5.0, "40Ca", 2.0);
        ReactionNew fusion(FusionSettingsFrom(state.state().options, state.state().nuclear),
                           thick.reaction.partners, 0);
        // One object serves both ends of the target, so the exit's Estar is copied before the next
        // SetEnergy overwrites it.
        fusion.SetEnergy(EnergyAfterMaterial(thick.beam, 5.0, thick.material, 2.0));
        const double exit = fusion.Estar;
        fusion.SetEnergy(5.0);
        const double entrance = fusion.Estar;
        test::EvaporationRunDouble run(test::RunSettingsOf(state.state().options), thick.reaction, 1, 0);
        const AbraAbla& compound = run.Add(40, 40, 0.0, 0.0, AbraAbla::kFusionCompoundCS, 0);
        EXPECT_NEAR(compound.excitationHigh, entrance, 1e-9);
        EXPECT_NEAR(compound.excitationLow, exit, 1e-9);
        // Makes sure the target is thick enough for the two limits to differ clearly; 1 MeV here
        // corresponds to a beam loss of 0.05 MeV/u.
        EXPECT_GT(entrance - exit, 1.0);
        ASSERT_TRUE(compound.initialDistribution);
        EXPECT_NEAR(compound.initialDistribution->Low(), exit, 1e-9);
        EXPECT_NEAR(compound.initialDistribution->High(), entrance, 1e-9);
        // A depth table, when given, sets the window.
        FusionDepthTable depths;
        // Record 0 supplies the high limit and record 2 the low one. The values 90 and 80 are
        // chosen freely, so they can't be mistaken for calculated ones.
        depths.records[0][kDepthEstar] = 90.0;
        depths.records[2][kDepthEstar] = 80.0;
        EvaporationReaction withTable = thick.reaction;
        withTable.fusionDepths = &depths;
        test::EvaporationRunDouble tabled(test::RunSettingsOf(state.state().options), withTable, 1, 0);
        const AbraAbla& fromTable = tabled.Add(40, 40, 0.0, 0.0, AbraAbla::kFusionCompoundCS, 0);
        EXPECT_EQ(fromTable.excitationHigh, 90.0);
        EXPECT_EQ(fromTable.excitationLow, 80.0);
        // The table moves the window but leaves the cross section as calculated without it.
        EXPECT_NEAR(fromTable.initialCS, compound.initialCS, 1e-12 * compound.initialCS);
    }
    {
        SCOPED_TRACE("far below the barrier (Ecm 10 MeV): 1 mb");
        Reaction cold(20, 20, 0.5, "40Ca", 1.0);
        // At 0.5 MeV/u the centre-of-mass energy is 0.5 x 40 / 2 = 10 MeV. The 16 sets the number
        // of bins, which the loop over points 0 to 16 below depends on.
        test::EvaporationRunDouble run(test::RunSettingsOf(state.state().options, 16), cold.reaction, 1, 0);
        const AbraAbla& compound = run.Add(40, 40, 0.0, 0.0, AbraAbla::kFusionCompoundCS, 0);
        EXPECT_EQ(compound.initialCS, 1.0);
        ASSERT_TRUE(compound.initialDistribution);
        EXPECT_NEAR(integralOf(*compound.initialDistribution), 1.0, 1e-12);
        // The 1 mb is spread evenly, so all 17 points must equal the first.
        for (int i = 0; i <= 16; ++i)
            EXPECT_NEAR(compound.initialDistribution->GetBin(i), compound.initialDistribution->GetBin(0), 1e-12);
    }
}
