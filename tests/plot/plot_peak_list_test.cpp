// The peak list read back into a plot, chart marks and the fit-quality box.
#include "plot/TMyPlot.h"

#include "options/Options.h"
#include "plot_snapshot.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <optional>

using namespace zefo;
using namespace zefo::test;

namespace {

const char* const kHead = " N ,   Area   ,   Amp   ,  xmean ,  ymean ,  Sigx  ,  Sigy  , nb,   Name,  Good";

// A kind-6 plot showing one peak, so that a failed load has something to keep.
void ShowOnePeak(TMyPlot& plot)
{
    plot.kind = kPlotPeakSearch;
    PlotPeak p;
    p.longName = "before";
    p.value = 5.0;
    p.good = true;
    plot.peaks.push_back(std::move(p));
    plot.peakFileName = "earlier.csv";
}

} // namespace

TEST(PeakList, SavedLoadedAndSavedAgainIsByteIdentical)
{
    TempDir dir;
    const std::string first = (dir / "first.csv").string(), second = (dir / "second.csv").string();
    WriteFile(first, std::string(kHead) +
                         "\nZ=50 A=132,    2500.5,    310.2,   101.5,    47.2,    1.12,    0.50, 17, 132Sn,  1"
                         "\nnoise,       4.0,      1.0,   300.0,   -12.7,    9.00,    8.25,  3, n1,  0");
    TMyPlot plot(Options{});
    std::string error;
    ASSERT_TRUE(plot.LoadPeakList(2, first, &error)) << error;
    EXPECT_EQ(plot.kind, kPlotPeakSearch);
    EXPECT_EQ(plot.valueBlock, -1);
    ASSERT_EQ(plot.peaks.size(), 2u);
    const PlotPeak& p = plot.peaks[0];
    EXPECT_EQ(p.longName, "Z=50 A=132");
    EXPECT_EQ(p.shortName, "132Sn");
    EXPECT_DOUBLE_EQ(p.value, 2500.5);
    EXPECT_DOUBLE_EQ(p.amplitude, 310.2);
    EXPECT_DOUBLE_EQ(p.xMean, 101.5);
    EXPECT_DOUBLE_EQ(p.yMean, 47.2);
    EXPECT_DOUBLE_EQ(p.xSigma, 1.12);
    EXPECT_DOUBLE_EQ(p.ySigma, 0.5);
    EXPECT_EQ(p.binCount, 17);
    EXPECT_TRUE(p.good);
    // A Good column of 0 loads the peak with its flag clear.
    EXPECT_FALSE(plot.peaks[1].good);
    EXPECT_EQ(plot.peakFileName, first);
    // The colour scale starts at the smallest area.
    EXPECT_DOUBLE_EQ(plot.zMinimumLin, 4.0);
    EXPECT_DOUBLE_EQ(plot.zMinimumLog, 2.0);
    EXPECT_TRUE(plot.levelTablesAllocated());
    EXPECT_TRUE(plot.colored);

    plot.peakFileName = second;
    ASSERT_TRUE(plot.WritePeakTable(&error)) << error;
    TMyPlot again(Options{});
    ASSERT_TRUE(again.LoadPeakList(-1, second, &error)) << error;
    again.peakFileName = (dir / "third.csv").string();
    ASSERT_TRUE(again.WritePeakTable(&error)) << error;
    EXPECT_EQ(ReadFile(dir / "third.csv"), ReadFile(second));
    EXPECT_EQ(ReadFile(second), ReadFile(first));
}

TEST(PeakList, ADamagedListSaysWhereAndLeavesThePlotAsItWas)
{
    TempDir dir;
    const std::string good = "\na,1,2,3,4,5,6,7, n,  1";
    struct Case {
        const char* what;
        std::optional<std::string> content;   // none: no file at all
        int count;
        const char* says;           // in the message besides the file name
    };
    const std::string longLine = "\n" + std::string(300, 'x');
    const Case cases[] = {
        {"no file", std::nullopt, 1, "list.csv"},
        {"empty file", std::string(), -1, "empty"},
        {"cut short", std::string(kHead) + good, 3, "1 of its 3"},
        {"garbage number", std::string(kHead) + good + "\nb,1,2,three,4,5,6,7, n,  1", 2, "line 3"},
        {"too few fields", std::string(kHead) + "\nb,1,2,3", 1, "line 2"},
        {"absurd bin count", std::string(kHead) + "\nb,1,2,3,4,5,6,2000000000, n,  1", 1, "bin count"},
        {"negative bin count", std::string(kHead) + "\nb,1,2,3,4,5,6,-4, n,  1", 1, "bin count"},
        {"not finite", std::string(kHead) + "\nb,inf,2,3,4,5,6,7, n,  1", 1, "Area"},
        {"binary", std::string(kHead) + "\n\x01\x02" + std::string(1, '\0') + "abc", 1, "binary"},
        {"overlong line", std::string(kHead) + longLine, 1, "longer than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path path = dir / "list.csv";
        std::filesystem::remove(path);
        if (c.content)
            WriteFile(path, *c.content);
        TMyPlot plot(Options{});
        ShowOnePeak(plot);
        const PlotSnapshot before(plot);
        std::string error;
        EXPECT_FALSE(plot.LoadPeakList(c.count, path.string(), &error));
        EXPECT_EQ(PlotSnapshot(plot), before);
        EXPECT_NE(error.find("list.csv"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // A folder in place of the file.
    TMyPlot plot(Options{});
    ShowOnePeak(plot);
    const PlotSnapshot before(plot);
    std::string error;
    EXPECT_FALSE(plot.LoadPeakList(1, dir.path().string(), &error));
    EXPECT_EQ(PlotSnapshot(plot), before);
    EXPECT_FALSE(error.empty());
}

TEST(ChartMarks, FiveAreKeptAndASixthReplacesTheFifth)
{
    TMyPlot chart(Options{});
    chart.kind = kPlotChart;
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(chart.AddChartMark(i, 10 * i, 0.25), i);
    EXPECT_EQ(chart.AddChartMark(60, 600, 0.5), 5);
    EXPECT_EQ(chart.marks[3], (ChartMark{4, 40, 0.25}));
    EXPECT_EQ(chart.marks[4], (ChartMark{60, 600, 0.5}));

    TMyPlot curves(Options{});
    curves.kind = kPlotDistributions;
    EXPECT_EQ(curves.AddChartMark(1, 1, 1), 0);
    EXPECT_EQ(curves.marks[0], ChartMark{});
}

TEST(Chi2Box, ValuesAreStoredAndANullTextKeepsTheTitle)
{
    TMyPlot plot(Options{});
    plot.SetChi2Box("fit", 12, 3, 1.5, 2.5, 1e-3, 2e-3);
    EXPECT_EQ(plot.chi2, (chi2_box{12, 3, 1.5, 2.5, 1e-3, 2e-3, "fit"}));
    plot.SetChi2Box(nullptr, 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(plot.chi2.title, "fit");
    EXPECT_EQ(plot.chi2.points, 1);
}
