#include "views/chart_overview.h"

#include <gtest/gtest.h>

namespace zefo {
namespace {

TEST(OverviewLayoutTest, MarginsScalesAndTheMiniatureFollowTheWindowSize)
{
    struct Case {
        int W, H;
        int mx, my, t, u, x0, y0;
        double scaleX, scaleY;
    };
    const Case cases[] = {
        {232, 139, 27, 8, 90, 112, 72, 125, 0.5, 1.0},
        {464, 278, 53, 15, 180, 224, 143, 251, 1.0, 2.0},
        {50, 139, 6, 8, 22, 112, 15, 125, 0.125, 1.0},   // the scale halves until 180 nuclei fit 38 pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.W);
        const OverviewLayout o = OverviewLayout::Of(c.W, c.H);
        EXPECT_EQ(o.mx, c.mx);
        EXPECT_EQ(o.my, c.my);
        EXPECT_EQ(o.t, c.t);
        EXPECT_EQ(o.u, c.u);
        EXPECT_EQ(o.x0, c.x0);
        EXPECT_EQ(o.y0, c.y0);
        EXPECT_DOUBLE_EQ(o.scaleX, c.scaleX);
        EXPECT_DOUBLE_EQ(o.scaleY, c.scaleY);
    }
    EXPECT_EQ(OverviewLayout::Of(232, 139).areas[0], (Rect{72, 14, 161, 125}));
}

TEST(OverviewLayoutTest, NoRoomNoMiniature)
{
    // Two pixels wide: the margins leave no room, so nothing is drawn and no point is on the miniature.
    const OverviewLayout none = OverviewLayout::Of(2, 139);
    EXPECT_EQ(none.t, 0);
    for (int x = 0; x < 2; ++x) {
        for (int y = 0; y < 139; ++y) {
            EXPECT_NE(none.AreaAt(x, y), 1);
        }
    }
}

TEST(OverviewLayoutTest, ClicksBoxesAndCommands)
{
    const OverviewLayout o = OverviewLayout::Of(232, 139);
    // A click on the miniature at (N 82, Z 50): scale 0.5 across, 1 up.
    const int x = o.x0 + 41, y = o.y0 - 50;
    EXPECT_EQ(o.AreaAt(x, y), 1);
    EXPECT_EQ(o.CommandOfArea(1), 221);
    EXPECT_EQ(o.NucleusAt(x, y).Z, 50);
    EXPECT_EQ(o.NucleusAt(x, y).N, 82);
    // The labels answer before the areas beneath them; a point in no area sends 230.
    EXPECT_EQ(o.AreaAt(30, 18), 10);
    EXPECT_EQ(o.AreaAt(30, 33), 11);
    EXPECT_EQ(o.CommandOfArea(10), 26204);
    EXPECT_EQ(o.CommandOfArea(0), 230);
    EXPECT_EQ(o.AreaAt(231, 138), 9);
    EXPECT_EQ(o.CommandOfArea(9), 229);
    // N 175 is boxed at 169; Z 120 at 111.
    EXPECT_EQ(o.BoxOf(50, 175), o.BoxOf(50, 169));
    EXPECT_EQ(o.BoxOf(120, 20), o.BoxOf(111, 20));
    EXPECT_EQ(o.BoxOf(50, 82), (Rect{72 + 39, 125 - 54, 72 + 43, 125 - 46}));
}

} // namespace
} // namespace zefo
