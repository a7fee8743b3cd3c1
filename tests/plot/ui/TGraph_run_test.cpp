// Starting a simulation window: the tool box offers export, projection and contour from then on, keeps
// its colour-scale button only for the transmission and envelope views, and makes room for the events.
#include "plot/ui/TGraph.h"

#include "options/Options.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraphTool.h"
#include "session/Session.h"
#include "support/test_support.h"
#include "transport/CalculationState.h"

#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace zefo;
using namespace zefo::test;

TEST(TGraphRun, StartingArrangesTheToolBox)
{
    struct Row {
        int kind;
        bool zScaleKept;
    };
    const Row rows[] = {{26, false}, {27, false}, {28, true}, {29, false}, {30, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        ScopedSession session;
        ScriptedUserHooks hooks;
        ScopedUserHooks installed(hooks);
        TGraph graph(nullptr, row.kind, 0, 0, session.state().options, session.state().calculation,
                     session.state().windows);
        graph.CreatePlots(1, false);
        graph.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
        ASSERT_TRUE(graph.toolBox->isVisible());
        EXPECT_TRUE(graph.EvCommand(TGraph::kCmRun));
        for (const int id : {12071, 12070, 12069})
            if (QToolButton* button = graph.toolBox->ButtonOf(id)) {
                EXPECT_TRUE(button->isEnabled()) << id;
            }
        if (QToolButton* zScale = graph.toolBox->ButtonOf(12061)) {
            EXPECT_EQ(zScale->isEnabled(), row.zScaleKept);
        }
        EXPECT_FALSE(graph.toolBox->isVisible()) << "the events get the whole window";
        // Pausing brings the tool box back; continuing runs again in display mode 2 without it.
        EXPECT_TRUE(graph.EvCommand(TGraph::kCmRunPaused));
        EXPECT_TRUE(graph.toolBox->isVisible());
        EXPECT_TRUE(graph.EvCommand(TGraph::kCmRunContinue));
        EXPECT_EQ(graph.runState, 2);
        EXPECT_EQ(graph.Plot(0)->displayMode, 2);
        EXPECT_FALSE(graph.pictureValid);
        EXPECT_FALSE(graph.toolBox->isVisible());
    }
}
