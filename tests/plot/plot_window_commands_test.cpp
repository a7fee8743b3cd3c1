// What the plot window's commands compute: text sizes, the legend cycle, the tool box's buttons by graph
// kind, the statistics report and the range of a projection by the plot's kind.
#include "plot/plot_window_commands.h"

#include "base/missing_value.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "plot/graph_tool_buttons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>

using namespace zefo;

TEST(PlotWindowCommands, TextSizesStopAt70And10)
{
    struct Row { int from, larger, smaller; };
    for (const Row row : {Row{35, 40, 30}, Row{60, 65, 55}, Row{65, 70, 60}, Row{68, 70, 63}, Row{70, 70, 65},
                          Row{15, 20, 10}, Row{12, 17, 10}, Row{10, 15, 10}}) {
        SCOPED_TRACE(row.from);
        EXPECT_EQ(LargerTextSize(row.from), row.larger);
        EXPECT_EQ(SmallerTextSize(row.from), row.smaller);
    }
}

TEST(PlotWindowCommands, LegendModesCycle)
{
    int mode = 1;
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i)
        seen.push_back(mode = NextLegendMode(mode));
    EXPECT_EQ(seen, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(NextLegendMode(7), 0);
}

namespace {

std::vector<int> Commands(const std::vector<GraphToolButton>& buttons)
{
    std::vector<int> ids;
    for (const GraphToolButton& b : buttons)
        ids.push_back(b.command);
    return ids;
}

const GraphToolButton* Find(const std::vector<GraphToolButton>& buttons, int command)
{
    for (const GraphToolButton& b : buttons)
        if (b.command == command)
            return &b;
    return nullptr;
}

} // namespace

TEST(GraphToolButtons, ByGraphKind)
{
    // A curve window: print x2, invert X, axis scales, colours, log/lin, drawing method, legend, save as text,
    // statistics, restore view, larger and smaller texts, help.
    EXPECT_EQ(Commands(GraphToolButtons(1, false)),
              (std::vector<int>{12030, 12037, 12034, 12057, 12041, 12031, 12056, 12042, 12046, 12065, 12755, 12075,
                                12076, 12048}));
    // A category chart: no invert-X, colours, log/lin or legend; sized cells; chart options greyed.
    const auto chart = GraphToolButtons(35, false);
    for (const int absent : {12034, 12041, 12031, 12042})
        EXPECT_EQ(Find(chart, absent), nullptr) << absent;
    ASSERT_NE(Find(chart, 12059), nullptr);
    ASSERT_NE(Find(chart, 12072), nullptr);
    EXPECT_FALSE(Find(chart, 12072)->enabled);
    // Kind 28: the identification button only at the end of the column (the other simulation kinds have
    // none); export greyed until the run starts.
    const auto mc = Commands(GraphToolButtons(28, false));
    EXPECT_EQ(std::count(mc.begin(), mc.end(), 12036), 1);
    EXPECT_EQ(mc.back(), 12036);
    const auto fission = Commands(GraphToolButtons(26, false));
    EXPECT_EQ(std::count(fission.begin(), fission.end(), 12036), 0);
    EXPECT_FALSE(Find(GraphToolButtons(28, false), 12071)->enabled);
    // Kind 20: export enabled at once and shown with the save picture; the gamma plot only with a fragment.
    const auto identification = GraphToolButtons(20, false);
    EXPECT_TRUE(Find(identification, 12071)->enabled);
    EXPECT_EQ(Find(identification, 12071)->picture, 12046);
    EXPECT_EQ(Find(identification, 12073), nullptr);
    EXPECT_NE(Find(GraphToolButtons(20, true), 12073), nullptr);
    // Kind 2 offers the optimal materials, kind 3 the contribution file.
    EXPECT_NE(Find(GraphToolButtons(2, false), 12039), nullptr);
    EXPECT_NE(Find(GraphToolButtons(3, false), 12587), nullptr);
    EXPECT_EQ(Find(GraphToolButtons(1, false), 12039), nullptr);
}

TEST(GraphToolButtons, PrintHintsSayWhatThePrintDoes)
{
    // Whole page on a landscape sheet, half page on the upper half of a portrait one.
    EXPECT_EQ(GraphToolHint(12030), "Print whole page, landscape");
    EXPECT_EQ(GraphToolHint(12037), "Print half page, portrait");
    EXPECT_EQ(GraphToolHint(12755), "Restore original view");
    EXPECT_EQ(GraphToolHint(12069), "");
    EXPECT_EQ(GraphToolCommands().size(), 31u);
}

namespace {

distribution2 Gauss(double mean, double sigma)
{
    distribution2 d(0, 10, 200, "u", nullptr);
    for (int i = 0; i <= 200; ++i) {
        const double x = d.GetGridX(i);
        d.SetBin(i, std::exp(-0.5 * (x - mean) * (x - mean) / (sigma * sigma)));
    }
    return d;
}

} // namespace

TEST(DistributionStatistics, OneRowPerCountingSet)
{
    Options options;
    PlotWindowModel window(kGraphCurves, 1, 35);
    window.CreatePlots(2, false, options);
    window.SetLabel("label zero", 0);
    window.SetLabel("label two", 2);
    const distribution2 narrow = Gauss(5.0, 1.0);
    const distribution2 missing = Gauss(3.0, 0.5);
    const distribution2 wide = Gauss(4.0, 2.0);
    const distribution2* sets[] = {&narrow, &missing, &wide};
    const char* names[] = {"$^{12}$C in a very long name", "gone", "wide"};
    const double weights[] = {2.0, 1.0, 1.0};
    TMyPlot& plot = *window.plots[1];
    plot.AttachDistributions2(3, sets, names, weights, 1, true, 0, false);
    plot.dataSets[1].weight = kMissingValue;

    const std::vector<std::string> lines = DistributionStatisticsLines("Plot of things", window, 1);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Plot of things");
    EXPECT_EQ(lines[1], "label zero");
    EXPECT_EQ(lines[2], "label two");
    EXPECT_EQ(lines[3], "Plot 2");
    EXPECT_EQ(lines[4], std::string(136, '-'));
    EXPECT_EQ(lines[6], lines[4]);
    for (std::size_t i = 7; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), 136u);
    // The name without '$', cut before column 22; the numbers from there.
    EXPECT_EQ(lines[7].substr(0, 22), "01|  ^{12}C in a very ");
    EXPECT_EQ(lines[8].substr(0, 22), "03|  wide             ");
    double mean = 0, peak = 0, maximum = 0, sigma = 0, fwhm = 0, area = 0;
    ASSERT_EQ(std::sscanf(lines[7].c_str() + 22, "| %lf | %lf | %lf | %lf | %lf | %lf", &mean, &peak, &maximum,
                          &sigma, &fwhm, &area),
              6);
    EXPECT_NEAR(mean, 5.0, 1e-3);
    EXPECT_NEAR(peak, 5.0, 1e-9);
    EXPECT_NEAR(maximum, 2.0, 1e-9);                      // times the weight
    EXPECT_NEAR(sigma, 1.0, 1e-2);
    EXPECT_NEAR(fwhm, 2.3548, 0.05);
    EXPECT_NEAR(area, 2.0 * std::sqrt(2.0 * M_PI), 1e-2);   // times the weight

    // A plot whose only set has weight -777 gives the header and no row.
    PlotWindowModel single(kGraphCurves, 1, 35);
    single.CreatePlots(1, false, options);
    const distribution2* one[] = {&narrow};
    single.plots[0]->AttachDistributions2(1, one, nullptr, weights, 1, true, 0, false);
    single.plots[0]->dataSets[0].weight = kMissingValue;
    EXPECT_EQ(DistributionStatisticsLines("c", single, 0).size(), 5u);
}

TEST(CellProjectionRange, WidenedByTheLargestHalfSize)
{
    Options options;
    TMyPlot plot(options);
    plot.SetKind(kPlotChart, 1.0);
    for (int z = 10; z <= 20; ++z)
        plot.cells.push_back(PlotCell{.xCentre = 30.0 + z, .xHalfSize = 0.5, .yCentre = double(z), .yHalfSize = 0.5, .value = 1.0, .percentage = 0.0, .label = {}});
    plot.SetFrame(0, 1000, 1000, 0, 2, 40, 50, 10, 20, false, false, false);
    const auto onY = CellProjectionRange(plot, true);
    ASSERT_TRUE(onY);
    EXPECT_DOUBLE_EQ(onY->low, 9.5);
    EXPECT_DOUBLE_EQ(onY->high, 20.5);
    EXPECT_EQ(onY->channels, 11);   // 10 bins
    const auto onX = CellProjectionRange(plot, false);
    ASSERT_TRUE(onX);
    EXPECT_DOUBLE_EQ(onX->low, 39.5);
    EXPECT_DOUBLE_EQ(onX->high, 50.5);

    for (PlotCell& cell : plot.cells)
        cell.yHalfSize = 0.0;
    EXPECT_FALSE(CellProjectionRange(plot, true));   // no cell size: nothing to project
    plot.cells.clear();
    EXPECT_FALSE(CellProjectionRange(plot, false));
    TMyPlot curves(options);
    EXPECT_FALSE(CellProjectionRange(curves, true));
}

// Grids project over their channels: a spectrum over its own limits, a simulation grid over the axes (a
// logarithmic y axis by its values); a grid without cells, or a plot of curves, has nothing to project.
TEST(PlotProjectionRange, GridsByTheirChannelsChartsByTheirCells)
{
    Options options;
    struct Row {
        const char* what;
        int kind;
        bool withCells;
        bool yLog;
        bool ontoY;
        std::optional<ProjectionRange> expected;
    };
    const Row rows[] = {
        {"spectrum on X", kPlotSpectrum2D, true, false, false, ProjectionRange{100, 400, 4}},
        {"spectrum on Y", kPlotSpectrum2D, true, false, true, ProjectionRange{-2, 2, 3}},
        {"identification on X", kPlotIdentification, true, false, false, ProjectionRange{1.9, 2.1, 4}},
        // a logarithmic axis from 1 to 1000 reaches a tenth of its three decades higher
        {"transmission on log Y", 28, true, true, true, ProjectionRange{1, std::pow(10.0, 3.3), 3}},
        {"grid before its run", kPlotIdentification, false, false, false, std::nullopt},
        {"curves", kPlotDistributions2, true, false, false, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TMyPlot plot(options);
        plot.SetKind(row.kind, 1.0);
        plot.SetFrame(0, 1000, 1000, 0, 2, 1.9, 2.1, row.yLog ? 1 : 0, row.yLog ? 1000 : 5, row.yLog, false, false);
        plot.spectrumBlock = SpectrumBlock{4, 3, 100, 400, -2, 2, 100, 2, 0};
        if (row.withCells)
            plot.spectrumBuffers.counts.assign(12, 1);
        const std::optional<ProjectionRange> range = PlotProjectionRange(plot, row.ontoY);
        ASSERT_EQ(range.has_value(), row.expected.has_value());
        if (!range)
            continue;
        EXPECT_NEAR(range->low, row.expected->low, 1e-9 * std::abs(row.expected->high));
        EXPECT_NEAR(range->high, row.expected->high, 1e-9 * std::abs(row.expected->high));
        EXPECT_EQ(range->channels, row.expected->channels);
    }
}
