// The distribution of the energy an ion leaves in a layer, from its incoming energies.
#include "nucdata/energy_loss_distribution.h"

#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/range_energy.h"
#include "numerics/distribution2.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {

const Celement kCalcium(20, 28, 20, 1);   // 48Ca

Compound aluminium(double thickness_mgcm2)
{
    Compound layer(LayerDefaults{}, 13, 0.0, 3);
    layer.SetThickness(thickness_mgcm2, 3);
    return layer;
}

// Incoming energies: a Gaussian of sigma around E0 (MeV/u), sampled on 200 intervals over +-4 sigma.
distribution2 incoming(double E0, double sigma)
{
    distribution2 d(E0 - 4.0 * sigma, E0 + 4.0 * sigma, 200);
    d.SetGauss(-4.0 * sigma, 4.0 * sigma, E0, sigma);
    d.SetGridFromBins(d);
    return d;
}

} // namespace

TEST(EnergyLossDistribution, PeakAtTheLossOfTheCentralEnergyAndTheIntegralKept)
{
    test::InstalledSession state;
    struct Row { const char* what; double E0, sigma, thickness; } rows[] = {
        {"thin layer, 100 MeV/u", 100.0, 0.5, 100.0},
        {"thick layer, 50 MeV/u", 50.0, 1.0, 500.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Compound layer = aluminium(row.thickness);
        distribution2 d = incoming(row.E0, row.sigma);
        const double before = d.Integral();   // per MeV/u of incoming energy
        const double divisor = EnergyLossDistribution(kCalcium, layer, d);
        ASSERT_GT(divisor, 0.0);
        EXPECT_NEAR(d.Maximum(), 1.0, 1e-12);
        // The loss is a smooth function of E: the peak moves to the central energy's loss, A (E0 - E_after).
        const double loss0 = 48.0 * (row.E0 - EnergyAfterCompound(kCalcium, row.E0, layer));
        ASSERT_GT(loss0, 0.0);
        EXPECT_NEAR(d.PeakX(), loss0, 0.01 * loss0);
        // A change of variable keeps the probability: within 1 % (finite-difference slopes).
        EXPECT_NEAR(divisor * d.Integral(), before, 0.01 * before);
        EXPECT_LT(d.GetGridX(0), d.GetGridX(d.GetNumberOfBins()));   // sorted rising
    }
}

TEST(EnergyLossDistribution, AnIonThatStopsLeavesAllItsEnergy)
{
    test::InstalledSession state;
    const Compound layer = aluminium(5000.0);
    ASSERT_EQ(EnergyAfterCompound(kCalcium, 12.0, layer), 0.0);
    distribution2 d = incoming(10.0, 0.5);
    EXPECT_GT(EnergyLossDistribution(kCalcium, layer, d), 0.0);
    EXPECT_NEAR(d.PeakX(), 48.0 * 10.0, 0.01 * 480.0);
    EXPECT_NEAR(d.Mean(), 480.0, 0.01 * 480.0);
}

TEST(EnergyLossDistribution, AnEmptyDistributionStaysEmpty)
{
    test::InstalledSession state;
    distribution2 d(90.0, 110.0, 50);
    d.SetGridFromBins(d);
    EXPECT_EQ(EnergyLossDistribution(kCalcium, aluminium(100.0), d), 0.0);
    for (int i = 0; i <= d.GetNumberOfBins(); ++i) {
        EXPECT_EQ(d.GetBin(i), 0.0) << i;
        EXPECT_FALSE(std::isnan(d.GetGridX(i))) << i;
    }
}
