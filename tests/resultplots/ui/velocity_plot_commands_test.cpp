/*
 * Runs the velocity-after-reaction command in a started program that has read the sample document.
 * The dialog and the fission hand-over are replaced by callbacks that write the answers into the
 * session options and count their calls. One test goes through the normal path and inspects
 * curves, labels, axes and pixels of the two plots; the other takes the ways out: hand-over,
 * cancel and an element without nuclei.
 */
#include "resultplots/ui/velocity_plot_commands.h"

#include "app/TMainWindow.h"
#include "app/app_fixture.h"
#include "beamline/BLOCK.h"
#include "beamline/CalcBlock.h"
#include "nucdata/Cproj.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "resultplots/velocity_after_reaction.h"
#include "session/Session.h"
#include "support/sample_document.h"
#include "support/screenshot.h"

#include <QTest>

#include <gtest/gtest.h>


using namespace zefo;
using namespace zefo::test;

namespace {

// The sample document (48Ca at 140 MeV/u on beryllium) read into the started program.
struct Sample {
    // Declared before s, because members are initialised in this order and s refers to the session
    // that p owns.
    StartedProgram p;
    Session& s = p.session();
    Sample()
    {
        EXPECT_TRUE(test::ReadSampleDocument(s));
    }
    // The plot-type dialog's answer: the isotopes of element Z, or cancel.
    VelocityPlotServices services(int Z, int answer = IDOK)
    {
        VelocityPlotServices v;
        v.setup = [this, Z, answer](int resource) {
            EXPECT_EQ(resource, kPlotTypeDlg);
            ++dialogs;
            s.options.plotChain.plotType = 0;
            s.options.plotChain.functionOf = 2;
            s.options.plotRange[s_plot_range::kLower] = Z;
            return answer;
        };
        v.fissionProperties = [this] { ++handedOver; };
        return v;
    }
    int dialogs = 0, handedOver = 0;
};

// Saturation keeps out grey and black ink, so only coloured curves are counted.
bool IsCurveColour(const QColor& c) { return c.saturation() > 120 && c.value() > 60; }

QRect Inside(const Rect& box, int margin = 4)
{
    return QRect(box.left + margin, box.top + margin, box.right - box.left - 2 * margin,
                 box.bottom - box.top - 2 * margin);
}

} // namespace

TEST(VelocityAfterReactionCommand, TwoPlotsOfTheSampleBeam)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    Sample sample;
    // The end of the energy axis checked below rests on this beam energy.
    ASSERT_DOUBLE_EQ(sample.s.lineSetup.projectile->GetEnergy(), 140.0);
    // Both settings are tried because a switch left changed by the command might happen to equal
    // one of them.
    for (const int rami : {0, 1}) {
        SCOPED_TRACE(rami);
        sample.s.options.option.Velocity_RamiPrefragment = rami;
        TGraph* graph = RunVelocityAfterReaction(sample.p.window(), sample.s, sample.services(18));
        ASSERT_NE(graph, nullptr);
        // The models change the Rami prefragment switch only for their own values.
        EXPECT_EQ(sample.s.options.option.Velocity_RamiPrefragment, rami);
        EXPECT_EQ(graph->plotTitle, kVelocityPlotTitle);
        ASSERT_EQ(graph->plotCount(), 2);
        EXPECT_EQ(graph->Plot(0)->count(), kVelocityCurves);
        EXPECT_EQ(graph->Plot(1)->count(), kVelocityCurves);
        // Curve 7 is the one whose meaning differs between the plots: centre-of-mass velocity
        // against energy, the velocity in use along the chain.
        EXPECT_EQ(graph->Plot(1)->dataSets[7].name, "velocity of the center-of-mass");
        EXPECT_EQ(graph->Plot(0)->dataSets[7].name, "velocity being used in calculations of the code");
        EXPECT_EQ(graph->GetLabel(0)->find("LEFT PLOT =>  "), 0u);
        EXPECT_NE(graph->GetLabel(0)->find("Z=18"), std::string::npos);
        EXPECT_NE(graph->GetLabel(1)->find("(versus energy)"), std::string::npos);
        EXPECT_EQ(graph->GetLabel(2)->find("Velocity : "), 0u);
        // The energy axis runs from 5 MeV/u to the beam energy.
        EXPECT_DOUBLE_EQ(graph->Plot(1)->xMin, 5.0);
        EXPECT_DOUBLE_EQ(graph->Plot(1)->xMax, 140.0);
        if (rami == 1) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
            const QImage shot = Screenshot(*graph, "velocity-after-reaction");
            const Rect& left = graph->Plot(0)->boxOnDevice;
            const Rect& right = graph->Plot(1)->boxOnDevice;
            // Wide boxes are required first, since a collapsed plot would leave no inner area to
            // count pixels in.
            ASSERT_GT(left.right - left.left, 200);
            ASSERT_GT(right.right - right.left, 200);
            EXPECT_LT(left.right, right.left);   // side by side
            EXPECT_GT(PixelsIn(shot, Inside(left), IsCurveColour), 50);
            EXPECT_GT(PixelsIn(shot, Inside(right), IsCurveColour), 50);
        }
        graph->close();
        // Deleted at once, so that the next round starts without the previous window.
        delete graph;
    }
}

TEST(VelocityAfterReactionCommand, HandOverCancelAndAnEmptyChain)
{
    Sample sample;
    // The fission mechanisms show the fission-fragment properties instead, without the dialog.
    sample.s.options.option.Mechanism_Reaction = 2;
    EXPECT_EQ(RunVelocityAfterReaction(sample.p.window(), sample.s, sample.services(18)), nullptr);
    EXPECT_EQ(sample.handedOver, 1);
    EXPECT_EQ(sample.dialogs, 0);
    // Back to a mechanism that does ask for the set-up, so the cancel is reached: the dialog count
    // goes from 0 to 1.
    sample.s.options.option.Mechanism_Reaction = 0;
    EXPECT_EQ(RunVelocityAfterReaction(sample.p.window(), sample.s, sample.services(18, IDCANCEL)), nullptr);
    EXPECT_EQ(sample.dialogs, 1);
    // An element the tables do not know: an empty plot that says why.
    TGraph* graph = RunVelocityAfterReaction(sample.p.window(), sample.s, sample.services(180));
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(*graph->GetLabel(2), kNoChainNucleiText);
    // Even without points the x axis must run forward, as a frame of zero or negative width could
    // not be scaled.
    EXPECT_LT(graph->Plot(0)->xMin, graph->Plot(0)->xMax);
    delete graph;
}
