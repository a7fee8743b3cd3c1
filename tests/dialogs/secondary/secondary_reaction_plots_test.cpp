// The two plots of a secondary-reaction list without their window: the coefficient chart's cells and frame,
// and the reduced cross sections along chains: the summaries (<N>/Z over odd members, summed cross
// sections), a chain holding one nucleus, the three kinds of missing points, curve weights and the
// two-dimensional form with a value of exactly 0.
#include "dialogs/secondary/secondary_reaction_plots.h"

#include "base/missing_value.h"
#include "nucdata/Celement.h"
#include "numerics/distribution.h"
#include "reactions/secondary/Base_SR.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace zefo;

namespace {

// A list of nuclei (Z, N) with the value each one gets; lookups without a settings check.
struct ValuedList {
    Base_SR list{1};
    std::vector<double> values;

    explicit ValuedList(const std::vector<std::tuple<int, int, double>>& nuclei)
    {
        const SecondaryReactionInputs inputs;
        list.Allocate();
        list.Reset(inputs);
        const distribution curve(0.0, 1.0, 8, "trans", "***");
        for (const auto& [Z, N, value] : nuclei) {
            list.Add(Celement(Z, N, Z, 0), curve, inputs);
            values.push_back(value);
        }
    }
    ReducedCrossSectionPlot chains(int plotType, int functionOf, NuclideRange range, bool twoDimensional = false,
                                   int projectileZ = 20, int projectileN = 28)
    {
        ReducedCrossSectionRequest request;
        request.plotType = plotType;
        request.functionOf = functionOf;
        request.range = range;
        request.twoDimensional = twoDimensional;
        request.projectileZ = projectileZ;
        request.projectileN = projectileN;
        return ReducedCrossSectionChains(request, list, values,
                                         [this](const Celement& n) { return list.FindNucleus(n, false); });
    }
};

constexpr int kAlongZ = 0, kAlongA = 1, kAlongN = 2;   // the abscissa variable

} // namespace

TEST(SecondaryCoefficientChart, CellsAtNZOfNucleiWithACoefficient)
{
    // 48Ca's list: the projectile, a nucleus without a primary cross section (-777) and two lighter ones.
    ValuedList f({{20, 28, 1.5}, {19, 27, kMissingValue}, {18, 26, 2.0}, {10, 12, 3.0}});
    const SecondaryCoefficientChart chart = CoefficientChart(f.list, f.values, 20, 28);
    EXPECT_EQ(chart.cells.x, (std::vector<double>{28, 26, 12}));   // N
    EXPECT_EQ(chart.cells.y, (std::vector<double>{20, 18, 10}));   // Z
    EXPECT_EQ(chart.cells.value, (std::vector<double>{1.5, 2.0, 3.0}));
    // From the lightest cell less 1.4 to one above the projectile (Z + 1, N + 2) plus 1.4.
    EXPECT_DOUBLE_EQ(chart.frame.xMin, 10.6);
    EXPECT_DOUBLE_EQ(chart.frame.xMax, 31.4);
    EXPECT_DOUBLE_EQ(chart.frame.yMin, 8.6);
    EXPECT_DOUBLE_EQ(chart.frame.yMax, 22.4);
    EXPECT_EQ(chart.label2,
              "Total number of SR coefficients = 4;   Number with nonzero primary cross sections = 3");

    // Near the origin the frame stops at 0.
    ValuedList light({{1, 0, 1.2}});
    const SecondaryCoefficientChart low = CoefficientChart(light.list, light.values, 2, 2);
    EXPECT_DOUBLE_EQ(low.frame.xMin, 0.0);
    EXPECT_DOUBLE_EQ(low.frame.yMin, 0.0);
}

TEST(ReducedCrossSectionChains, MeanNOverZOfOddElementsDividesByTheirOwnZ)
{
    // Z = 11, 13, 15 (odd members of 11..15). Z 13 holds one nucleus; on Z 15 a nucleus without a value.
    ValuedList f({{11, 12, 1.0}, {11, 14, 3.0}, {13, 14, 2.0}, {15, 16, 1.0}, {15, 17, 1.0}, {15, 18, kMissingValue}});
    const ReducedCrossSectionPlot plot = f.chains(5, kAlongN, {11, 15, 1});
    ASSERT_TRUE(plot.hasSummary);
    const distribution& s = plot.summary;
    ASSERT_EQ(s.GetNumberOfBins(), 2);
    EXPECT_DOUBLE_EQ(s.GetXMin(), 11.0);
    EXPECT_DOUBLE_EQ(s.GetXMax(), 15.0);
    // <N> weighted by the reduced cross sections, over Z = first + 2i.
    EXPECT_NEAR(s.GetBin(0), (12.0 * 1.0 + 14.0 * 3.0) / 4.0 / 11.0, 1e-12);
    EXPECT_NEAR(s.GetBin(1), 14.0 / 13.0, 1e-12);
    EXPECT_NEAR(s.GetBin(2), 16.5 / 15.0, 1e-12);
    EXPECT_EQ(plot.summaryName, "<N> / Z");
    EXPECT_EQ(plot.bad2, 1);   // 11Na with N = 13 is not in the list
    EXPECT_EQ(plot.bad3, 1);
    // Linear y from the smallest value less 0.1; x one chain wider on either side.
    EXPECT_FALSE(plot.frame.yLog);
    EXPECT_NEAR(plot.frame.yMin, 14.0 / 13.0 - 0.1, 1e-12);
    EXPECT_NEAR(plot.frame.yMax, 13.5 / 11.0, 1e-12);
    EXPECT_DOUBLE_EQ(plot.frame.xMin, 10.6);
    EXPECT_DOUBLE_EQ(plot.frame.xMax, 15.6);
    EXPECT_EQ(plot.frame.xTitle, "Protons (Z)");
    EXPECT_EQ(plot.frame.yTitle, "<N> / Z");
}

TEST(ReducedCrossSectionChains, SumsOverChains)
{
    ValuedList f({{20, 28, 5.0}, {20, 27, 2.0}, {21, 28, 1.0}, {22, 28, 0.5}});
    struct Row {
        int plotType;
        NuclideRange range;
        std::vector<double> sums;
        const char* yTitle;
        double yMin;   // 0.9 x the smallest sum
    };
    const Row rows[] = {
        {6, {20, 22, 0}, {7.0, 1.0, 0.5}, "sum(CS); Z=const [mb]", 0.45},
        {8, {27, 28, 0}, {2.0, 6.5}, "sum(CS); N=const [mb]", 1.8},
        {7, {47, 50, 0}, {2.0, 5.0, 1.0, 0.5}, "sum(CS); A=const [mb]", 0.45},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.plotType);
        const ReducedCrossSectionPlot plot = f.chains(row.plotType, kAlongZ, row.range);
        ASSERT_TRUE(plot.hasSummary);
        ASSERT_EQ(plot.summary.GetNumberOfBins() + 1, static_cast<int>(row.sums.size()));
        for (std::size_t i = 0; i < row.sums.size(); ++i)
            EXPECT_DOUBLE_EQ(plot.summary.GetBin(static_cast<int>(i)), row.sums[i]) << i;
        EXPECT_EQ(plot.frame.yTitle, row.yTitle);
        EXPECT_TRUE(plot.frame.yLog);
        EXPECT_DOUBLE_EQ(plot.frame.yMin, row.yMin);
    }
}

TEST(ReducedCrossSectionChains, OneNucleusChainIsOneBinOfWidthOne)
{
    ValuedList f({{20, 28, 5.0}});
    const ReducedCrossSectionPlot plot = f.chains(0, kAlongN, {20, 20, 0});
    ASSERT_EQ(plot.curves.size(), 1u);
    const ReducedCrossSectionCurve& c = plot.curves[0];
    ASSERT_EQ(c.values.GetNumberOfBins(), 1);
    EXPECT_DOUBLE_EQ(c.values.GetXMin(), 27.5);
    EXPECT_DOUBLE_EQ(c.values.GetXMax(), 28.5);
    // Scaled to its maximum, which becomes the weight: both points hold the value.
    EXPECT_DOUBLE_EQ(c.values.GetBin(0), 1.0);
    EXPECT_DOUBLE_EQ(c.values.GetBin(1), 1.0);
    EXPECT_DOUBLE_EQ(c.weight, 5.0);
    EXPECT_EQ(c.name, "Z=20");
    EXPECT_EQ(plot.plotted, 1);
    // The one-chain summary is one bin of width 1 as well.
    const ReducedCrossSectionPlot sum = f.chains(6, kAlongN, {20, 20, 0});
    ASSERT_EQ(sum.summary.GetNumberOfBins(), 1);
    EXPECT_DOUBLE_EQ(sum.summary.GetXMin(), 19.5);
    EXPECT_DOUBLE_EQ(sum.summary.GetBin(0), 5.0);
    EXPECT_DOUBLE_EQ(sum.summary.GetBin(1), 5.0);
}

TEST(ReducedCrossSectionChains, MissingPointsAreCountedByKindAndCurvesWeighedByTheirMaximum)
{
    // The N - Z = 1 chain over A: even A has no nucleus on it (bad1); 27Al (13, 14) is not in the list
    // (bad2); 23Na has no reduced cross section (bad3). Z = 30 lies on no chain of the range.
    ValuedList f({{10, 11, 2.0}, {11, 12, kMissingValue}, {12, 13, 4.0}, {14, 15, 8.0}, {30, 40, 1.0}});
    const ReducedCrossSectionPlot plot = f.chains(3, kAlongA, {1, 2, 0}, false, 20, 21);
    ASSERT_EQ(plot.curves.size(), 2u);
    const ReducedCrossSectionCurve& c = plot.curves[0];
    EXPECT_EQ(c.name, "N-Z=1");
    ASSERT_EQ(c.values.GetNumberOfBins(), 8);   // A 21..29
    EXPECT_DOUBLE_EQ(c.values.GetXMin(), 21.0);
    const double expected[9] = {0.25, kMissingValue, kMissingValue, kMissingValue, 0.5,
                                kMissingValue, kMissingValue, kMissingValue, 1.0};
    for (int i = 0; i <= 8; ++i)
        EXPECT_DOUBLE_EQ(c.values.GetBin(i), expected[i]) << i;
    EXPECT_DOUBLE_EQ(c.weight, 8.0);
    EXPECT_EQ(plot.bad1, 4);
    EXPECT_EQ(plot.bad2, 1);
    EXPECT_EQ(plot.bad3, 1);
    EXPECT_EQ(plot.plotted, 3);
    // A chain value without a nucleus of the list: a curve of weight 0, not drawn.
    EXPECT_EQ(plot.curves[1].name, "N-Z=2");
    EXPECT_DOUBLE_EQ(plot.curves[1].weight, 0.0);
    EXPECT_EQ(plot.label2,
              "Total number of SR coefficients = 5;   Number of reduced CS = 3  $(bad1=4  bad2=1  bad3=1)$");
    // Logarithmic y from 0.9 x the smallest to 1.01 x the largest value; A from 21 - 0.4 to 29 + 0.6.
    EXPECT_TRUE(plot.frame.yLog);
    EXPECT_DOUBLE_EQ(plot.frame.yMin, 1.8);
    EXPECT_DOUBLE_EQ(plot.frame.yMax, 8.08);
    EXPECT_DOUBLE_EQ(plot.frame.xMin, 20.6);
    EXPECT_DOUBLE_EQ(plot.frame.xMax, 29.6);
    EXPECT_EQ(plot.frame.xTitle, "Mass number (A)");
    EXPECT_DOUBLE_EQ(plot.verticalBand, 41.0);   // the projectile's A
}

TEST(ReducedCrossSectionChains, TwoDimensionalCellsIncludeAZeroValue)
{
    ValuedList f({{20, 28, 5.0}, {20, 27, 0.0}, {21, 28, 2.0}});
    const ReducedCrossSectionPlot plot = f.chains(0, kAlongN, {20, 21, 0}, true);
    EXPECT_EQ(plot.cells.x, (std::vector<double>{20, 20, 21}));   // the chain value: Z
    EXPECT_EQ(plot.cells.y, (std::vector<double>{27, 28, 28}));   // along the chain: N
    EXPECT_EQ(plot.cells.value, (std::vector<double>{0.0, 5.0, 2.0}));
    EXPECT_EQ(plot.plotted, 3);
    EXPECT_FALSE(plot.hasSummary);
    EXPECT_DOUBLE_EQ(plot.frame.xMin, 19.0);
    EXPECT_DOUBLE_EQ(plot.frame.xMax, 22.0);
    EXPECT_DOUBLE_EQ(plot.frame.yMin, 26.0);
    EXPECT_DOUBLE_EQ(plot.frame.yMax, 29.0);
    EXPECT_EQ(plot.frame.xTitle, "Protons (Z)");
    EXPECT_EQ(plot.frame.yTitle, "Neutrons (N)");
    EXPECT_DOUBLE_EQ(plot.projectileConstant, 20.0);
    EXPECT_DOUBLE_EQ(plot.projectileX, 28.0);
    EXPECT_DOUBLE_EQ(plot.verticalBand, 20.0);
}
