// The plot windows of the evaporation and excitation-energy dialogs, drawn: the level-density window's
// three plots and the excitation-energy window's six, each fed with known flat curves, show the curve ink
// on the row their scale gives (within 2 px) and none well away from it; and the windows made from the
// models hold what the models say.
#include "dialogs/mechanism/ui/mechanism_plot_windows.h"

#include "dialogs/mechanism/ExcitationModels.h"
#include "dialogs/mechanism/plot_contents.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/Options.h"
#include "platform/ui/ScreenMetrics.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "reaction_fixture.h"
#include "reactions/evaporation/decay_widths.h"
#include "reactions/fusion/ReactionNew.h"
#include "reactions/prefragment/Fireball.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/painted_texts.h"
#include "support/screenshot.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace zefo;
using test::PixelsIn;
using test::Screenshot;

namespace {

struct PlotWindowTest : ::testing::Test {
    ScopedScreenMetrics screen{{1600, 1200, 23}};
    test::InstalledSession installed;
    test::ReactionInForce reaction{installed.state(), 20, 28, 140.0, 4};
    Session& session() { return installed.state(); }
};

bool curveInk(const QColor& c) { return c.saturation() > 100 && c.value() > 60; }

// Every curve of every panel becomes flat at a value in the panel's range (the geometric middle of a
// logarithmic axis); the bands go, so that only curves are coloured.
std::vector<double> flatten(PlotWindowContents& contents)
{
    std::vector<double> levels;
    for (PlotPanelContents& p : contents.panels) {
        p.yMin = p.yLog ? 1.0 : 0.0;
        p.yMax = p.yLog ? 1e4 : 10.0;
        p.xBand.reset();
        p.yBand.reset();
        const double level = p.yLog ? 100.0 : 5.0;
        levels.push_back(level);
        for (PlotCurve& c : p.curves) {
            c.weight = 1.0;
            distribution& d = contents.curves[static_cast<std::size_t>(c.values)];
            for (int i = 0; i <= d.GetNumberOfBins(); ++i)
                d.SetBin(i, level);
        }
    }
    return levels;
}

// The flat curve of each plot lies on the row its scale gives, within 2 px, over at least half of a stretch
// in the left half of the box (the legend keeps to the right); no curve ink 15 px and more above or below it.
void expectFlatCurves(TGraph& graph, const std::vector<double>& levels, const std::string& name)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    const QImage shot = Screenshot(graph, name);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(i);
        const TMyPlot& plot = *graph.Plot(static_cast<int>(i));
        const Rect& box = plot.boxOnDevice;
        const int width = box.right - box.left, height = box.bottom - box.top;
        ASSERT_GT(width, 40);
        ASSERT_GT(height, 40);
        const int row = static_cast<int>(std::lround(box.bottom - plot.scale.YFractionUnclamped(levels[i]) * height));
        const QRect along(box.left + width / 10, row - 2, width * 4 / 10, 5);
        EXPECT_GT(PixelsIn(shot, along, curveInk), width * 4 / 10 / 2);
        const QRect above(along.left(), std::max(box.top + 3, row - 40), along.width(), 25);
        const QRect below(along.left(), row + 15, along.width(), std::min(25, box.bottom - 3 - row - 15));
        EXPECT_EQ(PixelsIn(shot, above, curveInk), 0);
        if (below.height() > 0) {
            EXPECT_EQ(PixelsIn(shot, below, curveInk), 0);
        }
    }
}

} // namespace

TEST_F(PlotWindowTest, LevelDensityWindowDrawsItsThreePlots)
{
    PlotWindowContents contents =
        LevelDensityPlotContents(DecayWidthSettingsFrom(session().options), Celement(20, 28, 0, 0), "48Ca");
    ASSERT_EQ(contents.panels.size(), 3u);
    EXPECT_EQ(contents.title, "48Ca level density and temperature");
    EXPECT_EQ(contents.curves[0].GetNumberOfBins(), 600);
    EXPECT_TRUE(contents.panels[0].yLog);
    EXPECT_GT(contents.panels[0].yMax, 1e20);            // the level density grows by many decades to 600 MeV
    EXPECT_GT(contents.curves[5].GetBin(600), contents.curves[5].GetBin(100));   // so does the temperature
    ASSERT_TRUE(contents.panels[2].yBand);
    EXPECT_NEAR(contents.panels[2].yBand->halfWidth, 0.1, 1e-12);   // twice the 0.05 MeV diffuseness

    const std::vector<double> levels = flatten(contents);
    TGraph* graph = ShowPlotWindow(nullptr, session().options, session().calculation, session().windows,
                                   contents);
    expectFlatCurves(*graph, levels, "level-density-window-flat");
    graph->close();
}

TEST_F(PlotWindowTest, LevelDensityWindowLabelsItsFiftyDecadesApartAtEveryTextSize)
{
    // The level density runs over some fifty decades: a label per decade would write them over one
    // another, and the larger-text command (A+, three times) would run the x labels together. Drawn as
    // a 1366 x 768 screen shows it maximised.
    PlotWindowContents contents =
        LevelDensityPlotContents(DecayWidthSettingsFrom(session().options), Celement(20, 28, 0, 0), "48Ca");
    TGraph* graph = ShowPlotWindow(nullptr, session().options, session().calculation, session().windows,
                                   contents);
    graph->showNormal();
    graph->resize(1366, 768);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const TMyPlot& density = *graph->Plot(0);
    ASSERT_TRUE(density.scale.yLog);
    ASSERT_GT(density.scale.YSpan(), 30.0);
    PlotWindowPaint paint;
    paint.option = &session().options.option;
    const int defaultSize = session().options.DefaultPlotTextSize;
    for (const int larger : {0, 3}) {
        SCOPED_TRACE(larger);
        for (int i = 0; i < larger; ++i)
            graph->EvCommand(12075);   // A+
        const std::string name = "level-density-window-1366x768-" + std::to_string(larger);
        Screenshot(*graph, name);
        const test::PaintedTexts texts = test::PaintTexts(*graph, graph->size(), paint);
        test::SaveScreenshot(texts.image, name + "-texts");
        EXPECT_EQ(test::Describe(texts.Overlaps()), "");
        EXPECT_EQ(test::Describe(texts.Outside(QRect(QPoint(0, 0), graph->size()))), "");
        // Still labelled: several decades of the density, with their exponents.
        int decades = 0;
        for (const test::PaintedRun& r : texts.runs)
            decades += r.text.rfind("1e+", 0) == 0 ? 1 : 0;
        EXPECT_GE(decades, 4);
    }
    session().options.DefaultPlotTextSize = defaultSize;
    graph->close();
}

TEST_F(PlotWindowTest, ExcitationEnergyWindowDrawsItsSixPlots)
{
    ReactionPartners partners = CurrentReactionPartners();
    Fireball fireball{FireballParameters{}};
    const ExcitationContext context{fireball, &partners};
    const ExcitationWorkingValues working = ExcitationWorkingValuesFrom(session().options.values);
    PlotWindowContents contents = ExcitationEnergyPlotContents(context, DecayWidthSettingsFrom(session().options).levelDensity,
                                                   FusionSettingsFrom(session().options,
                                                                      session().nuclear), Celement(16, 26, 0,
                                                                              0),
                                                   working, "Excitation energy for 48Ca + Be -> 42S");
    ASSERT_EQ(contents.panels.size(), 6u);
    // Model C over the prefragment mass as the calculation takes it: 13.3 MeV per abraded nucleon and the
    // spectator's friction on top.
    const PlotPanelContents& energies = contents.panels[1];
    const distribution& modelC = contents.curves[static_cast<std::size_t>(energies.curves[2].values)];
    EXPECT_NEAR(modelC.GetBin(41), ShowCodeExcitation(context, Celement(16, 26, 0, 0), working).energy_MeV,
                1e-9);   // A = 42
    EXPECT_GT(modelC.GetBin(41), 13.3 * 6.0 + 40.0);
    EXPECT_EQ(energies.xMax, 47.9);
    for (const PlotCurve& c : contents.panels[0].curves)
        EXPECT_GT(c.weight, 0.0) << c.legend;
    EXPECT_EQ(fireball.Parameters(), FireballParameters{});   // the correction switch is back

    const std::vector<double> levels = flatten(contents);
    TGraph* graph = ShowPlotWindow(nullptr, session().options, session().calculation, session().windows,
                                   contents);
    expectFlatCurves(*graph, levels, "excitation-energy-window-flat");
    graph->close();
}

TEST_F(PlotWindowTest, DecayWidthWindowShowsTheEnabledChannels)
{
    DecayWidthSettings settings = DecayWidthSettingsFrom(session().options);
    const PlotWindowContents contents = DecayWidthPlotContents(settings, Celement(20, 28, 0, 0), "48Ca", 0.95, 1);
    ASSERT_EQ(contents.panels.size(), 2u);
    std::vector<std::string> legends;
    for (const PlotCurve& c : contents.panels[0].curves)
        legends.push_back(c.legend);
    EXPECT_EQ(legends, (std::vector<std::string>{"1n", "1p", "a", "Fis", "Brkup"}));   // the default switches
    EXPECT_EQ(contents.labels[1], "g=0.95;  St.Density: auto;  Geom.Corr: On;  Tunnelling: auto");
    // The branching ratios of the enabled channels add up to at most 1 at every energy.
    for (int j = 10; j <= 600; j += 50) {
        double sum = 0.0;
        for (const PlotCurve& c : contents.panels[0].curves)
            sum += contents.curves[static_cast<std::size_t>(c.values)].GetBin(j);
        EXPECT_LE(sum, 1.0 + 1e-9) << j;
        EXPECT_GT(sum, 0.5) << j;
    }
}
