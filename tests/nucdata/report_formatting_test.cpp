#include "nucdata/report_formatting.h"

#include <gtest/gtest.h>

#include <string>

using namespace zefo;

TEST(ReportFormatting, PercentDecimals)
{
    struct Row { double percent; int decimals; };
    const Row rows[] = {{0.0, 0}, {100.0, 0}, {99.96, 1}, {99.94, 2}, {100.5, 1},
                        {50.0, 2}, {10.0, 2}, {9.99, 3}, {5.0, 3}, {1e-6, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.percent);
        EXPECT_EQ(PercentDecimals(row.percent), row.decimals);
    }
}

TEST(ReportFormatting, DecimalsForValue)
{
    struct Row { double value; int width; int decimals; };
    const Row rows[] = {{12.3, 4, 1}, {1234.0, 3, 0}, {0.0123, 3, 1}, {0.5, 3, 1}, {9.99, 3, 1},
                        {10.0, 3, 0}, {0.0, 3, 0}, {-5.0, 3, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(DecimalsForValue(row.value, row.width), row.decimals);
    }
}

TEST(ReportFormatting, AngleGoesToItsColumn)
{
    struct Row { const char* text; int column; const char* result; };
    const Row rows[] = {
        {"12C 6+\n", 10, "12C 6+    angle=1.25 deg\n"},    // the line end becomes a blank
        {"238U 92+ long\n", 8, "238U 92+ long  angle=1.25 deg\n"},   // past the column: after the text
        {"", 3, "   angle=1.25 deg\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        std::string text = row.text;
        AppendAngleText(text, 1.2549, row.column);
        EXPECT_EQ(text, row.result);
    }
}
