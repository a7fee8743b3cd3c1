// The two-body and fission fragment tools as the user meets them, offscreen: the plot dialog driven by its
// controls, the fragment information window, the TKE scan's window and the scatter plot's window after
// some batches of events.
#include "dialogs/montecarlo/fragment_plot_window.h"
#include "dialogs/montecarlo/ui/TFisDlgPlotDlg.h"
#include "dialogs/montecarlo/ui/TMCFisInfDlg.h"
#include "dialogs/montecarlo/ui/fragment_plot_windows.h"

#include "app/dialog_registrations.h"
#include "beamline/BeamLine.h"
#include "beamline/MatrixKinem.h"
#include "dialogs/montecarlo/exact_two_body.h"
#include "dialogs/montecarlo/uranium_break_up.h"
#include "options/kinematics_plot_settings.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "plot/McLiveRun.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "reactions/fission/MonteCarloFissionPlot.h"
#include "reactions/kinematics/ReactionCinematiqueDistribution.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/patience.h"
#include "support/screenshot.h"
#include "support/ui_test_support.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/options_in_force.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace zefo;
using M = FragmentPlotModel;

namespace {

const Celement& kUranium = test::kUranium238;
const Celement& kCarbon = test::kCarbon12;
const Celement& kTin = test::kTin132;
const Celement& kMolybdenum = test::kMolybdenum106;

// Each call gives the test a record of its own. The dialogs and the calculator data refer to it
// without owning it, so the pointer has to be kept for as long as they are in use.
std::unique_ptr<ReactionCinematiqueDistribution> breakUp() { return test::UraniumBreakUp(20.0, 15.0); }

// The member order matters: session refers into installed, and hooks has to exist before scoped
// installs it. Tests that call CurrentNuclearData or CurrentOptions directly depend on something
// being in force, so they belong on this fixture.
class FragmentToolsTest : public ::testing::Test {
protected:
    test::InstalledSession installed;
    Session& session = installed.state();
    ScriptedUserHooks hooks;
    ScopedUserHooks scoped{hooks};

    template <class T = QWidget>
    static T* child(QWidget& parent, int id)
    {
        // A missing control is reported with its id here, since callers use the result straight
        // away.
        T* found = FindControl<T>(&parent, id);
        EXPECT_NE(found, nullptr) << id;
        return found;
    }
    // The fragment plot of the calculator's reaction with its dialog accepted, shown at 900 x 700; null (a
    // failure) when no window opened or it was not exposed.
    TGraph* openFragmentPlot(const FragmentCalculatorData& calculator, QWidget& owner)
    {
        // The plot's dialog runs inside FragmentPlotMonteCarlo, so the answer to it must be
        // waiting before the call.
        test::WhenModalShows([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
        TGraph* graph = FragmentPlotMonteCarlo(calculator, &owner, session);
        if (!graph) {
            // ADD_FAILURE is used because the ASSERT macros return without a value and so cannot
            // stand in a function that returns a pointer. Callers still have to test for null.
            ADD_FAILURE() << "no fragment plot";
            return nullptr;
        }
        // The window is brought to its normal state before it is resized, as a maximized window
        // would not keep the 900 x 700.
        graph->showNormal();
        graph->resize(900, 700);
        if (!QTest::qWaitForWindowExposed(graph)) {
            ADD_FAILURE() << "the fragment plot was not exposed";
            return nullptr;
        }
        return graph;
    }
    // The window's run until it counted that many events, then paused; the tests' patience ends only a run
    // that hangs.
    static void runUntilCounted(TGraph& graph, int counted)
    {
        QElapsedTimer t;
        t.start();
        // The run goes forward while events are processed, so the loop has to keep feeding the
        // event queue. The count may pass the wanted number. The time limit ends the wait without
        // a failure, which is why callers check the count again afterwards.
        while (graph.Plot(0)->mcState.counted < counted && t.elapsed() < test::kPatience_ms)
            QApplication::processEvents();
        // Once paused, the counts and the picture stay as they are while the test compares them.
        graph.CmPauseRun();
    }
};

} // namespace

TEST_F(FragmentToolsTest, PlotDialogCancelKeepsTheRecordAndOkStoresTheControls)
{
    auto k = breakUp();
    s_kinematics_plot_settings& options = session.options.fragmentPlot;
    // The dialog cannot keep this value without a target material. Cancel must nevertheless leave
    // the 1 alone, while OK stores 0.
    options.targetMode = 1;   // no target material: never stored
    options.detectorMode = 1;
    const s_kinematics_plot_settings snapshot = options;
    {
        // The last two arguments are the reaction's mode, 2 for fission and 0 for two bodies, and
        // the way in: 0 shows the calculator's picture and 1 that of the cross-section file.
        TFisDlgPlotDlg dialog(nullptr, {session.options, session.nuclear}, options, *k,
                              "238U => 132Sn + 106Mo", 2, 0);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        child<QRadioButton>(dialog, M::kFirstPlotRadio + 2)->click();
        child<QRadioButton>(dialog, M::kTkeManual)->click();
        // This cell holds the horizontal acceptance: the second dialog types the same 25 and finds
        // it in acceptanceX after OK.
        child<QLineEdit>(dialog, 10641)->setText("25");
        EXPECT_TRUE(child<QRadioButton>(dialog, M::kFirstPlotRadio + 2)->isChecked());
        EXPECT_FALSE(child<QRadioButton>(dialog, M::kFirstPlotRadio + 7)->isChecked());
        EXPECT_EQ(CellText(&dialog, M::kFragmentExcitation), "20");
        dialog.reject();
    }
    // The whole record is compared, so a control that wrote through before OK would show here,
    // whichever field it belongs to.
    EXPECT_EQ(options, snapshot);

    {
        TFisDlgPlotDlg dialog(nullptr, {session.options, session.nuclear}, options, *k,
                              "238U => 132Sn + 106Mo", 2, 0);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Without a target material there is no thickness to take into account, so the choice
        // cannot be made.
        EXPECT_FALSE(child(dialog, M::kThicknessYes)->isEnabled());
        EXPECT_TRUE(child(dialog, M::kPicture)->isVisible());
        EXPECT_FALSE(child(dialog, M::kFilePicture)->isVisible());
        child<QRadioButton>(dialog, M::kFirstPlotRadio + 2)->click();
        child<QLineEdit>(dialog, 10641)->setText("25");
        const QImage shot = test::Screenshot(dialog, "fragment-plot-dialog");
        EXPECT_GT(test::InkIn(shot, shot.rect(), shot.pixelColor(2, 2)), 2000);   // laid out, not blank
        dialog.accept();
    }
    // The plot buttons are numbered from kFirstPlotRadio, so the one at + 2 stores kind 2.
    EXPECT_EQ(options.plotKind, 2);
    EXPECT_DOUBLE_EQ(options.acceptanceX, 25.0);
    EXPECT_EQ(options.targetMode, 0);
}

// "TKE plot" opens the scan it is handed, on the dialog's kinematics and with the dialog as parent.
TEST_F(FragmentToolsTest, PlotDialogTkeButtonOpensTheScanItIsHanded)
{
    auto k = breakUp();
    // Addresses are kept, not copies, so the test can tell whether the scan got the very same
    // record. The vector is declared before the dialog because the dialog's callback writes into
    // it.
    std::vector<std::pair<QWidget*, const ReactionCinematique*>> opened;
    TFisDlgPlotDlg dialog(nullptr, {session.options, session.nuclear}, session.options.fragmentPlot, *k,
                          "238U => 132Sn + 106Mo", 2, 0,
                          [&opened](QWidget* parent, const ReactionCinematique& kinematics) {
                              opened.emplace_back(parent, &kinematics);
                          });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_TRUE(child(dialog, M::kTkePlot)->isEnabled());
    QTest::mouseClick(child(dialog, M::kTkePlot), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, &dialog);
    EXPECT_EQ(opened[0].second, k.get());   // the caller's record, which the dialog edits
    dialog.reject();
}

TEST_F(FragmentToolsTest, PlotDialogOfATwoBodyReactionOffersNoSystematics)
{
    auto k = breakUp();
    TFisDlgPlotDlg dialog(nullptr, {session.options, session.nuclear}, session.options.fragmentPlot, *k,
                          "TWO BODY reaction", 0, 1);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (const int id : {M::kTkeSystematics, M::kTkeManual, M::kTkePlot})
        EXPECT_FALSE(child(dialog, id)->isEnabled()) << id;
    // With the systematics not on offer, manual is the choice that remains, so it is checked
    // although it is disabled too. The TKE cells stay empty for the same reaction.
    EXPECT_TRUE(child<QRadioButton>(dialog, M::kTkeManual)->isChecked());
    EXPECT_EQ(CellText(&dialog, M::kSystematicTke), "");
    EXPECT_EQ(CellText(&dialog, M::kCalculatedTke), "");
    EXPECT_EQ(CellText(&dialog, M::kReactionLabel), "TWO BODY reaction");
    EXPECT_FALSE(child(dialog, M::kPicture)->isVisible());
    EXPECT_TRUE(child(dialog, M::kFilePicture)->isVisible());
    EXPECT_FALSE(child(dialog, 10647)->isEnabled());
    dialog.reject();
}

TEST_F(FragmentToolsTest, InformationWindowShowsTheProjectileAndTheMissingCrossSection)
{
    MatrixKinem matrix;
    MatrixKinem::FillRecord fill;
    fill.primary = kTin;
    fill.partner = kMolybdenum;
    // The final fragment has N 80, two neutrons fewer than the primary 132Sn with N 82. The window
    // must show the primary's name in cell 10607, so the two have to differ.
    fill.final = Celement(50, 80, 50, 0);
    matrix.SetFillRecord(fill);
    // A cross section of zero stands for one that is missing, and makes the window show control
    // 19648.
    matrix.SetCrossSection(0.0);
    auto* window = new TMCFisInfDlg(nullptr, matrix, kUranium);
    window->Create();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Fission (Two body) fragment information"));
    EXPECT_EQ(CellText(window, 19651), "Projectile");
    EXPECT_EQ(CellText(window, 19650), "Projectile energy =");
    EXPECT_EQ(CellText(window, 10605), kUranium.Name(0));
    EXPECT_EQ(CellText(window, 10607), kTin.Name(0));
    EXPECT_TRUE(child(*window, 19648)->isVisible());
    const QImage shot = test::Screenshot(*window, "fragment-information");
    // The threshold asks for 1000 pixels that differ from the colour near the corner, enough to
    // tell a laid-out window from a blank one.
    EXPECT_GT(test::InkIn(shot, shot.rect(), shot.pixelColor(2, 2)), 1000);
    window->close();
}

TEST_F(FragmentToolsTest, TkeScanWindowDrawsBothPlotsWithTheProductsBand)
{
    // The products add up to the fissioning nucleus: Z 50 + 42 = 92 and N 82 + 62 = 144. A change
    // to one of them needs the matching change to the other, and to the band lines checked below.
    auto k = std::make_unique<ReactionCinematiqueDistribution>(CurrentNuclearData(), CurrentOptions().option,
                                                               0.001, Celement(92, 144, 92, 0), kCarbon, kTin,
                                                               Celement(42, 62, 42, 0), 20.0, 0.0, 0.0, 0.0, true,
                                                               36);
    QWidget owner;
    TGraph* graph = ShowFissionTkeScan(&owner, session, *k);
    ASSERT_NE(graph, nullptr);
    graph->showNormal();
    graph->resize(1200, 600);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    // Painted at once and at the new size, because the frames read below must belong to the
    // picture that is taken.
    graph->repaint();
    // Searching backwards from position 0 can match nowhere but at the start, so this tests that
    // the title begins with the text; what follows depends on the nucleus.
    EXPECT_EQ(graph->windowTitle().toStdString().rfind("TKE and <d_n> of fissioning nucleus: ", 0), 0u);
    const QImage shot = test::Screenshot(*graph, "fission-tke-scan");
    const auto green = [](const QColor& c) { return c == QColor(0, 255, 0); };
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        TMyPlot& plot = *graph->Plot(p);
        const Rect& box = plot.boxOnDevice;
        // Guards the strips below: a frame 101 pixels wide gives tenths of 10, which leaves 4
        // after the margins, while tenths of 6 or less would leave nothing to look at.
        ASSERT_GT(box.right - box.left, 100);
        // Curve ink across most of the frame's width: every tenth of it holds some.
        const QColor background = shot.pixelColor(box.left + 2, box.top + 2);
        // Each strip is cut by 3 pixels on both sides, and likewise at top and bottom, so that the
        // frame's own lines are not taken for curve.
        const int tenth = (box.right - box.left) / 10;
        int tenthsWithInk = 0;
        for (int t = 0; t < 10; ++t)
            tenthsWithInk += test::InkIn(shot, QRect(box.left + t * tenth + 3, box.top + 3, tenth - 6,
                                                     box.bottom - box.top - 6),
                                         background) > 0;
        // Two of the ten strips may be empty, since a curve need not reach both ends of the axis.
        EXPECT_GE(tenthsWithInk, 8);
        // The dashed band lines stand at the charges of Sn and Mo, nowhere between.
        const auto column = [&](double Z) {
            // A charge is turned into plot coordinates and then into screen pixels. Only x is
            // used, so the 0 given for the vertical axis has no effect. The column is 3 pixels
            // wide to allow for rounding.
            const Point at = plot.plotMapping().toDevice({plot.XToLogical(Z), plot.YToLogical(0)});
            return test::PixelsIn(shot, QRect(at.x - 1, box.top, 3, box.bottom - box.top), green);
        };
        // The line is dashed, so a quarter of the frame's height in green pixels is enough.
        EXPECT_GT(column(42.0), (box.bottom - box.top) / 4);
        EXPECT_GT(column(50.0), (box.bottom - box.top) / 4);
        // Z 30 is far from both products and serves as the comparison: a few green pixels are
        // allowed there, but fewer than a line would leave.
        EXPECT_LT(column(30.0), (box.bottom - box.top) / 10);
    }
    graph->close();
}

TEST_F(FragmentToolsTest, ScatterPlotNeedsACompleteReactionAndFillsItsFrame)
{
    auto k = breakUp();
    FragmentCalculatorData calculator;
    // The calculator data holds a plain pointer, so k must stay alive while the plot is in use.
    calculator.kinematics = k.get();
    calculator.mode = 2;
    calculator.projectileEnergy_MeVu = 50.0;
    calculator.label = "238U => 132Sn + 106Mo";
    QWidget owner;
    // Neither ready flag is set yet. No answer to a dialog has been prepared either, so one that
    // opened here would leave the test waiting.
    EXPECT_EQ(FragmentPlotMonteCarlo(calculator, &owner, session), nullptr);   // not ready: no dialog
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    calculator.reactionReady = calculator.productsReady = true;
    session.options.fragmentPlot.plotKind = 0;   // Vz && Vx: a ring of events
    TGraph* graph = openFragmentPlot(calculator, owner);
    ASSERT_NE(graph, nullptr);
    TMyPlot& plot = *graph->Plot(0);
    // The window owns the event generator and its plot points to the same one, so both speak of
    // the same events.
    ASSERT_EQ(plot.mcFissionPlot, graph->mcFissionPlot.get());
    EXPECT_EQ(plot.xTitle, "Vz [Lab-cm/ns]");
    EXPECT_EQ(plot.yTitle, "Vx [Lab-cm/ns]");
    runUntilCounted(*graph, 20000);
    // Tells a run that reached the count from one that the time limit ended.
    ASSERT_GE(plot.mcState.counted, 20000);
    graph->repaint();

    const QImage shot = test::Screenshot(*graph, "fragment-scatter-plot");
    const Rect& box = plot.boxOnDevice;
    // Greys, black and white have little or no saturation and drop out, which removes text and
    // frame. Pure green is excluded by name, so what is left is event colour.
    const auto coloured = [](const QColor& c) { return c.saturation() > 60 && c != QColor(0, 255, 0); };
    EXPECT_GT(test::PixelsIn(shot, QRect(box.left + 3, box.top + 3, box.right - box.left - 6, box.bottom - box.top - 6),
                             coloured),
              200);
    // Between the tool buttons and the frame, and just below the frame, lie the axis texts only.
    EXPECT_EQ(test::PixelsIn(shot, QRect(box.left - 60, box.top, 57, box.bottom - box.top), coloured), 0);
    // Starts 3 pixels under the frame so that its line is not touched; a dot here would mean
    // events are drawn outside the plot.
    EXPECT_EQ(test::PixelsIn(shot, QRect(box.left, box.bottom + 3, box.right - box.left, 20), coloured), 0);
    graph->close();
}

// The calculator's two-body reaction 48Ca + 9Be -> 42S + 15O at 140 MeV/u in the plane E && A: the window's
// frame holds the exact kinematic range, every event drawn lands in it, and the cells filled reach from the
// energy of 42S emitted backwards in the centre of mass to that emitted forwards, and up to its largest
// laboratory angle.
TEST_F(FragmentToolsTest, TwoBodyScatterWindowCoversTheExactKinematicRange)
{
    const Celement calcium(20, 28, 20, 0), beryllium(4, 5, 4, 0), sulphur(16, 26, 16, 0), oxygen(8, 7, 8, 0);
    const ReactionCinematiqueDistribution k(CurrentNuclearData(), CurrentOptions().option, 140.0, calcium,
                                            beryllium, sulphur, oxygen, 0.0, 0.0, 0.0, 0.0, false,
                                            CurrentOptions().CurrentDistributionPoints);
    const test::ExactTwoBody exact =
        test::ExactReaction(session, calcium, beryllium, sulphur, oxygen, 140.0, 0.0, 0.0, false);
    // The argument is the cosine of the centre-of-mass angle: -1 is emission straight backwards,
    // which gives the lowest laboratory energy, and 1 straight forwards, which gives the highest.
    const double Emin = static_cast<double>(exact.at(-1.0L).TperA);
    const double Emax = static_cast<double>(exact.at(1.0L).TperA);
    const double thetaMax = static_cast<double>(exact.thetaMax_mrad());
    // 52.64 .. 156.84 MeV/u and 256.8 mrad (14.71 degrees) with the present mass tables.
    ASSERT_NEAR(Emin, 52.64, 0.05);
    // Checked before any window opens, so that a change in the mass tables stops the test here and
    // is not mistaken for a wrong plot.
    ASSERT_NEAR(Emax, 156.84, 0.05);
    ASSERT_NEAR(thetaMax, 256.8, 0.5);

    FragmentCalculatorData calculator;
    calculator.reactionReady = calculator.productsReady = true;
    calculator.kinematics = &k;
    calculator.mode = 0;
    calculator.projectileEnergy_MeVu = 140.0;
    calculator.label = "48Ca + 9Be => 42S + 15O";
    session.options.fragmentPlot.plotKind = 6;       // E && A
    session.options.fragmentPlot.detectorMode = 0;   // the fragment itself: no resolutions
    QWidget owner;
    TGraph* graph = openFragmentPlot(calculator, owner);
    ASSERT_NE(graph, nullptr);
    TMyPlot& plot = *graph->Plot(0);
    runUntilCounted(*graph, 20000);
    ASSERT_GE(plot.mcState.counted, 20000);
    ASSERT_NE(plot.mcRun, nullptr);

    EXPECT_LE(plot.xMin, Emin);
    EXPECT_GE(plot.xMax, Emax);
    EXPECT_LE(plot.yMin, 0.0);
    EXPECT_GE(plot.yMax, thetaMax);
    const McLiveRun& run = *plot.mcRun;
    // The cell side is a divisor below, so it has to be above zero.
    const int side = run.cellSide();
    ASSERT_GT(side, 0);
    // The smaller of the two edges is taken because logical coordinates may run either way. The
    // line width is added since the cells begin inside the frame line.
    const int left = std::min(plot.axisBox.left, plot.axisBox.right) + plot.lineWidth;
    const int bottom = std::min(plot.axisBox.bottom, plot.axisBox.top) + plot.lineWidth;
    // The distance from the inner edge divided by the cell side gives the cell's index: with a
    // side of 4, a point 8 units in lies in column 2.
    const auto column = [&](double E) { return (plot.XToLogical(E) - left) / side; };
    const auto row = [&](double theta) { return (plot.YToLogical(theta) - bottom) / side; };
    long long inCells = 0;
    // The starting values lie outside the grid on the far side, so the first filled cell replaces
    // them all. If no cell is filled they stay as they are, and the comparisons below fail.
    int firstColumn = run.columns(), lastColumn = -1, topRow = -1;
    for (int j = 0; j < run.rows(); ++j)
        for (int i = 0; i < run.columns(); ++i) {
            // The counts are stored row after row: with 100 columns, the cell in row 2 and column
            // 5 is number 205.
            const int n = plot.spectrumBuffers.counts[static_cast<std::size_t>(j * run.columns() + i)];
            if (n <= 0)
                continue;
            inCells += n;
            firstColumn = std::min(firstColumn, i);
            lastColumn = std::max(lastColumn, i);
            topRow = std::max(topRow, j);
        }
    EXPECT_EQ(static_cast<double>(inCells), plot.mcState.CountedTotal());   // no event fell outside the frame
    // One cell of tolerance either way, because a limit may fall on the border between two cells.
    // The test covers both directions: a range drawn too wide fails as well as one not filled to
    // its end.
    EXPECT_NEAR(firstColumn, column(Emin), 1);
    EXPECT_NEAR(lastColumn, column(Emax), 1);
    EXPECT_NEAR(topRow, row(thetaMax), 1);
    graph->close();
}

TEST_F(FragmentToolsTest, RegisteredDialogsOpenOnWhatTheRequestCarries)
{
    DialogRegistry registry;
    RegisterProgramDialogs(registry);
    ASSERT_TRUE(registry.IsRegistered(TFisDlgPlotDlg::kResource));
    ASSERT_TRUE(registry.IsRegistered(TMCFisInfDlg::kResource));

    // The two-body cross-section file's way in: its label and picture, the mode of the request.
    auto k = breakUp();
    DialogRequest request{nullptr, session, 0};
    // This dialog needs a reaction in its request; the same request without one is answered with
    // IDCANCEL below.
    request.kinematics = k.get();
    std::string label;
    bool filePicture = false;
    // The label and the picture are read while the dialog is up and kept in locals, as the checks
    // come after Open has returned and the dialog has closed.
    test::WhenModalShows([&](QWidget* modal) {
        label = CellText(modal, M::kReactionLabel);
        filePicture = FindControl(modal, M::kFilePicture)->isVisible();
        static_cast<QDialog*>(modal)->accept();
    });
    EXPECT_EQ(registry.Open(TFisDlgPlotDlg::kResource, request), IDOK);
    EXPECT_EQ(label, "TWO BODY reaction");
    EXPECT_TRUE(filePicture);
    EXPECT_EQ(session.options.fragmentPlot.dialogOption1, 1);   // a two-body reaction: manual excitations

    // Without a reaction, or without a line whose target holds the kinematics, nothing opens.
    EXPECT_EQ(registry.Open(TFisDlgPlotDlg::kResource, {nullptr, session, 0}), IDCANCEL);
    // Done last, because the session has no line from here on. No answer is prepared for a dialog,
    // so the call has to return by itself.
    session.lineSetup.line = nullptr;
    EXPECT_EQ(registry.Open(TMCFisInfDlg::kResource, {nullptr, session, 0}), IDCANCEL);
}
