// The rigidity scan as the user meets it: the program's own question, progress window and plot window,
// with a fake line behind the scan (a fragment transmitted around 3.1 Tm) or the program's own line.
#include "app/app_fixture.h"

#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/QtUserHooks.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_test_support.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "resultplots/brho_scan.h"
#include "selection/ui/TCNscanDlg.h"
#include "session/Session.h"
#include "support/screenshot.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/reference_momenta.h"
#include "transport/transport_in_force.h"
#include "views/calculation_commands.h"
#include "views/ui/TMyGauge.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr int kCmBrhoScanning = 29707;

void click(QWidget* dlg, int id)
{
    QWidget* button = FindControl(dlg, id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

// The scan's question answered with the Brho limits.
void answerScanQuestion(const char* low, const char* high)
{
    WhenModalShows([low, high](QWidget* modal) {
        typeOver(modal, TCNscanDlg::kMinimum, low);
        typeOver(modal, TCNscanDlg::kMaximum, high);
        click(modal, IDOK);
    });
}

// A line whose fragment passes around 3.1 Tm; `during(call)` runs inside each calculation, where the user
// acts while the scan goes on.
class PeakedLine : public ScanServices {
public:
    explicit PeakedLine(std::function<void(int)> during) : m_during(std::move(during)) {}
    bool HasScannedBlock() override { return true; }
    void SetScannedRigidity(double brho) override { m_brho = brho; }
    SettingFragmentRates TransmitSettingFragment() override
    {
        ++m_calls;
        if (m_during)
            m_during(m_calls);
        const double u = (m_brho - 3.1) / 0.3;
        return {true, 1000.0 * std::exp(-0.5 * u * u), 1500.0 * std::exp(-0.5 * u * u)};
    }
    void CalculateArea() override {}
    void CalculatePrimaryBeam() override {}
    double StoreRateSum() override { return 10.0; }

private:
    std::function<void(int)> m_during;
    double m_brho = 0.0;
    int m_calls = 0;
};

// The running program's hooks (ESC, the progress window) with the message boxes recorded.
class RecordingQtHooks : public QtUserHooks {
public:
    std::vector<std::string> boxes;   // "caption: text"
    int messageBox(const std::string& caption, const std::string& text, unsigned) override
    {
        boxes.push_back(caption + ": " + text);
        return IDOK;
    }
};

struct ScanProgram {
    StartedProgram p;
    RecordingQtHooks hooks;
    ScopedUserHooks installed{hooks};
    std::function<void(int)> during;
    double now = 0.0;

    ScanProgram()
    {
        // A fragment that is not the beam, so that the scan runs.
        Session& s = p.session();
        const Cproj& beam = *s.lineSetup.projectile;
        s.lineSetup.settingFragment->SetNucleusFullyStripped(beam.GetZ() - 2, beam.GetN() - 3, beam.GetZ() - 2);
        p.window()->scanServices = [this] { return std::make_unique<PeakedLine>(during); };
        p.window()->scanClock = [this] { return now; };
    }
};

TGraph* scanWindow()
{
    for (TGraph* g : Visible<TGraph>())
        if (g->windowTitle().contains("Brho Scanning Plot"))
            return g;
    return nullptr;
}

} // namespace

TEST(BrhoScanCommand, PlotsTheScanWithItsOptimumAndGivesTheSettingsBack)
{
    ScanProgram scan;
    Session& s = scan.p.session();
    s.options.values.TargetOptimization_NPforOptimalTargetPlot = 16;
    const std::string settingBefore = s.lineSetup.settingFragment->Name(4, 0, -1);
    const double thresholdBefore = s.options.option.Display_threshold;
    std::vector<std::string> gaugeTexts;
    std::vector<TMyGauge*> gauges;
    double thresholdDuring = 0.0;
    std::string settingDuring;
    scan.during = [&](int call) {
        scan.now = 5.0 * call;
        thresholdDuring = s.options.option.Display_threshold;
        settingDuring = s.lineSetup.settingFragment->Name(4, 0, -1);
        for (TMyGauge* g : Visible<TMyGauge>()) {
            if (std::find(gauges.begin(), gauges.end(), g) == gauges.end())
                gauges.push_back(g);
        }
    };
    answerScanQuestion("1", "5");   // the question refuses them in reverse order
    ASSERT_TRUE(SendCommand(scan.p.frame(), kCmBrhoScanning));

    // One progress window for the whole scan, updated in place.
    EXPECT_EQ(gauges.size(), 1u);
    EXPECT_DOUBLE_EQ(thresholdDuring, 1e-20);
    TGraph* graph = scanWindow();
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(graph->Plot(0), nullptr);
    const double optimum = scan.p.window()->scanResults.OptimalBrhoValue;
    EXPECT_NEAR(optimum, 3.1, 4.0 / 16);
    EXPECT_EQ(s.options.option.Display_threshold, thresholdBefore);
    EXPECT_EQ(s.lineSetup.settingFragment->Name(4, 0, -1), settingBefore);
    EXPECT_EQ(CalculatedFragments().Top(), -1);
    EXPECT_DOUBLE_EQ(scan.p.window()->scanSettings.brho.brhoMin_Tm, 1.0);   // the settings stay as given
    EXPECT_TRUE(Visible<TMyGauge>().empty());

    // The window is laid out and draws coloured curves on its plot, not a blank or grey frame.
    const QImage shot = Screenshot(*graph, "brho_scan_plot");
    ASSERT_FALSE(shot.isNull());
    const QRect all(0, 0, shot.width(), shot.height());
    EXPECT_GT(InkIn(shot, all, Qt::white), shot.width() * 4);
    EXPECT_GT(PixelsIn(shot, all, [](const QColor& c) { return c.hsvSaturation() > 120 && c.value() > 60; }), 100);
    graph->close();
}

TEST(BrhoScanCommand, EscapeStopsTheScanWithoutOptimum)
{
    ScanProgram scan;
    Session& s = scan.p.session();
    s.options.values.TargetOptimization_NPforOptimalTargetPlot = 8;
    const double thresholdBefore = s.options.option.Display_threshold;
    int calls = 0;
    scan.during = [&](int call) {
        calls = call;
        if (call == 5)
            QTest::keyClick(scan.p.frame(), Qt::Key_Escape);
    };
    answerScanQuestion("2", "2");
    ASSERT_TRUE(SendCommand(scan.p.frame(), kCmBrhoScanning));
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(scan.p.window()->scanResults.OptimalBrhoValue, -777.0);
    EXPECT_FALSE(s.calculation.StopFlag);
    EXPECT_EQ(s.options.option.Display_threshold, thresholdBefore);
    TGraph* graph = scanWindow();
    ASSERT_NE(graph, nullptr);
    graph->close();
}

TEST(BrhoScanCommand, TheBeamAsFragmentIsRefused)
{
    ScanProgram scan;
    Session& s = scan.p.session();
    s.lineSetup.settingFragment->AssignFullyStripped(*s.lineSetup.projectile);
    int calls = 0;
    scan.during = [&](int) { ++calls; };
    answerScanQuestion("1", "5");
    ASSERT_TRUE(SendCommand(scan.p.frame(), kCmBrhoScanning));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(scanWindow(), nullptr);
    EXPECT_EQ(scan.hooks.boxes,
              std::vector<std::string>{"Error!: You have chosen the beam for the Brho scan!\nChoose a fragment of it."});
}

// The program's own line: every rigidity block is given back after the scan.
TEST(BrhoScanCommand, TheProgramLineGetsItsRigiditiesBack)
{
    StartedProgram p;
    Session& s = p.session();
    s.options.values.TargetOptimization_NPforOptimalTargetPlot = 4;
    const Cproj& beam = *s.lineSetup.projectile;
    s.lineSetup.settingFragment->SetNucleusFullyStripped(beam.GetZ() - 1, beam.GetN() - 1, beam.GetZ() - 1);
    UpdateReferenceMomenta();   // the line tuned to the fragment, as the user leaves it
    std::vector<double> before;
    BLOCK* stripper = s.lineSetup.line->StripperBlock();
    const auto settings = [stripper] {
        // The rigidities that are settings of their own; drifts and bunchers show the fragment's momentum.
        std::vector<double> values;
        for (BLOCK* b = NextRigidityBlock(NextEnabledBlock(stripper), false); b;
             b = NextRigidityBlock(NextEnabledBlock(b), false))
            if (b->GetKind() != blockkind::kDrift && b->GetKind() != blockkind::kSolenoid
                && b->GetKind() != blockkind::kRotate && b->GetKind() != blockkind::kRFbuncher)
                values.push_back(static_cast<BLOCK_Optic*>(b)->GetRigidity());
        return values;
    };
    before = settings();
    ASSERT_FALSE(before.empty());
    p.window()->scanSettings.brho.area[ScanArea::kBackgroundRate] = 0;
    answerScanQuestion("1", "3");
    ASSERT_TRUE(SendCommand(p.frame(), kCmBrhoScanning));
    EXPECT_EQ(settings(), before);   // the dipoles and the Wien filter behind them
    EXPECT_EQ(CalculatedFragments().Top(), -1);
    if (TGraph* graph = scanWindow())
        graph->close();
}
