// The delay block's efficiency files as its dialogs show them: reader messages, names kept relative to
// the calibrations folder and the frame of the "Efficiency from rate" plot.
#include "dialogs/optics/delay_efficiency.h"

#include "beamline/EfficiensyRegionFile.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace zefo;
using namespace zefo::test;

// The codes -6 and -7 share one text, so the message alone does not tell them apart. Code 1, which
// SetFileName returns below for a file it has read, gives an empty text.
TEST(EfficiencyFileMessage, EachReaderFailureHasItsText)
{
    const std::pair<int, const char*> rows[] = {
        {-1, "File  open error!\nCheck path"},
        {-2, "wrong 1-st string (first arguments)"},
        {-3, "wrong 1-st string (last arguments)"},
        {-4, "wrong \"number of rows\" value"},
        {-5, "n_row parameter > actual row number"},
        {-6, "wrong data"},
        {-7, "wrong data"},
        {1, ""},
    };
    for (const auto& [code, text] : rows) {
        SCOPED_TRACE(code);
        EXPECT_EQ(EfficiencyFileMessage(code), text);
    }
}

TEST(EfficiencyFileNames, NamesInsideTheCalibrationsFolderAreKeptRelative)
{
    struct Row {
        const char* folder;
        const char* chosen;
        const char* stored;
    };
    // A name is shortened only where the folder ends at a path separator: "calibrations2" begins
    // with the same letters as "calibrations" but is another folder, so its full path stays. A
    // trailing slash on the folder makes no difference, and an empty folder shortens nothing.
    const Row rows[] = {
        {"/home/u/calibrations", "/home/u/calibrations/ebis.eff", "ebis.eff"},
        {"/home/u/calibrations/", "/home/u/calibrations/sub/ebis.eff", "sub/ebis.eff"},
        {"/home/u/calibrations", "/home/u/calibrations2/ebis.eff", "/home/u/calibrations2/ebis.eff"},
        {"/home/u/calibrations", "/tmp/ebis.eff", "/tmp/ebis.eff"},
        {"", "/tmp/ebis.eff", "/tmp/ebis.eff"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.chosen);
        EXPECT_EQ(EfficiencyNameInFolder(row.folder, row.chosen), row.stored);
    }
    TempDir folder;
    WriteFile(folder / "ebis.eff", "2 0 0\n1 1\n2 1\n");
    // The way back: a relative name is put under the folder, an absolute one is returned as it is.
    EXPECT_EQ(EfficiencyPathInFolder(folder.path().string(), "ebis.eff"), (folder / "ebis.eff").string());
    EXPECT_EQ(EfficiencyPathInFolder(folder.path().string(), "/tmp/other.eff"), "/tmp/other.eff");
    EXPECT_EQ(EfficiencyShownName("sub/ebis.eff"), "ebis.eff");
    EXPECT_EQ(EfficiencyShownName("ebis.eff"), "ebis.eff");
}

TEST(EfficiencyPlotFrame, RangesWidenByFivePercentAndTitlesFollowTheScales)
{
    TempDir folder;
    // The two numbers after the row count go with the scales: 0 0 gives the plain titles below, 1
    // 1 the log10 titles. The text after "!" must not disturb its row, whose 0.8 is the maximum of
    // y.
    WriteFile(folder / "lin.eff", "3 0 0\n1 0.5\n2 0.8  ! peak\n4 0.6\n");
    WriteFile(folder / "log.eff", "3 1 1\n1 -0.3\n2 -0.1\n4 -0.2\n");
    EfficiensyRegionFile lin, log, none;
    ASSERT_EQ(lin.SetFileName(folder.path().string(), "lin.eff", true), 1);
    ASSERT_EQ(log.SetFileName(folder.path().string(), "log.eff", true), 1);

    EfficiencyPlotFrame frame;
    ASSERT_TRUE(EfficiencyPlotFrameOf(lin, frame));
    // The margin is 0.05 of the span on either side: 0.05 * 3 = 0.15 in x and 0.05 * 0.3 = 0.015
    // in y.
    EXPECT_NEAR(frame.xMin, 1.0 - 0.15, 1e-12);   // x spans 3
    EXPECT_NEAR(frame.xMax, 4.0 + 0.15, 1e-12);
    EXPECT_NEAR(frame.yMin, 0.5 - 0.015, 1e-12);   // y spans 0.3
    EXPECT_NEAR(frame.yMax, 0.8 + 0.015, 1e-12);
    EXPECT_EQ(frame.xTitle, "Yield(pps)");
    EXPECT_EQ(frame.yTitle, "Efficiency");

    ASSERT_TRUE(EfficiencyPlotFrameOf(log, frame));
    // The logarithms are framed as they stand in the file: y runs from -0.3 to -0.1, so the margin
    // is 0.05 * 0.2 = 0.01.
    EXPECT_NEAR(frame.yMin, -0.3 - 0.01, 1e-12);
    EXPECT_EQ(frame.xTitle, "log10(Yield)");
    EXPECT_EQ(frame.yTitle, "log10(Efficiency)");
    // A region file that was never given a name has no frame, so the result must be checked before
    // the frame is used.
    EXPECT_FALSE(EfficiencyPlotFrameOf(none, frame));
}
