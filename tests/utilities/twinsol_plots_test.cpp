// What the two-solenoid plot windows show: the six plots of a calculation (data sets, velocity
// components, the XY curve, ranges, markers, line pairs and labels) and the scheme of one solenoid.
#include "utilities/twinsol_plots.h"

#include "beamline/G_twinsol.h"
#include "support/installed_session.h"
#include "utilities/twinsol_calculation.h"
#include "utilities/twinsol_file.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace zefo;

namespace {

// Checks the plot windows as plain data: frames, curves, ranges, markers and labels are compared
// with expected values and nothing is drawn. The fixture sets up a system with two solenoids and
// calculates it once, and the tests then build windows from that system and calculation. A test
// that changes the system and wants new curves has to update the offsets and calculate again
// before it builds plots. The solenoid scheme needs no calculation, so its test stands outside the
// fixture and works from a single solenoid.
std::vector<std::string> twinsolLabelsOf(const TwinsolPlotFrame& plot)
{
    std::vector<std::string> labels;
    for (const TwinsolPlotCurve& c : plot.curves)
        labels.push_back(c.label);
    return labels;
}

// Member order matters here: calc is built from the options and nuclear data held by state, so
// state has to be declared first. The constructor body then runs once for each test, so a test may
// change system without affecting the others.
class TwinsolPlots : public testing::Test {
protected:
    TwinsolPlots()
    {
        // Sigmas and ray use the order X, T, Y, P, in mm and mrad. The ray's four values differ
        // from one another, so a mix-up of components would show in the curves and labels.
        system.beamSigmas = BEAM(1, 20, 1, 20, 0, 0);
        system.initialRay = BEAM(5, 20, -5, 25, 0, 0);
        system.solenoid[1].UseSolenoid = true;
        system.solenoid[1].Direct = -1;
        // The offsets follow from which solenoids are in use, so they are updated after the second
        // one is switched on and before the calculation reads the system.
        system.UpdateOffsets();
        calc.Calculate(system, TwinsolMode::Interactive);
    }
    test::InstalledSession state;
    G_twinsol system{LayerDefaults{}};
    TwinsolCalculation calc{state.state().options, state.state().nuclear};
};

} // namespace

TEST_F(TwinsolPlots, SixPlotsInTheirPlacesWithTheirTitles)
{
    TwinsolPlotOptions options;   // ray by matrix and traced ray
    options.ComboSelectPos = 1;
    const TwinsolPlotWindow w = MakeTwinsolPlots(system, calc, options);
    EXPECT_EQ(w.title, "Twin Sol");
    EXPECT_TRUE(w.maximised);
    ASSERT_EQ(w.plots.size(), 6u);
    // Frame edges run from 0 to 1000 with y pointing up, so top is larger than bottom: three
    // columns by two rows. The curve counts follow from the two data sets shown: 2 x 3 = 6 for the
    // spatial and angular plots, 2 x 1 for the selected quantity and the XY plane. Velocity has
    // four curves from the trace alone, and the field plot has its two components.
    const struct {
        double left, top, right, bottom;
        const char *title, *x, *y;
        std::size_t curves;
    } expected[] = {
        {0, 1000, 333, 500, "select: T", "Z (m)", "angle (mrad)", 2},
        {0, 500, 333, 0, "velocity", "Z (m)", "beta", 4},
        {334, 1000, 666, 500, "spatial", "Z (m)", "X,Y,R (mm)", 6},
        {334, 500, 666, 0, "angular", "Z (m)", "angle (mrad)", 6},
        {667, 1000, 1000, 500, "XY-plane", "X (mm)", "Y (mm)", 2},
        {667, 500, 1000, 0, "B-field (@ ray trajectory)", "Z (m)", "B (Tesla)", 2},
    };
    for (std::size_t p = 0; p < 6; ++p) {
        SCOPED_TRACE(p);
        const TwinsolPlotFrame& plot = w.plots[p];
        EXPECT_EQ(plot.left, expected[p].left);
        EXPECT_EQ(plot.top, expected[p].top);
        EXPECT_EQ(plot.right, expected[p].right);
        EXPECT_EQ(plot.bottom, expected[p].bottom);
        EXPECT_EQ(plot.title, expected[p].title);
        EXPECT_EQ(plot.xTitle, expected[p].x);
        EXPECT_EQ(plot.yTitle, expected[p].y);
        EXPECT_EQ(plot.curves.size(), expected[p].curves);
    }
    EXPECT_EQ(twinsolLabelsOf(w.plots[0]), (std::vector<std::string>{"T  MatrRay", "T  RayTrace"}));
    EXPECT_EQ(twinsolLabelsOf(w.plots[1]), (std::vector<std::string>{"betaX  RayTrace", "betaY  RayTrace",
                                                                     "betaZ  RayTrace", "beta  RayTrace"}));
    EXPECT_EQ(twinsolLabelsOf(w.plots[2]), (std::vector<std::string>{"X  MatrRay", "Y  MatrRay", "r  MatrRay",
                                                                     "X  RayTrace", "Y  RayTrace", "r  RayTrace"}));
    EXPECT_EQ(twinsolLabelsOf(w.plots[3]), (std::vector<std::string>{"T  MatrRay", "P  MatrRay", "a  MatrRay",
                                                                     "T  RayTrace", "P  RayTrace", "a  RayTrace"}));
    EXPECT_EQ(twinsolLabelsOf(w.plots[4]), (std::vector<std::string>{"XY  MatrRay", "XY  RayTrace"}));
    EXPECT_EQ(twinsolLabelsOf(w.plots[5]), (std::vector<std::string>{" BR ", " BZ "}));
    EXPECT_EQ(options.RayTrace, 1);
}

TEST_F(TwinsolPlots, WithoutAChosenSetTheTracedRayIsShownAndItsBoxChecked)
{
    // The first three values are the sigma, ray and trace boxes, the fourth the comparison set and
    // the last the selected quantity. With no box set, MakeTwinsolPlots writes the trace choice
    // back into the options, which is why they are a named variable and not a temporary.
    TwinsolPlotOptions options{0, 0, 0, 1, 0};
    const TwinsolPlotWindow w = MakeTwinsolPlots(system, calc, options);
    EXPECT_EQ(options.RayTrace, 1);
    EXPECT_EQ(options.ScratchFileData, 1);   // a comparison set adds nothing and is left as it was
    EXPECT_EQ(twinsolLabelsOf(w.plots[0]), (std::vector<std::string>{"X  RayTrace"}));
    EXPECT_EQ(twinsolLabelsOf(w.plots[2]), (std::vector<std::string>{"X  RayTrace", "Y  RayTrace", "r  RayTrace"}));
    EXPECT_EQ(w.plots[0].yTitle, "X,Y,R (mm)");
    EXPECT_EQ(w.plots[0].title, "select: X");

    // Every set chosen: in the order sigma, ray, trace.
    TwinsolPlotOptions all{1, 1, 1, 0, 4};
    EXPECT_EQ(twinsolLabelsOf(MakeTwinsolPlots(system, calc, all).plots[0]),
              (std::vector<std::string>{"r  MatrSigma", "r  MatrRay", "r  RayTrace"}));
}

TEST_F(TwinsolPlots, CurvesAreTheCalculationsValuesAndItsVelocityComponents)
{
    TwinsolPlotOptions options;
    const TwinsolPlotWindow w = MakeTwinsolPlots(system, calc, options);
    // Within a group the curves are stored as X, T, Y, P, so Y is index 2 and T is index 1. The
    // plots arrange them differently, with X, Y, r in one frame and T, P, a in another.
    const distribution& tracedX = calc.Curve(TwinsolCurveIndex(kTwinsolTraceGroup, 0));
    const distribution& tracedY = calc.Curve(TwinsolCurveIndex(kTwinsolTraceGroup, 2));
    const distribution& tracedT = calc.Curve(TwinsolCurveIndex(kTwinsolTraceGroup, 1));
    const distribution& tracedP = calc.Curve(TwinsolCurveIndex(kTwinsolTraceGroup, 3));
    const distribution& beta = calc.Curve(kTwinsolBetaCurve);
    const TwinsolPlotFrame& velocity = w.plots[1];
    const TwinsolPlotFrame& plane = w.plots[4];
    // Curve 0 comes from the matrix ray, so the traced one is curve 1 here and in the selected
    // plot.
    const distribution2& xy = plane.curves[1].data;
    // The upper bound is inclusive because a curve with n bins has n + 1 points. The step of 17
    // takes samples along the whole length instead of testing each point.
    for (int i = 0; i <= calc.BinCount(); i += 17) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(w.plots[0].curves[1].data.GetBin(i), tracedX.GetBin(i));
        EXPECT_DOUBLE_EQ(w.plots[0].curves[1].data.GetGridX(i), tracedX.GetX(i));
        // The components make up the speed and point along the traced angles.
        const double bx = velocity.curves[0].data.GetBin(i), by = velocity.curves[1].data.GetBin(i);
        const double bz = velocity.curves[2].data.GetBin(i);
        EXPECT_NEAR(std::sqrt(bx * bx + by * by + bz * bz), beta.GetBin(i), 1e-12);
        // Angles are stored in mrad, hence the division by 1000: a ray at 20 mrad has bx / bz =
        // tan(0.02), about 0.020003.
        EXPECT_NEAR(bx / bz, std::tan(tracedT.GetBin(i) / 1000.0), 1e-12);
        EXPECT_NEAR(by / bz, std::tan(tracedP.GetBin(i) / 1000.0), 1e-12);
        EXPECT_DOUBLE_EQ(velocity.curves[3].data.GetBin(i), beta.GetBin(i));
        // The XY curve: Y over X.
        EXPECT_DOUBLE_EQ(xy.GetGridX(i), tracedX.GetBin(i));
        EXPECT_DOUBLE_EQ(xy.GetBin(i), tracedY.GetBin(i));
    }
}

TEST_F(TwinsolPlots, RangesEncloseTheCurves)
{
    TwinsolPlotOptions options;
    const TwinsolPlotWindow w = MakeTwinsolPlots(system, calc, options);
    for (std::size_t p = 0; p < w.plots.size(); ++p) {
        SCOPED_TRACE(p);
        const TwinsolPlotFrame& plot = w.plots[p];
        // xLow starts at 0 and not at a huge value, because the x range has to include 0 even when
        // a curve begins to the right of it. The other three limits come from the curves alone.
        double xLow = 0.0, xHigh = -1e300, yLow = 1e300, yHigh = -1e300;
        for (const TwinsolPlotCurve& c : plot.curves) {
            xLow = std::min(xLow, c.data.MinX());
            xHigh = std::max(xHigh, c.data.MaxX());
            for (int i = 0; i <= c.data.GetNumberOfBins(); ++i) {
                yLow = std::min(yLow, c.data.GetBin(i));
                yHigh = std::max(yHigh, c.data.GetBin(i));
            }
        }
        // The floor on the span keeps a flat curve from giving a range of zero height: its margin
        // is then 0.03 x 1e-5 = 3e-7 on either side.
        const double span = std::max(yHigh - yLow, 1e-5);
        // The x margins are fixed amounts in the axis unit, 0.1 below and 1.0 above, while the y
        // margins are 3 % of the span.
        EXPECT_NEAR(plot.xMin, xLow - 0.1, 1e-12);
        EXPECT_NEAR(plot.xMax, xHigh + 1.0, 1e-12);
        EXPECT_NEAR(plot.yMin, yLow - 0.03 * span, 1e-9);
        EXPECT_NEAR(plot.yMax, yHigh + 0.03 * span, 1e-9);
    }
    EXPECT_NEAR(w.plots[0].xMax, 7.44 + 1.0, 1e-12);   // the curves reach the trace's last point, 186 x 0.04 m
}

TEST_F(TwinsolPlots, MarkersAndLinePairs)
{
    // With the defocusing solenoid and the absorber added to the two solenoids, all four kinds of
    // block get a marker. They are expected in this order, which is not their order along the
    // beam.
    system.solenoid[2].UseSolenoid = true;
    system.MiddleAbsorber = true;
    system.absorberPosition = 0.6;
    system.UpdateOffsets();
    const std::vector<TwinsolMarker> tall = TwinsolBlockMarkers(system, true);
    ASSERT_EQ(tall.size(), 4u);
    const struct {
        int kind;
        const char* label;
        double xLow, xHigh, y;
    } expected[] = {
        {12, "SOL1", system.solenoid[0].CoilStartInside(true), system.solenoid[0].CoilEnd(true), 200.0},
        {12, "SOL2", system.solenoid[1].CoilStartInside(true), system.solenoid[1].CoilEnd(true), 200.0},
        {5, "Defs", system.solenoid[2].CoilStartInside(true), system.solenoid[2].CoilEnd(true), 200.0},
        {3, "Degr", 0.6, 0.65, 40.0},
    };
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(expected[k].label);
        EXPECT_EQ(tall[k].kind, expected[k].kind);
        EXPECT_EQ(tall[k].label, expected[k].label);
        EXPECT_NEAR(tall[k].xLow, expected[k].xLow, 1e-12);
        EXPECT_NEAR(tall[k].xHigh, expected[k].xHigh, 1e-12);
        EXPECT_NEAR(tall[k].yLow, -expected[k].y, 1e-9);
        EXPECT_NEAR(tall[k].yHigh, expected[k].y, 1e-9);
    }
    // The first solenoid's marker covers its coil, 1 mm inside either end: 0.001 .. 0.5934 m.
    EXPECT_NEAR(tall[0].xLow, 0.001, 1e-12);
    EXPECT_NEAR(tall[0].xHigh, 0.5934, 1e-12);

    // The blocks have changed since the fixture's calculation, so the curves are calculated again
    // before the plots are built.
    calc.Calculate(system, TwinsolMode::Interactive);
    TwinsolPlotOptions options;
    options.ComboSelectPos = 0;
    const TwinsolPlotWindow w = MakeTwinsolPlots(system, calc, options);
    // Returns 0 for a plot without markers, so a lost marker fails the comparison with 200 instead
    // of reading past an empty vector.
    const auto heightOf = [](const TwinsolPlotFrame& plot) { return plot.markers.empty() ? 0.0 : plot.markers[0].yHigh; };
    EXPECT_NEAR(heightOf(w.plots[0]), 200.0, 1e-9);   // X: the markers' heights are the bores
    EXPECT_NEAR(heightOf(w.plots[2]), 200.0, 1e-9);
    // Velocity, angle and field axes are not lengths, so a bore height has no meaning there. The
    // markers keep their x extent and carry the missing value for both heights.
    for (std::size_t p : {1u, 3u, 5u}) {
        ASSERT_EQ(w.plots[p].markers.size(), 4u) << p;
        EXPECT_EQ(w.plots[p].markers[0].yLow, kMissingValue) << p;
        EXPECT_EQ(w.plots[p].markers[0].yHigh, kMissingValue) << p;
    }
    // This plot's x axis is X in mm and not Z, so blocks along the beam have no place on it.
    EXPECT_TRUE(w.plots[4].markers.empty());
    TwinsolPlotOptions angle;
    // Position 5 selects an angle, so the first plot loses its marker heights just as the angular
    // plot does.
    angle.ComboSelectPos = 5;
    EXPECT_EQ(MakeTwinsolPlots(system, calc, angle).plots[0].markers[0].yHigh, kMissingValue);

    // Vertical pairs at the first solenoid's end and the system's end; the XY plot's at 0.
    const double L1 = 0.5944, L = system.TotalLength();
    for (std::size_t p : {0u, 1u, 2u, 3u, 5u}) {
        SCOPED_TRACE(p);
        const TwinsolPlotFrame& plot = w.plots[p];
        EXPECT_NEAR(plot.xBandCentre - plot.xBandHalfWidth, L1 - 1e-5, 1e-12);
        EXPECT_NEAR(plot.xBandCentre + plot.xBandHalfWidth, L + 1e-5, 1e-12);
    }
    EXPECT_EQ(w.plots[4].xBandCentre, 0.0);
    EXPECT_EQ(w.plots[4].xBandHalfWidth, 1e-5);
    for (const TwinsolPlotFrame& plot : w.plots) {
        EXPECT_EQ(plot.yBandCentre, 0.0);
        EXPECT_EQ(plot.yBandHalfWidth, 1e-5);
    }
}

TEST_F(TwinsolPlots, WindowLabels)
{
    const std::array<std::string, 3> two = TwinsolPlotLabels(CurrentOptions(), CurrentNuclearData(), system);
    const std::string name = system.particle.Name(1);
    // The 28 characters after the name end at "Ptrans=", so the momentum itself is not compared.
    // The search below picks up again at its unit.
    EXPECT_EQ(two[0].substr(0, name.size() + 28), name + "   (E=10.00 MeV/u or Ptrans=");
    EXPECT_NE(two[0].find(" GeV/c)    Emittance:1.00,20.00,1.00,20.00    Init.Ray:5.00,20.00,-5.00,25.00"),
              std::string::npos)
        << two[0];
    // Lengths are rounded to one decimal: the 0.5944 m coil reads 0.6m and its 0.2972 m halves
    // read 0.3m.
    EXPECT_EQ(two[1], "1st SOL: L1=0.3m L2=0.3m Coil=0.6m B0=2.000T Efield=No;    "
                      "2nd SOL: L1=0.3m L2=0.3m Coil=0.6m B0=2.000T Efield=No");
    EXPECT_EQ(two[2], "");

    // With the second solenoid off, the second label holds the first solenoid alone, without a
    // trailing separator. The third label joins the defocusing solenoid and the absorber.
    system.solenoid[1].UseSolenoid = false;
    system.solenoid[2].UseSolenoid = true;
    system.solenoid[2].electrode.Use = true;
    system.MiddleAbsorber = true;
    system.ZmQ = 2;
    const std::array<std::string, 3> other = TwinsolPlotLabels(CurrentOptions(), CurrentNuclearData(),
                                                               system);
    EXPECT_EQ(other[1], "1st SOL: L1=0.3m L2=0.3m Coil=0.6m B0=2.000T Efield=No");
    EXPECT_EQ(other[2], "Defoc.Solenoid: L1=0.3m L2=0.3m Coil=0.6m B0=2.000T Efield=Yes;    Absorber: " +
                            system.absorber.FormulaText(3) + " L=0.6m ZmQ=2");
    // The absorber on its own must not be preceded by the separator that joined it to the
    // solenoid.
    system.solenoid[2].UseSolenoid = false;
    EXPECT_EQ(TwinsolPlotLabels(CurrentOptions(), CurrentNuclearData(), system)[2],
              "Absorber: " + system.absorber.FormulaText(3) + " L=0.6m ZmQ=2");
}

TEST(SolenoidScheme, OutlinesMarkersAndLinePairs)
{
    o_solenoid s;
    s.FirstHalf = 0.5;
    s.SecondHalf = 0.7;
    s.CoilLength = 0.6;
    s.EffRadius = 0.15;
    s.Bore = 0.1;
    s.LengthDraw = 1.5;   // reaches past both ends of the 1.2 m block
    s.electrode.Use = true;
    // A 2 m electrode cannot fit in the 1.2 m block, so its outline is cut to 0.01 .. 1.19, 10 mm
    // inside either end.
    s.electrode.El_length = 2.0;
    s.electrode.Center = 0.1;
    s.electrode.Radius_in = 0.02;
    s.electrode.Radius_out = 0.18;
    s.ComputeField();
    const TwinsolPlotWindow w = MakeSolenoidScheme(s);
    EXPECT_EQ(w.title, "Solenoid");
    ASSERT_EQ(w.plots.size(), 1u);
    const TwinsolPlotFrame& p = w.plots[0];
    EXPECT_EQ(p.xTitle, "Length [m]");
    EXPECT_EQ(p.yTitle, "Radius [m]");
    ASSERT_EQ(p.curves.size(), 3u);
    // The coil is centred where the first half ends: 0.5 -/+ 0.3 gives 0.2 .. 0.8, drawn 1 mm
    // inside at 0.201 .. 0.799.
    const struct {
        const char* label;
        double x0, x1, y0, y1;
    } outlines[] = {
        {"Coil (Eff.radius)", 0.201, 0.799, 0.0, 0.15},
        {"Solenoid (Bore)", 0.001, 1.199, 0.0, 0.1},
        {"Electrode", 0.01, 1.19, 0.02, 0.18},
    };
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(outlines[k].label);
        const distribution2& d = p.curves[k].data;
        EXPECT_EQ(p.curves[k].label, outlines[k].label);
        ASSERT_EQ(d.GetNumberOfBins(), 4);
        // Each outline is a closed rectangle: up the left side, across the top, down the right
        // side and back to the start. That takes five points, hence four bins, and x does not rise
        // steadily along the curve.
        const double xs[5] = {outlines[k].x0, outlines[k].x0, outlines[k].x1, outlines[k].x1, outlines[k].x0};
        const double ys[5] = {outlines[k].y0, outlines[k].y1, outlines[k].y1, outlines[k].y0, outlines[k].y0};
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(d.GetGridX(i), xs[i], 1e-12) << i;
            EXPECT_NEAR(d.GetBin(i), ys[i], 1e-12) << i;
        }
    }
    EXPECT_NEAR(p.xMin, -0.1, 1e-12);
    EXPECT_NEAR(p.xMax, 1.3, 1e-12);
    EXPECT_NEAR(p.yMin, -0.001, 1e-12);
    // The top is 10 % above the largest radius drawn, here the electrode's outer one: 1.1 x 0.18 =
    // 0.198.
    EXPECT_NEAR(p.yMax, 1.1 * 0.18, 1e-12);
    ASSERT_EQ(p.markers.size(), 2u);
    EXPECT_EQ(p.markers[0].kind, 12);
    EXPECT_EQ(p.markers[1].kind, 5);
    EXPECT_EQ(p.markers[0].label, "");
    // The vertical pair marks the end of the first half and the end of the block, 0.5 and 0.5 +
    // 0.7 = 1.2. The horizontal pair's upper line lies at the electrode's inner radius.
    EXPECT_NEAR(p.xBandCentre - p.xBandHalfWidth, 0.5, 1e-12);
    EXPECT_NEAR(p.xBandCentre + p.xBandHalfWidth, 1.2, 1e-12);
    EXPECT_NEAR(p.yBandCentre + p.yBandHalfWidth, 0.02, 1e-12);

    // Without the electrode its outline goes, the coil's 0.15 becomes the largest radius, and the
    // horizontal pair shrinks to 1e-5 around the axis.
    s.electrode.Use = false;
    const TwinsolPlotWindow plain = MakeSolenoidScheme(s);
    EXPECT_EQ(plain.plots[0].curves.size(), 2u);
    EXPECT_NEAR(plain.plots[0].yMax, 1.1 * 0.15, 1e-12);
    EXPECT_NEAR(plain.plots[0].yBandCentre + plain.plots[0].yBandHalfWidth, 1e-5, 1e-15);
}
