#include "numerics/sorted_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace zefo;

// The walk must land where std::upper_bound lands for every start: on repeated points (the index past the
// whole run), on the ends, outside the grid on either side, for NaN, and on sub-ranges that leave out the
// first and last point (as the spline look-up searches 1 .. n-1).
TEST(SortedWalk, UpperBoundFromEqualsTheBisectionFromEveryHint)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        std::vector<double> grid;
    } grids[] = {
        {"one point", {2.0}},
        {"even", {0, 1, 2, 3, 4, 5}},
        {"uneven", {-3, -2.5, 0, 0.001, 7, 100}},
        {"repeated points", {0, 1, 1, 1, 2, 3, 3}},
        {"all equal", {4, 4, 4, 4}},
        {"negative zero and zero", {-1, -0.0, 0.0, 1}},
    };
    for (const auto& g : grids) {
        const int size = static_cast<int>(g.grid.size());
        std::vector<double> probes = {nan, -inf, inf, -1e300, 1e300};
        for (double v : g.grid)
            for (double d : {-0.5, -1e-12, 0.0, 1e-12, 0.5})
                probes.push_back(v + d);
        for (int first = 0; first <= std::min(1, size); ++first)
            for (int end = first; end <= size; ++end)
                for (double x : probes) {
                    const int expected =
                        static_cast<int>(std::upper_bound(g.grid.data() + first, g.grid.data() + end, x) -
                                         g.grid.data());
                    for (int hint = first - 2; hint <= end + 2; ++hint)
                        ASSERT_EQ(UpperBoundFrom(g.grid.data(), first, end, x, hint), expected)
                            << g.name << " range " << first << ".." << end << " x " << x << " hint " << hint;
                }
    }
}

// Points walked in order, as a resampling takes them: each look-up starts from the previous answer, the
// points rise, fall back and repeat.
TEST(SortedWalk, ChainedHintsFollowTheBisection)
{
    const std::vector<double> grid = {0, 0.5, 0.5, 1, 2, 4, 8, 8, 9};
    const std::vector<double> points = {-1, 0, 0.25, 0.5, 0.5, 0.7, 3, 8, 8.5, 2, 2, 9, 10, 0.5, -3};
    int hint = 0;
    for (double x : points) {
        const int expected = static_cast<int>(std::upper_bound(grid.begin(), grid.end(), x) - grid.begin());
        hint = UpperBoundFrom(grid.data(), 0, static_cast<int>(grid.size()), x, hint);
        EXPECT_EQ(hint, expected) << x;
    }
}
