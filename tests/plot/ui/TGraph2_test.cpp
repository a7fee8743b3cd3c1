// The identification window as the user meets it, offscreen: a missing detector is reported, the plot
// options are asked for and the window closes; a detector without thickness is repaired; a Z vs A/Q window
// of two fragments draws their peaks where their values put them; the run button builds the events from
// the fragments' rates, pauses and continues; a double click on a peak asks the main window for the
// isomeric gammas of its nucleus; a paused run projects its events in a window of its own.
#include "beamline/line_in_force.h"
#include "plot/ui/TGraph2.h"

#include "base/missing_value.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/CalcBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/block_kinds.h"
#include "nucdata/Cproj.h"
#include "numerics/MonteCarloPlot.h"
#include "numerics/distribution.h"
#include "numerics/distribution2.h"
#include "numerics/random_numbers.h"
#include "options/Options.h"
#include "platform/ui/Window.h"
#include "platform/ui/CommandTarget.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraphTool.h"
#include "session/Session.h"
#include "support/patience.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/ObmenStruct.h"
#include "transport/transport_in_force.h"
#include "dialogs/plotoptions/ui/TProjectionDlg.h"
#include "nucdata/Celement.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_commands.h"
#include "support/ui_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QToolButton>
#include <QWindow>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

// Stands for the main window: writes down the commands it gets.
class RecordingMainWindow : public Window {
public:
    RecordingMainWindow()
    {
        addCommandTable().onRange(0, 65535, [this](int id) { log.push_back(id); });
        SetMainCommandWindow(this);
    }
    ~RecordingMainWindow() override { SetMainCommandWindow(nullptr); }
    std::vector<int> log;
};

// Every fragment arrives at the watched block with momenta 10000 +- 60 MeV/c at x 1 mm, y -1 mm.
class ArrivingTransport : public FragmentTransport {
public:
    int TransportFragmentWithOwnSettings(Ccalc&, int) override { return 1; }
    TransportStepEnergies TransportStep(const Creglage&, int) override { return {}; }
    double TransportFragment(Ccalc& fragment, ObmenStruct* exchange, distrFour*, int, int, int) override
    {
        transported.push_back(fragment.GetZ());
        if (!exchange)
            return 0.0;
        exchange->intensity->SetGauss(-300.0, 300.0, 10000.0, 60.0);
        const int n = exchange->intensity->GetNumberOfBins() + 1;
        const std::vector<double> x(static_cast<std::size_t>(n), 1.0), y(static_cast<std::size_t>(n), -1.0);
        exchange->A->SetGrid(x.data());
        exchange->B->SetGrid(y.data());
        return 1.0;
    }
    std::vector<int> transported;
};

// Target, stripper, material M1 (dE, 50 micron), a dipole, material M2 (TOF stop); the plot options name
// them. Two stored fragments, 40Ca and 78Ni, with the given cross sections (mb) and every transmission 1.
struct IdentFixture {
    ScopedSession session;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    RecordingMainWindow main;
    BLOCK* dE = nullptr;
    BLOCK* stop = nullptr;

    explicit IdentFixture(double dEThickness = 50.0)
    {
        Session& s = session.state();
        s.nuclear.massNumberMasses = true;
        dE = CreateBlock(blockkind::kMaterial, nullptr, line().tail());
        static_cast<BLOCK_Compound*>(dE)->Material().SetThickness(dEThickness, 0);
        CreateBlock(blockkind::kDipole, nullptr, line().tail())->SetLength(5.0, false);
        stop = CreateBlock(blockkind::kMaterial, nullptr, line().tail());
        static_cast<BLOCK_Compound*>(stop)->Material().SetThickness(50.0, 0);
        s.lineSetup.calcBlock->Recount(line());
        s_plot_detectors& d = s.options.plotDetectors;
        d.dE = "M1";
        d.tofStart = "T1";
        d.tofStop = "M2";
        d.threshold = 1e-20;
    }
    BeamLine& line() { return *session.state().lineSetup.line; }
    Options& options() { return session.state().options; }
    CalculationState& calculation() { return session.state().calculation; }
    void store(int Z, int N, double crossSection_mb)
    {
        Ccalc f(Z, N);
        f.SizeValueArray();
        for (int i = 0; i < f.GetValueCount(); ++i)
            f.SetValue(i, 1.0);
        f.SetMechanism(session.state().options.option.Mechanism_Reaction);
        f.SetValue(Ccalc::kProductionRate, crossSection_mb);
        f.SetValue(Ccalc::kCrossSectionTarget, crossSection_mb);
        f.SetValue(Ccalc::kCrossSectionStripper, 0.0);
        f.SetValue(Ccalc::kEnergyAfterTarget, 100.0);
        f.SetValue(Ccalc::kEnergyDeviation, 1.0);
        CalculatedFragments().fragments.push_back(std::make_unique<Ccalc>(f));
    }
    template <class Window = TGraph2>
    Window* open(int kind, std::function<void(s_physline_request&)> calculation = {})
    {
        auto* window = new Window(nullptr, kind, 0, options(), session.state().nuclear, this->calculation(),
                                  session.state().windows,
                                  {session.state().lineSetup, session.state().monteCarloGates});
        if (calculation)
            window->physLineCalculation = std::move(calculation);
        window->resize(1000, 800);
        window->Create();
        return window;
    }
};

// Exports without the file dialogs: text to textFile, spectra to spectrumFile as ASCII with ranges.
class ExportingWindow : public TGraph2 {
public:
    using TGraph2::TGraph2;
    std::string textFile, spectrumFile;

protected:
    std::optional<std::string> ChooseTextFile() override { return textFile; }
    std::optional<std::pair<std::string, int>> ChooseExportFile() override { return std::make_pair(spectrumFile, 2); }
};

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the posted commands and closes, then deletes what closed.
void settle()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A/Q of each fragment its A over Z, 0.01 wide; the energy loss 100 MeV at beta 0.5.
void fakeZAndAoverQ(s_physline_request& r)
{
    r.AoverQ = static_cast<double>(r.fragment->GetA()) / r.fragment->GetZ();
    r.AoverQSpread = 0.01;
    r.energyLoss = 100.0;
    r.energyLossSpread = 1.0;
    r.betaAtTofStop = 0.5;
    r.betaResolutionSpread = 0.001;
    r.betaKinematicSpread = 0.001;
    r.energyLossSpreadNoBeamSize = 0.5;
}

// 40Ca (A/Q 2.0) and 78Ni (A/Q 2.786; its cross section nickel_mb) stored; their Z-A/Q window, shown.
QPointer<TGraph2> ShowCalciumAndNickel(IdentFixture& f, double nickel_mb)
{
    f.store(20, 20, 1.0);
    f.store(28, 50, nickel_mb);
    QPointer<TGraph2> window = f.open(12, fakeZAndAoverQ);
    if (window) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    }
    return window;
}

} // namespace

TEST(TGraph2, AMissingDetectorAsksForThePlotOptionsAndCloses)
{
    IdentFixture f;
    f.store(20, 20, 1.0);
    f.options().plotDetectors.dE = "M9";   // no such block, and no Faraday cup to fall back on
    QPointer<TGraph2> window = f.open(0);  // dE-TOF
    ASSERT_EQ(f.hooks.messages.size(), 1u);
    EXPECT_EQ(f.hooks.messages[0].text, "See \"Plot Options\" dialog\n ==> dE-detector");
    EXPECT_EQ(f.hooks.messages[0].caption, "\"ZEFO++\" -  Attention!");
    EXPECT_EQ(f.hooks.messages[0].style & MB_ICONINFORMATION, static_cast<unsigned>(MB_ICONINFORMATION));
    settle();
    ASSERT_FALSE(f.main.log.empty());
    EXPECT_EQ(f.main.log.front(), 18900) << "before the closing window says goodbye";
    EXPECT_TRUE(window.isNull()) << "the window closes itself";
}

// A detector without thickness changes the line under the window: the window computes nothing, names the
// repaired detector, closes, and asks the main window to refresh its views and to open the plot again (its
// command 29010 + kind; 26203 and 26204 are the closing window's goodbye).
TEST(TGraph2, ADetectorWithoutThicknessIsRepairedAndThePlotIsOpenedAgain)
{
    IdentFixture f(0.0);
    f.store(20, 20, 1.0);
    int calculations = 0;
    QPointer<TGraph2> window = f.open(12, [&calculations](s_physline_request& r) {
        ++calculations;
        fakeZAndAoverQ(r);
    });
    ASSERT_EQ(f.hooks.messages.size(), 1u);
    EXPECT_EQ(f.hooks.messages[0].text,
              "One of dE-detectors thickness\n\r has been changed !\n\rdE-detector M1 (Material 1): 100 micron");
    EXPECT_DOUBLE_EQ(static_cast<BLOCK_Compound*>(f.dE)->Material().GetThickness(), 100.0);
    EXPECT_EQ(calculations, 0) << "nothing is computed on the line being changed";
    settle();
    EXPECT_EQ(f.main.log, (std::vector<int>{26277, 29022, 26203, 26204}));
    EXPECT_TRUE(window.isNull());
}

TEST(TGraph2, RfPeriodsRepeatEveryFragment)
{
    IdentFixture f;
    f.store(20, 20, 1.0);
    f.store(28, 50, 1.0);
    f.options().plotDetectors.AcquisitionStart = 1;
    f.options().plotDetectors.HFdiviser = 3;
    std::vector<std::pair<int, int>> calls;
    QPointer<TGraph2> window = f.open(0, [&calls](s_physline_request& r) {
        calls.emplace_back(r.fragment->GetZ(), r.rfPeriods);
        r.tofHF = 10.0 * r.fragment->GetZ() + 100.0 * r.rfPeriods;
        r.dTOF = 1.0;
        r.energyLoss = 100.0;
        r.energyLossSpread = 1.0;
    });
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->entryCount, 6);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{20, 0}, {28, 0}, {20, 1}, {28, 1}, {20, 2}, {28, 2}}));
    ASSERT_EQ(window->Plot(0)->peaks.size(), 6u);
    EXPECT_DOUBLE_EQ(window->Plot(0)->peaks[4].xMean, 400.0);
    EXPECT_NE(window->GetLabel(2)->find("ACQ_start: RF"), std::string::npos);
    window->close();
}

TEST(TGraph2, ZAgainstAOverQPeaksLieAtTheirValuesAndTheRunButtonRuns)
{
    IdentFixture f;
    QPointer<TGraph2> window = ShowCalciumAndNickel(f, 1.0);
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->setupError, -1);
    EXPECT_TRUE(f.hooks.messages.empty());
    const QImage shot = Screenshot(*window, "identification-z-aoverq");

    TMyPlot& plot = *window->Plot(0);
    ASSERT_EQ(plot.peaks.size(), 2u);
    EXPECT_EQ(plot.xTitle, "A/Q");
    EXPECT_EQ(plot.yTitle, "Z");
    const Rect& box = plot.boxOnDevice;
    ASSERT_GT(box.right - box.left, 100);
    const auto pixelOf = [&](double aq, double z) {
        const double px = box.left + (aq - plot.xMin) / (plot.xMax - plot.xMin) * (box.right - box.left);
        const double py = box.bottom - (z - plot.yMin) / (plot.yMax - plot.yMin) * (box.bottom - box.top);
        return QPoint(static_cast<int>(px), static_cast<int>(py));
    };
    const auto coloured = [&shot](const QRect& r) {
        return PixelsIn(shot, r, [](const QColor& c) { return c.saturation() > 80; });
    };
    for (const auto& [aq, z] : {std::pair{2.0, 20.0}, std::pair{78.0 / 28.0, 28.0}}) {
        SCOPED_TRACE(aq);
        const QPoint centre = pixelOf(aq, z);
        EXPECT_GT(coloured(QRect(centre - QPoint(6, 6), QSize(13, 13))), 10) << "the peak is drawn at its values";
    }
    // Nothing between the two peaks, and ink where the axis titles go (below and left of the box).
    const QPoint between = pixelOf(2.4, 24.0);
    EXPECT_EQ(coloured(QRect(between - QPoint(6, 6), QSize(13, 13))), 0);
    EXPECT_GT(InkIn(shot, QRect(box.left, box.bottom + 20, box.right - box.left, 60), Qt::white), 20);
    EXPECT_GT(InkIn(shot, QRect(0, box.top, box.left - 30, box.bottom - box.top), Qt::white), 20);

    // The run button: start builds the events (no transport: nothing arrives), pause shows the tool
    // box, continue hides it.
    const QPoint run(window->runButtonRect.left + 5, window->runButtonRect.top + 5);
    window->EvActivate(true);
    QTest::mouseClick(window.data(), Qt::LeftButton, {}, run);
    EXPECT_EQ(window->runState, 0);
    ASSERT_NE(window->mcPlot, nullptr);
    EXPECT_EQ(plot.mcPlotSource, window->mcPlot.get());
    EXPECT_FALSE(window->toolBox->isVisible());
    QTest::mouseClick(window.data(), Qt::LeftButton, {}, run);
    EXPECT_EQ(window->runState, 1);
    EXPECT_TRUE(window->toolBox->isVisible());
    QTest::mouseClick(window.data(), Qt::LeftButton, {}, run);
    EXPECT_EQ(window->runState, 2);
    EXPECT_EQ(plot.displayMode, 2);
    EXPECT_FALSE(window->toolBox->isVisible());
    window->close();
}

TEST(TGraph2, EventsAreDrawnOnlyForFragmentsWithRate)
{
    IdentFixture f;
    auto transport = std::make_unique<ArrivingTransport>();
    ArrivingTransport* arriving = transport.get();
    auto previous = InstallFragmentTransport(std::move(transport));
    QPointer<TGraph2> window = ShowCalciumAndNickel(f, 0.0);   // 78Ni: no cross section, no rate anywhere
    ASSERT_FALSE(window.isNull());
    window->EvActivate(true);
    QTest::mouseClick(window.data(), Qt::LeftButton, {}, {window->runButtonRect.left + 5, window->runButtonRect.top + 5});
    ASSERT_NE(window->mcPlot, nullptr);
    EXPECT_EQ(arriving->transported, std::vector<int>{20}) << "a fragment without rate is not even carried";
    const TMyPlot& plot = *window->Plot(0);
    ASSERT_EQ(plot.peaks.size(), 2u);
    EXPECT_GT(plot.peaks[0].value, 0.0);
    EXPECT_EQ(plot.peaks[1].value, kMissingValue) << "the peak without rate shows no value";
    EXPECT_FALSE(window->progressBar()->isVisible());
    RandomGenerator generator(7);
    int drawn = 0;
    for (int i = 0; i < 500; ++i) {
        double x = 0.0, y = 0.0;
        const int item = window->mcPlot->Sample(generator, x, y);
        EXPECT_EQ(item, 0);
        drawn += item == 0;
    }
    EXPECT_EQ(drawn, 500);
    // The window's own batches count events into its cells while it runs.
    QElapsedTimer clock;
    clock.start();
    while (window->Plot(0)->mcState.counted < 100 && clock.elapsed() < test::kPatience_ms)
        QApplication::processEvents();
    EXPECT_GE(window->Plot(0)->mcState.counted, 100);
    window->repaint();
    const QImage shot = Screenshot(*window, "identification-events");
    const Rect& box = window->Plot(0)->boxOnDevice;
    EXPECT_GT(PixelsIn(shot, QRect(box.left + 2, box.top + 2, box.right - box.left - 4, box.bottom - box.top - 4),
                       [](const QColor& c) { return c.saturation() > 80; }),
              0)
        << "the counted cells are drawn";
    window->close();
    InstallFragmentTransport(std::move(previous));
}

TEST(TGraph2, EscStopsALongCalculationAndTheWindowCloses)
{
    IdentFixture f;
    for (int N = 20; N < 30; ++N)
        f.store(20, N, 1.0);
    f.hooks.escapeAtPoll = 3;
    int calculations = 0;
    QPointer<TGraph2> window = f.open(12, [&calculations](s_physline_request& r) {
        ++calculations;
        fakeZAndAoverQ(r);
    });
    EXPECT_EQ(calculations, 2) << "stopped at the third fragment";
    EXPECT_TRUE(f.hooks.messages.empty());
    EXPECT_EQ(f.hooks.progressCaptions, std::vector<std::string>{"Two-dimensional plot"});
    EXPECT_EQ(f.hooks.progressStops, 1);
    settle();
    EXPECT_TRUE(window.isNull());
}

TEST(TGraph2, RangeAgainstXMarksWhereTheFragmentsStop)
{
    IdentFixture f;
    f.store(20, 20, 1.0);
    f.options().plotDetectors.x = "M1";
    f.options().plotDetectors.tke = "M2";
    QPointer<TGraph2> window = f.open(15, [](s_physline_request& r) {
        r.xMean = 2.0;
        r.xWidth = 1.0;
        r.range = 30.0;
        r.rangeSpread = 2.0;
    });
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->setupError, -1);
    TMyPlot& plot = *window->Plot(0);
    EXPECT_DOUBLE_EQ(plot.yBandCentre, 50.0) << "the detector's thickness, micron";
    EXPECT_DOUBLE_EQ(plot.yBandHalfWidth, 1e-5);
    EXPECT_EQ(plot.yTitle.rfind("Range (", 0), 0u);
    EXPECT_NE(plot.yTitle.find(std::string("[") + f.stop->GetName() + "]"), std::string::npos);
    ASSERT_EQ(plot.peaks.size(), 1u);
    EXPECT_DOUBLE_EQ(plot.peaks[0].yMean, 30.0);
    EXPECT_DOUBLE_EQ(plot.peaks[0].xMean, 2.0);
    window->close();
}

TEST(TGraph2, ExportSavesThePeaksBeforeTheRunAndTheEventsAfterIt)
{
    IdentFixture f;
    auto transport = std::make_unique<ArrivingTransport>();
    auto previous = InstallFragmentTransport(std::move(transport));
    f.store(20, 20, 1.0);
    f.store(28, 50, 1.0);
    QPointer<ExportingWindow> window = f.open<ExportingWindow>(12, fakeZAndAoverQ);
    ASSERT_FALSE(window.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    const test::TempDir dir;
    const auto folder = dir.path();
    std::filesystem::create_directories(folder);
    window->textFile = (folder / "peaks.txt").string();
    window->spectrumFile = (folder / "events.txt").string();
    std::filesystem::remove(window->textFile);
    std::filesystem::remove(window->spectrumFile);

    EXPECT_TRUE(window->EvCommand(12071));
    const std::string peaks = ReadAll(window->textFile);
    EXPECT_NE(peaks.find("Ca"), std::string::npos) << peaks;
    EXPECT_NE(peaks.find("Ni"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(window->spectrumFile)) << "no events before the run";

    window->EvActivate(true);
    QTest::mouseClick(window.data(), Qt::LeftButton, {}, {window->runButtonRect.left + 5, window->runButtonRect.top + 5});
    QElapsedTimer clock;
    clock.start();
    while (window->Plot(0)->mcState.counted < 100 && clock.elapsed() < test::kPatience_ms)
        QApplication::processEvents();
    QTest::mouseClick(window.data(), Qt::LeftButton, {}, {window->runButtonRect.left + 5, window->runButtonRect.top + 5});
    ASSERT_EQ(window->runState, 1);
    EXPECT_TRUE(window->EvCommand(12071));
    EXPECT_EQ(window->saveFileName, window->spectrumFile);
    EXPECT_GT(ReadAll(window->spectrumFile).size(), 100u) << "the counted cells";
    window->close();
    InstallFragmentTransport(std::move(previous));
}

// A double click on a peak, as the user makes it (the pointer moved there, then the two clicks), stores
// the peak's nucleus as the isomer filter and sends the main window its isomeric gamma plot. Beside the
// peaks, on a nucleus no longer calculated, or with no main window to answer, nothing is asked and no
// filter is left behind.
TEST(TGraph2, ADoubleClickOnAPeakAsksForTheIsomericGammasOfItsNucleus)
{
    IdentFixture f;
    QPointer<TGraph2> window = ShowCalciumAndNickel(f, 1.0);
    ASSERT_FALSE(window.isNull());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
    window->repaint();
    window->EvActivate(true);
    const TMyPlot& plot = *window->Plot(0);
    const auto pixelOf = [&plot](double aq, double z) {
        const Point p = plot.plotMapping().toDevice({plot.XToLogical(aq), plot.YToLogical(z)});
        return QPoint(p.x, p.y);
    };
    // The main window sees the filter as it is when the command arrives.
    std::vector<std::string> filters;
    f.main.addCommandTable().on(kCmIsomerGammaPlot, [&] {
        f.main.log.push_back(kCmIsomerGammaPlot);
        const auto& filter = f.calculation().isomerFilter;
        filters.push_back(filter ? filter->Name() : "none");
    });
    // As the window system delivers them to the window: the pointer comes to the point, two clicks.
    QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    const auto doubleClick = [&](QPoint at) {
        for (int i = 3; i >= 0; --i)
            QTest::mouseMove(handle, at + QPoint(i, 0));
        QTest::mouseDClick(handle, Qt::LeftButton, {}, at);
    };

    doubleClick(pixelOf(78.0 / 28.0, 28.0));
    EXPECT_EQ(filters, std::vector<std::string>{"78Ni"});
    doubleClick(pixelOf(2.0, 20.0));
    EXPECT_EQ(filters, (std::vector<std::string>{"78Ni", "40Ca"}));

    filters.clear();
    doubleClick(pixelOf(2.4, 24.0));   // between the peaks
    EXPECT_TRUE(filters.empty());
    RemoveCalculatedNucleus(CalculatedFragments(), Celement(28, 50, 0, 0));
    f.calculation().isomerFilter.reset();
    doubleClick(pixelOf(78.0 / 28.0, 28.0));   // its peak stays, its calculation is gone
    EXPECT_TRUE(filters.empty());
    EXPECT_EQ(f.calculation().isomerFilter, nullptr);

    SetMainCommandWindow(nullptr);
    doubleClick(pixelOf(2.0, 20.0));
    EXPECT_EQ(f.calculation().isomerFilter, nullptr) << "no later gamma plot may inherit the filter";
    SetMainCommandWindow(&f.main);
    window->close();
}

// After a run, the projection button sums the counted events of the grid along the other axis, over the
// plot's axis: every event once, and on X (A/Q) about 40Ca's 2.0, the only fragment with a rate.
TEST(TGraph2, APausedRunProjectsItsEventsInAWindowOfItsOwn)
{
    IdentFixture f;
    auto previous = InstallFragmentTransport(std::make_unique<ArrivingTransport>());
    QPointer<TGraph2> window = ShowCalciumAndNickel(f, 0.0);   // 78Ni: no rate, no events
    ASSERT_FALSE(window.isNull());
    window->EvActivate(true);
    const QPoint run(window->runButtonRect.left + 5, window->runButtonRect.top + 5);
    QTest::mouseClick(window.data(), Qt::LeftButton, {}, run);
    QElapsedTimer clock;
    clock.start();
    while (window->Plot(0)->mcState.counted < 200 && clock.elapsed() < test::kPatience_ms)
        QApplication::processEvents();
    QTest::mouseClick(window.data(), Qt::LeftButton, {}, run);
    ASSERT_EQ(window->runState, 1);
    window->repaint();
    const TMyPlot& plot = *window->Plot(0);
    double counted = 0.0;
    for (const auto c : plot.spectrumBuffers.counts)
        counted += CellCount(c);
    ASSERT_GT(counted, 0.0);

    struct Row {
        const char* what;
        int radio;
        const char* title;
        double low, high;   // the plot's axis
    };
    const Row rows[] = {{"on X", TProjectionDlg::kWindowX, "A/Q:  window projection", plot.scale.XLow(), plot.scale.XHigh()},
                        {"on Y", TProjectionDlg::kWindowY, "Z:  window projection", plot.scale.y0, plot.scale.y1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QWidgetList shown = QApplication::topLevelWidgets();
        const std::vector<QWidget*> before(shown.begin(), shown.end());
        WhenModalShows([radio = row.radio](QWidget* modal) {
            ClickButtonBox(FindControl<QAbstractButton>(modal, radio));
            QTest::mouseClick(FindControl<QAbstractButton>(modal, IDOK), Qt::LeftButton);
        });
        QTest::mouseClick(window->toolBox->ButtonOf(12070), Qt::LeftButton);
        TGraph* projection = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* g = qobject_cast<TGraph*>(w);
                g && g->isVisible() && std::find(before.begin(), before.end(), w) == before.end())
                projection = g;
        ASSERT_NE(projection, nullptr);
        const TMyPlot& projected = *projection->Plot(0);
        EXPECT_EQ(projected.xTitle, row.title);
        ASSERT_EQ(projected.dataSets.size(), 1u);
        const distribution2& data = *projected.dataSets[0].data;
        EXPECT_DOUBLE_EQ(data.Low(), row.low);
        EXPECT_DOUBLE_EQ(data.High(), row.high);
        double sum = 0.0, moment = 0.0;
        for (int i = 0; i <= data.GetNumberOfBins(); ++i) {
            sum += data.GetBin(i);
            moment += data.GetBin(i) * data.GetGridX(i);
        }
        EXPECT_DOUBLE_EQ(sum, counted) << "every counted event is projected once";
        if (row.radio == TProjectionDlg::kWindowX) {
            EXPECT_NEAR(moment / sum, 2.0, 0.1 * (row.high - row.low));
        }
        projection->close();
    }
    window->close();
    InstallFragmentTransport(std::move(previous));
}
