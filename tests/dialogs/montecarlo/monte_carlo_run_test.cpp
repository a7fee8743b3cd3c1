// The Monte Carlo run over a scripted host, scripted windows and a stand-in ray transport, on the fragment
// separator: refusals, sources, the secondary-target questions, the pre-run and the ranges it gives, the
// rays-file flag and the isotopes that are left out.
#include "dialogs/montecarlo/monte_carlo_run.h"

#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "dialogs/montecarlo/mc_plot_texts.h"
#include "montecarlo/MC_TransPlot.h"
#include "nucdata/Creglage.h"
#include "numerics/Contour.h"
#include "numerics/random_numbers.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/separator_fixture.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationContext.h"
#include "transport/Ccalc.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace zefo;
using namespace zefo::mckind;

namespace {

// Events of the stand-in: passed(i) says whether the i-th traced ray passes, and where it lands.
class ScriptedTransport : public RayTransport {
public:
    std::function<bool(int i, double& x, double& y)> passed = [](int, double& x, double& y) {
        x = 1.0;
        y = 2.0;
        return true;
    };
    std::function<int(const MC_TransPlot&)> prepare = [](const MC_TransPlot&) { return kPrepareReady; };
    int traced = 0;
    int Prepare(MC_TransPlot& entry) override { return prepare(entry); }
    int Trace(MC_TransPlot&, double& x, double& y) override { return passed(traced++, x, y) ? 1 : -5; }
};

// A window as the run sees it: a real plot and a record of what was done to it.
class ScriptedWindow : public McRunWindow {
public:
    ScriptedWindow(const Options& options, RayTransport& transport) : plot(options), transport(transport) {}
    TMyPlot& Plot() override { return plot; }
    void SetTitle(const std::string& text) override { title = text; }
    void SetLabel(const std::string& text, int line) override { labels[static_cast<std::size_t>(line)] = text; }
    void StartProgress() override { log.push_back("start"); }
    void SetProgress(int percent) override { progress.push_back(percent); }
    void StopProgress() override { log.push_back("stop"); }
    void Hide() override { log.push_back("hide"); }
    void ShowAndInvalidate() override { log.push_back("show"); }
    void Identification() override { log.push_back("identification"); }
    void ShowMinimizedAndReset() override { log.push_back("minimized"); }
    void ShowMaximized() override { log.push_back("maximized"); }
    void Close() override { log.push_back("close"); }
    RayTransport* Transport() override { return &transport; }

    TMyPlot plot;
    RayTransport& transport;
    std::string title;
    std::array<std::string, 3> labels;
    std::vector<std::string> log;
    std::vector<int> progress;
};

class ScriptedHost : public McRunHost {
public:
    ScriptedHost(const Options& options, RayTransport& transport) : options(options), transport(transport) {}
    int MessageBox(const std::string& caption, const std::string& text, unsigned style) override
    {
        return hooks.messageBox(caption, text, style);
    }
    void SendMainWindow(int command) override { commands.push_back(command); }
    void SecondaryTargetDialog() override { ++secondaryDialogs; }
    void GaugeCreate(const std::string& caption) override { gauge.push_back("create " + caption); }
    void GaugeStart() override { gauge.push_back("start"); }
    void GaugeMessage(const std::string& text) override { gauge.push_back(text); }
    void GaugePercent(int percent) override { gauge.push_back(std::to_string(percent) + " %"); }
    void GaugeClose() override { gauge.push_back("close"); }
    McRunWindow* NewWindow(int plotKind) override
    {
        windows.push_back(std::make_unique<ScriptedWindow>(options, transport));
        kinds.push_back(plotKind);
        return windows.back().get();
    }
    McRunWindow* PreviousWindow() override { return previous; }
    void RememberWindow(McRunWindow& window) override { previous = &window; }
    bool Escape() override { return false; }
    UserHooks& Hooks() override { return hooks; }

    const Options& options;
    RayTransport& transport;
    ScriptedUserHooks hooks;
    std::vector<int> commands;
    int secondaryDialogs = 0;
    std::vector<std::string> gauge;
    std::vector<std::unique_ptr<ScriptedWindow>> windows;
    std::vector<int> kinds;
    McRunWindow* previous = nullptr;
};

struct RunFixture {
    test::SeparatorFixture line;
    Session& session = line.state();
    ScriptedTransport transport;
    ScriptedHost host{session.options, transport};
    std::array<o_gate, 4> gates{};
    RandomGenerator random{4711};
    CalculationContext calc = CalculationContextOf(session);
    McRunContext context{
        calc, session.options, session.windows.previousArea, gates, session.options.rayFile, 0, "",
        "settings", {0, 1e6, {}}, random};
    McRunDialogState dialog;

    RunFixture()
    {
        dialog.fragment = session.lineSetup.settingFragment.get();
        dialog.x = at(kX, line.focalSlits);
        dialog.y = at(kY, line.focalSlits);
    }
    TransPlot_component at(int kind, BLOCK* block)
    {
        const BlockRef r(session.lineSetup, block);
        return TransPlot_component(kind, r, r, r);
    }
    McRunResult run() { return MonteCarloRun(dialog, context, host); }
    CalculatedFragmentStore& store() { return CalculatedFragments(session.calculation); }
    void storeFragment(int Z, int N, int mechanism)
    {
        auto f = std::make_unique<Ccalc>(session.lineSetup, mechanism, Z, N);
        f->SetValuesToOne();
        f->SetMechanism(mechanism);
        store().fragments.push_back(std::move(f));
    }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (const auto& m : host.hooks.messages)
            out.push_back(m.caption + " | " + m.text);
        return out;
    }
};

} // namespace

TEST(MonteCarloRun, RefusalsOpenNoWindow)
{
    struct Row {
        const char* what;
        int mode, xKind, yKind;
        const char* message;   // null: the run goes on to a window
    };
    const Row rows[] = {
        {"deposition on X with an envelope on Y", 0, kDeposition, kEnvelope,
         "check settings! | Energy deposition and envelope modes cannot work with each other!"},
        {"envelope on X with a Range partner", 0, kEnvelope, kRange,
         "check settings! | The envelope mode can work only with some parameters.\nUse one of\nX,X',Y,Y',P,R,\n"
         "A,E,TKE,M,Br,v"},
        {"envelope on X with Brho", 0, kEnvelope, kBrho, nullptr},
        {"no calculated isotopes", 1, kX, kY, "Error! | There are not fragments with calculated transmission!\nCheck file!"},
        {"an empty isotope list", 2, kX, kY, "Error! | There are not fragments the List of isotopes!\nCheck file!"},
        {"an input-rays file without rays", 3, kX, kY, "Error! | There are not rays in the file!\nCheck file!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RunFixture f;
        f.dialog.sourceMode = row.mode;
        f.dialog.x = f.at(row.xKind, f.line.focalSlits);
        f.dialog.y = f.at(row.yKind, f.line.focalSlits);
        const McRunResult r = f.run();
        if (row.message) {
            EXPECT_EQ(r.outcome, McRunOutcome::Refused);
            EXPECT_EQ(f.messages(), std::vector<std::string>{row.message});
            EXPECT_TRUE(f.host.windows.empty());
            EXPECT_EQ(f.host.previous, nullptr);
        } else {
            EXPECT_EQ(r.outcome, McRunOutcome::NewWindow);
            EXPECT_TRUE(f.messages().empty());
            ASSERT_EQ(f.host.kinds, std::vector<int>{kMcPlotEnvelope});
        }
    }
}

TEST(MonteCarloRun, NewWindowOfOneFragment)
{
    RunFixture f;
    f.transport.passed = [](int i, double& x, double& y) {
        x = -3.0 + i % 7;   // -3 .. 3
        y = 10.0 + i % 5;   // 10 .. 14
        return true;
    };
    const McRunResult r = f.run();
    ASSERT_EQ(r.outcome, McRunOutcome::NewWindow);
    ScriptedWindow& w = *f.host.windows.at(0);
    EXPECT_EQ(r.entries, 1);
    EXPECT_EQ(r.accepted, 50);
    EXPECT_EQ(w.plot.kind, kMcPlotTransmission);
    EXPECT_EQ(w.title, f.dialog.fragment->Name(10) + " : Monte Carlo Transmission Plot");
    EXPECT_EQ(w.plot.xTitle, "after \"Focal slits\": X [mm]");
    EXPECT_EQ(w.labels[1], "settings");
    EXPECT_NE(w.labels[2].find("no gates;  Config: SDSWSDSA"), std::string::npos) << w.labels[2];
    // Ranges: the accepted spread widened by half its width on each side.
    EXPECT_DOUBLE_EQ(r.xMin, -6.0);
    EXPECT_DOUBLE_EQ(r.xMax, 6.0);
    EXPECT_DOUBLE_EQ(r.yMin, 8.0);
    EXPECT_DOUBLE_EQ(r.yMax, 16.0);
    EXPECT_DOUBLE_EQ(w.plot.xMin, -6.0);
    // A contour just inside the frame, in use.
    ASSERT_NE(w.plot.contour, nullptr);
    EXPECT_TRUE(w.plot.contour->IsClosed());
    EXPECT_TRUE(w.plot.contour->Contains(-5.9, 8.1));
    EXPECT_FALSE(w.plot.contour->Contains(-5.99, 8.1));
    EXPECT_EQ(w.log, (std::vector<std::string>{"start", "hide", "show", "identification", "stop", "maximized"}));
    EXPECT_EQ(f.host.previous, &w);
    // The gauge of a single fragment is never shown.
    EXPECT_EQ(f.host.gauge, (std::vector<std::string>{"create Isotopes for MC", "close"}));
}

// Nothing accepted: both axes -10000..10000 widened to -20000..20000, then clipped to the quantities' ranges.
TEST(MonteCarloRun, NoAcceptedEventGivesClippedRanges)
{
    RunFixture f;
    f.transport.passed = [](int, double&, double&) { return false; };
    f.dialog.y = f.at(kEnergy, f.line.focalSlits);
    const McRunResult r = f.run();
    ASSERT_EQ(r.outcome, McRunOutcome::NewWindow);
    EXPECT_EQ(r.accepted, 0);
    // The pre-run gives up once more than a tenth of its trials (11 %) went without an accepted ion.
    EXPECT_NEAR(r.trials, 5501, 2);
    EXPECT_EQ(r.xMin, -1000.0);
    EXPECT_EQ(r.xMax, 1000.0);
    EXPECT_EQ(r.yMin, 0.0);
    EXPECT_EQ(r.yMax, 10000.0);
}

TEST(MonteCarloRun, RangeAxisKeepsTheLayerThickness)
{
    RunFixture f;
    f.line.wedge->Material().SetThickness(2.0, 6);   // 2 mm
    f.dialog.y = f.at(kRange, f.line.wedge);
    f.transport.passed = [](int i, double& x, double& y) {
        x = 0.0;
        y = 0.5 + 0.01 * (i % 10);   // every range below 0.6 mm
        return true;
    };
    const McRunResult r = f.run();
    ASSERT_EQ(r.outcome, McRunOutcome::NewWindow);
    // The maximum becomes 2 mm before the widening by half the width (2 - 0.5) / 2.
    EXPECT_NEAR(r.yMax, 2.0 + 0.75, 1e-9);
    EXPECT_EQ(r.yMin, 0.0);   // 0.5 - 0.75, clipped at the Range's 0
    EXPECT_NEAR(f.host.windows[0]->plot.yBandCentre, 1.0, 1e-9);   // lines at 0 and 2 mm
}

TEST(MonteCarloRun, IsotopeListSkipsNegligibleCrossSectionsButCountsThem)
{
    RunFixture f;
    Ccalc fragment(f.session.lineSetup, 0, 14, 28);   // 42Si: mb from projectile fragmentation
    fragment.SetValuesToOne();
    fragment.SetMechanism(0);
    AddToSecondFragmentStore(f.store(), fragment);
    fragment.SetZN(20, 60);                           // 80Ca: far beyond any cross section
    AddToSecondFragmentStore(f.store(), fragment);
    f.dialog.sourceMode = 2;
    const McRunResult r = f.run();
    ASSERT_EQ(r.outcome, McRunOutcome::NewWindow);
    ASSERT_EQ(r.entries, 1);
    EXPECT_EQ(f.host.windows[0]->plot.GetTransPlot(0)->Fragment()->GetZ(), 14);
    // The gauge counts both.
    EXPECT_EQ(f.host.gauge, (std::vector<std::string>{"create Isotopes for MC", "start", "0 %",
                                                     "Construction: 1 from 2", "50 %", "close"}));
}

// Entries that make no rays are left out of the window and counted in its third label line; any other
// failure closes the window.
TEST(MonteCarloRun, PreparationResults)
{
    RunFixture f;
    f.storeFragment(14, 28, 0);
    f.storeFragment(14, 29, 8);   // ISOL
    f.storeFragment(14, 30, 0);
    f.storeFragment(14, 31, 0);
    f.dialog.sourceMode = 1;
    f.transport.prepare = [](const MC_TransPlot& e) {
        return e.Fragment()->GetMechanism() == 8 ? kPrepareNoRaySource : kPrepareReady;
    };
    McRunResult r = f.run();
    ASSERT_EQ(r.outcome, McRunOutcome::NewWindow);
    EXPECT_EQ(r.entries, 4);
    EXPECT_EQ(r.leftOut, 1);
    TMyPlot& plot = f.host.windows[0]->plot;
    ASSERT_EQ(plot.GetTransPlotCount(), 3);
    EXPECT_EQ(plot.GetTransPlot(1)->Fragment()->GetN(), 30);
    EXPECT_NE(f.host.windows[0]->labels[2].find("Left out: 1 isotope(s) without rays"), std::string::npos);
    // With N = 3 the pre-run draws every entry and accepts its 50 events.
    EXPECT_EQ(r.accepted, 50);
    EXPECT_LT(r.trials, 60);

    f.transport.prepare = [](const MC_TransPlot&) { return kPrepareNoFragment; };
    r = f.run();
    EXPECT_EQ(r.outcome, McRunOutcome::InitFailed);
    EXPECT_EQ(f.host.windows[1]->log.back(), "close");
    EXPECT_EQ(f.host.previous, f.host.windows[0].get());   // the failed window is not remembered
}

TEST(MonteCarloRun, RaysFlagReachesOnlyANewWindow)
{
    RunFixture f;
    f.dialog.writeRays = 1;
    ASSERT_EQ(f.run().outcome, McRunOutcome::NewWindow);
    EXPECT_EQ(f.host.windows[0]->plot.GetTransPlot(0)->rayFileFlag, 1);
    EXPECT_EQ(f.host.windows[0]->plot.GetTransPlot(0)->rayFile, &f.session.options.rayFile);
    EXPECT_EQ(f.dialog.writeRays, 0);

    // Added to the previous window: no rays settings, no flag, no new window, no pre-run.
    f.dialog.writeRays = 1;
    f.dialog.addToPrevious = true;
    const McRunResult added = f.run();
    EXPECT_EQ(added.outcome, McRunOutcome::AddedToPrevious);
    EXPECT_EQ(f.host.windows.size(), 1u);
    EXPECT_EQ(f.host.windows[0]->plot.GetTransPlot(0)->rayFileFlag, 0);
    EXPECT_EQ(f.host.windows[0]->plot.GetTransPlot(0)->rayFile, nullptr);
    EXPECT_EQ(added.trials, 0);
    EXPECT_EQ(f.host.windows[0]->log.back(), "maximized");

    // The next plain run writes no rays.
    f.dialog.addToPrevious = false;
    f.dialog.writeRays = 0;
    ASSERT_EQ(f.run().outcome, McRunOutcome::NewWindow);
    EXPECT_EQ(f.host.windows[1]->plot.GetTransPlot(0)->rayFileFlag, 0);
}

TEST(MonteCarloRun, SecondaryTargetWantsTheDispersionMethod)
{
    struct Row {
        const char* what;
        int answer;
        McRunOutcome outcome;
        std::vector<int> commands;
        int method;
    };
    const Row rows[] = {
        {"declined", IDNO, McRunOutcome::Stopped, {}, 0},
        {"accepted: switched, rates cleared, options shown, no run", IDYES, McRunOutcome::SecondaryTargetSet,
         {26203, 26208}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RunFixture f;
        f.session.options.secondaryTarget.method = 0;
        f.storeFragment(14, 28, 10);   // produced in the second secondary target
        f.dialog.sourceMode = 1;
        f.host.hooks.answers = {row.answer};
        EXPECT_EQ(f.run().outcome, row.outcome);
        ASSERT_EQ(f.host.hooks.messages.size(), 1u);
        EXPECT_EQ(f.host.hooks.messages[0].caption, "Fragment production in materials");
        EXPECT_EQ(f.host.commands, row.commands);
        EXPECT_EQ(f.session.options.secondaryTarget.method, row.method);
        EXPECT_EQ(f.host.secondaryDialogs, row.answer == IDYES ? 1 : 0);
        EXPECT_TRUE(f.host.windows.empty());
    }
}

TEST(MonteCarloRun, PreRunIndexDraw)
{
    // r = floor(u * 32768): the top of the scale gives j = n, which skips the trial.
    EXPECT_EQ(McPreRunIndex(0.0001, 3), 0u);
    EXPECT_EQ(McPreRunIndex(0.5, 3), 1u);
    EXPECT_EQ(McPreRunIndex(32767.5 / 32768.0, 3), 3u);
    EXPECT_EQ(McPreRunIndex(0.9999, 1), 0u);
    // Over many draws every entry of three is chosen about equally and few trials are skipped.
    RandomGenerator gen(99);
    std::array<int, 4> counts{};
    for (int i = 0; i < 30000; ++i)
        ++counts[std::min(McPreRunIndex(gen.uniform(), 3), 3u)];
    for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(counts[static_cast<std::size_t>(j)], 10000, 400);
    EXPECT_LT(counts[3], 10);
}
