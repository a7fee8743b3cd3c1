// The RF separator optimisation command without the main window: the separator line with an RF separator,
// the scripted 2 x 2 grid behind the scan, a window that only records what it was asked and the log in a
// scratch working folder. The log holds the figures worked out by hand, the maps come only after a whole
// valid scan, a folder that cannot take the log is told before the scan, and the separator, the stop flag
// and the rates are given back on every way out.
#include "dialogs/optics/rf_scan_command.h"

#include "beamline/BLOCK_Kicker.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/recording_scan_window.h"
#include "support/test_support.h"
#include "views/calculation_commands.h"

#include "rf_scan_script.h"
#include "rf_separator_blocks.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace zefo;

namespace {

class RecordingRfWindow : public test::RecordingScanWindow<RfScanWindow> {
public:
    std::vector<std::string> logs;   // the paths of the logs shown
    std::optional<std::array<std::string, 3>> mapLabels;
    int clearedRates = 0, setupRefreshes = 0;
    BLOCK_Kicker* servedBlock = nullptr;
    int areas = 0;   // area calculations of the scripted line

    TargetWedgeWindowSteps LineWindowSteps() override
    {
        TargetWedgeWindowSteps steps;
        steps.clearRates = [this] { ++clearedRates; };
        steps.refreshSetupPanel = [this] { ++setupRefreshes; };
        return steps;
    }
    std::unique_ptr<RfScanServices> ReplacedServices(BLOCK_Kicker& block) override
    {
        servedBlock = &block;
        auto scripted = std::make_unique<test::ScriptedRfLine>(&block, test::ReferenceRfRates());
        scripted->during = [this](int area) { areas = area; };
        return scripted;
    }
    void ShowLog(const std::string& path) override
    {
        calls.push_back("log");
        logs.push_back(path);
    }
    void ShowMaps(const RfScanResult&, const std::array<std::string, 3>& labels) override
    {
        calls.push_back("maps");
        mapLabels = labels;
    }
};

struct RfScanOnSeparator {
    test::SeparatorFixture separator;
    Session& s = separator.state();
    BLOCK_Kicker& block = test::AddRfSeparator(separator);
    ProgramCalculationSteps steps{s};
    RecordingRfWindow window;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    test::TempDir folder;
    double phaseBefore = 0.0;

    RfScanOnSeparator()
    {
        s.options.dataTW = test::ReferenceRfSettings();
        block.SetTuningMode(0);   // the phase shift is scanned
        block.Rf().SetPhaseShift(45.0);
        s.options.paths.folderFiles = (folder.path() / "work").string() + "/";
        phaseBefore = block.Rf().GetPhaseShift();
    }
    bool run(BLOCK_Kicker* scanned) { return RfScanCommand(s, steps, window).Run(scanned); }
    std::string logPath() const { return (folder.path() / "work" / "RF_optimization.fit").string(); }
    void expectGivenBack() const
    {
        EXPECT_EQ(block.Rf().GetPhaseShift(), phaseBefore);
        EXPECT_FALSE(s.calculation.StopFlag);
        EXPECT_EQ(window.openRuns, 0);
    }
};

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RfScanCommand, WholeScanWritesTheLogAndShowsItAndTheMaps)
{
    RfScanOnSeparator scan;
    scan.s.calculation.StopFlag = true;   // an ESC from before the command does not stop the scan

    ASSERT_TRUE(scan.run(&scan.block));

    const std::vector<std::string> expected = {"begin command", "begin run", "progress RF separator optimization",
                                               "end progress", "end run", "log", "maps", "end command"};
    EXPECT_EQ(scan.window.calls, expected);
    EXPECT_EQ(scan.window.servedBlock, &scan.block);
    EXPECT_EQ(scan.window.areas, 4);
    EXPECT_EQ(fileText(scan.logPath()), test::kReferenceRfLog);
    EXPECT_EQ(scan.window.logs, std::vector<std::string>{scan.logPath()});
    ASSERT_TRUE(scan.window.mapLabels.has_value());
    EXPECT_FALSE((*scan.window.mapLabels)[0].empty());
    // The rates of the scan's last point are cleared from the views after the scan.
    EXPECT_EQ(scan.window.clearedRates, 1);
    EXPECT_EQ(scan.window.setupRefreshes, 1);
    EXPECT_TRUE(scan.hooks.messages.empty());
    // The background rectangle is the fragment's Z +- 1, N +- 2.
    const WindowFlags::AreaCorner upper = scan.s.windows.previousArea[0];
    EXPECT_EQ(upper.Z, test::SeparatorFixture::kFragmentZ + 1);
    EXPECT_EQ(upper.N, test::SeparatorFixture::kFragmentN + 2);
    scan.expectGivenBack();
}

TEST(RfScanCommand, UnwritableLogFolderIsToldAndTheScanRunsWithoutTheLog)
{
    RfScanOnSeparator scan;
    // A file where the working folder should be: neither the folder nor the log can be made.
    test::WriteFile(scan.folder.path() / "work", "not a folder");

    ASSERT_TRUE(scan.run(&scan.block));

    ASSERT_EQ(scan.hooks.messages.size(), 1u);
    EXPECT_EQ(scan.hooks.messages[0].caption, "RF separator optimization");
    EXPECT_EQ(scan.hooks.messages[0].text, "Error of file creation!");
    EXPECT_TRUE(scan.window.logs.empty());
    EXPECT_TRUE(scan.window.mapLabels.has_value());
    scan.expectGivenBack();
}

TEST(RfScanCommand, EscapeOrNoSeparatorShowsNoMaps)
{
    {
        SCOPED_TRACE("ESC at the second point");
        RfScanOnSeparator scan;
        scan.window.escapeAtPoll = 2;
        ASSERT_TRUE(scan.run(&scan.block));
        EXPECT_FALSE(scan.window.mapLabels.has_value());
        EXPECT_LT(scan.window.areas, 4);
        scan.expectGivenBack();
    }
    {
        SCOPED_TRACE("no separator chosen");
        RfScanOnSeparator scan;
        EXPECT_FALSE(scan.run(nullptr));
        EXPECT_TRUE(scan.window.calls.empty());
        EXPECT_FALSE(std::filesystem::exists(scan.logPath()));
        scan.expectGivenBack();
    }
}

} // namespace
