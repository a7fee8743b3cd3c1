// A nucleus produced in a secondary-target block: the summary of its production entries with each
// secondary-target method, the production matrix of the full-set method, the questions the lists answer
// about parents, and the straight-line fits of the summed set.
#include "transport/D2calc.h"

#include "nucdata/distrFour.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "session/Session.h"
#include "transport/P2calc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zefo;

namespace {

// An entry of the parent with the given rate and cross section, whose coordinate statistics are
// (mean, sigma, mean -+ 2 sigma) and, where the layout keeps distributions, Gaussians of them.
P2D entry(P2calc& parent, double rate, double sigma_mb, const double (&mean)[5], const double (&width)[5],
          const s_ST_option& options)
{
    P2D e(&parent, rate, mean[4], width[4], sigma_mb, options);
    for (int c = 0; c < Trans2block::kCoordinates; ++c) {
        e.transfer.Statistics(c).Set(mean[c], width[c], mean[c] - 2.0 * width[c], mean[c] + 2.0 * width[c]);
        if (e.transfer.HasDistribution(c))
            e.transfer.Distribution(c).SetGauss(-4.0 * width[c], 4.0 * width[c], mean[c], width[c]);
    }
    return e;
}

constexpr double kMeanA[5] = {0.0, 1.0, 0.5, -0.5, 100.0};
constexpr double kWidthA[5] = {10.0, 10.0, 2.0, 2.0, 2.0};
constexpr double kMeanB[5] = {4.0, 1.0, 0.5, -0.5, 110.0};
constexpr double kWidthB[5] = {10.0, 10.0, 3.0, 3.0, 1.0};

class D2calcSummary : public ::testing::Test {
protected:
    void SetUp() override
    {
        state.state().nuclear.massNumberMasses = true;
        parentA.sigma_x = 1.5;
        parentB.sigma_x = 2.5;
    }
    Options all;   // what the nuclei are summarised with
    s_ST_option& options = all.secondaryTarget;
    ScopedSession state;
    P2calc parentA{Creglage(state.state().options.option, 16, 20, 16), 0, 0, options};
    P2calc parentB{Creglage(state.state().options.option, 18, 22, 18), 0, 0, options};
};

} // namespace

TEST_F(D2calcSummary, WithoutEntriesAllIsZero)
{
    D2calc d(Celement(12, 12, 12, 1), options);
    d.rate = 5.0;
    d.E_mean = 3.0;
    for (int method : {0, 1, 2}) {
        options.method = method;
        EXPECT_EQ(d.Summarize(all, state.state().nuclear, true), 0.0);
        EXPECT_EQ(d.rate, 0.0);
        EXPECT_EQ(d.sigma, 0.0);
        EXPECT_EQ(d.E_mean, 0.0);
        EXPECT_EQ(d.E_sigma, 0.0);
        EXPECT_EQ(d.Best(), nullptr);
        EXPECT_FALSE(d.matrix.has_value());
        EXPECT_EQ(d.SumRates(), 0.0);
    }
}

// Gaussian statistics: rate-weighted means, the spread of the means and the widths in quadrature, the
// union of the ranges; the spreads of the strongest entry's parent.
TEST_F(D2calcSummary, GaussianStatisticsAreRateWeighted)
{
    options.method = 1;
    D2calc d(Celement(12, 12, 12, 1), options);
    d.entries.push_back(entry(parentA, 1.0, 10.0, kMeanA, kWidthA, options));
    d.entries.push_back(entry(parentB, 3.0, 20.0, kMeanB, kWidthB, options));
    EXPECT_DOUBLE_EQ(d.SumRates(), 4.0);
    EXPECT_DOUBLE_EQ(d.sigma, 17.5);
    EXPECT_EQ(d.E_mean, 0.0);   // a quick summary only

    EXPECT_DOUBLE_EQ(d.Summarize(all, state.state().nuclear, false), 4.0);
    EXPECT_DOUBLE_EQ(d.sigma, 17.5);
    ASSERT_NE(d.Best(), nullptr);
    EXPECT_EQ(d.Best()->parent, &parentB);
    EXPECT_EQ(d.sigma_x, 2.5);
    EXPECT_DOUBLE_EQ(d.E_mean, 107.5);
    // sqrt((1 x 7.5^2 + 3 x 2.5^2) / 4) = 4.3301 and sqrt((1 x 2^2 + 3 x 1^2) / 4) = 1.3229
    EXPECT_NEAR(d.E_sigma, std::hypot(std::sqrt(75.0 / 4.0), std::sqrt(7.0 / 4.0)), 1e-12);
    const s_distr_stat& energy = d.summed.Statistics(Trans2block::kEnergy);
    EXPECT_EQ(energy.lower, 96.0);
    EXPECT_EQ(energy.upper, 112.0);
    EXPECT_DOUBLE_EQ(d.summed.Statistics(Trans2block::kAngleX).mean, 3.0);
}

// Distributions: the summed distributions are the rate-weighted sums, and the statistics come from them.
TEST_F(D2calcSummary, DistributionsAreSummedWithTheRates)
{
    options.method = 0;
    D2calc d(Celement(12, 12, 12, 1), options);
    d.entries.push_back(entry(parentA, 1.0, 10.0, kMeanA, kWidthA, options));
    d.entries.push_back(entry(parentB, 3.0, 20.0, kMeanB, kWidthB, options));
    EXPECT_DOUBLE_EQ(d.Summarize(all, state.state().nuclear, true), 4.0);
    // Moments of the sum on 16 bins over the union of the ranges: within 2 % of a bin.
    EXPECT_NEAR(d.E_mean, 107.5, 0.15);
    EXPECT_NEAR(d.E_sigma, std::hypot(std::sqrt(75.0 / 4.0), std::sqrt(7.0 / 4.0)), 0.1);
    EXPECT_NEAR(d.summed.Statistics(Trans2block::kAngleX).mean, 3.0, 0.1);
    EXPECT_NEAR(d.summed.Distribution(Trans2block::kEnergy).IntegralSimpson(), 4.0, 0.05);
    EXPECT_FALSE(d.matrix.has_value());
}

namespace {

// A full set over X from `from` to `to` (mm): a flat intensity, energy E0 + slope x with half-widths 1 and
// Y = 0.2 x.
void fillSet(distrFour& set, double E0, double slope = 0.5, double from = -5.0, double to = 5.0)
{
    set.SetAxis(distrFour::kX, false);
    set.Spectrum(distrFour::kX).SetRange(from, to);
    set.AlignAll();
    set.ClearAll();
    for (int b = 0; b <= set.Bins(); ++b) {
        const double x = set.Spectrum(distrFour::kX).GetGridX(b);
        set.Spectrum(distrFour::kIntensity).SetBin(b, 1.0);
        set.Spectrum(distrFour::kEnergy).SetBin(b, E0 + slope * x);
        set.Spectrum(distrFour::kEnergyDown).SetBin(b, 1.0);
        set.Spectrum(distrFour::kEnergyUp).SetBin(b, 1.0);
        set.Spectrum(distrFour::kY).SetBin(b, 0.2 * x);
    }
}

} // namespace

// Full sets: the sum keeps the energy's line in x and the off-axis coordinate's, widens the energy by the
// entries' offsets, and the production matrix holds the summed rate.
TEST_F(D2calcSummary, FullSetsMakeTheProductionMatrix)
{
    options.method = 2;
    state.state().options.secondaryTarget = options;
    D2calc d(Celement(12, 12, 12, 1), options);
    d.entries.push_back(entry(parentA, 1.0, 10.0, kMeanA, kWidthA, options));
    d.entries.push_back(entry(parentB, 3.0, 20.0, kMeanB, kWidthB, options));
    fillSet(*d.entries[0].transfer.set, 100.0);
    fillSet(*d.entries[1].transfer.set, 104.0);
    EXPECT_DOUBLE_EQ(d.Summarize(all, state.state().nuclear, true), 4.0);

    const distrFour& S = *d.summed.set;
    EXPECT_TRUE(S.Fragment().SameNucleus(d));
    EXPECT_EQ(S.AxisCoordinate(), distrFour::kX);
    EXPECT_NEAR(S.Spectrum(distrFour::kX).Low(), -5.0, 0.01);
    EXPECT_NEAR(S.Spectrum(distrFour::kX).High(), 5.0, 0.01);
    const distribution2& energy = S.Spectrum(distrFour::kEnergy);
    const double slope =
        (energy.GetBin(S.Bins()) - energy.GetBin(0)) / (energy.GetGridX(S.Bins()) - energy.GetGridX(0));
    EXPECT_NEAR(slope, 0.5, 0.01);
    EXPECT_NEAR(energy.GetBin(S.Bins() / 2), 103.0, 0.1);   // (100 + 3 x 104) / 4
    EXPECT_NEAR(S.Spectrum(distrFour::kY).GetBin(S.Bins()), 0.2 * energy.GetGridX(S.Bins()), 1e-9);
    EXPECT_GT(S.Spectrum(distrFour::kEnergyUp).GetBin(0), 1.5);   // the offset of 4 MeV/u between entries
    EXPECT_GT(S.Spectrum(distrFour::kMomentum).GetBin(0), 0.0);

    ASSERT_TRUE(d.matrix.has_value());
    EXPECT_EQ(d.matrix->GetCount(), 17 * 17);
    EXPECT_NEAR(d.matrix->Sum(), 4.0, 1e-12);
    double meanEnergy = 0.0;
    for (int i = 0; i <= 16; ++i)
        for (int j = 0; j <= 16; ++j)
            meanEnergy += d.matrix->Cell(i, j) * d.matrix->Energy().GetX(j);
    EXPECT_NEAR(meanEnergy / 4.0, 103.0, 0.3);

    // Without rebuild the matrix stays as it was; the totals are made again.
    d.matrix->Normalize(8.0);
    EXPECT_DOUBLE_EQ(d.Summarize(all, state.state().nuclear, false), 4.0);
    EXPECT_NEAR(d.matrix->Sum(), 8.0, 1e-12);
}

// Bins where an entry has no nuclei neither widen the energy range of the bin nor pull the straight lines:
// two entries on either side of a gap of 2 mm, both at 100 MeV/u, sum to 100 MeV/u everywhere with their
// own widths.
TEST_F(D2calcSummary, EmptyBinsDoNotSpoilTheSum)
{
    options.method = 2;
    state.state().options.secondaryTarget = options;
    D2calc d(Celement(12, 12, 12, 1), options);
    d.entries.push_back(entry(parentA, 1.0, 10.0, kMeanA, kWidthA, options));
    d.entries.push_back(entry(parentB, 1.0, 10.0, kMeanB, kWidthB, options));
    fillSet(*d.entries[0].transfer.set, 100.0, 0.0, -5.0, -1.0);
    fillSet(*d.entries[1].transfer.set, 100.0, 0.0, 1.0, 5.0);
    d.Summarize(all, state.state().nuclear, true);
    const distrFour& S = *d.summed.set;
    for (int i = 0; i <= S.Bins(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(S.Spectrum(distrFour::kEnergy).GetBin(i), 100.0, 0.01);
        EXPECT_LT(S.Spectrum(distrFour::kEnergyUp).GetBin(i), 1.2);
    }
    ASSERT_TRUE(d.matrix.has_value());
    EXPECT_NEAR(d.matrix->Energy().Low(), 98.0, 1e-9);
    EXPECT_NEAR(d.matrix->Energy().High(), 102.0, 1e-9);
}

TEST(D2calcArray, ParentsOfTheEntries)
{
    ScopedSession state;
    const s_ST_option options;
    P2calc sulfur(Creglage(state.state().options.option, 16, 20, 16), 0, 0, options);
    P2calc sulfurAbrasion(Creglage(state.state().options.option, 16, 20, 16), 4, 0, options);
    P2calc argon(Creglage(state.state().options.option, 18, 22, 18), 0, 0, options);
    D2calcArray list;
    D2calc& magnesium = list.Add(D2calc(Celement(12, 12, 12, 1), options));
    magnesium.entries.emplace_back(&argon, 2.0, 80.0, 1.0, 5.0, options);
    magnesium.entries.emplace_back(&sulfur, 1.0, 80.0, 1.0, 5.0, options);
    D2calc& neon = list.Add(D2calc(Celement(10, 10, 10, 1), options));
    neon.entries.emplace_back(&sulfurAbrasion, 4.0, 80.0, 1.0, 5.0, options);
    neon.entries.emplace_back(&sulfur, 8.0, 80.0, 1.0, 5.0, options);

    EXPECT_EQ(list.FindEntry(Celement(16, 20, 16, 1), -1), &sulfur);
    EXPECT_EQ(list.FindEntry(Celement(16, 20, 16, 1), 4), &sulfurAbrasion);
    EXPECT_EQ(list.FindEntry(Celement(18, 22, 18, 1), 4), nullptr);
    EXPECT_EQ(list.FindEntry(Celement(16, 21, 16, 1), -1), nullptr);
    EXPECT_EQ(list.CountParents(sulfur, false), 3);
    EXPECT_EQ(list.CountParents(sulfur, true), 2);
    EXPECT_EQ(list.CountParents(argon, true), 1);
    EXPECT_EQ(list.TotalEntries(), 4);
    EXPECT_DOUBLE_EQ(list.TotalRate(), 15.0);
    EXPECT_EQ(neon.entries[1], P2D(&sulfur, -1.0, 0.0, 0.0, 0.0, options));   // equal: the same parent
}

// A straight line through the points (in the grid's x); a flat line gets the least slope; points of no
// weight take the line's value without pulling it.
TEST(FitCoordinateLinear, StraightLinesInTheGrid)
{
    distribution2 d(0.0, 4.0, 4);
    const double grid[] = {0.0, 1.0, 2.0, 4.0, 8.0};
    d.SetGrid(grid);
    const struct {
        const char* what;
        double values[5];
        double weights[5];
        double intercept, slope;
    } rows[] = {
        {"a line", {1.0, 3.0, 5.0, 9.0, 17.0}, {1, 1, 1, 1, 1}, 1.0, 2.0},
        {"flat", {5.0, 5.0, 5.0, 5.0, 5.0}, {1, 1, 1, 1, 1}, 5.0, 5e-6},
        {"a wild point left out", {1.0, 3.0, 50.0, 9.0, 17.0}, {1, 1, 0, 1, 1}, 1.0, 2.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        d.SetValues(row.values);
        double c[2] = {0.0, 0.0};
        double residuals[5] = {};
        ASSERT_EQ(FitCoordinateLinear(d, 1, c, residuals, row.weights), 1);
        EXPECT_NEAR(c[0], row.intercept, 1e-9);
        EXPECT_NEAR(c[1], row.slope, 1e-12);
        for (int i = 0; i <= 4; ++i) {
            EXPECT_NEAR(d.GetBin(i), row.intercept + row.slope * grid[i], 1e-9);
            EXPECT_NEAR(residuals[i], row.values[i] - d.GetBin(i), 1e-12);
        }
    }
    const double unchanged[] = {1.0, 2.0, 3.0, 4.0, 5.0};
    d.SetValues(unchanged);
    EXPECT_EQ(FitCoordinateLinear(d, 5, nullptr, nullptr), -1);   // more coefficients than points
    EXPECT_EQ(d.GetBin(4), 5.0);
}
