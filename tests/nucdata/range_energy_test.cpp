#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/range_energy.h"

#include "eloss/stopping.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/RangeTableCache.h"
#include "nucdata/energy_straggling.h"
#include "nucdata/kinematics.h"
#include "nucdata/stopping_power.h"
#include "session/Session.h"
#include "water_layer.h"
#include "support/installed_session.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace zefo;

namespace {
Compound water() { return test::WaterLayer(); }

const RangeTableCache& cache() { return *Global().nuclear.rangeTables; }
const RangeTable& foundTable() { return cache().Slot(cache().FoundIndex()); }

// Row j of a table as the ion reads it: m (R + ln m G), m = Mp / A_tab, G the mass-slope column.
double ionRow(const RangeTable& table, const Celement& ion, int j)
{
    const double m = ion.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option) / table.massNumber;
    return m * (table.range[j] + std::log(m) * table.massSlope[j]);
}
} // namespace

TEST(EnergyGrid, HoldsTheTabulationEnergies)
{
    const auto& E = EnergyGrid();
    EXPECT_EQ(E.size(), 268u);
    EXPECT_EQ(E[0], 0.001);
    EXPECT_EQ(E[5], 0.015);
    EXPECT_EQ(E[6], 0.02);
    EXPECT_EQ(E[40], 2.5);      // E41
    EXPECT_EQ(E[41], 3.0);
    EXPECT_EQ(E[55], 10.0);
    EXPECT_EQ(E[56], 11.0);
    EXPECT_EQ(E[228], 5500.0);
    EXPECT_EQ(E[229], 6000.0);
    EXPECT_EQ(E[267], 50000.0);  // E268
    for (int k = 1; k < 268; ++k)
        EXPECT_GT(E[k], E[k - 1]) << k;
}

// Protons in liquid water, NIST PSTAR CSDA ranges (ICRU Report 49), g/cm2, with the proton's physical mass
// (the table energy is E / Mp in MeV/u): 2 % from 30 MeV; 4 % at 10 MeV, where the water of elements (Bragg
// additivity, I = 69 eV against ICRU 90's 78 eV) and ZBL's low-energy stopping make the range 3.4 % short.
TEST(RangeInMaterial, ProtonsInWaterAgreeWithPstar)
{
    test::InstalledSession state;
    const Celement proton(1, 0, 1, 0);
    const Compound h2o = water();
    const double Mp = proton.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
    struct Row { double E_MeV, csda, tolerance; } rows[] = {
        {10.0, 0.1230, 0.04}, {30.0, 0.8853, 0.02}, {100.0, 7.718, 0.02}, {300.0, 51.45, 0.02}, {1000.0, 325.4, 0.02},
    };
    for (int model : {0, 1, 2, 3}) {
        state.state().options.option.Mechanism_EnergyLoss = model;
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << "model " << model << ", " << row.E_MeV << " MeV");
            const double expected = row.csda * 1000.0;
            EXPECT_NEAR(RangeInMaterial(proton, row.E_MeV / Mp, h2o), expected, row.tolerance * expected);
        }
    }
}

TEST(RangeInMaterial, InterpolationBranches)
{
    test::InstalledSession state;
    const Celement ion(18, 22, 18, 0);
    const Compound aluminium(LayerDefaults{}, 13, 100.0, 1);
    const auto& E = EnergyGrid();
    const double R1 = RangeInMaterial(ion, E[0], aluminium);
    const RangeTable& table = foundTable();
    const auto row = [&](int j) { return ionRow(table, ion, j); };
    EXPECT_DOUBLE_EQ(R1, row(0));                                                 // E1: interpolation
    EXPECT_DOUBLE_EQ(RangeInMaterial(ion, E[0] / 2, aluminium), row(0) / 2);
    EXPECT_DOUBLE_EQ(RangeInMaterial(ion, E[267], aluminium), row(267));         // E268
    EXPECT_DOUBLE_EQ(RangeInMaterial(ion, E[100], aluminium), row(100));         // grid points exact
    // Beyond E268 the power law through the last two rows continues the table.
    const double p = std::log(row(267) / row(266)) / std::log(E[267] / E[266]);
    EXPECT_NEAR(RangeInMaterial(ion, 2.0 * E[267], aluminium), row(267) * std::pow(2.0, p), 1e-9 * row(267));
    EXPECT_EQ(RangeInMaterial(ion, 0.0, aluminium), 0.0);
    EXPECT_EQ(RangeInMaterial(ion, -3.0, aluminium), 0.0);
    EXPECT_EQ(SignedRangeInMaterial(ion, -100.0, aluminium), -RangeInMaterial(ion, 100.0, aluminium));
    EXPECT_EQ(SignedRangeInMaterial(ion, 100.0, aluminium), RangeInMaterial(ion, 100.0, aluminium));
}

// The inverse range is the exact inverse of the range's interpolation (the parabola on the swapped axes
// alone misses it by up to 1e-3 below 10 MeV/u): 1e-9 everywhere, inside, below and above the table.
TEST(EnergyFromRange, InvertsTheRange)
{
    test::InstalledSession state;
    struct Case { int Z, N; Compound material; } cases[] = {
        {1, 0, water()},
        {6, 6, Compound(LayerDefaults{}, 4, 1.0, 1)},
        {54, 78, Compound(LayerDefaults{}, 13, 1.0, 1)},
        {92, 146, Compound(LayerDefaults{}, 79, 1.0, 1)},
    };
    for (int model : {0, 2}) {
        state.state().options.option.Mechanism_EnergyLoss = model;
        for (const auto& c : cases) {
            const Celement ion(c.Z, c.N, c.Z, 0);
            for (double E : {0.0004, 0.001, 0.0013, 0.017, 0.3, 2.5, 2.51, 7.77, 99.0, 1234.5, 49999.0, 50000.0, 65000.0}) {
                const double R = RangeInMaterial(ion, E, c.material);
                EXPECT_NEAR(EnergyFromRange(ion, R, c.material), E, 1e-9 * E) << "Z " << c.Z << ", " << E << " MeV/u";
            }
            EXPECT_EQ(EnergyFromRange(ion, 0.0, c.material), 0.0);
            EXPECT_EQ(EnergyFromRange(ion, -1.0, c.material), 0.0);
        }
    }
}

TEST(EnergyFromRange, CurrentTableReportsTheBracketingRow)
{
    test::InstalledSession state;
    const Celement ion(8, 8, 8, 0);
    const Compound carbon(LayerDefaults{}, 6, 1.0, 1);
    const double R = RangeInMaterial(ion, 100.0, carbon);
    const RangeTable& table = foundTable();
    int row = -1;
    EXPECT_NEAR(EnergyFromRangeInCurrentTable(ion, R, row), 100.0, 1e-4 * 100.0);
    ASSERT_GT(row, 0);
    EXPECT_LT(ionRow(table, ion, row - 1), R);
    EXPECT_GE(ionRow(table, ion, row), R * (1.0 - 1e-12));
    EnergyFromRangeInCurrentTable(ion, ionRow(table, ion, 0) / 2, row);   // below the table
    EXPECT_EQ(row, 0);
    EnergyFromRangeInCurrentTable(ion, ionRow(table, ion, 267) * 2, row);   // above it
    EXPECT_EQ(row, 0);
}

TEST(EnergyAfterMaterial, ThinThickAndBackwardLayers)
{
    test::InstalledSession state;
    const Celement ion(36, 50, 36, 0);
    const Compound silicon(LayerDefaults{}, 14, 1.0, 1);
    EXPECT_EQ(EnergyAfterMaterial(ion, 123.456, silicon, 0.0), 123.456);   // exactly E
    EXPECT_EQ(EnergyAfterMaterial(ion, 0.0, silicon, 10.0), 0.0);
    EXPECT_EQ(EnergyAfterMaterial(ion, -5.0, silicon, 10.0), 0.0);
    const Celement nothing(0, 0, 0, 0);
    EXPECT_EQ(EnergyAfterMaterial(nothing, 50.0, silicon, 10.0), 50.0);   // no ion charge, no loss

    const double E = 150.0;
    const double R = RangeInMaterial(ion, E, silicon);
    const double t = 0.4 * R;
    const double after = EnergyAfterMaterial(ion, E, silicon, t);
    EXPECT_GT(after, 0.0);
    EXPECT_LT(after, E);
    // The energy behind the layer has the range left over.
    EXPECT_NEAR(RangeInMaterial(ion, after, silicon), R - t, 1e-4 * R);
    // Crossing the layer backwards returns to the energy in front of it.
    EXPECT_NEAR(EnergyAfterMaterial(ion, after, silicon, -t), E, 1e-4 * E);
    // Splitting a layer does not change the energy behind it.
    const double twoSteps = EnergyAfterMaterial(ion, EnergyAfterMaterial(ion, E, silicon, 0.3 * t), silicon, 0.7 * t);
    EXPECT_NEAR(twoSteps, after, 1e-9 * E);
    // A layer thicker than the range stops the ion.
    EXPECT_EQ(EnergyAfterMaterial(ion, E, silicon, 1.01 * R), 0.0);

    Compound layer(LayerDefaults{}, 14, 0.0, 3);
    layer.SetThickness(t, 3);
    EXPECT_DOUBLE_EQ(EnergyAfterCompound(ion, E, layer), after);
}

TEST(MomentumAfterMaterial, FollowsTheEnergyThroughTheLayer)
{
    test::InstalledSession state;
    Options& options = state.state().options;
    NuclearData& data = state.state().nuclear;
    const auto MomentumAfterMaterial = [&](const Celement& ion, double p, const Compound& layer, double t) {
        return zefo::MomentumAfterMaterial(options, data, ion, p, layer, t);
    };
    const Celement ion(20, 28, 20, 0);
    const Compound beryllium(LayerDefaults{}, 4, 1.0, 1);
    const double E = 80.0;
    const double p = MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), ion, E, 0.0);
    const double t = 0.3 * RangeInMaterial(ion, E, beryllium);
    const double after = MomentumAfterMaterial(ion, p, beryllium, t);
    // The energy behind the layer, as a momentum (to the rounding of the momentum-energy round trip).
    EXPECT_NEAR(after, MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), ion,
                                                    EnergyAfterMaterial(ion, E, beryllium,
                                                            t), 0.0), 1e-9 * p);
    // Backwards through the same layer: the momentum in front of it again.
    EXPECT_NEAR(MomentumAfterMaterial(ion, after, beryllium, -t), p, 1e-4 * p);
    // An ion that does not move or stops in the layer has no momentum behind it.
    EXPECT_EQ(MomentumAfterMaterial(ion, 0.0, beryllium, t), 0.0);
    EXPECT_EQ(MomentumAfterMaterial(ion, -p, beryllium, t), 0.0);
    EXPECT_EQ(MomentumAfterMaterial(ion, p, beryllium, 4.0 * t), 0.0);
}

TEST(EnergyBeforeMaterial, SignedResults)
{
    test::InstalledSession state;
    const Celement ion(20, 28, 20, 0);
    const Compound beryllium(LayerDefaults{}, 4, 1.0, 1);
    const double E = 80.0;
    const double R = RangeInMaterial(ion, E, beryllium);
    const double t = 0.3 * R;
    const double after = EnergyAfterMaterial(ion, E, beryllium, t);
    // A positive energy gives the energy behind the layer.
    EXPECT_DOUBLE_EQ(EnergyBeforeMaterial(ion, E, beryllium, t), after);
    // An ion that stops: minus the energy whose range is the excess thickness.
    const double excess = 0.1 * R;
    EXPECT_NEAR(EnergyBeforeMaterial(ion, E, beryllium, R + excess), -EnergyFromRange(ion, excess, beryllium), 1e-12);
    // A negative energy asks for the energy in front of the layer: negative for a positive thickness.
    EXPECT_NEAR(EnergyBeforeMaterial(ion, -after, beryllium, t), -E, 1e-4 * E);
    EXPECT_NEAR(EnergyBeforeMaterial(ion, -after, beryllium, -t), E, 1e-4 * E);
    // Zero counts as a very small negative energy.
    EXPECT_LT(EnergyBeforeMaterial(ion, 0.0, beryllium, t), 0.0);
}

TEST(RangeTableCache, IonsOfOneZShareATableScaledByMass)
{
    test::InstalledSession state;
    const Celement u238(92, 146, 92, 0);
    const Celement u235(92, 143, 92, 0);
    const Compound carbon(LayerDefaults{}, 6, 1.0, 1);
    const double R238 = RangeInMaterial(u238, 300.0, carbon);
    const int slot = cache().FoundIndex();
    const double R235 = RangeInMaterial(u235, 300.0, carbon);
    EXPECT_EQ(cache().FoundIndex(), slot);
    EXPECT_EQ(cache().RingIndex(), slot);   // nothing built for the second isotope
    // In proportion to the mass, but for the nuclear stopping's own mass dependence (1e-7 at 300 MeV/u).
    EXPECT_NEAR(R238 / R235, u238.GetBareIonMass(CurrentNuclearData(),
                                                 CurrentOptions().option) / u235.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option), 1e-6);
}

// The shared table is that of the element's range-table mass whichever isotope asked first, so what an ion
// gets never depends on the ions before it: 48Ca in gold, first and after 40Ca and 44Ca, to 1e-9 (the range at
// 0.1 and 1 MeV/u, the energy behind a layer, the range spread).
TEST(RangeTableCache, ResultsDoNotDependOnTheIsotopesAskedBefore)
{
    test::InstalledSession outer;   // the records below read the options while they are built
    const Celement ca48(20, 28, 20, 0);
    const Compound gold(LayerDefaults{}, 79, 1.0, 1);
    struct Results { double range01, range1, after, spread; };
    const auto ask = [&](const std::vector<Celement>& before) {
        test::InstalledSession state;
        for (const Celement& other : before)
            RangeInMaterial(other, 1.0, gold);
        return Results{RangeInMaterial(ca48, 0.1, gold), RangeInMaterial(ca48, 1.0, gold),
                       EnergyAfterMaterial(ca48, 1.0, gold, 0.5 * RangeInMaterial(ca48, 1.0, gold)),
                       RangeStragglingInMaterial(ca48, 1.0, gold)};
    };
    const Results first = ask({});
    const Results later = ask({Celement(20, 20, 20, 0), Celement(20, 24, 20, 0)});
    EXPECT_NEAR(later.range01, first.range01, 1e-9 * first.range01);
    EXPECT_NEAR(later.range1, first.range1, 1e-9 * first.range1);
    EXPECT_NEAR(later.after, first.after, 1e-9 * first.after);
    EXPECT_NEAR(later.spread, first.spread, 1e-9 * first.spread);
}

// An isotope far from the table's mass reads its range from the shared table as if the table were its own:
// the range ratio of 78Ni and 48Ni to 59Ni (the table's) in gold against the ratio of fine-step integrals of
// their own stopping powers (which differ by the nuclear stopping): 0.4 % at 0.1 MeV/u, 0.15 % at 1 MeV/u and
// 0.05 % at 10 MeV/u (the table's mass slope is linear in ln M). Scaling by the mass alone misses by 4.8 %, 1.6 %
// and 0.3 % for 78Ni.
TEST(RangeTableCache, SharedTablesHoldForDistantIsotopes)
{
    test::InstalledSession state;
    const Compound gold(LayerDefaults{}, 79, 1.0, 1);
    const auto integral = [&](const Celement& ion, double E) {   // Mp x integral of dE / S(E), trapezoids in ln E
        constexpr int kSteps = 4000;
        const double Mp = ion.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
        const double low = std::log(1e-4), h = (std::log(E) - low) / kSteps;
        double sum = 0.0;
        for (int i = 0; i <= kSteps; ++i) {
            const double e = std::exp(low + i * h);
            const double f = e / StoppingPowerOfIon(state.state().options.option, ion.GetZ(), Mp, gold, e, 2);
            sum += (i == 0 || i == kSteps) ? 0.5 * f : f;
        }
        return Mp * sum * h;
    };
    const Celement ni59(28, 31, 28, 0), ni78(28, 50, 28, 0), ni48(28, 20, 28, 0);
    for (const Celement& ion : {ni78, ni48})
        for (double E : {0.1, 1.0, 10.0}) {
            SCOPED_TRACE(testing::Message() << "A " << ion.GetZ() + ion.GetN() << " at " << E << " MeV/u");
            const double table = RangeInMaterial(ion, E, gold) / RangeInMaterial(ni59, E, gold);
            const double own = integral(ion, E) / integral(ni59, E);
            EXPECT_NEAR(table, own, (E < 0.5 ? 4e-3 : E < 5.0 ? 1.5e-3 : 5e-4) * own);
        }
}

TEST(RangeTableCache, ModelOptionsBuildNewTablesAndKeepTheOld)
{
    test::InstalledSession state;
    const Celement ion(10, 10, 10, 0);
    const Compound aluminium(LayerDefaults{}, 13, 1.0, 1);
    state.state().options.option.Mechanism_EnergyLoss = 2;
    const double R2 = RangeInMaterial(ion, 50.0, aluminium);
    const int slot2 = cache().FoundIndex();
    EXPECT_EQ(slot2, 1);   // the first table goes into slot 1
    state.state().options.option.Mechanism_EnergyLoss = 0;
    RangeInMaterial(ion, 50.0, aluminium);
    EXPECT_EQ(cache().FoundIndex(), 2);
    state.state().options.option.Mechanism_EnergyStraggling = 0;
    RangeInMaterial(ion, 50.0, aluminium);
    EXPECT_EQ(cache().FoundIndex(), 3);
    EXPECT_EQ(cache().Slot(3).modelKey, 0);
    state.state().options.option.Mechanism_EnergyLoss = 2;
    state.state().options.option.Mechanism_EnergyStraggling = 1;
    EXPECT_EQ(RangeInMaterial(ion, 50.0, aluminium), R2);
    EXPECT_EQ(cache().FoundIndex(), slot2);
    EXPECT_EQ(cache().RingIndex(), 3);
    EXPECT_EQ(cache().Slot(slot2).modelKey, 12);
}

TEST(RangeTableCache, TheRingOverwritesTheOldestTable)
{
    test::InstalledSession state;
    const Compound carbon(LayerDefaults{}, 6, 1.0, 1);
    // 100 distinct ions fill slots 1..99 and then slot 0; the 101st replaces slot 1, the 102nd slot 2.
    for (int Z = 1; Z <= 102; ++Z) {
        RangeInMaterial(Celement(Z, Z, Z, 0), 100.0, carbon);
        EXPECT_EQ(cache().FoundIndex(), Z % RangeTableCache::kSlots) << Z;
    }
    EXPECT_EQ(cache().Slot(1).ionZ, 101);
    EXPECT_EQ(cache().Slot(2).ionZ, 102);
    EXPECT_EQ(cache().Slot(3).ionZ, 3);
}

// An ion with Z outside 1..200 is stored and looked up under the clamped Z: its table is built once.
TEST(RangeTableCache, ClampedZIsNotRebuiltOnEveryCall)
{
    test::InstalledSession state;
    const Celement noCharge(0, 1, 0, 0);
    const Compound carbon(LayerDefaults{}, 6, 1.0, 1);
    RangeInMaterial(noCharge, 10.0, carbon);
    const int ring = cache().RingIndex();
    EXPECT_EQ(cache().Slot(ring).ionZ, 1);
    RangeInMaterial(noCharge, 20.0, carbon);
    RangeInMaterial(noCharge, 30.0, carbon);
    EXPECT_EQ(cache().RingIndex(), ring);
}

TEST(RangeTableCache, MaterialsAreComparedByComposition)
{
    test::InstalledSession state;
    const Celement ion(6, 6, 6, 0);
    Compound h2o = water();
    RangeInMaterial(ion, 10.0, h2o);
    const int slot = cache().FoundIndex();
    Compound thickWater = water();
    thickWater.SetThickness(500.0, 1);   // the thickness is no part of the composition
    RangeInMaterial(ion, 10.0, thickWater);
    EXPECT_EQ(cache().FoundIndex(), slot);
    Compound steam = water();
    steam.SetGas();
    RangeInMaterial(ion, 10.0, steam);
    const int steamSlot = cache().FoundIndex();
    EXPECT_NE(steamSlot, slot);
    // The comparison allows 1 % in the density: such a layer finds the table, past the last one found.
    Compound denserWater = water();
    denserWater.SetDensity(1.005 * h2o.GetDensity());
    RangeInMaterial(ion, 10.0, denserWater);
    EXPECT_EQ(cache().FoundIndex(), slot);
    // Another atom count is another material; the gas layer is still found after it.
    Compound peroxide = water();
    ASSERT_TRUE(peroxide.SetIngredientAtoms(1, 2, true));
    RangeInMaterial(ion, 10.0, peroxide);
    EXPECT_NE(cache().FoundIndex(), slot);
    EXPECT_NE(cache().FoundIndex(), steamSlot);
    RangeInMaterial(ion, 10.0, steam);
    EXPECT_EQ(cache().FoundIndex(), steamSlot);
}

// The Hubert tables of a solid start from the library's range at 2.5 MeV/u; a gas uses the ordinary sum.
TEST(RangeTableCache, HubertTablesAreAnchoredAtTwoAndAHalfMeVu)
{
    test::InstalledSession state;
    state.state().options.option.Mechanism_EnergyLoss = 0;
    const Celement ion(26, 30, 26, 0);
    const Compound h2o = water();
    RangeInMaterial(ion, 10.0, h2o);
    const RangeTable& table = foundTable();
    const double anchor = h2o.GetElementWeight(0) * GetRangeBinR(26, 1) + h2o.GetElementWeight(1) * GetRangeBinR(26, 8);
    EXPECT_NEAR(table.range[40], anchor, 1e-12 * anchor);
    for (int k = 1; k < 268; ++k)
        EXPECT_GT(table.range[k], table.range[k - 1]) << k;
    // Above the anchor the rows are the anchor plus the integrals of the stopping power.
    const double integral = RangeSegmentIntegral(ion, 41, h2o);
    EXPECT_NEAR(table.range[41] - table.range[40], integral, 1e-12 * integral);
}

TEST(RangeTableCache, VarianceColumnIsCumulative)
{
    test::InstalledSession state;
    const Celement ion(8, 8, 8, 0);
    const Compound carbon(LayerDefaults{}, 6, 1.0, 1);
    RangeInMaterial(ion, 10.0, carbon);
    const RangeTable& table = foundTable();
    EXPECT_GT(table.variance[0], 0.0);
    for (int k = 1; k < 268; ++k)
        EXPECT_GT(table.variance[k], table.variance[k - 1]) << k;
    // Without energy straggling the column stays empty.
    state.state().options.option.Mechanism_EnergyStraggling = 2;
    RangeInMaterial(ion, 10.0, carbon);
    for (double v : foundTable().variance)
        EXPECT_EQ(v, 0.0);
}

// Heavy ions from 1 MeV/u through the join of the default model (10-30 MeV/u) to 1 GeV/u: the range gained
// between two energies is the integral of Mp dE / S(E) (S per mg/cm2 of the ion's mass Mp), here by Simpson's
// rule on 4000 intervals in ln E. The table integrates on its grid and interpolates with parabolas: 0.3 %.
TEST(RangeInMaterial, HeavyIonRangesIntegrateTheStoppingThroughTheJoin)
{
    test::InstalledSession state;
    state.state().options.option.Mechanism_EnergyLoss = 2;
    struct Ion { const char* name; int Z, N; } ions[] = {{"Xe", 54, 78}, {"Pb", 82, 126}, {"U", 92, 146}};
    struct Target { const char* name; Compound material; } targets[] = {
        {"C", Compound(LayerDefaults{}, 6, 1.0, 1)},
        {"Al", Compound(LayerDefaults{}, 13, 1.0, 1)},
        {"Au", Compound(LayerDefaults{}, 79, 1.0, 1)},
        {"Ar gas", Compound(LayerDefaults{}, 18, 1.0, 1)},
    };
    targets[3].material.SetGas();
    for (const auto& ion : ions)
        for (const auto& target : targets) {
            const Celement projectile(ion.Z, ion.N, ion.Z, 0);
            const double Mp = projectile.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
            const auto gained = [&](double E1, double E2) {
                constexpr int kIntervals = 4000;
                const double h = std::log(E2 / E1) / kIntervals;
                const auto f = [&](double lnE) {
                    const double E = std::exp(lnE);
                    return Mp * E / StoppingPowerInCompound(projectile, target.material, E, -1);
                };
                double sum = f(std::log(E1)) + f(std::log(E2));
                for (int i = 1; i < kIntervals; ++i)
                    sum += (i % 2 ? 4.0 : 2.0) * f(std::log(E1) + i * h);
                return sum * h / 3.0;
            };
            for (const auto& [E1, E2] : {std::pair{1.0, 10.0}, {5.0, 20.0}, {10.0, 30.0}, {20.0, 100.0}, {30.0, 1000.0}}) {
                SCOPED_TRACE(testing::Message() << ion.name << " in " << target.name << ", " << E1 << " to " << E2
                                                << " MeV/u");
                const double expected = gained(E1, E2);
                const double table =
                    RangeInMaterial(projectile, E2, target.material) - RangeInMaterial(projectile, E1, target.material);
                EXPECT_NEAR(table, expected, 0.003 * expected);
            }
        }
}

// Bad input never reaches a transport as NaN: an energy, range or thickness that is NaN or infinite gives the
// values of an energy or range of 0 (no range, an ion that stops, no spread); a negative energy gives 0 as
// before; a thickness of 0 leaves the energy as it is.
TEST(RangeInMaterial, BadInputGivesTheErrorValuesNotNaN)
{
    test::InstalledSession state;
    const Celement ion(92, 146, 92, 0);
    const Compound carbon(LayerDefaults{}, 6, 1.0, 1);
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    for (double E : {nan, inf, -inf, -3.0}) {
        SCOPED_TRACE(E);
        EXPECT_EQ(RangeInMaterial(ion, E, carbon), 0.0);
        EXPECT_EQ(EnergyFromRange(ion, E, carbon), 0.0);
        EXPECT_EQ(EnergyAfterMaterial(ion, E, carbon, 10.0), 0.0);
        EXPECT_EQ(RangeStragglingInMaterial(ion, E, carbon), 0.0);
        EXPECT_EQ(EnergyStragglingInMaterial(ion, E, carbon, 10.0, 1, 0), 0.0);
        EXPECT_EQ(EnergyStragglingInMaterial(ion, E, carbon, 10.0, 1, 1), 0.0);
        for (int model = 0; model <= 3; ++model)
            EXPECT_EQ(StoppingPowerInCompound(ion, carbon, E, model), 0.0) << model;
        EXPECT_FALSE(std::isnan(EnergyBeforeMaterial(ion, E, carbon, 10.0)));
        EXPECT_FALSE(std::isnan(SignedRangeInMaterial(ion, E, carbon)));
    }
    // A thickness that is not a number: no exit energy and no spread. An infinite one stops the ion like any
    // layer thicker than the range: the spread from the range straggling is that of such a layer, the
    // stepwise one 0 (its first step already stops the ion, as in a layer of 128 ranges, whose 64 steps are
    // two ranges each; with 64 ranges the first step would end where the ion stops, and the rounding of the
    // range table would decide).
    EXPECT_EQ(EnergyStragglingInMaterial(ion, 100.0, carbon, nan, 1, 0), 0.0);
    EXPECT_EQ(EnergyStragglingInMaterial(ion, 100.0, carbon, nan, 1, 1), 0.0);
    const double range = RangeInMaterial(ion, 100.0, carbon);
    for (double t : {nan, inf, -inf}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(EnergyAfterMaterial(ion, 100.0, carbon, t), 0.0);
        EXPECT_FALSE(std::isnan(EnergyBeforeMaterial(ion, 100.0, carbon, t)));
        for (int method : {0, 1}) {
            const double spread = EnergyStragglingInMaterial(ion, 100.0, carbon, t, 1, method);
            EXPECT_TRUE(std::isfinite(spread)) << method;
            if (t > 0.0) {
                EXPECT_EQ(spread, EnergyStragglingInMaterial(ion, 100.0, carbon, (method == 0 ? 2.0 : 128.0) * range,
                                                             1, method))
                    << method;
            }
        }
    }
    int row = -1;
    EXPECT_EQ(EnergyFromRangeInCurrentTable(ion, nan, row), 0.0);
    EXPECT_EQ(row, 0);
    // Beyond the tables (above 50 GeV/u) the range and the energy behind a layer stay finite.
    EXPECT_GT(RangeInMaterial(ion, 80000.0, carbon), RangeInMaterial(ion, 50000.0, carbon));
    const double after = EnergyAfterMaterial(ion, 80000.0, carbon, 1000.0);
    EXPECT_GT(after, 70000.0);
    EXPECT_LT(after, 80000.0);
}

// The energy losses of one ion in one layer with the table looked up once are those of EnergyAfterMaterial,
// bit for bit, on every branch (no loss, bad input, the ion stopping, beyond the table, backwards), for an
// isotope other than the table's, and while other tables are looked up in between (the cache's found slot
// is then another one). Consecutive rows share their entrance energy, so the entrance read kept from the call
// before serves a thin layer, a thick one, one the ion stops in and one it just gets through, in turn.
TEST(LayerEnergyLoss, GivesEnergyAfterMaterialBitForBit)
{
    test::InstalledSession state;
    const Compound silicon(LayerDefaults{}, 14, 1.0, 1);
    const Compound carbon(LayerDefaults{}, 6, 1.0, 1);
    const Celement uranium(92, 146, 92, 0);
    const Celement lightArgon(18, 14, 18, 0);   // far from the table's mass: the mass slope matters
    const Celement nothing(0, 0, 0, 0);
    const double nan = std::nan("");
    struct Row {
        const char* what;
        double E, t;
    };
    for (const Celement* ion : {&uranium, &lightArgon, &nothing}) {
        const double R = RangeInMaterial(*ion, 150.0, silicon);
        const Row rows[] = {
            {"thin layer", 150.0, 0.01 * R},
            {"thick layer", 150.0, 0.9 * R},
            {"the ion stops", 150.0, 1.01 * R},
            {"exactly the range", 150.0, R},
            {"no thickness", 150.0, 0.0},
            {"backwards", 80.0, -0.2 * R},
            {"below the table", 0.0005, 1e-6},
            {"above the table", 60000.0, 0.1 * R},
            {"no energy", 0.0, 1.0},
            {"negative energy", -5.0, 1.0},
            {"energy not a number", nan, 1.0},
            {"thickness not a number", 150.0, nan},
            {"infinite thickness", 150.0, HUGE_VAL},
        };
        RangeInMaterial(*ion, 100.0, carbon);   // built before, looked up between the calls below
        LayerEnergyLoss layer(Global().options, Global().nuclear, *ion, silicon);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.what) + ", Z " + std::to_string(ion->GetZ()));
            const double expected = EnergyAfterMaterial(*ion, row.E, silicon, row.t);
            RangeInMaterial(*ion, 100.0, carbon);
            const double found = layer.After(row.E, row.t);
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(found));
            else
                EXPECT_EQ(found, expected);   // exact: the same arithmetic on the same table
            // The other readings of the layer, with the row's thickness as the range asked for.
            const double before = EnergyBeforeMaterial(*ion, row.E, silicon, row.t);
            const double fromRange = EnergyFromRange(*ion, row.t, silicon);
            RangeInMaterial(*ion, 100.0, carbon);
            EXPECT_EQ(std::isnan(before), std::isnan(layer.Before(row.E, row.t)));
            if (!std::isnan(before)) {
                EXPECT_EQ(layer.Before(row.E, row.t), before);
            }
            EXPECT_EQ(layer.EnergyFromRange(row.t), fromRange);
        }
    }
}

// After takes the row of its entrance before as the start of the search for the next entrance's row, and
// the search for the remaining range's row starts from the entrance's: a row a few rows away is walked to,
// one further away is bisected for. Either way the rows and so the energies are EnergyAfterMaterial's, bit
// for bit: entrance energies that creep up and down within a row and across a few rows (the production
// depths of a target), that jump by decades, for layers from a hair to nearly the whole range (the
// remaining range's row from the entrance's row to far below it), for the table's mass and another.
TEST(LayerEnergyLoss, SearchesFromTheRowBeforeGiveEnergyAfterMaterialBitForBit)
{
    test::InstalledSession state;
    const Compound beryllium(LayerDefaults{}, 4, 1.0, 1);
    const Celement sulfur(16, 26, 16, 0);
    const Celement lightArgon(18, 14, 18, 0);   // far from the table's mass: the mass slope matters
    std::vector<double> energies;
    for (double E = 40.0; E < 140.0; E *= 1.003)   // creeping up, a few points per row
        energies.push_back(E);
    for (double E = 140.0; E > 60.0; E /= 1.02)   // and down, a row or so per point
        energies.push_back(E);
    for (const double E : {0.002, 900.0, 0.3, 20000.0, 5.0, 130.0, 131.0, 0.0009})   // decades apart
        energies.push_back(E);
    for (const Celement* ion : {&sulfur, &lightArgon}) {
        const double R = RangeInMaterial(*ion, 150.0, beryllium);
        for (const double share : {1e-6, 0.01, 0.3, 0.9, 0.999}) {
            SCOPED_TRACE(testing::Message() << "Z " << ion->GetZ() << ", share of the range " << share);
            LayerEnergyLoss layer(Global().options, Global().nuclear, *ion, beryllium);
            int through = 0;
            for (const double E : energies) {
                const double expected = EnergyAfterMaterial(*ion, E, beryllium, share * R);
                EXPECT_EQ(layer.After(E, share * R), expected) << E;
                through += expected > 0.0;
            }
            EXPECT_GT(through, share < 0.5 ? 50 : 1);   // and thick layers stop most
        }
    }
}

// A walk through sublayers gives, behind k of them, the energy behind one layer of k sublayers, bit for bit:
// no error builds up from sublayer to sublayer. It ends at 0 once the ion has stopped, and the cases without
// a table (no ion, no energy, no or a bad thickness) walk as a chain of After calls.
TEST(LayerEnergyLoss, WalksThroughSublayersAsOneThickLayer)
{
    test::InstalledSession state;
    const Compound silicon(LayerDefaults{}, 14, 1.0, 1);
    const Celement uranium(92, 146, 92, 0);
    const Celement lightArgon(18, 14, 18, 0);
    const Celement nothing(0, 0, 0, 0);
    struct Row {
        const char* what;
        double E, rangeShare;   // the sublayer as a share of the range at E
        int steps;
    };
    const Row rows[] = {
        {"thin sublayers", 150.0, 0.001, 64},
        {"the ion stops on the way", 150.0, 0.03, 64},
        {"low energy, near the table's start", 0.01, 0.01, 64},
        {"above the table", 60000.0, 0.001, 16},
        {"no energy", 0.0, 0.01, 4},
        {"no thickness", 150.0, 0.0, 4},
    };
    for (const Celement* ion : {&uranium, &lightArgon, &nothing}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.what) + ", Z " + std::to_string(ion->GetZ()));
            const double dt = row.rangeShare * RangeInMaterial(*ion, std::max(row.E, 0.001), silicon);
            LayerEnergyLoss walk(Global().options, Global().nuclear, *ion, silicon);
            LayerEnergyLoss chain(Global().options, Global().nuclear, *ion, silicon);
            walk.StartWalk(row.E, dt);
            double chained = row.E;
            bool stopped = false;
            for (int k = 1; k <= row.steps; ++k) {
                const double next = walk.NextInWalk();
                chained = chain.After(chained, dt);
                if (ion->GetZ() < 1 || !(row.E > 0.0) || !(dt > 0.0)) {
                    EXPECT_EQ(next, chained) << k;
                    continue;
                }
                EXPECT_EQ(next, EnergyAfterMaterial(*ion, row.E, silicon, k * dt)) << k;
                EXPECT_NEAR(next, chained, 1e-10 * row.E) << k;
                if (stopped) {
                    EXPECT_EQ(next, 0.0) << k;
                }
                stopped = stopped || next == 0.0;
            }
            if (std::string(row.what) == "the ion stops on the way" && ion->GetZ() > 0) {
                EXPECT_TRUE(stopped);
            }
        }
    }
}

// A walk keeps its own copy of the table row it reads: another isotope of the element reading the same rows
// of the shared table between its sublayers (which makes those rows for its own mass) leaves the walk's
// energies those of one thick layer, bit for bit.
TEST(LayerEnergyLoss, WalkKeepsItsRowWhileAnotherIsotopeReadsTheTable)
{
    test::InstalledSession state;
    const Compound silicon(LayerDefaults{}, 14, 1.0, 1);
    const Celement ca48(20, 28, 20, 0), ca40(20, 20, 20, 0);
    const double E = 60.0;
    const double dt = 0.004 * RangeInMaterial(ca48, E, silicon);
    LayerEnergyLoss walk(Global().options, Global().nuclear, ca48, silicon);
    LayerEnergyLoss other(Global().options, Global().nuclear, ca40, silicon);
    walk.StartWalk(E, dt);
    for (int k = 1; k <= 64; ++k) {
        const double next = walk.NextInWalk();
        EXPECT_EQ(next, EnergyAfterMaterial(ca48, E, silicon, k * dt)) << k;
        // The lighter isotope at the same energy per u reads the walk's row for its mass.
        const double scaledRange = RangeInMaterial(ca48, next, silicon) * 40.0 / 48.0;
        other.EnergyFromRange(scaledRange);
        other.After(next, dt);
    }
}

// A sweep at one thickness gives the table's energy at the remaining range, E(R(E) - t), bit for bit, and so
// After's energies but for After's correction by the entrance's round trip (about 1e-12 of the energy),
// whichever order the energies come in (rising as a sorted spectrum's, falling, jumping about), across many
// rows of the table and off its ends, where the ion stops and just gets through, for an isotope other than
// the table's, for the cases After answers without the table (its answers then), and while another isotope
// of the element reads the same rows between the points.
TEST(LayerEnergyLoss, SweepGivesTheEnergyAtTheRemainingRangeInAnyOrder)
{
    test::InstalledSession state;
    const Compound silicon(LayerDefaults{}, 14, 1.0, 1);
    const Celement uranium(92, 146, 92, 0);
    const Celement lightArgon(18, 14, 18, 0);   // far from the table's mass: the mass slope matters
    const Celement ca40(20, 20, 20, 0);
    const Celement nothing(0, 0, 0, 0);
    // 0.0004 .. 70000 MeV/u in growing steps: below the table, its first (linear) row, the rows above and
    // beyond its end; with a point exactly on a grid energy.
    std::vector<double> rising;
    for (double E = 0.0004; E < 70000.0; E *= 1.07)
        rising.push_back(E);
    rising.push_back(EnergyGrid()[40]);
    std::sort(rising.begin(), rising.end());
    std::vector<double> falling(rising.rbegin(), rising.rend());
    std::vector<double> jumping;
    for (std::size_t i = 0; i < rising.size(); ++i)
        jumping.push_back(rising[(i * 37) % rising.size()]);
    const double nan = std::nan("");
    for (const Celement* ion : {&uranium, &lightArgon, &ca40, &nothing}) {
        const double R = RangeInMaterial(*ion, 150.0, silicon);
        const double thicknesses[] = {0.01 * R, 0.9 * R, R, 0.0, -0.2 * R, nan};
        for (const double t : thicknesses) {
            for (const std::vector<double>* energies : {&rising, &falling, &jumping}) {
                SCOPED_TRACE("Z " + std::to_string(ion->GetZ()) + ", t " + std::to_string(t) + ", order " +
                             std::to_string(energies == &rising ? 0 : energies == &falling ? 1 : 2));
                LayerEnergyLoss sweep(Global().options, Global().nuclear, *ion, silicon);
                LayerEnergyLoss plain(Global().options, Global().nuclear, *ion, silicon);
                const Celement isotope(ion->GetZ(), ion->GetN() + 4, ion->GetZ(), 0);
                LayerEnergyLoss other(Global().options, Global().nuclear, isotope, silicon);
                sweep.StartSweep(t);
                int got = 0;
                const bool onTable = ion->GetZ() > 0 && t != 0.0 && std::isfinite(t);
                for (const double E : *energies) {
                    const double found = sweep.AfterInSweep(E);
                    const double after = plain.After(E, t);
                    if (!onTable) {
                        if (std::isnan(after))
                            EXPECT_TRUE(std::isnan(found)) << E;
                        else
                            EXPECT_EQ(found, after) << E;
                        continue;
                    }
                    // exact: the same arithmetic on the same rows
                    const double remaining = plain.Range(E) - t;
                    EXPECT_EQ(found, remaining > 0.0 ? plain.EnergyFromRange(remaining) : 0.0) << E;
                    // After's correction, the entrance's round trip: at most 1.03e-12 E on these rows.
                    EXPECT_NEAR(found, after, 2e-12 * E) << E;
                    got += found > 0.0 && found != E;
                    other.After(E, std::isnan(t) ? 1.0 : std::fabs(t));   // the same rows for another mass
                }
                if (ion->GetZ() > 0 && t > 0.0) {
                    EXPECT_GT(got, 10);   // the sweep crossed rows where the ion gets through
                }
            }
        }
    }
}

// The range table's intervals integrated on one integrand, each taking its first point from the interval
// before, and on one that takes the material's target terms at the integration points (kept per material
// for the tables of every ion in it), are those integrated one by one from the options (as the threads that
// share a table do), bit for bit, in a light and a heavy solid (a heavy ion bridged there), a compound and a
// gas, for a light and a heavy ion and for the stopping models with and without the Lindhard-Sorensen term.
// Terms made for another layer are not taken.
TEST(RangeTableCache, IntervalsTakingTheirFirstPointFromTheOneBeforeAreUnchanged)
{
    test::InstalledSession state;
    Compound argon(LayerDefaults{}, 18, 1.0, 1);
    argon.SetGas();
    const Compound layers[] = {Compound(LayerDefaults{}, 4, 100.0, 1), Compound(LayerDefaults{}, 79, 1.0, 1),
                               test::WaterLayer(), argon};
    const RangeTargetTerms otherTerms(Compound(LayerDefaults{}, 82, 1.0, 1));
    for (int model : {0, 2, 3})
        for (const Compound& layer : layers)
            for (const int Zp : {6, 54}) {
                state.state().options.option.Mechanism_EnergyLoss = model;
                const double Mp = 2.3 * Zp;
                const int A = static_cast<int>(Mp);
                const RangeTargetTerms targetTerms(layer);
                EXPECT_TRUE(targetTerms.Of(layer));
                EXPECT_FALSE(otherTerms.Of(layer));
                const RangeIntegrand integrand(Global().options, Zp, Mp, layer);
                const RangeIntegrand onTerms(Global().options, Zp, Mp, layer, &targetTerms);
                RangeIntegrand::Point carry, carryOnTerms;
                for (int b = 1; b < kEnergyGridPoints; ++b) {
                    SCOPED_TRACE(testing::Message() << "model " << model << ", Z " << Zp << " in Z "
                                                    << layer.GetElementZ(0) << ", interval " << b);
                    const RangeSegment carried = RangeSegmentOf(integrand, b, A, &carry);
                    const RangeSegment taken = RangeSegmentOf(onTerms, b, A, &carryOnTerms);
                    const RangeSegment alone = RangeSegmentOf(Global().options, Zp, Mp, b, layer, A);
                    EXPECT_EQ(carried.range, alone.range);
                    EXPECT_EQ(carried.variance, alone.variance);
                    EXPECT_EQ(carried.massSlope, alone.massSlope);
                    EXPECT_EQ(taken.range, alone.range);
                    EXPECT_EQ(taken.variance, alone.variance);
                    EXPECT_EQ(taken.massSlope, alone.massSlope);
                    EXPECT_EQ(carry.E, EnergyGrid()[b]);
                    const double low = EnergyGrid()[b - 1], step = (EnergyGrid()[b] - low) / kRangeSegmentBins;
                    EXPECT_NE(targetTerms.At(RangeIntegrationPoint(b, 5), low + 5 * step), nullptr);
                }
            }
}

// The rows' interpolations a table keeps belong to the ion mass they were made for and to the table in the
// slot: the reads after another isotope of the element, and after the slot was built again for another
// material, are bit for bit those of a cache that never saw the earlier reads.
TEST(RangeTableCache, KeptRowInterpolationsFollowTheMassAndTheSlot)
{
    test::InstalledSession outer;
    const Celement ca48(20, 28, 20, 0), ca40(20, 20, 20, 0);
    const Compound gold(LayerDefaults{}, 79, 1.0, 1);
    const Compound aluminium(LayerDefaults{}, 13, 1.0, 1);
    struct Reads { double range, after, energy; };
    // The same energies for every isotope: the same rows of the shared table.
    const auto read = [](const Celement& ion, const Compound& material) {
        const double range = RangeInMaterial(ion, 7.3, material);
        return Reads{range, EnergyAfterMaterial(ion, 7.3, material, 0.4 * range),
                     EnergyFromRange(ion, 0.55 * range, material)};
    };
    const auto expectSame = [](const Reads& found, const Reads& fresh) {
        EXPECT_EQ(found.range, fresh.range);
        EXPECT_EQ(found.after, fresh.after);
        EXPECT_EQ(found.energy, fresh.energy);
    };
    Reads ca48Fresh{}, ca48InAluminium{};
    {
        test::InstalledSession state;
        ca48Fresh = read(ca48, gold);
    }
    {
        test::InstalledSession state;
        ca48InAluminium = read(ca48, aluminium);
    }
    {
        SCOPED_TRACE("after another isotope read the same rows");
        test::InstalledSession state;
        const Reads ca40Reads = read(ca40, gold);
        const Reads found = read(ca48, gold);
        EXPECT_EQ(cache().RingIndex(), cache().FoundIndex());   // one table for both
        EXPECT_NE(found.range, ca40Reads.range);
        expectSame(found, ca48Fresh);
        expectSame(read(ca40, gold), ca40Reads);   // and back
    }
    {
        SCOPED_TRACE("after the slot was built again for another material");
        test::InstalledSession state;
        read(ca48, gold);
        const int slot = cache().FoundIndex();
        BuildRangeTable(ca48, aluminium);   // into the same slot, for the same ion mass
        ASSERT_EQ(cache().RingIndex(), slot);
        EXPECT_EQ(FindOrBuildRangeTable(ca48, aluminium), slot);
        const Reads found = read(ca48, aluminium);
        EXPECT_NE(found.range, ca48Fresh.range);
        expectSame(found, ca48InAluminium);
    }
}

// A layer's ranges are RangeInMaterial's bit for bit, and a layer in use while other tables are built (here
// a whole turn of the ring, which takes its slot) finds its table again instead of reading another's.
TEST(LayerEnergyLoss, RangesAndTablesBuiltMeanwhile)
{
    test::InstalledSession state;
    const Compound silicon(LayerDefaults{}, 14, 1.0, 1);
    const Compound carbon(LayerDefaults{}, 6, 1.0, 1);
    const Celement argon(18, 22, 18, 0);
    LayerEnergyLoss layer(Global().options, Global().nuclear, argon, silicon);
    const double nan = std::nan("");
    for (const double E : {0.0005, 0.01, 2.5, 7.3, 150.0, 60000.0, 0.0, -1.0, nan, HUGE_VAL}) {
        SCOPED_TRACE(E);
        const double expected = RangeInMaterial(argon, E, silicon);
        EXPECT_EQ(layer.Range(E), expected);
    }
    const double R = RangeInMaterial(argon, 150.0, silicon);
    const double range = layer.Range(150.0);
    const double after = layer.After(150.0, 0.3 * R);
    const int slot = cache().FoundIndex();
    for (int Z = 1; Z <= RangeTableCache::kSlots; ++Z)
        RangeInMaterial(Celement(Z, Z, Z, 0), 100.0, carbon);
    ASSERT_NE(cache().Slot(slot).ionZ, 18);   // the layer's slot holds another table now
    EXPECT_EQ(layer.Range(150.0), range);
    EXPECT_EQ(layer.After(150.0, 0.3 * R), after);
}

// The caches of one parallel run share the tables they build: each table of the run is made by one of them
// (here eight threads ask for the same tables in different orders, and those that meet a table being built
// integrate some of its intervals and then sum it up themselves) and the others copy it; every copy is bit for
// bit the table an unshared cache builds. A layer that differs in its last bit of density is another table for
// the shared ones, although a cache's own lookup would take it for the same.
TEST(RangeTableCache, CachesOfOneRunIntegrateEachTableOnce)
{
    test::InstalledSession state;
    const Options& options = Global().options;
    const Compound gold(LayerDefaults{}, 79, 1.0, 1);
    const Compound carbon(LayerDefaults{}, 6, 1.0, 1);
    const Compound water = test::WaterLayer();
    const std::vector<const Compound*> layers = {&gold, &carbon, &water};
    std::vector<Celement> ions;
    for (int Z = 1; Z <= 12; ++Z)
        ions.emplace_back(Z, Z + 1, Z, 0);
    const auto tableOf = [&](RangeTableCache& cache, const Celement& ion, const Compound& layer) -> const RangeTable& {
        return cache.Slot(cache.FindOrBuild(options, ion, layer));
    };
    const auto expectSameTable = [](const RangeTable& found, const RangeTable& built) {
        EXPECT_EQ(found.ionZ, built.ionZ);
        EXPECT_EQ(found.massNumber, built.massNumber);
        EXPECT_EQ(found.modelKey, built.modelKey);
        EXPECT_EQ(found.compositionKey, built.compositionKey);
        EXPECT_TRUE(found.range == built.range);
        EXPECT_TRUE(found.variance == built.variance);
        EXPECT_TRUE(found.massSlope == built.massSlope);
    };

    constexpr int kThreads = 8;
    const std::shared_ptr<SharedRangeTables> shared = MakeSharedRangeTables();
    std::vector<std::unique_ptr<RangeTableCache>> caches;
    for (int t = 0; t < kThreads; ++t) {
        caches.push_back(std::make_unique<RangeTableCache>());
        caches.back()->ShareWith(shared);
    }
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                const std::size_t n = ions.size();
                for (std::size_t k = 0; k < n; ++k) {   // each thread from another ion, every other backwards
                    const std::size_t i = t % 2 == 0 ? (k + t) % n : (n - 1 - k + t) % n;
                    for (const Compound* layer : layers)
                        tableOf(*caches[t], ions[i], *layer);
                }
            });
    }
    std::uint64_t computed = 0;
    for (const auto& cache : caches)
        computed += cache->Computed();
    EXPECT_EQ(computed, ions.size() * layers.size());

    RangeTableCache alone;
    for (const Celement& ion : ions)
        for (const Compound* layer : layers) {
            SCOPED_TRACE(ion.GetZ());
            const RangeTable& built = tableOf(alone, ion, *layer);
            for (const auto& cache : caches)
                expectSameTable(tableOf(*cache, ion, *layer), built);
        }

    Compound denser = carbon;
    denser.SetDensity(std::nextafter(carbon.GetDensity(), 10.0));
    RangeTableCache late;
    late.ShareWith(shared);
    tableOf(late, ions[5], carbon);
    EXPECT_EQ(late.Computed(), 0u);
    RangeTableCache other;
    other.ShareWith(shared);
    const RangeTable& denserTable = tableOf(other, ions[5], denser);
    EXPECT_EQ(other.Computed(), 1u);
    RangeTableCache unshared;
    expectSameTable(denserTable, tableOf(unshared, ions[5], denser));
}
