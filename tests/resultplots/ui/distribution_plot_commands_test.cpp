// Distributions after a block as the user opens them in the started program on the sample document with
// one calculated nucleus: the momentum popup's "Target" item, and the block-selection plot at a dipole
// with slits, grabbed and checked where its bands and curves lie. The transport is a stand-in that leaves
// Gaussian distributions in every block (the line transport comes with its own work).
#include "app/TFrame.h"
#include "app/TMainWindow.h"
#include "app/app_fixture.h"
#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "nucdata/Creglage.h"
#include "numerics/distribution.h"
#include "options/debug_plot_mode.h"
#include "platform/ui/ScreenMetrics.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "resultplots/distribution_plots.h"
#include "resultplots/ui/TDebugPlotDlg.h"
#include "resultplots/ui/distribution_plot_commands.h"
#include "session/Session.h"
#include "settings/DocumentText.h"
#include "settings/document_context.h"
#include "settings/document_reader.h"
#include "support/painted_texts.h"
#include "support/screenshot.h"
#include "support/ui_test_support.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/transport_in_force.h"
#include "views/ui/TMyButton.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr int kMomentumTarget = 38301;
constexpr int kBlockSelection = 36301;

class GaussTransport : public FragmentTransport {
public:
    explicit GaussTransport(BeamLine& line) : m_line(line) {}
    int TransportFragmentWithOwnSettings(Ccalc&, int) override { return 0; }
    TransportStepEnergies TransportStep(const Creglage&, int) override { return {}; }
    double TransportFragment(Ccalc&, ObmenStruct*, distrFour*, int, int, int) override
    {
        for (BLOCK* b = m_line.head(); b; b = b->GetNext()) {
            for (int i = 0; i < 2; ++i)
                if (distribution* m = b->MomentumDistribution(i))
                    m->SetGauss(-300.0, 300.0, 12000.0, 100.0);
            for (int plane = 0; plane < 2; ++plane) {
                BLOCK_Component& c = b->Plane(plane);
                c.PositionBeforeSlits()->SetGauss(-40.0, 40.0, 2.0, 12.0);
                c.PositionAfterSlits()->SetGauss(-15.0, 15.0, 2.0, 8.0);
                c.AngleDistribution()->SetGauss(-30.0, 30.0, 0.0, 8.0);
            }
        }
        return 0.5;
    }

private:
    BeamLine& m_line;
};

// The sample document read into the started program, one calculated fragment (the setting fragment,
// 10 mb, every transmission 1) in the store and the stand-in transport installed (or the line transport).
struct SampleWithOneNucleus {
    StartedProgram p;
    Session& s = p.session();

    explicit SampleWithOneNucleus(bool standIn = true)
    {
        const auto path = std::filesystem::path(ZEFO_EXAMPLES_DIR) / "48Ca_Be_two_dipoles.zpp";
        Result<DocumentText> file = DocumentText::Load(path);
        EXPECT_TRUE(file) << file.error.message;
        DocumentFileContext context = DocumentFileContextOf(s);
        const int version = *file.value->VersionNumber();
        EXPECT_TRUE(ReadDocumentFile(context, *file.value, filekind::kDocument, version, false));
        s.lineSetup.calcBlock->LineChanged();
        for (BLOCK* b = p.line().head(); b; b = b->GetNext())
            b->CreateDistributions();
        CalculatedFragments().fragments.clear();
        Ccalc f(*s.lineSetup.settingFragment);
        f.SetValuesToOne();
        f.SetMechanism(s.options.option.Mechanism_Reaction);
        f.SetValue(Ccalc::kCrossSectionTarget, 10.0);
        f.SetValue(Ccalc::kCrossSectionStripper, 0.0);
        CalculatedFragments().fragments.push_back(std::make_unique<Ccalc>(f));
        s.options.option.plotScope = 1;
        if (standIn)
            previous = InstallFragmentTransport(std::make_unique<GaussTransport>(p.line()));
        p.window()->runDistributions = true;
    }
    ~SampleWithOneNucleus()
    {
        if (previous)
            InstallFragmentTransport(std::move(previous));
    }

    std::vector<TGraph*> windows() const
    {
        const QList<TGraph*> found = p.window()->findChildren<TGraph*>();
        return {found.begin(), found.end()};
    }
    std::unique_ptr<FragmentTransport> previous;
};

bool IsBandGreen(const QColor& c) { return c.green() > 200 && c.red() < 80 && c.blue() < 80; }
bool IsCurveInk(const QColor& c) { return c.saturation() > 120 && c.value() > 60 && !IsBandGreen(c); }

} // namespace

TEST(DistributionPlotCommands, MomentumPopupTargetPlotsAtTheStripper)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    SampleWithOneNucleus sample;
    QAction* item = sample.p.menu().action(kMomentumTarget);
    ASSERT_NE(item, nullptr);
    item->trigger();
    const auto windows = sample.windows();
    EXPECT_EQ(sample.p.window()->distributionCommands, std::vector<int>{kMomentumTarget});
    ASSERT_EQ(windows.size(), 1u);
    TGraph& graph = *windows.front();
    EXPECT_EQ(graph.plotCount(), 2);
    EXPECT_EQ(graph.plotTitle, std::string(sample.p.line().StripperAsBlock()->GetName()) + " => Moment");
    EXPECT_EQ(graph.Plot(0)->title, "input");
    EXPECT_EQ(graph.Plot(1)->xTitle, "P (MeV/c)");
    EXPECT_EQ(graph.Plot(1)->count(), 1);
    EXPECT_FALSE(graph.busy);
    EXPECT_EQ(CalculatedFragments().Top(), 0);
    graph.close();
}

TEST(DistributionPlotCommands, BlockSelectionAtADipoleDrawsSixFramesWithSlitBands)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    SampleWithOneNucleus sample;
    BeamLine& line = sample.p.line();
    int position = 0;
    BLOCK* dipole = line.head();
    while (dipole && dipole->GetKind() != blockkind::kDipole) {
        dipole = NextNonFitBlock(dipole);
        ++position;
    }
    ASSERT_NE(dipole, nullptr);
    s_slit_one& slit = dipole->Plane(0).Slit();
    slit.SetUsed(true);
    slit.SetEdges(-10.0, 15.0, 0, 1);
    sample.p.window()->CmDistributionAfterBlock(kBlockSelection + position);

    const auto windows = sample.windows();
    ASSERT_EQ(windows.size(), 1u);
    TGraph& graph = *windows.front();
    ASSERT_EQ(graph.plotCount(), 6);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    const QImage shot = Screenshot(graph, "distributions-at-dipole");
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const Rect& box = graph.Plot(i)->boxOnDevice;
        ASSERT_GT(box.right - box.left, 100);
        ASSERT_GT(box.bottom - box.top, 100);
        const QRect inside(box.left + 4, box.top + 4, box.right - box.left - 8, box.bottom - box.top - 8);
        EXPECT_GT(PixelsIn(shot, inside, IsCurveInk), 20);
    }
    // The X plot's band lines stand on the pixels the plot's mapping gives for the slit edges.
    const TMyPlot& x = *graph.Plot(2);
    EXPECT_EQ(x.xTitle, "X (mm)");
    const Rect& box = x.boxOnDevice;
    for (const double edge : {-10.0, 15.0}) {
        SCOPED_TRACE(edge);
        const double f = (edge - x.scale.x0) / (x.scale.x1 - x.scale.x0);
        const int px = box.left + static_cast<int>(std::lround(f * (box.right - box.left)));
        EXPECT_GT(PixelsIn(shot, QRect(px - 2, box.top + 2, 5, box.bottom - box.top - 4), IsBandGreen), 20);
        EXPECT_EQ(PixelsIn(shot, QRect(px + 12, box.top + 2, 5, box.bottom - box.top - 4), IsBandGreen), 0);
    }
    graph.close();
}

namespace {

// What the commands ask of the main window, for calls of the commands without its command table.
class WindowSteps : public DistributionCommandSteps {
public:
    explicit WindowSteps(TMainWindow& window) : m_window(window) {}
    int EnsureCalculatedFragment() override { return m_window.EnsureCalculatedFragment(); }
    void CalculateOneNucleus() override { m_window.CalculateOneNucleus(); }
    void RefreshViews() override { m_window.RefreshViews(); }
    void StoreRestored() override { m_window.CalculatedFragmentsRestored(); }

private:
    TMainWindow& m_window;
};

} // namespace

TEST(DistributionPlotCommands, EscapeDuringTheRunLeavesNoWindow)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    SampleWithOneNucleus sample;
    sample.p.f.hooks.escapeAtPoll = 1;
    sample.p.window()->CmDistributionAfterBlock(kMomentumTarget);
    QCoreApplication::processEvents();
    EXPECT_TRUE(sample.windows().empty());
    EXPECT_FALSE(sample.s.calculation.StopFlag);
    EXPECT_EQ(CalculatedFragments().Top(), 0);
}

TEST(DistributionPlotCommands, DebugViewsAskTheirModeFirst)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    SampleWithOneNucleus sample;
    sample.s.options.option.Plots_ChargeStates = 2;
    sample.p.window()->dialogs.clear();
    sample.p.window()->CmDistributionAfterBlock(40802);   // "Debug distributions", Stripper
    EXPECT_EQ(sample.p.window()->dialogs, (std::vector<std::pair<int, int>>{{18760, 0}}));
    // The recording window answers Quit: the command ends with no window and the options as they were.
    EXPECT_TRUE(sample.windows().empty());
    EXPECT_EQ(sample.s.options.option.Plots_ChargeStates, 2);
    EXPECT_EQ(CalculatedFragments().Top(), 0);
}

// The debug views through the program's registered mode dialog, driven as the user drives it: the window
// of the chosen view with its frames and titles, the extra dP, dX and dY window after the plain view when
// asked for, the fission view for a fission mechanism after the refused previous class.
TEST(DistributionPlotCommands, DebugModeChoosesTheViewsAndTheirWindows)
{
    using D = TDebugPlotDlg;
    struct Row {
        const char* what;
        int mechanism;
        DebugPlotMode stored;
        std::vector<int> clicks;     // radios and box clicked before each OK, in turn; 0 presses OK
        std::vector<std::string> titles;   // the windows' title suffixes after the stripper's name
        std::vector<std::string> firstPlots;   // the first window's plot titles
        std::string firstXTitle;
    };
    const Row rows[] = {
        {"P with the extra plots", 0, {6, 0, 1}, {0},
         {" => Debug", " => DebugDelta"},
         {"intensity", "energy", "x-space", "y-space", "x-angle", "y-angle"}, "P (MeV/c)"},
        {"X space, previous class, no extra plots", 0, {0, 0, 1}, {D::kXSpace, D::kPrevious, D::kGenerate, 0},
         {" => DebugPrevious"},
         {"momentum", "energy", "intensity", "y-space", "x-angle", "y-angle"}, "X (mm)"},
        {"fission view refused with the previous class, then current", 3, {0, 1, 1},
         {D::kFission, 0, D::kCurrent, 0},
         {" => DebugFission"},
         {"DF-energy", "MK-real", "MK-base", "MK-acquired", "AdisX", "AdisY"}, "Energy (MeV/u)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScopedScreenMetrics screen({1600, 1200, 23});
        SampleWithOneNucleus sample;
        Session& s = sample.s;
        s.options.option.Mechanism_Reaction = row.mechanism;
        s.options.option.Plots_ChargeStates = 2;
        s.options.option.Plots_Reaction = 2;
        s.options.debugPlotMode = row.stored;
        WindowSteps steps(*sample.p.window());
        int oks = 0, refused = 0;
        const auto opener = [&](int resource) {
            test::WhenModalShows([&](QWidget* modal) {
                auto* dialog = qobject_cast<D*>(modal);
                ASSERT_NE(dialog, nullptr);
                for (const int id : row.clicks) {
                    if (id != 0) {
                        ClickButtonBox(dialog->control<QAbstractButton>(id));
                        continue;
                    }
                    ++oks;
                    QTest::mouseClick(dialog->control(IDOK), Qt::LeftButton);
                    if (dialog->isVisible())
                        ++refused;
                }
                if (dialog->isVisible())
                    dialog->reject();
            });
            return sample.p.window()->dialogRegistry().Open(resource, {sample.p.window(), s});
        };
        TGraph* first = RunDistributionAfterBlock(sample.p.window(), s, 40802, steps, opener);
        EXPECT_EQ(refused, oks - 1);
        ASSERT_NE(first, nullptr);
        const auto windows = sample.windows();
        ASSERT_EQ(windows.size(), row.titles.size());
        const std::string stripper = sample.p.line().StripperAsBlock()->GetName();
        for (std::size_t i = 0; i < windows.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(windows[i]->plotTitle, stripper + row.titles[i]);
            ASSERT_EQ(windows[i]->plotCount(), 6);
        }
        EXPECT_EQ(windows.front(), first);
        EXPECT_TRUE(first->isMaximized());
        if (windows.size() > 1) {
            EXPECT_FALSE(windows[1]->isMaximized());
        }
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(first->Plot(i)->title, row.firstPlots[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(first->Plot(0)->xTitle, row.firstXTitle);
        EXPECT_EQ(s.options.option.Plots_ChargeStates, 2);
        EXPECT_EQ(s.options.option.Plots_Reaction, 2);
        for (TGraph* w : windows)
            w->close();
    }
}

// The debug views at the first dipole of the sample with the line transport, chosen in the mode dialog as
// the user chooses them: the window of the coordinates over P and the window of the dP, dX and dY
// half-widths. Each of the twelve frames shows the fragment's marked points inside it (a frame left
// without curves, or a constant drawn on its edge, fails), and the first window carries the block's eight
// values as its third label.
TEST(DistributionPlotCommands, DebugViewsDrawTheTransportedCoordinatesAtADipole)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    SampleWithOneNucleus sample(false);
    Session& s = sample.s;
    s.options.debugPlotMode = {0, 0, 1};
    int position = 0;
    BLOCK* dipole = sample.p.line().head();
    while (dipole && dipole->GetKind() != blockkind::kDipole) {
        dipole = NextNonFitBlock(dipole);
        ++position;
    }
    ASSERT_NE(dipole, nullptr);
    WindowSteps steps(*sample.p.window());
    const auto opener = [&](int resource) {
        test::WhenModalShows([](QWidget* modal) {
            auto* dialog = qobject_cast<TDebugPlotDlg*>(modal);
            ASSERT_NE(dialog, nullptr);
            QTest::mouseClick(dialog->control(IDOK), Qt::LeftButton);
        });
        return sample.p.window()->dialogRegistry().Open(resource, {sample.p.window(), s});
    };
    RunDistributionAfterBlock(sample.p.window(), s, 40801 + position, steps, opener);
    const auto windows = sample.windows();
    ASSERT_EQ(windows.size(), 2u);
    const std::string name = dipole->GetName();
    const char* shots[2] = {"debug-distributions-at-dipole", "debug-delta-distributions-at-dipole"};
    for (std::size_t w = 0; w < 2; ++w) {
        TGraph& graph = *windows[w];
        SCOPED_TRACE(graph.plotTitle);
        EXPECT_EQ(graph.plotTitle, name + (w == 0 ? " => Debug" : " => DebugDelta"));
        ASSERT_EQ(graph.plotCount(), 6);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
        const QImage shot = Screenshot(graph, shots[w]);
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(graph.Plot(i)->title);
            EXPECT_EQ(graph.Plot(i)->count(), 1);
            const Rect& box = graph.Plot(i)->boxOnDevice;
            ASSERT_GT(box.right - box.left, 100);
            ASSERT_GT(box.bottom - box.top, 100);
            // Below the strip of the plot's title and legend button, off the frame's edges.
            const QRect inside(box.left + 4, box.top + 30, box.right - box.left - 8, box.bottom - box.top - 34);
            EXPECT_GT(PixelsIn(shot, inside, IsCurveInk), 20);
        }
    }
    const std::string label = windows[0]->labels[2].value_or("");
    EXPECT_EQ(label.rfind("<P~-~>=", 0), 0u) << label;
    EXPECT_NE(label.find("sig(A~Y~)="), std::string::npos) << label;

    // On a 1366 x 768 screen: the long stop label (label 2) beside the charge-state texts in the corner,
    // every text apart and inside the window; the vertical plane, which the dipole does not correlate with
    // the momentum, drawn flat instead of the ramp the transport seeds the coordinates with.
    TGraph& debug = *windows[0];
    debug.resize(1366, 768);
    const QImage wide = Screenshot(debug, "debug-distributions-1366x768");
    PlotWindowPaint paint;
    paint.option = &s.options.option;
    const PaintedTexts texts = PaintTexts(debug, debug.size(), paint);
    SaveScreenshot(texts.image, "debug-distributions-1366x768-texts");
    EXPECT_EQ(Describe(texts.Overlaps()), "");
    EXPECT_EQ(Describe(texts.Outside(QRect(QPoint(0, 0), debug.size()))), "");
    ASSERT_NE(texts.Find("sig(A"), nullptr) << "the end of the stop label is shown";
    for (int i = 0; i < debug.plotCount(); ++i) {
        const TMyGlyphButton* button = debug.selectButton(i);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(Describe(texts.Within(button->geometry())), "") << "under the select button of plot " << i;
    }
    for (int i = 0; i < 6; ++i) {
        const TMyPlot& plot = *debug.Plot(i);
        if (plot.yTitle != "Y (mm)" && plot.yTitle != "AY (mrad)")
            continue;
        SCOPED_TRACE(plot.yTitle);
        const Rect& box = plot.boxOnDevice;
        // The red curve in the left part of the box, away from the legend in its top right corner.
        const QRect inside(box.left + 4, box.top + 4, (box.right - box.left) * 6 / 10, box.bottom - box.top - 8);
        int top = inside.bottom(), bottom = inside.top();
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (const QColor c = wide.pixelColor(x, y); c.red() > 180 && c.green() < 90 && c.blue() < 90) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_LE(top, bottom) << "the curve is drawn";
        EXPECT_LT(bottom - top, (box.bottom - box.top) / 10);
    }
    for (TGraph* w : windows)
        w->close();
}

TEST(DistributionPlotCommands, WrongBrhoPlotNameAsksToCorrectItAndRetries)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    SampleWithOneNucleus sample;
    Session& s = sample.s;
    s.options.option.blockChargeOffsets.assign(2, 0);
    s.options.plotDetectors.brhoPlot = "D9";
    WindowSteps steps(*sample.p.window());
    struct Row {
        const char* what;
        std::vector<int> answers;
        const char* corrected;   // what the options dialog sets
        int questions;
        bool plotted;
    };
    const Row rows[] = {
        {"No ends the command", {IDNO}, nullptr, 1, false},
        {"Cancel ends it too", {IDCANCEL}, nullptr, 1, false},
        {"Yes, the options name D1: plotted there", {IDYES}, "D1", 1, true},
        {"Yes, still wrong, then No", {IDYES, IDNO}, "D7", 2, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        s.options.plotDetectors.brhoPlot = "D9";
        auto& answers = sample.p.f.hooks.answers;   // taken in turn over the whole run
        answers.insert(answers.end(), row.answers.begin(), row.answers.end());
        sample.p.messages().clear();
        int opened = 0;
        TGraph* graph = RunSelectionPlot(sample.p.window(), s, false, steps, [&](int resource) {
            EXPECT_EQ(resource, 1025);
            ++opened;
            if (row.corrected)
                s.options.plotDetectors.brhoPlot = row.corrected;
            return IDOK;
        });
        ASSERT_EQ(static_cast<int>(sample.p.messages().size()), row.questions);
        EXPECT_EQ(sample.p.messages()[0].caption, "Wrong default Brho-plot name!");
        EXPECT_EQ(sample.p.messages()[0].text, "Do You want to correct it?");
        EXPECT_EQ(graph != nullptr, row.plotted);
        if (graph) {
            EXPECT_EQ(graph->plotTitle, "Dipole 1 => BrhoPlot");
            EXPECT_EQ(graph->Plot(0)->xTitle, "Brho (Tm)");
            graph->close();
        }
    }
    s.options.option.blockChargeOffsets.clear();   // no charge-state slots: nothing asked
    s.options.plotDetectors.wedgePlot = "W9";
    sample.p.messages().clear();
    EXPECT_EQ(RunSelectionPlot(sample.p.window(), s, true, steps, [](int) { return IDOK; }), nullptr);
    EXPECT_TRUE(sample.p.messages().empty());
}

// The charge-state plot calculates the setting fragment and the beam in a store of their own; when nothing
// gets through (this build's transport stores nothing), the user is told and the document's store and line
// are as they were.
TEST(DistributionPlotCommands, ChargeStatePlotWithNothingTransmittedPutsTheStoreBack)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    SampleWithOneNucleus sample;
    BeamLine& line = sample.p.line();
    BLOCK* dipole = line.head();
    int position = 0;
    while (dipole && dipole->GetKind() != blockkind::kDipole) {
        dipole = NextNonFitBlock(dipole);
        ++position;
    }
    ASSERT_NE(dipole, nullptr);
    const Ccalc* entry = &CalculatedFragments().Entry(0);
    CalculatedFragments().rateSum = 7.0;
    const int blocks = line.CountBlocks();
    sample.p.window()->CmDistributionAfterBlock(40301 + position);

    EXPECT_TRUE(sample.windows().empty());
    ASSERT_FALSE(sample.p.messages().empty());
    EXPECT_EQ(sample.p.messages().back().text, "Number of transmitted \n\r fragments is equal to 0");
    ASSERT_EQ(CalculatedFragments().Top(), 0);
    EXPECT_EQ(&CalculatedFragments().Entry(0), entry);
    EXPECT_EQ(CalculatedFragments().rateSum, 7.0);
    EXPECT_EQ(line.CountBlocks(), blocks);
    EXPECT_FALSE(sample.s.calculation.KeepListsFlag);
}
