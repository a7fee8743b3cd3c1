// The line through two measured points, the comment and state texts of the contour dialog, and what a
// saved comment keeps.
#include "dialogs/plotoptions/channel_calibration.h"
#include "dialogs/plotoptions/contour_dialog_model.h"

#include "numerics/Contour.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zefo;

// A row lists value1, value2, channel1, channel2, and the line is value = Ach * channel + Bch.
// First row: Ach = (10 - 0) / (200 - 100) = 0.1 and Bch = 0 - 0.1 * 100 = -10. Equal values or
// equal channels give no line, so the result is an empty optional.
TEST(CalibrationFromPoints, TwoPointsGiveTheLineAndEqualOnesNone)
{
    struct Row {
        CalibrationPoints points;
        bool fixed;
        double Ach, Bch;
    };
    const Row rows[] = {
        {{0, 10, 100, 200}, true, 0.1, -10},
        {{10, 0, 200, 100}, true, 0.1, -10},      // the order of the points does not matter
        {{5, 5, 100, 200}, false, 0, 0},          // equal values
        {{0, 10, 100, 100}, false, 0, 0},         // equal channels
        {{-2, 2, -1, 1}, true, 2, 0},
    };
    const Calibration base("TKE");
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.points.value1 << " " << row.points.channel2);
        const auto line = CalibrationFromPoints(row.points, base);
        ASSERT_EQ(line.has_value(), row.fixed);
        // Rows without a line stop here, since the checks below dereference the optional.
        if (!line)
            continue;
        EXPECT_NEAR(line->GetAch(), row.Ach, 1e-12);
        EXPECT_NEAR(line->GetBch(), row.Bch, 1e-12);
        EXPECT_EQ(line->GetMode(), 1);
        EXPECT_STREQ(line->GetName(), "TKE");
        // The way back from value to channel: value 0 gives (0 + 10) / 0.1 = 100. The division by
        // Ach enlarges rounding errors, hence the wider tolerance.
        EXPECT_NEAR(line->ChannelOf(row.points.value1), row.points.channel1, 1e-9);
    }
}

TEST(ContourDialogTexts, StatesFollowTheContourAndItsFile)
{
    test::TempDir dir;
    EXPECT_STREQ(ContourStateText(ContourStateOf(nullptr)), "No contour in memory");
    Contour drawn;
    drawn.AddPoint(1, 2, 1);
    EXPECT_STREQ(ContourStateText(ContourStateOf(&drawn)), "There is a nosaved contour in memory");
    const std::string path = (dir / "gate.contour").string();
    // Write returns 1 on success and changes the contour's state, so the checks before and after
    // it depend on this order.
    ASSERT_EQ(drawn.Write(path.c_str(), "note"), 1);
    EXPECT_STREQ(ContourStateText(ContourStateOf(&drawn)), "Contour in memory");
    EXPECT_EQ(ContourFileLine(drawn), "File:  \"gate\"");
}

TEST(ContourDialogTexts, NewCommentAndListing)
{
    std::tm when{};
    // std::tm counts months from 0 and years from 1900: month 2 is March and year 126 is 2026.
    when.tm_mday = 4;
    when.tm_mon = 2;
    when.tm_year = 126;
    when.tm_hour = 7;
    when.tm_min = 5;
    when.tm_sec = 9;
    EXPECT_EQ(NewContourComment(when, "Plot 1", "dE", "TKE", 3),
              "04-03-2026 07:05:09   Version 10.1.71\r\nPlot name : Plot 1\r\nX-axis: dE\r\nY-axis: TKE\r\n"
              "Number of points: 3");

    Contour drawn;
    drawn.AddPoint(1.5, -2, 1);
    drawn.AddPoint(100000, 0.25, 1);
    const std::vector<std::string> expected{"first line", "second", std::string(48, '='),
                                            "1 :  1.5        -2        ", "2 :  1e+05      0.25      "};
    // The comment is split at its line break, then come 48 equal signs and the points numbered
    // from 1, with each coordinate padded to ten characters.
    EXPECT_EQ(ContourListing(drawn, "first line\r\nsecond"), expected);
}

TEST(ContourDialogTexts, LongCommentsAreCutToWhatASaveKeeps)
{
    // 600 characters are cut to 399, and a text of exactly 399 passes whole.
    EXPECT_EQ(CutContourComment(std::string(600, 'c')).size(), 399u);
    EXPECT_EQ(CutContourComment(std::string(399, 'c')).size(), 399u);
    EXPECT_EQ(CutContourComment("short"), "short");
}
