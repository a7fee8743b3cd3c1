// What an arriving fragment hands to a secondary-target block: the coordinates each method keeps as
// distributions, their statistics, and the deep copies of the records that own them.
#include "transport/Trans2block.h"

#include "options/s_ST_option.h"
#include "session/Session.h"
#include "transport/P2calc.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {

struct LayoutRow {
    int method;
    bool withDistributions;
    bool has[Trans2block::kCoordinates];   // X angle, Y angle, X, Y, energy
    bool set;
};
constexpr LayoutRow kLayouts[] = {
    {0, false, {true, true, true, true, true}, false},
    {0, true, {true, true, true, true, true}, false},
    {1, false, {false, false, false, false, true}, false},   // positions and angles as statistics only
    {1, true, {true, true, true, true, true}, false},
    {2, false, {true, true, false, false, false}, true},
    {2, true, {true, true, false, false, false}, true},
};

} // namespace

TEST(Trans2block, CoordinatesKeptPerMethod)
{
    ScopedSession state;
    state.state().options.secondaryTarget.NPforST = 8;
    for (const LayoutRow& row : kLayouts) {
        SCOPED_TRACE(::testing::Message() << "method " << row.method << " with " << row.withDistributions);
        const Trans2block t(row.method, 8, row.withDistributions);
        for (int i = 0; i < Trans2block::kCoordinates; ++i) {
            ASSERT_EQ(t.HasDistribution(i), row.has[i]) << "coordinate " << i;
            if (row.has[i]) {
                const distribution& d = *t.distributions[static_cast<std::size_t>(i)];
                EXPECT_EQ(d.GetNumberOfBins(), 8);
                EXPECT_EQ(d.GetXMin(), -1.0);
                EXPECT_EQ(d.GetXMax(), 1.0);
            }
            EXPECT_EQ(t.Statistics(i), s_distr_stat{});
        }
        ASSERT_EQ(t.set.has_value(), row.set);
        if (row.set) {
            EXPECT_EQ(t.set->Count(), distrFour::kCoordinateCount);
            EXPECT_EQ(t.set->Bins(), 8);
        }
    }
}

TEST(Trans2block, StatisticsRecord)
{
    s_distr_stat s;
    EXPECT_EQ(s.sigma, 1.0);
    s.Set(5.0, 2.0, 9.0, 1.0);   // ends in any order
    EXPECT_EQ(s.lower, 1.0);
    EXPECT_EQ(s.upper, 9.0);
    s.Widen(1.5);
    EXPECT_DOUBLE_EQ(s.sigma, 2.5);
    EXPECT_EQ(s.lower, -0.5);
    EXPECT_EQ(s.upper, 10.5);
    EXPECT_EQ(s.mean, 5.0);

    distribution empty(0.0, 1.0, 16);
    EXPECT_FALSE(s.Fill(empty));
    EXPECT_EQ(s.mean, 5.0);
}

// A coordinate takes the shape of the distribution (its range, integral 1) and its statistics; an index
// outside 0..4 changes nothing; an X-angle range beyond 1e10 mrad is recorded as reaching 1000.
TEST(Trans2block, SetCoordinate)
{
    ScopedSession state;
    Trans2block t(0, 32, false);
    distribution gauss(0.0, 1.0, 64);
    gauss.SetGauss(-12.0, 12.0, 2.0, 3.0);
    const Trans2block before = t;
    for (int index : {-1, 5}) {
        EXPECT_EQ(t.SetCoordinate(gauss, index), -1);
        for (int i = 0; i < Trans2block::kCoordinates; ++i)
            EXPECT_EQ(t.Statistics(i), before.Statistics(i));
    }

    ASSERT_EQ(t.SetCoordinate(gauss, Trans2block::kY), 1);
    const distribution& y = t.Distribution(Trans2block::kY);
    EXPECT_EQ(y.GetNumberOfBins(), 32);
    EXPECT_DOUBLE_EQ(y.Low(), -10.0);
    EXPECT_DOUBLE_EQ(y.High(), 14.0);
    EXPECT_NEAR(y.IntegralSimpson(), 1.0, 1e-12);
    const s_distr_stat& stat = t.Statistics(Trans2block::kY);
    EXPECT_NEAR(stat.mean, 2.0, 1e-3);
    EXPECT_NEAR(stat.sigma, 3.0, 0.03);   // a Gaussian cut at 4 sigma on 64 bins
    EXPECT_DOUBLE_EQ(stat.lower, -10.0);
    EXPECT_DOUBLE_EQ(stat.upper, 14.0);

    distribution wide(-1.0, 2e10, 16);
    wide.SetLinearRamp(-1.0, 1.0, 2e10, 1.0);
    t.SetCoordinate(wide, Trans2block::kAngleX);
    EXPECT_EQ(t.Statistics(Trans2block::kAngleX).upper, 1000.0);
    t.SetCoordinate(wide, Trans2block::kAngleY);
    EXPECT_EQ(t.Statistics(Trans2block::kAngleY).upper, 2e10);

    // Without a distribution the statistics are still taken.
    Trans2block gaussian(1, 32, false);
    gaussian.SetCoordinate(gauss, Trans2block::kX);
    EXPECT_FALSE(gaussian.HasDistribution(Trans2block::kX));
    EXPECT_NEAR(gaussian.Statistics(Trans2block::kX).mean, 2.0, 1e-3);
}

// Copies own their distributions and set: changing one leaves the other; assigning a record of another
// layout makes and drops distributions as the source has them.
TEST(Trans2block, CopiesAreDeep)
{
    ScopedSession state;
    state.state().options.secondaryTarget.method = 2;
    P2calc original(Creglage(state.state().options.option, 16, 20, 16), 0, 1, state.state().options.secondaryTarget);
    distribution gauss(0.0, 1.0, 16);
    gauss.SetGauss(-3.0, 3.0, 0.0, 1.0);
    original.transfer.SetCoordinate(gauss, Trans2block::kAngleX);
    original.rate = 7.0;

    P2calc copy(original);
    copy.transfer.Distribution(Trans2block::kAngleX).Scale(5.0);
    copy.transfer.set->Spectrum(distrFour::kIntensity).SetBin(0, 3.0);
    EXPECT_NEAR(original.transfer.Distribution(Trans2block::kAngleX).IntegralSimpson(), 1.0, 1e-12);
    EXPECT_EQ(original.transfer.set->Spectrum(distrFour::kIntensity).GetBin(0), 0.0);

    P2calc assigned(state.state().options);
    assigned.Assign(original);
    EXPECT_TRUE(assigned.SameNucleus(original));
    EXPECT_EQ(assigned.rate, 7.0);
    EXPECT_EQ(assigned.mechanism, 0);
    ASSERT_TRUE(assigned.transfer.set.has_value());

    Trans2block statistics(1, 16, false);
    statistics.Assign(original.transfer);
    EXPECT_TRUE(statistics.HasDistribution(Trans2block::kAngleX));
    EXPECT_FALSE(statistics.HasDistribution(Trans2block::kEnergy));
    EXPECT_EQ(statistics.Method(), 2);
}
