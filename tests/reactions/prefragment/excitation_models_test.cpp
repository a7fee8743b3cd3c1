#include "reactions/prefragment/excitation_models.h"

#include "reaction_fixture.h"
#include "reactions/prefragment/Fireball.h"
#include "reactions/prefragment/prefragment_in_force.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace zefo;

namespace {

const Celement kUranium(92, 146, 0, 0);

Celement prefragmentOfMass(int A) { return Celement(A * 92 / 238, A - A * 92 / 238, 0, 0); }

} // namespace

// dA = |Ap - A|; an isobar of the projectile has lost a nucleon.
TEST(PrefragmentExcitation, RemovedNucleons)
{
    EXPECT_EQ(RemovedNucleons(kUranium, kUranium), 0);
    EXPECT_EQ(RemovedNucleons(kUranium, Celement(91, 147, 0, 0)), 1);
    EXPECT_EQ(RemovedNucleons(kUranium, Celement(90, 144, 0, 0)), 4);
    EXPECT_EQ(RemovedNucleons(kUranium, Celement(92, 150, 0, 0)), 4);
}

// The default record takes the abraded-nucleon pair: mean 13.3 dA, sigma 9.6 sqrt(dA) MeV, the mean
// excitation per abraded nucleon of Nucl. Phys. A 531 (1991) 709. Modes 1 and
// 2 take the prefragment-mass pair below the charge or mass threshold.
TEST(PrefragmentExcitation, ParametrisedModel)
{
    Fireball fireball(FireballParameters{}, 64);
    s_excitation_coefficients record;
    struct Row { const char* what; int mode, Zb, Ab; Celement prefragment; double mean, sigma; };
    const Row rows[] = {
        {"dA = 4", 0, 0, 0, Celement(90, 144, 0, 0), 53.2, 19.2},
        {"the projectile", 0, 0, 0, kUranium, 0.0, 0.0},
        {"an isobar", 0, 0, 0, Celement(91, 147, 0, 0), 13.3, 9.6},
        {"mode 1, Z above the threshold", 1, 80, 0, Celement(90, 144, 0, 0), 53.2, 19.2},
        {"mode 1, Z below the threshold", 1, 95, 0, Celement(90, 144, 0, 0), 3.0 * 234,
         2.0 * std::sqrt(234.0)},
        {"mode 2, A below the threshold", 2, 0, 235, Celement(90, 144, 0, 0), 3.0 * 234,
         2.0 * std::sqrt(234.0)},
        {"mode 2, A at the threshold", 2, 0, 234, Celement(90, 144, 0, 0), 53.2, 19.2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        record.mode = row.mode;
        record.chargeThreshold = row.Zb;
        record.massThreshold = row.Ab;
        const ExcitationMoments m =
            PrefragmentExcitationParametrised(kUranium, fireball, row.prefragment, record, false);
        EXPECT_NEAR(m.mean, row.mean, 1e-9);
        EXPECT_NEAR(m.sigma, row.sigma, 1e-9);
        distribution& d = fireball.ExcitationDistribution();
        EXPECT_NEAR(d.High(), row.mean + 3.0 * row.sigma, 1e-9 + (row.sigma == 0.0 ? 0.001 : 0.0));
    }
}

// The Gamma distribution of dA exponentials: mean dA T and sigma T sqrt(dA), here on a grid that ends at
// 3 dA T; above 60 removed nucleons the Gaussian of those moments. A temperature that is not positive is
// 1 MeV.
TEST(PrefragmentExcitation, ExponentialModel)
{
    Fireball fireball(FireballParameters{}, 64);
    const ExcitationMoments five =
        PrefragmentExcitationExponential(kUranium, fireball, prefragmentOfMass(233), 13.0, false);
    EXPECT_NEAR(five.mean, 5.0 * 13.0, 0.03 * 5.0 * 13.0);
    EXPECT_NEAR(five.sigma, 13.0 * std::sqrt(5.0), 0.06 * 13.0 * std::sqrt(5.0));
    EXPECT_NEAR(fireball.ExcitationDistribution().GetXMin(), 0.01, 1e-12);
    EXPECT_NEAR(fireball.ExcitationDistribution().GetXMax(), 3.0 * 5.0 * 13.0, 1e-9);

    const ExcitationMoments many =
        PrefragmentExcitationExponential(kUranium, fireball, prefragmentOfMass(177), 13.0, false);
    EXPECT_NEAR(many.mean, 61.0 * 13.0, 1e-9);
    EXPECT_NEAR(many.sigma, 13.0 * std::sqrt(61.0), 1e-9);

    const ExcitationMoments cold =
        PrefragmentExcitationExponential(kUranium, fireball, prefragmentOfMass(177), -5.0, false);
    EXPECT_NEAR(cold.mean, 61.0, 1e-9);

    // One removed nucleon: a plain exponential of mean T (cut at 3 T).
    const ExcitationMoments one =
        PrefragmentExcitationExponential(kUranium, fireball, Celement(92, 145, 0, 0), 10.0, false);
    EXPECT_GT(one.mean, 6.0);
    EXPECT_LT(one.mean, 10.0);
    const ExcitationMoments none =
        PrefragmentExcitationExponential(kUranium, fireball, kUranium, 10.0, false);
    EXPECT_TRUE(std::isfinite(none.mean));
    EXPECT_LT(none.mean, 0.01);
}

// The convolution model: no excitation for the projectile itself, the two-hole table over [0, 80] MeV,
// and the Gaussian of n holes from three on.
TEST(PrefragmentExcitation, GaimardModel)
{
    Fireball fireball(FireballParameters{}, 64);
    const ExcitationMoments none = PrefragmentExcitationGaimard(kUranium, fireball, kUranium, 40.0, false);
    EXPECT_NEAR(none.mean, 1e-4, 1e-9);
    EXPECT_LT(none.sigma, 1e-3);

    PrefragmentExcitationGaimard(kUranium, fireball, Celement(91, 145, 0, 0), 40.0, false);
    EXPECT_EQ(fireball.ExcitationDistribution().GetXMin(), 0.0);
    EXPECT_EQ(fireball.ExcitationDistribution().GetXMax(), 80.0);

    const ExcitationMoments ten =
        PrefragmentExcitationGaimard(kUranium, fireball, prefragmentOfMass(228), 40.0, false);
    EXPECT_NEAR(ten.mean, 10.0 * 13.3, 0.02 * 133.0);
    EXPECT_NEAR(ten.sigma, std::sqrt(10.0) * 9.43, 0.05 * std::sqrt(10.0) * 9.43);
}

// The forms of the state in force: the beam of the reaction, the [Excitation] options for a hole depth or
// temperature of -1 and for missing coefficients.
TEST(PrefragmentExcitation, FormsOfTheStateInForce)
{
    ScopedSession state;
    test::ReactionInForce reaction(state.state(), 92, 146, 500.0, 4);
    ProgramOptionValues& values = state.state().options.values;
    values.Excitation_MeanTemperature = 8.0;
    values.Excitation_EnergyCoef_CB1 = 10.0;
    Fireball fireball(FireballParameters{}, 64);
    const Celement prefragment(90, 144, 0, 0);
    double mean = 0.0, sigma = 0.0;

    PrefragmentExcitationExponential(fireball, prefragment, mean, sigma, -1.0, false);
    EXPECT_NEAR(mean, PrefragmentExcitationExponential(kUranium, fireball, prefragment, 8.0, false).mean,
                1e-12);

    PrefragmentExcitationParametrised(fireball, prefragment, mean, sigma, nullptr, false);
    EXPECT_NEAR(mean, 40.0, 1e-12);
    s_excitation_coefficients record;
    PrefragmentExcitationParametrised(fireball, prefragment, mean, sigma, &record, false);
    EXPECT_NEAR(mean, 53.2, 1e-12);

    values.Excitation_Hole_Depth = 20.0;
    PrefragmentExcitationGaimard(fireball, prefragment, mean, sigma, -1.0, false);
    EXPECT_EQ(fireball.Gaimard().holeDepth(), 20.0);
    EXPECT_NEAR(mean, 4.0 * fireball.Gaimard().meanPerHole(), 0.01 * mean);   // the Gaussian cut at 0.001 MeV
}

// The coefficient record the options give by default is the record's own default.
TEST(s_excitation_coefficients, OptionsOfAFreshStateGiveTheDefaultRecord)
{
    ScopedSession state;
    EXPECT_EQ(ExcitationCoefficientsFromOptions(state.state().options.values), s_excitation_coefficients{});
}

// With thermalization the moments are those of the thermalized distribution, below the plain ones.
TEST(PrefragmentExcitation, ThermalizedMoments)
{
    ScopedSession state;
    test::ReactionInForce reaction(state.state(), 92, 146, 100.0, 4);
    FireballParameters parameters;
    parameters.thermalization = 1;
    parameters.thermaTimeCoef = 1e-21;
    Fireball fireball(parameters, 64);
    fireball.Update();
    const Celement prefragment = prefragmentOfMass(200);
    const ExcitationMoments plain = PrefragmentExcitationParametrised(kUranium, fireball, prefragment,
                                                                      s_excitation_coefficients{}, false);
    const ExcitationMoments thermal =
        PrefragmentExcitationParametrised(kUranium, fireball, prefragment, s_excitation_coefficients{}, true);
    EXPECT_LT(thermal.mean, 0.95 * plain.mean);
    EXPECT_GT(thermal.mean, 0.0);
    const ExcitationMoments gaimard =
        PrefragmentExcitationGaimard(kUranium, fireball, prefragment, 40.0, true);
    EXPECT_LT(gaimard.mean, 38.0 * 13.34);
}

// The spectator's friction: an even mixture of the excitation as it was and the excitation shifted by
// twice the friction energy: mean + friction, variance + friction^2, the area kept; no friction leaves the
// distribution as it was.
TEST(PrefragmentExcitation, FrictionalSpectatorExcitation)
{
    struct Row { const char* what; double mean, sigma, friction; };
    const Row rows[] = {
        {"Pb spectator, 5 abraded nucleons", 66.5, 21.5, 65.0},
        {"Ar spectator, 2 abraded nucleons", 26.6, 13.6, 30.0},
        {"friction smaller than the width", 53.2, 19.2, 5.0},
        {"no friction", 53.2, 19.2, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        distribution d(0.0, 1.0, 256);
        // Cut at 0 on the low side, as the models cut it: its moments are compared with the cut ones.
        d.SetGaussRange(std::max(row.mean - 7.0 * row.sigma, 0.001), row.mean + 7.0 * row.sigma, row.mean,
                        row.sigma);
        const double before = d.IntegralSimpson();
        const double mean = d.Mean(), sigma = d.Sigma();
        const double peak = d.MaxValue();
        const double low = d.Low(), high = d.High();
        distribution work(0.0, 1.0, 16);
        const ExcitationMoments m =
            AddFrictionalSpectatorExcitation(d, {row.mean, row.sigma}, row.friction, work);
        EXPECT_NEAR(m.mean, row.mean + row.friction, 1e-12);
        EXPECT_NEAR(m.sigma, std::sqrt(row.sigma * row.sigma + row.friction * row.friction), 1e-12);
        // The distribution's own moments move alike, to 0.5 %: it is resampled on a wider grid.
        EXPECT_NEAR(d.Mean(), mean + row.friction, 0.005 * mean);
        EXPECT_NEAR(d.Sigma(), std::sqrt(sigma * sigma + row.friction * row.friction), 0.005 * sigma);
        EXPECT_NEAR(d.Low(), low, 1e-12);
        EXPECT_NEAR(d.High(), high + 2.0 * row.friction, 1e-9);
        // Half of the area stays, half moves: the whole is kept (to the resampling on the wider grid).
        EXPECT_NEAR(d.IntegralSimpson(), before, 0.01 * before);
        if (row.friction == 0.0) {
            EXPECT_EQ(d.MaxValue(), peak);
        } else if (row.friction > 3.0 * row.sigma) {   // two separate peaks of half the height
            EXPECT_NEAR(d.MaxValue(), 0.5 * peak, 0.02 * peak);
        }
    }
}

// The friction the hole-energy models take on top: the chord's, but never more than brings the mean to the
// 27 MeV per abraded nucleon measured in peripheral collisions (Phys. Lett. B 300 (1993) 313).
TEST(PrefragmentExcitation, PeripheralFrictionStopsAtTheMeasuredExcitation)
{
    struct Row { const char* what; double friction, holes; int dA; double expected; };
    const Row rows[] = {
        {"238U on Be, one nucleon: 43 MeV of chord", 43.2, 13.3, 1, 27.0 - 13.3},
        {"238U on Be, two nucleons", 51.0, 26.6, 2, 54.0 - 26.6},
        {"42S from 48Ca: six nucleons, the chord's friction", 48.42, 79.8, 6, 48.42},
        {"238U on Be, ten nucleons: the chord's friction", 73.7, 133.0, 10, 73.7},
        {"holes already above the measured excitation", 30.0, 40.0, 1, 0.0},
        {"friction switched off", 0.0, 13.3, 1, 0.0},
        {"no nucleon removed counts as one", 43.2, 0.0, 0, 27.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_NEAR(PeripheralFriction(row.friction, row.holes, row.dA), row.expected, 1e-12);
    }
}

// The excitation the abrasion-ablation run gives a prefragment of 238U at 1000 MeV/u: the hole-energy
// models with the friction on top, stopped at the measured peripheral excitation on beryllium; on hydrogen
// the struck nucleons' energies with the chord's friction of the proton's path, unstopped; the geometric
// model its own mean.
TEST(PrefragmentExcitation, TheAbrasionRunsExcitationOfAPrefragment)
{
    ScopedSession state;   // the fireball's nuclear radii read the installed options
    const Cproj beam(92, 146, 92, 1000.0, 1.0, Cproj::kPnA);
    const Celement u237(92, 145, 0, 0), u228(92, 136, 0, 0);
    PrefragmentExcitationSettings settings;   // the parametrised model with its default record
    const auto on = [&beam](Compound& target) {
        ReactionPartners partners;
        partners.beam = &beam;
        partners.target = &target;
        return partners;
    };
    {
        SCOPED_TRACE("beryllium");
        Compound beryllium(LayerDefaults{}, 4, 1000.0, 0);
        Fireball fireball(FireballParameters{}, 256);
        ASSERT_TRUE(fireball.ensureCurrent(on(beryllium)));
        PrefragmentExcitationInUse used = AbrasionPrefragmentExcitation(beam, fireball, u237, settings);
        EXPECT_TRUE(used.holeModel);
        EXPECT_NEAR(used.friction_MeV, 27.0 - 13.3, 1e-9);
        EXPECT_NEAR(used.moments.mean, 27.0, 1e-9);
        used = AbrasionPrefragmentExcitation(beam, fireball, u228, settings);
        fireball.SetPrefragmentMass(228, true);
        EXPECT_NEAR(used.friction_MeV, fireball.frictionEnergy(), 1e-9);
        EXPECT_NEAR(used.moments.mean, 133.0 + fireball.frictionEnergy(), 1e-9);

        FireballParameters off;
        off.friction = 0;
        fireball.SetParameters(off);
        used = AbrasionPrefragmentExcitation(beam, fireball, u237, settings);
        EXPECT_EQ(used.friction_MeV, 0.0);
        EXPECT_NEAR(used.moments.mean, 13.3, 1e-9);

        fireball.SetParameters(FireballParameters{});
        settings.method = 0;
        used = AbrasionPrefragmentExcitation(beam, fireball, u237, settings);
        EXPECT_FALSE(used.holeModel);
        EXPECT_NEAR(used.moments.mean, fireball.PrefragmentExcitation(237, true, false, false), 1e-9);
        settings.method = 2;
    }
    {
        SCOPED_TRACE("hydrogen");
        Compound hydrogen(LayerDefaults{}, 1, 1000.0, 0);
        Fireball fireball(FireballParameters{}, 256);
        ASSERT_TRUE(fireball.ensureCurrent(on(hydrogen)));
        const PrefragmentExcitationInUse used = AbrasionPrefragmentExcitation(beam, fireball, u237, settings);
        fireball.SetPrefragmentMass(237, true);
        EXPECT_GT(fireball.frictionEnergy(), 0.0);
        EXPECT_NEAR(used.friction_MeV, fireball.frictionEnergy(), 1e-9);
    }
}
