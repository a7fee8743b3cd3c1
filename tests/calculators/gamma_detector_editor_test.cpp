// The gamma-detector dialog's logic on a detector record: the totals it shows (values computed by hand from
// the efficiency formula and the cone geometry), the geometry of each mode with its 50 % cap, the repair of
// a stored mode, Cancel's restore, what OK marks and rebuilds, and the efficiency plot.
#include "calculators/gamma_detector_editor.h"

#include "options/Options.h"
#include "options/option_groups.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {

// The energy efficiency of the default coefficients, 100 a (x - c + d exp(-e x))^-b, at x keV.
double DefaultEnergyEfficiency(double x)
{
    return 100.0 * 1.39905 * std::pow(x + 5.9211988 + std::exp(-0.269 * x), -0.69523);
}

} // namespace

TEST(GammaDetectorEditor, TotalFollowsTheFactorsInUse)
{
    // Mode 2, 38.81 cm2 at 20.4 cm: r = sqrt(38.81 / pi), G = 50 (1 - cos atan(r / 20.4)) = 0.72599 %.
    const double G = 50.0 * (1.0 - std::cos(std::atan(std::sqrt(38.81 / M_PI) / 20.4)));
    const double B = DefaultEnergyEfficiency(1330.0);
    struct Case {
        bool geometry, energy;
        double total;
        const char* shown;
    };
    const Case cases[] = {
        {false, true, B, "0.939"},
        {true, false, G, "0.726"},
        {true, true, G * B / 100.0, "0.007"},
        {false, false, 100.0, "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        s_gamma_detector record;
        GammaDetectorEditor editor(record);
        editor.GeometryChanged(c.geometry, {record.area, record.distance, record.geom_eff});
        editor.EnergyChanged(c.energy, {record.coef0, record.coef1, record.coef2, record.coef3, record.coef4},
                             record.threshold, 1330.0);
        EXPECT_NEAR(GammaDetectorEfficiency(record, 1330.0), c.total, 1e-6 * c.total);
        EXPECT_EQ(editor.TotalText(), c.shown);
    }
    EXPECT_NEAR(B, 0.93907, 1e-5);
    EXPECT_NEAR(G, 0.72599, 1e-5);
}

TEST(GammaDetectorEditor, GeometryComputesTheQuantityOfTheMode)
{
    struct Case {
        int mode;
        std::array<double, 3> typed;   // area, distance, geometric efficiency
        double computed;
        const char* shown;
        bool capped;
    };
    // Mode 0: theta = acos(1 - 2 g / 100), area = pi (d tan theta)^2; mode 1: distance = sqrt(A / pi) /
    // tan theta.
    const double area10 = M_PI * std::pow(20.4 * std::tan(std::acos(0.8)), 2);
    const double distance1 = std::sqrt(38.81 / M_PI) / std::tan(std::acos(0.98));
    const Case cases[] = {
        {2, {38.81, 20.4, 3.0}, 0.7259949821, "0.726", false},
        {0, {1.0, 20.4, 10.0}, area10, "735.415", false},
        {1, {38.81, 1.0, 1.0}, distance1, "17.309", false},
        {0, {1.0, 20.4, 60.0}, 0.0, nullptr, true},          // typed above a half sphere: cell "50"
        {2, {0.0, 20.4, 1.0}, -1.0, "0", false},              // area clamped to 1e-10 cm2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 1000 + c.typed[2]);
        s_gamma_detector record;
        record.mode = c.mode;
        GammaDetectorEditor editor(record);
        const auto update = editor.GeometryChanged(true, c.typed);
        EXPECT_EQ(update.row, c.mode);
        EXPECT_EQ(update.capGeometricEfficiency, c.capped);
        if (c.shown) {
            EXPECT_EQ(update.text, c.shown);
        }
        if (c.computed > 0.0) {
            const double stored[3] = {record.area, record.distance, record.geom_eff};
            EXPECT_NEAR(stored[c.mode], c.computed, 1e-6 * c.computed);
        }
        EXPECT_LE(record.geom_eff, 50.0);
        EXPECT_EQ(record.UseGeom, 1);
    }
}

TEST(GammaDetectorEditor, StoredModeOutsideItsRangeIsRepairedBeforeItIsKept)
{
    for (const int stored : {7, -1, 3}) {
        s_gamma_detector record;
        record.mode = stored;
        GammaDetectorEditor editor(record);
        EXPECT_EQ(record.mode, 2);
        EXPECT_EQ(editor.kept().mode, 2);
        editor.SetMode(5);   // not a row
        EXPECT_EQ(record.mode, 2);
    }
}

TEST(GammaDetectorEditor, RestorePutsBackTheRecordOfSetUp)
{
    s_gamma_detector record;
    record.coef0 = 2.5;
    const s_gamma_detector before = record;
    GammaDetectorEditor editor(record);
    editor.SetMode(0);
    editor.GeometryChanged(true, {5.0, 10.0, 2.0});
    editor.EnergyChanged(false, {1, 2, 3, 4, 5}, 50.0, 500.0);
    editor.AcquisitionChanged(1.5, 40.0, 0.2);
    EXPECT_EQ(record.coef2, 3.0);
    EXPECT_EQ(record.gate, 40.0);
    EXPECT_NE(record, before);
    editor.Restore();
    EXPECT_EQ(record, before);
}

TEST(GammaDetectorEditor, OkMarksTheGroupOnlyWithMakeDefaultAndRebuildsOnce)
{
    for (const bool makeDefault : {false, true}) {
        Options options;
        options.OptionGroupMask = 0;
        s_gamma_detector record;
        GammaDetectorEditor editor(record);
        int rebuilds = 0;
        editor.Ok(options, makeDefault, [&rebuilds] { ++rebuilds; });
        EXPECT_EQ(rebuilds, 1);
        EXPECT_EQ((options.OptionGroupMask & (1u << kGammaDetectorOptionGroup)) != 0, makeDefault);
    }
}

TEST(GammaDetectorEditor, SetupTextsUseTheirOwnFormats)
{
    s_gamma_detector record;
    const auto t = GammaDetectorEditor(record).Texts();
    EXPECT_EQ(t.geometry[0], "38.81");
    EXPECT_EQ(t.geometry[2], "1.00");
    EXPECT_EQ(t.coefficients[2], "-5.921199");
    EXPECT_EQ(t.threshold, "100.00");
    EXPECT_EQ(t.gate, "20.0000");
    EXPECT_EQ(t.energy, "1330.00");
    EXPECT_EQ(t.gammasPerFragment, "1");
}

TEST(GammaEfficiencyPlot, CurveRangeAndLabelsFollowTheFactors)
{
    s_gamma_detector record;   // [B] only
    CurveWindow window = BuildGammaEfficiencyPlot(record);
    EXPECT_EQ(window.title, "Gamma detection efficiency");
    ASSERT_EQ(window.panels.size(), 1u);
    const CurvePanel& panel = window.panels[0];
    ASSERT_EQ(panel.curves.size(), 1u);
    const distribution& curve = *panel.curves[0];
    ASSERT_EQ(curve.GetNumberOfBins(), 500);
    EXPECT_DOUBLE_EQ(curve.GetX(0), 1.0);
    EXPECT_DOUBLE_EQ(curve.GetX(500), 4000.0);
    EXPECT_EQ(curve.GetBin(10), 0.0);   // 80.9 keV: below the threshold
    EXPECT_NEAR(curve.GetBin(500), DefaultEnergyEfficiency(4000.0), 1e-9);
    // The smallest positive value is the one at 4000 keV, the largest the first above 100 keV.
    const double first = 1.0 + 13 * 3999.0 / 500.0;   // 104.98 keV
    EXPECT_NEAR(panel.yMin, 0.99 * DefaultEnergyEfficiency(4000.0), 1e-9);
    EXPECT_NEAR(panel.yMax, 1.1 * DefaultEnergyEfficiency(first), 1e-9);
    EXPECT_EQ(panel.xMin, 0.9);
    EXPECT_EQ(panel.xMax, 4000.1);
    EXPECT_EQ(panel.names[0], "Total efficency");
    EXPECT_EQ(panel.xTitle, "Energy [keV]");
    EXPECT_EQ(panel.yTitle, "Efficiency [%]");
    EXPECT_FALSE(window.labels[0]);
    EXPECT_EQ(window.labels[1].value_or(""), "     Threshold: 100.0 keV  ");
    EXPECT_EQ(window.labels[2].value_or(""),
              "Energy efficiency: a=1.39905; b=0.69523; c=-5.921199; d=1; e=0.269;");

    record.UseGeom = 1;
    window = BuildGammaEfficiencyPlot(record);
    EXPECT_EQ(window.labels[0].value_or(""), "Efficiency : [A] Geometrical  x  [B] Energy");
    EXPECT_EQ(window.labels[1].value_or(""), "Geometrical efficiency: 0.73%     Threshold: 100.0 keV  ");

    record.UseGeom = 0;
    record.UseEnergy = 0;
    window = BuildGammaEfficiencyPlot(record);
    const distribution& flat = *window.panels[0].curves[0];
    for (int i = 0; i <= 500; i += 50)
        EXPECT_EQ(flat.GetBin(i), 100.0);
    EXPECT_DOUBLE_EQ(window.panels[0].yMin, 99.0);
    EXPECT_DOUBLE_EQ(window.panels[0].yMax, 110.0);
    EXPECT_FALSE(window.labels[0] || window.labels[1] || window.labels[2]);

    record.UseEnergy = 1;
    record.threshold = 5000.0;   // nothing positive: a range that a logarithmic axis can take
    window = BuildGammaEfficiencyPlot(record);
    EXPECT_LT(window.panels[0].yMin, window.panels[0].yMax);
    EXPECT_GT(window.panels[0].yMin, 0.0);
}
