#include "numerics/growing_step_grid.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zefo;

TEST(GrowingStepGrid, EndsAndGrowingSteps)
{
    struct Row {
        const char* what;
        int n;
        double high, low;
        bool shift;
        double first, last;
    } rows[] = {
        {"plain", 65, 100.0, 2.0, false, 2.0, 100.0 * 0.999999},
        {"low below 0.001 starts at 0.001", 33, 50.0, -3.0, false, 0.001, 50.0 * 0.999999},
        {"low above high: up to low + 1", 17, 1.0, 5.0, false, 5.0, 6.0 * 0.999999},
        {"shifted grid starts exactly at low", 65, 100.0, 20.0, true, 20.0, 100.0 * 0.999999},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<double> x(static_cast<std::size_t>(r.n));
        SolveGrowingStepGrid(x.data(), r.n, r.high, r.low, r.shift);
        EXPECT_DOUBLE_EQ(x.front(), r.first);
        EXPECT_NEAR(x.back() / r.last, 1.0, 1e-4);   // 20 bisection steps: close, not always within 1e-4
        for (int i = 2; i < r.n; ++i)
            EXPECT_GT(x[i] - x[i - 1], x[i - 1] - x[i - 2]) << i;   // the steps grow
    }
    // Shifted, the steps are those of a grid that starts at 0.001: small at the start however high low is.
    std::vector<double> shifted(65), plain(65);
    SolveGrowingStepGrid(shifted.data(), 65, 100.0, 20.0, true);
    SolveGrowingStepGrid(plain.data(), 65, 100.0, 20.0, false);
    EXPECT_LT(shifted[1] - shifted[0], plain[1] - plain[0]);

    double single = 0.0;
    SolveGrowingStepGrid(&single, 1, 10.0, 3.0, false);
    EXPECT_EQ(single, 3.0);

    double ramp[4];
    EXPECT_DOUBLE_EQ(FillGrowingGrid(ramp, 4, 10.0, 1.0, 1.0, 0.0), 10.0 - 4.0);   // s = 0: steps of p
    EXPECT_EQ(ramp[3], 4.0);
    EXPECT_DOUBLE_EQ(FillGrowingGrid(ramp, 3, 10.0, 1.0, 1.0, 1.0), 10.0 - 2.1);   // 1, 1.5, 2.1
    EXPECT_DOUBLE_EQ(ramp[2], 2.1);
}
