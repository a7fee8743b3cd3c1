// Chains of nuclei as curves and maps (the shared machinery, with made-up data sets on a small status grid)
// and the half-life chart on the installed tables.
#include "nucdata/nuclear_data_in_force.h"
#include "resultplots/half_life_chart.h"
#include "resultplots/nuclide_chain_maps.h"

#include "nucdata/Celement.h"
#include "nucdata/half_lives.h"
#include "nucdata/isotope_database.h"
#include "nucdata/nuclide_status_grids.h"
#include "options/plot_chain_records.h"
#include "session/Session.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {

// A status grid holding only the given stretch of one element (beta- emitters).
void KnownStretch(int Z, int firstN, int lastN)
{
    // Statuses are stored as digit characters in one flat array, row Z and column N. Only the
    // given cells are written, so a test needs a fresh session for the other nuclei to stay
    // unknown.
    NuclideStatusGrids& grids = IsotopeGrids();
    for (int N = firstN; N <= lastN; ++N)
        grids.status[static_cast<std::size_t>(Z * NuclideStatusGrids::kRowLength + N)] = '0' + kStatusBetam;
}

ChainValue Value(double v)
{
    ChainValue c;
    c.value = v;
    return c;
}

ChainMapRequest OneElement(int Z)
{
    // Equal first and last values make a single chain of fixed Z that is walked along N; parity 0
    // takes both even and odd chains.
    ChainMapRequest r;
    r.chainKind = kChainZ;
    r.positionKind = kChainN;
    r.range = {Z, Z, 0};
    return r;
}

} // namespace

TEST(ChainMap, ChainDescriptionNamesTheRangeTheSelectionAndTheFilter)
{
    struct Row {
        int kind, first, last, parity, filter;
        const char* text;
    };
    // Parity 1 keeps odd and 2 even chains, and a range with equal ends prints one number. The
    // filter is a status plus one, which leaves 0 free for no filter, so 2 reads as "Stable".
    const Row rows[] = {
        {kChainZ, 82, 82, 0, 0, "Z=82"},
        {kChainZ, 80, 84, 2, 0, "Z=80-84 even"},
        {kChainN, 51, 55, 1, 0, "N=51-55 odd"},
        {kChainNminusZ, 10, 10, 0, 2, "N-Z=10;     decay mode: Stable"},
        {kChainA, 100, 120, 0, 19, "A=100-120;     decay mode: Beta+ and Beta+p decay"},
    };
    for (const Row& row : rows) {
        ChainMapRequest r;
        r.chainKind = row.kind;
        r.range = {row.first, row.last, row.parity};
        r.decayFilter = row.filter;
        EXPECT_EQ(ChainDescription(r), row.text);
    }
    EXPECT_EQ(DataSetLabel("Experiment", "", false), "<Experiment>");
    EXPECT_EQ(DataSetLabel("a", "b", true), "<a>  and  <b>");
    // Both slash styles are tried, since the text must show bare file names whichever separator
    // the path uses.
    EXPECT_EQ(ColourBoardText("/u/bin/table2016.iso", "C:\\bin\\decay.isolist"),
              "The color scale board is based on \"table2016.iso\" & \"decay.isolist\" files");
}

TEST(ChainMap, DifferenceOfTwoDataSetsGivesTheRootMeanSquareOverNMinusOne)
{
    ScopedSession state;
    KnownStretch(50, 60, 64);
    // Set 0 is N, set 1 is N minus 1..5 over the stretch: differences 1, 2, 3, 4, 5.
    ChainMapRules rules;
    rules.subtractSecond = true;
    // Set 1 works out to 59 for each nucleus, so the difference is N - 59: 1 at N = 60 and 5 at N
    // = 64. Unknown nuclei keep the default value, which counts as missing.
    rules.value = [](const Celement& n, int set) {
        ChainValue v;
        if (IsotopeStatus(n) > 0)
            v.value = set == 0 ? n.GetN() : n.GetN() - (n.GetN() - 59);
        return v;
    };
    ChainMapRequest request = OneElement(50);
    request.difference = true;
    request.second = 1;
    const ChainMapPlot plot = BuildChainMap(request, rules, {});
    ASSERT_EQ(plot.curves.size(), 1u);
    EXPECT_EQ(plot.compared, 5);
    // The squares 1 + 4 + 9 + 16 + 25 add up to 55, divided by 5 - 1 = 4, so sigma is about 3.708.
    EXPECT_NEAR(plot.sigma, std::sqrt(55.0 / 4.0), 1e-12);
    const distribution& curve = plot.curves[0];
    EXPECT_EQ(curve.GetNumberOfBins(), 5);   // N 60 .. 65, the last just past the stretch
    EXPECT_NEAR(curve.GetXMin(), 60.0, 1e-9);
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(curve.GetBin(j), j + 1.0) << j;
    EXPECT_EQ(curve.GetBin(5), kMissingValue);
    EXPECT_EQ(plot.legends[0], "Z=50");
    EXPECT_EQ(plot.labels[1], "Z=50");

    // One compared nucleus: its difference itself (divisor 1).
    ScopedSession single;
    // The new session brings its own empty grid, so only N = 62 is compared, with difference 62 -
    // 59 = 3. N - 1 would be zero here, hence the divisor of 1.
    KnownStretch(50, 62, 62);
    const ChainMapPlot one = BuildChainMap(request, rules, {});
    EXPECT_EQ(one.compared, 1);
    EXPECT_DOUBLE_EQ(one.sigma, 3.0);
}

TEST(ChainMap, FilterCapAndAbsentNucleiLeaveMissingPoints)
{
    ScopedSession state;
    KnownStretch(40, 50, 53);
    SetIsotopeStatus(Celement(40, 52, 0, 0), kStatusStable);
    SetIsotopeStatus(Celement(40, 53, 0, 0), kStatusUnbound);
    ChainMapRules rules;
    // N = 50 and 51 give plain values, 52 exceeds the cap, 53 is unbound and 54 has no status, so
    // one short chain meets each of these cases in bins 0 to 4.
    rules.value = [](const Celement& n, int) { return Value(n.GetN() == 52 ? 1e30 : 5.0); };
    rules.skipAbsent = true;
    rules.cap = 1e20;
    rules.largestBelowStable = false;
    ChainMapRequest request = OneElement(40);
    ChainMapPlot plot = BuildChainMap(request, rules, {});
    const distribution& all = plot.curves[0];
    EXPECT_EQ(all.GetBin(0), 5.0);
    EXPECT_EQ(all.GetBin(2), 1e20);              // capped
    EXPECT_EQ(all.GetBin(3), kMissingValue);     // unbound
    EXPECT_EQ(all.GetBin(4), kMissingValue);     // not existing
    EXPECT_EQ(plot.yMax, 1e20);

    request.option = true;                       // every status admitted
    EXPECT_EQ(BuildChainMap(request, rules, {}).curves[0].GetBin(3), 5.0);

    request.option = false;
    // Only the stable N = 52 passes this filter, so its capped value is both the smallest and the
    // largest of the plot.
    request.decayFilter = kStatusStable + 1;
    plot = BuildChainMap(request, rules, {});
    EXPECT_EQ(plot.curves[0].GetBin(0), kMissingValue);
    EXPECT_EQ(plot.curves[0].GetBin(2), 1e20);
    EXPECT_EQ(plot.yMin, 1e20);                  // the filtered points take no part in the extremes
    EXPECT_EQ(plot.labels[1], "Z=40;     decay mode: Stable");
}

TEST(ChainMap, MapStopsAtItsLastPointAndFramesWhatItHolds)
{
    ScopedSession state;
    for (int Z = 1; Z <= 120; ++Z)
        KnownStretch(Z, 0, 299);   // 36000 nuclei
    ChainMapRules rules;
    rules.value = [](const Celement& n, int) {
        return Value(IsotopeStatus(n) > 0 ? 1.0 : double(kMissingValue));
    };
    ChainMapRequest request;
    request.chainKind = kChainN;
    request.positionKind = kChainZ;
    request.range = {0, 299, 0};
    request.twoDimensional = true;
    int polls = 0;
    // The callback returns true to go on and false to stop. It is asked once per chain, so 300
    // polls show that the walk still visits the remaining chains after the map is full.
    const ChainMapPlot plot = BuildChainMap(request, rules, [&polls](int) { return ++polls > 0; });
    EXPECT_EQ(polls, 300);
    ASSERT_EQ(static_cast<int>(plot.values.size()), kMaxChainMapPoints);
    EXPECT_TRUE(plot.curves.empty());
    // 19999 points fill N = 0..165 (Z = 1..120 each) and part of N = 166.
    EXPECT_EQ(plot.x.back(), 166.0);
    // The frame reaches 0.4 beyond the outermost points actually stored, not beyond the requested
    // range: 166 + 0.4, although N up to 299 was asked for. x holds the chain number and y the
    // position along it.
    EXPECT_DOUBLE_EQ(plot.xMax, 166.4);
    EXPECT_DOUBLE_EQ(plot.xMin, -0.4);
    EXPECT_DOUBLE_EQ(plot.yMin, 0.6);
    EXPECT_DOUBLE_EQ(plot.yMax, 120.4);

    // A stop ends the walk with nothing to draw.
    const ChainMapPlot stopped = BuildChainMap(request, rules, [](int percent) { return percent < 50; });
    EXPECT_TRUE(stopped.stopped);
}

TEST(HalfLifeChart, RequestTravelsThroughThePlotTypeRecords)
{
    ChainMapRequest r = HalfLifeChartDefaults();
    r.range.parity = 2;
    r.option = true;
    r.decayFilter = 4;
    s_plot_chain chain;
    s_plot_range range;
    int dimension = 0;
    // The request is split over two records and a separate dimension, where 1 stands for the map,
    // and must come back equal as a whole. A new request field has to be stored and read in both
    // directions.
    StoreChainMapRequest(r, chain, range, dimension);
    EXPECT_EQ(dimension, 1);
    EXPECT_EQ(ChainMapRequestFromRecords(chain, range, dimension), r);
}

TEST(HalfLifeChart, CompiledMapShowsStableNucleiWithTheirAbundance)
{
    test::InstalledSession installed;
    ChainMapRequest r = HalfLifeChartDefaults();   // compiled half-lives, source 2, coloured by the files
    r.chainKind = kChainZ;
    r.positionKind = kChainN;
    r.range = {82, 82, 0};
    const ChainMapPlot plot = HalfLifeChart(r, {"/x/table2016.iso", "/x/decay.isolist"}, nullptr, {});
    ASSERT_TRUE(plot.map);
    EXPECT_EQ(plot.graphKind, 35);
    EXPECT_EQ(plot.title, "T~1/2~ (sec)  (compilation)");
    EXPECT_EQ(plot.labels[0], "<Compilation>");
    EXPECT_EQ(plot.labels[1], "Z=82");
    EXPECT_EQ(plot.labels[2], "The color scale board is based on \"table2016.iso\" & \"decay.isolist\" files");
    EXPECT_EQ(plot.isoFile, "/x/table2016.iso");
    EXPECT_TRUE(plot.cellTextMode);
    EXPECT_EQ(plot.units, "sec");
    // Searching by y alone is enough because the map holds the single chain Z = 82. The result is
    // -1 when N is absent, so each caller asserts on it before using it as an index.
    const auto at = [&plot](int N) {
        for (std::size_t i = 0; i < plot.y.size(); ++i)
            if (plot.y[i] == N)
                return static_cast<int>(i);
        return -1;
    };
    const int lead208 = at(126);
    ASSERT_GE(lead208, 0);
    EXPECT_EQ(plot.values[static_cast<std::size_t>(lead208)], kStableHalfLife_s);
    // NUBASE2020: 208Pb 52.4(7) % of natural lead.
    EXPECT_NEAR(plot.secondary[static_cast<std::size_t>(lead208)], 52.4, 0.1);
    const int lead210 = at(128);
    ASSERT_GE(lead210, 0);
    // NUBASE2020: 210Pb 22.20(22) y.
    EXPECT_NEAR(plot.values[static_cast<std::size_t>(lead210)] / (22.2 * 365.25 * 86400.0), 1.0, 0.01);
    // A nucleus without an abundance carries the missing marker and not 0, so it cannot be
    // mistaken for a measured zero.
    EXPECT_EQ(plot.secondary[static_cast<std::size_t>(lead210)], kMissingValue);
    EXPECT_EQ(plot.x[static_cast<std::size_t>(lead210)], 82.0);

    // The compiled list's own source decides, whatever the partial list's choice: source 1 is the
    // shortest model half-life, which also fills the nuclei the table has no half-life for.
    r.first = 0;
    r.second = 1;
    const ChainMapPlot models = HalfLifeChart(r, {}, nullptr, {});
    ASSERT_FALSE(models.values.empty());
    for (std::size_t i = 0; i < models.values.size(); ++i) {
        double e;
        // Each point is recalculated with source 1 and limited to the stable half-life, the same
        // ceiling the chart applies, because a model can return a longer one.
        const double T = HalfLifeOfNucleus(Celement(82, static_cast<int>(models.y[i]), 0, 0), 1, nullptr, e);
        EXPECT_EQ(models.values[i], std::min(T, kStableHalfLife_s)) << models.y[i];
        EXPECT_EQ(models.secondary[i], kMissingValue);   // no table lookup, no abundance
    }
    EXPECT_EQ(models.labels[0], "<Min(Beta,Alpha,Proton)>");
}

TEST(HalfLifeChart, PartialHalfLifeCurvesCarryTheirUncertaintyAndALogFrame)
{
    test::InstalledSession installed;
    ChainMapRequest r = HalfLifeChartDefaults();
    r.twoDimensional = false;
    r.difference = false;   // the partial half-lives, experiment
    r.first = 0;
    r.chainKind = kChainZ;
    r.positionKind = kChainN;
    // Parity 2 drops Z = 83 from the range, which leaves two chains and so two curves.
    r.range = {82, 84, 2};
    const ChainMapPlot plot = HalfLifeChart(r, {}, nullptr, {});
    ASSERT_FALSE(plot.map);
    EXPECT_EQ(plot.graphKind, 1);
    EXPECT_EQ(plot.title, "T~1/2~ (sec)");
    ASSERT_EQ(plot.curves.size(), 2u);   // Z = 82 and 84
    EXPECT_EQ(plot.legends, (std::vector<std::string>{"Z=82", "Z=84"}));
    ASSERT_EQ(plot.errorOf, std::vector<int>{0});   // the first chain only
    EXPECT_TRUE(plot.yLog);
    EXPECT_EQ(plot.curveMode, 4);
    EXPECT_EQ(plot.yTitle, "T~1/2~ (sec)");
    EXPECT_EQ(plot.xTitle, "N");
    // The frame: 0.7 of the shortest half-life, the longest (1e20 for stable lead) plus 5.
    double shortest = 1e300;
    // Missing points are left out of the search, as otherwise the marker value could be taken for
    // the shortest half-life.
    for (const distribution& c : plot.curves)
        for (int j = 0; j <= c.GetNumberOfBins(); ++j)
            if (c.GetBin(j) != kMissingValue)
                shortest = std::min(shortest, c.GetBin(j));
    EXPECT_DOUBLE_EQ(plot.yMin, 0.7 * shortest);
    // Doubles near 1e20 are 16384 apart, so the added 5 vanishes in rounding and the expected
    // limit equals 1e20; the margin matters only for much shorter half-lives.
    EXPECT_DOUBLE_EQ(plot.yMax, 1e20 + 5.0);
    // 210Pb's uncertainty beside its value; none where no value is.
    const distribution& lead = plot.curves[0];
    const distribution& errors = plot.errorCurves[0];
    // The bin is the distance of N = 128 from the start of the curve. Rounding keeps the index
    // right when that start is not an exact integer, where truncation could land one bin low.
    const int j210 = static_cast<int>(std::lround(128 - lead.GetXMin()));
    double error = 0.0;
    const double T = NuclearHalfLifeOrDecay(Celement(82, 128, 0, 0), 0, true, error);
    EXPECT_EQ(lead.GetBin(j210), T);
    // An uncertainty that is not positive is drawn as 0, so no negative error reaches the curve.
    EXPECT_EQ(errors.GetBin(j210), error > 0.0 ? error : 0.0);
    EXPECT_GT(errors.GetBin(j210), 0.0);

    // All four data sets on the lower chain.
    r.first = 4;
    // With all data sets chosen the curves stand for methods instead of chains: four curves for Z
    // = 82 alone, and the legends change from chain numbers to method names.
    const ChainMapPlot all = HalfLifeChart(r, {}, nullptr, {});
    EXPECT_EQ(all.legends, (std::vector<std::string>{"Experiment", "Beta decay", "Alpha decay", "Proton decay"}));
    EXPECT_EQ(all.labels[0], "<All methods>");
    // The curves are shifted slightly in x so that they do not coincide; 0.00003 between the first
    // and the last is far too small to move a point to another N.
    EXPECT_NEAR(all.curves[3].GetXMin() - all.curves[0].GetXMin(), 0.00003, 1e-12);   // kept apart
}

TEST(HalfLifeChart, FacilityChartEndsAtNeptuniumAndNamesTheRun)
{
    test::InstalledSession installed;
    // The run holds the days and the minimum number of events, in that order; both reappear in the
    // third label. Passing a run instead of a null pointer is what selects the facility chart.
    const FacilityRun run{2.5, 3};
    const ChainMapPlot plot =
        HalfLifeChart(HalfLifeChartDefaults(), {"", "/r/DURM_decay.isolist"}, &run, {});
    EXPECT_EQ(plot.graphKind, 35);
    // Neptunium has Z = 93, and the map's margin of 0.4 gives 93.4.
    EXPECT_DOUBLE_EQ(plot.yMax, 93.4);
    EXPECT_EQ(plot.isoFile, "");
    EXPECT_EQ(plot.isolistFile, "/r/DURM_decay.isolist");
    EXPECT_EQ(plot.labels[0], "using DURM rates(v.1.07) based on ");
    EXPECT_EQ(plot.labels[2],
              "for \"new\" isotopes    ==>    Number of days to run: 2.5;     Minimum number of events: 3");
    EXPECT_GT(plot.values.size(), 2500u);
}
