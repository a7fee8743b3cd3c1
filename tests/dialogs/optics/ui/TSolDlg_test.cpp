// The solenoid dialog on a solenoid "L1" with a drift "F1" behind it, behind D2 of the fragment separator,
// driven offscreen by control ids: the cells as they open, the geometry check, the non-drift mode, the
// field and current rows, the reference block, tuning to the setting fragment, the tuning plot, OK, Cancel
// and Help.
#include "dialogs/optics/ui/TSolDlg.h"

#include "app/dialog_registrations.h"
#include "base/number_text.h"
#include "dialogs/optics/solenoid_tuning_scan.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/window_commands.h"
#include "support/screenshot.h"
#include "views/web_addresses.h"

#include "dialogs/optics/buncher_solenoid_blocks.h"
#include "optics_dialog_actions.h"
#include "optics_dialog_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>

#include <cstring>
#include <memory>

using namespace zefo;
using namespace zefo::test;

namespace {

// Stands in for the main window as parent of the solenoid dialog and writes down the commands that
// reach it.
class SolenoidParentWindow : public QWidget, public CommandTarget {
public:
    SolenoidParentWindow() : CommandTarget(this)
    {
        // The range covers every 16-bit id, so an unexpected command lands in the log as well and
        // upsets the comparisons with exact lists.
        addCommandTable().onRange(0, 65535, [this](int id) { log.push_back(id); });
    }
    std::vector<int> log;
};

// The dialogs get parent as their Qt parent but are owned by a pointer local to the test. That
// pointer goes first, before the fixture's members, so the window does not delete a dialog a
// second time.
struct SolenoidDialogTest : OpticsDialogTest {
    BLOCK_Sol& solenoid = AddSolenoid(line);
    SolenoidParentWindow parent;

    // The halves as typed (the "non-drift" mode would centre the coil at opening).
    SolenoidDialogTest() { solenoid.SetDisplaySwitch(1); }

    std::unique_ptr<TSolDlg> open()
    {
        auto dialog = std::make_unique<TSolDlg>(&parent, solenoid, TSolDlg::kResource, session(), opener());
        dialog->show();
        return dialog;
    }
    static void click(TSolDlg& dialog, int id) { ClickControl(dialog, id); }
    static void choose(TSolDlg& dialog, int id, int index) { ChooseInCombo(dialog, id, index); }
    // Tells a value put back from a value worked out again: a result that differs in the last bit
    // would pass a comparison with tolerance but fails here.
    static bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
};

} // namespace

TEST_F(SolenoidDialogTest, OpensWithTheSolenoidTheTuningListAndTheIncomingBeam)
{
    // The option counts from 0 and the captions from 1, so option 9 opens on the entry numbered
    // 10, and the last of the 28 entries has index 27.
    solenoid.SetTuningOption(9);
    auto dialog = open();
    EXPECT_EQ(CellText(dialog.get(), TDOB::kFirstEdit), "2");
    EXPECT_EQ(CellText(dialog.get(), TDOB::kFirstEdit + 1), FormatNumber("%.4f", solenoid.Current));
    EXPECT_TRUE(FindControl<QRadioButton>(dialog.get(), TDOB::kFirstRadio)->isChecked());
    EXPECT_EQ(CellText(dialog.get(), TSolDlg::kCoilLength), "0.5944");
    EXPECT_EQ(CellText(dialog.get(), TSolDlg::kEffectiveRadius), "0.21");
    auto* tuning = FindControl<QComboBox>(dialog.get(), TSolDlg::kTuningParameter);
    ASSERT_EQ(tuning->count(), 28);
    EXPECT_EQ(tuning->currentText(), "10. beam ray: P (Y')");
    EXPECT_EQ(tuning->itemText(27), "28. matrix: P/P");
    auto* reference = FindControl<QComboBox>(dialog.get(), TSolDlg::kReferenceBlock);
    // The list begins with the solenoid itself, followed by the blocks behind it. The length is
    // bounded from below only, as the test relies on no more than the first two names.
    ASSERT_GE(reference->count(), 3);
    EXPECT_EQ(reference->itemText(0), "L1");
    EXPECT_EQ(reference->itemText(1), "F1");
    auto* global = FindControl<QCheckBox>(dialog.get(), TSolDlg::kGlobalMatrix);
    EXPECT_TRUE(global->isChecked());
    EXPECT_FALSE(global->isEnabled());
    EXPECT_TRUE(IsChecked(dialog.get(), TSolDlg::kPositive));
    EXPECT_FALSE(FindControl(dialog.get(), TDOB::kNext)->isVisible());
    EXPECT_EQ(CellText(dialog.get(), TDOB::kPrevious), "  Tune Solenoid using\n  the Setting fragment");
    // The derived statics and the beam in front of the solenoid.
    EXPECT_EQ(CellText(dialog.get(), TSolDlg::kBlockLength), "0.5944");
    // Twice the 2 of the field cell's 0.5944 m coil, without the factor of a half, would be wrong
    // here: it is field times length over pi, 2.0 x 0.5944 / 3.1416 = 0.3784.
    EXPECT_EQ(CellText(dialog.get(), TSolDlg::kVolume), StringPrintf("%.4f", 2.0 * 0.5944 / M_PI));
    EXPECT_GT(dialog->incomingEnergy(), 50.0);
    EXPECT_EQ(CellText(dialog.get(), TSolDlg::kFirstMean + 4), StringPrintf("%.1f", dialog->incomingEnergy()));
    // Either way of describing the beam is accepted; the test fixes the wording of the two
    // captions and not which one applies.
    const std::string method = CellText(dialog.get(), TSolDlg::kBeamMethod);
    EXPECT_TRUE(method == "\"Distribution\"" || method == "\"Gaussian\" (5-points)") << method;
    dialog->reject();
}

TEST_F(SolenoidDialogTest, OkRefusesACoilLongerThanEitherHalf)
{
    struct Case {
        const char *first, *second;
        bool accepted;
    };
    // With a coil of 0.6 each half must reach 0.3, half the coil length, and not the full length:
    // 0.29 on either side is refused, exactly 0.3 passes. The refused cases have to come first,
    // since an accepted one leaves its geometry in the solenoid and the check for the old coil
    // length of 0.5944 would then fail.
    for (const Case c : {Case{"0.29", "0.3", false}, Case{"0.3", "0.29", false}, Case{"0.3", "0.3", true},
                         Case{"0.4", "0.35", true}}) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        hooks.messages.clear();
        parent.log.clear();
        // Read before the dialog opens, because the refused attempt is undone by Cancel and has to
        // end at exactly these numbers.
        const double first = solenoid.FirstHalf, second = solenoid.SecondHalf;
        auto dialog = open();
        TypeOver(dialog.get(), TSolDlg::kCoilLength, "0.6");
        TypeOver(dialog.get(), TSolDlg::kFirstHalf, c.first);
        TypeOver(dialog.get(), TSolDlg::kSecondHalf, c.second);
        dialog->accept();
        if (c.accepted) {
            EXPECT_EQ(dialog->result(), IDOK);
            EXPECT_TRUE(hooks.messages.empty());
            EXPECT_EQ(parent.log, (std::vector<int>{kCmSynchroniseState}));
            continue;
        }
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].caption, "Error is the Solenoid Geometry!");
        EXPECT_EQ(hooks.messages[0].text, "Check geometry consistency!\n\nCells: 1st and 2nd halfs,\n vs. Coil lengths");
        EXPECT_TRUE(parent.log.empty());
        // Cancel gives the solenoid its geometry back.
        dialog->reject();
        EXPECT_EQ(solenoid.FirstHalf, first);
        EXPECT_EQ(solenoid.SecondHalf, second);
        EXPECT_EQ(solenoid.CoilLength, 0.5944);
    }
}

TEST_F(SolenoidDialogTest, NonDriftModeCentresTheCoilAndLocksTheHalves)
{
    auto dialog = open();
    TypeOver(dialog.get(), TSolDlg::kCoilLength, "0.6");
    TypeOver(dialog.get(), TSolDlg::kFirstHalf, "0.4");
    TypeOver(dialog.get(), TSolDlg::kSecondHalf, "0.5");
    // Ticking the box overrides the halves just typed: 0.4 and 0.5 both become 0.6 / 2 = 0.3, and
    // the block length becomes their sum, 0.6. The display switch runs opposite to the box, 0 when
    // ticked.
    click(*dialog, TSolDlg::kNonDrift);
    ASSERT_TRUE(IsChecked(dialog.get(), TSolDlg::kNonDrift));
    EXPECT_EQ(solenoid.GetDisplaySwitch(), 0);
    EXPECT_DOUBLE_EQ(solenoid.FirstHalf, 0.3);
    EXPECT_DOUBLE_EQ(solenoid.SecondHalf, 0.3);
    EXPECT_EQ(CellText(dialog.get(), TSolDlg::kFirstHalf), "0.3");
    EXPECT_TRUE(FindControl<QLineEdit>(dialog.get(), TSolDlg::kFirstHalf)->isReadOnly());
    EXPECT_TRUE(FindControl<QLineEdit>(dialog.get(), TSolDlg::kSecondHalf)->isReadOnly());
    EXPECT_EQ(CellText(dialog.get(), TSolDlg::kBlockLength), "0.6");
    // Unchecked: the halves stay and can be typed again.
    click(*dialog, TSolDlg::kNonDrift);
    // Unticking unlocks the cells but does not bring back the 0.4 and 0.5 from before.
    EXPECT_EQ(solenoid.GetDisplaySwitch(), 1);
    EXPECT_DOUBLE_EQ(solenoid.FirstHalf, 0.3);
    EXPECT_FALSE(FindControl<QLineEdit>(dialog.get(), TSolDlg::kFirstHalf)->isReadOnly());
    dialog->reject();
}

TEST_F(SolenoidDialogTest, TheGivenQuantityStaysWhenTheGeometryChanges)
{
    struct Case {
        int row;   // 0 the field given, 1 the current
    };
    for (const Case c : {Case{0}, Case{1}}) {
        SCOPED_TRACE(c.row);
        auto dialog = open();
        click(*dialog, TDOB::kFirstRadio + c.row);
        EXPECT_EQ(solenoid.state, c.row);
        // Taken after the radio button has fixed which quantity is given and before the radius
        // changes, so the checks below see the effect of the radius alone.
        const double B0 = solenoid.BfieldMax, I = solenoid.Current;
        TypeOver(dialog.get(), TSolDlg::kEffectiveRadius, "0.3");
        EXPECT_DOUBLE_EQ(solenoid.EffRadius, 0.3);
        // The 0.09 is the new radius squared. With the coil of 0.5944 the factor u drops from
        // 1.633 at radius 0.21 to 1.408 at 0.3, so a given field needs about 16 % more current,
        // and a given current yields about 14 % less field.
        const double u = solenoid.CoilLength / std::sqrt(0.09 + solenoid.CoilLength * solenoid.CoilLength / 4);
        if (c.row == 0) {
            // Compared exactly: the given quantity must be left alone, not worked out from the
            // other one and back.
            EXPECT_EQ(solenoid.BfieldMax, B0);
            EXPECT_NE(solenoid.Current, I);
            EXPECT_NEAR(solenoid.Current, B0 / u / solenoid.MAconstant, 1e-9);
            EXPECT_EQ(CellText(dialog.get(), TDOB::kFirstEdit + 1), FormatNumber("%.4f", solenoid.Current));
        } else {
            EXPECT_EQ(solenoid.Current, I);
            EXPECT_NE(solenoid.BfieldMax, B0);
            EXPECT_NEAR(solenoid.BfieldMax, u * solenoid.MAconstant * I, 1e-12);
            EXPECT_EQ(CellText(dialog.get(), TDOB::kFirstEdit), FormatNumber("%.5f", solenoid.BfieldMax));
        }
        EXPECT_EQ(CellText(dialog.get(), TSolDlg::kMA), FormatNumber("%.5f", solenoid.B_inf));
        // Cancel restores the radius of 0.21, from which the second pass has to start as well.
        dialog->reject();
        EXPECT_EQ(solenoid.EffRadius, 0.21);
    }
}

TEST_F(SolenoidDialogTest, ReferenceBlockIsChosenAmongTheBlocksAfterTheSolenoid)
{
    struct Case {
        const char* stored;
        int index;
    };
    // A stored name that is not in the list, be it unknown or that of a block further up the line,
    // falls back to entry 0, the solenoid itself. The reference block is therefore still a usable
    // block in these cases.
    for (const Case c : {Case{"F1", 1}, Case{"Gone", 0}, Case{"D1", 0}}) {   // D1 lies before the solenoid
        SCOPED_TRACE(c.stored);
        solenoid.SetReferenceName(c.stored);
        auto dialog = open();
        EXPECT_EQ(FindControl<QComboBox>(dialog.get(), TSolDlg::kReferenceBlock)->currentIndex(), c.index);
        EXPECT_STREQ(dialog->referenceBlock()->GetName(), c.index == 0 ? "L1" : "F1");
        dialog->reject();
    }
    solenoid.SetReferenceName("L1");
    auto dialog = open();
    // This and the next three choices go into the solenoid at once, as the checks between them
    // show; Cancel has to take back all four.
    choose(*dialog, TSolDlg::kReferenceBlock, 1);
    EXPECT_STREQ(solenoid.GetReferenceName(), "F1");
    choose(*dialog, TSolDlg::kTuningParameter, 20);
    EXPECT_EQ(solenoid.GetTuningOption(), 20);
    click(*dialog, TSolDlg::kNegative);
    EXPECT_EQ(solenoid.GetPolarity(), -1);
    click(*dialog, TSolDlg::kSoftEdge);
    EXPECT_FALSE(solenoid.GetEdgeCorrection());
    dialog->reject();
    EXPECT_STREQ(solenoid.GetReferenceName(), "L1");
    EXPECT_EQ(solenoid.GetTuningOption(), 0);
    EXPECT_EQ(solenoid.GetPolarity(), 1);
    EXPECT_TRUE(solenoid.GetEdgeCorrection());
}

TEST_F(SolenoidDialogTest, CancelAfterTuningGivesBackTheFieldAndCurrent)
{
    solenoid.SetReferenceName("F1");
    solenoid.SetTuningOption(0);
    // State 1 makes the current the given quantity, so ComputeField derives the field from the 40
    // set here. Both are noted afterwards, as a matching pair.
    solenoid.state = 1;
    solenoid.Current = 40.0;
    solenoid.ComputeField();
    const double B0 = solenoid.BfieldMax, I = solenoid.Current;
    auto dialog = open();
    // This button carries the caption for tuning with the setting fragment. Tuning writes the
    // field it finds into the solenoid straight away, and the field cell follows.
    click(*dialog, TDOB::kPrevious);
    EXPECT_NE(solenoid.BfieldMax, B0);
    EXPECT_EQ(CellText(dialog.get(), TDOB::kFirstEdit), FormatNumber("%.5f", solenoid.BfieldMax));
    dialog->reject();
    // Cancel has to put the saved pair back as it was. Deriving one from the other again could
    // miss by the last bit.
    EXPECT_TRUE(sameBits(solenoid.BfieldMax, B0));
    EXPECT_TRUE(sameBits(solenoid.Current, I));
    EXPECT_EQ(solenoid.state, 1);
    // Tuning and Cancel together give the window a single command.
    EXPECT_EQ(parent.log, (std::vector<int>{kCmSynchroniseState}));
}

TEST_F(SolenoidDialogTest, TuningPlotDrawsThreePlotsAndLeavesTheField)
{
    solenoid.SetReferenceName("F1");
    solenoid.SetTuningOption(9);
    auto dialog = open();
    const double B0 = solenoid.BfieldMax, I = solenoid.Current;
    click(*dialog, TSolDlg::kPlotTuning);
    // The plot is drawn over a range of fields, yet the solenoid must come out of it with the very
    // bits it had before.
    EXPECT_TRUE(sameBits(solenoid.BfieldMax, B0));
    EXPECT_TRUE(sameBits(solenoid.Current, I));
    TGraph* graph = dialog->tuningWindow();
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->plots.size(), 3u);
    EXPECT_EQ(graph->Plot(1)->yTitle, "mrad");
    EXPECT_EQ(graph->Plot(1)->title, "10. beam ray: P (Y')");
    // The axis runs from 0.4 to 5.0 with one per cent added at both ends, that is 0.396 to 5.05,
    // and the band sits at the present field of 2.
    EXPECT_DOUBLE_EQ(graph->Plot(0)->xMin, 0.99 * 0.4);
    EXPECT_DOUBLE_EQ(graph->Plot(0)->xMax, 1.01 * 5.0);
    EXPECT_DOUBLE_EQ(graph->Plot(0)->xBandCentre, 2.0);
    // Position 0 means that the label begins with this text; what follows it is left open.
    EXPECT_EQ(graph->GetLabel(0)->find("Tuning Parameter is  <Matrix Rays>"), 0u);
    graph->showNormal();
    graph->resize(1200, 900);
    // The window has to be on the screen before the picture is taken and the plot boxes are
    // located.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const QImage shot = Screenshot(*graph, "solenoid-tuning");
    for (int q = 0; q < 3; ++q) {
        SCOPED_TRACE(q);
        TMyPlot& plot = *graph->Plot(q);
        const QRect box = PlotBoxOnScreen(plot);
        ASSERT_GT(box.width(), 100);
        // The paper colour is picked just inside the corner of the box. Ink is then counted 4
        // pixels further in than the edge, so that the frame alone cannot make up the 150 pixels
        // asked for.
        const QColor paper = shot.pixelColor(box.left() + 2, box.top() + 2);
        EXPECT_GT(InkIn(shot, box.adjusted(4, 4, -4, -4), paper), 150);
    }
    graph->close();

    // The matrix group: sixteen curves in four plots.
    choose(*dialog, TSolDlg::kTuningParameter, 27);
    // The dialog is asked for its window again after this click; the pointer from the first plot
    // is not used once that window has been closed.
    click(*dialog, TSolDlg::kPlotTuning);
    ASSERT_NE(dialog->tuningWindow(), nullptr);
    ASSERT_EQ(dialog->tuningWindow()->plots.size(), 4u);
    for (int q = 0; q < 4; ++q)
        EXPECT_EQ(dialog->tuningWindow()->Plot(q)->dataSets.size(), 4u);
    EXPECT_TRUE(sameBits(solenoid.BfieldMax, B0));
    dialog->tuningWindow()->close();
    dialog->reject();
}

TEST_F(SolenoidDialogTest, HelpAndRegistration)
{
    auto dialog = open();
    // Command 9 is Help. It answers with one message and leaves the dialog to be closed by the
    // test.
    click(*dialog, 9);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, NoWebAddressText("the solenoid block"));
    dialog->reject();
    DialogRegistry registry;
    RegisterProgramDialogs(registry);
    EXPECT_TRUE(registry.IsRegistered(TSolDlg::kResource));
}
