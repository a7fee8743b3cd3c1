#include "reactions/fission/FissionCS.h"

#include "base/missing_value.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "options/EvaporationSettingsGuard.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"
#include "session/Session.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

using namespace zefo;

namespace {

const Celement kUranium238(92, 146, 92, 0);

// 238U at low excitation, primary fragments only.
struct Uranium238 : testing::Test {
    test::InstalledSession state;
    Options& options = state.state().options;
    FissionCS fission{options, state.state().nuclear, kUranium238, 3};

    void SetUp() override
    {
        fission.SetPostScissionEvaporation(false);
        fission.SetCrossSection(1000.0, true);
        fission.SetExcitationEnergy(fission.fissionBarrier + 6.0, true);
        ASSERT_TRUE(fission.IsComputed());
    }
    double threshold() const { return 1000.0 * options.option.FisCS_suppression_Global; }
};

// The largest entry of a mass yield in [from, to].
int peakOf(const double* massYield, int from, int to)
{
    return static_cast<int>(std::max_element(massYield + from, massYield + to + 1) - massYield);
}

} // namespace

TEST_F(Uranium238, MassDistributionIsDoubleHumpedAndYieldsCountTwoFragments)
{
    ASSERT_EQ(fission.FillMatrices(2, 200) >= 1.0, true);
    // Low-energy fission of 238U (e.g. England and Rider, ENDF-349, 1994): the light peak lies at
    // A = 97-100, the heavy one at A = 138-140, the symmetric valley 2-3 orders of magnitude below.
    const int light = peakOf(fission.massYield, 70, 118);
    const int heavy = peakOf(fission.massYield, 120, 168);
    EXPECT_NEAR(light, 96, 5);
    EXPECT_NEAR(heavy, 140, 5);
    EXPECT_NEAR(light + heavy, 238, 2);
    const double valley = fission.massYield[119];
    EXPECT_LT(valley, 0.1 * fission.massYield[light]);
    EXPECT_LT(valley, 0.1 * fission.massYield[heavy]);

    // Two fragments per fission in N, in Z and in A (before the clean-up), to rounding.
    const double perFission = 1.0 / 1000.0;
    const double sumN = std::accumulate(std::begin(fission.yieldN), std::end(fission.yieldN), 0.0);
    const double sumZ = std::accumulate(std::begin(fission.elementYield), std::end(fission.elementYield), 0.0);
    const double sumA = std::accumulate(std::begin(fission.massYield), std::end(fission.massYield), 0.0);
    EXPECT_NEAR(sumN * perFission, 2.0, 1e-9);
    EXPECT_NEAR(sumZ * perFission, 2.0, 1e-9);
    EXPECT_NEAR(sumA * perFission, 2.0, 1e-9);
    // Charge yields come in partner pairs Z + Zpartner = 92.
    for (int Z = 30; Z <= 62; Z += 8)
        EXPECT_NEAR(fission.elementYield[Z], fission.elementYield[92 - Z], 1e-6 * fission.elementYield[Z]) << Z;
    EXPECT_GT(fission.fragmentCount, 300);

    // Isotone yields sum the final table over Z: two fragments per fission less what the clean-up dropped.
    EXPECT_EQ(fission.IsotoneYields(), 1.0);
    EXPECT_EQ(fission.IsotoneYields(), 1000.0);   // done: the fission cross section
    const double sumIsotones = std::accumulate(std::begin(fission.isotoneYield), std::end(fission.isotoneYield), 0.0);
    EXPECT_NEAR(sumIsotones * perFission, 2.0, 1e-5);
    EXPECT_NEAR(fission.isotoneYield[86], [&] {
        double s = 0.0;
        for (int Z = 2; Z <= 90; ++Z)
            s += fission.FragmentCS(Z, 86, false);
        return s;
    }(), 1e-9);
}

TEST_F(Uranium238, FragmentCrossSectionsAtTheEdgesAndForPartners)
{
    // Z runs 2..Zp-2: the edges give nothing.
    for (int N : {40, 60, 88}) {
        EXPECT_EQ(fission.FragmentCS(1, N, true), 0.0);
        EXPECT_EQ(fission.FragmentCS(91, N, true), 0.0);
        EXPECT_EQ(fission.FragmentCS(1, N, false), 0.0);
        EXPECT_EQ(fission.FragmentCS(91, N, false), 0.0);
    }
    EXPECT_GT(fission.FragmentCS(54, 86, false), 1.0);   // 140Xe: a few % per fission
    EXPECT_EQ(fission.FragmentCS(54, 86, false), fission.FragmentCS(54, 86, true));   // no evaporation asked

    // Every fragment has its partner.
    for (int Z = 2; Z <= 90; ++Z)
        for (int N = 2; N <= 144; ++N)
            if (fission.FragmentCS(Z, N, true) > 0.0) {
                EXPECT_GT(fission.FragmentCS(92 - Z, 146 - N, true), 0.0) << Z << " " << N;
            }
}

TEST_F(Uranium238, MissingPartnersGetExactlyTheThreshold)
{
    // The model is symmetric; take away the column N = 86 so that the fragments with N = 60 lose their
    // partners.
    fission.MassYields();
    fission.yieldN[86] = 0.0;
    fission.FillMatrices(2, 200);
    const double limit = static_cast<float>(threshold());
    int partners = 0;
    for (int Z = 2; Z <= 90; ++Z) {
        if (fission.FragmentCS(Z, 60, true) > 0.0) {
            EXPECT_EQ(fission.FragmentCS(92 - Z, 86, true), limit) << Z;
            ++partners;
        } else {
            EXPECT_EQ(fission.FragmentCS(92 - Z, 86, true), 0.0) << Z;
        }
    }
    EXPECT_GE(partners, 5);
}

TEST_F(Uranium238, ResultsAreKeptUntilAnInputChanges)
{
    EXPECT_GE(fission.FillMatrices(2, 200), 1.0);
    const double before = fission.FragmentCS(40, 58, true);
    EXPECT_EQ(fission.FillMatrices(2, 200), 2.0);   // done once
    fission.SetExcitationEnergy(fission.GetExcitationEnergy(), true);   // the same value keeps it
    EXPECT_TRUE(fission.matricesDone);
    fission.SetExcitationEnergy(fission.GetExcitationEnergy() + 1e-9, true);   // any change recomputes
    EXPECT_FALSE(fission.matricesDone);
    EXPECT_FALSE(fission.yieldNDone);
    EXPECT_NEAR(fission.FragmentCS(40, 58, true), before, 1e-6 * before);
    EXPECT_TRUE(fission.matricesDone);
    fission.SetCrossSection(500.0, true);
    EXPECT_NEAR(fission.FragmentCS(40, 58, true), 0.5 * before, 1e-6 * before);
    fission.SetPropertySwitch(false);
    EXPECT_FALSE(fission.matricesDone);
    fission.SetCrossSection(0.0, true);   // nothing fissions: all zero, marked done
    EXPECT_EQ(fission.FillMatrices(2, 200), 0.0);
    EXPECT_TRUE(fission.matricesDone);
    EXPECT_EQ(fission.FragmentCS(40, 58, true), 0.0);
}

// A population whose excitation is spread fissions at several energies: the fragments are the mixture of
// every energy's fragments, two per fission, and the hot part of the population widens the wings.
TEST_F(Uranium238, AnExcitationSpreadMixesTheFragmentsOfEveryEnergy)
{
    auto twoPerFission = [&] {
        const double sumN = std::accumulate(std::begin(fission.yieldN), std::end(fission.yieldN), 0.0);
        const double sumZ = std::accumulate(std::begin(fission.elementYield), std::end(fission.elementYield), 0.0);
        const double sumA = std::accumulate(std::begin(fission.massYield), std::end(fission.massYield), 0.0);
        EXPECT_NEAR(sumN / 1000.0, 2.0, 1e-9);
        EXPECT_NEAR(sumZ / 1000.0, 2.0, 1e-6);
        EXPECT_NEAR(sumA / 1000.0, 2.0, 1e-6);
    };
    const double E = fission.fissionBarrier + 40.0;
    fission.SetExcitationEnergy(E, true);
    ASSERT_GE(fission.FillMatrices(2, 200), 1.0);
    const double sharp[] = {fission.elementYield[30], fission.elementYield[46], fission.FragmentCS(32, 50, true)};
    const double aboveBarrier = fission.GetEnergyAboveBarrier();

    fission.SetExcitationWidth(20.0);
    EXPECT_FALSE(fission.matricesDone);   // the width is an input
    ASSERT_GE(fission.FillMatrices(2, 200), 1.0);
    twoPerFission();
    // The nucleus keeps its mean energy for whatever asks it afterwards.
    EXPECT_EQ(fission.GetExcitationEnergy(), E);
    EXPECT_EQ(fission.GetEnergyAboveBarrier(), aboveBarrier);
    // A far light element and a neutron-deficient isotope gain from the hot part; charge partners stay
    // paired.
    EXPECT_GT(fission.elementYield[30], 1.2 * sharp[0]);
    EXPECT_GT(fission.FragmentCS(32, 50, true), 1.2 * sharp[2]);
    EXPECT_NEAR(fission.elementYield[30], fission.elementYield[62], 1e-6 * fission.elementYield[30]);
    EXPECT_GT(fission.elementYield[46], 0.5 * sharp[1]);
    fission.SetExcitationWidth(20.0);   // the same width keeps the results
    EXPECT_TRUE(fission.matricesDone);

    // Near the barrier the cold part of the spread does not fission: the rest carries the whole cross
    // section.
    fission.SetExcitationEnergy(fission.fissionBarrier + 2.0, true);
    ASSERT_GE(fission.FillMatrices(2, 200), 1.0);
    twoPerFission();
    fission.SetExcitationWidth(0.0);   // no spread: one energy, as before
    ASSERT_GE(fission.FillMatrices(2, 200), 1.0);
    twoPerFission();
}

TEST_F(Uranium238, ChargeDistributionOfOneNeutronNumber)
{
    // Below Bf + 2 Delta the odd-even factors have their full strength.
    fission.SetExcitationEnergy(fission.fissionBarrier + 1.0, true);
    const int n = 86;
    EXPECT_GT(fission.ChargeDistribution(n), 0.0);
    const double cell = fission.primaryMatrix->Get(54, n, true);
    const double column[3] = {fission.chargeDistribution[53], fission.chargeDistribution[54],
                              fission.chargeDistribution[55]};
    EXPECT_EQ(fission.ChargeDistribution(n), FissionCS::kChargeRepeated);   // asked again
    EXPECT_EQ(fission.primaryMatrix->Get(54, n, true), cell);
    EXPECT_EQ(fission.chargeDistribution[54], column[1]);
    // The most probable charge lies near the unchanged-charge split, pulled to the heavy side's shell.
    const double zucd = n * 92.0 / 146.0;
    EXPECT_LT(std::fabs(fission.chargeShift[n]), 2.0);
    const int peak = static_cast<int>(std::max_element(fission.chargeDistribution + 2, fission.chargeDistribution + 91)
                                      - fission.chargeDistribution);
    EXPECT_LE(std::abs(peak - zucd), 2.5);
    // The odd-even factors favour even Z: 54 sits above its odd neighbours more than a Gaussian would.
    EXPECT_GT(column[1] * column[1], 4.0 * column[0] * column[2]);

    // Without them the column is a pure Gaussian: log D is a parabola (constant second difference).
    fission.SetPropertySwitch(false);
    fission.ChargeDistribution(n);
    double second[4];
    for (int k = 0; k < 4; ++k) {
        const int Z = 50 + k;
        second[k] = std::log(fission.chargeDistribution[Z - 1]) - 2.0 * std::log(fission.chargeDistribution[Z])
                    + std::log(fission.chargeDistribution[Z + 1]);
    }
    for (int k = 1; k < 4; ++k)
        EXPECT_NEAR(second[k], second[0], 1e-9);
    EXPECT_LT(second[0], 0.0);
    EXPECT_EQ(fission.ChargeDistribution(0), 0.0);   // no yield at n = 0
}

TEST_F(Uranium238, NeutronNumberYieldIsMirroredAndZeroOutside)
{
    EXPECT_EQ(fission.NeutronNumberYield(0.0), 0.0);
    EXPECT_EQ(fission.NeutronNumberYield(146.0), 0.0);
    EXPECT_EQ(fission.NeutronNumberYield(-3.0), 0.0);
    EXPECT_EQ(fission.NeutronNumberYield(50.0), fission.NeutronNumberYield(96.0));
    // The heavy fragment's neutron shells (N0 = 83, N1 = 90) carry the yield, far above the symmetric valley.
    const double valley = fission.NeutronNumberYield(73.0);
    for (double n : {83.0, 89.0})
        EXPECT_GT(fission.NeutronNumberYield(n), 10.0 * valley) << n;
}

TEST(FissionCS, BelowTheBarrierNothingFissionsAndNothingIsMarkedDone)
{
    test::InstalledSession state;
    FissionCS fission(state.state().options, state.state().nuclear, kUranium238, 3);
    fission.SetPostScissionEvaporation(false);
    fission.SetExcitationEnergy(fission.fissionBarrier - 1.0, true);
    EXPECT_EQ(fission.MassYields(), 0.0);
    EXPECT_FALSE(fission.yieldNDone);
    EXPECT_EQ(fission.FragmentCS(40, 58, true), 0.0);
}
