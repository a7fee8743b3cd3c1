// The evaporation calculator's charts, excitation panels and labels, built from real engine runs.
#include "calculators/evaporation_calculator_plots.h"

#include "beamline/LineSetup.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "reactions/prefragment/AbraAbla.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "transport/CalculationContext.h"
#include "transport/evaporation_reaction.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zefo;

namespace {

// One excited nucleus (mode 1 of the engine) watched for its distributions.
struct ExcitedRun {
    // Runs the engine in full during construction, so a test reads finished results straight from
    // `run`. The session's options must be complete before the context is taken from it, which is
    // why the channel switches are set first. The excitation window is low to high in MeV and `cs`
    // is the starting cross-section in mb.
    ExcitedRun(const Celement& nucleus, double low, double high, double cs, int lowestZ,
               std::initializer_list<int> channels = {})
    {
        Session& s = session.state();
        // An empty list keeps the switches the session came with. Otherwise all are cleared first,
        // so that {kChannel1n} leaves that one channel as the only one on.
        if (channels.size() > 0) {
            for (short& sw : s.options.values.EvaporationChannelSwitches)
                sw = 0;
            for (int k : channels)
                s.options.values.EvaporationChannelSwitches[k] = 1;
        }
        // The request keeps a pointer, so it must aim at the member: `nucleus` may be a temporary,
        // as in Celement(20, 20, 20, 0), and is gone once the constructor returns.
        watched = nucleus;
        EvaporationRunRequest request;
        request.nucleus = nucleus;
        request.mode = 1;
        request.lowestZ = lowestZ;
        request.excitationLow = low;
        request.excitationHigh = high;
        request.initialCS = cs;
        request.watched = &watched;
        run = std::make_unique<ManagementAbrationAblation>(
            EvaporationDriverContextOf(CalculationContextOf(s), nullptr, false), request);
    }
    // Members are destroyed in reverse order, so the run goes first, then the nucleus it was
    // pointed at, and the session last. Keep this order of declaration.
    test::InstalledSession session;
    Celement watched;
    std::unique_ptr<ManagementAbrationAblation> run;
};

const Celement kPb208(82, 126, 82, 0);

} // namespace

// 208Pb below S_n with only 1n on: the residue chart holds 208Pb alone; the charts of quantities no
// nucleus has are empty and framed around the initial nucleus: N - 1.5 .. N + 1.5, Z - 1 .. Z + 1.2.
TEST(EvaporationChartOf, CellsOfPositiveValuesAndTheEmptyFrame)
{
    ExcitedRun r(kPb208, 5.0, 5.2, 100.0, 82, {kChannel1n});
    // Starts at -1, outside the range of a percentage, so a progress callback that is never called
    // fails the check for >= 0 below.
    int lastPercent = -1;
    const EvaporationChart residues =
        EvaporationChartOf(*r.run, EvaporationChartQuantity::kResidues, kPb208, [&](int p) { lastPercent = p; });
    ASSERT_EQ(residues.value.size(), 1u);
    EXPECT_EQ(residues.x[0], 126.0);
    EXPECT_EQ(residues.y[0], 82.0);
    EXPECT_NEAR(residues.value[0], 100.0, 1e-6);
    EXPECT_EQ(residues.unit, "mb");
    EXPECT_EQ(residues.title, "Final Evaporation Residue cross-sections (ZefFus)");
    EXPECT_GE(lastPercent, 0);
    EXPECT_LT(lastPercent, 100);

    // These calls also leave out the progress callback, which is optional.
    for (auto quantity : {EvaporationChartQuantity::kFissionCS, EvaporationChartQuantity::kBreakupCS,
                          EvaporationChartQuantity::kFissionExcitation}) {
        const EvaporationChart empty = EvaporationChartOf(*r.run, quantity, kPb208);
        EXPECT_TRUE(empty.value.empty());
        EXPECT_DOUBLE_EQ(empty.xMin(), 126 - 1.5);
        EXPECT_DOUBLE_EQ(empty.xMax(), 126 + 1.5);
        EXPECT_DOUBLE_EQ(empty.yMin(), 82 - 1.0);
        EXPECT_DOUBLE_EQ(empty.yMax(), 82 + 1.2);
    }

    PlotWindowModel window(kGraphChart, 1, 35);
    window.CreatePlots(1, false, r.session.state().options);
    TMyPlot& plot = *window.plots[0];
    ApplyEvaporationChart(plot, residues);
    EXPECT_EQ(plot.count(), 1);
    // The chart's frame must reach the plot unchanged: the single cell at N = 126 gives 126 - 1.5
    // = 124.5 and 126 + 1.5 = 127.5, the same x limits as the empty frame.
    EXPECT_DOUBLE_EQ(plot.xMin, 124.5);
    EXPECT_DOUBLE_EQ(plot.xMax, 127.5);
    EXPECT_EQ(plot.units, "mb");
}

// A hot 40Ca: the cascade spreads over many nuclei; each chart lists exactly the nuclei whose quantity is
// above 0, and the frame covers every cell.
TEST(EvaporationChartOf, OnlyNucleiWithTheQuantityAboveZero)
{
    ExcitedRun r(Celement(20, 20, 20, 0), 60.0, 80.0, 10.0, 10);
    for (auto quantity : {EvaporationChartQuantity::kResidues, EvaporationChartQuantity::kTemperature,
                          EvaporationChartQuantity::kFissionExcitation, EvaporationChartQuantity::kBreakupCS}) {
        const EvaporationChart chart = EvaporationChartOf(*r.run, quantity, r.watched);
        // The expected number of cells is counted independently, by walking the engine's linked
        // list of nuclei and reading the field behind each quantity.
        std::size_t positive = 0;
        for (const AbraAbla* a = r.run->head(); a; a = a->next) {
            // The last branch takes whatever is not named before it, here kFissionExcitation. A
            // quantity added to the loop above needs its own branch, or it would be compared with
            // the fission excitation.
            const double v = quantity == EvaporationChartQuantity::kResidues       ? a->residualCS
                             : quantity == EvaporationChartQuantity::kTemperature ? a->temperature
                             : quantity == EvaporationChartQuantity::kBreakupCS
                                 ? a->daughterCS[kChannelBreakup]
                                 : a->fissionExcitationMean;
            positive += v > 0.0;
        }
        EXPECT_EQ(chart.value.size(), positive) << chart.title;
        for (std::size_t i = 0; i < chart.value.size(); ++i) {
            EXPECT_GT(chart.value[i], 0.0);
            // Each cell needs its margin inside the frame: one at N = 20, Z = 20 asks for x from
            // 19 to 21 and y from 19.5 to 20.7. These are inequalities because other cells may
            // push the frame further out.
            EXPECT_LE(chart.xMin(), chart.x[i] - 1.0);
            EXPECT_GE(chart.xMax(), chart.x[i] + 1.0);
            EXPECT_LE(chart.yMin(), chart.y[i] - 0.5);
            EXPECT_GE(chart.yMax(), chart.y[i] + 0.7);
        }
    }
    // Without this the loop could pass on empty charts alone; at least six residues show that the
    // cascade did spread.
    EXPECT_GT(EvaporationChartOf(*r.run, EvaporationChartQuantity::kResidues, r.watched).value.size(), 5u);
}

// The watched nucleus's panels: a nucleus below every threshold has its sum and initial population but
// nothing in its daughters and emitted particles, so panels 3 and 4 keep the frame 0..1, 1e-3..1.
TEST(EvaporationExcitationPanels, PanelsOfTheWatchedNucleus)
{
    ExcitedRun below(kPb208, 5.0, 5.2, 100.0, 82, {kChannel1n});
    auto panels = EvaporationExcitationPanels(*below.run);
    EXPECT_EQ(panels[0].title, "Input parent distr.");
    EXPECT_EQ(panels[3].xTitle, "Particle energy [MeV]");
    ASSERT_GE(panels[0].curves.size(), 1u);
    EXPECT_GT(panels[0].yMax, 0.0);
    EXPECT_DOUBLE_EQ(panels[0].xMin, -0.1);
    // 1.05 x 5.0 = 5.25 MeV, so the axis reaches past the upper end of the excitation window at
    // 5.2.
    EXPECT_GE(panels[0].xMax, 1.05 * 5.0);
    // Indices count from 0, so these are panels 3 and 4.
    for (int i : {2, 3}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(panels[i].xMin, 0.0);
        EXPECT_EQ(panels[i].xMax, 1.0);
        EXPECT_EQ(panels[i].yMin, 1e-3);
        EXPECT_EQ(panels[i].yMax, 1.0);
    }
    EXPECT_TRUE(panels[2].band);
    EXPECT_DOUBLE_EQ(panels[2].bandHalfWidth, 0.0001);

    ExcitedRun hot(Celement(20, 20, 20, 0), 60.0, 80.0, 10.0, 18);
    // Replaces the panels of the cold nucleus, so their checks have to come before this line.
    panels = EvaporationExcitationPanels(*hot.run);
    for (const ExcitationPanel& p : panels) {
        SCOPED_TRACE(p.title);
        EXPECT_FALSE(p.curves.empty());
        EXPECT_EQ(p.curves.size(), p.legends.size());
        EXPECT_GT(p.yMax, p.yMin);
        // A lower limit above 0 keeps the range usable on a logarithmic axis.
        EXPECT_GT(p.yMin, 0.0);
        for (const std::string& legend : p.legends)
            EXPECT_LE(legend.size(), 24u);
    }
    EXPECT_GE(panels[1].bandHalfWidth, 0.001);
    PlotWindowModel window(kGraphCurves, 1, 35);
    // The window needs its four plots before the panels are applied, since panel i goes to plot i.
    window.CreatePlots(4, false, hot.session.state().options);
    for (int i = 0; i < 4; ++i) {
        ApplyExcitationPanel(*window.plots[static_cast<std::size_t>(i)], panels[static_cast<std::size_t>(i)]);
        EXPECT_EQ(window.plots[static_cast<std::size_t>(i)]->count(),
                  static_cast<int>(panels[static_cast<std::size_t>(i)].curves.size()));
    }
}

TEST(EvaporationPlotLabels, TheThreeFormsByMode)
{
    // Each summary has its own text, so a label built from the wrong one shows. The inputs are
    // filled once and only the mode changes from row to row.
    EvaporationLabelInputs in;
    in.initialName = "$48$Ca";
    in.targetName = "9Be";
    in.listName = "pickup.csev";
    in.fusionSummary = "fusion line";
    in.reactionSummary = "reaction line";
    in.evaporationSummary = "evaporation line";
    in.statistics.sum = 52.5;
    in.statistics.count = 3;
    in.statistics.meanEx = 17.25;
    in.statistics.meanZ = 19.5;
    in.statistics.meanN = 27.25;
    in.statistics.maxZ = 21;
    in.statistics.maxN = 29;
    // Mode 0 takes the fusion summary, mode 1 the reaction summary and mode 2 the statistics. The
    // mean N of 27.25 is exact in binary, so shortening it to one decimal is a tie that goes to
    // the even digit, 27.2, while the mean energy keeps both decimals of 17.25.
    struct Row { int mode; const char* label0; const char* label1; } rows[] = {
        {0, "EVAPORATION   -   Compound nucleus  $48$Ca", "fusion line"},
        {1, "ABRASION-ABLATION   -   $48$Ca + 9Be", "reaction line"},
        {2, "File with initial set of excited nuclei   -   pickup.csev",
         "CStotal=52.5;  Ntot=3;  <Ex.Energy>=17.25MeV;  <Z>=19.5;  <N>=27.2;  Zmax=21;  Nmax=29"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        in.mode = r.mode;
        const auto labels = EvaporationPlotLabels(in);
        EXPECT_EQ(labels[0], r.label0);
        EXPECT_EQ(labels[1], r.label1);
        // The third label does not depend on the mode.
        EXPECT_EQ(labels[2], "evaporation line");
    }
}
