// The peak table a peak-search plot saves: good peaks first, no final line feed, and a failed save that
// keeps the unsaved mark.
#include "plot/TMyPlot.h"

#include "options/Options.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>


using namespace zefo;
using namespace zefo::test;

namespace {

PlotPeak Peak(const char* longName, const char* shortName, bool good, double area)
{
    PlotPeak p;
    p.longName = longName;
    p.shortName = shortName;
    p.good = good;
    p.value = area;
    p.amplitude = 12.25;
    p.xMean = 101.5;
    p.yMean = -3.25;
    p.xSigma = 1.125;
    p.ySigma = 0.5;
    p.binCount = 7;
    return p;
}

} // namespace

TEST(PeakTable, GoodPeaksComeFirstAndTheFileEndsWithoutALineFeed)
{
    TempDir dir;
    TMyPlot plot(Options{});
    plot.kind = kPlotPeakSearch;
    plot.peaks.push_back(Peak("peak one", "p1", false, 1500.0));
    plot.peaks.push_back(Peak("peak two", "p2", true, 250.04));
    plot.peakFileName = (dir / "peaks.csv").string();
    plot.peaksModified = true;
    std::string error;
    ASSERT_TRUE(plot.WritePeakTable(&error)) << error;
    EXPECT_FALSE(plot.peaksModified);
    EXPECT_EQ(ReadFile(dir / "peaks.csv"),
              " N ,   Area   ,   Amp   ,  xmean ,  ymean ,  Sigx  ,  Sigy  , nb,   Name,  Good"
              "\npeak two,     250.0,     12.2,   101.5,    -3.2,    1.12,    0.50,  7, p2,  1"
              "\npeak one,    1500.0,     12.2,   101.5,    -3.2,    1.12,    0.50,  7, p1,  0");
}

TEST(PeakTable, AFailedSaveKeepsTheUnsavedMarkAndSaysWhy)
{
    TempDir dir;
    TMyPlot plot(Options{});
    plot.kind = kPlotPeakSearch;
    plot.peaks.push_back(Peak("peak", "p", true, 1.0));
    plot.peakFileName = (dir / "no such folder" / "peaks.csv").string();
    plot.peaksModified = true;
    std::string error;
    EXPECT_FALSE(plot.WritePeakTable(&error));
    EXPECT_TRUE(plot.peaksModified);
    EXPECT_NE(error.find("peaks.csv"), std::string::npos);

    // The target is a folder: the folder stays and so does the mark.
    std::filesystem::create_directory(dir / "peaks folder");
    plot.peakFileName = (dir / "peaks folder").string();
    EXPECT_FALSE(plot.WritePeakTable(&error));
    EXPECT_TRUE(plot.peaksModified);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "peaks folder"));
    EXPECT_NE(error.find("peaks folder"), std::string::npos) << error;

    TMyPlot unnamed(Options{});
    unnamed.peaksModified = true;
    EXPECT_FALSE(unnamed.WritePeakTable(&error));
    EXPECT_TRUE(unnamed.peaksModified);
}
