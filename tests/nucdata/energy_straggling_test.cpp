#include "nucdata/energy_straggling.h"

#include "eloss/straggling.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/range_energy.h"
#include "nucdata/stopping_power.h"
#include "nucdata/water_layer.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace zefo;

TEST(OwnEnergyStragglingTerm, GuillemaudMuellerFormulaWithTheOptionCoefficients)
{
    test::InstalledSession state;
    state.state().options.values.Mechanism_CoefStraggK1 = 0.3;
    state.state().options.values.Mechanism_CoefStraggK2 = 2.0;
    // FWHM = 20 x sqrt(0.001 x 6 / 12) x (0.3 ln 100 + 2) = 0.3369..., sigma = FWHM / 2.355.
    const double fwhm = 20.0 * std::sqrt(0.0005) * (0.3 * std::log(100.0) + 2.0);
    EXPECT_NEAR(OwnEnergyStragglingTerm(20, 6, 12.0, 100.0), std::pow(fwhm / 2.355, 2), 1e-15);
    EXPECT_EQ(OwnEnergyStragglingTerm(20, 6, 12.0, 0.001), 0.0);
    EXPECT_EQ(OwnEnergyStragglingTerm(20, 6, 12.0, -1.0), 0.0);
}

TEST(EnergyStragglingTerm, ModelsAndCompounds)
{
    test::InstalledSession state;
    const Celement ion(18, 22, 18, 0);
    Compound ch(LayerDefaults{}, 6, 1.0, 1);
    ch.SetIngredientUsed(1, true, false);
    ch.SetIngredientZ(1, 1, true);
    const double E = 80.0;
    EXPECT_EQ(EnergyStragglingTerm(ion, E, ch, 2), 0.0);
    state.state().options.option.Mechanism_EnergyStraggling = 0;
    EXPECT_EQ(EnergyStragglingTerm(ion, E, ch, -1), EnergyStragglingTerm(ion, E, ch, 0));
    // Variances of the elements add with their mass fractions.
    const double Mp = ion.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
    double own = 0.0, bohr = 0.0;
    for (int i = 0; i < 2; ++i) {
        const double w = ch.GetElementWeight(i);
        own += w * OwnEnergyStragglingTerm(18, ch.GetElementZ(i), ch.GetElementValue(i), E);
        bohr += w * enlost(18, Mp, ch.GetElementZ(i), ch.GetElementValue(i), E);
    }
    EXPECT_NEAR(EnergyStragglingTerm(ion, E, ch, 0), own, 1e-14 * own);
    EXPECT_NEAR(EnergyStragglingTerm(ion, E, ch, 1), bohr, 1e-14 * bohr);
    // Where the library has no value (here below the energies it covers) the own formula serves the compound.
    EXPECT_EQ(EnergyStragglingTerm(ion, 0.0, ch, 1), EnergyStragglingTerm(ion, 0.0, ch, 0));
}

// A zero library value for one element sends the whole compound to the own formula.
TEST(EnergyStragglingTerm, LibraryGapTurnsTheCompoundToTheOwnFormula)
{
    test::InstalledSession state;
    Compound ch(LayerDefaults{}, 6, 1.0, 1);
    ch.SetIngredientUsed(1, true, false);
    ch.SetIngredientZ(1, 1, true);
    const double E = 80.0;
    const auto library = [](int Zt, double) { return Zt == 1 ? 0.0 : 5.0; };
    const Options& options = state.state().options;
    EXPECT_DOUBLE_EQ(LibraryOrOwnStragglingTerm(options.values, 18, E, ch, library),
                     EnergyStragglingTermOfIon(options, 18, 40.0, E, ch, 0));
    // A library with values everywhere is combined with the mass fractions.
    EXPECT_DOUBLE_EQ(LibraryOrOwnStragglingTerm(options.values, 18, E, ch, [](int, double) { return 5.0; }),
                     5.0);
}

namespace {
constexpr double kAmu = 931.494061;
}

// The spread behind a thin layer (1 % of the range) above 10 MeV/u from H to U is the Bohr variance with the
// relativistic and Lindhard-Sorensen factors: 0.1569 MeV^2 cm2/g q^2 Zt/At gamma^2 (1 - beta^2/2) X t
// (W.R. Leo, Techniques for Nuclear and Particle Physics Experiments (1994) eq. 2.68; X (1 - beta^2/2) of
// uranium 1.569 at 93.1 MeV/u and 1.837 at 997 MeV/u, Phys. Rev. A 53 (1996)
// 2443, as tabulated in the catima library's tests; X of a proton or alpha within 1 % of 1), for the
// Pierce-Blann effective charge of the stopping (uranium: 85.57 and 91.66). Both methods, tolerance 10 %.
TEST(EnergyStragglingInMaterial, ThinLayersFollowBohrWithLindhardSorensen)
{
    test::InstalledSession state;
    struct Case {
        int Z, N;
        double E, xTimesFactor, charge;
    };
    const Case cases[] = {
        {1, 0, 10.0, 1.0, 1.0},       {1, 0, 200.0, 1.0, 1.0},       {2, 2, 50.0, 1.0, 2.0},
        {92, 146, 93.1494, 1.56898, 85.57}, {92, 146, 996.9855, 1.836528, 91.66},
    };
    const Compound carbon(LayerDefaults{}, 6, 0.0, 1);
    for (const Case& c : cases) {
        const Celement ion(c.Z, c.N, c.Z, 0);
        const double t = 0.01 * RangeInMaterial(ion, c.E, carbon);
        const double gamma = 1.0 + c.E / kAmu;
        const double variance =
            0.1569e-3 * c.charge * c.charge * 6.0 / 12.011 * gamma * gamma * c.xTimesFactor * t;
        const double expected = std::sqrt(variance) / ion.GetBareIonMass(CurrentNuclearData(),
                CurrentOptions().option);
        for (int method : {0, 1})
            EXPECT_NEAR(EnergyStragglingInMaterial(ion, c.E, carbon, t, 1, method), expected, 0.1 * expected)
                << c.Z << " " << c.E << " method " << method;
    }
}

TEST(EnergyStragglingInMaterial, MethodsAgreeAndEdgesGiveZero)
{
    test::InstalledSession state;
    const Celement ion(54, 78, 54, 0);
    const Compound be(LayerDefaults{}, 4, 0.0, 1);
    // The spread from the range straggling and the stepwise one describe the same layer: within 5 % up to
    // half the range.
    for (double E : {10.0, 100.0, 1000.0})
        for (double fraction : {0.01, 0.1, 0.5}) {
            const double t = fraction * RangeInMaterial(ion, E, be);
            const double fromRange = EnergyStragglingInMaterial(ion, E, be, t, 1, 0);
            EXPECT_DOUBLE_EQ(fromRange, EnergyStragglingFromRangeStraggling(ion, E, be, t));
            EXPECT_NEAR(EnergyStragglingInMaterial(ion, E, be, t, 1, 1), fromRange, 0.05 * fromRange)
                << E << " " << fraction;
        }
    // The options stand in for -1.
    state.state().options.option.Mechanism_EnerStrag_method = 0;
    state.state().options.option.Mechanism_EnergyStraggling = 1;
    EXPECT_DOUBLE_EQ(EnergyStragglingInMaterial(ion, 100.0, be, 50.0, -1, -1),
                     EnergyStragglingInMaterial(ion, 100.0, be, 50.0, 1, 0));
    // Nothing to straggle.
    EXPECT_EQ(EnergyStragglingInMaterial(ion, 100.0, be, 0.0, 1, 1), 0.0);
    EXPECT_EQ(EnergyStragglingInMaterial(Celement(0, 1, 0, 0), 100.0, be, 50.0, 1, 1), 0.0);
    EXPECT_EQ(EnergyStragglingInMaterial(ion, 100.0, be, 50.0, 2, 1), 0.0);
    EXPECT_EQ(EnergyStragglingBySteps(ion, 0.0, be, 50.0, 1), 0.0);
    EXPECT_EQ(EnergyStragglingFromRangeStraggling(ion, 100.0, be, -1.0), 0.0);
    // A layer that stops the ion: the steps end where it stops.
    const double range = RangeInMaterial(ion, 100.0, be);
    EXPECT_GT(EnergyStragglingBySteps(ion, 100.0, be, 2.0 * range, 1), 0.0);
    EXPECT_DOUBLE_EQ(EnergyStragglingOverThickness(ion, 100.0, be, 3.0, 1),
                     3.0 * EnergyStragglingTerm(ion, 100.0, be, 1));
}

// Behind a thick layer a spread added where the stopping power is S has grown by S_out / S at the exit; the
// exit variance is S_out^2 times the integral of term / S^2 over the thickness (C. Tschalaer, Nucl. Instrum.
// Meth. 61 (1968) 141). Degraders and wedges take 30-80 % of the range. At 50 % and 80 % of the range the
// stepwise method agrees within 0.5 % with a fine integral of that formula (2000 Simpson intervals in energy,
// dx = Mp dE / S) and with the method from the range straggling, from 1 MeV/u (where the bound-electron
// factor and the effective charge change fastest along the path) to 500 MeV/u. (Carrying the plain sum of the terms with
// S_out / S_in, exact only for a stopping power linear in depth, is 2-2.5 % low at half the range and 10-12 %
// low at 80 %.)
TEST(EnergyStragglingInMaterial, ThickLayersCarryEachStepsSpreadToTheExit)
{
    test::InstalledSession state;
    state.state().options.option.Mechanism_EnergyStraggling = 1;
    struct Case { const char* what; int Z, N; double E; Compound material; } cases[] = {
        {"p in Be", 1, 0, 200.0, Compound(LayerDefaults{}, 4, 0.0, 1)},
        {"12C in C", 6, 6, 100.0, Compound(LayerDefaults{}, 6, 0.0, 1)},
        {"48Ca in Be", 20, 28, 300.0, Compound(LayerDefaults{}, 4, 0.0, 1)},
        {"132Sn in Al", 50, 82, 250.0, Compound(LayerDefaults{}, 13, 0.0, 1)},
        {"238U in Cu", 92, 146, 500.0, Compound(LayerDefaults{}, 29, 0.0, 1)},
        {"86Kr in Au", 36, 50, 60.0, Compound(LayerDefaults{}, 79, 0.0, 1)},
        // 1-10 MeV/u: the Lindhard-Scharff factor and the effective charge change fast along the path.
        {"238U in C", 92, 146, 5.0, Compound(LayerDefaults{}, 6, 0.0, 1)},
        {"132Xe in Al", 54, 78, 2.0, Compound(LayerDefaults{}, 13, 0.0, 1)},
        {"40Ar in Au", 18, 22, 8.0, Compound(LayerDefaults{}, 79, 0.0, 1)},
        {"208Pb in Be", 82, 126, 10.0, Compound(LayerDefaults{}, 4, 0.0, 1)},
        {"58Ni in Cu", 28, 30, 1.0, Compound(LayerDefaults{}, 29, 0.0, 1)},
    };
    for (const Case& c : cases)
        for (double fraction : {0.5, 0.8}) {
            SCOPED_TRACE(testing::Message() << c.what << " at " << c.E << " MeV/u, " << fraction << " of the range");
            const Celement ion(c.Z, c.N, c.Z, 0);
            const double Mp = ion.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
            const double t = fraction * RangeInMaterial(ion, c.E, c.material);
            const double Eout = EnergyAfterMaterial(ion, c.E, c.material, t);
            const auto f = [&](double E) {
                const double S = StoppingPowerInCompound(ion, c.material, E, -1);
                return EnergyStragglingTerm(ion, E, c.material, 1) * Mp / (S * S * S);
            };
            constexpr int kIntervals = 2000;
            const double h = (c.E - Eout) / kIntervals;
            double integral = f(Eout) + f(c.E);
            for (int i = 1; i < kIntervals; ++i)
                integral += (i % 2 ? 4.0 : 2.0) * f(Eout + i * h);
            integral *= h / 3.0;
            const double fine = StoppingPowerInCompound(ion, c.material, Eout, -1) * std::sqrt(integral) / Mp;
            const double steps = EnergyStragglingInMaterial(ion, c.E, c.material, t, 1, 1);
            EXPECT_NEAR(steps, fine, 0.005 * fine);
            EXPECT_NEAR(steps, EnergyStragglingInMaterial(ion, c.E, c.material, t, 1, 0), 0.005 * fine);
        }
}

namespace {
// The equal-step rule the stepwise spread is defined by: n sublayers, each with the term at its mean energy
// and the stopping power of its energy loss (Mp dE / dt), carried to the exit with S_out^2 / S^2; the steps
// end where the ion stops. With many steps it converges to the integral the quadrature computes.
double equalStepSpread(const Celement& ion, double E, const Compound& material, double t, int n)
{
    const Options& options = Global().options;
    const double Mp = ion.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
    LayerEnergyLoss layer(options, Global().nuclear, ion, material);
    const EnergyStragglingTerms terms(options, ion.GetZ(), material, 1);
    const double dt = t / n;
    layer.StartWalk(E, dt);
    double sum = 0.0, current = E, next = E;
    for (int k = 0; k < n; ++k) {
        next = layer.NextInWalk();
        if (next <= 0.0)
            break;
        const double S = (current - next) * Mp / dt;
        sum += terms.At(0.5 * (current + next)) * dt / (S * S);
        current = next;
    }
    const double Sout = StoppingPowerOfIon(options.option, ion.GetZ(), Mp, material, std::max(0.001, next), -1);
    return Sout * std::sqrt(sum) / Mp;
}
} // namespace

// The spread through a layer is at least as close to the limit of ever finer equal steps (4096 of them) as the
// 64 equal steps are, or within 1e-6 of it: over light and heavy ions, light and heavy targets, 0.3 to 1000
// MeV/u and layers from 0.1 % of the range to 99.9 % (the end of the range, where the stopping power and
// the bound-electron and Lindhard-Sorensen factors change fastest).
TEST(EnergyStragglingBySteps, ReachesTheLimitOfFineSteps)
{
    test::InstalledSession state;
    state.state().options.option.Mechanism_EnergyStraggling = 1;
    struct Case { int Z, N; double E; int target; } cases[] = {
        {1, 0, 200.0, 4},  {6, 6, 100.0, 6},  {20, 28, 300.0, 4}, {50, 82, 250.0, 13}, {92, 146, 500.0, 29},
        {36, 50, 60.0, 79}, {92, 146, 5.0, 6}, {54, 78, 2.0, 13},  {18, 22, 8.0, 79},    {82, 126, 10.0, 4},
        {28, 30, 1.0, 29},  {16, 26, 40.0, 4}, {3, 6, 30.0, 14},   {10, 14, 0.3, 6},     {92, 146, 1000.0, 82},
    };
    for (const Case& c : cases) {
        const Celement ion(c.Z, c.N, c.Z, 0);
        const Compound material(LayerDefaults{}, c.target, 0.0, 1);
        const double range = RangeInMaterial(ion, c.E, material);
        for (double fraction : {1e-3, 0.01, 0.1, 0.3, 0.5, 0.8, 0.95, 0.99, 0.999}) {
            SCOPED_TRACE(testing::Message() << "Z " << c.Z << " at " << c.E << " MeV/u in Z " << c.target << ", "
                                            << fraction << " of the range");
            const double t = fraction * range;
            const double limit = equalStepSpread(ion, c.E, material, t, 4096);
            const double steps64 = equalStepSpread(ion, c.E, material, t, 64);
            const double spread = EnergyStragglingBySteps(ion, c.E, material, t, 1);
            EXPECT_LE(std::abs(spread - limit), std::max(std::abs(steps64 - limit), 1e-6 * limit));
        }
    }
}

// One LayerEnergyStraggling asked for a layer's many spreads (as the spreads' cache asks it for a layer's
// slices) answers each as EnergyStragglingInMaterial does alone, bit for bit: whatever it kept from the
// spreads before (the table's rows its searches start from, the entrance After read last, the slopes of the
// whole grid intervals) must not change an answer. Energies rising, falling and repeated; layers thin
// (steps), of a few intervals (the Gauss rule), of many intervals (steps), stopping the ion, and none;
// element, compound and gas; both models and both methods.
TEST(LayerEnergyStraggling, EverySpreadIsTheOneComputedAlone)
{
    test::InstalledSession state;
    Compound mylar(LayerDefaults{}, 6, 10.0, 1);
    mylar.SetIngredientUsed(1, true, false);
    mylar.SetIngredientZ(1, 1, false);
    mylar.SetIngredientUsed(2, true, false);
    mylar.SetIngredientZ(2, 8, false);
    (void)mylar.SetIngredientAtoms(0, 10, false);
    (void)mylar.SetIngredientAtoms(1, 8, false);
    (void)mylar.SetIngredientAtoms(2, 4, true);
    Compound argon(LayerDefaults{}, 18, 1.0, 1);
    argon.SetGas();
    const Compound be(LayerDefaults{}, 4, 0.0, 1), gold(LayerDefaults{}, 79, 0.0, 1);
    struct Case { const char* what; int Z, N; double E; const Compound& material; } cases[] = {
        {"36S in Be", 16, 20, 100.0, be},       {"p in Be", 1, 0, 200.0, be},
        {"238U in mylar", 92, 146, 300.0, mylar}, {"40Ar in Ar gas", 18, 22, 50.0, argon},
        {"48Ca in Au", 20, 28, 5.0, gold},
    };
    for (const Case& c : cases)
        for (int model : {0, 1})
            for (int method : {0, 1}) {
                SCOPED_TRACE(testing::Message() << c.what << ", model " << model << ", method " << method);
                const Celement ion(c.Z, c.N, c.Z, 0);
                const double range = RangeInMaterial(ion, c.E, c.material);
                LayerEnergyStraggling layer(Global().options, Global().nuclear, ion, c.material, model, method);
                std::vector<double> energies;
                for (int j = 0; j <= 16; ++j)
                    energies.push_back(c.E * (0.8 + 0.025 * j));
                for (int j = 16; j >= 0; j -= 3)
                    energies.push_back(c.E * (0.8 + 0.025 * j));
                energies.push_back(c.E);
                energies.push_back(c.E);
                for (double fraction : {0.0, 1e-5, 0.05, 0.3, 0.97, 1.5})
                    for (double E : energies) {
                        const double t = fraction * range;
                        const double alone = EnergyStragglingInMaterial(ion, E, c.material, t, model, method);
                        EXPECT_EQ(std::bit_cast<std::uint64_t>(layer.Spread(E, t)), std::bit_cast<std::uint64_t>(alone))
                            << E << " MeV/u, " << fraction << " of the range";
                    }
            }
}

// After's kept entrance gives the round trip a walk started at the same energy corrects by.
TEST(LayerEnergyLoss, EntranceRoundTripIsTheWalksCorrection)
{
    test::InstalledSession state;
    const Celement ion(20, 28, 20, 0);
    const Compound be(LayerDefaults{}, 4, 0.0, 1);
    LayerEnergyLoss layer(Global().options, Global().nuclear, ion, be);
    LayerEnergyLoss walk(Global().options, Global().nuclear, ion, be);
    double correction = 0.0;
    EXPECT_FALSE(layer.EntranceRoundTrip(100.0, correction));   // nothing read yet
    for (double E : {1.0, 35.7, 100.0, 140.0, 999.0}) {
        const double after = layer.After(E, 0.05);
        ASSERT_GT(after, 0.0);
        ASSERT_TRUE(layer.EntranceRoundTrip(E, correction)) << E;
        walk.StartWalk(E, 1.0);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(correction), std::bit_cast<std::uint64_t>(walk.WalkCorrection())) << E;
        EXPECT_FALSE(layer.EntranceRoundTrip(E * 1.5, correction)) << E;   // another entrance
    }
    // An ion that stops in the layer at a new entrance energy has no round trip read.
    EXPECT_EQ(layer.After(2.0, 1.0e6), 0.0);
    EXPECT_FALSE(layer.EntranceRoundTrip(2.0, correction));
}

TEST(EnergyStragglingInMaterial, NoStragglingModelGivesZeroEverywhere)
{
    test::InstalledSession state;
    state.state().options.option.Mechanism_EnergyStraggling = 2;
    const Celement ion(18, 22, 18, 0);
    const Compound be(LayerDefaults{}, 4, 0.0, 1);
    for (int method : {0, 1})
        EXPECT_EQ(EnergyStragglingInMaterial(ion, 100.0, be, 200.0, -1, method), 0.0);
    // The range table built now has no range-variance column.
    EXPECT_EQ(RangeStragglingInMaterial(ion, 100.0, be), 0.0);
    EXPECT_EQ(EnergyStragglingFromRangeStraggling(ion, 100.0, be, 200.0), 0.0);
}

// Range straggling of protons in water within 10 % of sigma_R = 0.012 R^0.935 (R in cm; T. Bortfeld, Med.
// Phys. 24 (1997) 2024, a fit to the straggling of ICRU Report 49).
TEST(RangeStragglingInMaterial, ProtonsInWaterFollowBortfeld)
{
    test::InstalledSession state;
    state.state().options.option.Mechanism_EnergyStraggling = 1;
    const Celement proton(1, 0, 1, 0);
    const Compound water = test::WaterLayer();
    for (double E : {50.0, 100.0, 150.0, 200.0}) {
        const double R_cm = RangeInMaterial(proton, E, water) / 1000.0;
        const double expected = 0.012 * std::pow(R_cm, 0.935) * 1000.0;
        EXPECT_NEAR(RangeStragglingInMaterial(proton, E, water), expected, 0.1 * expected) << E;
    }
    EXPECT_EQ(RangeStragglingInMaterial(proton, 0.0, water), 0.0);
    // Below the table's first energy the spread falls linearly to 0.
    const double first = RangeStragglingInMaterial(proton, 0.001, water);
    EXPECT_NEAR(RangeStragglingInMaterial(proton, 0.0005, water), first / 2.0, 1e-12 * first);
    // Ions of one Z share a table; their range spreads scale with the root of the mass.
    const Celement ca40(20, 20, 20, 0), ca48(20, 28, 20, 0);
    const Compound be(LayerDefaults{}, 4, 0.0, 1);
    EXPECT_NEAR(RangeStragglingInMaterial(ca48, 100.0, be) / RangeStragglingInMaterial(ca40, 100.0, be),
                std::sqrt(ca48.GetBareIonMass(CurrentNuclearData(),
                                              CurrentOptions().option) / ca40.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option)), 1e-12);
    // Beyond the table's last energy the spread keeps growing.
    EXPECT_GT(RangeStragglingInMaterial(proton, 80000.0, water),
              RangeStragglingInMaterial(proton, 50000.0, water));
}
