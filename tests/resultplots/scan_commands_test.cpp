// The scan commands without the main window: the program's own services on the separator line (42Si
// through dipole - wedge - dipole), a window that only records what it was asked, and the silent
// calculation steps. The rigidity scan finds the rigidity the line is tuned to, the pressure scan reads the
// fragment at a gas-filled separator, and every way out gives back the line, the options and the fragments
// the user had calculated before.
#include "resultplots/brho_scan_command.h"
#include "resultplots/gas_scan_command.h"
#include "resultplots/optimal_target_command.h"
#include "resultplots/target_wedge_command.h"

#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BeamLine.h"
#include "beamline/BLOCK_GFS.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/recording_scan_window.h"
#include "support/separator_fixture.h"
#include "support/test_support.h"
#include "transport/CalculatedFragmentStore.h"
#include "views/calculation_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace zefo;

namespace {

class RecordingBrhoWindow : public test::RecordingScanWindow<BrhoScanWindow> {
public:
    std::function<bool(BrhoScanRecord&)> answer = [](BrhoScanRecord&) { return true; };
    BrhoScanRecord asked{};
    std::optional<BrhoScanResult> shown;
    std::string shownName;

    bool AskScanSettings(BrhoScanRecord& record) override
    {
        calls.push_back("ask");
        const bool ok = answer(record);
        asked = record;
        return ok;
    }
    void ShowScan(const BrhoScanResult& result, const std::string& name, const ScanRectangle&, bool) override
    {
        calls.push_back("show");
        shown = result;
        shownName = name;
    }
};

// The silent steps with the status texts recorded.
class RecordingSteps : public ProgramCalculationSteps {
public:
    using ProgramCalculationSteps::ProgramCalculationSteps;
    std::vector<std::string> statusTexts;
    void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
};

// One command on the separator line: the silent steps, the command's recording window and the message
// boxes and sounds recorded.
template <class Window>
struct CommandOnSeparator {
    test::SeparatorFixture line;
    Session& s = line.state();
    RecordingSteps steps{s};
    Window window;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
};

// The separator with one fragment of the user's already in the store, and the scan asked over +-6 % of the
// first dipole's rigidity, 16 points, without the background rectangle.
struct ScanOnSeparator : CommandOnSeparator<RecordingBrhoWindow> {
    BrhoScanRecord record{};
    ScanResults results;
    double d1_Tm = 0.0, d2_Tm = 0.0;
    int userEntries = 0;
    double userRateSum = 0.0;

    ScanOnSeparator()
    {
        s.options.values.TargetOptimization_NPforOptimalTargetPlot = 16;
        d1_Tm = line.D1->GetRigidity();
        d2_Tm = line.D2->GetRigidity();
        record.brhoMin_Tm = 0.94 * d1_Tm;
        record.brhoMax_Tm = 1.06 * d1_Tm;
        record.area = {0, 0, 0, 0, 0, 0};   // the command fills the corners; no background
        // The user's own calculation of the setting fragment, which the scan must leave in the store.
        SelectedFragment(s.lineSetup).Assign(*s.lineSetup.settingFragment);
        steps.CalculateChargeStatesTransmission(0, 0);
        const CalculatedFragmentStore& store = CalculatedFragments(s.calculation);
        userEntries = store.Top() + 1;
        userRateSum = store.rateSum;
    }

    bool run() { return BrhoScanCommand(s, steps, window).Run(record, results); }

    // Whatever way the command ended, the line, the options and the user's results are as before.
    void expectGivenBack(double thresholdBefore) const
    {
        EXPECT_EQ(line.D1->GetRigidity(), d1_Tm);
        EXPECT_EQ(line.D2->GetRigidity(), d2_Tm);
        EXPECT_EQ(s.options.option.Display_threshold, thresholdBefore);
        EXPECT_FALSE(s.calculation.StopFlag);
        const CalculatedFragmentStore& store = CalculatedFragments(s.calculation);
        EXPECT_EQ(store.Top() + 1, userEntries);
        EXPECT_EQ(store.rateSum, userRateSum);
        EXPECT_EQ(s.lineSetup.settingFragment->GetZ(), test::SeparatorFixture::kFragmentZ);
        EXPECT_EQ(s.lineSetup.settingFragment->GetN(), test::SeparatorFixture::kFragmentN);
        EXPECT_EQ(window.openRuns, 0);
    }
};

TEST(BrhoScanCommand, FindsTheTunedRigidityAndGivesEverythingBack)
{
    ScanOnSeparator scan;
    ASSERT_GT(scan.userEntries, 0) << "42Si passes the tuned separator";
    const double threshold = scan.s.options.option.Display_threshold;

    ASSERT_TRUE(scan.run());

    EXPECT_EQ(scan.window.calls, test::WindowsOfAScan("Brho Scanning Plot"));
    ASSERT_FALSE(scan.steps.statusTexts.empty());
    const std::string name = scan.s.lineSetup.settingFragment->Name();
    EXPECT_EQ(scan.steps.statusTexts.front(), "Brho scanning for " + name + " .....  ESC - abort");
    EXPECT_EQ(scan.steps.statusTexts.back(), "");
    // The question was asked on the setting fragment's own corner, the background switches kept.
    EXPECT_EQ(scan.window.asked.area[ScanArea::kFirstZ], 1);
    EXPECT_EQ(scan.window.asked.area[ScanArea::kFirstN], 0);
    EXPECT_EQ(scan.window.asked.area[ScanArea::kSecondZ], test::SeparatorFixture::kFragmentZ);
    EXPECT_EQ(scan.window.asked.area[ScanArea::kSecondN], test::SeparatorFixture::kFragmentN);
    EXPECT_EQ(scan.window.percents.size(), 17u);

    // The line is tuned to 42Si's central momentum: the rate peaks there, within the dispersive slits'
    // acceptance, and falls towards both ends of the grid.
    ASSERT_TRUE(scan.window.shown.has_value());
    const BrhoScanResult& r = *scan.window.shown;
    ASSERT_TRUE(r.optimum_Tm.has_value());
    EXPECT_NEAR(*r.optimum_Tm, scan.d1_Tm, 0.02 * scan.d1_Tm);
    EXPECT_GT(r.weights[0], 0.0);
    EXPECT_LT(r.setting.GetBin(0), 0.5);
    EXPECT_LT(r.setting.GetBin(16), 0.5);
    EXPECT_EQ(scan.window.shownName, name);
    EXPECT_DOUBLE_EQ(scan.results.OptimalBrhoValue, *r.optimum_Tm);
    EXPECT_GT(scan.results.OptimalTargetValue, 0.0);

    scan.expectGivenBack(threshold);
}

TEST(BrhoScanCommand, EscapeStopsWithoutOptimumAndGivesEverythingBack)
{
    ScanOnSeparator scan;
    scan.window.escapeAtPoll = 4;
    const double threshold = scan.s.options.option.Display_threshold;

    ASSERT_TRUE(scan.run());

    ASSERT_TRUE(scan.window.shown.has_value());
    EXPECT_TRUE(scan.window.shown->stopped);
    EXPECT_FALSE(scan.window.shown->optimum_Tm.has_value());
    EXPECT_EQ(scan.results.OptimalBrhoValue, -777.0);
    scan.expectGivenBack(threshold);
}

// The ways out before the scan starts: nothing is opened, calculated or changed on the line.
TEST(BrhoScanCommand, RefusedBeforeTheScanTouchesNothing)
{
    struct Case {
        const char* name;
        bool answerOk;
        bool chooseBeam;
        const char* message;   // the message box expected, or null
    };
    const Case cases[] = {
        {"question cancelled", false, false, nullptr},
        {"the beam chosen", true, true, "Error!: You have chosen the beam for the Brho scan!\nChoose a fragment of it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanOnSeparator scan;
        const double threshold = scan.s.options.option.Display_threshold;
        scan.window.answer = [&scan, &c](BrhoScanRecord&) {
            if (c.chooseBeam)
                SelectedFragment(scan.s.lineSetup).AssignFullyStripped(*scan.s.lineSetup.projectile);
            return c.answerOk;
        };

        EXPECT_FALSE(scan.run());

        EXPECT_EQ(scan.window.calls, std::vector<std::string>{"ask"});
        EXPECT_TRUE(scan.steps.statusTexts.empty());
        if (c.message) {
            ASSERT_EQ(scan.hooks.messages.size(), 1u);
            EXPECT_EQ(scan.hooks.messages[0].caption + ": " + scan.hooks.messages[0].text, c.message);
        } else {
            EXPECT_TRUE(scan.hooks.messages.empty());
        }
        EXPECT_EQ(scan.results.OptimalBrhoValue, -777.0);
        scan.expectGivenBack(threshold);
    }
}

class RecordingGasWindow : public test::RecordingScanWindow<GasScanWindow> {
public:
    PressureScanRecord answer{1e-3, 1.0, 0};
    bool cancel = false;
    std::optional<GasScanResult> shown;
    std::vector<double> separatorPressures;   // the separator's pressure at each point, as the plot sees it

    bool AskScanSettings(PressureScanRecord& record) override
    {
        calls.push_back("ask");
        record = answer;
        return !cancel;
    }
    void ShowScan(const GasScanResult& result, const BLOCK_GFS&) override
    {
        calls.push_back("show");
        shown = result;
    }
};

// The separator with a gas-filled separator behind the focal slits (before the cup), in vacuum mode at
// 3 Torr with a rigidity of its own, the line tuned to 42Si through it.
struct GasScanOnSeparator : CommandOnSeparator<RecordingGasWindow> {
    PressureScanRecord record{0.1, 10.0, 0};
    BLOCK_GFS* separator = nullptr;
    double rigidity_Tm = 0.0;

    GasScanOnSeparator()
    {
        separator = static_cast<BLOCK_GFS*>(
            CreateBlock(*s.lineSetup.line, blockkind::kGasFS, "GFS", line.focalSlits));
        line.TuneTo(test::SeparatorFixture::kFragmentZ, test::SeparatorFixture::kFragmentN);
        separator->SetChargeMode(0);
        separator->SetPressure(3.0);
        rigidity_Tm = separator->GetRigidity();
        s.options.values.TargetOptimization_NPforOptimalTargetPlot = 6;
        SelectedFragment(s.lineSetup).Assign(*s.lineSetup.settingFragment);
    }

    bool run() { return GasScanCommand(s, steps, window).Run(record); }

    void expectGivenBack(double thresholdBefore, int chargeStatesBefore) const
    {
        EXPECT_EQ(separator->GetGasPressure(), 3.0);
        EXPECT_EQ(separator->IsGasFilled(), 0);
        EXPECT_EQ(separator->GetRigidity(), rigidity_Tm);
        EXPECT_EQ(s.options.option.Display_threshold, thresholdBefore);
        EXPECT_EQ(s.options.option.Display_ChargeState, chargeStatesBefore);
        EXPECT_FALSE(s.calculation.StopFlag);
        EXPECT_EQ(CalculatedFragments(s.calculation).Top(), -1);
        EXPECT_EQ(s.lineSetup.settingFragment->GetZ(), test::SeparatorFixture::kFragmentZ);
        EXPECT_EQ(s.lineSetup.settingFragment->GetN(), test::SeparatorFixture::kFragmentN);
        EXPECT_EQ(window.openRuns, 0);
    }
};

TEST(GasScanCommand, ScansThePressureAtTheSeparatorAndGivesItBack)
{
    GasScanOnSeparator scan;
    const double threshold = scan.s.options.option.Display_threshold;
    const int chargeStates = scan.s.options.option.Display_ChargeState;

    ASSERT_TRUE(scan.run());

    EXPECT_EQ(scan.window.calls, test::WindowsOfAScan("Gas pressure (GFS) plot"));
    ASSERT_FALSE(scan.steps.statusTexts.empty());
    EXPECT_EQ(scan.steps.statusTexts.front(),
              "Gas pressure for " + scan.s.lineSetup.settingFragment->Name() + " .....  ESC - abort");
    EXPECT_EQ(scan.record.pressureMin_Torr, 1e-3);   // the answer kept for the next call
    ASSERT_TRUE(scan.window.shown.has_value());
    const GasScanResult& r = *scan.window.shown;
    ASSERT_EQ(r.pressures.size(), 7u);
    EXPECT_DOUBLE_EQ(r.pressures.front(), 1e-3);
    EXPECT_NEAR(r.pressures.back(), 1.0, 1e-12);
    // 42Si at about 130 MeV/u is fully stripped in the gas whatever the pressure: its mean charge is 14
    // within the charge-state width at every calculated point, and it gets through at the lowest pressure.
    const std::vector<double>& meanCharge = r.curves[0];
    const std::vector<double>& rate = r.curves[4];
    ASSERT_GT(rate.front(), 0.0);
    EXPECT_NEAR(meanCharge.front(), 14.0, 0.5);
    scan.expectGivenBack(threshold, chargeStates);
}

TEST(GasScanCommand, RefusedBeforeTheScanTouchesNothing)
{
    struct Case {
        const char* name;
        bool cancel;
        int separator;   // the position the answer names among the gas-filled separators
    };
    const Case cases[] = {{"question cancelled", true, 0}, {"no such separator", false, 1}, {"none chosen", false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GasScanOnSeparator scan;
        const double threshold = scan.s.options.option.Display_threshold;
        const int chargeStates = scan.s.options.option.Display_ChargeState;
        scan.window.cancel = c.cancel;
        scan.window.answer.separator = c.separator;

        EXPECT_FALSE(scan.run());

        EXPECT_EQ(scan.window.calls, std::vector<std::string>{"ask"});
        EXPECT_TRUE(scan.steps.statusTexts.empty());
        scan.expectGivenBack(threshold, chargeStates);
    }
}

class RecordingTargetWedgeWindow : public test::RecordingScanWindow<TargetWedgeWindow> {
public:
    bool settingsOk = true;
    int clearedRates = 0;
    CalculationState* calculation = nullptr;   // the store the rates are cleared from, as the program's are
    std::vector<std::string> logs;
    std::optional<TargetWedgeResult> maps;

    bool AskFragment(std::array<int, 3>&) override
    {
        calls.push_back("ask");
        return true;
    }
    bool AskSettings(bool) override
    {
        calls.push_back("settings");
        return settingsOk;
    }
    void MenuTextsChanged() override { calls.push_back("menus"); }
    TargetWedgeWindowSteps LineWindowSteps() override
    {
        TargetWedgeWindowSteps steps;
        steps.clearRates = [this] {
            ++clearedRates;
            ClearCalculatedFragments(*calculation);
        };
        return steps;
    }
    void ShowLog(const std::string& path) override
    {
        calls.push_back("log");
        logs.push_back(path);
    }
    void ShowMaps(const TargetWedgeResult& result, const std::array<std::string, 3>&) override
    {
        calls.push_back("maps");
        maps = result;
    }
};

// The separator with a 2 x 2 grid of target (0.5 and 1.5 g/cm2) and wedge (300 and 700 mg/cm2) around
// 42Si, the statistics file in a scratch results folder.
struct TargetWedgeOnSeparator : CommandOnSeparator<RecordingTargetWedgeWindow> {
    test::TempDir folder;
    double target_mgcm2 = 0.0, wedge_mgcm2 = 0.0;

    TargetWedgeOnSeparator()
    {
        s_datatw_options& tw = s.options.dataTW;
        tw.Tmin = 500.0, tw.Tmax = 1500.0, tw.T_N = 2;
        tw.Wmin = 300.0, tw.Wmax = 700.0, tw.W_N = 2;
        tw.dP = 1, tw.dN = 1;
        tw.mode = 0, tw.wedge1 = 0, tw.keepBlock = 0;
        s.options.paths.folderResults = folder.path().string() + "/";
        s.options.paths.targetWedgeLog = "tw.fit";
        window.calculation = &s.calculation;
        target_mgcm2 = s.lineSetup.line->TargetBlock()->Material().GetThicknessUnit3();
        wedge_mgcm2 = line.wedge->Material().GetThicknessUnit3();
    }
    bool run() { return TargetWedgeCommand(s, steps, window).Run(true, ""); }
    std::string logPath() const { return (folder.path() / "tw.fit").string(); }
    void expectGivenBack() const
    {
        EXPECT_EQ(s.lineSetup.line->TargetBlock()->Material().GetThicknessUnit3(), target_mgcm2);
        EXPECT_EQ(line.wedge->Material().GetThicknessUnit3(), wedge_mgcm2);
        EXPECT_FALSE(s.calculation.StopFlag);
        EXPECT_EQ(window.openRuns, 0);
        EXPECT_EQ(s.lineSetup.settingFragment->GetZ(), test::SeparatorFixture::kFragmentZ);
        EXPECT_EQ(s.lineSetup.settingFragment->GetN(), test::SeparatorFixture::kFragmentN);
    }
};

TEST(TargetWedgeCommand, GridOnTheSeparatorWritesTheStatisticsAndGivesTheLineBack)
{
    TargetWedgeOnSeparator run;

    ASSERT_TRUE(run.run());

    const std::vector<std::string> expected = {"ask", "begin command", "settings", "begin run",
                                               "progress Target & Wedge", "end progress", "end run", "log",
                                               "maps", "finished", "end command"};
    EXPECT_EQ(run.window.calls, expected);
    EXPECT_EQ(run.window.percents.empty(), false);
    EXPECT_EQ(run.window.logs, std::vector<std::string>{run.logPath()});
    EXPECT_TRUE(std::filesystem::exists(run.logPath()));
    ASSERT_TRUE(run.window.maps.has_value());
    const TargetWedgeResult& r = *run.window.maps;
    ASSERT_EQ(r.rate.size(), 4u);
    // Points k = ix * 2 + iy: at either target the thicker wedge gives a purer, weaker 42Si.
    for (std::size_t thin : {0u, 2u}) {
        SCOPED_TRACE(thin);
        EXPECT_GT(r.purity[thin + 1], r.purity[thin]);
        EXPECT_LT(r.rate[thin + 1], r.rate[thin]);
    }
    EXPECT_EQ(run.window.clearedRates, 5);   // before each point's area, and the guard after the last
    EXPECT_TRUE(run.hooks.messages.empty());
    run.expectGivenBack();
}

// The ways out after the questions: the settings refused, or a wedge the settings name that the line lacks.
TEST(TargetWedgeCommand, RefusedSettingsOrAMissingWedgeTouchNothing)
{
    struct Case {
        const char* name;
        bool settingsOk;
        int wedge1;
    };
    const Case cases[] = {{"settings cancelled", false, 0}, {"no second wedge in the line", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TargetWedgeOnSeparator run;
        run.window.settingsOk = c.settingsOk;
        run.s.options.dataTW.wedge1 = c.wedge1;

        EXPECT_FALSE(run.run());

        const std::vector<std::string> expected = {"ask", "begin command", "settings", "end command"};
        EXPECT_EQ(run.window.calls, expected);
        EXPECT_FALSE(std::filesystem::exists(run.logPath()));
        run.expectGivenBack();
    }
}

class RecordingOptimalTargetWindow : public test::RecordingScanWindow<OptimalTargetWindow> {
public:
    bool variableOk = true;
    std::optional<OptimalTargetResult> shown;
    std::vector<bool> quietPlots;

    bool AskVariable(int& variable, BLOCK*& keep) override
    {
        calls.push_back("variable");
        variable = kOptimalThickness;
        keep = nullptr;
        return variableOk;
    }
    bool AskFragment(std::array<int, 3>&) override
    {
        calls.push_back("fragment");
        return true;
    }
    void OpenPlots(const std::string& title, bool, bool quiet, bool) override
    {
        calls.push_back("plots " + title);
        quietPlots.push_back(quiet);
    }
    void ClosePlots() override { calls.push_back("close plots"); }
    void ShowResult(OptimalTargetResult& result, const std::string&, bool, const Compound&, const Compound&) override
    {
        calls.push_back("show");
        shown = result;
    }
    void CloseSidePlots() override { calls.push_back("close side plots"); }
    void CloseRatesAfterBatchPause(bool) override { calls.push_back("close rates"); }
    void Wait(int) override {}
    void ShowChargeStateResults(Creglage&, Creglage&, double, double, int&) override
    {
        calls.push_back("charge states");
    }
};

// The optimal target of 42Si on the separator, 16 points, the interactive command or the batch call.
struct OptimalTargetOnSeparator : CommandOnSeparator<RecordingOptimalTargetWindow> {
    OptimalTargetModule module;
    ScanResults results;
    double target_mgcm2 = 0.0;

    OptimalTargetOnSeparator()
    {
        s.options.values.TargetOptimization_NPforOptimalTargetPlot = 16;
        target_mgcm2 = s.lineSetup.line->TargetBlock()->Material().GetThicknessUnit3();
    }
    bool run() { return OptimalTargetCommand(s, steps, window).Run(module, results); }
};

TEST(OptimalTargetCommand, InteractiveAndBatchSearchesFindTheInnerOptimumAndGiveTheTargetBack)
{
    struct Case {
        const char* name;
        int step;
        std::vector<std::string> windows;
    };
    const std::string title = "Optimal target plot";
    const Case cases[] = {
        {"interactive", kOptimalTargetInteractive,
         {"variable", "fragment", "begin command", "begin run", "plots " + title, "progress " + title,
          "end progress", "show", "end run", "finished", "end command"}},
        {"batch", kOptimalTargetBatch,
         {"begin run", "plots " + title, "progress " + title, "end progress", "show", "end run",
          "close side plots", "close rates", "finished"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OptimalTargetOnSeparator search;
        search.module.OptimalTargetStep = c.step;

        ASSERT_TRUE(search.run());

        EXPECT_EQ(search.window.calls, c.windows);
        EXPECT_EQ(search.window.quietPlots, std::vector<bool>{c.step == kOptimalTargetBatch});
        EXPECT_EQ(search.module.OptimalTargetStep, kOptimalTargetInteractive);
        ASSERT_TRUE(search.window.shown.has_value());
        const OptimalTargetResult& r = *search.window.shown;
        // The rate rises and falls: the optimum inside the grid, and what the batch command reads.
        EXPECT_GT(r.optimum, r.gridMin + (r.gridMax - r.gridMin) / 16);
        EXPECT_LT(r.optimum, r.gridMax - (r.gridMax - r.gridMin) / 16);
        EXPECT_EQ(search.results.OptimalTargetValue, r.targetValue);
        EXPECT_EQ(search.s.lineSetup.line->TargetBlock()->Material().GetThicknessUnit3(), search.target_mgcm2);
        EXPECT_EQ(search.window.openRuns, 0);
        ASSERT_FALSE(search.steps.statusTexts.empty());
        EXPECT_EQ(search.steps.statusTexts.back(), "");
    }
}

TEST(OptimalTargetCommand, CancelledModeQuestionSearchesNothing)
{
    OptimalTargetOnSeparator search;
    search.window.variableOk = false;
    search.results.OptimalTargetValue = 123.0;

    EXPECT_FALSE(search.run());

    EXPECT_EQ(search.window.calls, std::vector<std::string>{"variable"});
    EXPECT_EQ(search.results.OptimalTargetValue, 123.0);
    EXPECT_EQ(search.s.lineSetup.line->TargetBlock()->Material().GetThicknessUnit3(), search.target_mgcm2);
}

} // namespace
