// The Q-value systematics and the cross sections against them as the user meets them in the started
// program (48Ca at 140 MeV/u on beryllium, the shipped mass table): the guards, the set-up answered as
// the plot-type dialogs would fill the chain records, the windows grabbed.
#include "app/TMainWindow.h"
#include "app/app_fixture.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "nucdata/Compound.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "platform/ui/ScreenMetrics.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "resultplots/ui/systematics_plot_commands.h"
#include "session/Session.h"
#include "support/screenshot.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

using namespace zefo;
using namespace zefo::test;

namespace {

// Stands in for the plot-type dialog. The lambda from runner() holds this object and the options
// by reference, so both must outlive the plot call, and fields changed after runner() still count
// because they are read when the dialog is asked for. Its two arguments are ignored, and asked
// adds up over successive calls.
struct Answer {
    int plotType = 0, functionOf = 2, lower = 48, upper = 52, method = 2;
    int asked = 0;
    std::function<int(int, int)> runner(Options& o)
    {
        return [this, &o](int, int) {
            ++asked;
            o.plotChain = {plotType, functionOf, 0, 0};
            o.plotRange[s_plot_range::kLower] = lower;
            o.plotRange[s_plot_range::kUpper] = upper;
            o.plotRange[s_plot_range::kMethod] = method;
            o.plotRange[s_plot_range::kSelection] = 0;
            return IDOK;
        };
    }
};

// Deferred deletions are carried out first, so that a window already closed and waiting to be
// deleted is not counted as open.
std::size_t PlotWindowCount(const StartedProgram& p)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return static_cast<std::size_t>(p.window()->findChildren<TGraph*>().size());
}

// Shrinks the plot box by the margin on each side, so that ink on the frame itself stays out of
// the pixel counts. A box from 100 to 500 gives x = 104 and width 392.
QRect Inside(const Rect& box, int margin = 4)
{
    return QRect(box.left + margin, box.top + margin, box.right - box.left - 2 * margin,
                 box.bottom - box.top - 2 * margin);
}

} // namespace

TEST(SystematicsPlotCommands, GuardsOfTheMechanismAndTheTarget)
{
    StartedProgram p;
    Session& s = p.session();
    Options& o = s.options;
    Answer answer;
    // Mechanism 4 counts as fission here: the command reports it once and returns no window.
    o.option.Mechanism_Reaction = 4;
    EXPECT_EQ(PlotCrossSectionSystematicsQ(p.window(), s, 1, {answer.runner(o)}), nullptr);
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.messages()[0].caption, "Warning!");
    EXPECT_EQ(p.messages()[0].text, "No fission reactions!");

    // The list is emptied between steps because each step expects exactly one message.
    p.messages().clear();
    o.option.Mechanism_Reaction = 1;
    EXPECT_EQ(PlotCrossSectionsVersus(p.window(), s, 0, {answer.runner(o)}), nullptr);
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.messages()[0].text, "Temporary only for projectiole fragmentation reaction!");
    // Still zero after both refusals, which shows that the guards run before the set-up is asked
    // for.
    EXPECT_EQ(answer.asked, 0);
    EXPECT_EQ(PlotWindowCount(p), 0u);

    // A target of beryllium and carbon: one warning, the plot of Qgg with beryllium.
    p.messages().clear();
    o.option.Mechanism_Reaction = 0;
    Compound& target = p.line().TargetBlock()->Material();
    // Ingredient 1 is switched on as carbon (Z = 6) beside the beryllium at index 0, and that
    // makes the target composite.
    target.SetIngredientUsed(1, true, true);
    target.SetIngredientZ(1, 6, true);
    // Equal limits ask for a single element. The label then reads "Z=20" instead of a range.
    answer.lower = answer.upper = 20;
    TGraph* graph = PlotCrossSectionSystematicsQ(p.window(), s, 0, {answer.runner(o)});
    ASSERT_NE(graph, nullptr);
    // The composite target only warns: unlike the two guards above, it leaves the plot to be made.
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.messages()[0].text, "The target is composite!\nFirst ingradient will be used ");
    EXPECT_EQ(*graph->GetLabel(1), "48Ca + 9Be -> Z=20");
    EXPECT_EQ(graph->plotTitle, "Q~gg~ systematics (P+T -> F1+F2)");
    graph->close();
}

TEST(SystematicsPlotCommands, DBEAgainstCrossSectionsIsTheDBEsnPlot)
{
    StartedProgram p;
    Session& s = p.session();
    Options& o = s.options;
    o.option.Mechanism_Reaction = 0;
    Answer answer;
    answer.lower = 18;
    answer.upper = 20;
    // Plot types 2 and 3 get identical answers, so a difference between the two windows could only
    // come from the type.
    TGraph* dBE = PlotCrossSectionsVersus(p.window(), s, 2, {answer.runner(o)});
    TGraph* dBEsn = PlotCrossSectionsVersus(p.window(), s, 3, {answer.runner(o)});
    ASSERT_NE(dBE, nullptr);
    ASSERT_NE(dBEsn, nullptr);
    EXPECT_EQ(dBE->plotTitle, "X-sections (Projectile Fragmentation) vs dBEsn systematics");
    EXPECT_EQ(dBE->plotTitle, dBEsn->plotTitle);
    const TMyPlot& a = *dBE->Plot(0);
    const TMyPlot& b = *dBEsn->Plot(0);
    // Z from 18 to 20 with both ends included gives 20 - 18 + 1 = 3 data sets. This and the next
    // check are fatal because the loop below indexes both plots by this count.
    ASSERT_EQ(a.count(), 3);
    ASSERT_EQ(a.count(), b.count());
    EXPECT_TRUE(a.xLog);
    EXPECT_EQ(a.xTitle, "dBEsn, MeV");
    for (int k = 0; k < a.count(); ++k) {
        const distribution2& x = *a.dataSets[static_cast<std::size_t>(k)].data;
        const distribution2& y = *b.dataSets[static_cast<std::size_t>(k)].data;
        ASSERT_EQ(x.GetNumberOfBins(), y.GetNumberOfBins());
        // The upper bound is inclusive because a distribution of n bins holds n + 1 points,
        // numbered 0 to n.
        for (int i = 0; i <= x.GetNumberOfBins(); ++i) {
            // Compared for exact equality, not within a tolerance: the two types must yield the
            // same numbers, not merely similar curves.
            EXPECT_EQ(x.GetGridX(i), y.GetGridX(i));
            EXPECT_EQ(x.GetBin(i), y.GetBin(i));
        }
    }
    EXPECT_EQ(a.xMin, b.xMin);
    EXPECT_EQ(*dBE->GetLabel(2), *dBEsn->GetLabel(2));
    dBE->close();
    dBEsn->close();

    // With the map switch on the plot shows its labels and no data.
    o.plotDimension = 1;
    TGraph* map = PlotCrossSectionsVersus(p.window(), s, 3, {answer.runner(o)});
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->Plot(0)->count(), 0);
    EXPECT_NE(map->GetLabel(0)->find("48Ca + Be"), std::string::npos) << *map->GetLabel(0);
    // rfind with position 0 can match only at the very start, so this checks the prefix of the
    // label.
    EXPECT_EQ(map->GetLabel(2)->rfind("Database: ", 0), 0u);
    map->close();
}

TEST(SystematicsPlotCommands, DBEOfCadmiumToTelluriumOnTheShippedTable)
{
    // Fixed metrics keep the pixel counts below comparable between machines. They are declared
    // before the program so that they are in force while it starts and outlive it.
    ScopedScreenMetrics screen({1600, 1200, 23});
    StartedProgram p;
    Session& s = p.session();
    s.options.option.Mechanism_Reaction = 0;
    // The defaults apply here: Z from 48 to 52, hence five data sets, with Z = 50 at index 2.
    Answer answer;
    TGraph* graph = PlotCrossSectionSystematicsQ(p.window(), s, 2, {answer.runner(s.options)});
    ASSERT_NE(graph, nullptr);
    const TMyPlot& plot = *graph->Plot(0);
    ASSERT_EQ(plot.count(), 5);
    EXPECT_EQ(plot.dataSets[2].name, "Z=50");
    EXPECT_TRUE(plot.dataSets[2].yError);
    EXPECT_EQ(plot.yTitle, "dBE, MeV");
    EXPECT_EQ(plot.xTitle, "N");
    EXPECT_EQ(*graph->GetLabel(1), " Z=48-52");
    EXPECT_EQ(*graph->GetLabel(2), "dBE(Z,N) = max(BE(Z,*))   - BE(Z,N)");
    // The window has to be on screen before it is grabbed, and the box in device pixels is read
    // only after the grab.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const QImage shot = Screenshot(*graph, "dbe-systematics-Z48-52");
    // A reference, not a copy: after the second grab below it gives the box as it then stands.
    const Rect& box = plot.boxOnDevice;
    // Grey, black and white have a saturation near zero, so this filter passes coloured curves and
    // leaves out axes, text and background.
    EXPECT_GT(PixelsIn(shot, Inside(box), [](const QColor& c) { return c.saturation() > 120 && c.value() > 60; }),
              800);
    // The band at dBE = 0 lies below the known isotopes: the user widens the y axis down to -5 MeV.
    EXPECT_EQ(plot.yBandCentre, 0.0);
    // Only the lower y limit changes; the other limits are handed back as they were. Since plot
    // refers to the same object, plot.yMin reads -5 from here on.
    graph->Plot(0)->SetFrame(0, 1000, 1000, 0, 0, plot.xMin, plot.xMax, -5.0, plot.yMax, false, false, false);
    graph->Invalidate();
    const QImage widened = Screenshot(*graph, "dbe-systematics-Z48-52-widened");
    const int h = box.bottom - box.top;
    // Turns the value 0 into a pixel row, counted up from the bottom because device rows grow
    // downwards. With limits -5 and 20 and a height of 500, 5 / 25 x 500 = 100 rows above the
    // bottom edge.
    const int y0 = box.bottom - static_cast<int>((0.0 - plot.yMin) / (plot.yMax - plot.yMin) * h);
    const auto green = [](const QColor& c) { return c.green() > 180 && c.red() < 90 && c.blue() < 90; };
    // The strip covers y0 - 4 to y0 + 4, which leaves room for rounding of the row.
    EXPECT_GT(PixelsIn(widened, QRect(box.left, y0 - 4, box.right - box.left, 9), green), 100);
    // The same strip of the first image holds no green, so the green found above comes from
    // widening the axis and not from something drawn there before.
    EXPECT_EQ(PixelsIn(shot, QRect(box.left, y0 - 4, box.right - box.left, 9), green), 0);
    graph->close();
}

TEST(TransmissionCharacteristicsCommand, EmptyStoreGivesAnEmptyWindowAndTheSwitchesComeBack)
{
    StartedProgram p;
    Session& s = p.session();
    Options& o = s.options;
    // Both switches get known values here and are read again after the plot, which must leave them
    // as it found them.
    o.option.chargeStateSelectionMode = 0;
    o.option.mechanismGroupingMode = 1;
    Answer answer;
    answer.lower = answer.upper = 20;
    answer.method = 2;
    TGraph* graph = PlotTransmissionCharacteristics(p.window(), s, {answer.runner(o)});
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->plotTitle, "[2] Global ISOTOPE transmission for all reactions [%]");
    // No stored fragment means no curve, yet the window, its title and its labels are still there.
    EXPECT_EQ(graph->Plot(0)->count(), 0);
    EXPECT_EQ(*graph->GetLabel(2), "Z=20");
    EXPECT_FALSE(graph->GetLabel(0)->empty());
    EXPECT_EQ(o.option.chargeStateSelectionMode, 0);
    EXPECT_EQ(o.option.mechanismGroupingMode, 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const QImage shot = Screenshot(*graph, "transmission-characteristics-empty");
    // The frame and the labels are drawn: dark ink in the window, none of it a curve.
    EXPECT_GT(PixelsIn(shot, shot.rect(), [](const QColor& c) { return c.value() < 80; }), 500);
    graph->close();

    // Cancel: nothing.
    EXPECT_EQ(PlotTransmissionCharacteristics(p.window(), s, {[](int, int) { return IDCANCEL; }}), nullptr);
}

TEST(TransmissionCharacteristicsCommand, StoredFragmentsOfTheCurrentMechanismAlongTheirChain)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    StartedProgram p;
    Session& s = p.session();
    Options& o = s.options;
    o.option.Mechanism_Reaction = 0;
    struct Stored {
        int N, mechanism;
        double transmission;
    };
    // Only the two entries of mechanism 0 may reach the plot. N = 27 is stored twice, with 0.2 and
    // 0.6, so that letting in the other mechanism would change its value; N = 28 exists only under
    // mechanism 3 and must be absent.
    for (const Stored& f : {Stored{26, 0, 0.5}, Stored{27, 0, 0.2}, Stored{27, 1, 0.6}, Stored{28, 3, 0.9}}) {
        Ccalc fragment(20, f.N);
        fragment.SetChargeStatesFromOptions();
        fragment.SetValuesToOne();
        fragment.SetMechanism(f.mechanism);
        fragment.SetValue(Ccalc::kTotalTransmission, f.transmission);
        // The store owns its own copy, so the local fragment can go out of scope at the end of
        // each round.
        CalculatedFragments().fragments.push_back(std::make_unique<Ccalc>(fragment));
    }
    Answer answer;
    answer.lower = answer.upper = 20;
    answer.method = 6;
    TGraph* graph = PlotTransmissionCharacteristics(p.window(), s, {answer.runner(o)});
    ASSERT_NE(graph, nullptr);
    const TMyPlot& plot = *graph->Plot(0);
    ASSERT_EQ(plot.count(), 1);
    const distribution2& d = *plot.dataSets[0].data;
    ASSERT_EQ(d.GetNumberOfBins(), 1);   // 46Ca and 47Ca of fragmentation; 48Ca came from Coulomb fission
    // Transmissions are stored as fractions and plotted in percent: 0.5 becomes 50 and 0.2 becomes
    // 20.
    EXPECT_NEAR(d.GetBin(0), 50.0, 1e-9);
    EXPECT_NEAR(d.GetBin(1), 20.0, 1e-9);
    EXPECT_EQ(plot.yTitle, "[6] Total  ION  transmission for selected reaction [%]");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const QImage shot = Screenshot(*graph, "transmission-characteristics-Z20");
    // The threshold is lower than for the five-element plot because a single curve of two points
    // leaves little ink.
    EXPECT_GT(PixelsIn(shot, Inside(plot.boxOnDevice), [](const QColor& c) { return c.saturation() > 120 && c.value() > 60; }),
              100);
    graph->close();
}
