#include "numerics/plot_limits.h"

#include <gtest/gtest.h>

using namespace zefo;

// Data ranges as plots meet them: a range with width is widened by its share; a quantity the data leave at
// one value (also one that differs only in its last bits) gets a span around that value, so that its curve
// runs through the middle of the frame; limits that saw no data stay as they are.
TEST(WidenPlotLimits, SpansAroundTheDataAndAroundAConstant)
{
    struct Row {
        const char* what;
        double low, high, share, expectedLow, expectedHigh;
    } rows[] = {
        {"data from -2 to 2, 10 %", -2.0, 2.0, 0.10, -2.4, 2.4},
        {"data from 10 to 30, 5 %", 10.0, 30.0, 0.05, 9.0, 31.0},
        {"no widening asked", 1.0, 3.0, 0.0, 1.0, 3.0},
        {"constant 0", 0.0, 0.0, 0.10, -1.2, 1.2},
        {"constant 0.5", 0.5, 0.5, 0.10, 0.44, 0.56},
        {"constant -20", -20.0, -20.0, 0.05, -22.2, -17.8},
        {"constant up to rounding", 0.3, 0.1 + 0.2, 0.0, 0.27, 0.33},
        {"no data", 1e50, -1e50, 0.10, 1e50, -1e50},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        double low = row.low, high = row.high;
        WidenPlotLimits(low, high, row.share);
        EXPECT_NEAR(low, row.expectedLow, 1e-12);
        EXPECT_NEAR(high, row.expectedHigh, 1e-12);
        if (row.low <= row.high && row.share > 0.0) {
            EXPECT_LT(low, row.low);   // the data lie inside the frame, never on its edge
            EXPECT_GT(high, row.high);
        }
    }
}
