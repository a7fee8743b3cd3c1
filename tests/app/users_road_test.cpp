// The user's road through the program, on the real program path with the real transport: start, open the
// shipped sample document through File > Open..., pick the setting fragment on the chart, calculate it,
// read its rate, then scan the first dipole's Brho and, on the line with a gas-filled separator added,
// the separator's pressure, each through its menu item. Every window met is grabbed to PNG.
#include "app/road_fixture.h"

#include "beamline/BLOCK_GFS.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/CalcBlock.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "beamline/line_charge_states.h"
#include "base/number_text.h"
#include "nucdata/Creglage.h"
#include "nucdata/nuclide_status_grids.h"
#include "platform/Canvas.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_test_support.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "selection/ui/TCNpresureDlg.h"
#include "selection/RateDialogModel.h"
#include "selection/ui/TCNscanDlg.h"
#include "selection/ui/TShowRateDlg.h"
#include "resultplots/distribution_plots.h"
#include "session/Session.h"
#include "support/screenshot.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "views/calculation_commands.h"
#include "views/chart_cells.h"
#include "views/ui/TIsoTable.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <string>

using namespace zefo;
using namespace zefo::test;

TEST(UsersRoad, FromTheSampleDocumentToTheBrhoScan)
{
    Road road;
    Session& s = road.session();
    road.openSample();
    ASSERT_NE(road.frame()->windowTitle().toStdString().find(kSample), std::string::npos)
        << road.frame()->windowTitle().toStdString();
    Creglage& setting = *s.lineSetup.settingFragment;
    ASSERT_EQ(setting.GetZ(), 16);   // 42S
    ASSERT_EQ(setting.GetN(), 26);

    // The sample comes tuned to 42S; the user tunes the line again for the energy losses of this build.
    road.trigger(kCmTuneOnBeamAxis);
    BLOCK_Optic* dipole = road.firstDipole();
    ASSERT_NE(dipole, nullptr);
    const double tuned = dipole->GetRigidity();
    ASSERT_GT(tuned, 1.0);
    for (BLOCK* b = dipole; b; b = NextRigidityBlock(NextEnabledBlock(b), false))
        EXPECT_NEAR(static_cast<BLOCK_Optic*>(b)->GetRigidity(), tuned, 1e-6 * tuned) << b->GetName();

    // The pick on the chart: a click on the setting fragment's cell makes it the current fragment.
    TIsoTable* chart = road.window()->chart();
    ASSERT_NE(chart, nullptr);
    SelectedFragment(s.lineSetup).SetNucleusFullyStripped(20, 28, 20);
    QTimer::singleShot(0, [chart] {
        ASSERT_TRUE(chart->Picking());
        const QPoint cell = chart->CellOnViewport(16, 26) + QPoint(chart->CellWidth() / 2, chart->CellHeight() / 2);
        QTest::mouseClick(chart->viewport(), Qt::LeftButton, {}, cell);
    });
    ASSERT_TRUE(SendCommand(road.frame(), kCmPickOnChart));
    EXPECT_EQ(SelectedFragment(s.lineSetup).GetZ(), 16);
    EXPECT_EQ(SelectedFragment(s.lineSetup).GetN(), 26);

    // The chart, centred on the fragment, shows its neighbours in the colours of their decay status.
    {
        const QPoint middle = chart->CellOnViewport(16, 26) + QPoint(chart->CellWidth() / 2, chart->CellHeight() / 2);
        const QSize view = chart->viewport()->size();
        EXPECT_NEAR(middle.x(), view.width() / 2, view.width() / 4);
        EXPECT_NEAR(middle.y(), view.height() / 2, view.height() / 4);
        const QImage shot = Screenshot(*chart, "road_chart");
        ASSERT_FALSE(shot.isNull());
        const QPoint viewportOrigin = chart->viewport()->mapTo(chart, QPoint(0, 0));
        for (const auto& [Z, N] : {std::pair{15, 26}, std::pair{17, 26}, std::pair{16, 25}, std::pair{16, 27}}) {
            const int status = IsotopeStatusAt(Z, N);
            const Color c = Color::fromColorRef(s.options.scheme.decayBackground[static_cast<std::size_t>(status)]);
            const QPoint at = viewportOrigin + chart->CellOnViewport(Z, N)
                              + QPoint(chart->CellWidth() / 2, chart->CellHeight() * 3 / 4);
            EXPECT_EQ(QColor(shot.pixel(at)), QColor(c.r, c.g, c.b)) << Z << "," << N;
        }
    }

    // Calculate it: the question accepted as it comes, the fragment stored with a rate.
    WhenModalShows([](QWidget* modal) { clickOk(modal); });
    road.trigger(kCmOneNucleus);
    const CalculatedFragmentStore& store = CalculatedFragments();
    const int index = FindCalculatedFragment(setting, 1, s.options.option.Mechanism_Reaction);
    ASSERT_GE(index, 0);
    const double rate = store.Entry(index).GetValue(0);
    EXPECT_GT(rate, 0.0);
    EXPECT_TRUE(road.f.hooks.messages.empty());
    // Its chart cell: the setting fragment's band at the top, the rate among its two value texts, drawn.
    {
        SendCommand(road.frame(), kCmRedrawChart);
        QCoreApplication::processEvents();
        const ChartStoreIndex storeIndex(store);
        const ChartCellSources sources{s.options, s.nuclear, s.lineSetup, store, storeIndex};
        const ChartCell cell = ChartCellOf(16, 26, chart->CellWidth(), chart->CellHeight(), sources);
        EXPECT_EQ(cell.highlight, 2);
        ASSERT_TRUE(cell.values);
        EXPECT_TRUE(std::any_of(cell.valueTexts.begin(), cell.valueTexts.end(), [rate](const std::string& t) {
            return !t.empty() && std::fabs(std::atof(t.c_str()) - rate) < 0.01 * rate;
        })) << cell.valueTexts[0] << " / " << cell.valueTexts[1];
        const QImage shot = Screenshot(*chart, "road_chart_calculated");
        ASSERT_FALSE(shot.isNull());
        const QPoint corner = chart->viewport()->mapTo(chart, chart->CellOnViewport(16, 26));
        const QColor band(cell.highlightColor.r, cell.highlightColor.g, cell.highlightColor.b);
        EXPECT_EQ(QColor(shot.pixel(corner + QPoint(3, 2))), band);
        const QColor ink(cell.valueColor.r, cell.valueColor.g, cell.valueColor.b);
        const QRect lower(corner + QPoint(1, chart->CellHeight() / 2), QSize(chart->CellWidth() - 2, chart->CellHeight() / 2 - 1));
        EXPECT_GT(PixelsIn(shot, lower, [ink](const QColor& c) {
                      return std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) + std::abs(c.blue() - ink.blue()) < 60;
                  }),
                  5);
    }

    // The status bar's sum includes it.
    QCoreApplication::processEvents();
    const QString sum = StatusBarSum(*road.frame());
    ASSERT_TRUE(sum.startsWith("Sum=")) << sum.toStdString();
    EXPECT_GE(sum.mid(4).toDouble(), 0.999 * rate) << sum.toStdString();

    // The rate dialog, stepped block by block: behind the last optical block (the Wien filter) it shows the
    // stored rate; the detector materials behind it only lose what their reactions take.
    road.trigger(kCmRateDialog);
    TShowRateDlg* rates = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TShowRateDlg*>(w); d && d->isVisible())
            rates = d;
    ASSERT_NE(rates, nullptr);
    auto* blocks = FindControl<QComboBox>(rates, TShowRateDlg::kBlockList);
    ASSERT_NE(blocks, nullptr);
    std::vector<double> after, lost;
    BLOCK* lastOptical = nullptr;
    int lastOpticalIndex = -1;
    {
        int i = 0;
        for (BLOCK* b = road.line().head(); b; b = NextEnabledBlockSkipFit(b), ++i) {
            if (b->IsOpticalElement()) {
                lastOptical = b;
                lastOpticalIndex = i;
            }
        }
        ASSERT_EQ(i, blocks->count());
    }
    ASSERT_NE(lastOptical, nullptr);
    EXPECT_EQ(lastOptical->GetKind(), blockkind::kWien);
    for (int i = 0; i < blocks->count(); ++i) {
        EXPECT_EQ(blocks->currentIndex(), i);
        after.push_back(std::stod(CellText(rates, ratecell::kRate)));
        lost.push_back(std::stod(CellText(rates, ratecell::kLost)));
        QTest::mouseClick(FindControl(rates, TShowRateDlg::kNextBlock), Qt::LeftButton);
    }
    EXPECT_NEAR(after[static_cast<std::size_t>(lastOpticalIndex)], rate, 1e-3 * rate);
    double lostInDetectors = 0.0;
    for (std::size_t i = static_cast<std::size_t>(lastOpticalIndex) + 1; i < lost.size(); ++i)
        lostInDetectors += lost[i];
    EXPECT_LE(after.back(), rate);
    EXPECT_NEAR(after.back(), rate - lostInDetectors, 2e-3 * rate);
    Screenshot(*rates, "road_rate_dialog");
    QTest::mouseClick(FindControl(rates, IDCANCEL), Qt::LeftButton);
    QCoreApplication::processEvents();

    // The distributions after the first dipole open with curves.
    int position = 0;
    for (BLOCK* b = road.line().head(); b && b != dipole; b = NextNonFitBlock(b))
        ++position;
    road.trigger(kDistributionFirstId + position);
    TGraph* distributions = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* g = qobject_cast<TGraph*>(w); g && g->isVisible())
            distributions = g;
    ASSERT_NE(distributions, nullptr);
    ASSERT_NE(distributions->Plot(0), nullptr);
    EXPECT_GT(distributions->Plot(0)->count(), 0);
    {
        const QImage shot = Screenshot(*distributions, "road_distributions_after_dipole");
        ASSERT_FALSE(shot.isNull());
        EXPECT_GT(PixelsIn(shot, QRect(0, 0, shot.width(), shot.height()), IsCurveInk), 100);
    }
    distributions->close();
    QCoreApplication::processEvents();

    // Scan the first dipole in 8 steps of 0.2 Tm with the tuned Brho in the middle: the point there is the
    // rate just calculated, and the maximum lies within two steps of it.
    s.options.values.TargetOptimization_NPforOptimalTargetPlot = 8;
    const double step = 0.2, low = tuned - 4 * step, high = tuned + 4 * step;
    road.window()->scanSettings.brho.area[ScanArea::kBackgroundRate] = 0;
    WhenModalShows([low, high](QWidget* modal) {
        typeOver(modal, TCNscanDlg::kMinimum, StringPrintf("%.6f", low));
        typeOver(modal, TCNscanDlg::kMaximum, StringPrintf("%.6f", high));
        clickOk(modal);
    });
    road.trigger(kCmBrhoScanning);
    TGraph* graph = windowTitled("Brho Scanning Plot");
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(graph->Plot(0), nullptr);
    const PlotDataSet& reglage = graph->Plot(0)->dataSets.at(0);
    ASSERT_NE(reglage.data, nullptr);
    ASSERT_EQ(reglage.data->GetNumberOfBins(), 8);
    int peak = 0;
    for (int i = 0; i <= 8; ++i)
        if (reglage.data->GetBin(i) > reglage.data->GetBin(peak))
            peak = i;
    EXPECT_NEAR(reglage.data->GetGridX(4), tuned, 1e-5);
    EXPECT_NEAR(reglage.data->GetBin(4) * reglage.weight, rate, 1e-3 * rate);
    EXPECT_NEAR(reglage.data->GetGridX(peak), tuned, 2 * step + 1e-9);
    EXPECT_NEAR(road.window()->scanResults.OptimalBrhoValue, tuned, 2 * step);
    EXPECT_LT(reglage.data->GetBin(0), 0.5);   // far below the fragment's momenta: little passes
    EXPECT_EQ(dipole->GetRigidity(), tuned);   // the line given back
    EXPECT_EQ(CalculatedFragments().Top(), -1);

    const QImage shot = Screenshot(*graph, "road_brho_scan");
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(PixelsIn(shot, QRect(0, 0, shot.width(), shot.height()), IsCurveInk), 100);
    graph->close();
}

// The sample has no gas-filled separator: one is added behind the last dipole, as the user would in the
// line editor, and its pressure scanned with the real transport.
TEST(UsersRoad, GasPressureScanOnTheSampleLineWithASeparator)
{
    Road road;
    Session& s = road.session();
    road.openSample();
    road.trigger(kCmTuneOnBeamAxis);
    BLOCK* last = nullptr;
    for (BLOCK* b = road.line().head(); b; b = b->GetNext())
        if (b->GetKind() == blockkind::kDipole)
            last = b;
    ASSERT_NE(last, nullptr);
    auto* separator = static_cast<BLOCK_GFS*>(CreateBlock(blockkind::kGasFS, "GFS", last));
    s.lineSetup.calcBlock->LineChanged();
    ResizeChargeStateArrays();
    s.lineSetup.settingFragment->SizeChargeStates();
    separator->SetPressure(1.0);
    separator->SetChargeMode(0);
    const double rigidity = separator->GetRigidity();
    s.options.values.TargetOptimization_NPforOptimalTargetPlot = 4;

    WhenModalShows([](QWidget* modal) {
        typeOver(modal, TCNpresureDlg::kMinimum, "0.1");
        typeOver(modal, TCNpresureDlg::kMaximum, "10");
        clickOk(modal);
    });
    road.trigger(kCmGasPressureScan);
    TGraph* graph = windowTitled("Gas pressure (GFS) plot");
    ASSERT_NE(graph, nullptr);
    // The rate plot holds the fragment's rate at every point it was transmitted; the charge plot its mean
    // charge in the gas, at most its Z.
    TMyPlot* rate = graph->Plot(2);
    TMyPlot* charge = graph->Plot(0);
    ASSERT_NE(rate, nullptr);
    ASSERT_NE(charge, nullptr);
    ASSERT_EQ(rate->count(), 1);
    const distribution2& rates = *rate->dataSets[0].data;
    const distribution2& charges = *charge->dataSets[0].data;
    // The mean momentum is that of the rigidity the line in front was tuned to, at the mean charge:
    // p [MeV/c] = 299.792458 q B-rho [Tm]. A few Torr of helium hardly slow a 42S ion of some 60 MeV/u.
    const distribution2& momenta = *graph->Plot(1)->dataSets[0].data;
    const double frontRigidity = static_cast<BLOCK_Optic*>(last)->GetRigidity();
    int transmitted = 0;
    for (int i = 0; i <= rates.GetNumberOfBins(); ++i) {
        if (rates.GetBin(i) > 0.0) {
            ++transmitted;
            EXPECT_GT(charges.GetBin(i), 10.0) << i;
            EXPECT_LE(charges.GetBin(i), 16.0 + 1e-9) << i;
            EXPECT_NEAR(momenta.GetBin(i) / (299.792458 * charges.GetBin(i)), frontRigidity, 0.02 * frontRigidity) << i;
        }
    }
    EXPECT_GT(transmitted, 0);
    EXPECT_EQ(separator->GetGasPressure(), 1.0);
    EXPECT_EQ(separator->IsGasFilled(), 0);
    EXPECT_EQ(separator->GetRigidity(), rigidity);
    EXPECT_EQ(CalculatedFragments().Top(), -1);

    const QImage shot = Screenshot(*graph, "road_gas_pressure_scan");
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(PixelsIn(shot, QRect(shot.width() / 2, 0, shot.width() / 2, shot.height() / 2), IsCurveInk), 20);
    graph->close();
}

// The sample as it opens is tuned to 42S: its Wien filter passes the velocity the dipoles select, and
// "One nucleus" gives 42S a rate without any tuning. Mistuned so that nothing passes, the status bar
// names the block where 42S is lost.
TEST(UsersRoad, TheSampleOpensTunedAndALineThatPassesNothingSaysWhere)
{
    Road road;
    Session& s = road.session();
    road.openSample();
    BLOCK_Optic* dipole = road.firstDipole();
    ASSERT_NE(dipole, nullptr);
    BLOCK* wien = nullptr;
    for (BLOCK* b = road.line().head(); b; b = b->GetNext())
        if (b->GetKind() == blockkind::kWien)
            wien = b;
    ASSERT_NE(wien, nullptr);
    EXPECT_NEAR(static_cast<BLOCK_Optic*>(wien)->GetRigidity(), dipole->GetRigidity(), 1e-4 * dipole->GetRigidity());

    const auto oneNucleus = [&road, &s] {
        SelectedFragment(s.lineSetup).SetNucleusFullyStripped(16, 26, 16);
        WhenModalShows([](QWidget* modal) { clickOk(modal); });
        road.trigger(kCmOneNucleus);
        return FindCalculatedFragment(SelectedFragment(s.lineSetup), 1, s.options.option.Mechanism_Reaction);
    };
    const int index = oneNucleus();
    ASSERT_GE(index, 0);
    EXPECT_GT(CalculatedFragments().Entry(index).GetValue(0), 0.0);
    EXPECT_EQ(road.frame()->statusBar()->currentMessage().trimmed(), "");

    // The second dipole 20 % below the fragment's rigidity: nothing of 42S gets through.
    road.trigger(kCmClearRates);
    BLOCK_Optic* second = static_cast<BLOCK_Optic*>(NextRigidityBlock(NextEnabledBlock(dipole), false));
    ASSERT_NE(second, nullptr);
    second->SetRigidity(0.8 * dipole->GetRigidity());
    EXPECT_LT(oneNucleus(), 0);
    EXPECT_EQ(road.frame()->statusBar()->currentMessage(),
              QString("No 42S passes the line: it is lost at block \"%1\"").arg(second->GetName()));
}
