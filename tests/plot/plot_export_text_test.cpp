// A plot's content written as text: data sets point by point or resampled along the axis, cells and
// peaks with their comment lines.
#include "plot/TMyPlot.h"

#include "base/missing_value.h"
#include "numerics/distribution.h"
#include "numerics/distribution2.h"
#include "options/Options.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

using namespace zefo;

namespace {

distribution2 Set(int bins, double first, double slope)
{
    distribution2 d(0.0, bins, bins, "u", nullptr);
    for (int i = 0; i <= bins; ++i)
        d.SetBin(i, first + slope * i);
    return d;
}

void Attach(TMyPlot& plot, std::vector<const distribution2*> sets, std::vector<const char*> names, int curveMode)
{
    std::vector<double> weights(sets.size(), 1.0);
    plot.AttachDistributions2(static_cast<int>(sets.size()), sets.data(), names.data(), weights.data(), 1, true,
                              curveMode, false);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

TEST(WriteDataSets, PointLayoutWithErrorColumns)
{
    TMyPlot plot(Options{});
    plot.SetAxisTitles("E", "counts");
    distribution2 values = Set(3, 1.0, 1.0);
    values.SetBin(2, kMissingValue);
    Attach(plot, {&values}, {" "}, 0);
    distribution errors(0.0, 3.0, 3, "u", nullptr);
    for (int i = 0; i <= 3; ++i)
        errors.SetBin(i, i == 1 ? 0.0 : 0.5);
    plot.SetReferenceDistribution(0, &errors);
    ASSERT_TRUE(plot.dataSets[0].yError);

    std::string text;
    EXPECT_EQ(plot.WriteDataSets(text), 1);
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "E\tY\tERR_Y\t");
    EXPECT_EQ(lines[1], "0.000000\t1         \t0.5       \t");
    EXPECT_EQ(lines[2], "1.000000\t2         \t-\t");            // error 0: "-"
    EXPECT_EQ(lines[3], "2.000000\t-\t0.5       \t");             // value -777: "-"
    EXPECT_EQ(lines[4], "3.000000\t4         \t0.5       \t");
}

TEST(WriteDataSets, ShorterSetsAreFilledWithDashes)
{
    TMyPlot plot(Options{});
    plot.SetAxisTitles("x", nullptr);
    const distribution2 shortSet = Set(2, 10.0, 1.0), longSet = Set(4, 20.0, 1.0);
    Attach(plot, {&shortSet, &longSet}, {"a", "b"}, 0);
    std::string text;
    plot.WriteDataSets(text);
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "x1\ta\tx2\tb\t");
    EXPECT_EQ(lines[3], "2.000000\t12        \t2.000000\t22        \t");
    EXPECT_EQ(lines[4], "-\t-\t3.000000\t23        \t");
    EXPECT_EQ(lines[5], "-\t-\t4.000000\t24        \t");
}

TEST(WriteDataSets, ResampledAtTwiceTheBinsAcrossTheAxis)
{
    TMyPlot plot(Options{});
    plot.SetAxisTitles("x", nullptr);
    distribution2 rising(0.0, 10.0, 50, "u", nullptr), zero(0.0, 10.0, 50, "u", nullptr);
    for (int i = 0; i <= 50; ++i) {
        rising.SetBin(i, 1.0 + 0.2 * i);
        zero.SetBin(i, 0.0);
    }
    Attach(plot, {&rising, &zero}, {"rising", "zero"}, 1);
    plot.SetFrame(0, 1000, 1000, 0, 2, 0.0, 10.0, 0.0, 20.0, false, false, false);
    std::string text;
    plot.WriteDataSets(text);
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 102u);   // header and x = 0, 0.1, ..., 10
    EXPECT_EQ(lines[0], "x\trising\tzero");
    EXPECT_EQ(lines[1], "0.000000\t1         \t-");
    EXPECT_EQ(lines[2].substr(0, 9), "0.100000\t");
    EXPECT_NEAR(std::stod(lines[2].substr(9)), 1.1, 1e-9);
    EXPECT_EQ(lines[101], "10.000000\t11        \t-");

}

// Curves that cannot be resampled end with the header and a message saying why, instead of stepping
// forever over an axis without width.
TEST(WriteDataSets, ResamplingWithoutStepsEndsWithAMessage)
{
    distribution2 curve(0.0, 10.0, 50, "u", nullptr);
    for (int i = 0; i <= 50; ++i)
        curve.SetBin(i, 1.0);
    distribution2 noBins(0.0, 10.0, 0, "u", nullptr);
    struct Case {
        const char* what;
        const distribution2* set;   // null: no data set
        double xLow, xHigh;
        const char* says;
        const char* header;         // a set without bins is not a column either
    };
    const double inf = std::numeric_limits<double>::infinity();
    for (const Case& c : {Case{"equal limits", &curve, 5.0, 5.0, "no width", "x\tc\n"},
                          Case{"infinite limit", &curve, 0.0, inf, "no width", "x\tc\n"},
                          Case{"no bins", &noBins, 0.0, 10.0, "no bins", "x\n"},
                          Case{"no set", nullptr, 0.0, 10.0, "no data set", "x\n"}}) {
        SCOPED_TRACE(c.what);
        TMyPlot plot(Options{});
        plot.SetAxisTitles("x", nullptr);
        if (c.set)
            Attach(plot, {c.set}, {"c"}, 2);
        plot.curveMode = 2;
        plot.scale.x0 = c.xLow;
        plot.scale.x1 = c.xHigh;
        std::string text, note;
        EXPECT_EQ(plot.WriteDataSets(text, &note), 1);
        EXPECT_EQ(text, c.header);
        EXPECT_NE(note.find(c.says), std::string::npos) << note;
    }
    // A plot that can be resampled says nothing.
    TMyPlot plot(Options{});
    Attach(plot, {&curve}, {"c"}, 2);
    plot.SetFrame(0, 1000, 1000, 0, 2, 0.0, 10.0, 0.0, 2.0, false, false, false);
    std::string text, note;
    plot.WriteDataSets(text, &note);
    EXPECT_TRUE(note.empty());
}

TEST(WriteCellsAndPeaks, CommentsHeaderAndTheRowsThatCount)
{
    TMyPlot plot(Options{});
    plot.SetAxisTitles("N", "Z");
    plot.SetUnits("pps");
    plot.cells.push_back(PlotCell{.xCentre = 8, .xHalfSize = 0.5, .yCentre = 6, .yHalfSize = 0.5, .value = 1234.5678,
                                  .percentage = 0, .label = {}});
    plot.cells.push_back(PlotCell{.xCentre = 9, .xHalfSize = 0.5, .yCentre = 6, .yHalfSize = 0.5,
                                  .value = kMissingValue, .percentage = 0, .label = {}});
    const char* comments[3] = {"first", nullptr, "third"};
    std::string cells;
    EXPECT_EQ(plot.WriteCells(cells, "Chart", comments), 1);
    EXPECT_EQ(cells, "! Chart\n! first\n! third\n! \tN\tZ\tValue [pps]\n8\t6\t1234.568\n");

    PlotPeak good;
    good.shortName = "12C";
    good.good = true;
    good.xMean = 1.5;
    good.yMean = 2.5;
    good.value = 10;
    PlotPeak bad;
    bad.shortName = "13C";
    bad.xMean = 1;
    bad.yMean = 1;
    plot.peaks.push_back(std::move(bad));
    plot.peaks.push_back(std::move(good));
    std::string peaks;
    const char* none[3] = {nullptr, nullptr, nullptr};
    plot.WritePeaks(peaks, nullptr, none);
    const std::vector<std::string> lines = Lines(peaks);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "N\t ion\tN\tSigma\tZ\tSigma\tValue (pps)");
    EXPECT_EQ(lines[1].substr(0, 6), "2\t12C\t");   // the index in the list: the skipped peak keeps its number
}
