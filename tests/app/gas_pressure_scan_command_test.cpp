// The gas-pressure scan as the user meets it: its question filled in through the keyboard, the progress,
// the window of four plots, and the separator and the line given back; with a fake separator behind the
// scan, and the menu item greyed while the line has no gas-filled separator the scan could work on.
#include "app/app_fixture.h"

#include "base/missing_value.h"
#include "beamline/BLOCK_GFS.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/CalcBlock.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "beamline/line_charge_states.h"
#include "beamline/line_in_force.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/QtUserHooks.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_test_support.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "selection/ui/TCNpresureDlg.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "support/screenshot.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/reference_momenta.h"
#include "transport/transport_in_force.h"
#include "views/ui/TMyGauge.h"

#include <QApplication>
#include <QComboBox>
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

constexpr int kCmGasPressureScan = 21482;
constexpr const char* kCaption = "Gas pressure (GFS) plot";

// The question answered with the pressure limits and the separator chosen in its list.
void answerPressureQuestion(const char* low, const char* high, int separator, std::vector<std::string>* offered)
{
    WhenModalShows([=](QWidget* modal) {
        typeOver(modal, TCNpresureDlg::kMinimum, low);
        typeOver(modal, TCNpresureDlg::kMaximum, high);
        auto* list = FindControl<QComboBox>(modal, TCNpresureDlg::kSeparatorList);
        if (list) {
            for (int i = 0; offered && i < list->count(); ++i)
                offered->push_back(list->itemText(i).toStdString());
            list->setCurrentIndex(separator);
        }
        QTest::mouseClick(FindControl(modal, IDOK), Qt::LeftButton);
    });
}

TGraph* scanWindow()
{
    for (TGraph* g : Visible<TGraph>())
        if (g->windowTitle().contains(kCaption))
            return g;
    return nullptr;
}

// A separator whose fragment passes up to a pressure: the charge falls, the spreads grow with the
// pressure. `during(pressure)` runs at each point, where the user acts while the scan goes on.
class FakeSeparator : public GasScanServices {
public:
    FakeSeparator(BLOCK_GFS& separator, std::function<void(double)> during, double highest_Torr)
        : m_separator(separator), m_during(std::move(during)), m_highest(highest_Torr)
    {
    }
    std::optional<GasPointValues> CalculateAt(double p) override
    {
        m_separator.SetPressure(p);
        if (m_during)
            m_during(p);
        if (p > m_highest)
            return std::nullopt;
        return GasPointValues{14.0 - p, 0.8, 9500.0, 20.0 * (1.0 + p), 1000.0 / (1.0 + p), 2.0 + p, 1.0 + p};
    }

private:
    BLOCK_GFS& m_separator;
    std::function<void(double)> m_during;
    double m_highest;
};

// The running program's hooks (ESC, the progress window) with the message boxes recorded.
class RecordingQtHooks : public QtUserHooks {
public:
    std::vector<std::string> boxes;
    int messageBox(const std::string& caption, const std::string& text, unsigned) override
    {
        boxes.push_back(caption + ": " + text);
        return IDOK;
    }
};

// The program with two gas-filled separators behind the last block (the second is the one scanned) and
// a fragment that is not the beam.
struct GasScanProgram {
    StartedProgram p;
    RecordingQtHooks hooks;
    ScopedUserHooks installed{hooks};
    BLOCK_GFS* first = nullptr;
    BLOCK_GFS* second = nullptr;
    std::vector<double> asked;
    std::function<void(double)> during;
    double highest_Torr = 1e9;

    GasScanProgram()
    {
        Session& s = p.session();
        first = static_cast<BLOCK_GFS*>(CreateBlock(blockkind::kGasFS, "GFS one", p.line().tail()));
        second = static_cast<BLOCK_GFS*>(CreateBlock(blockkind::kGasFS, "GFS two", p.line().tail()));
        s.lineSetup.calcBlock->LineChanged();
        ResizeChargeStateArrays();
        const Cproj& beam = *s.lineSetup.projectile;
        s.lineSetup.settingFragment->SetNucleusFullyStripped(beam.GetZ() - 2, beam.GetN() - 3, beam.GetZ() - 2);
        s.lineSetup.settingFragment->SizeChargeStates();
        p.window()->gasScanServices = [this](BLOCK_GFS& separator) {
            EXPECT_EQ(&separator, second);
            return std::make_unique<FakeSeparator>(separator, [this](double pressure) {
                asked.push_back(pressure);
                if (during)
                    during(pressure);
            }, highest_Torr);
        };
        p.window()->scanClock = [this] { return static_cast<double>(asked.size()); };
    }
};

} // namespace

TEST(GasPressureScanCommand, FourPlotsOfTheFragmentAtTheSeparatorAndTheSeparatorGivenBack)
{
    GasScanProgram scan;
    Session& s = scan.p.session();
    s.options.values.TargetOptimization_NPforOptimalTargetPlot = 8;
    s.options.option.Display_ChargeState = 1;
    scan.second->SetChargeMode(0);   // a plain dipole until the scan fills it
    scan.second->SetPressure(3.0);
    scan.second->SetRigidity(2.5);
    const double thresholdBefore = s.options.option.Display_threshold;
    const std::string settingBefore = s.lineSetup.settingFragment->Name(4, 0, -1);
    scan.highest_Torr = 0.5;   // lost above 0.5 Torr

    std::vector<int> gasModes, chargeStateOptions;
    std::vector<double> thresholds;
    std::vector<TMyGauge*> gauges;
    scan.during = [&](double) {
        gasModes.push_back(scan.second->IsGasFilled());
        chargeStateOptions.push_back(s.options.option.Display_ChargeState);
        thresholds.push_back(s.options.option.Display_threshold);
        for (TMyGauge* g : Visible<TMyGauge>())
            if (std::find(gauges.begin(), gauges.end(), g) == gauges.end())
                gauges.push_back(g);
    };
    std::vector<std::string> offered;
    answerPressureQuestion("0", "10", 1, &offered);   // a minimum of 0 Torr scans from 1e-5 Torr
    ASSERT_TRUE(SendCommand(scan.p.frame(), kCmGasPressureScan));

    EXPECT_EQ(offered, (std::vector<std::string>{"GFS one", "GFS two"}));
    // 1e-5 Torr up by a factor of 10^(6/8) each point: 1.78 Torr (point 7) is asked and lost, 10 Torr is
    // not asked.
    ASSERT_EQ(scan.asked.size(), 8u);
    EXPECT_DOUBLE_EQ(scan.asked.front(), 1e-5);
    EXPECT_NEAR(scan.asked[7], 1e-5 * std::pow(10.0, 6.0 * 7 / 8), 1e-12);
    EXPECT_EQ(gasModes, std::vector<int>(8, 1));
    EXPECT_EQ(chargeStateOptions, std::vector<int>(8, 0));
    EXPECT_EQ(thresholds, std::vector<double>(8, 1e-20));
    EXPECT_EQ(gauges.size(), 1u);

    // Everything back: the separator's pressure, gas mode and rigidity, the options, the setting fragment.
    EXPECT_EQ(scan.second->GetGasPressure(), 3.0);
    EXPECT_EQ(scan.second->IsGasFilled(), 0);
    EXPECT_EQ(scan.second->GetRigidity(), 2.5);
    EXPECT_EQ(s.options.option.Display_ChargeState, 1);
    EXPECT_EQ(s.options.option.Display_threshold, thresholdBefore);
    EXPECT_EQ(s.lineSetup.settingFragment->Name(4, 0, -1), settingBefore);
    EXPECT_EQ(CalculatedFragments().Top(), -1);
    EXPECT_FALSE(s.calculation.StopFlag);
    EXPECT_EQ(scan.p.window()->scanSettings.pressure.separator, 1);   // kept for the next call
    EXPECT_TRUE(Visible<TMyGauge>().empty());

    TGraph* graph = scanWindow();
    ASSERT_NE(graph, nullptr);
    struct Panel {
        const char* title;
        const char* yTitle;
        std::vector<std::string> curves;
    };
    const Panel panels[4] = {{"Charge", "Q", {"<Q>", "dQ"}},
                             {"Momentum", "Momentum [MeV/c]", {"<P>", "dP"}},
                             {"Rate", "Rate [pps]", {"All charge states"}},
                             {"Spatial", "Spatial [mm]", {"dX", "dY"}}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        TMyPlot* plot = graph->Plot(k);
        ASSERT_NE(plot, nullptr);
        EXPECT_EQ(plot->title, panels[k].title);
        EXPECT_EQ(plot->xTitle, "Pressure [Torr]");
        EXPECT_EQ(plot->yTitle, panels[k].yTitle);
        ASSERT_EQ(plot->count(), static_cast<int>(panels[k].curves.size()));
        EXPECT_TRUE(plot->yLog);
        EXPECT_FALSE(plot->xLog);
        EXPECT_NEAR(plot->xMin, 0.98e-5, 1e-12);
        EXPECT_NEAR(plot->xMax, 10.2, 1e-9);
    }
    // The rate plot reaches up from 1000 / (1 + p) at 1e-5 Torr; label 1 the line's acceptance and the
    // separator's exchange coefficient, label 2 the methods.
    EXPECT_GE(graph->Plot(2)->yMax, 1.1 * 1000.0 / (1.0 + 1e-5));
    ASSERT_NE(graph->GetLabel(1), nullptr);
    EXPECT_EQ(graph->GetLabel(1)->rfind("dp/p=", 0), 0u) << *graph->GetLabel(1);
    EXPECT_NE(graph->GetLabel(1)->find("%    Charge exchange coefficient=1.0"), std::string::npos);
    ASSERT_NE(graph->GetLabel(2), nullptr);
    EXPECT_EQ(*graph->GetLabel(2), "Methods->  Charge State: " + std::to_string(s.options.option.Mechanism_ChargeState)
                                       + "    Energy Loss: " + std::to_string(s.options.option.Mechanism_EnergyLoss));

    // Four laid-out plots, each with coloured curves: not a blank or grey window.
    const QImage shot = Screenshot(*graph, "gas_pressure_scan_plot");
    ASSERT_FALSE(shot.isNull());
    const auto curveInk = [](const QColor& c) { return c.hsvSaturation() > 120 && c.value() > 60; };
    const int w = shot.width(), h = shot.height();
    const QRect quarters[4] = {QRect(0, 0, w / 2, h / 2), QRect(0, h / 2, w / 2, h / 2), QRect(w / 2, 0, w / 2, h / 2),
                               QRect(w / 2, h / 2, w / 2, h / 2)};
    for (const QRect& q : quarters) {
        EXPECT_GT(InkIn(shot, q, Qt::white), q.width());
        EXPECT_GT(PixelsIn(shot, q, curveInk), 20) << q.x() << "," << q.y();
    }
    graph->close();
}

TEST(GasPressureScanCommand, EscapeStopsTheScanAndTheSeparatorComesBack)
{
    GasScanProgram scan;
    Session& s = scan.p.session();
    s.options.values.TargetOptimization_NPforOptimalTargetPlot = 8;
    scan.second->SetPressure(0.7);
    scan.during = [&](double) {
        if (scan.asked.size() == 3)
            QTest::keyClick(scan.p.frame(), Qt::Key_Escape);
    };
    answerPressureQuestion("5", "5", 1, nullptr);   // equal limits: 5 to 10 Torr
    ASSERT_TRUE(SendCommand(scan.p.frame(), kCmGasPressureScan));
    ASSERT_EQ(scan.asked.size(), 3u);
    EXPECT_DOUBLE_EQ(scan.asked.front(), 5.0);
    EXPECT_FALSE(s.calculation.StopFlag);
    EXPECT_EQ(scan.second->GetGasPressure(), 0.7);
    EXPECT_EQ(scan.second->IsGasFilled(), 1);
    TGraph* graph = scanWindow();
    ASSERT_NE(graph, nullptr);   // the plots show what was computed
    EXPECT_NEAR(graph->Plot(2)->xMax, 10.2, 1e-9);
    graph->close();
}

TEST(GasPressureScanCommand, CancelledQuestionScansNothing)
{
    GasScanProgram scan;
    WhenModalShows([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    ASSERT_TRUE(SendCommand(scan.p.frame(), kCmGasPressureScan));
    EXPECT_TRUE(scan.asked.empty());
    EXPECT_EQ(scanWindow(), nullptr);
    EXPECT_EQ(scan.p.window()->scanSettings.pressure.pressureMin_Torr, 0.1);
    EXPECT_TRUE(scan.hooks.boxes.empty());
}

// The menu item follows the line: an enabled gas-filled separator behind the stripper, and only that.
TEST(GasPressureScanCommand, GreyedWithoutAnEnabledSeparatorBehindTheStripper)
{
    StartedProgram p;
    BeamLine& line = p.line();
    QAction* item = p.menu().action(kCmGasPressureScan);
    ASSERT_NE(item, nullptr);
    BLOCK* separator = nullptr;
    struct Row {
        const char* what;
        std::function<void()> change;
        bool enabled;
    };
    const Row rows[] = {
        {"the line as started", [] {}, false},
        {"a separator in front of the stripper",
         [&] { separator = CreateBlock(blockkind::kGasFS, "GFS", line.StripperAsBlock()->GetPrevious()); }, false},
        {"moved behind the stripper",
         [&] {
             delete separator;
             separator = CreateBlock(blockkind::kGasFS, "GFS", line.tail());
         },
         true},
        {"switched off", [&] { separator->SetEnabled(false); }, false},
        {"switched on again", [&] { separator->SetEnabled(true); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.change();
        p.menu().updateAll();
        EXPECT_EQ(item->isEnabled(), row.enabled);
    }
}
