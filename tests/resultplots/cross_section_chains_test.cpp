/*
 * Checks how CrossSectionChains turns a request into curves, sums, a fit or a map, and how
 * ChainFrame derives axis limits and titles from that request and the finished plot. A fake set of
 * models replaces the physics with a bell whose values are known exactly, so weights, sums and
 * means can be worked out by hand. The fake also counts its calls and can raise a stop during a
 * chosen one, which shows where a calculation ends and what goes on after the stop is cleared. One
 * helper builds the basic request, and the tests then alter single fields before the call.
 */
#include "resultplots/cross_section_chains.h"

#include "base/missing_value.h"
#include "nucdata/CSfile.h"
#include "nucdata/Celement.h"
#include "resultplots/cross_section_names.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace zefo {
namespace {

// Models with a bell of isotopes around N = Z + 2, scaled by the method, and scripted stops.
class FakeChainModels : public CrossSectionChainModels {
public:
    int calls = 0;
    // The default of -1 matches no call, because the count starts at 0.
    int stopAtCall = -1;        // the stop is raised by this call (0-based)
    bool stop = false;
    int clears = 0;
    // Holds one counter for each method number from 0 to 7. Model indexes it unchecked, so a
    // larger number would write outside the vector.
    std::vector<int> methodCalls = std::vector<int>(8, 0);
    // With this default no file item finds a partner, and a plot made with it has no fit.
    std::function<std::optional<double>(int A, int Z)> comparison = [](int, int) { return std::nullopt; };
    int halfLength = 4;

    // Both ends belong to the stretch: Z = 20 with a half-length of 4 gives N = 18 to 26, nine
    // nuclei. In a chain of constant Z the middle one, bin 4, is the peak of the bell.
    std::pair<int, int> ChainStretch(int, int, int value, bool) override
    {
        return {value + 2 - halfLength, value + 2 + halfLength};
    }
    // The peak is 100 at N = Z + 2; at distances 1, 2, 3 and 4 from it the values are 50, 20, 10
    // and 100/17.
    double bell(int Z, int N) const { return 100.0 / (1.0 + (N - Z - 2) * (N - Z - 2)); }
    double Model(const Celement& nucleus, int method) override
    {
        tick();
        ++methodCalls[static_cast<std::size_t>(method)];
        // The factor tells the methods apart by height: method 0 peaks at 100, method 2 at 300 and
        // method 5 at 600.
        return (method + 1) * bell(nucleus.GetZ(), nucleus.GetN());
    }
    double Fission(double A, double Z, bool) override
    {
        tick();
        return bell(static_cast<int>(Z), static_cast<int>(A - Z));
    }
    double AbrasionFission(double A, double Z, int region, bool) override
    {
        tick();
        return (region + 1) * bell(static_cast<int>(Z), static_cast<int>(A - Z));
    }
    // Does not tick, so comparisons neither count as calls nor trigger the scripted stop.
    std::optional<double> FileComparison(int A, int Z) override { return comparison(A, Z); }
    bool StopRequested() override { return stop; }
    void ClearStop() override
    {
        // The call count has already passed stopAtCall by now, so the same stop is not raised a
        // second time.
        stop = false;
        ++clears;
    }

private:
    void tick()
    {
        // The flag goes up while a call is being served, and that call still returns its value.
        // The caller has to poll StopRequested to notice.
        if (calls++ == stopAtCall)
            stop = true;
    }
};

// Asks for chains of constant Z drawn over N. In these tests method 2 draws that model alone, 6
// draws all six models, and 7 adds the curve of the user file. Selection 0 takes each chain value
// in the range, 1 only the odd ones. Tests of other mechanisms overwrite mechanism and methods
// afterwards.
CrossSectionChainRequest fragmentation(int lower, int upper, int method, int selection = 0)
{
    CrossSectionChainRequest r;
    r.mechanism = 0;
    r.methods = kFragmentationModels;
    r.chain = {0, 2, 0, 0};
    r.range[s_plot_range::kLower] = lower;
    r.range[s_plot_range::kUpper] = upper;
    r.range[s_plot_range::kMethod] = method;
    r.range[s_plot_range::kSelection] = selection;
    return r;
}

// The sample beam's neighbourhood: 48Ca fragments measured at two nuclei of Z = 20.
CSfile userFile()
{
    CSfile file;
    file.AddOrUpdate(Celement(20, 22, 20, 0), 10.0, 2.0, 0);
    file.AddOrUpdate(Celement(20, 24, 20, 0), 100.0, 15.0, 0);
    file.AddOrUpdate(Celement(20, 26, 20, 0), 50.0, 5.0, 3);   // another mechanism: not compared
    return file;
}

// Curves lie chain after chain, so method m of chain c is at index 7c + m, and the file takes slot
// 6 behind the six models.
TEST(CrossSectionChains, AllMethodsWithUserFileGiveSevenCurvesPerChain)
{
    FakeChainModels models;
    const CSfile file = userFile();
    CrossSectionChainRequest r = fragmentation(16, 20, 7);
    // The request holds only the address, so the file has to outlive the call.
    r.userFile = &file;
    const CrossSectionChainPlot plot = CrossSectionChains(r, models);
    ASSERT_EQ(plot.curvesPerChain, 7);
    ASSERT_EQ(plot.curves.size(), 5u * 7u);
    EXPECT_EQ(plot.userFileMethod, 6);
    for (int m = 0; m < 6; ++m)
        EXPECT_EQ(plot.curves[static_cast<std::size_t>(7 + m)].name, FragmentationModelName(m));
    const ChainCurve& fileCurve = plot.curves[4 * 7 + 6];   // Z = 20
    EXPECT_EQ(fileCurve.name, "User CS file");
    EXPECT_EQ(fileCurve.chainValue, 20);
    ASSERT_TRUE(fileCurve.errors.has_value());
    // N = 22 is bin 4 of the Z = 20 chain over N = 18..26; values are kept relative to the weight.
    EXPECT_DOUBLE_EQ(fileCurve.weight, 100.0);
    // Stored as 10 / 100 = 0.1, because the weight is the largest file value that takes part, 100
    // at N = 24.
    EXPECT_DOUBLE_EQ(fileCurve.values.GetBin(4) * fileCurve.weight, 10.0);
    EXPECT_DOUBLE_EQ(fileCurve.errors->GetBin(4) * fileCurve.weight, 2.0);
    EXPECT_EQ(fileCurve.values.GetBin(0), kMissingValue);   // the file has no value there
    // Model curves: normalised to 1 with their maximum as weight.
    const ChainCurve& epax = plot.curves[2 * 7 + 2];
    // This is Z = 18 with method 2: 3 x 100 at N = 20, the middle of N = 16 to 24.
    EXPECT_DOUBLE_EQ(epax.weight, 300.0);
    EXPECT_DOUBLE_EQ(epax.values.GetBin(4), 1.0);
    // The overall maximum comes from method 5, 6 x 100, and not from the file's 100.
    EXPECT_EQ(plot.valueMax, 600.0);
}

TEST(CrossSectionChains, FitQualityComparesFileItemsAndTheFirstChain)
{
    FakeChainModels models;
    models.comparison = [](int A, int) -> std::optional<double> { return A == 42 ? 20.0 : 100.0; };
    const CSfile file = userFile();
    CrossSectionChainRequest r = fragmentation(20, 20, 7);
    r.userFile = &file;
    const CrossSectionChainPlot plot = CrossSectionChains(r, models);
    ASSERT_TRUE(plot.fit.has_value());
    EXPECT_EQ(plot.fit->Nf, 2);
    // A = 42 gives (20 - 10)^2 / 10 = 10 and A = 44 gives 0, as both sides are 100. The square is
    // divided by the file value, not by its squared error.
    EXPECT_NEAR(plot.fit->chiF, 10.0, 1e-12);
    // The mean over both items of log10(20 / 10) = 0.30103 and log10(100 / 100) = 0.
    EXPECT_NEAR(plot.fit->Lf, 0.150515, 1e-6);
    // Bins: N = 22 (model 100 / (1 + 0) = 100 against 10) and N = 24 (100 / 5 = 20 against 100).
    EXPECT_EQ(plot.fit->Nb, 2);
    // 810 + 64 = 874, with the model values taken from method 0.
    EXPECT_NEAR(plot.fit->chiB, 90.0 * 90.0 / 10.0 + 80.0 * 80.0 / 100.0, 1e-9);
    EXPECT_EQ(ChainFitTitle(), "CS file versus AA-\"ZefFus\"");

    // No comparable item: no box.
    FakeChainModels silent;
    EXPECT_FALSE(CrossSectionChains(r, silent).fit.has_value());
}

TEST(CrossSectionChains, SingleMethodCurvesAreNamedByChainAndSkipTheFile)
{
    FakeChainModels models;
    const CSfile file = userFile();
    CrossSectionChainRequest r = fragmentation(18, 19, 2);
    r.userFile = &file;
    const CrossSectionChainPlot plot = CrossSectionChains(r, models);
    ASSERT_EQ(plot.curves.size(), 2u);
    EXPECT_EQ(plot.curves[0].name, "Z=18");
    EXPECT_EQ(plot.userFileMethod, -1);
    // Two chains of nine nuclei, each nucleus asked once.
    EXPECT_EQ(models.methodCalls[2], 2 * 9);
    EXPECT_FALSE(plot.fit.has_value());
}

TEST(CrossSectionChains, SumsOfAnOddSelectionArePointsTwoApart)
{
    FakeChainModels models;
    CrossSectionChainRequest r = fragmentation(15, 20, 2, 1);
    r.chain.plotType = 6;
    const CrossSectionChainPlot plot = CrossSectionChains(r, models);
    ASSERT_EQ(plot.chainValues, (std::vector<int>{15, 17, 19}));
    ASSERT_EQ(plot.summaries.size(), 1u);
    const distribution& sums = plot.summaries[0];
    // GetNumberOfBins is the highest index, not the number of points, so three points give 2.
    ASSERT_EQ(sums.GetNumberOfBins(), 2);
    EXPECT_DOUBLE_EQ(sums.GetX(1), 17.0);
    EXPECT_DOUBLE_EQ(sums.GetX(2), 19.0);
    // Each chain's sum of the bell: 3 x (100 + 2 x 50 + 2 x 20 + 2 x 10 + 2 x 100/17).
    EXPECT_NEAR(sums.GetBin(0), 3.0 * (260.0 + 200.0 / 17.0), 1e-9);
    EXPECT_EQ(plot.summaryWeights[0], 1.0);
    const ChainPlotFrame frame = ChainFrame(r, plot, 0, 0);
    EXPECT_TRUE(frame.yLog);
    EXPECT_EQ(frame.yTitle, "sum(CS); Z=const [mb]");
    // The axis starts 0.4 below the first chain value, 15.
    EXPECT_DOUBLE_EQ(frame.xMin, 14.6);
    EXPECT_DOUBLE_EQ(frame.xMax, 19.6);
}

TEST(CrossSectionChains, MeanNeutronToProtonRatioStartsTheLinearAxisBelowTheSmallest)
{
    FakeChainModels models;
    CrossSectionChainRequest r = fragmentation(16, 20, 2);
    r.chain.plotType = 5;
    const CrossSectionChainPlot plot = CrossSectionChains(r, models);
    ASSERT_EQ(plot.summaries.size(), 1u);
    // A symmetric bell around N = Z + 2: <N>/Z = (Z + 2) / Z.
    EXPECT_NEAR(plot.summaries[0].GetBin(0), 18.0 / 16.0, 1e-12);
    EXPECT_NEAR(plot.summaries[0].GetBin(4), 22.0 / 20.0, 1e-12);
    const ChainPlotFrame frame = ChainFrame(r, plot, 0, 0);
    EXPECT_FALSE(frame.yLog);
    // The ratio falls with Z, so the smallest is the last one, 1.1 at Z = 20, and the axis starts
    // at 1.0.
    EXPECT_NEAR(frame.yMin, 22.0 / 20.0 - 0.1, 1e-12);
    EXPECT_EQ(frame.scaleMode, 1);
    EXPECT_EQ(frame.yTitle, "<N> / Z");
}

// A stop during method 0 is cleared once and costs only that method: its first curve keeps the
// values it already had, later chains no longer ask for it, and the other methods run to their
// end.
TEST(CrossSectionChains, StopsInTheModelDropOnlyTheAbrasionAblationCurve)
{
    FakeChainModels models;
    models.stopAtCall = 3;   // inside method 0 of the first chain
    const CrossSectionChainPlot plot = CrossSectionChains(fragmentation(18, 19, 6), models);
    EXPECT_FALSE(plot.stopped);
    EXPECT_TRUE(plot.abrasionAblationGivenUp);
    EXPECT_EQ(models.clears, 1);
    EXPECT_EQ(models.methodCalls[0], 4);
    const ChainCurve& aa = plot.curves[0];
    EXPECT_GT(aa.values.GetBin(2) * aa.weight, 0.0);
    // The value of the call that raised the stop is discarded, so bins 0 to 2 are filled and bin 3
    // is not.
    EXPECT_EQ(aa.values.GetBin(3), kMissingValue);
    EXPECT_EQ(plot.curves[6].weight, 0.0);   // the second chain's abrasion-ablation curve
    EXPECT_EQ(models.methodCalls[5], 2 * 9);
}

TEST(CrossSectionChains, AbrasionAblationSwitchedOffIsNeverAsked)
{
    FakeChainModels models;
    CrossSectionChainRequest r = fragmentation(18, 18, 6);
    r.abrasionAblationShown = false;
    const CrossSectionChainPlot plot = CrossSectionChains(r, models);
    EXPECT_EQ(models.methodCalls[0], 0);
    EXPECT_EQ(plot.curves[0].weight, 0.0);
    // Method 1 keeps its slot behind the empty curve and still peaks at 2 x 100.
    EXPECT_EQ(plot.curves[1].weight, 200.0);
}

TEST(CrossSectionChains, StopsInFissionEndTheWholePlot)
{
    for (int mechanism : {2, 3, 4}) {
        FakeChainModels models;
        models.stopAtCall = 5;
        CrossSectionChainRequest r = fragmentation(40, 50, 0);
        r.mechanism = mechanism;
        r.methods = 1;
        EXPECT_TRUE(CrossSectionChains(r, models).stopped) << mechanism;
        // Call 5 is the sixth, and no model is asked after it.
        EXPECT_EQ(models.calls, 6) << mechanism;
    }
}

TEST(CrossSectionChains, AbrasionFissionOfAllRegionsSumsTheSelectedOnes)
{
    FakeChainModels models;
    CrossSectionChainRequest r = fragmentation(40, 40, 0);
    r.mechanism = 5;
    r.methods = 1;
    r.range[s_plot_range::kMode] = 3;
    r.abrasionRegionMask = 0b101;   // low and high
    const CrossSectionChainPlot plot = CrossSectionChains(r, models);
    // The mask selects regions 0 and 2, which weigh 1 and 3. Region 1 would have added another
    // 200.
    EXPECT_DOUBLE_EQ(plot.curves[0].weight, (1 + 3) * 100.0);
    // The name follows the mode alone. The mask is not passed in, so all three regions are listed
    // although only two were summed.
    EXPECT_EQ(ChainMethodName(5, 0, false, 3), "Abrasion-Fission (Low+Middle+High)");
    EXPECT_EQ(ChainMethodName(5, 0, false, 1), "Abrasion-Fission (Mid Ex)");
}

TEST(CrossSectionChains, CoulombDifferentialCurvesCarryTheirUnit)
{
    FakeChainModels models;
    CrossSectionChainRequest r = fragmentation(40, 41, 0);
    r.mechanism = 3;
    r.methods = 1;
    r.coulombDifferential = true;
    const CrossSectionChainPlot plot = CrossSectionChains(r, models);
    EXPECT_STREQ(plot.curves[0].values.GetTitle(), "mb/E");
    EXPECT_EQ(ChainFrame(r, plot, 0, 0).yTitle, "d(CS)/d(E) [mb/MeV]");
}

TEST(CrossSectionChains, TheMapKeepsItsFirstTenThousandPoints)
{
    FakeChainModels models;
    models.halfLength = 60;
    // 111 chains of 121 positions make 13431, of which 1176 have a negative N. That leaves 12255
    // candidates, more than the map takes.
    CrossSectionChainRequest r = fragmentation(10, 120, 2);
    r.twoDimensional = true;
    const CrossSectionChainPlot plot = CrossSectionChains(r, models);
    EXPECT_TRUE(plot.map.full);
    EXPECT_EQ(plot.map.x.size(), static_cast<std::size_t>(kMaxCrossSectionMapPoints));
    EXPECT_EQ(plot.map.y.size(), plot.map.value.size());
    // Every point of the map carries its chain value and coordinate.
    EXPECT_EQ(plot.map.x.front(), 10.0);
    EXPECT_EQ(plot.map.y.front(), 0.0);   // N = -48 .. -1 name no nucleus

    FakeChainModels small;
    CrossSectionChainRequest r2 = fragmentation(10, 20, 2);
    r2.twoDimensional = true;
    const CrossSectionChainPlot map = CrossSectionChains(r2, small);
    EXPECT_FALSE(map.map.full);
    EXPECT_EQ(map.map.x.size(), 11u * 9u);
    const ChainPlotFrame frame = ChainFrame(r2, map, 0, 0);
    EXPECT_EQ(frame.frameBottom, 900);
    EXPECT_EQ(frame.scaleMode, 2);
    EXPECT_DOUBLE_EQ(frame.xMin, 9.6);
    // The largest N is 20 + 2 + 4 = 26, and the axis ends 0.4 above it.
    EXPECT_DOUBLE_EQ(frame.yMax, 26.4);
}

TEST(CrossSectionChains, AChainOfOneNucleusHasOneBin)
{
    FakeChainModels models;
    models.halfLength = 0;
    const CrossSectionChainPlot plot = CrossSectionChains(fragmentation(20, 20, 2), models);
    const distribution& d = plot.curves[0].values;
    // Index 0 holds the nucleus. Index 1 exists as well and must stay missing, or the chain would
    // seem to have a second nucleus.
    ASSERT_EQ(d.GetNumberOfBins(), 1);
    EXPECT_DOUBLE_EQ(d.GetX(0), 22.0);
    EXPECT_EQ(d.GetBin(1), kMissingValue);
    EXPECT_DOUBLE_EQ(plot.curves[0].weight, 300.0);
}

} // namespace
} // namespace zefo
