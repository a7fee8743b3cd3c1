// The user's road through the program, on the real program path with the real transport: start, open the
// shipped sample document through File > Open..., tune the line, pick the setting fragment on the chart
// (also from the choose-nucleus question, with clicks delivered as the window system delivers them),
// calculate it, read its rate, then scan the first dipole's Brho and, on the line with a gas-filled
// separator added in the line editor, the separator's pressure, each through its menu item; build the line
// further in the line editor and save it; turn the line around and cancel where to save it. Every window
// met is grabbed to PNG.
#include "app/road_fixture.h"

#include "app/document_names.h"
#include "app/program_entry.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_GFS.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/CalcBlock.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/line_acceptance.h"
#include "beamline/line_charge_states.h"
#include "base/file_support.h"
#include "base/number_text.h"
#include "dialogs/beamline/line_edit_rules.h"
#include "dialogs/beamline/ui/TMListWindow.h"
#include "dialogs/beamline/ui/line_editor_dialog.h"
#include "dialogs/materials/ui/TThicknessDlg.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "platform/Canvas.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_test_support.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "selection/ui/TCNSDlg.h"
#include "selection/ui/TCNpresureDlg.h"
#include "selection/RateDialogModel.h"
#include "selection/ui/TCNscanDlg.h"
#include "selection/ui/TShowRateDlg.h"
#include "resultplots/distribution_plots.h"
#include "session/Session.h"
#include "settings/document_context.h"
#include "settings/document_writer.h"
#include "settings/ui/document_progress.h"
#include "support/patience.h"
#include "support/screenshot.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/transport_in_force.h"
#include "views/calculation_commands.h"
#include "views/chart_cells.h"
#include "views/block_panel_text.h"
#include "views/ui/TIsoTable.h"
#include "views/ui/TMyButton.h"
#include "views/ui/TShowCalc.h"
#include "views/ui/TShowBlock.h"
#include "views/ui/TShowSetup.h"
#include "views/ui/TShowSetup2.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <string>

#include <unistd.h>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr int kCmReverseTurnAround = 30482;
constexpr int kCmSpectrometerDesign = 19706;

// Clicks a row of the line editor's list; the list posts the selection command, which is let through.
void ClickEditorRow(TSpectrometerDlg& editor, int row)
{
    TMListWindow& list = *editor.List();
    const QRect rect = list.visualRect(list.model()->index(row, 0));
    ASSERT_TRUE(rect.isValid()) << row;
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rect.center());
    QCoreApplication::processEvents();
    ASSERT_EQ(editor.SelectedRow(), row);
}

void PressIn(QWidget* dlg, int id)
{
    QWidget* button = FindControl(dlg, id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// What a saved line must give back: every block in order with its kind, name, length, enabled flag and,
// for matter blocks, its material and thickness.
struct SavedBlock {
    int kind;
    std::string name;
    double length_m;
    bool enabled;
    std::string material;
    double thickness_mgcm2;
    bool operator==(const SavedBlock&) const = default;
};
std::ostream& operator<<(std::ostream& out, const SavedBlock& b)
{
    return out << b.kind << " " << b.name << " " << b.length_m << " " << b.enabled << " " << b.material << " "
               << b.thickness_mgcm2;
}

std::vector<SavedBlock> SavedBlocks(const BeamLine& line)
{
    std::vector<SavedBlock> out;
    for (const BLOCK* b = line.head(); b; b = b->GetNext()) {
        SavedBlock saved{b->GetKind(), b->GetName(), b->GetLength(true), b->IsEnabled(), "", 0.0};
        if (const auto* matter = dynamic_cast<const BLOCK_Compound*>(b)) {
            saved.material = matter->Material().MainIngredientName();
            saved.thickness_mgcm2 = std::round(matter->Material().GetThicknessUnit3() * 1e4) / 1e4;
        }
        out.push_back(saved);
    }
    return out;
}

// Opens the document through File > Open... with the file dialog answered by the path.
void OpenDocumentAt(Road& road, const std::filesystem::path& path) { road.openDocument(path); }

// Runs act once the chart's pick has started (from inside its loop); fails after 5 s without one.
void WhenPicking(TIsoTable* chart, std::function<void()> act)
{
    auto* timer = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, chart, act, waited] {
        if (chart->Picking() || ++*waited > 1000) {
            timer->stop();
            timer->deleteLater();
            if (chart->Picking())
                act();
            else
                ADD_FAILURE() << "no pick on the chart started";
        }
    });
    timer->start(5);
}

QPoint CellMiddle(const TIsoTable& chart, int Z, int N)
{
    return chart.CellOnViewport(Z, N) + QPoint(chart.CellWidth() / 2, chart.CellHeight() / 2);
}

} // namespace

TEST(UsersRoad, FromTheSampleDocumentToTheBrhoScan)
{
    Road road;
    Session& s = road.session();
    // Started without a file, the program says where the user's copy of the sample is.
    EXPECT_EQ(road.frame()->statusBar()->currentMessage().toStdString(),
              "Your copy of the sample document: " + road.samplePath().lexically_normal().string() +
                  " (File > Open...)");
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
    // The status bar says what the tune set: the fragment and each rigidity block with its Brho.
    {
        const std::string said = road.frame()->statusBar()->currentMessage().toStdString();
        EXPECT_TRUE(said.starts_with("Tuned for 42S")) << said;
        EXPECT_NE(said.find(std::string(dipole->GetName()) + StringPrintf(" %.4f Tm", tuned)), std::string::npos) << said;
    }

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

    // Calculate it. The question comes on another nucleus; its chart button hands the choice to the chart,
    // where a left click, delivered to the main window as the window system delivers it, takes 42S and
    // brings the question back holding it; OK stores the fragment with a rate.
    SelectedFragment(s.lineSetup).SetNucleusFullyStripped(20, 28, 20);
    WhenModalShows([chart](QWidget* question) {
        EXPECT_EQ(CellText(question, 532), "20");
        WhenPicking(chart, [chart] {
            ClickThroughWindow(chart->viewport(), Qt::LeftButton, CellMiddle(*chart, 16, 26));
            WhenModalShows([](QWidget* again) {
                EXPECT_EQ(CellText(again, 530), "42");
                EXPECT_EQ(CellText(again, 532), "16");
                clickOk(again);
            });
        });
        QTest::mouseClick(FindControl(question, TCNSDlg::kChartButtonClose), Qt::LeftButton);
    });
    road.trigger(kCmOneNucleus);
    EXPECT_FALSE(chart->Picking());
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

    const int storedBeforeScan = CalculatedFragments().Top();
    const QString sumBeforeScan = StatusBarSum(*road.frame());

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
    // ... and the results calculated before the scan, on the chart and the status bar as they were.
    EXPECT_EQ(CalculatedFragments().Top(), storedBeforeScan);
    const int kept = FindCalculatedFragment(setting, 1, s.options.option.Mechanism_Reaction);
    ASSERT_GE(kept, 0);
    EXPECT_EQ(CalculatedFragments().Entry(kept).GetValue(0), rate);
    EXPECT_EQ(StatusBarSum(*road.frame()), sumBeforeScan);
    {
        const ChartStoreIndex storeIndex(CalculatedFragments());
        const ChartCellSources sources{s.options, s.nuclear, s.lineSetup, CalculatedFragments(), storeIndex};
        EXPECT_TRUE(ChartCellOf(16, 26, chart->CellWidth(), chart->CellHeight(), sources).values);
    }

    const QImage shot = Screenshot(*graph, "road_brho_scan");
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(PixelsIn(shot, QRect(0, 0, shot.width(), shot.height()), IsCurveInk), 100);
    graph->close();
}

// Experiment Settings > Spectrometer Design on the sample: six blocks appended by their kind buttons behind the last
// block, the drift's length typed, the wedge and the material set in their own dialogs, the material
// disabled; saved and opened again, the line comes back block for block.
TEST(UsersRoad, TheLineEditorBuildsOnTheSampleAndTheDocumentKeepsIt)
{
    Road road;
    Session& s = road.session();
    road.openSample();
    const int sampleBlocks = road.line().CountBlocks();
    std::vector<SavedBlock> edited;
    const auto editLine = [&](QWidget* modal) {
        auto* editor = dynamic_cast<TSpectrometerDlg*>(modal);
        ASSERT_NE(editor, nullptr) << modal->metaObject()->className();
        EXPECT_TRUE(s.lineSetup.LineEditorOpen);
        ClickEditorRow(*editor, sampleBlocks - 1);
        PressIn(editor, TSpectrometerDlg::kAfter);
        const int kinds[] = {blockkind::kDrift, blockkind::kDipole, blockkind::kWedge, blockkind::kMaterial,
                             blockkind::kFaradayCup, blockkind::kGasFS};
        for (const int kind : kinds)
            PressIn(editor, TSpectrometerDlg::kFirstKindButton + kind);
        ASSERT_EQ(road.line().CountBlocks(), sampleBlocks + 6);
        const int first = sampleBlocks;   // the drift's row
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(BlockAtRow(road.line(), first + i)->GetKind(), kinds[i]) << i;

        ClickEditorRow(*editor, first);
        typeOver(editor, TSpectrometerDlg::kLength, "1.75");
        // The wedge and the material in their dialogs, thickness typed, OK.
        for (const auto& [row, thickness] : {std::pair{first + 2, "150"}, std::pair{first + 3, "320"}}) {
            ClickEditorRow(*editor, row);
            auto* matter = dynamic_cast<BLOCK_Compound*>(BlockAtRow(road.line(), row));
            ASSERT_NE(matter, nullptr);
            const int cell = TThicknessDlg::kThicknessCell0 + (matter->Material().UnitIndex() & 3);
            WhenModalShows([cell, thickness](QWidget* dialog) {
                if (auto* edit = FindControl<QLineEdit>(dialog, cell)) {
                    edit->setText(thickness);
                    clickOk(dialog);
                } else {
                    ADD_FAILURE() << "no thickness cell in " << dialog->metaObject()->className();
                }
                if (dialog->isVisible())
                    static_cast<QDialog*>(dialog)->reject();
            });
            PressIn(editor, TSpectrometerDlg::kEdit);
            EXPECT_DOUBLE_EQ(matter->Material().GetThickness(), std::atof(thickness));
        }
        // The material switched off.
        PressIn(editor, TSpectrometerDlg::kEnable);
        EXPECT_FALSE(BlockAtRow(road.line(), first + 3)->IsEnabled());
        EXPECT_TRUE(editor->Changed());
        Screenshot(*editor, "road_line_editor");
        edited = SavedBlocks(road.line());
        clickOk(editor);
    };
    WhenModalShows([&](QWidget* modal) {
        editLine(modal);
        if (modal->isVisible())   // a failed step left it open
            static_cast<QDialog*>(modal)->reject();
    });
    road.trigger(kCmSpectrometerDesign);
    EXPECT_FALSE(s.lineSetup.LineEditorOpen);
    ASSERT_EQ(edited.size(), static_cast<std::size_t>(sampleBlocks + 6));
    EXPECT_EQ(edited[static_cast<std::size_t>(sampleBlocks)].length_m, 1.75);
    EXPECT_EQ(edited[static_cast<std::size_t>(sampleBlocks + 3)].enabled, false);
    EXPECT_EQ(SavedBlocks(road.line()), edited);
    // Only the separator's note was shown.
    ASSERT_EQ(road.f.hooks.messages.size(), 1u);
    EXPECT_EQ(road.f.hooks.messages[0].caption, "ZEFO++ attention!!");

    const std::filesystem::path saved = road.f.documents / "edited_line.zpp";
    WhenModalShows([saved](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        dialog->selectFile(QString::fromStdString(saved.string()));
        static_cast<QDialog*>(dialog)->accept();
    });
    road.trigger(kCmSaveAs);
    ASSERT_TRUE(std::filesystem::exists(saved));
    road.openSample();
    ASSERT_EQ(road.line().CountBlocks(), sampleBlocks);
    OpenDocumentAt(road, saved);
    EXPECT_EQ(SavedBlocks(road.line()), edited);
}

// The sample has no gas-filled separator: the user adds one behind the last dipole in the line editor, and
// its pressure is scanned with the real transport.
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
    // In the line editor: the last dipole's row, "after", the separator's kind button, the name "GFS".
    const auto addSeparator = [&road, last](QWidget* modal) {
        auto* editor = dynamic_cast<TSpectrometerDlg*>(modal);
        ASSERT_NE(editor, nullptr) << modal->metaObject()->className();
        ClickEditorRow(*editor, RowOfBlock(road.line(), last));
        PressIn(editor, TSpectrometerDlg::kAfter);
        PressIn(editor, TSpectrometerDlg::kFirstKindButton + blockkind::kGasFS);
        PressIn(editor, TSpectrometerDlg::kAutoName);
        typeOver(editor, TSpectrometerDlg::kName, "GFS");
        clickOk(editor);
    };
    WhenModalShows([&](QWidget* modal) {
        addSeparator(modal);
        if (modal->isVisible())
            static_cast<QDialog*>(modal)->reject();
    });
    road.trigger(kCmSpectrometerDesign);
    auto* separator = dynamic_cast<BLOCK_GFS*>(last->GetNext());
    ASSERT_NE(separator, nullptr);
    EXPECT_STREQ(separator->GetName(), "GFS");
    road.f.hooks.messages.clear();   // the separator's "under construction" note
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

// File > Configuration > Create reverse configuration asks where to save the reversed line. Cancel there
// leaves the user's line and document exactly as they were; a name given there gets the turned line.
TEST(UsersRoad, ReversingTheLineAsksWhereToSaveItAndCancelKeepsTheLine)
{
    Road road;
    Session& s = road.session();
    road.openSample();
    road.trigger(kCmTuneOnBeamAxis);
    const auto documentText = [&] {
        DocumentFileContext context = MainWindowDocumentContext(s, road.window(), [] {});
        context.clock = [] { return TimeStamp{2026, 1, 15, 12, 0, 0, 0, 0.0}; };
        return DocumentFileText(context, "road.zpp", filekind::kDocument);
    };
    const std::string before = documentText();
    ASSERT_FALSE(before.empty());
    const std::string name = road.window()->documentName;
    const bool modified = s.windows.DocumentModifiedFlag;
    const QString title = road.frame()->windowTitle();

    std::string suggested;
    WhenModalShows([&suggested](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        suggested = dialog->selectedFiles().value(0).toStdString();
        static_cast<QDialog*>(dialog)->reject();
    });
    road.trigger(kCmReverseTurnAround);
    EXPECT_TRUE(suggested.ends_with(std::string(kSample) + "_Zreverse.zpp")) << suggested;
    EXPECT_EQ(documentText(), before);
    EXPECT_EQ(road.window()->documentName, name);
    EXPECT_EQ(s.windows.DocumentModifiedFlag, modified);
    EXPECT_EQ(road.frame()->windowTitle(), title);
    EXPECT_EQ(s.lineSetup.projectile->GetZ(), 20);   // 48Ca, not the reversed line's 42S
    EXPECT_TRUE(road.f.hooks.messages.empty());

    // Saved under the suggested name, the line is turned around: 42S comes out of the old line's end as
    // the new beam, and the document on disk is the reversed one.
    WhenModalShows([](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        static_cast<QDialog*>(dialog)->accept();
    });
    road.trigger(kCmReverseTurnAround);
    EXPECT_TRUE(road.window()->documentName.ends_with("_Zreverse.zpp")) << road.window()->documentName;
    EXPECT_TRUE(std::filesystem::exists(road.window()->documentName));
    EXPECT_FALSE(s.windows.DocumentModifiedFlag);
    EXPECT_EQ(s.lineSetup.projectile->GetZ(), 16);
    EXPECT_EQ(s.lineSetup.projectile->GetN(), 26);
    EXPECT_NE(documentText(), before);
}

// Where the Brho scan finds the most 42S against the setting the tune gave. On a thin target the fragment's
// momentum spread comes from the reaction alone and is narrow next to what the line accepts: the optimum
// lies within the tuned setting's momentum acceptance. On the sample's 1800 mg/cm2 the spread from where
// in the target the fragment is made (some 25 %) is far wider than the acceptance (under 5 %), and its rate
// per Brho rises toward the upper edge (fragments made at the entrance: the fastest, with the smallest
// angles); tuned to the peak of the momentum distribution the optimum is within the acceptance, tuned to
// its mean (the sample's [Display] "BrhoMaxMean" 1) it lies some 8 % higher.
TEST(UsersRoad, BrhoScanOptimumAgainstTheTunedSetting)
{
    struct Row {
        const char* what;
        double thickness_mgcm2;
        int brhoMaxMean;   // 0 tune to the peak, 1 to the mean
        bool withinAcceptance;
    } rows[] = {
        {"100 mg/cm2, tuned to the mean", 100.0, 1, true},
        {"1800 mg/cm2, tuned to the peak", 1800.0, 0, true},
        {"1800 mg/cm2, tuned to the mean", 1800.0, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Road road;
        Session& s = road.session();
        road.openSample();
        road.line().TargetBlock()->Material().SetThicknessInCurrentUnit(row.thickness_mgcm2);   // Be
        s.options.option.Display_BrhoMaxMean = row.brhoMaxMean;
        road.window()->SynchroniseState();
        road.trigger(kCmTuneOnBeamAxis);
        const double tuned = road.firstDipole()->GetRigidity();
        const double acceptance_percent = MomentumAcceptance(road.line());   // full width
        ASSERT_GT(acceptance_percent, 1.0);
        ASSERT_LT(acceptance_percent, 10.0);

        // 40 steps of 0.5 % around the tuned Brho.
        s.options.values.TargetOptimization_NPforOptimalTargetPlot = 40;
        road.window()->scanSettings.brho.area[ScanArea::kBackgroundRate] = 0;
        const double low = tuned * 0.9, high = tuned * 1.1;
        WhenModalShows([low, high](QWidget* modal) {
            typeOver(modal, TCNscanDlg::kMinimum, StringPrintf("%.6f", low));
            typeOver(modal, TCNscanDlg::kMaximum, StringPrintf("%.6f", high));
            clickOk(modal);
        });
        road.trigger(kCmBrhoScanning);
        const double shift_percent = 100.0 * (road.window()->scanResults.OptimalBrhoValue / tuned - 1.0);
        if (row.withinAcceptance) {
            EXPECT_LT(std::fabs(shift_percent), acceptance_percent / 2) << shift_percent;
        } else {
            EXPECT_GT(shift_percent, acceptance_percent) << shift_percent;
            EXPECT_LT(shift_percent, 10.0);
        }
        if (TGraph* graph = windowTitled("Brho Scanning Plot"))
            graph->close();
    }
}

// The README's first session, as the user takes it: the sample opened, the line tuned, an area of nine
// nuclei around 42S calculated with its two corners typed. The main window then shows the set-up panel,
// the chart with the rates in the calculated cells and the status bar's sum; its screenshot, taken at a
// laptop's size, is the one of the README (docs/images/main-window-sample.png).
TEST(UsersRoad, TheFirstSessionOnTheSampleShowsRatesAroundTheSettingFragment)
{
    Road road;
    Session& s = road.session();
    road.openSample();
    road.trigger(kCmTuneOnBeamAxis);
    road.calculateArea("40", "15", "44", "17");   // 40P to 44Cl
    EXPECT_TRUE(road.f.hooks.messages.empty());
    int calculated = 0;
    for (int Z = 15; Z <= 17; ++Z)
        for (int N = 25; N <= 27; ++N) {
            const Creglage nucleus(s.options.option, Z, N, Z);
            calculated += FindCalculatedFragment(nucleus, 1, s.options.option.Mechanism_Reaction) >= 0 ? 1 : 0;
        }
    EXPECT_EQ(calculated, 9);
    const QString sum = StatusBarSum(*road.frame());
    ASSERT_TRUE(sum.startsWith("Sum=")) << sum.toStdString();
    EXPECT_GT(sum.mid(4).toDouble(), 0.0) << sum.toStdString();

    TFrame& frame = *road.frame();
    frame.showNormal();
    frame.resize(1280, 720);
    QCoreApplication::processEvents();
    SendCommand(&frame, kCmRedrawChart);
    QCoreApplication::processEvents();
    const QImage shot = SaveScreenshot(frame.grab().toImage(), "main-window-sample");
    ASSERT_EQ(shot.size(), QSize(1280, 720));
    TIsoTable* chart = road.window()->chart();
    const auto inFrame = [&frame](const QWidget* w) { return QRect(w->mapTo(&frame, QPoint(0, 0)), w->size()); };
    // Drawn, not blank: the panel's texts and pictures and the chart's decay colours give many colours.
    const auto colours = [&shot](const QRect& area) {
        std::set<QRgb> seen;
        const QRect box = area.intersected(shot.rect());
        for (int y = box.top(); y <= box.bottom(); y += 2)
            for (int x = box.left(); x <= box.right(); x += 2)
                seen.insert(shot.pixel(x, y));
        return seen.size();
    };
    EXPECT_GT(colours(inFrame(road.window()->setupPanel())), 20u);
    EXPECT_GT(colours(inFrame(chart)), 20u);
    // 42S's cell in the picture: the setting fragment's band at its top.
    const ChartStoreIndex storeIndex(CalculatedFragments());
    const ChartCellSources sources{s.options, s.nuclear, s.lineSetup, CalculatedFragments(), storeIndex};
    const ChartCell cell = ChartCellOf(16, 26, chart->CellWidth(), chart->CellHeight(), sources);
    ASSERT_TRUE(cell.values);
    const QPoint corner42S = chart->viewport()->mapTo(&frame, chart->CellOnViewport(16, 26));
    ASSERT_TRUE(QRect(QPoint(0, 0), shot.size()).contains(corner42S + QPoint(3, 2)));
    EXPECT_EQ(QColor(shot.pixel(corner42S + QPoint(3, 2))),
              QColor(cell.highlightColor.r, cell.highlightColor.g, cell.highlightColor.b));
}

// Step 4 of the README's first session as the user takes it: a right-click on a calculated cell opens the
// nucleus's information window with its rates, a double-click the window of its database values alone;
// the README names each click for what it opens.
TEST(UsersRoad, TheReadmesLookStepNamesTheClicksThatOpenEachWindow)
{
    std::string readme;
    for (const char c : ReadFile(std::filesystem::path(ZEFO_EXAMPLES_DIR).parent_path() / "README.md"))
        if (!std::isspace(static_cast<unsigned char>(c)) || (!readme.empty() && readme.back() != ' '))
            readme += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
    const std::size_t step = readme.find("4. **Look**");
    ASSERT_NE(step, std::string::npos);
    const std::string look = readme.substr(step, readme.find("5. **Save**", step) - step);
    EXPECT_NE(look.find("right-click it for the nucleus's information window with its rates"), std::string::npos)
        << look;
    EXPECT_NE(look.find("double-click for its database values alone"), std::string::npos) << look;

    Road road;
    road.openSample();
    road.trigger(kCmTuneOnBeamAxis);
    SelectedFragment(road.session().lineSetup).SetNucleusFullyStripped(16, 26, 16);
    WhenModalShows([](QWidget* modal) { clickOk(modal); });
    road.trigger(kCmOneNucleus);
    TIsoTable* chart = road.window()->chart();
    SendCommand(road.frame(), kCmRedrawChart);
    QCoreApplication::processEvents();
    const QPoint cell = CellMiddle(*chart, 16, 26);
    ASSERT_TRUE(chart->viewport()->rect().contains(cell));
    const auto showsRate = [](const TShowCalc& window) {
        return std::any_of(window.lines().begin(), window.lines().end(),
                           [](const std::string& line) { return line.find("Ion Production Rate") != std::string::npos; });
    };
    struct Click {
        const char* what;
        bool doubleClick;   // else a right-click
        bool rates;         // the window shows the rates and the rate dialog's button
    };
    for (const Click click : {Click{"right-click", false, true}, Click{"double-click", true, false}}) {
        SCOPED_TRACE(click.what);
        if (click.doubleClick)
            QTest::mouseDClick(chart->viewport(), Qt::LeftButton, {}, cell);
        else
            QTest::mouseClick(chart->viewport(), Qt::RightButton, {}, cell);
        QCoreApplication::processEvents();
        const std::vector<TShowCalc*> windows = Visible<TShowCalc>();
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0]->windowTitle(), "statistics:  42S");
        EXPECT_EQ(showsRate(*windows[0]), click.rates);
        EXPECT_EQ(windows[0]->findChild<TMyButton*>(QStringLiteral("Transm.Analysis")) != nullptr, click.rates);
        // Drawn: the text of its lines on the window's background.
        const QImage shot = test::Screenshot(*windows[0]->viewport(), std::string("readme-look-") + click.what);
        EXPECT_GT(test::InkIn(shot, shot.rect(), windows[0]->palette().color(QPalette::Base)), 200);
        delete windows[0];
    }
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

// A configuration named on the command line opens as the document's line, not as a change of the user's:
// a plain close asks nothing.
TEST(UsersRoad, AConfigurationOpenedAtStartClosesWithoutASaveQuestion)
{
    Road road({std::string(kSample) + ".zcn"});
    EXPECT_EQ(road.session().options.paths.configurationName, kSample);
    ASSERT_NE(road.firstDipole(), nullptr);   // the sample's line, read
    EXPECT_FALSE(road.session().windows.DocumentModifiedFlag);
    road.f.hooks.messages.clear();
    EXPECT_TRUE(road.app->CanClose());
    for (const auto& m : road.f.hooks.messages)
        EXPECT_EQ(m.text.find("Save changes"), std::string::npos) << m.text;
}

// Logout, shutdown or kill (SIGTERM) with unsaved changes: nothing is asked, the program's loop ends at
// once, the changes go to a recovery copy (the user's document untouched), and the next start offers
// the copy: Yes brings the changes back as the modified document under its own name.
TEST(UsersRoad, ATerminationRequestKeepsUnsavedWorkForTheNextStart)
{
    test::TempDir base;
    std::string samplePath, sampleBytes;
    double edited = 0.0;
    {
        Road road({}, base.path());
        road.openSample();
        samplePath = road.samplePath().string();
        sampleBytes = ReadFile(samplePath);
        BLOCK_Optic* dipole = road.firstDipole();
        ASSERT_NE(dipole, nullptr);
        edited = 1.25 * dipole->GetRigidity() + 0.5;
        dipole->SetRigidity(edited);   // as a block dialog's OK does
        road.session().windows.DocumentModifiedFlag = true;
        road.f.hooks.messages.clear();

        TerminationWatcher watcher(*road.app, 0);
        QTimer guard;   // a program that does not end fails here instead of hanging the test
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(test::kPatience_ms);
        QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
        EXPECT_EQ(QApplication::exec(), 0);   // ended by the request, not by the guard
        EXPECT_TRUE(road.f.hooks.messages.empty()) << road.f.hooks.messages[0].text;
        EXPECT_EQ(ReadFile(samplePath), sampleBytes);   // never over the original
        const auto copy = NewestRecoveryCopy(road.session().options.paths.userFolder);
        ASSERT_TRUE(copy.has_value());
        EXPECT_NE(copy->string(), samplePath);
        EXPECT_EQ(ReadFile(RecoveryNameFile(*copy)), samplePath);
    }
    {
        Road road({}, base.path());   // the start offers the copy; Yes is the box's first answer
        const auto& shown = road.startMessages;
        const auto offer = std::find_if(shown.begin(), shown.end(), [](const auto& m) {
            return m.text.find("had unsaved changes") != std::string::npos;
        });
        ASSERT_NE(offer, shown.end());
        EXPECT_NE(offer->text.find(samplePath), std::string::npos) << offer->text;
        EXPECT_EQ(offer->answer, IDYES);
        EXPECT_EQ(road.window()->GetDocumentName(), samplePath);
        EXPECT_TRUE(road.session().windows.DocumentModifiedFlag);
        ASSERT_NE(road.firstDipole(), nullptr);
        EXPECT_NEAR(road.firstDipole()->GetRigidity(), edited, 1e-9 * edited);
        EXPECT_FALSE(NewestRecoveryCopy(road.session().options.paths.userFolder).has_value());
        EXPECT_EQ(ReadFile(samplePath), sampleBytes);
    }
}

// At start the set-up panel lists every block behind the stripper once, in the line's order, and draws
// no row twice.
TEST(UsersRoad, TheSetupPanelListsEachBlockOnceAtStart)
{
    Road road;
    std::vector<const BLOCK*> expected;
    const bool showFit = road.session().options.option.Display_ShowFit != 0;
    for (BLOCK* b = NextEnabledBlock(road.line().StripperAsBlock()); b; b = NextEnabledBlock(b))
        if (BlockPanelListed(*b, showFit))
            expected.push_back(b);
    ASSERT_GT(expected.size(), 5u);   // the sample's line
    auto* container = road.window()->findChild<TShowSetup2*>();
    ASSERT_NE(container, nullptr);
    QList<TShowBlock*> rows = container->findChildren<TShowBlock*>();
    std::sort(rows.begin(), rows.end(), [](const TShowBlock* a, const TShowBlock* b) { return a->y() < b->y(); });
    std::vector<const BLOCK*> shown;
    for (const TShowBlock* row : rows)
        shown.push_back(row->block());
    EXPECT_EQ(shown, expected);
    test::Screenshot(*container, "setup-panel-blocks-at-start");
}

