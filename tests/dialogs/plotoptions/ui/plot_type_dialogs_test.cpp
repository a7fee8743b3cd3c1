// The plot-type dialogs as the user meets them, driven offscreen by their control ids: what they show on
// first use, how the plot type, the abscissa, the limits, the filter, the dimension and the method list
// hold each other in check, what OK leaves for the plot commands and what Cancel leaves.
#include "dialogs/plotoptions/ui/plot_type_registrations.h"
#include "dialogs/plotoptions/ui/TPlotCS1Dlg.h"
#include "dialogs/plotoptions/ui/TPlotCS2QgDlg.h"
#include "dialogs/plotoptions/ui/TPlotCS_SystematicsDlg.h"
#include "dialogs/plotoptions/ui/TPlotCS_VelocityConvolution_Dlg.h"
#include "dialogs/plotoptions/ui/TPlotCSnewDlg.h"
#include "dialogs/plotoptions/ui/TPlotCStransDlg.h"
#include "plot_dialog_driving.h"

#include "nucdata/Creglage.h"
#include "options/plot_chain_records.h"
#include "options/plot_type_memory.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/screenshot.h"
#include "transport/CalculationState.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace zefo;

namespace {

constexpr int kFirstType = 7053, kFirstFunctionOf = 7141;

struct PlotTypeDialogTest : ::testing::Test, test::PlotDialogDriving {
    ScopedSession scoped;
    Session& s = scoped.state();
    Options& o = s.options;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};

    PlotTypeDialogTest()
    {
        s.lineSetup.secondFragment = std::make_unique<Creglage>(s.options.option, 16, 20, 16);   // 36S
    }

    static QComboBox* list(const QWidget& dialog) { return FindControl<QComboBox>(&dialog, 7162); }
};

} // namespace

TEST_F(PlotTypeDialogTest, FirstUseTakesTheIsotopeChainOfTheCurrentFragment)
{
    TPlotCSnewDlg dialog(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(o), 0, TPlotCSnewDlg::kResource);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Choose a Plot Type of Cross-section Calculations");
    EXPECT_EQ(CellText(&dialog, 7150), "16");
    EXPECT_EQ(CellText(&dialog, 7157), "16");
    EXPECT_EQ(CellText(&dialog, 7151), "Zmin = ");
    EXPECT_EQ(CellText(&dialog, 7158), "Zmax = ");
    EXPECT_TRUE(IsChecked(&dialog, 7053));
    EXPECT_TRUE(IsChecked(&dialog, 7191));
    EXPECT_FALSE(enabled(dialog, 7192));
    EXPECT_FALSE(enabled(dialog, 7193));
    // Isotopes cannot be drawn against Z: the abscissa is A and the Z radio is disabled.
    EXPECT_FALSE(enabled(dialog, 7141));
    EXPECT_TRUE(IsChecked(&dialog, 7142));
    EXPECT_EQ(dialog.choice().functionOf, 1);
    // Six fragmentation methods and "All methods", which one chain may use.
    ASSERT_EQ(list(dialog)->count(), 7);
    EXPECT_EQ(list(dialog)->currentText(), "All methods");
    EXPECT_EQ(dialog.range()[s_plot_range::kMethod], 6);
    for (int t = 0; t < 9; ++t)
        EXPECT_NE(FindControl(&dialog, kFirstType + t), nullptr) << t;

    dialog.accept();
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(o.plotRange[s_plot_range::kLower], 16);
    EXPECT_EQ(o.plotRange[s_plot_range::kUpper], 16);
    EXPECT_EQ(o.plotRange[s_plot_range::kMethod], 6);
    const s_plot_memory& m = o.plotTypeMemory.chain;
    EXPECT_EQ(m.lower, 16);
    EXPECT_EQ(m.upper, 16);
    EXPECT_EQ(m.method, 6);
    EXPECT_EQ(m.functionOf, 1);
    EXPECT_TRUE(hooks.messages.empty());
}

TEST_F(PlotTypeDialogTest, ThePlotTypeRulesTheAbscissaAndTheDimension)
{
    struct Row {
        const char* what;
        int type;
        int functionOf;                 // after the click
        bool functionOfEnabled[5];
        bool dimensionEnabled;
    };
    const Row rows[] = {
        {"isobars: Z is the default", 1, 0, {true, false, true, true, true}, true},
        {"isotones: A stays", 2, 1, {true, true, false, true, true}, true},
        {"N-2Z", 4, 1, {true, true, true, true, false}, true},
        {"<N>/Z: fixed", 5, 0, {false, false, false, false, false}, false},
        {"sum at Z", 6, 0, {false, false, false, false, false}, false},
        {"sum at A: abscissa A", 7, 1, {false, false, false, false, false}, false},
        {"sum at N: abscissa N", 8, 2, {false, false, false, false, false}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        o.plotDimension = 1;
        TPlotCSnewDlg dialog(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(o), 0, TPlotCSnewDlg::kResource);
        dialog.show();
        type(dialog, 7157, "30");   // several chains
        click(dialog, kFirstType + row.type);
        EXPECT_EQ(dialog.choice().plotType, row.type);
        EXPECT_EQ(dialog.choice().functionOf, row.functionOf);
        EXPECT_TRUE(IsChecked(&dialog, kFirstFunctionOf + row.functionOf));
        for (int f = 0; f < 5; ++f)
            EXPECT_EQ(enabled(dialog, kFirstFunctionOf + f), row.functionOfEnabled[f]) << f;
        EXPECT_EQ(enabled(dialog, 3661), row.dimensionEnabled);
        EXPECT_EQ(enabled(dialog, 3662), row.dimensionEnabled);
        if (!row.dimensionEnabled) {
            // The summaries are curves, and the last entry serves them.
            EXPECT_TRUE(IsChecked(&dialog, 3661));
            EXPECT_EQ(o.plotDimension, 0);
            EXPECT_EQ(list(dialog)->currentIndex(), 6);
        }
        dialog.reject();
        EXPECT_EQ(o.plotTypeMemory.chain.plotType, 0);   // Cancel stores no choice
    }
}

TEST_F(PlotTypeDialogTest, LimitsFilterAndMethodHoldEachOtherInCheck)
{
    TPlotCSnewDlg dialog(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(o), 0, TPlotCSnewDlg::kResource);
    dialog.show();
    // Several chains: odd and even are offered; "All methods" gives way to EPAX 3.1a.
    type(dialog, 7150, "20");
    type(dialog, 7157, "30");
    EXPECT_EQ(dialog.range()[s_plot_range::kLower], 20);
    EXPECT_EQ(dialog.range()[s_plot_range::kUpper], 30);
    EXPECT_TRUE(enabled(dialog, 7192));
    EXPECT_EQ(list(dialog)->currentIndex(), 4);
    click(dialog, 7193);
    EXPECT_EQ(dialog.range()[s_plot_range::kSelection], 2);
    // Back to one chain: the filter falls back to all values and "All methods" is selected again.
    type(dialog, 7157, "20");
    EXPECT_EQ(dialog.range()[s_plot_range::kSelection], 0);
    EXPECT_TRUE(IsChecked(&dialog, 7191));
    EXPECT_FALSE(IsChecked(&dialog, 7193));
    EXPECT_FALSE(enabled(dialog, 7193));
    EXPECT_EQ(list(dialog)->currentIndex(), 6);

    // Limits in the wrong order: the box, nothing stored, the dialog stays open.
    type(dialog, 7150, "12");
    type(dialog, 7157, "11");
    click(dialog, IDOK);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "Error!");
    EXPECT_EQ(hooks.messages[0].text, "Upper Limit < Lower Limit");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(o.plotTypeMemory.chain, s_plot_memory{});

    // A limit outside the plot type's values: the validator's box, the dialog stays open.
    type(dialog, 7157, "400");
    click(dialog, IDOK);
    ASSERT_EQ(hooks.messages.size(), 2u);
    EXPECT_EQ(hooks.messages[1].text, "Value is not in the range 1 to 330.");
    EXPECT_TRUE(dialog.isVisible());

    // "All methods" with several chains: OK hands the default method to the command.
    type(dialog, 7157, "30");
    list(dialog)->setCurrentIndex(6);
    emit list(dialog)->activated(6);
    EXPECT_EQ(dialog.range()[s_plot_range::kMethod], 6);
    click(dialog, IDOK);
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(o.plotRange[s_plot_range::kMethod], 4);
    EXPECT_EQ(o.plotTypeMemory.chain.method, 4);
    EXPECT_EQ(o.plotTypeMemory.chain.lower, 12);
    EXPECT_EQ(o.plotTypeMemory.chain.upper, 30);
}

TEST_F(PlotTypeDialogTest, NuclideChartPresetAndTheDimensionKeptByCancel)
{
    TPlotCSnewDlg dialog(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(o), 0, TPlotCSnewDlg::kResource);
    dialog.show();
    click(dialog, 7148);
    EXPECT_EQ(dialog.choice().plotType, 2);
    EXPECT_EQ(dialog.choice().functionOf, 0);
    EXPECT_EQ(dialog.range()[s_plot_range::kLower], 0);
    EXPECT_EQ(dialog.range()[s_plot_range::kUpper], 200);
    EXPECT_EQ(dialog.range()[s_plot_range::kSelection], 0);
    EXPECT_EQ(o.plotDimension, 1);
    EXPECT_EQ(CellText(&dialog, 7150), "0");
    EXPECT_EQ(CellText(&dialog, 7157), "200");
    EXPECT_EQ(dialog.findChild<QGroupBox*>(ControlName(7140))->title(), "Vertical Axis");
    // A map over several chains cannot take "All methods".
    EXPECT_EQ(dialog.range()[s_plot_range::kMethod], 4);
    dialog.reject();
    EXPECT_EQ(dialog.result(), IDCANCEL);
    // The dimension is written as it is clicked; the other remembered choices stay.
    EXPECT_EQ(o.plotDimension, 1);
    EXPECT_EQ(o.plotTypeMemory.chain, s_plot_memory{});
}

TEST_F(PlotTypeDialogTest, MethodListsByMechanismAndUse)
{
    {
        SCOPED_TRACE("fusion-residue: one entry");
        TPlotCSnewDlg dialog(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(o), 1, TPlotCSnewDlg::kResource);
        dialog.show();
        EXPECT_EQ(list(dialog)->count(), 1);
        EXPECT_FALSE(list(dialog)->isEnabled());
        EXPECT_EQ(dialog.range()[s_plot_range::kMethod], 0);
    }
    {
        SCOPED_TRACE("one method only");
        o.plotDimension = 1;
        TPlotCSnewDlg dialog(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(o), 0, TPlotCSnewDlg::kResource, true);
        dialog.show();
        EXPECT_EQ(list(dialog)->count(), 6);
        EXPECT_EQ(list(dialog)->findText("All methods"), -1);
        EXPECT_EQ(o.plotDimension, 0);
        EXPECT_TRUE(IsChecked(&dialog, 3661));
    }
}

TEST_F(PlotTypeDialogTest, TheVelocityPlotTypeDialogAsksOneChain)
{
    o.plotTypeMemory.chain.plotType = 6;   // a summary remembered from a nine-type dialog
    TPlotCS1Dlg dialog(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(o), 0, TPlotCS1Dlg::kResource);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Choose a Plot Type ");
    EXPECT_EQ(FindControl(&dialog, 7058), nullptr);   // five types only
    EXPECT_EQ(CellText(&dialog, 7150), "16");
    // The remembered type is not offered: no radio is checked and it stays in force.
    for (int t = 0; t < 5; ++t)
        EXPECT_FALSE(IsChecked(&dialog, kFirstType + t)) << t;
    EXPECT_EQ(dialog.choice().plotType, 6);
    click(dialog, 7055);
    EXPECT_EQ(CellText(&dialog, 7151), "N = ");
    type(dialog, 7150, "28");
    click(dialog, 7144);
    click(dialog, IDOK);
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(o.plotChain.plotType, 2);
    EXPECT_EQ(o.plotChain.functionOf, 3);
    EXPECT_EQ(o.plotRange[s_plot_range::kLower], 28);
    EXPECT_EQ(o.plotTypeMemory.chain.plotType, 2);
    EXPECT_EQ(o.plotTypeMemory.chain.functionOf, 3);
    EXPECT_EQ(o.plotTypeMemory.chain.lower, -777);   // this dialog does not remember the value
}

TEST_F(PlotTypeDialogTest, AHiddenAbscissaGroup)
{
    TPlotCS1Dlg dialog(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(o), 0, TPlotCS1Dlg::kResource, true);
    dialog.show();
    EXPECT_FALSE(shown(dialog, 7140));
    for (int f = 0; f < 5; ++f)
        EXPECT_FALSE(shown(dialog, kFirstFunctionOf + f)) << f;
    EXPECT_TRUE(shown(dialog, 7150));
}

TEST_F(PlotTypeDialogTest, OddEvenCorrectionsOfTheSystematics)
{
    struct Row {
        const char* what;
        bool systematics;
        int mode;
        int remembered;     // both flags
        bool offered;
        int afterOk;        // both words after OK without a click
    };
    const Row rows[] = {
        {"Q-value systematics, mode 0", false, 0, 1, true, 1},
        {"Q-value systematics, mode 2", false, 2, 1, false, 0},
        {"cross sections vs systematics, mode 1", true, 1, 1, true, 1},
        {"cross sections vs systematics, mode 3", true, 3, 1, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        o.plotTypeMemory.neutronCorrection = o.plotTypeMemory.protonCorrection = row.remembered;
        o.plotRange[kSystematicsModeWord] = row.mode;
        std::unique_ptr<TPlotCS2Dlg> dialog;
        if (row.systematics)
            dialog = std::make_unique<TPlotCS_SystematicsDlg>(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(o), 0);
        else
            dialog = std::make_unique<TPlotCS2QgDlg>(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(o));
        dialog->show();
        EXPECT_EQ(enabled(*dialog, kNeutronCorrection), row.offered);
        EXPECT_EQ(enabled(*dialog, kProtonCorrection), row.offered);
        EXPECT_EQ(IsChecked(dialog.get(), kNeutronCorrection), row.offered);
        // The systematics plots are curves: no choice of a map there.
        EXPECT_EQ(shown(*dialog, 3660), !row.systematics);
        EXPECT_EQ(shown(*dialog, 7148), !row.systematics);
        if (row.offered)
            click(*dialog, kProtonCorrection);   // the user takes the proton correction off
        dialog->accept();
        EXPECT_EQ(dialog->result(), IDOK);
        EXPECT_EQ(o.plotRange[kNeutronCorrectionWord], row.afterOk);
        EXPECT_EQ(o.plotRange[kProtonCorrectionWord], 0);
        EXPECT_EQ(o.plotTypeMemory.neutronCorrection, row.afterOk);
        EXPECT_EQ(o.plotTypeMemory.protonCorrection, 0);
    }
}

TEST_F(PlotTypeDialogTest, TheTransmissionColumnDialog)
{
    TPlotCStransDlg dialog(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(o));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Choose a Plot Type");
    EXPECT_EQ(CellText(&dialog, 7194), "transmission characteristic to draw a plot");
    QComboBox* columns = list(dialog);
    ASSERT_GE(columns->count(), 9);
    EXPECT_EQ(columns->currentIndex(), 3);   // the remembered column at start
    EXPECT_EQ(columns->itemText(2).toStdString(), "02  Global ISOTOPE transmission for all reactions [%]");
    EXPECT_EQ(columns->itemText(6).toStdString(), "06  Total  ION  transmission for selected reaction [%]");
    EXPECT_EQ(CellText(&dialog, 7059), "sum(value); Z=const");
    for (const int id : {7058, 7059, 7060, 7061})
        EXPECT_FALSE(enabled(dialog, id)) << id;
    columns->setCurrentIndex(6);
    click(dialog, 7148);   // the chart preset takes column 3
    EXPECT_EQ(columns->currentIndex(), 3);
    columns->setCurrentIndex(2);
    click(dialog, IDOK);
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(o.plotRange[s_plot_range::kMethod], 2);
    EXPECT_EQ(o.plotTypeMemory.transmissionColumn, 2);
}

TEST_F(PlotTypeDialogTest, TheMomentumCharacteristicDialog)
{
    o.plotTypeMemory.momentumCharacteristic = 7;
    TPlotCS_VelocityConvolution_Dlg dialog(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(o));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Fragment momentum distribution :  <Convolution> method");
    EXPECT_EQ(CellText(&dialog, 7194), "Convolution method characteristic to draw a plot");
    QComboBox* characteristics = list(dialog);
    ASSERT_EQ(characteristics->count(), 10);
    EXPECT_EQ(characteristics->itemText(0).toStdString(), "01 :   v/v0: mean");
    EXPECT_EQ(characteristics->itemText(9).toStdString(), "10 :   tau");
    EXPECT_EQ(characteristics->currentIndex(), 7);
    for (const int id : {7058, 7059, 7060, 7061})
        EXPECT_FALSE(enabled(dialog, id)) << id;
    characteristics->setCurrentIndex(2);
    click(dialog, IDOK);
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(o.plotRange[s_plot_range::kMethod], 2);
    EXPECT_EQ(o.plotTypeMemory.momentumCharacteristic, 2);
}

// While a tool redraws its plots by itself the dialog does not wait for the user: it confirms what it
// remembers (here two chains, so the default method) as soon as it runs.
TEST_F(PlotTypeDialogTest, AnAutomaticRedrawConfirmsTheRememberedChoices)
{
    o.plotTypeMemory.chain.lower = 20;
    o.plotTypeMemory.chain.upper = 22;
    s.windows.AutomaticPlotFlag = true;
    TPlotCSnewDlg dialog(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(o), 0, TPlotCSnewDlg::kResource);
    EXPECT_EQ(dialog.Execute(), IDOK);
    EXPECT_EQ(o.plotRange[s_plot_range::kLower], 20);
    EXPECT_EQ(o.plotRange[s_plot_range::kUpper], 22);
    EXPECT_EQ(o.plotRange[s_plot_range::kMethod], 4);
    EXPECT_TRUE(hooks.messages.empty());
}
