#include "nucdata/layer_energy_spread.h"

#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/energy_straggling.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/range_energy.h"
#include "numerics/distribution.h"
#include "numerics/distribution2.h"
#include "support/installed_session.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {

Celement Argon40() { return Celement(18, 22, 18, 1); }

// A silicon detector of the given areal thickness (mg/cm2) and thickness spread (percent).
Compound Silicon(double thickness_mgcm2, double defectPercent = 0.0)
{
    Compound si(LayerDefaults{}, 14, thickness_mgcm2, 3);
    si.SetFlag16(false);
    si.SetThicknessDefect(defectPercent, 0);
    return si;
}

// Energies (MeV/u) as a Gaussian of peak 1 over [lo, hi].
distribution2 Energies(double lo, double hi, double mean, double sigma, int n = 128)
{
    distribution2 d(lo, hi, n);
    d.SetGaussRange(lo, hi, mean, sigma);
    d.ResetGridToBins(nullptr);
    return d;
}

} // namespace

TEST(EnergySpreadAfterLayer, AddsThicknessStragglingAndExtraWidthInQuadrature)
{
    test::InstalledSession state;
    const Celement ion = Argon40();
    const double E = 100.0;
    struct Row {
        const char* what;
        double thickness, defectPercent, extra;
    };
    const Row rows[] = {
        {"uniform layer, straggling only", 300.0, 0.0, 0.0},
        {"uniform layer with a resolution term", 300.0, 0.0, 0.4},
        {"layer with a 3 % thickness spread", 300.0, 3.0, 0.0},
        {"all three terms", 1000.0, 2.0, 0.25},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Compound si = Silicon(row.thickness, row.defectPercent);
        const double delta = si.GetSecondThicknessMgCm2();
        EXPECT_NEAR(delta, 0.01 * row.defectPercent * row.thickness, 1e-9);
        // Independent expectation from the energy-loss functions.
        const double straggling = EnergyStragglingInMaterial(ion, E, si, row.thickness, -1, -1);
        const double thickTerm = 0.5 * (EnergyAfterMaterial(ion, E, si, row.thickness - delta) -
                                        EnergyAfterMaterial(ion, E, si, row.thickness + delta));
        const double expected =
            std::sqrt(thickTerm * thickTerm + straggling * straggling + row.extra * row.extra);
        double t = -1.0;
        const double spread = EnergySpreadAfterLayer(ion, si, E, row.extra, &t, false);
        EXPECT_EQ(t, row.thickness);
        EXPECT_GT(straggling, 0.0);
        EXPECT_NEAR(spread, expected, 1e-9 * expected);
    }
}

TEST(EnergySpreadAfterLayer, IsZeroWhenTheIonStopsInTheLayer)
{
    test::InstalledSession state;
    const Celement ion = Argon40();
    const double range = RangeInMaterial(ion, 50.0, Silicon(1.0));
    for (double factor : {1.0, 1.5, 10.0}) {
        SCOPED_TRACE(factor);
        const Compound si = Silicon(factor * range);
        double t = -1.0;
        EXPECT_EQ(EnergySpreadAfterLayer(ion, si, 50.0, 0.3, &t, false), 0.0);
        EXPECT_NEAR(t, range, 1e-9 * range);   // the ion crosses at most its range
    }
    // A layer the ion crosses only at its thinnest: the thickness spread reaches beyond the range.
    const Compound edge = Silicon(0.99 * range, 2.0);
    EXPECT_EQ(EnergySpreadAfterLayer(ion, edge, 50.0, 0.0, nullptr, false), 0.0);
}

TEST(EnergySpreadAfterLayer, ReduceDividesTheStragglingByTheSetting)
{
    test::InstalledSession state;
    const Celement ion = Argon40();
    const Compound si = Silicon(300.0);
    const double full = EnergySpreadAfterLayer(ion, si, 100.0, 0.0, nullptr, false);
    state.state().options.values.Plots_StragglingDecrease = 1.5;
    EXPECT_NEAR(EnergySpreadAfterLayer(ion, si, 100.0, 0.0, nullptr, true), full / 1.5, 1e-12);
    EXPECT_NEAR(EnergySpreadAfterLayer(ion, si, 100.0, 0.0, nullptr, true, 4.0), full / 4.0, 1e-12);
    EXPECT_EQ(EnergySpreadAfterLayer(ion, si, 100.0, 0.0, nullptr, false, 4.0), full);
    // A factor of 0 (a damaged option file) would make the width infinite: it is not applied.
    for (double bad : {0.0, -2.0}) {
        SCOPED_TRACE(bad);
        state.state().options.values.Plots_StragglingDecrease = bad;
        EXPECT_EQ(EnergySpreadAfterLayer(ion, si, 100.0, 0.0, nullptr, true), full);
    }
}

TEST(MeanEnergyForLayer, TakesThePunchThroughEnergyWhenTheDistributionStraddlesIt)
{
    test::InstalledSession state;
    const Celement ion = Argon40();
    const Compound si = Silicon(500.0);
    const double punch = EnergyFromRange(ion, 500.0, si);
    ASSERT_GT(punch, 10.0);
    struct Row {
        const char* what;
        double lo, hi, expected;
    };
    const Row rows[] = {
        {"straddles the punch-through energy", 0.2 * punch, 1.2 * punch, punch},
        {"wholly above it", 1.5 * punch, 2.5 * punch, 2.0 * punch},
        {"wholly below it", 0.1 * punch, 0.5 * punch, 0.3 * punch},
        {"punch-through below the middle", 0.8 * punch, 2.0 * punch, 1.4 * punch},
        {"negative lower end counts as 0", -0.5 * punch, 0.6 * punch, 0.3 * punch},
        {"upper end not positive: empty", -2.0, 0.0, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        distribution d(row.lo, row.hi, 32);
        EXPECT_NEAR(MeanEnergyForLayer(ion, si, d), row.expected, 1e-9 * std::fabs(row.expected) + 1e-12);
    }
    // The spread of a straddling distribution is the one at the punch-through energy, not at the middle.
    distribution straddling(0.2 * punch, 1.2 * punch, 32);
    EXPECT_EQ(EnergySpreadForDistribution(ion, si, straddling, 0.1, false),
              EnergySpreadAfterLayer(ion, si, punch, 0.1, nullptr, false));
    EXPECT_EQ(EnergySpreadForDistribution(ion, si, distribution(-2.0, 0.0, 8), 0.1, false), 0.0);
}

TEST(RangeStragglingAfterLayer, IsTheFullRangeSpreadForAStoppingLayerAndTheDifferenceOtherwise)
{
    test::InstalledSession state;
    const Celement ion = Argon40();
    distribution energies(99.0, 101.0, 16);   // middle 100 MeV/u
    const double range = RangeInMaterial(ion, 100.0, Silicon(1.0));
    const double sigma = RangeStragglingInMaterial(ion, 100.0, Silicon(1.0));
    EXPECT_NEAR(RangeStragglingAfterLayer(ion, Silicon(1.2 * range), energies), sigma, 1e-12 * sigma);

    const Compound thin = Silicon(0.5 * range);
    const double exitEnergy = EnergyAfterMaterial(ion, 100.0, thin, 0.5 * range);
    const double exitSigma = RangeStragglingInMaterial(ion, exitEnergy, thin);
    const double added = RangeStragglingAfterLayer(ion, thin, energies);
    EXPECT_NEAR(added, std::sqrt(sigma * sigma - exitSigma * exitSigma), 1e-9 * sigma);
    EXPECT_GT(added, 0.0);
    EXPECT_LT(added, sigma);
    EXPECT_EQ(RangeStragglingAfterLayer(ion, thin, distribution(-1.0, 0.0, 8)), 0.0);
}

TEST(EnergyLossDistributionInLayer, ThinLayerHasTheMeanLossAndTheQuadratureSpread)
{
    test::InstalledSession state;
    const Celement ion = Argon40();
    const Compound si = Silicon(100.0);
    const double mass = ion.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
    // A nearly monoenergetic beam: its own width maps to a few keV of loss.
    distribution2 d = Energies(99.9, 100.1, 100.0, 0.01);
    const double extra = 0.02;   // MeV/u
    const double spread_MeV = EnergyLossDistributionInLayer(ion, si, d, extra, false);

    const double expectedLoss = mass * (100.0 - EnergyAfterMaterial(ion, 100.0, si, 100.0));
    const double straggling = EnergyStragglingInMaterial(ion, 100.0, si, 100.0, -1, -1);
    const double expectedSpread = mass * std::hypot(straggling, extra);
    EXPECT_NEAR(spread_MeV, expectedSpread, 1e-9 * expectedSpread);
    EXPECT_NEAR(d.Mean(), expectedLoss, 0.01 * expectedLoss);
    EXPECT_NEAR(d.Sigma(), expectedSpread, 0.01 * expectedSpread);
}

TEST(EnergyLossDistributionInLayer, StoppingIonsLoseTheirEnergyOrContinueBeyondIt)
{
    test::InstalledSession state;
    const Celement ion = Argon40();
    const Compound si = Silicon(500.0);
    const double mass = ion.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
    const double punch = EnergyFromRange(ion, 500.0, si);
    // A beam well below the punch-through energy stops: its loss is its whole energy.
    distribution2 stopped = Energies(0.5 * punch - 2.0, 0.5 * punch + 2.0, 0.5 * punch, 0.5);
    EnergyLossDistributionInLayer(ion, si, stopped, 0.0, false);
    EXPECT_NEAR(stopped.Mean(), mass * 0.5 * punch, 0.01 * mass * 0.5 * punch);
    // Continued, the loss goes on by the energy the thickness left over would take.
    distribution2 continued = Energies(0.5 * punch - 2.0, 0.5 * punch + 2.0, 0.5 * punch, 0.5);
    EnergyLossDistributionInLayer(ion, si, continued, 0.0, true);
    const double leftOver = 500.0 - RangeInMaterial(ion, 0.5 * punch, si);
    const double expected = mass * (0.5 * punch + EnergyFromRange(ion, leftOver, si));
    EXPECT_NEAR(continued.Mean(), expected, 0.01 * expected);
}

TEST(EnergyDistributionAfterLayer, MovesEveryPointBehindTheLayer)
{
    test::InstalledSession state;
    const Celement ion = Argon40();
    const Compound si = Silicon(500.0);
    const double punch = EnergyFromRange(ion, 500.0, si);
    distribution2 d(0.0, 2.0 * punch, 8);
    d.SetGaussRange(0.0, 2.0 * punch, punch, 0.3 * punch);
    const distribution2 before(d);
    const double spread = EnergyDistributionAfterLayer(ion, si, d, 0.0);
    EXPECT_EQ(spread, EnergySpreadAfterLayer(ion, si, punch, 0.0, nullptr, false));
    for (int i = 0; i <= 8; ++i) {
        SCOPED_TRACE(i);
        const double e = before.GetGridX(i);
        EXPECT_EQ(d.GetBin(i), before.GetBin(i));
        if (e > punch * 1.001) {
            EXPECT_NEAR(d.GetGridX(i), EnergyAfterMaterial(ion, e, si, 500.0), 1e-9 * e);
        }
        if (e < punch * 0.999) {
            EXPECT_LT(d.GetGridX(i), 0.0);   // stopped: minus the energy the rest would take
        }
    }
    // An ion at rest stops at once: the whole thickness is left over (not a nonsense energy in front of it).
    EXPECT_NEAR(d.GetGridX(0), -punch, 1e-6 * punch);
    EXPECT_EQ(d.Low(), d.GetGridX(0));
}

TEST(SmearWithGauss, FoldsWiderThanAQuarterStepAndMarksEmptyDistributions)
{
    test::InstalledSession state;
    // A Gaussian of sigma 1 smeared with sigma 2 has sigma sqrt(5).
    distribution d(-20.0, 20.0, 256);
    d.SetGaussRange(-20.0, 20.0, 3.0, 1.0);
    EXPECT_EQ(SmearWithGauss(d, 2.0), 1.0);
    EXPECT_NEAR(d.Mean(), 3.0, 0.01);
    EXPECT_NEAR(d.Sigma(), std::sqrt(5.0), 0.01 * std::sqrt(5.0));

    // Within a quarter of a step nothing changes.
    distribution narrow(-20.0, 20.0, 256);
    narrow.SetGaussRange(-20.0, 20.0, 3.0, 1.0);
    const distribution copy(narrow);
    EXPECT_EQ(SmearWithGauss(narrow, 0.2 * narrow.GetStep()), 1.0);
    for (int i = 0; i <= 256; ++i)
        ASSERT_EQ(narrow.GetBin(i), copy.GetBin(i)) << i;

    // An empty distribution (upper end not positive) becomes the marker rectangle around -0.95.
    for (bool tabulated : {false, true}) {
        SCOPED_TRACE(tabulated);
        distribution plain(-3.0, 0.0, 64);
        distribution2 table(-3.0, -1.0, 64);
        distribution& empty = tabulated ? static_cast<distribution&>(table) : plain;
        EXPECT_EQ(SmearWithGauss(empty, 1.0), 0.0);
        EXPECT_NEAR(0.5 * (empty.Low() + empty.High()), -0.95, 1e-9);
        EXPECT_GT(empty.High() - empty.Low(), 0.098);
        EXPECT_LT(empty.High() - empty.Low(), 0.11);
        EXPECT_EQ(empty.GetBin(32), 1.0);
        EXPECT_LT(empty.High(), 0.0);
    }
}
