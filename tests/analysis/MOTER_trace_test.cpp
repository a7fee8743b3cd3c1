#include "analysis/MOTER_trace.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace zefo;
using zefo::test::TempDir;
using zefo::test::WriteFile;

namespace {

// One intersection line: ray, location and the six coordinates.
std::string SectionLine(int ray, int location, double x, double xp = 0, double y = 0, double yp = 0,
                        double l = 0, double dp = 0)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%d %d %g %g %g %g %g %g\n", ray, location, x, xp, y, yp, l, dp);
    return buffer;
}

std::vector<double> XValuesFromHead(const MOTER_location& location, int coordinate = 0)
{
    std::vector<double> values;
    for (const MOTER_point& p : location.Points())
        values.push_back(p.value[coordinate]);
    return values;
}

// One trace point line: ray number, then the 13 columns. Columns not given are left out of the line.
std::string PointLine(int ray, std::vector<double> columns)
{
    std::string line = std::to_string(ray);
    for (double v : columns) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, " %.10g", v);
        line += buffer;
    }
    return line + "\n";
}

// A full point line: time t, position X, fields, VZ.
std::string FullPoint(int ray, double t, double x, double bx, double by, double bz, double vz = 1.0,
                      double y = 0.5, double tt = 0.25, double p = 0.125)
{
    // columns: 1 time, 2 unused, 3 S, 4 X, 5 BX, 6 Y, 7 BY, 8 Z, 9 BZ, 10 VZ, 11 T, 12 P, 13 BT
    return PointLine(ray, {t, 99, t * 2, x, bx, y, by, t * 3, bz, vz, tt, p, bx + by});
}

} // namespace

TEST(MoterIntersectionFile, ReadsLocationsInOrderOfFirstAppearanceAndCountsLines)
{
    TempDir dir;
    WriteFile(dir / "a.motsec", SectionLine(1, 7, 1.0) + SectionLine(1, 3, 2.0) + SectionLine(2, 7, 3.0) +
                                    SectionLine(2, 3, 4.0) + SectionLine(3, 7, 5.0));
    Array_MOTER_location locations;
    EXPECT_EQ(locations.ReadFile(dir / "a.motsec"), 5);
    ASSERT_EQ(locations.Count(), 2);
    EXPECT_EQ(locations.At(0)->Number(), 7);
    EXPECT_EQ(locations.At(1)->Number(), 3);
    EXPECT_EQ(locations.PointsInFirstLocation(), 3);
    // The list runs in reverse file order.
    EXPECT_EQ(XValuesFromHead(*locations.At(0)), (std::vector<double>{5.0, 3.0, 1.0}));
    EXPECT_EQ(locations.FindLocation(3), locations.At(1));
    EXPECT_EQ(locations.FindLocation(4), nullptr);

    // Reading another file empties the array first.
    WriteFile(dir / "b.motsec", SectionLine(1, 9, 1.0));
    EXPECT_EQ(locations.ReadFile(dir / "b.motsec"), 1);
    ASSERT_EQ(locations.Count(), 1);
    EXPECT_EQ(locations.At(0)->Number(), 9);
}

TEST(MoterIntersectionFile, ResultCodesOfDamagedFiles)
{
    std::string twentyOne, twentyTwo;
    for (int k = 1; k <= 21; ++k)
        twentyOne += SectionLine(1, k, k);
    twentyTwo = twentyOne + SectionLine(1, 22, 22.0) + SectionLine(1, 1, 0.0);
    struct Case {
        const char* name;
        std::string text;
        int result;
        int locations;
    } cases[] = {
        {"21 locations are accepted", twentyOne, 21, 21},
        {"a 22nd location fails", twentyTwo, Array_MOTER_location::kTooManyLocations, 21},
        {"missing location number", SectionLine(1, 1, 1.0) + "5\n" + SectionLine(1, 1, 1.0),
         Array_MOTER_location::kMissingInteger, 1},
        {"blank line", SectionLine(1, 1, 1.0) + "   \n", Array_MOTER_location::kMissingInteger, 1},
        {"fourth real missing keeps the point", "1 4 1 2 3\n" + SectionLine(2, 4, 1.0),
         Array_MOTER_location::kMissingReal, 1},
        {"missing sixth real is no error", "1 4 1 2 3 4 5\n", 1, 1},
        {"empty file", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "f.motsec", c.text);
        Array_MOTER_location locations;
        EXPECT_EQ(locations.ReadFile(dir / "f.motsec"), c.result);
        EXPECT_EQ(locations.Count(), c.locations);
    }
    Array_MOTER_location locations;
    EXPECT_EQ(locations.ReadFile("/nonexistent/none.motsec"), Array_MOTER_location::kCannotOpen);
}

TEST(MoterIntersectionFile, DamagedLinesGiveMissingValues)
{
    TempDir dir;
    WriteFile(dir / "f.motsec", "Ray Loc X XP Y YP L DP\n1 4 1 2 3 4 5\n");
    Array_MOTER_location locations;
    EXPECT_EQ(locations.ReadFile(dir / "f.motsec"), 2);
    // A header of words joins location -777 with every coordinate -777.
    MOTER_location* header = locations.FindLocation(-777);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(XValuesFromHead(*header, 0), std::vector<double>{-777.0});
    EXPECT_EQ(XValuesFromHead(*header, 5), std::vector<double>{-777.0});
    EXPECT_EQ(XValuesFromHead(*locations.FindLocation(4), 5), std::vector<double>{-777.0});
    EXPECT_EQ(XValuesFromHead(*locations.FindLocation(4), 4), std::vector<double>{5.0});
}

TEST(MoterIntersectionFile, OverlongLineIsNotSplitIntoASecondLine)
{
    TempDir dir;
    std::string longLine = "1 4 1 2 3 4 5 6" + std::string(1100, ' ') + "2 8 1 1 1 1 1 1\n";
    WriteFile(dir / "f.motsec", longLine + SectionLine(2, 4, 7.0));
    Array_MOTER_location locations;
    EXPECT_EQ(locations.ReadFile(dir / "f.motsec"), 2);
    EXPECT_EQ(locations.Count(), 1);
    EXPECT_EQ(locations.FindLocation(8), nullptr);
}

TEST(MoterIntersectionFile, CoordinateRange)
{
    Array_MOTER_location locations;
    double lo = 0, hi = 0;
    EXPECT_FALSE(locations.CoordinateRange(0, 0, lo, hi));
    locations.Add(std::make_unique<MOTER_location>(1));
    EXPECT_FALSE(locations.CoordinateRange(0, 0, lo, hi));   // no points
    MOTER_point p;
    p.value[1] = -3.0;
    locations.At(0)->AddPoint(p);
    p.value[1] = 4.5;
    locations.At(0)->AddPoint(p);
    EXPECT_TRUE(locations.CoordinateRange(0, 1, lo, hi));
    EXPECT_EQ(lo, -3.0);
    EXPECT_EQ(hi, 4.5);
    EXPECT_FALSE(locations.CoordinateRange(1, 1, lo, hi));
    EXPECT_FALSE(locations.CoordinateRange(-1, 1, lo, hi));
}

TEST(MoterPhaseSpaceGrid, PairsPointsFromTheEndsOfTheLists)
{
    TempDir dir;
    // Location 1 holds five rays, location 2 only the last three: pairs are (x of rays 5, 4, 3) with
    // (y of the three points of location 2, last first).
    std::string text;
    for (int ray = 1; ray <= 5; ++ray)
        text += SectionLine(ray, 1, ray);
    for (int ray = 1; ray <= 3; ++ray)
        text += SectionLine(ray, 2, 0, 0, 10.0 * ray);
    WriteFile(dir / "f.motsec", text);
    Array_MOTER_location locations;
    ASSERT_EQ(locations.ReadFile(dir / "f.motsec"), 8);

    MOTER_struct_plot grid(5, 0, 1, 0, 2, &locations);
    ASSERT_EQ(grid.Fill(), 1);
    EXPECT_EQ(grid.xmin, 1.0);
    EXPECT_EQ(grid.xmax, 5.0);
    EXPECT_DOUBLE_EQ(grid.hx, 1.0);
    EXPECT_DOUBLE_EQ(grid.hy, 5.0);
    // x = 5 with y = 30, x = 4 with y = 20, x = 3 with y = 10.
    std::vector<int> filled;
    for (int k = 0; k < grid.nSquared; ++k)
        if (grid.counts[static_cast<std::size_t>(k)] > 0)
            filled.push_back(k);
    EXPECT_EQ(filled, (std::vector<int>{grid.CellIndex(2, 0), grid.CellIndex(3, 2), grid.CellIndex(4, 4)}));
    EXPECT_DOUBLE_EQ(grid.cellX[static_cast<std::size_t>(grid.CellIndex(3, 2))], 4.0);
    EXPECT_DOUBLE_EQ(grid.cellY[static_cast<std::size_t>(grid.CellIndex(3, 2))], 20.0);
    EXPECT_DOUBLE_EQ(grid.halfWidthY[0], 2.5);
}

TEST(MoterPhaseSpaceGrid, ConstantCoordinateAndMissingRanges)
{
    TempDir dir;
    WriteFile(dir / "f.motsec", SectionLine(1, 1, 2.0, 1.0) + SectionLine(2, 1, 2.0, 3.0) +
                                    SectionLine(3, 1, 2.0, 5.0));
    Array_MOTER_location locations;
    ASSERT_EQ(locations.ReadFile(dir / "f.motsec"), 3);
    MOTER_struct_plot grid(51, 0, 0, 0, 1, &locations);
    ASSERT_EQ(grid.Fill(), 1);
    EXPECT_DOUBLE_EQ(grid.hx, 0.01 / 50);
    for (int j = 0; j < 51; ++j)
        for (int i = 1; i < 51; ++i)
            EXPECT_EQ(grid.counts[static_cast<std::size_t>(grid.CellIndex(i, j))], 0.0);
    double total = 0;
    for (int j = 0; j < 51; ++j)
        total += grid.counts[static_cast<std::size_t>(grid.CellIndex(0, j))];
    EXPECT_EQ(total, 3.0);

    MOTER_struct_plot badFirst(51, 3, 0, 0, 1, &locations);
    EXPECT_EQ(badFirst.Fill(), -1);
    MOTER_struct_plot badSecond(51, 0, 3, 0, 1, &locations);
    EXPECT_EQ(badSecond.Fill(), -2);
}

namespace {

// Raw column values of one ray as a vector of its points.
std::vector<double> Raw(const MOTER_TraceRay& ray, int column)
{
    const double* v = ray.raw[column]->GetValues();
    return {v, v + ray.points};
}

std::vector<double> Values(const distribution2& d)
{
    const double* v = d.GetValues();
    return {v, v + d.GetNumberOfBins() + 1};
}

} // namespace

TEST(MoterTraceFile, ReadsRaysBlocksAndRotationMarks)
{
    TempDir dir;
    WriteFile(dir / "t.motrace",
              "! a comment\n"
              "!RotateZ180\n" +   // before the first point line: ignored
                  FullPoint(5, 1, 0.1, 1, 2, 3) + FullPoint(5, 2, 0.2, 1, 2, 3) +
                  "!BLOCK 3 2 0.5 10 20 0.7 3.5 2.5 \"Q1\"\n"
                  "!RotateZ180\n" +
                  FullPoint(5, 3, 0.3, 1, 2, 3) + FullPoint(8, 1, 0.4, 1, 2, 3) +
                  "!BLOCK 1 7 1 2\n" + FullPoint(5, 1, 0.5, 1, 2, 3) + "\n" + FullPoint(9, 1, 0.6, 1, 2, 3));
    MOTER_trace trace;
    ASSERT_EQ(ReadTraceFile(dir / "t.motrace", trace), MOTER_trace::kRead);
    // A recurring ray number starts a new ray; the blank line ends the data.
    EXPECT_EQ(trace.rayCount, 3);
    ASSERT_EQ(trace.rays.size(), 3u);
    EXPECT_EQ(trace.rays[0]->number, 5);
    EXPECT_EQ(trace.rays[1]->number, 8);
    EXPECT_EQ(trace.rays[2]->number, 5);
    EXPECT_EQ(trace.pointsPerRay, 3);
    EXPECT_EQ(trace.maxRotations, 1);
    EXPECT_TRUE(trace.derivedStale);

    EXPECT_EQ(Raw(*trace.rays[0], MOTER_TraceRay::Time), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(Raw(*trace.rays[0], MOTER_TraceRay::X), (std::vector<double>{0.1, 0.2, 0.3}));
    EXPECT_EQ(Raw(*trace.rays[0], MOTER_TraceRay::S), (std::vector<double>{2, 4, 6}));
    EXPECT_EQ(Raw(*trace.rays[0], MOTER_TraceRay::BZ), (std::vector<double>{3, 3, 3}));
    EXPECT_EQ(Raw(*trace.rays[0], MOTER_TraceRay::VZ), (std::vector<double>{1, 1, 1}));
    EXPECT_EQ(Raw(*trace.rays[0], MOTER_TraceRay::BT), (std::vector<double>{3, 3, 3}));
    EXPECT_EQ(Raw(*trace.rays[0], MOTER_TraceRay::P), (std::vector<double>{0.125, 0.125, 0.125}));
    // A shorter ray keeps -777 in its unused points.
    EXPECT_EQ(Raw(*trace.rays[1], MOTER_TraceRay::X), (std::vector<double>{0.4, -777, -777}));
    EXPECT_EQ(trace.rays[0]->rotationMarks, (std::vector<int>{2, -777}));
    EXPECT_EQ(trace.rays[1]->rotationMarks, (std::vector<int>{-777, -777}));

    ASSERT_EQ(trace.blocks.size(), 2u);
    EXPECT_EQ(trace.blocks[0], (MOTER_block{3, 2, 0.5, 10, 20, 0.7, 3.5, 2.5, "Q1"}));
    // A block line cut short: the first missing real is -777, the rest keep their defaults, no name.
    EXPECT_EQ(trace.blocks[1], (MOTER_block{1, 7, 1, 2, -777, 0, 0, 0, ""}));
}

TEST(MoterTraceFile, ShortLineGivesMissingValueInEveryMissingColumn)
{
    TempDir dir;
    WriteFile(dir / "t.motrace", FullPoint(1, 1, 0.1, 1, 2, 3) + PointLine(1, {2, 0, 4, 0.2}) + "1 3 x\n");
    MOTER_trace trace;
    ASSERT_EQ(ReadTraceFile(dir / "t.motrace", trace), MOTER_trace::kRead);
    const MOTER_TraceRay& ray = *trace.rays[0];
    EXPECT_EQ(Raw(ray, MOTER_TraceRay::X), (std::vector<double>{0.1, 0.2, -777}));
    for (int column : {MOTER_TraceRay::BX, MOTER_TraceRay::BZ, MOTER_TraceRay::VZ, MOTER_TraceRay::BT})
        EXPECT_EQ(Raw(ray, column)[1], -777.0) << MOTER_TraceRay::kRawName[column];
    EXPECT_EQ(Raw(ray, MOTER_TraceRay::Time), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(Raw(ray, MOTER_TraceRay::S)[2], -777.0);
}

TEST(MoterTraceFile, FailedReadLeavesThePreviousFileLoaded)
{
    TempDir dir;
    WriteFile(dir / "good.motrace", FullPoint(4, 1, 0.1, 1, 2, 3) + FullPoint(4, 2, 0.2, 1, 2, 3));
    WriteFile(dir / "norays.motrace", "!BLOCK 1 1 1 1 1 1 1 1 \"D\"\n\n" + FullPoint(4, 1, 0.1, 1, 2, 3));
    MOTER_trace trace;
    ASSERT_EQ(ReadTraceFile(dir / "good.motrace", trace), MOTER_trace::kRead);
    EXPECT_EQ(ReadTraceFile(dir / "norays.motrace", trace), MOTER_trace::kNoRays);
    EXPECT_EQ(ReadTraceFile(dir / "missing.motrace", trace), MOTER_trace::kCannotOpen);
    EXPECT_EQ(ReadTraceFile(dir.path(), trace), MOTER_trace::kCannotOpen);   // a folder
    ASSERT_EQ(trace.rays.size(), 1u);
    EXPECT_EQ(trace.rayCount, 1);
    EXPECT_EQ(trace.pointsPerRay, 2);
    EXPECT_EQ(trace.blockCount, 0);
    EXPECT_EQ(Raw(*trace.rays[0], MOTER_TraceRay::X), (std::vector<double>{0.1, 0.2}));
}

TEST(MoterTraceRay, NewRayHoldsMissingValuesOverItsPointIndices)
{
    MOTER_TraceRay ray(1, 0);
    EXPECT_EQ(ray.points, 2);
    EXPECT_EQ(ray.rotationMarks, std::vector<int>{-777});
    EXPECT_EQ(ray.raw[0]->GetXMin(), 1.0);
    EXPECT_EQ(ray.raw[0]->GetXMax(), 2.0);
    EXPECT_EQ(Raw(ray, MOTER_TraceRay::VZ), (std::vector<double>{-777, -777}));
    EXPECT_EQ(ray.trajectory[0], nullptr);
    EXPECT_EQ(ray.field[0], nullptr);
}

TEST(MoterTraceRay, NegativeVzAndRotationFlipSigns)
{
    TempDir dir;
    // Point 1 runs backwards (VZ < 0); the frame is rotated from point 2 on.
    WriteFile(dir / "t.motrace", FullPoint(1, 1, 1.0, 10, 20, 30) + FullPoint(1, 2, 2.0, 11, 21, 31, -1.0) +
                                     "!RotateZ180\n" + FullPoint(1, 3, 3.0, 12, 22, 32) +
                                     FullPoint(1, 4, -777, 13, 23, 33));
    MOTER_trace trace;
    ASSERT_EQ(ReadTraceFile(dir / "t.motrace", trace), MOTER_trace::kRead);
    MOTER_TraceRay& ray = *trace.rays[0];
    ray.BuildDerived(false, 1.0);
    using R = MOTER_TraceRay;
    EXPECT_EQ(Values(*ray.trajectory[R::TrX]), (std::vector<double>{1, -2, -3, -777}));
    EXPECT_EQ(Values(*ray.trajectory[R::TrVZ]), (std::vector<double>{1, 1, 1, 1}));   // -1 flipped
    EXPECT_EQ(Values(*ray.trajectory[R::TrP]), (std::vector<double>{0.125, -0.125, -0.125, -0.125}));
    EXPECT_EQ(Values(*ray.trajectory[R::TrY]), (std::vector<double>{0.5, 0.5, -0.5, -0.5}));
    EXPECT_EQ(Values(*ray.trajectory[R::TrT]), (std::vector<double>{0.25, 0.25, -0.25, -0.25}));
    // BX flips at the point after the backward one.
    EXPECT_EQ(Values(*ray.field[R::FBX]), (std::vector<double>{10, 11, -12, 13}));
    EXPECT_EQ(Values(*ray.field[R::FBY]), (std::vector<double>{20, 21, 22, 23}));
    EXPECT_DOUBLE_EQ(ray.field[R::FBXYZ]->GetBin(0), std::sqrt(100.0 + 400.0 + 900.0));
    EXPECT_DOUBLE_EQ(ray.field[R::FBXYZ]->GetBin(2), std::sqrt(144.0 + 484.0 + 1024.0));
    // The x grid of every derived distribution is the time column.
    EXPECT_EQ(ray.field[R::FBZ]->GetGridX(3), 4.0);
    EXPECT_EQ(ray.trajectory[R::TrZ]->GetXMax(), 4.0);
    // Smoothing off: the derivative curves are zero.
    for (int k : {R::FdBX, R::FdBY, R::FdBZ, R::FdBT})
        EXPECT_EQ(Values(*ray.field[k]), (std::vector<double>{0, 0, 0, 0})) << R::kFieldName[k];
}

TEST(MoterTraceRay, RotationTogglingStopsAfterTheLastMark)
{
    TempDir dir;
    // Two marks: rotated over points 1..2, back from point 3 on.
    WriteFile(dir / "t.motrace", FullPoint(1, 1, 1, 0, 0, 0) + "!RotateZ180\n" + FullPoint(1, 2, 2, 0, 0, 0) +
                                     FullPoint(1, 3, 3, 0, 0, 0) + "!RotateZ180\n" + FullPoint(1, 4, 4, 0, 0, 0) +
                                     FullPoint(1, 5, 5, 0, 0, 0));
    MOTER_trace trace;
    ASSERT_EQ(ReadTraceFile(dir / "t.motrace", trace), MOTER_trace::kRead);
    EXPECT_EQ(trace.rays[0]->rotationMarks, (std::vector<int>{1, 3, -777}));
    trace.rays[0]->BuildDerived(false, 0.0);
    EXPECT_EQ(Values(*trace.rays[0]->trajectory[MOTER_TraceRay::TrX]), (std::vector<double>{1, -2, -3, 4, 5}));
    // Zero field: the magnitude is 0, not a root of a negative or missing sum.
    EXPECT_EQ(trace.rays[0]->field[MOTER_TraceRay::FBXYZ]->GetBin(4), 0.0);
}

TEST(MoterTraceRay, SmoothedDerivativeOfALinearFieldIsItsSlope)
{
    TempDir dir;
    std::string text;
    const double slope = 0.37;
    for (int i = 0; i < 161; ++i) {
        const double t = 0.125 * i;   // step 0.125 cm (exact in binary, so the grid is exactly even)
        text += FullPoint(1, t, 0, std::sin(20 * t), 1.0, 2.0 + slope * t);
    }
    WriteFile(dir / "t.motrace", text);
    MOTER_trace trace;
    ASSERT_EQ(ReadTraceFile(dir / "t.motrace", trace), MOTER_trace::kRead);
    s_moter_plot_options options;
    options.smoothing = true;
    options.smoothingCoefficient = 1.0;   // sigma 1 cm: 4 sigma keeps clear of both ends
    ComputeRayDistributions(trace, options);
    EXPECT_FALSE(trace.derivedStale);
    const distribution2& derivative = *trace.rays[0]->field[MOTER_TraceRay::FdBZ];
    EXPECT_STREQ(derivative.GetName(), "dBZ/dZ");
    int checked = 0;
    for (int j = 0; j <= derivative.GetNumberOfBins(); ++j) {
        const double x = derivative.GetGridX(j);
        if (x > 4.0 && x < 16.0) {
            EXPECT_NEAR(derivative.GetBin(j), slope, 1e-6) << "x = " << x;
            ++checked;
        }
    }
    EXPECT_GT(checked, 90);
    // A constant field has a zero derivative, and smoothing removes most of a fast wiggle.
    EXPECT_NEAR(trace.rays[0]->field[MOTER_TraceRay::FdBY]->GetBin(80), 0.0, 1e-6);
    EXPECT_LT(std::abs(trace.rays[0]->field[MOTER_TraceRay::FBX]->GetBin(80)), 0.05);
}

TEST(MoterPlotOptions, CoefficientIsLimitedToZeroToTen)
{
    struct Case {
        double typed, used;
    } cases[] = {{25, 10}, {-1, 0}, {0, 0}, {3.5, 3.5}, {10, 10}, {std::nan(""), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(s_moter_plot_options::LimitCoefficient(c.typed), c.used) << c.typed;
}

TEST(MoterTraceRay, BuildingAllRaysReportsProgressAndCanBeStopped)
{
    TempDir dir;
    std::string text;
    for (int ray = 1; ray <= 40; ++ray)
        for (int i = 0; i < 30; ++i)
            text += FullPoint(ray, i, 0.1 * ray, 1, 2, 0.5 * i);
    WriteFile(dir / "t.motrace", text);
    MOTER_trace trace;
    ASSERT_EQ(ReadTraceFile(dir / "t.motrace", trace), MOTER_trace::kRead);
    s_moter_plot_options options;

    ComputeRayDistributions(trace, options, [](int) { return false; });
    EXPECT_TRUE(trace.derivedStale);

    std::vector<int> reported;
    ComputeRayDistributions(trace, options, [&](int percent) {
        reported.push_back(percent);
        return true;
    });
    EXPECT_FALSE(trace.derivedStale);
    ASSERT_FALSE(reported.empty());
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_EQ(reported.back(), 100);
    // Every ray got its own distributions, the same as built alone.
    for (const auto& ray : trace.rays) {
        ASSERT_NE(ray->field[MOTER_TraceRay::FdBZ], nullptr);
        EXPECT_NEAR(ray->field[MOTER_TraceRay::FdBZ]->GetBin(15), 0.5, 1e-6);
        EXPECT_DOUBLE_EQ(ray->trajectory[MOTER_TraceRay::TrX]->GetBin(3), 0.1 * ray->number);
    }
}
