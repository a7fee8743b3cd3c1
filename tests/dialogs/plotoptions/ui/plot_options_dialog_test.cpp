// The plot options dialog as the user meets it: lists and cells driven by their ids, OK and Cancel
// through the buttons, the TKE calibration opened from it.
#include "beamline/line_in_force.h"
#include "dialogs/plotoptions/ui/TOplotDlg.h"

#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "dialogs/plotoptions/ui/TChannelCalibrationDlg.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/built_help.h"
#include "support/screenshot.h"
#include "support/ui_test_support.h"
#include "transport/block_rates.h"
#include "plot_dialog_driving.h"
#include "transport/transport_in_force.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace zefo;
using namespace zefo::test;

namespace {

// Target, stripper, a material detector, a fitting constraint, a dipole, a second material detector
// named like a dipole and a Faraday cup.
class PlotOptionsDialog : public testing::Test, protected PlotDialogDriving {
protected:
    PlotOptionsDialog()
    {
        BeamLine& l = line();
        front = CreateBlock(l, blockkind::kMaterial, "Si front", l.tail());
        CreateBlock(l, blockkind::kFit, "Fit", l.tail());
        dipole = CreateBlock(l, blockkind::kDipole, "Dipole", l.tail());
        back = CreateBlock(l, blockkind::kMaterial, "D7", l.tail());
        CreateBlock(l, blockkind::kFaradayCup, "Cup", l.tail());
    }
    BeamLine& line() { return *session.state().lineSetup.line; }
    Options& options() { return session.state().options; }
    Calibration& tke() { return session.state().lineSetup.energyCalibration; }

    // Opens the dialog, lets change act on it and ends it with button.
    void run(const std::function<void(TOplotDlg&)>& change, int button = IDOK)
    {
        TOplotDlg dlg(nullptr, options(), line(), tke());
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        change(dlg);
        QTest::mouseClick(dlg.control(button), Qt::LeftButton);
        EXPECT_FALSE(dlg.isVisible());
    }
    // Chooses entry of a list with the keyboard, as the user would.
    static void choose(TOplotDlg& dlg, int id, int entry)
    {
        auto* box = dlg.control<QComboBox>(id);
        ASSERT_NE(box, nullptr) << id;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < entry; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentIndex(), entry);
    }

    ScopedSession session;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    BLOCK *front, *dipole, *back;
};

} // namespace

TEST_F(PlotOptionsDialog, ChosenBlocksAreStoredByKindAndNumber)
{
    run([](TOplotDlg& dlg) {
        choose(dlg, TOplotDlg::kDEDetector, 1);    // "D7", the second material block
        choose(dlg, TOplotDlg::kTofStart, 3);      // the cup, after the stop
        choose(dlg, TOplotDlg::kTofStop, 1);       // "Si front"
    });
    EXPECT_EQ(options().plotDetectors.dE, "M2");
    EXPECT_EQ(options().plotDetectors.tofStart, "M1");
    EXPECT_EQ(options().plotDetectors.tofStop, "A1");
}

TEST_F(PlotOptionsDialog, YieldGateBehindAFittingBlockIsTheOneTheResultPlotsFind)
{
    options().plotDetectors.UseCondition = 0;
    run([](TOplotDlg& dlg) {
        EXPECT_FALSE(enabled(dlg, TOplotDlg::kYieldGateBlock));
        click(dlg, TOplotDlg::kUseYieldGate);
        EXPECT_TRUE(enabled(dlg, TOplotDlg::kYieldGateBlock));
        EXPECT_EQ(dlg.control<QComboBox>(TOplotDlg::kYieldGateBlock)->itemText(1), "Dipole");
        choose(dlg, TOplotDlg::kYieldGateBlock, 2);   // "D7"
    });
    EXPECT_EQ(options().plotDetectors.UseCondition, 1);
    EXPECT_EQ(FindReferenceBlock(line(), options().plotDetectors, front), back);
}

TEST_F(PlotOptionsDialog, AcquisitionStartGreysTheRfCells)
{
    options().plotDetectors.AcquisitionStart = 0;
    run([](TOplotDlg& dlg) {
        EXPECT_FALSE(enabled(dlg, TOplotDlg::kTofShift));
        EXPECT_FALSE(enabled(dlg, TOplotDlg::kRfFraction));
        choose(dlg, TOplotDlg::kAcquisitionStart, 1);
        EXPECT_EQ(dlg.control<QComboBox>(TOplotDlg::kAcquisitionStart)->currentText(), "RF      ");
        EXPECT_TRUE(enabled(dlg, TOplotDlg::kTofShift));
        EXPECT_TRUE(enabled(dlg, TOplotDlg::kRfFraction));
        type(dlg, TOplotDlg::kTofShift, "12.5");
        type(dlg, TOplotDlg::kRfFraction, "4");
    });
    EXPECT_EQ(options().plotDetectors.AcquisitionStart, 1);
    EXPECT_DOUBLE_EQ(options().option.tofOffset_ns, 12.5);
    EXPECT_EQ(options().plotDetectors.HFdiviser, 4);
}

TEST_F(PlotOptionsDialog, RfFractionOutsideOneToAThousandKeepsTheDialogOpen)
{
    options().plotDetectors.AcquisitionStart = 1;
    options().plotDetectors.HFdiviser = 3;
    TOplotDlg dlg(nullptr, options(), line(), tke());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    for (const char* typed : {"0", "1001"}) {
        SCOPED_TRACE(typed);
        type(dlg, TOplotDlg::kRfFraction, typed);
        hooks.messages.clear();
        QTest::mouseClick(dlg.control(IDOK), Qt::LeftButton);
        EXPECT_TRUE(dlg.isVisible());
        ASSERT_EQ(hooks.messages.size(), 1u);
        const auto& m = hooks.messages[0];
        EXPECT_EQ(m.text, "Value is not in the range 1 to 1000.");
        EXPECT_EQ(options().plotDetectors.HFdiviser, 3);
    }
    type(dlg, TOplotDlg::kRfFraction, "1000");
    hooks.messages.clear();
    QTest::mouseClick(dlg.control(IDOK), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(hooks.messages.empty());
    EXPECT_EQ(options().plotDetectors.HFdiviser, 1000);
}

TEST_F(PlotOptionsDialog, CompressionOpensOnItsEntryAndAnOddOneOnTwo)
{
    struct Row {
        int stored;
        const char* shown;
        int afterOk;
    };
    for (const Row& row : {Row{8, "8", 8}, Row{3, "2", 2}}) {
        SCOPED_TRACE(row.stored);
        options().values.Plots_MCtransform = row.stored;
        run([&row](TOplotDlg& dlg) {
            EXPECT_EQ(dlg.control<QComboBox>(TOplotDlg::kCompression)->currentText(), row.shown);
        });
        EXPECT_EQ(options().values.Plots_MCtransform, row.afterOk);
    }
}

TEST_F(PlotOptionsDialog, CellsAndRadiosAreStoredOnOkAndTextReadsAsZero)
{
    options().resolution.energyInMeV = 1;
    options().resolution.defectInMicron = 1;
    run([](TOplotDlg& dlg) {
        EXPECT_FALSE(shown(dlg, TOplotDlg::kEnergyPercentValue));
        click(dlg, TOplotDlg::kEnergyPercent);
        EXPECT_TRUE(shown(dlg, TOplotDlg::kEnergyPercentValue));
        EXPECT_FALSE(shown(dlg, TOplotDlg::kEnergyMeVValue));
        type(dlg, TOplotDlg::kEnergyPercentValue, "0.75");
        EXPECT_TRUE(dlg.control<QLineEdit>(TOplotDlg::kDefectPercentValue)->isReadOnly());
        click(dlg, TOplotDlg::kDefectPercent);
        EXPECT_FALSE(dlg.control<QLineEdit>(TOplotDlg::kDefectPercentValue)->isReadOnly());
        type(dlg, TOplotDlg::kTimeResolution, ".");      // no number: 0
        type(dlg, TOplotDlg::kDistributions, "12");
        click(dlg, TOplotDlg::kReactionSummed);
        click(dlg, TOplotDlg::kOneIsotope);
        click(dlg, TOplotDlg::kMakeDefault);
    });
    const s_resolution_options& r = options().resolution;
    EXPECT_EQ(r.energyInMeV, 0);
    EXPECT_DOUBLE_EQ(r.energyPercent, 0.75);
    EXPECT_EQ(r.defectInMicron, 0);
    EXPECT_DOUBLE_EQ(r.timeResolution, 0.0);
    EXPECT_DOUBLE_EQ(options().option.Plots_N_distributions, 12.0);
    EXPECT_EQ(options().option.Plots_Reaction, 2);
    EXPECT_EQ(options().option.plotScope, 0);
    EXPECT_TRUE(IsGroupMarked(options(), {GroupMask::Option, 1}));
}

TEST_F(PlotOptionsDialog, CancelLeavesEveryOptionAndTheYieldGateFlag)
{
    options().plotDetectors.UseCondition = 1;
    const s_plot_detectors detectors = options().plotDetectors;
    const s_resolution_options resolution = options().resolution;
    const int transform = options().values.Plots_MCtransform;
    run(
        [](TOplotDlg& dlg) {
            click(dlg, TOplotDlg::kUseYieldGate);
            choose(dlg, TOplotDlg::kDEDetector, 2);
            choose(dlg, TOplotDlg::kCompression, 4);
            click(dlg, TOplotDlg::kDefectPercent);
            type(dlg, TOplotDlg::kThreshold, "5e3");
            click(dlg, TOplotDlg::kMakeDefault);
        },
        IDCANCEL);
    EXPECT_EQ(options().plotDetectors, detectors);
    EXPECT_EQ(options().resolution, resolution);
    EXPECT_EQ(options().values.Plots_MCtransform, transform);
    EXPECT_FALSE(IsGroupMarked(options(), {GroupMask::Option, 1}));
}

TEST_F(PlotOptionsDialog, TkeButtonEditsTheLinesTkeCalibration)
{
    tke().SetChannelCoefficients(1, 0);
    run([](TOplotDlg& dlg) {
        WhenModalShows([](QWidget* modal) {
            auto* calibration = qobject_cast<TChannelCalibrationDlg*>(modal);
            ASSERT_NE(calibration, nullptr);
            EXPECT_TRUE(calibration->windowTitle().startsWith("TKE calibration"));
            PlotDialogDriving::type(*calibration, TChannelCalibrationDlg::kAch, "2");
            QTest::mouseClick(calibration->control(IDOK), Qt::LeftButton);
        });
        click(dlg, TOplotDlg::kTkeCalibration);
    });
    EXPECT_DOUBLE_EQ(tke().GetAch(), 2.0);
}

// Help opens the guide's section on the plot options in the installed help, and leaves the dialog open.
TEST_F(PlotOptionsDialog, HelpOpensTheGuidesSectionOnPlotOptions)
{
    TempDir program;
    options().paths.programFolder = program.path().string() + "/";
    InstallBuiltHelp(program.path());
    TOplotDlg dlg(nullptr, options(), line(), tke());
    dlg.show();
    click(dlg, TOplotDlg::kHelp);
    ASSERT_EQ(hooks.openedDocuments.size(), 1u);
    EXPECT_EQ(hooks.openedDocuments[0], program.path().string() + "/help/index.html#plot-options");
    EXPECT_TRUE(HelpAddressResolves(hooks.openedDocuments[0]));
    EXPECT_TRUE(dlg.isVisible());
    dlg.reject();
}

TEST_F(PlotOptionsDialog, ScreenshotShowsALaidOutWindow)
{
    TOplotDlg dlg(nullptr, options(), line(), tke());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const QImage shot = Screenshot(dlg, "plot-options");
    const QColor page = shot.pixelColor(2, 2);
    // Every third of the width holds controls and text.
    for (int third = 0; third < 3; ++third) {
        SCOPED_TRACE(third);
        const QRect column(shot.width() * third / 3, 0, shot.width() / 3, shot.height());
        EXPECT_GT(InkIn(shot, column, page), 500);
    }
    dlg.reject();
}
