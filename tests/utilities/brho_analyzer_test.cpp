#include "utilities/brho_analyzer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace zefo {
namespace {

// A 12C6+ beam at 10 MeV/u; the element is set to the beam's own rigidity unless a test says otherwise.
BrhoAnalyzer MakeAnalyzer(double angle, double dp, double dx, bool magnetic = true)
{
    BrhoAnalyzer an;
    an.angle = angle;
    an.radius = 3.0;
    an.dp_percent = dp;
    an.dx_mm = dx;
    an.magnetic = magnetic;
    an.SetBeam(10.0, 12.0, 6.0);
    an.SetSetting(0, an.beam_brho);
    return an;
}

std::string Row(const BrhoAnalyzer& an, int k)
{
    return BrhoAnalyzer::ShiftText(an.rays[k][0]) + "|" + BrhoAnalyzer::ShiftText(an.rays[k][1]) + "|" +
           BrhoAnalyzer::ShiftText(an.rays[k][2]);
}

TEST(BrhoAnalyzer, SectorShiftsFollowFirstOrderGeometry)
{
    // Sector of radius R, angle theta: dispersion R (1 - cos theta) per unit dP/P, position term dX cos theta.
    BrhoAnalyzer an = MakeAnalyzer(45.0, 1.0, 1.0);
    ASSERT_TRUE(an.Calculate());
    // Cells are "%7.3g" (padded to seven characters), trailing zeros cut.
    EXPECT_EQ(Row(an, 0), "  -9.56|  -8.86|  -8.16");
    EXPECT_EQ(Row(an, 1), " -0.707|0|  0.707");
    EXPECT_EQ(Row(an, 2), "      8|   8.71|   9.42");
    EXPECT_EQ(an.BrhoDispersionText(), "8.79");
    EXPECT_NEAR(an.brho_dispersion, 1000.0 * 3.0 * (1.0 - std::cos(M_PI / 4)) / 100.0, 0.01);
}

TEST(BrhoAnalyzer, AnglesOnTheAxesAreMovedOffThem)
{
    struct Case { double typed, used; };
    const Case cases[] = {{90, 89.99}, {450, 89.99}, {0, 0.01}, {360, 359.99}, {180, 179.99}, {270, 269.99},
                          {725, 5}, {45, 45}, {90.02, 90.02}};
    for (const Case& c : cases)
        EXPECT_NEAR(FoldAnalyzerAngle(c.typed), c.used, 1e-9) << c.typed;

    for (double typed : {90.0, 450.0}) {
        BrhoAnalyzer an = MakeAnalyzer(typed, 1.0, 1.0);
        ASSERT_TRUE(an.Calculate()) << typed;
        EXPECT_DOUBLE_EQ(an.used_angle, 89.99);
        EXPECT_NEAR(an.rays[2][1].shift, 29.85, 0.005) << typed;
        EXPECT_NEAR(an.rays[0][1].shift, -30.15, 0.005) << typed;
        EXPECT_EQ(an.BrhoDispersionText(), "30.00") << typed;
    }
}

TEST(BrhoAnalyzer, DriftAddsTheTransferOfTheStraightSection)
{
    // First order behind a drift L: position term cos t - (L / R) sin t, dispersion R (1 - cos t) + L sin t.
    BrhoAnalyzer an = MakeAnalyzer(45.0, 1.0, 1.0);
    an.use_drift = true;
    an.drift_length = 1.0;
    ASSERT_TRUE(an.Calculate());
    const double t = M_PI / 4;
    EXPECT_NEAR(an.rays[1][2].shift, std::cos(t) - std::sin(t) / 3.0, 0.005);
    EXPECT_NEAR(an.rays[1][0].shift, -(std::cos(t) - std::sin(t) / 3.0), 0.005);
    EXPECT_NEAR(an.rays[1][1].shift, 0.0, 1e-6);
    EXPECT_NEAR(an.brho_dispersion, 10.0 * (3.0 * (1.0 - std::cos(t)) + std::sin(t)), 0.2);
}

TEST(BrhoAnalyzer, DispersionChoosesItsForm)
{
    // No spread and the element on the beam's rigidity: nothing to derive a dispersion from.
    BrhoAnalyzer flat = MakeAnalyzer(45.0, 0.0, 1.0);
    ASSERT_TRUE(flat.Calculate());
    EXPECT_EQ(flat.BrhoDispersionText(), "---");
    EXPECT_EQ(flat.ErhoDispersionText(), "---");
    EXPECT_EQ(BrhoAnalyzer::ShiftText(flat.rays[1][1]), "0");

    // The element set 1 % below the beam: the nominal ray's shift over that offset.
    BrhoAnalyzer off = MakeAnalyzer(45.0, 0.0, 0.0);
    off.SetSetting(0, off.beam_brho / 1.01);
    ASSERT_TRUE(off.Calculate());
    EXPECT_GT(off.rays[1][1].shift, 0.0);
    EXPECT_NEAR(off.brho_dispersion, off.rays[1][1].shift / 1.0, 1e-9);
    EXPECT_NEAR(off.brho_dispersion, 8.79, 0.1);

    // dX = 0: the three rays of one momentum coincide.
    BrhoAnalyzer point = MakeAnalyzer(45.0, 1.0, 0.0);
    ASSERT_TRUE(point.Calculate());
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(point.rays[k][0].shift, point.rays[k][1].shift);
        EXPECT_DOUBLE_EQ(point.rays[k][2].shift, point.rays[k][1].shift);
    }
}

TEST(BrhoAnalyzer, SettingsConvertIntoEachOther)
{
    BrhoAnalyzer an = MakeAnalyzer(45.0, 1.0, 1.0);
    const double brho = an.beam_brho;
    EXPECT_NEAR(an.settings[1], brho / 3.0, 1e-12);
    // Typing any one of them gives back the same Brho_0.
    for (int index = 1; index < 4; ++index) {
        BrhoAnalyzer other = an;
        other.SetSetting(index, an.settings[index]);
        EXPECT_NEAR(other.settings[0], brho, 1e-6 * brho) << index;
    }
    // Not positive B_0 / E_0: no result.
    BrhoAnalyzer none = an;
    none.SetSetting(0, 0.0);
    EXPECT_FALSE(none.Calculate());
    EXPECT_FALSE(none.computed);
    EXPECT_TRUE(none.Plot().curves.empty());
}

// E rho = p v / Q = B rho v: the analyzer's electric rigidity of its beam and of a typed setting agrees
// with its magnetic one (heavy, medium and light beams; masses in u as the analyzer is given them), within
// the 5e-8 by which the magnetic rigidity factor 3.107129578 T m rounds m_u c / e.
TEST(BrhoAnalyzer, ElectricRigidityIsBrhoTimesVelocity)
{
    struct Row {
        const char* what;
        double energy_MeVu, mass_u, q;
    };
    const Row rows[] = {{"238U92+ at 345 MeV/u", 345.0, 237.9996, 92.0},
                        {"48Ca20+ at 140 MeV/u", 140.0, 47.9416, 20.0},
                        {"12C6+ at 10 MeV/u", 10.0, 11.9967, 6.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        BrhoAnalyzer an;
        an.radius = 2.0;
        an.SetBeam(row.energy_MeVu, row.mass_u, row.q);
        const double gamma = 1.0 + row.energy_MeVu / 931.494061;
        const double beta = std::sqrt(1.0 - 1.0 / (gamma * gamma));
        const double expected = an.beam_brho * beta * 299792458.0;
        EXPECT_NEAR(an.beam_erho, expected, 1e-7 * expected);
        // A typed E rho (V) gives back the B rho whose velocity times it is that E rho.
        an.SetSetting(2, expected);
        EXPECT_NEAR(an.settings[0], an.beam_brho, 1e-7 * an.beam_brho);
        EXPECT_NEAR(an.settings[3], expected / an.radius * 1e-3, 1e-7 * expected);
    }
}

TEST(BrhoAnalyzer, ElectrostaticModeBendsByElectricRigidity)
{
    BrhoAnalyzer mag = MakeAnalyzer(45.0, 1.0, 1.0);
    BrhoAnalyzer ele = MakeAnalyzer(45.0, 1.0, 1.0, false);
    ASSERT_TRUE(mag.Calculate());
    ASSERT_TRUE(ele.Calculate());
    EXPECT_EQ(Row(ele, 1), " -0.707|0|  0.707");
    // Erho grows about twice as fast as Brho with momentum (non-relativistic p^2 / m): twice the shift per
    // percent of momentum, the same shift per percent of its own rigidity.
    EXPECT_NEAR(ele.rays[2][1].shift / mag.rays[2][1].shift, 2.0, 0.05);
    EXPECT_NEAR(ele.erho_dispersion, mag.brho_dispersion, 0.1);
    EXPECT_EQ(ele.Plot().title, "Erho Analyzer");
    EXPECT_EQ(mag.Plot().title, "Brho Analyzer");
}

TEST(BrhoAnalyzer, ArcThatMissesTheExitLineHasNoShift)
{
    s_analyzer_arc small;
    small.r = 0.5;
    small.cy = 5.0;   // a circle far above the line y = x
    EXPECT_FALSE(ArcExitOnLine(small, 1.0, 0.0, 45.0));
    EXPECT_FALSE(small.valid);
    small.shift = kAnalyzerNoShift;
    EXPECT_EQ(BrhoAnalyzer::ShiftText(small), "---");

    // A tangent parallel to the end-of-drift line never reaches it.
    s_analyzer_arc arc;
    arc.exit_slope = 2.0;
    EXPECT_FALSE(DriftEndOnLine(arc, 2.0, 1.0));
    arc.exit_slope = 0.0;
    arc.exit_x = 1.0;
    arc.exit_y = 0.0;
    ASSERT_TRUE(DriftEndOnLine(arc, 1.0, 1.0));   // y = 0 meets y = x + 1 at (-1, 0)
    EXPECT_DOUBLE_EQ(arc.drift_x, -1.0);
    EXPECT_DOUBLE_EQ(arc.drift_y, 0.0);
}

TEST(BrhoAnalyzer, PlotCurvesAndLabels)
{
    BrhoAnalyzer an = MakeAnalyzer(45.0, 1.0, 1.0);
    an.use_drift = true;
    ASSERT_TRUE(an.Calculate());
    const AnalyzerPlot plot = an.Plot();
    ASSERT_EQ(plot.curves.size(), 11u);
    EXPECT_EQ(plot.curves[0].name, "Dipole/Drift");
    EXPECT_EQ(plot.curves[1].name, "Central Line");
    EXPECT_EQ(plot.curves[6].name, "     0   &    0");
    // The outline starts on the outer circle at the entry and closes there.
    EXPECT_NEAR(plot.curves[0].x.front(), 0.0, 1e-12);
    EXPECT_NEAR(plot.curves[0].y.front(), 3.1, 1e-12);
    EXPECT_NEAR(plot.curves[0].y.back(), 3.1, 1e-12);
    // The nominal ray runs on the central circle, then ends at the central drift end.
    const AnalyzerCurve& nominal = plot.curves[6];
    for (std::size_t i = 0; i < 201; ++i)
        ASSERT_NEAR(std::hypot(nominal.x[i], nominal.y[i]), 3.0, 1e-9) << i;
    EXPECT_NEAR(nominal.x.back(), an.circles[1].drift_x, 0.01);
    EXPECT_NEAR(nominal.y.back(), an.circles[1].drift_y, 0.01);
    // The range holds every ray and the drift box.
    EXPECT_LE(plot.xmin, 0.0);
    EXPECT_GE(plot.xmax, an.circles[2].drift_x);
    EXPECT_GE(plot.ymax, 3.1);
    EXPECT_LE(plot.ymin, an.circles[0].drift_y);

    EXPECT_EQ(plot.labels[1], "Dipole =>  Radius = 3.00 m      dR = 0.100 m      Angle = 45.00 deg"
                              "  ***   Drift =>   Length = 1.00 m");
    EXPECT_EQ(plot.labels[2], "Beam =>  dX = +/- 1.00 mm     dP = +/- 1.000 %");
    EXPECT_EQ(plot.labels[0].rfind("Beam Brho = ", 0), 0u);
}

} // namespace
} // namespace zefo
