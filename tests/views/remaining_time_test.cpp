#include "views/remaining_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zefo;

TEST(RemainingTimeText, ShowsTheTimeLeftAfterEachPoint)
{
    struct Row { const char* what; int points, done; double elapsed_s; const char* text; };
    const Row rows[] = {
        {"9 points to go at 30 s each", 10, 2, 60.0, "it remains 00:04:30"},
        {"the first point of many", 100, 1, 3600.0, "it remains 100:00:00"},
        {"the last point counts itself once more", 5, 5, 12.5, "it remains 00:00:02"},
        {"an hour, a minute and a second", 2, 1, 1830.5, "it remains 01:01:01"},
        {"fractions of a second are dropped", 1, 1, 0.999, "it remains 00:00:00"},
        {"past the last point", 3, 6, 10.0, "it remains 00:00:00"},
        {"before the first point ends", 4, 0, 5.0, "it remains 00:00:20"},
        {"no clock", 4, 1, std::numeric_limits<double>::quiet_NaN(), "it remains 00:00:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(RemainingTimeText(row.points, row.done, row.elapsed_s), row.text);
    }
}
