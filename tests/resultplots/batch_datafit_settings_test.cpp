// The range rule that the analysis settings dialogs apply on OK, the batch rectangle and the conditions,
// line and lowest Z of the fit to user cross sections.
#include "resultplots/batch_datafit_settings.h"

#include "resultplots/target_wedge_settings.h"

#include <gtest/gtest.h>

namespace zefo {
namespace {

TEST(ScanRange, EqualEndsReversedEndsAndPointCounts)
{
    struct Case {
        double min, max;
        int points;
        double wantMin, wantMax;
        int wantPoints;
    };
    const Case cases[] = {
        {10.0, 10.0, 5, 10.0, 11.0, 5},   // equal: the maximum one larger
        {20.0, 10.0, 9, 10.0, 20.0, 9},   // reversed: swapped
        {5.0, 5.0, 13, 5.0, 6.0, 13},
        {3.0, 8.0, 0, 3.0, 3.0, 1},       // no point: one, at the minimum
        {3.0, 8.0, -4, 3.0, 3.0, 1},
        {8.0, 3.0, 1, 3.0, 3.0, 1},       // swapped first, then the single point
        {2.0, 4.0, 7, 2.0, 4.0, 7},       // usable as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " x" << c.points);
        double min = c.min, max = c.max;
        int points = c.points;
        FinishScanRange(min, max, points);
        EXPECT_EQ(min, c.wantMin);
        EXPECT_EQ(max, c.wantMax);
        EXPECT_EQ(points, c.wantPoints);
    }
}

TEST(DataFitSettings, OkRepairsBothGridRanges)
{
    s_datafit_options s;
    s.Emin = 20.0;
    s.Emax = 10.0;
    s.Smin = s.Smax = 5.0;
    s.S_N = 0;
    FinishDataFitRanges(s);
    EXPECT_EQ(s.Emin, 10.0);
    EXPECT_EQ(s.Emax, 20.0);
    EXPECT_EQ(s.E_N, 9);
    EXPECT_EQ(s.Smin, 5.0);
    EXPECT_EQ(s.Smax, 5.0);   // one point after 5..6: the maximum is the minimum again
    EXPECT_EQ(s.S_N, 1);
}

TEST(DataFitSettings, FirstFailedConditionIsReported)
{
    const DataFitConditions ready{0, 0, 2, 1};
    EXPECT_EQ(FailedDataFitCondition(ready), 0);
    struct Case {
        DataFitConditions c;
        int failed;
    };
    const Case cases[] = {
        {{7, 0, 2, 1}, 1},   // two-body reactions
        {{7, 3, 0, 0}, 1},   // the first failure wins
        {{0, 2, 2, 1}, 2},   // another cross-section method
        {{0, 0, 1, 1}, 3},   // one user cross section
        {{0, 0, 0, 1}, 3},
        {{0, 0, 5, 0}, 4},   // user cross sections not shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failed);
        EXPECT_EQ(FailedDataFitCondition(c.c), c.failed);
    }
    EXPECT_EQ(DataFitConditionText(3), "Error! It is impossible to make analysis! See condition #3");
}

TEST(DataFitSettings, LineAndLowestZ)
{
    EXPECT_EQ(DataFitLineText(0, 11), "Z = 11");
    EXPECT_EQ(DataFitLineText(4, 3), "N-2Z = 3");
    EXPECT_EQ(DataFitLineText(7, 20), "Z = 20");    // a stored kind beyond the list is "Z"
    EXPECT_EQ(DataFitLineText(-1, 20), "Z = 20");

    struct Case {
        int lowest, kind, value, projectileZ, shown;
    };
    const Case cases[] = {
        {14, 0, 11, 20, 11},   // a "Z" line limits it to the line's Z
        {14, 2, 11, 20, 14},   // an "N" line does not
        {0, 2, 11, 20, 1},     // below 1
        {25, 1, 40, 20, 1},    // above the projectile
        {25, 0, 40, 20, 1},
        {5, 0, 11, 20, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lowest << " kind " << c.kind);
        EXPECT_EQ(DataFitLowestZ(c.lowest, c.kind, c.value, c.projectileZ), c.shown);
    }
}

TEST(BatchSettings, RectangleFromCornersInEitherOrderAndCornersOnTheChart)
{
    s_batch_options b;
    b.Z1 = 22, b.N1 = 30, b.Z2 = 17, b.N2 = 24;
    const BatchRectangle want{17, 24, 22, 30};
    EXPECT_EQ(BatchRectangleOf(b), want);
    std::swap(b.Z1, b.Z2);
    std::swap(b.N1, b.N2);
    EXPECT_EQ(BatchRectangleOf(b), want);
    b.Z1 = 22, b.N1 = 24, b.Z2 = 17, b.N2 = 30;   // crossed corners: the same rectangle
    EXPECT_EQ(BatchRectangleOf(b), want);

    struct Case {
        int Z, N, wantZ, wantN;
    };
    for (const Case c : {Case{0, -3, 1, 0}, Case{250, 600, 200, 500}, Case{50, 82, 50, 82}}) {
        int Z = c.Z, N = c.N;
        ClampBatchCorner(Z, N);
        EXPECT_EQ(Z, c.wantZ);
        EXPECT_EQ(N, c.wantN);
    }
}

} // namespace
} // namespace zefo
