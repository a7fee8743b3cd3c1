#include "nucdata/charge_states.h"

#include "eloss/global_charge_states.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/TabChargeBase.h"
#include "nucdata/charge_equilibrium_grid.h"
#include "nucdata/charge_exchange.h"
#include "nucdata/kinematics.h"
#include "base/number_text.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <vector>

namespace zefo {
namespace {

using Fractions = std::array<double, 200>;

double sumOf(const double* f, int n)
{
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        s += f[i];
    return s;
}

double meanOf(const double* f, int Z)
{
    double q = 0.0;
    for (int i = 0; i < Z; ++i)
        q += (Z - i) * f[i];
    return q;
}

const double* table() { return Global().nuclear.ChargeStateFractionTable.data(); }

TEST(ChargeStateModels, AnalyticModelsGiveNormalisedDistributionsAroundTheirMean)
{
    ScopedSession state;
    struct Row { int Z; double E; int Zt; } rows[] = {{20, 20, 6}, {36, 60, 29}, {54, 8, 79}, {92, 200, 6}, {92, 2, 13}};
    for (const Row& row : rows) {
        const Celement ion(row.Z, row.Z + 20, row.Z, 0);
        for (int model = 0; model < 4; ++model) {
            SCOPED_TRACE(testing::Message() << "Z " << row.Z << " E " << row.E << " Zt " << row.Zt << " model " << model);
            Fractions f{};
            double q = 0.0;
            switch (model) {
            case 0: q = WingerChargeStates(f.data(), ion, row.E, row.Zt); break;
            case 1: q = LeonChargeStates(f.data(), ion, row.E, row.Zt, 1); break;
            case 2: q = ShimaChargeStates(f.data(), ion, row.E, row.Zt); break;
            default: q = SchiwietzChargeStates(f.data(), ion, row.E, row.Zt, 1); break;
            }
            EXPECT_NEAR(sumOf(f.data(), row.Z), 1.0, 1e-9);
            EXPECT_GT(q, 0.0);
            EXPECT_LE(q, row.Z);
            // The distribution's own mean lies within a charge of the model's mean charge (the shapes are
            // cut at the bare ion and at charge 1).
            EXPECT_NEAR(meanOf(f.data(), row.Z), q, 1.0);
        }
    }
}

TEST(ChargeStateModels, MeanChargeRisesWithEnergyTowardsFullStripping)
{
    ScopedSession state;
    const Celement ion(54, 78, 54, 0);
    Fractions f{};
    double previous[4] = {0, 0, 0, 0};
    for (double E : {1.0, 5.0, 20.0, 100.0}) {
        const double q[4] = {WingerChargeStates(f.data(), ion, E, 6), LeonChargeStates(f.data(), ion, E, 6, 1),
                             ShimaChargeStates(f.data(), ion, E, 6), SchiwietzChargeStates(f.data(), ion, E, 6, 1)};
        for (int m = 0; m < 4; ++m) {
            EXPECT_GE(q[m], previous[m] - 1e-9) << "model " << m << " at " << E;
            previous[m] = q[m];
        }
    }
    EXPECT_GT(WingerChargeStates(f.data(), ion, 1000.0, 6), 53.9);
    EXPECT_GT(LeonChargeStates(f.data(), ion, 1000.0, 6, 1), 53.5);
    EXPECT_GT(ShimaChargeStates(f.data(), ion, 1000.0, 6), 53.9);
    EXPECT_GT(SchiwietzChargeStates(f.data(), ion, 1000.0, 6, 1), 53.9);
}

// The equilibrium mean charge rises with the ion's velocity (capture falls and loss rises with it; H.-D.
// Betz, Rev. Mod. Phys. 44 (1972) 465). Every model is taken over ions from argon to uranium in targets from
// hydrogen to gold between 10 and 2000 MeV/u, whether or not that is in its own range (a user's line
// crosses them all), at energies 1 % apart. Winger's fit (its target terms held at beryllium and its
// electron share at its least value) and Schiwietz-Grande never fall (1e-6 of a charge); Leon's and Shima's
// fits dip by less than 0.01 of a charge, and the rate equations (with their blend into the low-energy fit
// below "UB_Global") by less than 0.05: the falls docs/physics.md lists. The default model and Leon's as the
// user gets them, joined to the rate equations, keep Leon's dips and take the rate equations' steps at the
// shares they hold there: less than 0.01 of a charge.
// Before the mend Winger gave 238U in hydrogen -1832 at 345 MeV/u.
TEST(ChargeStateModels, MeanChargeNeverFallsWithEnergy)
{
    const Options options;   // the default model options (G_LeonP 0.477, UB 70 MeV/u, GLOBAL from Z 29)
    struct Target { const char* name; int Zt; double Mt; bool solid; };
    const Target targets[] = {{"H", 1, 1.008, false},  {"He", 2, 4.0026, false}, {"Be", 4, 9.012, true},
                              {"C", 6, 12.011, true},  {"N2", 7, 14.007, false}, {"Al", 13, 26.982, true},
                              {"Ar", 18, 39.948, false}, {"Cu", 29, 63.546, true}, {"Ag", 47, 107.87, true},
                              {"Au", 79, 196.97, true}};
    const Celement ions[] = {Celement(18, 22, 18, 0), Celement(36, 48, 36, 0), Celement(54, 78, 54, 0),
                             Celement(82, 126, 82, 0), Celement(92, 146, 92, 0)};
    struct Model { const char* name; double allowedFall; };
    const Model models[] = {{"Winger", 1e-6},        {"Leon", 0.01},         {"Shima", 0.01},
                            {"GLOBAL+Winger", 0.05}, {"GLOBAL+Leon", 0.05}, {"Schiwietz", 1e-6},
                            {"default (Winger joined)", 0.01}, {"Leon joined", 0.01}};
    Fractions f{};
    ChargeEquilibriumGrid equilibria;
    for (int model = 0; model < 8; ++model) {
        double largestFall = 0.0;
        std::string where;
        for (const Target& target : targets) {
            for (const Celement& ion : ions) {
                double previous = -1.0, previousE = 0.0;
                for (double E = 10.0; E <= 2000.0; E *= 1.01) {
                    f.fill(0.0);
                    double q = 0.0;
                    switch (model) {
                    case 0: q = WingerChargeStates(options.values, f.data(), ion, E, target.Zt); break;
                    case 1: q = LeonChargeStates(options.values, f.data(), ion, E, target.Zt, 1); break;
                    case 2: q = ShimaChargeStates(f.data(), ion, E, target.Zt); break;
                    case 3:
                    case 4:
                        q = GlobalChargeStateModel(options, f.data(), ion, E, target.Zt, target.Mt, model - 3, 0.0);
                        break;
                    case 5:
                        q = SchiwietzChargeStates(f.data(), ion, E, target.Zt, target.solid ? 1 : 0);
                        break;
                    default:
                        q = FitJoinedChargeStates(options.values, &equilibria, f.data(), ion, E, target.Zt,
                                                  model - 6);
                        break;
                    }
                    if (previous - q > largestFall) {
                        largestFall = previous - q;
                        where = StringPrintf("Z %d in %s: %.6f at %.1f MeV/u, %.6f at %.1f MeV/u", ion.GetZ(),
                                             target.name, previous, previousE, q, E);
                    }
                    previous = q;
                    previousE = E;
                }
            }
        }
        EXPECT_LE(largestFall, models[model].allowedFall) << models[model].name << ": " << where;
    }
}

// The default model in the lightest targets: 238U leaves hydrogen and helium with the charge the fit gives
// behind beryllium (86.5 at 50, 88.7 at 100, 90.2 at 345 and 90.3 MeV/u at 1000 MeV/u); the rate equations
// of the library, which hold for hydrogen, give 84.1, 87.6, 89.7 and 90.9 there (a light target captures
// relatively more than it strips). Before the mend: -1832 at 345 MeV/u in hydrogen, 14.1 at 1000 MeV/u in
// helium. Heavier targets keep their own terms.
TEST(WingerChargeStates, LightTargetsTakeTheLightestFittedTarget)
{
    const Options options;
    const Celement uranium(92, 146, 92, 0);
    Fractions f{}, beryllium{};
    for (const double E : {50.0, 100.0, 345.0, 1000.0, 2000.0}) {
        SCOPED_TRACE(E);
        const double qBe = WingerChargeStates(options.values, beryllium.data(), uranium, E, 4);
        for (const int Zt : {1, 2, 3}) {
            EXPECT_EQ(WingerChargeStates(options.values, f.data(), uranium, E, Zt), qBe) << Zt;
            EXPECT_EQ(f, beryllium) << Zt;
        }
        double res[4] = {};
        Fractions rate{};
        ASSERT_EQ(_GlobalExtern(rate.data(), res, 1, 238, 92, 1.008, 1, 0.0, E, 0, 3), kGlobalOk);
        EXPECT_NEAR(qBe, res[0], 2.5);
        EXPECT_NE(WingerChargeStates(options.values, f.data(), uranium, E, 6), qBe);
    }
    EXPECT_NEAR(WingerChargeStates(options.values, f.data(), uranium, 345.0, 1), 90.18, 0.01);
}

TEST(ChargeStateModels, BelowTheLowestEnergyTheIonIsSinglyCharged)
{
    ScopedSession state;
    const Celement ion(18, 22, 18, 0);
    for (int model = 0; model < 6; ++model) {
        SCOPED_TRACE(model);
        Fractions f{};
        f.fill(0.5);
        double q = -1.0;
        switch (model) {
        case 0: q = WingerChargeStates(f.data(), ion, 0.0, 6); break;
        case 1: q = LeonChargeStates(f.data(), ion, 1e-11, 6, 1); break;
        case 2: q = ShimaChargeStates(f.data(), ion, 0.0, 6); break;
        case 3: q = SchiwietzChargeStates(f.data(), ion, 0.0, 6, 0); break;
        default: {
            Global().options.option.Mechanism_ChargeState = model;
            Global().nuclear.ChargeStateFractionTable.fill(0.5);
            q = ChargeStateFractions(ion, 0.0, Compound(LayerDefaults{}, 6, 1.0, 1), false);
            std::copy(table(), table() + 18, f.begin());
        }
        }
        EXPECT_EQ(q, 0.0);
        EXPECT_EQ(f[17], 1.0);
        EXPECT_EQ(sumOf(f.data(), 17), 0.0);
    }
}

TEST(WingerChargeStates, FullyStrippedWhenTheWidthVanishes)
{
    ScopedSession state;
    // Ca in gold at 300 MeV/u: the fitted width is negative and the mean within 0.01 of Z.
    const double beta = BetaFromEnergyPerNucleon(300.0);
    ASSERT_LE(WingerWidth(std::log(83.33333333333333 * beta / std::pow(20.0, 0.45)), std::log(20.0), std::log(79.0)), 0.0);
    Fractions f{};
    f.fill(0.3);
    const double q = WingerChargeStates(f.data(), Celement(20, 28, 20, 0), 300.0, 79);
    EXPECT_NEAR(q, 20.0, 0.01);
    EXPECT_EQ(f[0], 1.0);
    EXPECT_EQ(sumOf(f.data() + 1, 19), 0.0);
}

TEST(WingerWidth, IsTheFirstMaximumOnTheWayUp)
{
    // Xe in carbon at 20 MeV/u: the width grows with ln X here, so the result lies above the value at ln X.
    const double lnX = std::log(83.33333333333333 * BetaFromEnergyPerNucleon(20.0) / std::pow(54.0, 0.45));
    const double w = WingerWidth(lnX, std::log(54.0), std::log(6.0));
    EXPECT_GT(w, 0.5);
    EXPECT_LT(w, 3.0);
    EXPECT_GE(w, WingerWidth(lnX + 0.5, std::log(54.0), std::log(6.0)) - 1e-12);
}

TEST(LeonChargeStates, InvalidPowerFactorFallsBackWithoutWritingTheOptions)
{
    const Celement ion(54, 78, 54, 0);
    ProgramOptionValues values;
    Fractions reference{}, f{};
    const double q = LeonChargeStates(values, reference.data(), ion, 20.0, 13, 1);
    for (double bad : {0.0, -1.0, 11.0}) {
        SCOPED_TRACE(bad);
        values.Mechanism_G_LeonP = bad;
        EXPECT_DOUBLE_EQ(LeonChargeStates(values, f.data(), ion, 20.0, 13, 1), q);
        EXPECT_EQ(f, reference);
        EXPECT_EQ(values.Mechanism_G_LeonP, bad);   // the calculation leaves the options as they are
    }
}

TEST(LeonChargeStates, PowerFactorRepairsOnlyValuesOutOfRange)
{
    const struct {
        double stored, used;
    } rows[] = {{0.0, 0.477}, {-1.0, 0.477}, {10.000001, 0.477}, {10.0, 10.0}, {0.3, 0.3}, {1e-9, 1e-9}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        ProgramOptionValues values;
        values.Mechanism_G_LeonP = row.stored;
        EXPECT_EQ(LeonPowerFactor(values), row.used);
    }
}

TEST(LeonChargeStates, WidthIsTheGaussianWidthAndZeroWidthStaysFinite)
{
    ScopedSession state;
    const Celement ion(54, 78, 54, 0);
    state.state().options.option.Mechanism_ChargeState = 1;
    const Compound aluminium(LayerDefaults{}, 13, 1.0, 1);
    double width = 0.0;
    const double q = MeanChargeAndWidth(ion, 10.0, aluminium, width, false);
    // Leon et al.'s width: sqrt(s q) x 1.1432 with s = 0.07535 + 0.19 (q/Z) - 0.2654 (q/Z)^2.
    const double s = 0.07535 + 0.19 * (q / 54) - 0.2654 * (q / 54) * (q / 54);
    EXPECT_NEAR(width, std::sqrt(s * q) * 1.1432, 0.01);

    state.state().options.values.Mechanism_G_LeonD = 0.0;
    Fractions f{};
    LeonChargeStates(f.data(), ion, 10.0, 13, 1);
    for (double v : f)
        ASSERT_TRUE(std::isfinite(v));
    EXPECT_NEAR(sumOf(f.data(), 54), 1.0, 1e-12);
}

TEST(ChargeStateModels, AShapeNarrowerThanOneChargeKeepsTheIonAtTheNearestCharge)
{
    // Where the Gaussian's width is far below the distance from its mean to every charge state, every term
    // underflows to 0: the distribution must still hold the whole ion (at the charge nearest the mean), or
    // the fragment would vanish from every charge state behind the layer.
    ScopedSession state;
    struct Row { const char* what; bool leon; int Z; double E; int Zt; double leonWidth; };
    const Row rows[] = {
        // Schiwietz-Grande far above its range: mean charge ~1e-9, shell factor ~1e4, width ~1e-4.
        {"Schiwietz, p in gold at 500 MeV/u", false, 1, 500.0, 79, 1.0},
        {"Schiwietz, He in gold at 2 GeV/u", false, 2, 2000.0, 79, 1.0},
        // Leon with the width option near 0 (narrowest 0.01 charge units) and a mean of 38.51.
        {"Leon, Xe in aluminium, width option 1e-6", true, 54, 5.5, 13, 1e-6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        state.state().options.values.Mechanism_G_LeonD = row.leonWidth;
        const Celement ion(row.Z, row.Z, row.Z, 0);
        Fractions f{};
        const double q = row.leon ? LeonChargeStates(f.data(), ion, row.E, row.Zt, 1)
                                  : SchiwietzChargeStates(f.data(), ion, row.E, row.Zt, 1);
        const int nearest = std::clamp(static_cast<int>(std::lround(q)), 1, row.Z);
        EXPECT_NEAR(sumOf(f.data(), row.Z), 1.0, 1e-12);
        EXPECT_EQ(f[static_cast<std::size_t>(row.Z - nearest)], 1.0);
    }
}

TEST(ShimaChargeStates, FullStrippingHasTheSmallestWidth)
{
    ScopedSession state;
    Fractions f{};
    const double q = ShimaChargeStates(f.data(), Celement(6, 6, 6, 0), 50.0, 6);
    EXPECT_EQ(q, 6.0);
    // Width 0.1: the next charge state is 10 standard deviations away.
    EXPECT_NEAR(f[0], 1.0, 1e-12);
    EXPECT_GT(ShimaChargeStates(f.data(), Celement(92, 146, 92, 0), 0.001, 6), 1.0 - 1e-12);
}

TEST(SchiwietzChargeStates, GasAndSolidDiffer)
{
    ScopedSession state;
    Fractions f{};
    const Celement ion(36, 48, 36, 0);
    const double solid = SchiwietzChargeStates(f.data(), ion, 1.0, 6, 1);
    const double gas = SchiwietzChargeStates(f.data(), ion, 1.0, 6, 0);
    // The density effect: behind solids ions at a few MeV/u are more highly charged than behind gases.
    EXPECT_GT(solid, gas + 1.0);
    EXPECT_EQ(SchiwietzShellFactor(0.0, 36.0), 1.0);
    EXPECT_NEAR(SchiwietzShellFactor(1.0, 1.0), std::sqrt(1.37), 1e-12);
}

TEST(EvaluatePolynomial, SumsThePowers)
{
    const double c[] = {1.0, -2.0, 0.5, 3.0};
    EXPECT_DOUBLE_EQ(EvaluatePolynomial(3, 2.0, c), 1.0 - 4.0 + 2.0 + 24.0);
    EXPECT_DOUBLE_EQ(EvaluatePolynomial(0, 5.0, c), 1.0);
}

TEST(IsolChargeStates, MostlySinglyCharged)
{
    ScopedSession state;
    EXPECT_NEAR(IsolChargeStates(Celement(3, 4, 3, 0)), 1.2 / 1.1, 1e-12);
    EXPECT_NEAR(table()[2], 1.0 / 1.1, 1e-12);
    EXPECT_NEAR(table()[1], 0.1 / 1.1, 1e-12);
    EXPECT_EQ(table()[0], 0.0);
    EXPECT_EQ(IsolChargeStates(Celement(1, 0, 1, 0)), 1.0);
    EXPECT_EQ(table()[0], 1.0);
}

TEST(GlobalChargeStateModel, LowEnergiesAndLightIonsUseTheLowEnergyModel)
{
    ScopedSession state;
    const Celement uranium(92, 146, 92, 0), calcium(20, 28, 20, 0);   // Ca: below MinZ_Global
    Fractions expected{}, f{};
    struct Row { const Celement* ion; double E; int low; } rows[] = {
        {&uranium, 30.0, 0}, {&uranium, 25.0, 1}, {&calcium, 500.0, 0}, {&calcium, 500.0, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.ion->GetZ() << " at " << row.E << " low model " << row.low);
        const double q = FitJoinedChargeStates(state.state().options.values, nullptr, expected.data(),
                                               *row.ion, row.E, 29, row.low);
        f.fill(0.0);
        EXPECT_DOUBLE_EQ(GlobalChargeStateModel(f.data(), *row.ion, row.E, 29, 63.546, row.low, 100.0), q);
        for (int i = 0; i < row.ion->GetZ(); ++i)
            EXPECT_EQ(f[i], expected[i]) << i;
    }
}

TEST(GlobalChargeStateModel, BlendsLinearlyBetween30MeVuAndTheUpperBoundary)
{
    ScopedSession state;
    const Celement uranium(92, 146, 92, 0);
    for (double E : {40.0, 60.0, 70.0, 200.0}) {
        SCOPED_TRACE(E);
        Fractions rate{}, winger{}, f{};
        double res[4];
        ASSERT_EQ(_GlobalExtern(rate.data(), res, 1, 238, 92, 63.546, 29, 0.0, E, 0, 3), kGlobalOk);
        WingerChargeStates(winger.data(), uranium, E, 29);
        const double q = GlobalChargeStateModel(f.data(), uranium, E, 29, 63.546, 0, 10.0);
        const double share = E >= 70.0 ? 1.0 : (E - 30.0) / 40.0;   // rate-equation share
        double sum = 0.0;
        for (int i = 0; i < 92; ++i)
            sum += share * rate[i] + (1.0 - share) * winger[i];
        for (int i = 0; i < 92; ++i)
            EXPECT_NEAR(f[i], (share * rate[i] + (1.0 - share) * winger[i]) / sum, 1e-12) << i;
        EXPECT_NEAR(q, meanOf(f.data(), 92), 1e-9);
    }
}

TEST(GlobalChargeStateModel, NonEquilibriumModeFollowsTheLayer)
{
    ScopedSession state;
    state.state().options.option.Mechanism_EquilibriumMode = 1;
    const Celement uranium(92, 146, 92, 0);
    Fractions bare{}, heavy{};
    bare[0] = 1.0;
    heavy[20] = 1.0;
    const double fromBare = GlobalChargeStateModel(bare.data(), uranium, 500.0, 29, 63.546, 0, 0.01);
    const double fromHeavy = GlobalChargeStateModel(heavy.data(), uranium, 500.0, 29, 63.546, 0, 0.01);
    EXPECT_GT(fromBare, 91.9);
    EXPECT_LT(fromHeavy, 73.0);
    EXPECT_NEAR(sumOf(bare.data(), 92), 1.0, 1e-12);
}

// A material of carbon and gold, 1:1 in atoms.
Compound carbonGold()
{
    Compound c(LayerDefaults{}, 6, 50.0, 3);
    c.SetIngredientUsed(1, true, false);
    c.SetIngredientZ(1, 79, true);
    return c;
}

TEST(ChargeStateFractions, IngredientsAddWithTheirMassFractions)
{
    ScopedSession state;
    state.state().options.option.Mechanism_ChargeState = 0;
    const Celement ion(54, 78, 54, 0);
    const Compound material = carbonGold();
    ASSERT_TRUE(material.IngredientUsed(1));
    const double q = ChargeStateFractions(ion, 40.0, material, false);
    Fractions carbon{}, gold{};
    const double qc = WingerChargeStates(carbon.data(), ion, 40.0, 6);
    const double qg = WingerChargeStates(gold.data(), ion, 40.0, 79);
    const double wc = material.GetElementWeight(0), wg = material.GetElementWeight(1);
    EXPECT_NEAR(q, wc * qc + wg * qg, 1e-12);
    for (int i = 0; i < 54; ++i)
        EXPECT_NEAR(table()[i], wc * carbon[i] + wg * gold[i], 1e-14);
}

TEST(ChargeStateFractions, EachIngredientStartsFromTheIncomingDistribution)
{
    ScopedSession state;
    Session& g = state.state();
    g.options.option.Mechanism_ChargeState = 3;
    g.options.option.Mechanism_EquilibriumMode = 1;
    const Celement uranium(92, 146, 92, 0);
    const Compound material = carbonGold();
    g.nuclear.ChargeStateFractionTable.fill(0.0);
    g.nuclear.ChargeStateFractionTable[10] = 1.0;
    const double q = ChargeStateFractions(uranium, 300.0, material, false);
    const double thickness = material.GetThicknessUnit3();
    Fractions carbon{}, gold{};
    carbon[10] = gold[10] = 1.0;
    const double qc = GlobalChargeStateModel(carbon.data(), uranium, 300.0, 6, material.GetElementValue(0), 0, thickness);
    const double qg = GlobalChargeStateModel(gold.data(), uranium, 300.0, 79, material.GetElementValue(1), 0, thickness);
    EXPECT_NEAR(q, material.GetElementWeight(0) * qc + material.GetElementWeight(1) * qg, 1e-9);
    EXPECT_EQ(g.nuclear.chargeStateCache->HighestIndex(), -1);   // depends on the incoming distribution: not cached
}

TEST(ChargeStateFractions, ForcedEquilibriumIgnoresTheIncomingDistributionAndRestoresTheMode)
{
    ScopedSession state;
    Session& g = state.state();
    g.options.option.Mechanism_ChargeState = 4;
    g.options.option.Mechanism_EquilibriumMode = 1;
    const Celement uranium(92, 146, 92, 0);
    const Compound copper(LayerDefaults{}, 29, 0.001, 3);
    g.nuclear.ChargeStateFractionTable.fill(0.0);
    g.nuclear.ChargeStateFractionTable[20] = 1.0;
    const double forced = ChargeStateFractions(uranium, 400.0, copper, true);
    EXPECT_EQ(g.options.option.Mechanism_EquilibriumMode, 1);
    g.nuclear.ChargeStateFractionTable.fill(0.0);
    g.nuclear.ChargeStateFractionTable[20] = 1.0;
    const double thin = ChargeStateFractions(uranium, 400.0, copper, false);
    EXPECT_GT(forced, 90.0);
    EXPECT_LT(thin, 80.0);
}

TEST(ChargeStateFractions, CacheServesTheSameCaseWithin0Point1Percent)
{
    ScopedSession state;
    Session& g = state.state();
    g.options.option.Mechanism_ChargeState = 1;
    const Celement ion(54, 78, 54, 0);
    const Compound carbon(LayerDefaults{}, 6, 1.0, 1);
    const double first = ChargeStateFractions(ion, 20.0, carbon, false);
    // A changed model parameter shows whether the next result was computed or came from the cache.
    g.options.values.Mechanism_G_LeonA = 3.0;
    EXPECT_EQ(ChargeStateFractions(ion, 20.0 * 1.0009, carbon, false), first);
    EXPECT_NE(ChargeStateFractions(ion, 20.0 * 1.0011, carbon, false), first);
    Compound gas = carbon;
    gas.SetGas();
    EXPECT_NE(ChargeStateFractions(ion, 20.0, gas, false), first);
    g.nuclear.chargeStateCache->ClearTables();
    const double recomputed = ChargeStateFractions(ion, 20.0, carbon, false);
    EXPECT_NE(recomputed, first);
    g.options.values.Mechanism_G_LeonA = 1.0;
    EXPECT_EQ(ChargeStateFractions(ion, 20.0, carbon, false), recomputed);
    // Model numbers outside 0..5 are model 1 and share its tables.
    g.options.option.Mechanism_ChargeState = 17;
    EXPECT_EQ(ChargeStateFractions(ion, 20.0, carbon, false), recomputed);
}

TEST(TabChargeBase, FillsOneHundredTablesThenOverwritesInRingOrder)
{
    TabChargeBase cache;
    std::vector<double> f(10, 0.1);
    double mean = 0.0;
    EXPECT_EQ(cache.Find(10, 20, 5.0, 6, 12, 0, 1, mean), nullptr);
    for (int i = 0; i < 100; ++i) {
        f[0] = i;
        cache.Store(f.data(), 10, 20, 1.0 + i, 6, 12, 0, i, 1);
    }
    EXPECT_EQ(cache.HighestIndex(), 99);
    const double* found = cache.Find(10, 20, 1.0, 6, 12, 0, 1, mean);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found[0], 0.0);
    f[0] = 100;
    cache.Store(f.data(), 10, 20, 500.0, 6, 12, 0, 100, 1);   // overwrites table 0 (E = 1)
    EXPECT_EQ(cache.Find(10, 20, 1.0, 6, 12, 0, 1, mean), nullptr);
    ASSERT_NE(cache.Find(10, 20, 500.0, 6, 12, 0, 1, mean), nullptr);
    EXPECT_EQ(mean, 100.0);
    cache.Store(f.data(), 10, 20, 600.0, 6, 12, 0, 101, 1);   // then table 1 (E = 2)
    EXPECT_EQ(cache.Find(10, 20, 2.0, 6, 12, 0, 1, mean), nullptr);
    EXPECT_NE(cache.Find(10, 20, 3.0, 6, 12, 0, 1, mean), nullptr);
}

TEST(TabCharge, MatchesOnItsKeyOnly)
{
    TabCharge t;
    const double f[3] = {0.2, 0.3, 0.5};
    EXPECT_FALSE(t.Matches(0, 0.0, 0, -1, 0));   // a free table never matches
    t.Store(f, 3, 7.0, 100.0, 6, 12.0, 2, 1.7, 1);
    struct Row { const char* what; int Z; double E; int Zt, model, solid; bool match; } rows[] = {
        {"same", 3, 100.0, 6, 2, 1, true},       {"energy +0.1 %", 3, 100.1, 6, 2, 1, true},
        {"energy +0.2 %", 3, 100.2, 6, 2, 1, false}, {"other Z", 4, 100.0, 6, 2, 1, false},
        {"other target", 3, 100.0, 7, 2, 1, false}, {"other model", 3, 100.0, 6, 3, 1, false},
        {"gas", 3, 100.0, 6, 2, 0, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(t.Matches(row.Z, row.E, row.Zt, row.model, row.solid), row.match) << row.what;
    t.Invalidate();
    EXPECT_FALSE(t.Matches(3, 100.0, 6, 2, 1));
    // At energies up to 0.001 MeV/u the tolerance is absolute.
    t.Store(f, 3, 7.0, 0.0005, 6, 12.0, 2, 1.7, 1);
    EXPECT_TRUE(t.Matches(3, 0.0014, 6, 2, 1));
    EXPECT_FALSE(t.Matches(3, 0.0016, 6, 2, 1));
}

TEST(SampleChargeStateAfterMaterial, DrawsFromTheDistributionBehindTheLayer)
{
    ScopedSession state;
    state.state().options.option.Mechanism_ChargeState = 1;
    const Celement ion(36, 48, 36, 0);
    const Compound carbon(LayerDefaults{}, 6, 1.0, 1);
    ChargeStateFractions(ion, 10.0, carbon, false);
    const Fractions expected = state.state().nuclear.ChargeStateFractionTable;
    std::array<int, 37> counts{};
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        const int q = SampleChargeStateAfterMaterial(ion, 10.0, carbon, 30, false);
        ASSERT_GE(q, 0);
        ASSERT_LE(q, 36);
        ++counts[q];
    }
    for (int q = 1; q <= 36; ++q) {
        const double p = expected[36 - q];
        // Binomial standard deviation sqrt(p (1 - p) / N), 5 of them.
        EXPECT_NEAR(counts[q] / double(kDraws), p, 5.0 * std::sqrt(p * (1.0 - p) / kDraws) + 1e-4) << q;
    }
}

TEST(ChargeStateEquilibriumThickness, MethodsFollowTheirLabels)
{
    ScopedSession state;
    test::TempDir dir;
    std::filesystem::create_directory_symlink(test::SourceDataDir(), dir / "bin");
    state.state().options.paths.programFolder = dir.path().string() + "/";
    const Celement uranium(92, 146, 92, 0);
    const Compound copper(LayerDefaults{}, 29, 100.0, 3);
    EXPECT_STREQ(EquilibriumThicknessMethodLabel(0), "0 - \"Charge\": NIM B142(1998)441");
    EXPECT_STREQ(EquilibriumThicknessMethodLabel(1), "1 - \"GLOBAL\": NIM B142(1998)441");
    const double charge = ChargeStateEquilibriumThickness(0, uranium, 500.0, copper);
    const double global = ChargeStateEquilibriumThickness(1, uranium, 500.0, copper);
    EXPECT_EQ(charge, GlobalEquilibriumThickness(uranium, 500.0, 29, copper.GetElementValue(0)));
    EXPECT_EQ(global, EquilibriumThicknessFromCrossSections(uranium, 500.0, copper));
    EXPECT_EQ(ChargeStateEquilibriumThickness(7, uranium, 500.0, copper), charge);
    // Two independent estimates of the same thickness agree within a factor of 3.
    EXPECT_GT(global / charge, 1.0 / 3.0);
    EXPECT_LT(global / charge, 3.0);
}

TEST(GlobalEquilibriumThickness, NotApplicableToLightOrSlowIons)
{
    ScopedSession state;
    EXPECT_EQ(GlobalEquilibriumThickness(Celement(2, 2, 2, 0), 500.0, 29, 63.5), kMissingValue);
    EXPECT_EQ(GlobalEquilibriumThickness(Celement(92, 146, 92, 0), 30.0, 29, 63.5), kMissingValue);
    EXPECT_GT(GlobalEquilibriumThickness(Celement(92, 146, 92, 0), 30.5, 29, 63.5), 0.0);
}

TEST(ChargeStateModelLabel, LongAndShortLabels)
{
    EXPECT_STREQ(ChargeStateModelLabel(0, true), "0-Winger");
    EXPECT_STREQ(ChargeStateModelLabel(4, true), "4-GLOBAL+L");
    EXPECT_STREQ(ChargeStateModelLabel(9, true), "1-Leon");
    EXPECT_STREQ(ChargeStateModelLabel(5, false), "5 - [ < 15AMeV] G.Schiwietz, P.Grande,  NIM B175-177 (2001) 125-131");
}

// Each model says when it is asked outside the energies its label gives (Winger above 15 MeV/u, Leon above
// 5, Shima below 5, Schiwietz below 15; GLOBAL+W and GLOBAL+L carry Winger's and Leon's low end), and is
// silent inside, up to its bound; a model number outside 0..5 answers as Leon.
TEST(ChargeStateModelDomainNote, NamesTheModelOnlyOutsideItsEnergies)
{
    struct Row {
        int model;
        double E_MeVu;
        const char* note;   // "" inside
    } rows[] = {
        {0, 10.0, "0-Winger is made for energies above 15 MeV/u; 10.0 MeV/u lies outside"},
        {0, 15.0, ""},
        {1, 4.0, "1-Leon is made for energies above 5 MeV/u; 4.0 MeV/u lies outside"},
        {1, 500.0, ""},
        {2, 5.0, ""},
        {2, 40.0, "2-Shima is made for energies below 5 MeV/u; 40.0 MeV/u lies outside"},
        {3, 12.0, "3-GLOBAL+W is made for energies above 15 MeV/u; 12.0 MeV/u lies outside"},
        {4, 12.0, ""},
        {5, 14.0, ""},
        {5, 100.0, "5-Schiwietz is made for energies below 15 MeV/u; 100.0 MeV/u lies outside"},
        {9, 2.0, "1-Leon is made for energies above 5 MeV/u; 2.0 MeV/u lies outside"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ChargeStateModelDomainNote(row.model, row.E_MeVu), row.note) << row.model << " " << row.E_MeVu;
}

// The form with an incoming distribution gives its result to the caller: the same fractions and mean as the
// program-table form, and the program table is left as it was.
TEST(ChargeStateFractions, ExplicitFormReturnsWhatTheTableFormWrites)
{
    ScopedSession state;
    Compound carbon(LayerDefaults{}, 6, 0.0, 0);
    carbon.SetThickness(50.0, 1);
    const Celement uranium(92, 146, 92, 1);
    for (int model : {0, 1, 5}) {
        SCOPED_TRACE(model);
        state.state().options.option.Mechanism_ChargeState = model;
        ChargeStateArray incoming{};
        incoming[0] = 1.0;   // bare
        auto& table = state.state().nuclear.ChargeStateFractionTable;
        table = incoming;
        const ChargeStateResult result = ChargeStateFractions(incoming, uranium, 300.0, carbon, false);
        const ChargeStateArray untouched = table;
        EXPECT_EQ(table, incoming);
        const double mean = ChargeStateFractions(uranium, 300.0, carbon, false);
        EXPECT_DOUBLE_EQ(result.mean, mean);
        for (int i = 0; i < 92; ++i)
            EXPECT_DOUBLE_EQ(result.fractions[i], table[i]) << "entry " << i;
        EXPECT_NE(table, untouched);
    }
}

// The fitted models as the user gets them, above the energies their fits cover. Uranium behind beryllium
// kept 90.35 charges (0.9 % bare) from 500 MeV/u to 2 GeV/u with the default model, against 91.40 (45 %
// bare) behind carbon at 1 GeV/u, and Leon's model 89.68 (2.6 % bare) in every target; the rate equations
// give 91.37 (48 % bare) behind beryllium at 1 GeV/u. Once the ion's reduced velocity X = 83.3 beta /
// Zp^0.45 passes 9 (argon from 83, xenon from 295, uranium from 713 MeV/u) both models give the rate
// equations' equilibrium. The material-level call takes it from nodes 2 % apart in energy, interpolated:
// it departs from the rate equations worked out at the energy itself by up to 2.6e-3 of a charge and
// 1.8e-3 of a fraction, where the ionisation function's table knots put kinks into the rate equations
// (smooth parts: about 1e-4); the energies here lie clear of the rate equations' steps in the quasi-free
// electron count (Al 119, Au 121 and 690 MeV/u), across which the interpolation spreads a step of up to
// 0.03 of a charge.
TEST(FitJoinedChargeStates, FollowTheRateEquationsAboveTheFitsRange)
{
    ScopedSession state;
    Session& g = state.state();
    struct Ion {
        int Z, A;
        double wholeFrom_MeVu;
    };
    const Ion ions[] = {{18, 40, 100.0}, {54, 132, 300.0}, {92, 238, 1000.0}};
    struct Target {
        const char* name;
        int Zt;
    };
    const Target targets[] = {{"H", 1}, {"He", 2}, {"Be", 4}, {"C", 6}, {"Al", 13}, {"Au", 79}};
    const double energies[] = {100.0, 150.0, 200.0, 300.0, 500.0, 700.0, 1000.0, 1500.0, 2000.0};
    for (int model : {0, 1}) {
        g.options.option.Mechanism_ChargeState = model;
        for (const Ion& row : ions) {
            const Celement ion(row.Z, row.A - row.Z, row.Z, 0);
            for (const Target& target : targets) {
                const Compound material(g.options.layerDefaults, target.Zt, 1.0, 1);
                for (double E : energies) {
                    if (E < row.wholeFrom_MeVu)
                        continue;
                    SCOPED_TRACE(testing::Message() << "model " << model << ", Z " << row.Z << " in "
                                                    << target.name << " at " << E << " MeV/u");
                    Fractions rate{};
                    double res[4] = {};
                    ASSERT_EQ(_GlobalExtern(rate.data(), res, 1, row.A, row.Z, material.GetElementValue(0),
                                            target.Zt, 0.0, E, 0, 3),
                              kGlobalOk);
                    const ChargeStateResult joined = ChargeStateFractions(
                        g.options, g.nuclear, ChargeStateArray{}, ion, E, material, true);
                    EXPECT_NEAR(joined.mean, res[0], 5e-3);
                    for (int i = 0; i < row.Z; ++i)
                        EXPECT_NEAR(joined.fractions[i], rate[i], 3e-3) << "ion with " << i << " electrons";
                }
            }
        }
    }
}

// The equilibrium mean charge rises to the bare ion: from 500 MeV/u to 2 GeV/u the electrons an ion keeps
// (Zp - q) fall at least threefold in every target (the rate equations: uranium behind Be 1.39 -> 0.17,
// behind H 1.91 -> 0.39). Before the join uranium behind Be kept 1.71 and 1.66, and with Leon's model 2.36
// and 2.31 behind every target.
TEST(FitJoinedChargeStates, RiseToTheBareIonWithEnergy)
{
    const Options options;
    ChargeEquilibriumGrid equilibria;
    Fractions f{};
    for (const Celement& ion : {Celement(54, 78, 54, 0), Celement(82, 126, 82, 0), Celement(92, 146, 92, 0)})
        for (int Zt : {1, 2, 3, 4, 5, 6, 7, 13, 29, 47, 79})
            for (int lowModel : {0, 1}) {
                SCOPED_TRACE(testing::Message()
                             << "Z " << ion.GetZ() << " in Zt " << Zt << ", low model " << lowModel);
                const double at500 =
                    ion.GetZ()
                    - FitJoinedChargeStates(options.values, &equilibria, f.data(), ion, 500.0, Zt, lowModel);
                const double bare500 = f[0];
                const double at2000 =
                    ion.GetZ()
                    - FitJoinedChargeStates(options.values, &equilibria, f.data(), ion, 2000.0, Zt, lowModel);
                EXPECT_LT(at2000, at500 / 3.0);
                EXPECT_GT(f[0], bare500);
                EXPECT_GT(f[0], 0.6);
            }
}

// Neighbouring target elements give neighbouring charge states: behind targets one Z apart (H to Si, and Pt,
// Au) the mean charges differ by less than 0.4 and the bare fractions by less than 0.2, about the rate
// equations' own steps between the lightest targets (uranium at 200 MeV/u: 89.11 behind H, 89.47 behind He;
// xenon at 146 MeV/u: 0.31 and 0.46 bare). Before the join uranium at 1 GeV/u carried 90.34 charges behind
// Be (0.9 % bare) and 91.11 behind B (24 % bare); with Leon's model 89.68 (2.6 %) behind Be, and behind
// Al 91.29 (32 %). The default model from 100 MeV/u; Leon's from 200 MeV/u, as below that its fit (taken
// beyond its data up to X = 4) climbs steeply with the lightest targets (uranium at 100 MeV/u: 88.4 behind
// Be, 89.0 behind B).
TEST(FitJoinedChargeStates, ContinuousInTheTargetsZ)
{
    const Options options;
    ChargeEquilibriumGrid equilibria;
    Fractions f{};
    std::vector<std::pair<int, int>> neighbours;
    for (int Zt = 1; Zt < 14; ++Zt)
        neighbours.emplace_back(Zt, Zt + 1);
    neighbours.emplace_back(78, 79);
    struct Model {
        int lowModel;
        double from_MeVu;
    } models[] = {{0, 100.0}, {1, 200.0}};
    for (const Model& model : models)
        for (const Celement& ion :
             {Celement(18, 22, 18, 0), Celement(54, 78, 54, 0), Celement(92, 146, 92, 0)})
            for (double E = model.from_MeVu; E <= 2000.0; E *= 1.1)
                for (const auto& [lighter, heavier] : neighbours) {
                    SCOPED_TRACE(testing::Message()
                                 << "Z " << ion.GetZ() << " at " << E << " MeV/u, low model "
                                 << model.lowModel << ", Zt " << lighter << " and " << heavier);
                    const double q1 = FitJoinedChargeStates(options.values, &equilibria, f.data(), ion, E,
                                                            lighter, model.lowModel);
                    const double bare1 = f[0];
                    const double q2 = FitJoinedChargeStates(options.values, &equilibria, f.data(), ion, E,
                                                            heavier, model.lowModel);
                    EXPECT_LT(std::fabs(q2 - q1), 0.4);
                    EXPECT_LT(std::fabs(f[0] - bare1), 0.2);
                }
}

// Where the rate equations do not apply or are not asked for, the fit stands alone, unchanged: below 30
// MeV/u (even behind hydrogen), ions beyond Z 96, targets beyond Z 100, and heavy ions within the fit's
// range (Winger's to X = 6: uranium behind carbon at 150 MeV/u, xenon at 90; Leon's to X = 4: uranium at 60,
// xenon at 35). Where they take over wholly, the fit's shape is gone: no fraction sits beyond the rate
// equations' 28 electrons.
TEST(FitJoinedChargeStates, TheFitStandsAloneWhereTheRateEquationsDoNotApply)
{
    const Options options;
    ChargeEquilibriumGrid equilibria;
    struct Row {
        int Z;
        double E;
        double Zt;
        int lastModel;
    } alone[] = {{92, 29.9, 1, 1},  {54, 25.0, 2, 1}, {100, 2000.0, 6, 1}, {92, 2000.0, 101, 1},
                 {92, 150.0, 6, 0}, {54, 90.0, 6, 0}, {92, 60.0, 6, 1},    {54, 35.0, 6, 1}};
    Fractions fit{}, joined{};
    for (const Row& row : alone)
        for (int lowModel = 0; lowModel <= row.lastModel; ++lowModel) {
            SCOPED_TRACE(testing::Message() << "Z " << row.Z << " at " << row.E << " in Zt " << row.Zt
                                            << ", low model " << lowModel);
            const Celement ion(row.Z, 150, row.Z, 0);
            const double q = lowModel == 0
                                 ? WingerChargeStates(options.values, fit.data(), ion, row.E, row.Zt)
                                 : LeonChargeStates(options.values, fit.data(), ion, row.E, row.Zt, 1);
            EXPECT_EQ(FitJoinedChargeStates(options.values, &equilibria, joined.data(), ion, row.E, row.Zt,
                                            lowModel),
                      q);
            EXPECT_EQ(joined, fit);
        }
    EXPECT_EQ(equilibria.NodesMade(), 0);
    const Celement uranium(92, 146, 92, 0);
    joined.fill(0.5);
    FitJoinedChargeStates(options.values, &equilibria, joined.data(), uranium, 1500.0, 6, 0);
    EXPECT_NEAR(sumOf(joined.data(), 92), 1.0, 1e-12);
    for (int i = 28; i < 92; ++i)
        EXPECT_EQ(joined[i], 0.0) << i;
}

} // namespace
} // namespace zefo
