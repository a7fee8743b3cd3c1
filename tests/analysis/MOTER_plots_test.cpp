#include "analysis/MOTER_plots.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace zefo;
using zefo::test::TempDir;
using zefo::test::WriteFile;

namespace {

// Two rays at two locations: X from 1 to 3 at location 10, X' from -2 to 2 at location 20.
Array_MOTER_location TwoLocations(const TempDir& dir)
{
    WriteFile(dir / "f.motsec", "1 10 1 0 0 0 0 0\n1 20 0 -2 0 0 0 0\n2 10 3 0 0 0 0 0\n2 20 0 2 0 0 0 0\n");
    Array_MOTER_location locations;
    EXPECT_EQ(locations.ReadFile(dir / "f.motsec"), 4);
    return locations;
}

// Two rays of three points, one element from 1 to 2 with apertures 3 (horizontal) and 4 (vertical).
MOTER_trace TwoRays(const TempDir& dir)
{
    WriteFile(dir / "t.motrace",
              "!BLOCK 1 3 0 1 2 0 3 4 \"Q\"\n"
              "7 0 0 0 1 5 2 0 0 1 1 0 0 5\n"
              "7 1 0 1 2 5 2 0 1 1 1 0 0 5\n"
              "7 2 0 2 3 5 2 0 2 1 1 0 0 5\n"
              "9 0 0 0 -1 5 2 0 0 1 1 0 0 5\n"
              "9 1 0 1 -2 5 2 0 1 1 1 0 0 5\n"
              "9 4 0 2 -3 5 2 0 2 1 1 0 0 5\n");
    MOTER_trace trace;
    EXPECT_EQ(ReadTraceFile(dir / "t.motrace", trace), MOTER_trace::kRead);
    return trace;
}

} // namespace

TEST(MoterPlots, PhaseSpaceFrameCellsAndGate)
{
    TempDir dir;
    const Array_MOTER_location locations = TwoLocations(dir);
    const MoterPhaseSpacePlot plot = MakePhaseSpacePlot(locations, 0, 1, 0, 1);
    ASSERT_TRUE(plot.filled);
    const double hx = 2.0 / 50, hy = 4.0 / 50;
    EXPECT_DOUBLE_EQ(plot.xLow, 1.0 - hx);
    EXPECT_DOUBLE_EQ(plot.xHigh, 3.0 + hx);
    EXPECT_DOUBLE_EQ(plot.yLow, -2.0 - hy);
    ASSERT_EQ(plot.cells.size(), 51u * 51u);
    // (X = 1, X' = -2) in the first cell, (3, 2) in the last.
    EXPECT_EQ(plot.cells.front().count, 1.0);
    EXPECT_EQ(plot.cells.back().count, 1.0);
    EXPECT_DOUBLE_EQ(plot.cells.back().x, 3.0);
    EXPECT_DOUBLE_EQ(plot.cells.back().halfWidthY, hy / 2);
    EXPECT_DOUBLE_EQ(plot.contourX[0], plot.xLow + 0.2 * hx);
    EXPECT_DOUBLE_EQ(plot.contourY[1], plot.yHigh - 0.2 * hy);
    EXPECT_DOUBLE_EQ(plot.contourX[2], plot.xHigh - 0.2 * hx);

    // A location that does not exist: the default frame and no cells.
    const MoterPhaseSpacePlot empty = MakePhaseSpacePlot(locations, 0, 5, 0, 1);
    EXPECT_FALSE(empty.filled);
    EXPECT_TRUE(empty.cells.empty());
    EXPECT_DOUBLE_EQ(empty.yLow, -1.01);
    EXPECT_DOUBLE_EQ(empty.yHigh, 1.01);

    EXPECT_EQ(PhaseSpaceAxisTitle(1, "location 20"), "X' (Theta) [mrad] :  location 20");
    EXPECT_STREQ(kMoterSixPlotPairs[3].title, "X ' vs  dP/P");
}

TEST(MoterPlots, RayChoiceAndCurveRanges)
{
    TempDir dir;
    MOTER_trace trace = TwoRays(dir);
    s_moter_plot_options options;
    options.smoothing = false;
    ComputeRayDistributions(trace, options);

    EXPECT_EQ(SelectedRays(trace, 0).size(), 2u);
    ASSERT_EQ(SelectedRays(trace, 2).size(), 1u);
    EXPECT_EQ(SelectedRays(trace, 2)[0]->number, 9);
    EXPECT_TRUE(SelectedRays(trace, 3).empty());

    const auto raw = RawCurvePlots(trace, 0);
    ASSERT_EQ(raw.size(), 12u);
    EXPECT_EQ(raw[MOTER_TraceRay::X].title, "X");
    EXPECT_EQ(raw[MOTER_TraceRay::X].curveNames, (std::vector<std::string>{"7", "9"}));
    // X runs from -3 to 3: widened by 10 % of 6 on both sides; the point-index axis 1..3 by 0.2.
    EXPECT_DOUBLE_EQ(raw[MOTER_TraceRay::X].yLow, -3.6);
    EXPECT_DOUBLE_EQ(raw[MOTER_TraceRay::X].yHigh, 3.6);
    EXPECT_DOUBLE_EQ(raw[MOTER_TraceRay::X].xLow, 0.8);
    // Quantities constant over the rays (Y = 2, P = 0) get a span around their value, so that their curves
    // run through the frame and not along its edge: 2 -+ 0.2, 0 -+ 1, then widened by 10 %.
    EXPECT_DOUBLE_EQ(raw[MOTER_TraceRay::Y].yLow, 1.76);
    EXPECT_DOUBLE_EQ(raw[MOTER_TraceRay::Y].yHigh, 2.24);
    EXPECT_DOUBLE_EQ(raw[MOTER_TraceRay::P].yLow, -1.2);
    EXPECT_DOUBLE_EQ(raw[MOTER_TraceRay::P].yHigh, 1.2);

    // Derived curves run over the time column (0 .. 4 for ray 9), widened by 1 %.
    const auto trajectories = TrajectoryCurvePlots(trace, 2);
    ASSERT_EQ(trajectories.size(), 6u);
    EXPECT_DOUBLE_EQ(trajectories[0].xLow, -0.04);
    EXPECT_DOUBLE_EQ(trajectories[0].xHigh, 4.04);
    ASSERT_EQ(trajectories[0].markers.size(), 1u);
    // The element's horizontal aperture on "X", its vertical one on "Y", the full height elsewhere.
    EXPECT_EQ(trajectories[MOTER_TraceRay::TrX].markers[0].apertureMode, 1);
    EXPECT_EQ(trajectories[MOTER_TraceRay::TrY].markers[0].apertureMode, 2);
    EXPECT_EQ(trajectories[MOTER_TraceRay::TrZ].markers[0].apertureMode, 0);
    EXPECT_EQ(trajectories[MOTER_TraceRay::TrX].markers[0].block, &trace.blocks[0]);

    const auto fields = FieldCurvePlots(trace, 0);
    ASSERT_EQ(fields.size(), 9u);
    EXPECT_EQ(fields[MOTER_TraceRay::FdBZ].title, "dBZ/dZ");
    EXPECT_EQ(fields[MOTER_TraceRay::FBZ].markers[0].apertureMode, 0);
    // Without smoothing the derivative curves are flat zero: -+1 around it, widened by 1 %.
    EXPECT_DOUBLE_EQ(fields[MOTER_TraceRay::FdBZ].yLow, -1.02);
    EXPECT_DOUBLE_EQ(fields[MOTER_TraceRay::FdBZ].yHigh, 1.02);
}

TEST(MoterPlots, FieldSmoothingLabel)
{
    s_moter_plot_options options;
    options.smoothing = false;
    EXPECT_EQ(FieldSmoothingLabel(options), "B$i$ distribution modification : NO");
    options.smoothing = true;
    options.smoothingCoefficient = 25;
    EXPECT_EQ(FieldSmoothingLabel(options),
              "B$i$ distribution modification : YES        Smoothing coefficient : 10.000");
}
