// The RF buncher dialog on a buncher behind D2 of the fragment separator, driven offscreen by control ids:
// the rows and cells as they open, the table of the setting fragment, the RF and transit-time choices, the
// phase scan and phase-voltage map with their windows, "Previous", OK, Cancel and Help.
#include "beamline/line_in_force.h"
#include "dialogs/optics/ui/TBuncherDlg.h"

#include "app/dialog_registrations.h"
#include "base/number_text.h"
#include "beamline/BLOCK_FC.h"
#include "dialogs/optics/buncher_phase_scan.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/window_commands.h"
#include "support/screenshot.h"
#include "views/web_addresses.h"
#include "transport/CalculationContext.h"

#include "dialogs/optics/buncher_solenoid_blocks.h"
#include "optics_dialog_actions.h"
#include "optics_dialog_fixture.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

using namespace zefo;
using namespace zefo::test;

namespace {

// Stands in for the window that owns the dialog: a real widget, so it can be passed as the parent,
// and also a command target that keeps each id it receives in order of arrival. The tests read the
// log after OK or Cancel to see what the dialog sent to its parent.
class BuncherParentWindow : public QWidget, public CommandTarget {
public:
    BuncherParentWindow() : CommandTarget(this)
    {
        // The range takes in all 16-bit command ids, so an unexpected command is logged too. That
        // is what gives meaning to the empty log after Cancel and to the exact one-entry log after
        // OK.
        addCommandTable().onRange(0, 65535, [this](int id) { log.push_back(id); });
    }
    std::vector<int> log;
};

// The base fixture is built first, so its line exists by the time the buncher is added to it. The
// dialog edits this very block while it is open: the tests type into a cell and then read the
// value straight from the buncher, without pressing OK.
struct BuncherDialogTest : OpticsDialogTest {
    BLOCK_Buncher& buncher = AddBuncher(line);
    BuncherParentWindow parent;

    // The dialog is shown because a child control reports isVisible() as false while its window is
    // hidden, and the tests check visibility. The caller owns the dialog; as a local of the test
    // body it is destroyed before the parent, which is a member of the fixture.
    std::unique_ptr<TBuncherDlg> open()
    {
        auto dialog = std::make_unique<TBuncherDlg>(&parent, buncher, TBuncherDlg::kResource, session(), opener());
        dialog->show();
        return dialog;
    }
    static void click(TBuncherDlg& dialog, int id) { ClickControl(dialog, id); }
    static void choose(TBuncherDlg& dialog, int id, int index) { ChooseInCombo(dialog, id, index); }
    // Gives the line's own setting fragment by reference, not a copy, so a change made through it
    // would reach the line.
    Creglage& fragment() { return *line.state().lineSetup.line->SettingFragment(); }

    // Everything the dialog edits, for comparisons before and after.
    struct Settings {
        // The defaulted comparison checks member by member with plain ==, also for the doubles. A
        // tool or Cancel must therefore put back the very same numbers; a value recomputed with a
        // small rounding difference counts as changed.
        int voltageMode;
        double voltage, field, gap, La, Lb, phase;
        int rfMode;
        double rf;
        int ttfMode;
        double ttf;
        int spreadMode, zMinusQ;
        bool operator==(const Settings&) const = default;
    };
    // The braces fill Settings by position, so the order here has to follow the declaration. Two
    // neighbouring doubles swapped by mistake would still compile, and a failing comparison would
    // then point at the wrong quantity. A new field goes into both places.
    Settings settings()
    {
        return {buncher.GetFieldInputMode(), buncher.GetVoltage(),          buncher.GetField(),
                buncher.GetGap(),            buncher.GetLengthBefore(),     buncher.GetLengthAfter(),
                buncher.Rf().GetPhaseShift(), buncher.Rf().GetRfMode(),     buncher.GetRfFrequency(),
                buncher.GetTtfMode(),        buncher.GetTransitTimeFactor(), buncher.GetTuningMode(),
                buncher.GetChargeState()};
    }
};


} // namespace

TEST_F(BuncherDialogTest, OpensWithTheBlocksCellsAndTheTableOfTheSettingFragment)
{
    buncher.SetGap(0.0);   // taken as the block's smallest gap
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle().toStdString(), "B1");
    EXPECT_EQ(CellText(dialog.get(), TBuncherDlg::kGap), "0.001");
    EXPECT_EQ(CellText(dialog.get(), TBuncherDlg::kLengthBefore), "0.5");
    EXPECT_EQ(CellText(dialog.get(), TDOB::kFirstEdit + 1), "500");
    // The field is derived from the two cells above: 500 kV over the smallest gap of 0.001 m is
    // 500000 kV/m. This shows that the clamped gap, not the zero that was set, goes into the
    // division, which would otherwise have no finite result.
    EXPECT_EQ(CellText(dialog.get(), TDOB::kFirstEdit), FormatNumber("%.2f", 500.0 / 0.001));
    EXPECT_EQ(CellText(dialog.get(), TBuncherDlg::kPhaseShift), "90");
    // Voltage given: its row is the input.
    EXPECT_TRUE(FindControl<QRadioButton>(dialog.get(), TDOB::kFirstRadio + 1)->isChecked());
    // Voltage and field determine each other through the gap, so one of them is the input and the
    // other a result. The row whose radio button is off is read-only.
    EXPECT_FALSE(FindControl<QLineEdit>(dialog.get(), TDOB::kFirstEdit + 1)->isReadOnly());
    EXPECT_TRUE(FindControl<QLineEdit>(dialog.get(), TDOB::kFirstEdit)->isReadOnly());
    auto* mode = FindControl<QComboBox>(dialog.get(), TBuncherDlg::kSpreadMode);
    ASSERT_EQ(mode->count(), 4);
    EXPECT_EQ(mode->currentText(), "d5");
    EXPECT_FALSE(FindControl(dialog.get(), TDOB::kNext)->isVisible());
    EXPECT_FALSE(FindControl(dialog.get(), TDOB::kCalculateOther)->isVisible());
    EXPECT_FALSE(FindControl(dialog.get(), TBuncherDlg::kOptimisationUtility)->isVisible());
    // The manual factor is in force, yet the parameterised one is shown.
    EXPECT_TRUE(FindControl(dialog.get(), TBuncherDlg::kTtfValue)->isEnabled());
    // The block is switched to the parameterised factor just long enough to compute the expected
    // value at the middle entrance energy. Mode 1 has to be back before the table is worked out
    // below, so that the block is again in the mode the dialog opened with.
    buncher.SetTtfMode(0);
    const double parameterised = buncher.TransitTimeFactor(dialog->entrance().E[1]);
    buncher.SetTtfMode(1);
    EXPECT_EQ(CellText(dialog.get(), TBuncherDlg::kTtfComputed), FormatNumber("%.3f", parameterised));

    // The table: the entrance as the line calculation gives it, then the tracking through the block.
    const BuncherEntrance expected = *BuncherEntranceOf(CalculationContextOf(session()), buncher);
    // A copy of the setting fragment, so whatever the tracking does to its ion leaves the line's
    // own one alone.
    Creglage ion(fragment());
    const std::array<BuncherTableRow, 3> rows = BuncherTable(buncher, ion, expected);
    // The cells of a column have consecutive ids, so the first id plus k addresses the row of
    // energy k. Row 1 is the mean energy <E>, the same E[1] that the transit-time factor was
    // computed for.
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(dialog->entrance().E[static_cast<std::size_t>(k)], expected.E[static_cast<std::size_t>(k)]);
        const BuncherTableRow& r = rows[static_cast<std::size_t>(k)];
        // The cells are compared as text with the same number of decimals the dialog uses: two for
        // energies, one for times and phases.
        EXPECT_EQ(CellText(dialog.get(), TBuncherDlg::kFirstEnergy + k), StringPrintf("%.2f", r.energy_MeVu));
        EXPECT_EQ(CellText(dialog.get(), TBuncherDlg::kFirstTime + k), StringPrintf("%.1f", r.tMiddle_ns));
        EXPECT_EQ(CellText(dialog.get(), TBuncherDlg::kFirstPhase + k), StringPrintf("%.1f", r.phase_deg));
        EXPECT_EQ(CellText(dialog.get(), TBuncherDlg::kFirstAfter + k), StringPrintf("%.2f", r.after_MeVu));
    }
    // Guards against a comparison of two empty results: if the line delivered no beam to the
    // buncher, dialog and expectation could agree on meaningless numbers.
    EXPECT_GT(expected.E[1], 50.0);
    dialog->reject();
}

TEST_F(BuncherDialogTest, RowsFollowEachOtherThroughTheGap)
{
    auto dialog = open();
    TypeOver(dialog.get(), TDOB::kFirstEdit + 1, "300");
    EXPECT_DOUBLE_EQ(buncher.GetVoltage(), 300.0);
    EXPECT_EQ(CellText(dialog.get(), TDOB::kFirstEdit), "1500");   // kV/m over the 0.2 m gap
    // A wider gap keeps the given voltage and lowers the field; the block grows with it.
    TypeOver(dialog.get(), TBuncherDlg::kGap, "0.3");
    EXPECT_DOUBLE_EQ(buncher.GetVoltage(), 300.0);
    EXPECT_EQ(CellText(dialog.get(), TDOB::kFirstEdit), "1000");
    // The length is the drift before, the gap and the drift after: 0.5 + 0.3 + 0.5 = 1.3 m. With
    // 1.2 m behind the gap it becomes 0.5 + 0.3 + 1.2 = 2.0 m.
    EXPECT_NEAR(buncher.GetLength(false), 1.3, 1e-12);
    TypeOver(dialog.get(), TBuncherDlg::kLengthAfter, "1.2");
    EXPECT_NEAR(buncher.GetLength(false), 2.0, 1e-12);
    // The field as input: the voltage follows.
    click(*dialog, TDOB::kFirstRadio);
    EXPECT_EQ(buncher.GetFieldInputMode(), 0);
    TypeOver(dialog.get(), TDOB::kFirstEdit, "2000");
    EXPECT_DOUBLE_EQ(buncher.GetField(), 2000.0);
    // The derivation now runs the other way: 2000 kV/m over the 0.3 m gap gives 600 kV.
    EXPECT_EQ(CellText(dialog.get(), TDOB::kFirstEdit + 1), "600");
    // The table follows every change: a new phase shift moves the phases by as much.
    const double before = CellValue(dialog.get(), TBuncherDlg::kFirstPhase + 1);
    TypeOver(dialog.get(), TBuncherDlg::kPhaseShift, "100");
    EXPECT_DOUBLE_EQ(buncher.Rf().GetPhaseShift(), 100.0);
    const double after = CellValue(dialog.get(), TBuncherDlg::kFirstPhase + 1);
    // The shift went from 90 to 100 degrees, but a phase may have wrapped on the way. From 355 to
    // 5 the difference is -350; adding 720 gives 370, and the remainder by 360 is 10. Adding 720
    // also keeps the argument positive, since fmod keeps the sign. Both cells are rounded to 0.1
    // degree, so their difference can be off by 0.1, hence the tolerance of 0.11.
    EXPECT_NEAR(std::fmod(after - before + 720.0, 360.0), 10.0, 0.11);
    // The spread mode is the combo's choice.
    choose(*dialog, TBuncherDlg::kSpreadMode, 1);
    EXPECT_EQ(buncher.GetTuningMode(), 1);
    dialog->reject();
}

TEST_F(BuncherDialogTest, BeamSettingsDisableTheOwnFrequencyButKeepIt)
{
    line.state().lineSetup.projectile->SetRFFrequency(25.0);
    auto dialog = open();
    EXPECT_EQ(CellText(dialog.get(), TBuncherDlg::kBeamRfFrequency), "25");
    EXPECT_TRUE(FindControl(dialog.get(), TBuncherDlg::kRfFrequency)->isEnabled());
    TypeOver(dialog.get(), TBuncherDlg::kRfFrequency, "50");
    // Frequency() is the value in force, GetRfFrequency() the block's own setting. They agree
    // while the block uses its own frequency and part once the beam's is chosen below.
    EXPECT_DOUBLE_EQ(buncher.Frequency(), 50.0);
    click(*dialog, TBuncherDlg::kBeamRf);
    EXPECT_EQ(buncher.Rf().GetRfMode(), 0);
    EXPECT_FALSE(FindControl(dialog.get(), TBuncherDlg::kRfFrequency)->isEnabled());
    EXPECT_DOUBLE_EQ(buncher.GetRfFrequency(), 50.0);   // still the block's own frequency
    EXPECT_DOUBLE_EQ(buncher.Frequency(), 25.0);        // the phases run on the beam's
    const double t = CellValue(dialog.get(), TBuncherDlg::kFirstTime + 1);
    // Rebuilds the phase from the time cell: nanoseconds to seconds, times the angular frequency
    // at 25 MHz, plus the 90 degree shift, reduced to one turn. For example, 100 ns is 2.5
    // periods; with the quarter turn of the shift that makes 2.75, so the phase is 270 degrees.
    const double phase = std::fmod(t * 1e-9 * 2 * M_PI * 25e6 + M_PI / 2, 2 * M_PI) * 180 / M_PI;
    // The time cell has one decimal, so it may be off by 0.05 ns, which is 0.45 degrees at 25 MHz.
    // The second term allows twice that, 0.9, and the 0.1 covers the rounding of the phase cell:
    // 1.0 degree in all.
    EXPECT_NEAR(CellValue(dialog.get(), TBuncherDlg::kFirstPhase + 1), phase, 0.1 + 2e-9 * 25e6 * 0.05 * 360);
    // The factor mode switches its cell the same way.
    click(*dialog, TBuncherDlg::kTtfParameterised);
    EXPECT_EQ(buncher.GetTtfMode(), 0);
    EXPECT_FALSE(FindControl(dialog.get(), TBuncherDlg::kTtfValue)->isEnabled());
    dialog->reject();
}

TEST_F(BuncherDialogTest, TableShowsIonsStoppedInTheGapAndIonsTooSlowToEnter)
{
    auto dialog = open();
    // A strong opposing voltage stops <E> at some phase shift: -777.
    TypeOver(dialog.get(), TDOB::kFirstEdit + 1, "-2000000");
    // Whether the field brakes or accelerates an ion depends on the RF phase at which it crosses
    // the gap, so the phase that stops <E> is searched for instead of assumed. The loop tries 0 to
    // 345 degrees in steps of 15 and ends at the first hit.
    bool stopped = false;
    for (int phase = 0; phase < 360 && !stopped; phase += 15) {
        TypeOver(dialog.get(), TBuncherDlg::kPhaseShift, std::to_string(phase).c_str());
        stopped = CellText(dialog.get(), TBuncherDlg::kFirstAfter + 1) == "-777.00";
    }
    EXPECT_TRUE(stopped);
    dialog->reject();

    // Behind the Faraday cup nothing arrives: every ion is too slow to enter the gap.
    auto& behindCup = static_cast<BLOCK_Buncher&>(
        *CreateBlock(*line.state().lineSetup.line, blockkind::kRFbuncher, "B2", line.cup));
    // Done after B2 is put into the line and before its dialog is built, because the dialog fills
    // the table as it opens.
    line.Relayout();
    TBuncherDlg late(&parent, behindCup, TBuncherDlg::kResource, session(), opener());
    late.show();
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(CellText(&late, TBuncherDlg::kFirstAfter + k), "-776.00") << k;
    late.reject();
}

TEST_F(BuncherDialogTest, ToolsLeavePhaseVoltageAndModeAsTheyWere)
{
    // Both input modes are run because the tools work through phases and voltages. With the field
    // as input, the mode and the field must come back as well, not just the voltage. The buncher
    // is shared by the two passes, so the second starts from the block the first one left.
    for (const bool voltageGiven : {true, false}) {
        SCOPED_TRACE(voltageGiven ? "voltage given" : "field given");
        buncher.SetVoltageMode(voltageGiven);
        if (!voltageGiven)
            buncher.SetField(1234.5);
        // A negative shift, to check that the block keeps -30 while the plots show it as 330.
        buncher.Rf().SetPhaseShift(-30.0);
        auto dialog = open();
        // Taken after the dialog has opened, so the comparisons cover the tools alone. They follow
        // each tool separately, so a failure tells which one left a trace.
        const Settings before = settings();
        click(*dialog, TBuncherDlg::kPlots);
        EXPECT_EQ(settings(), before);
        click(*dialog, TBuncherDlg::kOptimise);
        EXPECT_EQ(settings(), before);
        ASSERT_NE(dialog->phaseScanWindow(), nullptr);
        ASSERT_NE(dialog->mapWindow(), nullptr);
        ASSERT_TRUE(dialog->minimumPhase().has_value());
        EXPECT_EQ(CellText(dialog.get(), TBuncherDlg::kMinimumPhase),
                  StringPrintf("minimum spread at %.2f deg", *dialog->minimumPhase()));

        // The scan window: four plots, the negative phase shown as phase + 360.
        TGraph& scan = *dialog->phaseScanWindow();
        // The count is asserted before the plots are addressed by index, since a missing plot
        // would otherwise be dereferenced.
        ASSERT_EQ(scan.plots.size(), 4u);
        EXPECT_EQ(scan.Plot(1)->title, "Energy(t) = f(Xgap); phase=330 deg");
        EXPECT_EQ(scan.Plot(3)->title, "V(t) = f(Xgap); phase=330 deg");
        EXPECT_DOUBLE_EQ(scan.Plot(0)->xBandCentre, 330.0);
        EXPECT_DOUBLE_EQ(scan.Plot(2)->xBandCentre, 330.0);
        EXPECT_EQ(scan.Plot(0)->dataSets.size(), 5u);
        EXPECT_EQ(scan.Plot(2)->dataSets.size(), 4u);
        EXPECT_EQ(*scan.GetLabel(1), BuncherScanModeLabel(2, dialog->minimumPhase()));
        // The map: one plot of 9100 cells at most (unvalued cells are left out).
        TGraph& map = *dialog->mapWindow();
        ASSERT_EQ(map.plots.size(), 1u);
        // The lower bound leaves room for up to about 12 percent of the grid to stay without a
        // value, while a map that is largely empty still fails.
        EXPECT_GT(map.Plot(0)->cells.size(), 8000u);
        EXPECT_LE(map.Plot(0)->cells.size(), 9100u);
        EXPECT_EQ(map.Plot(0)->yTitle, "Voltage (kV)");
        scan.close();
        map.close();
        dialog->reject();
    }
}

TEST_F(BuncherDialogTest, EscapeClosesTheScanWindowAndKeepsTheLastMinimum)
{
    auto dialog = open();
    const Settings before = settings();
    // Counted from the polls made so far, so Esc arrives at the third poll from here however many
    // took place while the dialog was opening.
    hooks.escapeAtPoll = hooks.escapePolls + 3;
    click(*dialog, TBuncherDlg::kOptimise);
    // Lets pending events run before the window pointer is read, so that work posted during the
    // interrupted scan is done.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->mapWindow(), nullptr);
    EXPECT_EQ(settings(), before);
    // No scan was completed before this one, so there is no earlier minimum to keep and the value
    // stays empty.
    EXPECT_FALSE(dialog->minimumPhase().has_value());
    dialog->reject();
}

TEST_F(BuncherDialogTest, PreviousTunesAndSetsThePhaseOfLeastSpread)
{
    buncher.Rf().SetPhaseShift(0.0);
    auto dialog = open();
    click(*dialog, TDOB::kPrevious);
    ASSERT_TRUE(dialog->minimumPhase().has_value());
    // Unlike the plot and map buttons, which leave the block unchanged, "Previous" writes the
    // minimum it found into the phase shift.
    EXPECT_DOUBLE_EQ(buncher.Rf().GetPhaseShift(), *dialog->minimumPhase());
    EXPECT_EQ(CellText(dialog.get(), TBuncherDlg::kPhaseShift), FormatNumber("%.2f", *dialog->minimumPhase()));
    dialog->reject();
    // Cancel goes back to the state at opening, so it also undoes a phase that a tool set and the
    // user did not type.
    EXPECT_DOUBLE_EQ(buncher.Rf().GetPhaseShift(), 0.0);
}

TEST_F(BuncherDialogTest, CancelGivesBackEveryFieldAndTheChargeState)
{
    line.state().options.option.Display_ChargeState = 1;   // Z-Q editable
    // Taken before the dialog is built, unlike in the test of the tools: anything that opening
    // itself changes in the block must be undone by Cancel too.
    const Settings before = settings();
    auto dialog = open();
    // The field has to be made the input first, because its cell is read-only while the voltage is
    // given.
    click(*dialog, TDOB::kFirstRadio);
    TypeOver(dialog.get(), TDOB::kFirstEdit, "777");
    TypeOver(dialog.get(), TBuncherDlg::kGap, "0.25");
    TypeOver(dialog.get(), TBuncherDlg::kLengthBefore, "0.1");
    TypeOver(dialog.get(), TBuncherDlg::kLengthAfter, "0.9");
    TypeOver(dialog.get(), TBuncherDlg::kPhaseShift, "-12");
    // Typed before the beam's RF is chosen, since that choice disables this cell.
    TypeOver(dialog.get(), TBuncherDlg::kRfFrequency, "33");
    click(*dialog, TBuncherDlg::kBeamRf);
    click(*dialog, TBuncherDlg::kTtfParameterised);
    TypeOver(dialog.get(), TBuncherDlg::kTtfValue, "0.5");
    choose(*dialog, TBuncherDlg::kSpreadMode, 0);
    TypeOver(dialog.get(), TDOB::kChargeState, "1");
    // Shows that the edits really reached the block. Without these checks the comparison after
    // Cancel would also pass if the typing had had no effect at all.
    const Settings edited = settings();
    EXPECT_NE(edited.voltageMode, before.voltageMode);
    EXPECT_NE(edited.zMinusQ, before.zMinusQ);
    EXPECT_NE(edited.spreadMode, before.spreadMode);
    EXPECT_NE(edited.ttf, before.ttf);
    dialog->reject();
    EXPECT_EQ(settings(), before);
    EXPECT_TRUE(parent.log.empty());
}

TEST_F(BuncherDialogTest, OkTellsTheParentAndTheMainWindow)
{
    auto dialog = open();
    dialog->accept();
    EXPECT_EQ(dialog->result(), IDOK);
    // An exact comparison: the parent gets this one command and nothing else. The main window may
    // receive further commands, so its list is just searched for it.
    EXPECT_EQ(parent.log, (std::vector<int>{kCmSynchroniseState}));
    const std::vector<int> main = commands();
    EXPECT_NE(std::find(main.begin(), main.end(), kCmSynchroniseState), main.end());
}

TEST_F(BuncherDialogTest, HelpNamesTheBuncherDocument)
{
    auto dialog = open();
    // Control id 9 is the Help button; the click leads to the message checked below.
    click(*dialog, 9);
    // The program has no documentation address of its own: the user is told which page it would be.
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, NoWebAddressText("the RF buncher"));
    EXPECT_TRUE(hooks.openedDocuments.empty());
    dialog->reject();
}

TEST_F(BuncherDialogTest, RegisteredForItsResource)
{
    // A fresh registry, so the dialog can be found in it solely through the registration call that
    // follows.
    DialogRegistry registry;
    RegisterProgramDialogs(registry);
    EXPECT_TRUE(registry.IsRegistered(TBuncherDlg::kResource));
}

TEST_F(BuncherDialogTest, PhaseScanWindowDrawsFourPlotsAndThePhaseBand)
{
    buncher.Rf().SetPhaseShift(-60.0);   // shown at 300 degrees
    auto dialog = open();
    click(*dialog, TBuncherDlg::kPlots);
    TGraph* graph = dialog->phaseScanWindow();
    ASSERT_NE(graph, nullptr);
    // A maximised window would not keep the size requested next, so it is brought to its normal
    // state first. The screenshot has to wait until the window is exposed, or there may be nothing
    // painted to grab.
    graph->showNormal();
    graph->resize(1200, 900);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const QImage shot = Screenshot(*graph, "rf-buncher-phase-scan");
    // Matches pure green exactly, so curves and text in other colours are not counted as band.
    const auto isBand = [](const QColor& c) { return c == QColor(0, 255, 0); };
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE(q);
        TMyPlot& plot = *graph->Plot(q);
        const QRect box = PlotBoxOnScreen(plot);
        ASSERT_GT(box.width(), 100);
        // Plots 0 and 2 on the left, 1 and 3 on the right; 0 and 1 on top.
        EXPECT_EQ(box.center().x() > shot.width() / 2, q == 1 || q == 3);
        EXPECT_EQ(box.center().y() > shot.height() / 2, q >= 2);
        // The paper colour is sampled just inside the corner of the frame, and ink is whatever
        // differs from it. The box is then shrunk by 4 pixels a side so that the frame itself does
        // not count as ink.
        const QColor paper = shot.pixelColor(box.left() + 2, box.top() + 2);
        EXPECT_GT(InkIn(shot, box.adjusted(4, 4, -4, -4), paper), 150);
    }
    // The phase band of the two phase plots stands at the pixel column of 300 degrees.
    for (int q : {0, 2}) {
        SCOPED_TRACE(q);
        TMyPlot& plot = *graph->Plot(q);
        const QRect box = PlotBoxOnScreen(plot);
        // Just the column is used, so the ordinate of 0 passed here has no influence.
        const int column = PlotPointOnScreen(plot, 300.0, 0.0).x();
        // The strip is three pixels wide to absorb rounding of the column by one pixel. A sixth of
        // the height is enough, so the line may be broken or partly covered by a curve.
        EXPECT_GT(PixelsIn(shot, QRect(column - 1, box.top() + 4, 3, box.height() - 8), isBand), box.height() / 6);
        // The counter-check: 8 pixels to the right there must be hardly any green. Otherwise a
        // plot filled with green would pass the check above.
        EXPECT_LT(PixelsIn(shot, QRect(column + 8, box.top() + 4, 3, box.height() - 8), isBand), box.height() / 12);
    }
    graph->close();
    dialog->reject();
}

TEST_F(BuncherDialogTest, MapWindowFillsTheFrameAndMarksTheMinimum)
{
    auto dialog = open();
    click(*dialog, TBuncherDlg::kOptimise);
    TGraph* graph = dialog->mapWindow();
    ASSERT_NE(graph, nullptr);
    graph->showNormal();
    graph->resize(1200, 900);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const QImage shot = Screenshot(*graph, "rf-buncher-phase-voltage-map");
    TMyPlot& plot = *graph->Plot(0);
    const QRect box = PlotBoxOnScreen(plot);
    ASSERT_GT(box.width(), 200);
    // Cells across the frame: each quarter of the box is coloured.
    const QColor white(Qt::white);
    for (int i = 0; i < 4; ++i) {
        // Four strips side by side, each inset by 4 pixels to stay clear of the frame and of its
        // neighbour. More than half of a strip must differ from white, so a map squeezed into one
        // part of the frame fails.
        const QRect quarter(box.left() + i * box.width() / 4 + 4, box.top() + 4, box.width() / 4 - 8, box.height() - 8);
        EXPECT_GT(InkIn(shot, quarter, white), quarter.width() * quarter.height() / 2) << i;
    }
    // The bands of the minimum stand at its phase and voltage.
    const BuncherPhaseVoltageMapResult expected =
        BuncherPhaseVoltageMap(buncher, fragment(), dialog->entrance(), ScanHooks{});
    // The map is computed afresh from the block, without the dialog. That works because the tool
    // left the block's settings as they were, so both calculations start from the same values.
    ASSERT_TRUE(expected.minimum.has_value());
    EXPECT_DOUBLE_EQ(plot.xBandCentre, expected.minimum->phase_deg);
    EXPECT_DOUBLE_EQ(plot.yBandCentre, expected.minimum->voltage_kV);
    // The two lines of the phase band stand on either side of the minimum's column of cells.
    const auto isBand = [](const QColor& c) { return c == QColor(0, 255, 0); };
    // The band reaches 2 degrees to either side of the minimum: for a minimum at 120 degrees the
    // lines stand at 118 and 122.
    for (const double x : {expected.minimum->phase_deg - 2.0, expected.minimum->phase_deg + 2.0}) {
        const int column = PlotPointOnScreen(plot, x, 0.0).x();
        EXPECT_GT(PixelsIn(shot, QRect(column - 1, box.top() + 4, 3, box.height() - 8), isBand), box.height() / 8) << x;
    }
    // A column 7 degrees below the minimum, thus 5 degrees outside the nearer line (113 in the
    // example), must be almost free of green.
    const int between = PlotPointOnScreen(plot, expected.minimum->phase_deg - 7.0, 0.0).x();
    EXPECT_LT(PixelsIn(shot, QRect(between - 1, box.top() + 4, 3, box.height() - 8), isBand), box.height() / 20);
    EXPECT_EQ(*graph->GetLabel(1), BuncherMapModeLabel(2, expected.minimum));
    graph->close();
    dialog->reject();
}
