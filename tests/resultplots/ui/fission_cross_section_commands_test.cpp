// The electromagnetic-excitation and Coulomb-fission plot windows: the five commands on fake models, the
// excitation plot through the main window's menu item 19035 with the program's models, ESC during the
// excitation plot, and the barrier line where the axis puts it.
#include "nucdata/nuclear_data_in_force.h"
#include "reactions/prefragment/prefragment_in_force.h"
#include "resultplots/ui/fission_cross_section_commands.h"

#include "app/app_fixture.h"
#include "options/Options.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "reactions/evaporation/decay_widths.h"
#include "resultplots/em_excitation_plot.h"
#include "resultplots/fission_cross_section_plots.h"
#include "session/Session.h"
#include "support/screenshot.h"

#include <QPointer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace zefo;
using namespace zefo::test;

namespace {

// Shared by FakeEM and the pixel check in MenuItemAndTheBarrierLine, so the expected column
// follows when the value changes. It has to stay inside the energy axis of the plot, or that check
// looks for the line outside the box.
constexpr double kBarrier = 3.5;

// Stands in for the program's models with plain formulas that are positive at positive energies.
// PhotonNumber divides by E, so it needs E above zero. The counter lets the ESC test see how many
// points were worked out before the plot ended.
struct FakeEM : EMExcitationModels {
    int runs = 0;
    double FissionBarrier() override { return kBarrier; }
    double Adiabaticity(double E) override { return 0.01 * E; }
    // Modes 0 to 2 share one value and higher modes get three times as much: at E = 20 that is 30
    // and 90.
    double ExcitationCrossSection(double E, int mode) override { return mode < 3 ? 10.0 + E : 3.0 * (10.0 + E); }
    double PhotonNumber(double E, int k) override { return (k + 1) / E; }
    EMDeexcitation Deexcite(double, double, double sigma) override
    {
        ++runs;
        // Fixed shares of the incoming cross section, so results scale with sigma alone: 100 gives
        // 20, then 50, 10, 5 and 1. The other two arguments have no influence.
        return {0.2 * sigma, {0.5 * sigma, 0.1 * sigma, 0.05 * sigma, 0.01 * sigma}};
    }
};

// Every yield is the excitation energy last set, inside a fixed window of Z, N or A, and zero
// outside it. Curves for different energies therefore differ in height, and a source whose energy
// was never set yields zero everywhere.
struct FakeSource : FissionFragmentSource {
    double E = 0.0;
    void SetExcitationEnergy(double e) override { E = e; }
    void MassYields() override {}
    bool FillMatrices(int, int) override { return true; }
    bool NeutronProjection() override { return true; }
    // The limits are exclusive: Z 31 to 59 and N 41 to 99 give E, while Z = 30 or N = 100 gives 0.
    double FragmentCS(int Z, int N) override { return Z > 30 && Z < 60 && N > 40 && N < 100 ? E : 0.0; }
    double PrimaryNeutronYield(int N) const override { return N > 40 && N < 100 ? E : 0.0; }
    double NeutronYield(int N) const override { return PrimaryNeutronYield(N); }
    double ProtonYield(int Z) const override { return Z > 30 && Z < 60 ? E : 0.0; }
    double MassYield(int A) const override { return A > 80 && A < 150 ? E : 0.0; }
    void SetPropertySwitch(bool) override {}
    void SetPostScissionEvaporation(bool) override {}
    void SetFineEvaporationGrid(bool) override {}
};

// The electromagnetic-fission spectrum covers 20 MeV above the barrier only.
struct FakeFission : FissionPlotModels {
    double FissionBarrier(int, int) override { return 5.0; }
    bool EMFissionSpectrum(distribution& d, double, double, bool) override
    {
        // Starts at the 5.0 that FissionBarrier returns. Offsets of 30 and 70 MeV land at 35 and
        // 75, beyond the upper end of 25, which is why two yield curves drop out of each fragment
        // plot.
        d.SetRange(5.0, 25.0);
        for (int i = 0; i <= d.GetNumberOfBins(); ++i)
            d.SetBin(i, 1.0);
        return true;
    }
    void EMExcitationSpectrum(distribution& d, double, double upper) override
    {
        // Unlike the fission spectrum, this one reaches as far as the caller asks.
        d.SetRange(2.0, upper);
        for (int i = 0; i <= d.GetNumberOfBins(); ++i)
            d.SetBin(i, 2.0);
    }
    int IsotopeStatus(int, int) override { return 0; }
    // Each call hands over a new source with its energy at zero, so nothing set on one source
    // carries over to the next.
    std::unique_ptr<FissionFragmentSource> Source() override { return std::make_unique<FakeSource>(); }
};

// Returns void because ASSERT_TRUE needs that; a failed assertion leaves this helper, not the test
// that called it. The target is left as the started program has it.
void uraniumOnItsTarget(Session& s)
{
    ASSERT_TRUE(s.lineSetup.projectile->SetZNQ(92, 146, 92));
    s.lineSetup.projectile->SetEnergy(500.0);
    s.options.calculators.FissionPlotNormalization = 1;
}

// Searches all descendants, so it finds only plot windows that have the given widget as an
// ancestor.
QList<TGraph*> plotWindows(QWidget* parent) { return parent->findChildren<TGraph*>(); }

} // namespace

// Each command makes its window with its plots, title and labels; offsets outside the electromagnetic-fission
// spectrum (30 and 70 MeV above the barrier) leave four of the six yield curves in each fragment plot.
TEST(FissionCrossSectionCommands, EachWindowWithItsPlotsTitleAndLabels)
{
    StartedProgram p;
    Session& s = p.session();
    uraniumOnItsTarget(s);
    FakeEM em;
    FakeFission fission;
    struct Row {
        const char* what;
        std::function<TGraph*()> open;
        int plots;
        std::string title;
        int curvesOfPlot0;
        std::vector<int> labels;   // the labels set
    };
    // Built after the projectile is set, since the name in the title comes from it.
    const std::string potentialTitle = "Potential energy at fission barrier for " + s.lineSetup.projectile->Name(10);
    // The lambdas capture by reference and run only in the loop below, so each window opens when
    // its row is reached.
    const Row rows[] = {
        {"electromagnetic excitation", [&] { return PlotEMExcitation(p.window(), s, em); }, 4,
         "Electromagnetic excitation", 4, {0, 1, 2}},
        {"against the beam energy", [&] { return PlotEMCrossSectionsVsEnergy(p.window(), s, fission); }, 2,
         "Electromagnetic & EM Fission cross sections", 2, {1}},
        {"fragment cross sections, summary", [&] { return PlotFissionFragmentCrossSections(p.window(), s, 0, fission); },
         4, "Fission fragment cross sections", 4, {0, 1, 2}},
        {"fragment cross sections, partial", [&] { return PlotFissionFragmentCrossSections(p.window(), s, 1, fission); },
         4, "Fission fragment cross sections", 4, {0, 1, 2}},
        {"excitation functions",
         [&] { return PlotFissionFragmentExcitationFunctions(p.window(), s, 1, 0, fission); }, 1,
         "Fission fragment excitation functions", 4, {0, 1, 2}},
        {"potential at the barrier", [&] { return PlotFissionBarrierPotential(p.window(), s); }, 1, potentialTitle, 2,
         {1, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QPointer<TGraph> graph(row.open());
        ASSERT_TRUE(graph);
        EXPECT_EQ(graph->plotCount(), row.plots);
        EXPECT_EQ(graph->plotTitle, row.title);
        EXPECT_EQ(graph->Plot(0)->count(), row.curvesOfPlot0);
        EXPECT_FALSE(graph->busy);
        for (int i = 0; i < 3; ++i) {
            // Checked both ways: with {1}, label 1 must exist and labels 0 and 2 must be null.
            const bool expected = std::find(row.labels.begin(), row.labels.end(), i) != row.labels.end();
            EXPECT_EQ(graph->GetLabel(i) != nullptr, expected) << i;
        }
        EXPECT_TRUE(graph->isVisible());
        // Closes this row's window before the next one opens; otherwise it would live on as long
        // as its parent.
        delete graph.data();
    }
}

// ESC at the eleventh point: ten runs, no window, the user's evaporation settings back.
TEST(FissionCrossSectionCommands, EscapeEndsTheExcitationPlot)
{
    StartedProgram p;
    Session& s = p.session();
    uraniumOnItsTarget(s);
    ProgramOptionValues& v = s.options.values;
    v.Evaporation_NPevaporation = 5;
    v.EvaporationChannelSwitches[kChannel2n] = 1;
    v.EvaporationChannelSwitches[kChannelGamma] = 0;
    // Copied after the two switches are changed and before the plot runs, so the comparison at the
    // end is with the user's values.
    const std::vector<short> switches(std::begin(v.EvaporationChannelSwitches), std::end(v.EvaporationChannelSwitches));
    // Restarts the count, so polls made earlier do not use up any of the eleven. Ten finished runs
    // mean the eleventh poll stops the plot before another Deexcite call.
    p.f.hooks.escapePolls = 0;
    p.f.hooks.escapeAtPoll = 11;
    FakeEM em;
    EXPECT_EQ(PlotEMExcitation(p.window(), s, em), nullptr);
    EXPECT_EQ(em.runs, 10);
    EXPECT_TRUE(plotWindows(p.window()).empty());
    EXPECT_EQ(v.Evaporation_NPevaporation, 5);
    EXPECT_EQ(std::vector<short>(std::begin(v.EvaporationChannelSwitches), std::end(v.EvaporationChannelSwitches)),
              switches);
}

// The menu item 19035 runs the command with the program's models on the beam and target of the line, and
// the barrier line of the excitation plot lies at its computed column.
TEST(FissionCrossSectionCommands, MenuItemAndTheBarrierLine)
{
    // Declared before the program so that the metrics are in force while it starts and are
    // released after it ends.
    ScopedScreenMetrics screen({1600, 1200, 23});
    StartedProgram p;
    Session& s = p.session();
    const int points = s.options.values.Evaporation_NPevaporation;
    ASSERT_NE(p.menu().action(19035), nullptr);
    p.menu().action(19035)->trigger();
    const QList<TGraph*> windows = plotWindows(p.window());
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0]->plotTitle, "Electromagnetic excitation");
    EXPECT_EQ(windows[0]->plotCount(), 4);
    EXPECT_TRUE(p.messages().empty());
    EXPECT_EQ(s.options.values.Evaporation_NPevaporation, points);
    delete windows[0];

    FakeEM em;
    // Plotted again with the fake, because its barrier is a known number from which the column can
    // be computed.
    QPointer<TGraph> graph(PlotEMExcitation(p.window(), s, em));
    ASSERT_TRUE(graph);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph.data()));
    const QImage shot = Screenshot(*graph, "em-excitation");
    const TMyPlot& plot = *graph->Plot(0);
    const Rect& box = plot.boxOnDevice;
    ASSERT_GT(box.right - box.left, 200);
    // Linear position of the barrier on the x axis. With an axis from 0 to 35, f is 0.1, and a box
    // from 100 to 500 puts the line at column 140.
    const double f = (kBarrier - plot.scale.x0) / (plot.scale.x1 - plot.scale.x0);
    const int column = box.left + static_cast<int>(std::lround(f * (box.right - box.left)));
    const auto bandGreen = [](const QColor& c) { return c.green() > 200 && c.red() < 80 && c.blue() < 80; };
    const int height = box.bottom - box.top - 4;
    // Five columns centred on the computed one allow for rounding and line width. More than half
    // the height must be green, so short gaps in the line are tolerated; the strip keeps 2 pixels
    // away from the frame at top and bottom.
    EXPECT_GT(PixelsIn(shot, QRect(column - 2, box.top + 2, 5, height), bandGreen), height / 2);
    // A strip starting 8 pixels to the right must hold no green, which rules out a filled area or
    // a line drawn too far right.
    EXPECT_EQ(PixelsIn(shot, QRect(column + 8, box.top + 2, 5, height), bandGreen), 0);
    delete graph.data();
}
