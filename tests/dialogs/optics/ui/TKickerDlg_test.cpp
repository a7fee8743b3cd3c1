// The RF separator dialog on a separator "K1" behind D2 of the fragment separator, driven offscreen by its
// control ids: the field and voltage rows tied by the gap, the RF of the beam or its own, the arrival phases
// in one turn, the tuning controls, the tuning and Cancel, the parent's refresh, the optimisation's
// hand-over (parameters asked, the slit opened for the scan and given back) and the phase-shift profile
// window as the user sees it.
#include "dialogs/optics/ui/TKickerDlg.h"

#include "base/number_text.h"
#include "beamline/BLOCK_Kicker.h"
#include "dialogs/optics/rf_phase_profile.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "platform/ui/window_commands.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "support/screenshot.h"

#include "dialogs/optics/rf_separator_blocks.h"
#include "optics_dialog_fixture.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>

#include <memory>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

class KickerParent : public QWidget, public CommandTarget {
public:
    KickerParent() : CommandTarget(this) { addCommandTable().onRange(0, 65535, [this](int id) { log.push_back(id); }); }
    std::vector<int> log;
};

struct KickerDialogTest : OpticsDialogTest {
    BLOCK_Kicker& kicker = AddRfSeparator(line);
    KickerParent parent;
    // The optimisation's hand-over: what the parameter dialog was given and how it answers, and what the
    // block looked like while the scan ran.
    std::vector<double> askedDeflections;
    int parametersAnswer = IDCANCEL;
    struct DuringScan {
        s_slit_one slit;
        int option = 0;
        bool dialogVisible = true;
    };
    std::vector<DuringScan> scans;
    TKickerDlg* current = nullptr;

    std::unique_ptr<TKickerDlg> open()
    {
        TKickerDlg::Optimisation o;
        o.askParameters = [this](QWidget*, BLOCK_Kicker&, double deflection) {
            askedDeflections.push_back(deflection);
            return parametersAnswer;
        };
        o.runScan = [this](BLOCK_Kicker& b) {
            scans.push_back({b.Plane(b.GetDeflectionPlane()).Slit(), b.GetTuneOnPosition(), current->isVisible()});
        };
        auto dialog = std::make_unique<TKickerDlg>(&parent, kicker, TKickerDlg::kResource, session(), opener(), o);
        current = dialog.get();
        dialog->show();
        return dialog;
    }
    static QWidget* control(const TKickerDlg& dialog, int id) { return FindControl(&dialog, id); }
    static void click(TKickerDlg& dialog, int id) { FindControl<QAbstractButton>(&dialog, id)->click(); }
};

} // namespace

TEST_F(KickerDialogTest, FieldAndVoltageFollowEachOtherThroughTheGap)
{
    ASSERT_EQ(kicker.GetFieldInputMode(), 1);   // the voltage is given: 100 kV over 40 mm
    auto dialog = open();
    EXPECT_EQ(dialog->calibrationOption(), 1);
    EXPECT_TRUE(FindControl<QRadioButton>(dialog.get(), TDOB::kFirstRadio + 1)->isChecked());
    EXPECT_EQ(CellText(dialog.get(), TDOB::kFirstEdit), "2500");
    EXPECT_EQ(CellText(dialog.get(), TDOB::kFirstEdit + 1), "100");
    // A wider gap at the same voltage: a weaker field.
    TypeOver(dialog.get(), TKickerDlg::kGap, "50");
    EXPECT_DOUBLE_EQ(kicker.GetField(), 2000.0);
    EXPECT_EQ(CellText(dialog.get(), TDOB::kFirstEdit), "2000");
    // The field becomes the input; the voltage follows gap x 0.001 x field.
    click(*dialog, TDOB::kFirstRadio);
    EXPECT_EQ(kicker.GetFieldInputMode(), 0);
    TypeOver(dialog.get(), TDOB::kFirstEdit, "3000");
    EXPECT_DOUBLE_EQ(kicker.GetVoltage(), 150.0);
    EXPECT_EQ(CellText(dialog.get(), TDOB::kFirstEdit + 1), "150");
    // Typing into the row that is not selected does not change the block.
    TypeOver(dialog.get(), TDOB::kFirstEdit + 1, "10");
    EXPECT_DOUBLE_EQ(kicker.GetField(), 3000.0);
    dialog->accept();
    EXPECT_EQ(parent.log, std::vector<int>{kCmSynchroniseState});
}

TEST_F(KickerDialogTest, BeamRfDisablesTheOwnFrequencyButKeepsWhatWasTyped)
{
    line.state().lineSetup.projectile->SetRFFrequency(20.0);
    auto dialog = open();
    EXPECT_EQ(CellText(dialog.get(), TKickerDlg::kBeamFrequency), "20");
    EXPECT_FALSE(control(*dialog, TKickerDlg::kRfFrequency)->isEnabled());
    click(*dialog, TKickerDlg::kOwnRf);
    EXPECT_TRUE(control(*dialog, TKickerDlg::kRfFrequency)->isEnabled());
    TypeOver(dialog.get(), TKickerDlg::kRfFrequency, "25");
    EXPECT_DOUBLE_EQ(kicker.Frequency(), 25.0);
    const std::string ownPhase = CellText(dialog.get(), TKickerDlg::kFirstPhase + 1);
    click(*dialog, TKickerDlg::kBeamRf);
    EXPECT_FALSE(control(*dialog, TKickerDlg::kRfFrequency)->isEnabled());
    EXPECT_DOUBLE_EQ(kicker.GetRfFrequency(), 25.0);   // stored all the same
    EXPECT_DOUBLE_EQ(kicker.Frequency(), 20.0);        // the phases use the beam's
    EXPECT_NE(CellText(dialog.get(), TKickerDlg::kFirstPhase + 1), ownPhase);
    dialog->reject();
}

TEST_F(KickerDialogTest, ArrivalPhasesStayInOneTurnWhateverTheShift)
{
    auto dialog = open();
    for (const char* shift : {"0", "-30", "359.5", "-719", "1000"}) {
        SCOPED_TRACE(shift);
        TypeOver(dialog.get(), TKickerDlg::kPhaseShift, shift);
        EXPECT_DOUBLE_EQ(kicker.Rf().GetPhaseShift(), std::atof(shift));
        for (int k = 0; k < 3; ++k) {
            const double phase = CellValue(dialog.get(), TKickerDlg::kFirstPhase + k);
            EXPECT_GE(phase, 0.0) << k;
            EXPECT_LE(phase, 360.0) << k;
            EXPECT_NEAR(phase, dialog->table().phase_deg[static_cast<std::size_t>(k)], 0.006) << k;
        }
        // The separator's own deflection of the mean energy is what the table shows.
        const RfSeparatorTable& t = dialog->table();
        EXPECT_EQ(CellText(dialog.get(), TKickerDlg::kFirstPosition + 1), StringPrintf("%.2f", t.position_mm[1]));
    }
    EXPECT_NE(CellText(dialog.get(), TKickerDlg::kDispersion), "-");
    dialog->reject();
}

TEST_F(KickerDialogTest, TuningModeAndOptionEnableTheirControls)
{
    struct Row {
        const char* what;
        int mode, option;
        bool optionsEnabled, setSlitsEnabled;
    };
    const Row rows[] = {
        {"position found from the phase", 0, 1, false, false},
        {"phase searched, on the axis", 1, 1, true, true},
        {"phase searched, slit centre by hand", 1, 4, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto dialog = open();
        click(*dialog, row.mode == 0 ? TKickerDlg::kTunePosition : TKickerDlg::kTunePhase);
        if (row.mode == 1)
            click(*dialog, TKickerDlg::kFirstOption + row.option);
        EXPECT_EQ(kicker.GetTuningMode(), row.mode);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(control(*dialog, TKickerDlg::kFirstOption + i)->isEnabled(), row.optionsEnabled) << i;
        EXPECT_EQ(control(*dialog, TKickerDlg::kSetSlits)->isEnabled(), row.setSlitsEnabled);
        dialog->accept();
    }
}

TEST_F(KickerDialogTest, OutOfRangeStoredTuningIsClampedOnOpening)
{
    kicker.SetTuningMode(7);
    kicker.SetTuneOnPosition(-3);
    auto dialog = open();
    EXPECT_EQ(kicker.GetTuningMode(), 1);
    EXPECT_EQ(kicker.GetTuneOnPosition(), 0);
    EXPECT_TRUE(FindControl<QRadioButton>(dialog.get(), TKickerDlg::kFirstOption)->isChecked());
    dialog->reject();
}

TEST_F(KickerDialogTest, CancelAfterTuningGivesBackPhaseSlitsAndChargeState)
{
    kicker.Rf().SetPhaseShift(12.0);
    kicker.Plane(1).Slit().SetEdges(-7.0, 3.0, 0, 0);
    kicker.Plane(0).Slit().SetEdges(-11.0, 11.0, 0, 0);
    const s_slit_one x = kicker.Plane(0).Slit(), y = kicker.Plane(1).Slit();
    const int zMinusQ = kicker.GetChargeState();
    session().options.option.Display_ChargeState = 1;   // Z-Q can be typed
    auto dialog = open();
    dialog->EvCommand(TDOB::kPrevious);   // "Tune the RF separator": the phase is searched, the slit centred
    EXPECT_NE(kicker.Rf().GetPhaseShift(), 12.0);
    EXPECT_EQ(CellText(dialog.get(), TKickerDlg::kPhaseShift), FormatNumber("%.2f", kicker.Rf().GetPhaseShift()));
    EXPECT_NE(kicker.Plane(1).Slit(), y);
    TypeOver(dialog.get(), TDOB::kChargeState, "2");
    EXPECT_EQ(kicker.GetChargeState(), 2);
    TypeOver(dialog.get(), TKickerDlg::kLengthAfter, "2.5");
    dialog->reject();
    EXPECT_EQ(kicker.Rf().GetPhaseShift(), 12.0);
    EXPECT_EQ(kicker.Plane(0).Slit(), x);
    EXPECT_EQ(kicker.Plane(1).Slit(), y);
    EXPECT_EQ(kicker.GetChargeState(), zMinusQ);
    EXPECT_DOUBLE_EQ(kicker.GetLengthAfter(), 1.5);
    EXPECT_TRUE(parent.log.empty());
}

TEST_F(KickerDialogTest, WithoutSlitsInThePlaneTheCellsSaySo)
{
    kicker.Plane(1).Slit().SetUsed(false);
    kicker.Plane(0).Slit().SetUsed(true);
    auto dialog = open();
    EXPECT_EQ(CellText(dialog.get(), TKickerDlg::kSlitCentre), "no slits");
    click(*dialog, TKickerDlg::kHorizontal);   // the x slit is in use
    EXPECT_EQ(kicker.GetDeflectionPlane(), 0);
    EXPECT_EQ(CellText(dialog.get(), TKickerDlg::kSlitHalfWidth),
              FormatNumber("%.2f", kicker.Plane(0).Slit().GetHalfWidth()));
    dialog->reject();
}

TEST_F(KickerDialogTest, OptimisationOpensTheSlitForTheScanAndGivesEverythingBack)
{
    kicker.SetTuningMode(1);
    kicker.SetTuneOnPosition(kicker.kValley);   // option 2: the scan searches the phase "manually (+/-)"
    kicker.Plane(1).Slit().SetEdges(-4.0, 4.0, 1, 0);
    const s_slit_one slit = kicker.Plane(1).Slit();
    for (int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer == IDOK ? "Make Analysis" : "Cancel");
        parametersAnswer = answer;
        scans.clear();
        mainWindow.log.clear();
        auto dialog = open();
        dialog->EvCommand(TKickerDlg::kOptimisation);
        EXPECT_EQ(commands(), std::vector<int>{TKickerDlg::kMainSetLogName});
        ASSERT_FALSE(askedDeflections.empty());
        EXPECT_GT(askedDeflections.back(), 0.1);   // the largest deflection over a turn
        if (answer == IDOK) {
            ASSERT_EQ(scans.size(), 1u);
            EXPECT_EQ(scans[0].option, 4);
            EXPECT_FALSE(scans[0].dialogVisible);
            EXPECT_FALSE(scans[0].slit.IsSymmetric());
            EXPECT_LE(scans[0].slit.GetLimitA(), -10000.0);
            EXPECT_GE(scans[0].slit.GetLimitB(), 10000.0);
        } else {
            EXPECT_TRUE(scans.empty());
        }
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(kicker.GetTuneOnPosition(), 2);
        EXPECT_EQ(kicker.Plane(1).Slit(), slit);
        dialog->reject();
    }
}

TEST_F(KickerDialogTest, ProfileWindowShowsBothPlotsTheirBandsAndGivesThePhaseBack)
{
    kicker.Rf().SetPhaseShift(90.0);
    kicker.Plane(1).Slit().SetUsed(false);
    auto dialog = open();
    dialog->EvCommand(TKickerDlg::kPhaseProfile);
    TGraph* window = dialog->profileWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), TKickerDlg::kProfileTitle);
    EXPECT_DOUBLE_EQ(kicker.Rf().GetPhaseShift(), 90.0);
    TMyPlot& left = *window->Plot(0);
    TMyPlot& right = *window->Plot(1);
    EXPECT_EQ(left.xTitle, "Phase shift [deg]");
    EXPECT_EQ(right.title, "<E> & angle=0");
    EXPECT_DOUBLE_EQ(left.xBandCentre, 90.0);
    EXPECT_DOUBLE_EQ(left.yBandCentre, 0.0);   // no slits: a thin band on the axis
    EXPECT_DOUBLE_EQ(right.yBandCentre, 0.0);
    EXPECT_EQ(*window->GetLabel(2), RfProfileSeparatorLine(kicker));

    left.identOptions.Slits = 2;
    right.identOptions.Slits = 2;
    window->resize(900, 600);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QImage shot = Screenshot(*window, "rf_separator_phase_profile");
    const QColor white(Qt::white);
    for (TMyPlot* plot : {&left, &right}) {
        const Rect& box = plot->boxOnDevice;
        const QRect frame(box.left, box.top, box.right - box.left, box.bottom - box.top);
        EXPECT_GT(InkIn(shot, frame.adjusted(4, 4, -4, -4), white), 200);
        // The phase band at its column.
        const int column =
            static_cast<int>(box.left + (90.0 - plot->xMin) / (plot->xMax - plot->xMin) * (box.right - box.left));
        const int inBand = InkIn(shot, QRect(column - 1, box.top + 4, 3, box.bottom - box.top - 8), white);
        EXPECT_GT(inBand, (box.bottom - box.top) / 2);
    }
    window->close();
    dialog->reject();
}

TEST_F(KickerDialogTest, ScanLeavesTheModalDialogRunningUntilTheUserAnswers)
{
    parametersAnswer = IDOK;
    auto dialog = open();
    dialog->hide();
    bool answered = false;
    QTimer::singleShot(0, dialog.get(), [&] {
        dialog->EvCommand(TKickerDlg::kOptimisation);
        QTimer::singleShot(20, dialog.get(), [&] {
            answered = true;
            dialog->reject();
        });
    });
    dialog->exec();
    EXPECT_EQ(scans.size(), 1u);
    EXPECT_TRUE(answered);   // the run ended by the user's Cancel, not by the scan hiding the dialog
}
