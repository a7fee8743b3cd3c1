// The fission-barrier dialog's plot windows in the started program with the shipped data: the chain plot
// after its plot-type question (answered as the question would fill the records) and the barriers of 238U
// against angular momentum, each grabbed to see that its curves are drawn.
#include "app/TMainWindow.h"
#include "app/app_fixture.h"
#include "nucdata/Celement.h"
#include "nucdata/fission_barriers.h"
#include "options/Options.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "resultplots/ui/fission_barrier_plot_commands.h"
#include "session/Session.h"
#include "support/screenshot.h"

#include <gtest/gtest.h>

using namespace zefo;
using namespace zefo::test;

namespace {

bool colouredInk(const QColor& c) { return c.saturation() > 120 && c.value() > 60; }

QRect insideBox(const TMyPlot& plot)
{
    const auto& box = plot.boxOnDevice;
    return QRect(box.left + 4, box.top + 4, box.right - box.left - 8, box.bottom - box.top - 8);
}

} // namespace

TEST(FissionBarrierPlotCommands, ChainPlotAfterItsQuestion)
{
    StartedProgram p;
    Session& s = p.session();
    Options& o = s.options;
    std::vector<int> asked;
    int answer = IDCANCEL;
    const BarrierPlotQuestion ask = [&](int kind) {
        asked.push_back(kind);
        EXPECT_EQ(o.plotRange[7], -777);   // no extrapolation offered
        o.plotChain = {0, 2, 0, 0};          // isotopes against N
        o.plotRange[s_plot_range::kLower] = o.plotRange[s_plot_range::kUpper] = 92;
        o.plotRange[s_plot_range::kSelection] = 0;
        o.plotRange[4] = 0;                  // one data set
        o.plotRange[5] = 1;                  // the rotating liquid drop
        o.plotRange[8] = 0;                  // every decay mode
        o.plotDimension = 0;
        return answer;
    };
    EXPECT_EQ(PlotBarrierChains(p.window(), s, ask), nullptr);

    answer = IDOK;
    TGraph* graph = PlotBarrierChains(p.window(), s, ask);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(asked, (std::vector<int>{1, 1}));
    EXPECT_EQ(graph->plotTitle, "Fission barrier");
    const TMyPlot& plot = *graph->Plot(0);
    EXPECT_EQ(plot.count(), 1);
    EXPECT_EQ(plot.xTitle, "N");
    EXPECT_EQ(*graph->GetLabel(1), "Z=92");
    const QImage shot = Screenshot(*graph, "fission-barrier-chain-Z92");
    EXPECT_GT(PixelsIn(shot, insideBox(plot), colouredInk), 50);
    graph->close();
}

TEST(FissionBarrierPlotCommands, UraniumAgainstAngularMomentum)
{
    StartedProgram p;
    double B = 0.0, E = 0.0, zivevL = 0.0;
    BarFit(238, 92, 0, B, E, zivevL);
    TGraph* graph =
        PlotBarrierVersusL(p.window(), p.session(), Celement(92, 146, 92, 0), zivevL, FisRotVanishingL(238, 92));
    ASSERT_NE(graph, nullptr);
    EXPECT_NE(graph->plotTitle.find("fission barrier properties"), std::string::npos) << graph->plotTitle;
    const TMyPlot& barriers = *graph->Plot(0);
    const TMyPlot& yrast = *graph->Plot(1);
    EXPECT_EQ(barriers.count(), 2);
    EXPECT_EQ(yrast.count(), 2);
    EXPECT_EQ(barriers.title, "Fission Barrier");
    EXPECT_EQ(yrast.title, "Yrast Line");
    EXPECT_EQ(barriers.xTitle, "Angular Momentum, hbar");
    EXPECT_EQ(yrast.yTitle, "Yrast, MeV");
    EXPECT_NE(graph->GetLabel(2)->find("Fission barriers vanish at L="), std::string::npos);
    const QImage shot = Screenshot(*graph, "fission-barrier-versus-L-238U");
    EXPECT_GT(PixelsIn(shot, insideBox(barriers), colouredInk), 50);
    EXPECT_GT(PixelsIn(shot, insideBox(yrast), colouredInk), 50);
    EXPECT_LT(barriers.boxOnDevice.right, yrast.boxOnDevice.left + 10);   // side by side
    graph->close();
}
