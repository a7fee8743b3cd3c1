// The kinematics calculator's button 7981 as the user meets it: for an elastic scattering the window
// "Rutherford scattering" with its three plots drawn (grabbed and checked for curve ink in each plot), for a
// two-body reaction the converter instead, and nothing for a projectile stopped in the target.
#include "calculators/ui/rutherford_plot_command.h"

#include "calculators/KinematicsCalculatorModel.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "options/Options.h"
#include "platform/ui/ScreenMetrics.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "reactions/kinematics/ReactionCinematiqueDistribution.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/screenshot.h"

#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace zefo;

namespace {

bool IsCurveInk(const QColor& c) { return c.saturation() > 120 && c.value() > 60; }

struct Calculator {
    test::InstalledSession session;
    s_monitor_settings settings;
    KinematicsCalculatorModel model{{session.state().options, session.state().nuclear, settings,
                                     &session.state().options.CurrentDistributionPoints}};
    int converterCalls = 0;
    Calculator()
    {
        Compound gold(session.state().options.layerDefaults, 79, 1.0, 1);
        model.Start(Cproj(2, 2, 2, 6.0, 1e10, Cproj::kPps), gold, Celement(6, 6, 6, 0), 0);
    }
    TGraph* press(QWidget& parent)
    {
        return CmRutherfordPlot(&parent, session.state(), model,
                                [this](ReactionCinematiqueDistribution&) { ++converterCalls; });
    }
};

} // namespace

TEST(RutherfordPlotCommand, ScatteringWindowShowsThreeDrawnPlots)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    Calculator c;
    ASSERT_EQ(c.model.ReactionType(), kMonitorScattering);
    EXPECT_EQ(c.model.Text(monitorcell::kRutherfordPlot), "Rutherford plot");
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    TGraph* graph = c.press(parent);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(c.converterCalls, 0);
    ASSERT_EQ(graph->plotCount(), 3);
    EXPECT_EQ(graph->Plot(0)->title, "Cross section");
    EXPECT_EQ(graph->Plot(1)->title, "Impact parameter");
    EXPECT_EQ(graph->Plot(2)->title, "Closest approach");
    EXPECT_EQ(graph->Plot(0)->count(), 5);
    EXPECT_EQ(graph->Plot(1)->count(), 5);
    EXPECT_EQ(graph->Plot(2)->count(), 1);

    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const QImage shot = test::Screenshot(*graph, "rutherford-scattering");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Rect& box = graph->Plot(i)->boxOnDevice;
        ASSERT_GT(box.right - box.left, 50);
        ASSERT_GT(box.bottom - box.top, 50);
        const QRect inside(box.left + 4, box.top + 4, box.right - box.left - 8, box.bottom - box.top - 8);
        EXPECT_GT(test::PixelsIn(shot, inside, IsCurveInk), 50);
    }
    graph->close();
}

TEST(RutherfordPlotCommand, TwoBodyOpensTheConverterAndAStoppedBeamNothing)
{
    Calculator c;
    QWidget parent;
    c.model.SetReactionType(kMonitorTwoBody);
    EXPECT_EQ(c.model.Text(monitorcell::kRutherfordPlot), "Diff.CS converter");
    EXPECT_EQ(c.press(parent), nullptr);
    EXPECT_EQ(c.converterCalls, 1);

    c.model.SetReactionType(kMonitorScattering);
    Compound thick(c.session.state().options.layerDefaults, 79, 500.0, 1);
    c.model.SetTargetMaterial(thick);
    c.model.SetReactionPlace(2);
    ASSERT_TRUE(c.model.Stopped());
    EXPECT_EQ(c.press(parent), nullptr);
    EXPECT_EQ(c.converterCalls, 1);
    EXPECT_TRUE(parent.findChildren<TGraph*>().isEmpty());
}
