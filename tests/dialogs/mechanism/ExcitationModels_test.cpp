// The four excitation-energy models as the excitation dialog shows them for one nucleus of 48Ca on
// beryllium, the excitation energy the calculation uses, and the model cells each choice unlocks.
#include "dialogs/mechanism/ExcitationModels.h"

#include "calcium_on_beryllium.h"
#include "reactions/prefragment/prefragment_in_force.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace zefo;

namespace {

struct CalciumExcitation : test::CalciumOnBeryllium {
    Fireball fireball{FireballParameters{}};
    ExcitationContext context{fireball, &partners};
    ExcitationDisplays show(const Celement& nucleus, int model = 2)
    {
        ExcitationWorkingValues working = ExcitationWorkingValuesFrom(values());
        working.model = model;
        return ShowExcitationModels(context, values(), nucleus, working);
    }
};

} // namespace

// The width of model A and the per-nucleon coefficients of model D count at least one abraded nucleon: the
// projectile itself (d = 0) and an isobar of it (another Z) both take d = 1.
TEST(ExcitationModels, WidthsCountAtLeastOneAbradedNucleon)
{
    CalciumExcitation ca;
    const struct {
        const char* what;
        Celement nucleus;
        double d;
    } rows[] = {
        {"the projectile", Celement(20, 28, 0, 0), 1.0},
        {"an isobar of the projectile", Celement(19, 29, 0, 0), 1.0},
        {"42S", Celement(16, 26, 0, 0), 6.0},
        {"36S", Celement(16, 20, 0, 0), 12.0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const ExcitationDisplays d = ca.show(r.nucleus);
        EXPECT_NEAR(d.A.sigma_MeV, 9.6 * std::sqrt(r.d), 1e-9);
        if (std::string(r.what) != "an isobar of the projectile") {   // the isobar counts as A - 1 in model D
            EXPECT_NEAR(d.D.meanCoefficient * r.d, d.D.mean_MeV, 1e-9 * (1.0 + d.D.mean_MeV));
            EXPECT_NEAR(d.D.sigmaCoefficient * std::sqrt(r.d), d.D.sigma_MeV, 1e-9 * (1.0 + d.D.sigma_MeV));
        } else {
            EXPECT_NEAR(d.D.meanCoefficient, d.D.mean_MeV, 1e-9 * (1.0 + d.D.mean_MeV));
        }
    }
    const ExcitationDisplays s42 = ca.show(Celement(16, 26, 0, 0));
    EXPECT_GT(s42.A.mean_MeV, 0.0);
    EXPECT_NEAR(s42.C.mean_MeV, 13.3 * 6.0, 1e-9);   // the default model C: 13.3 MeV per abraded nucleon
    EXPECT_NEAR(s42.C.sigma_MeV, 9.6 * std::sqrt(6.0), 1e-9);
    EXPECT_GT(s42.B.mean_MeV, 0.0);
    EXPECT_GT(s42.B.meanCoefficient, 0.0);
}

// The settings typed live reach the user's fireball before the models run.
TEST(ExcitationModels, TheFireballFollowsTheLiveSettings)
{
    CalciumExcitation ca;
    const Celement s42(16, 26, 0, 0);
    ca.values().Excitation_SigmaCoef_A = 4.0;
    EXPECT_NEAR(ca.show(s42).A.sigma_MeV, 4.0 * std::sqrt(6.0), 1e-9);
    ca.values().Excitation_Friction = 0;
    EXPECT_FALSE(ca.show(s42).A.frictionShown);
    ca.values().Excitation_Friction = 1;
    const ExcitationDisplays withFriction = ca.show(s42);
    EXPECT_TRUE(withFriction.A.frictionShown);
    EXPECT_GT(withFriction.A.friction_MeV, 0.0);
}

// The code excitation is what the abrasion-ablation run gives the nucleus: the geometric model's mean (its
// friction inside), the hole-energy models' mean with the spectator's friction on top (for 42S from 48Ca the
// chord's: 79.80 + 48.42 MeV with model C), an index beyond D as the geometric model. The friction switch
// acts on every model. With thermalization the factor is the thermalized energy over the plain one.
TEST(ExcitationModels, CodeExcitationIsTheCalculations)
{
    CalciumExcitation ca;
    const Celement s42(16, 26, 0, 0);
    for (const bool friction : {true, false}) {
        ca.values().Excitation_Friction = friction ? 1 : 0;
        for (int model = 0; model < 5; ++model) {
            SCOPED_TRACE(std::to_string(model) + (friction ? " with friction" : " without friction"));
            const ExcitationDisplays d = ca.show(s42, model);
            const double holes[] = {0.0, d.B.mean_MeV, d.C.mean_MeV, d.D.mean_MeV, 0.0};
            const double expected = model == 0 || model == 4 ? d.A.mean_MeV : holes[model] + d.A.friction_MeV;
            EXPECT_FALSE(d.code.thermalizationShown);
            EXPECT_EQ(d.code.factor, 1.0);
            EXPECT_NEAR(d.code.energy_MeV, expected, 1e-9);
            if (model == 2 && friction) {
                EXPECT_NEAR(d.code.energy_MeV, 79.80 + 48.42, 0.01);
            }
        }
    }
    ca.values().Excitation_Friction = 1;
    ca.values().Excitation_Thermalization = 1;
    const ExcitationDisplays d = ca.show(s42, 2);
    EXPECT_TRUE(d.code.thermalizationShown);
    EXPECT_GT(d.code.factor, 0.0);
    EXPECT_LT(d.code.factor, 1.0);
    EXPECT_NEAR(d.code.energy_MeV, (d.C.mean_MeV + d.A.friction_MeV) * d.code.factor, 1e-9);
    EXPECT_EQ(ThermalizationFactorText(0.456), "Thermalization factor = 0.46");
}

// One nucleon from 48Ca: the chord's friction (34 MeV) would heat the prefragment to 47 MeV; the code takes
// the 27 MeV per abraded nucleon measured in peripheral collisions.
TEST(ExcitationModels, CodeExcitationOfAPeripheralPrefragment)
{
    CalciumExcitation ca;
    const ExcitationDisplays d = ca.show(Celement(20, 27, 0, 0), 2);
    EXPECT_GT(d.A.friction_MeV, 30.0);
    EXPECT_NEAR(d.C.mean_MeV, 13.3, 1e-9);
    EXPECT_NEAR(d.code.energy_MeV, 27.0, 1e-9);
}

TEST(ExcitationModels, WithoutBeamEveryDisplayIsZero)
{
    Fireball fireball{FireballParameters{}, 64};
    ProgramOptionValues values;
    const ExcitationContext none{fireball, nullptr};
    const ExcitationDisplays d = ShowExcitationModels(none, values, Celement(16, 26, 0, 0), {});
    EXPECT_EQ(d.A.mean_MeV, 0.0);
    EXPECT_EQ(d.D.mean_MeV, 0.0);
    EXPECT_EQ(d.code.energy_MeV, 0.0);
}

TEST(ExcitationModels, EachModelUnlocksItsOwnCells)
{
    const struct {
        int model;
        bool A, B, C, D;
    } rows[] = {{0, true, false, false, false}, {1, false, true, false, false}, {2, false, false, true, false},
                {3, false, false, false, true}, {4, false, false, false, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.model);
        const ExcitationCellStates s = ExcitationCellStatesOf(r.model);
        EXPECT_EQ(s.modelA, r.A);
        EXPECT_EQ(s.holeDepth, r.B);
        EXPECT_EQ(s.modelC, r.C);
        EXPECT_EQ(s.meanTemperature, r.D);
    }
}

// Each OK-only value lands in its own option field and comes back.
TEST(ExcitationModels, WorkingValuesGoToTheirOwnFields)
{
    ExcitationWorkingValues w;
    w.model = 3;
    w.holeDepth_MeV = 31.0;
    w.meanTemperature_MeV = 7.5;
    w.coefficients.triples[s_excitation_coefficients::kMeanByAbraded] = {1.0, 2.0, 3.0};
    w.coefficients.triples[s_excitation_coefficients::kWidthByAbraded] = {4.0, 5.0, 6.0};
    ProgramOptionValues v;
    WriteExcitationWorkingValues(w, v);
    EXPECT_EQ(v.Excitation_EnergyCoef_CB2, 3.0);
    EXPECT_EQ(v.Excitation_SigmaCoef_CB0, 4.0);
    EXPECT_EQ(ExcitationWorkingValuesFrom(v), w);

    FireballParameters p{0, 1, 1e-21, 8.0, 1.0, 2.0, 0, 5.0, 0.5, 1.1};
    WriteFireballParameters(p, v);
    EXPECT_EQ(FireballParametersFromOptions(v), p);
}
