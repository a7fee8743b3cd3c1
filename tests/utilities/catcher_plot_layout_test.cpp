// The catcher window's z map, markers, bands and texts: thin layers are drawn at the minimum size while
// the map keeps their physical place, a used layer without thickness is not drawn at all, and the slices
// of a thin catcher follow the cone beyond its back radius.
#include "plot/catcher_plot_layout.h"

#include "options/LayerDefaults.h"
#include "session/Session.h"
#include "utilities/o_isol_catcher.h"

#include <gtest/gtest.h>

#include <string>

namespace zefo {
namespace {

class CatcherLayout : public ::testing::Test {
protected:
    ScopedSession session;
    LayerDefaults defaults;
    o_isol_catcher model{defaults};
};

TEST_F(CatcherLayout, DefaultSetUpMapsEveryLayerAtItsPlace)
{
    // Source 20 mm, target 2 mm (drawn 2), flight 30 mm, catcher 10 mm in slices of 10/7 > 1 mm.
    const CatcherPlotLayout L = MakeCatcherPlotLayout(model);
    ASSERT_EQ(L.markers.size(), 8u);
    ASSERT_EQ(L.zPhysical.size(), 11u);
    const double slice = 10.0 / 7.0;
    const std::vector<double> expected = {0,         20,        22,        52,        52 + slice,
                                          52 + 2 * slice, 52 + 3 * slice, 52 + 4 * slice, 52 + 5 * slice,
                                          52 + 6 * slice, 62};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(L.zPhysical[i], expected[i], 1e-9) << i;
        EXPECT_NEAR(L.zPlotted[i], expected[i], 1e-9) << i;
    }
    const BlockPlotPosition& target = L.markers[0];
    EXPECT_EQ(target.kind, 8);
    EXPECT_EQ(target.label, "T");
    EXPECT_NEAR(target.xLow, 20.0, 1e-9);
    EXPECT_NEAR(target.xHigh, 22.0, 1e-9);
    EXPECT_NEAR(target.yHigh, 20.0, 1e-9);
    EXPECT_NEAR(L.xBandCentre, 21.0, 1e-9);
    EXPECT_NEAR(L.xBandHalfWidth, 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(L.yBandHalfWidth, 1e-5);
    std::string letters;
    for (std::size_t i = 1; i < L.markers.size(); ++i) {
        EXPECT_EQ(L.markers[i].kind, 12);
        letters += L.markers[i].label;
    }
    EXPECT_EQ(letters, "CATCHER");
    EXPECT_NEAR(L.xMax, 64.0, 1e-9);
    EXPECT_EQ(L.xTitle, "Z* [mm]");
    EXPECT_EQ(L.yTitle, "R(XY) [mm]");
    EXPECT_EQ(L.title, "Fragment stopping place");
    EXPECT_TRUE(L.showMarkers);
}

TEST_F(CatcherLayout, UsedLayerWithoutThicknessHasNoMarkerNoPointAndAPlainButton)
{
    model.layerUsed = {1, 1, 0, 0, 1, 0};
    model.layers[0] = Compound(defaults, 13, 0.5, 4);   // drawn at the 1 mm minimum
    model.layers[1] = Compound(defaults, 14, 0.0, 3);   // used, no thickness
    model.layers[4] = Compound(defaults, 29, 1.5, 4);
    const CatcherPlotLayout L = MakeCatcherPlotLayout(model);
    ASSERT_EQ(L.markers.size(), 10u);           // n = 8 + 2
    EXPECT_EQ(L.zPhysical.size(), 13u);         // n + 3
    EXPECT_EQ(L.markers[0].label, "1");
    EXPECT_EQ(L.markers[0].kind, 5);
    EXPECT_NEAR(L.markers[0].xHigh - L.markers[0].xLow, 1.0, 1e-9);
    EXPECT_EQ(L.markers[1].label, "T");
    EXPECT_NEAR(L.markers[1].xLow, 21.0, 1e-9);   // after the drawn layer
    EXPECT_EQ(L.markers[2].label, "5");
    // Physical and plotted z part after the thin layer by the half millimetre it was widened.
    EXPECT_NEAR(L.zPhysical[2], 20.5, 1e-9);
    EXPECT_NEAR(L.zPlotted[2], 21.0, 1e-9);
    EXPECT_NEAR(L.zPhysical[3], 22.5, 1e-9);
    EXPECT_NEAR(L.zPlotted[3], 23.0, 1e-9);

    EXPECT_EQ(CatcherLayerButtonText(model, 1), "#2: Si");
    EXPECT_EQ(CatcherLayerButtonText(model, 0).rfind("#1: Al (", 0), 0u) << CatcherLayerButtonText(model, 0);
    EXPECT_EQ(CatcherLayerButtonText(model, 2), "#3                                 .");
}

TEST_F(CatcherLayout, ThinCatcherIsDrawnInMinimumSizeSlicesFollowingTheCone)
{
    // 3 mm catcher, 1 mm minimum: slices of 1 mm drawn for 3/7 mm each; radius 25 at the front, 30 at 3 mm,
    // so a slice's half height is 25 + 5 (m + 0.5) / 3, beyond 30 from the fourth slice on.
    model.catcher = Compound(defaults, 6, 3.0, 4);
    model.minimumSize = 1.0;
    const CatcherPlotLayout L = MakeCatcherPlotLayout(model);
    ASSERT_EQ(L.markers.size(), 8u);
    const double front = 52.0;
    for (int m = 0; m < 7; ++m) {
        const BlockPlotPosition& s = L.markers[static_cast<std::size_t>(1 + m)];
        EXPECT_NEAR(s.xLow, front + m, 1e-9) << m;
        EXPECT_NEAR(s.xHigh, front + m + 1.0, 1e-9) << m;
        EXPECT_NEAR(s.yHigh, 25.0 + 5.0 * (m + 0.5) / 3.0, 1e-9) << m;
        EXPECT_NEAR(s.yLow, -s.yHigh, 1e-12) << m;
        EXPECT_NEAR(L.zPhysical[static_cast<std::size_t>(4 + m)], front + 3.0 * (m + 1) / 7.0, 1e-9) << m;
    }
    EXPECT_GT(L.markers[7].yHigh, model.catcherRadius2);
    EXPECT_NEAR(L.xMax, front + 7.0 + 2.0, 1e-9);
}

TEST_F(CatcherLayout, PlotValueAndMinimumSizeChooseTitlesAndMarkers)
{
    struct Case {
        int plot;
        double minimum;
        const char* x;
        const char* y;
        bool markers;
    };
    for (const Case& c : {Case{0, 0.0, "Z  [mm]", "R(XY) [mm]", true}, Case{1, 0.5, "Z* [mm]", "R(XYZ) [mm]", true},
                          Case{2, 0.0, "Z  [mm]", "X  [mm]", true}, Case{3, 0.0, "Z  [mm]", "Y  [mm]", true},
                          Case{4, 1.0, "X  [mm]", "Y  [mm]", false}}) {
        model.plot = c.plot;
        model.minimumSize = c.minimum;
        const CatcherPlotLayout L = MakeCatcherPlotLayout(model);
        EXPECT_EQ(L.xTitle, c.x) << c.plot;
        EXPECT_EQ(L.yTitle, c.y) << c.plot;
        EXPECT_EQ(L.showMarkers, c.markers) << c.plot;
    }
}

TEST_F(CatcherLayout, LabelsNameTheParticlesReactionAndGeometry)
{
    model.reaction = 1;
    model.place = 0;
    const CatcherPlotLayout L = MakeCatcherPlotLayout(model);
    EXPECT_EQ(L.title, "Reaction place");
    EXPECT_EQ(L.labels[0].rfind("Projectile: ", 0), 0u);
    EXPECT_NE(L.labels[0].find(";   Reaction: Fusion -> Residual"), std::string::npos) << L.labels[0];
    EXPECT_NE(L.labels[0].find(";   Fragment: "), std::string::npos);
    EXPECT_NE(L.labels[1].find(",  Radius : 20.0 mm;  Source-Target distance: 20.0 mm"), std::string::npos)
        << L.labels[1];
    EXPECT_EQ(L.labels[1].rfind("Target : Be", 0), 0u) << L.labels[1];
    EXPECT_NE(L.labels[2].find("Radius : 25.0-30.0 mm;  Target-Catcher distance: 30.0 mm"), std::string::npos)
        << L.labels[2];
}

} // namespace
} // namespace zefo
