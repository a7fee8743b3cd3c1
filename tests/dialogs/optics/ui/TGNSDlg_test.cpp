// The gas-filled separator dialog on a separator block behind D2 of the fragment separator, driven
// offscreen by control ids: the gas filling and its section, the charge mode with and without the
// charge-state option, the automatic gas length, cells that keep the value in force, the gas dialogs, OK
// and Cancel.
#include "beamline/line_in_force.h"
#include "dialogs/optics/ui/TGNSDlg.h"

#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_GFS.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/line_sweeps.h"
#include "base/number_text.h"
#include "nucdata/Compound.h"
#include "nucdata/Creglage.h"
#include "views/ui/TMyButton.h"

#include "optics_dialog_fixture.h"

#include <QCheckBox>
#include <QRadioButton>

#include <memory>

using namespace zefo;
using namespace zefo::test;

namespace {

struct GasSeparatorDialogTest : OpticsDialogTest {
    BLOCK_GFS* separator = nullptr;
    int gasChosen = 0;
    std::optional<double> densityAnswer;   // what the density calculator gives (g/cm3), none: cancelled
    // Starts at a value other than the block's 1 Torr, so a calculator that is not called fails
    // the pressure check.
    double densityPressureAsked = 0.0;

    GasSeparatorDialogTest()
    {
        BeamLine& beamLine = *line.state().lineSetup.line;
        // The cast is unchecked: the block kind passed here and the class it is cast to have to be
        // changed together.
        separator = static_cast<BLOCK_GFS*>(CreateBlock(beamLine, blockkind::kGasFS, "G1", line.D2));
        separator->SetRadius(2.0);
        separator->SetAngle(30.0);
        separator->SetPressure(1.0);
        // Layout and recalculation come after the setters, so the tests start from a line that
        // already knows the 2 m, 30 degree, 1 Torr separator.
        line.Relayout();
        RecalculateBeamLine(beamLine);
    }

    std::unique_ptr<TGNSDlg> open()
    {
        TGNSDlg::GasDialogs gas;
        gas.chooseGas = [this](Compound& compound, QWidget*) {
            ++gasChosen;
            compound.SetGas();   // leaves the formula; the dialog reads it again
            return IDOK;
        };
        gas.gasDensity = [this](const Compound&, double pressure, QWidget*) {
            // The answer is read when the calculator is called, not when the dialog is opened, so
            // a test can change it while the dialog is up.
            densityPressureAsked = pressure;
            return densityAnswer;
        };
        auto dialog = std::make_unique<TGNSDlg>(nullptr, *separator, TGNSDlg::kResource, session(), opener(),
                                                std::move(gas));
        // Qt reports the children of an unshown window as not visible, so without this the
        // visibility checks would fail for controls that are in view.
        dialog->show();
        return dialog;
    }
    static bool visible(TGNSDlg& dialog, int id) { return FindControl(&dialog, id)->isVisible(); }
    // Qt ignores click() on a disabled button, so a test that expects a change also finds out
    // whether the button was enabled.
    static void click(TGNSDlg& dialog, int id) { FindControl<QAbstractButton>(&dialog, id)->click(); }
};

} // namespace

TEST_F(GasSeparatorDialogTest, GasNoHidesTheGasSectionAndSetsTheBlockChargeState)
{
    // With the option off the dialog opens in the mean-charge mode with the block charge disabled.
    // It is switched on here so that the mode seen below is the stored one.
    session().options.option.Display_ChargeState = 1;
    // Starting from the mean charge makes the switch to the block's charge state, which comes with
    // removing the gas, show up as 1 becoming 0.
    separator->SetOptionSetMean(1);
    auto dialog = open();
    EXPECT_TRUE(IsChecked(dialog.get(), TGNSDlg::kGasYes));
    for (int id : TGNSDlg::GasSectionIds())
        EXPECT_TRUE(visible(*dialog, id)) << id;
    EXPECT_TRUE(IsChecked(dialog.get(), TGNSDlg::kMeanCharge));

    click(*dialog, TGNSDlg::kGasNo);
    EXPECT_EQ(separator->IsGasFilled(), 0);
    EXPECT_EQ(separator->GetOptionSetMean(), 0);
    EXPECT_TRUE(IsChecked(dialog.get(), TGNSDlg::kBlockCharge));
    for (int id : TGNSDlg::GasSectionIds())
        EXPECT_FALSE(visible(*dialog, id)) << id;
    // The block's own charge state and its B-rho stay in view.
    EXPECT_TRUE(visible(*dialog, TGNSDlg::kBlockCharge));
    EXPECT_TRUE(visible(*dialog, TGNSDlg::kBrhoBlockCharge));
    EXPECT_FALSE(FindControl<QLineEdit>(dialog.get(), TDOB::kChargeState)->isReadOnly());
    EXPECT_EQ(CellText(dialog.get(), TGNSDlg::kThickness), "0");

    // Filling again brings back a positive thickness without retyping pressure or density, so
    // emptying the separator must not lose those settings.
    click(*dialog, TGNSDlg::kGasYes);
    EXPECT_EQ(separator->IsGasFilled(), 1);
    EXPECT_TRUE(visible(*dialog, TGNSDlg::kPressure));
    EXPECT_GT(CellValue(dialog.get(), TGNSDlg::kThickness), 0.0);
    dialog->reject();
}

TEST_F(GasSeparatorDialogTest, ChargeModeFollowsTheChargeStateOption)
{
    // modeBefore is what the block holds before opening and what Cancel has to restore; mode is
    // what the dialog puts in force on opening. They differ when the option is off and the block
    // mode was stored.
    struct Row {
        const char* what;
        int option, modeBefore;
        bool blockChargeEnabled;
        int mode;
        bool zqReadOnly;
    };
    const Row rows[] = {
        {"option off, block mode", 0, 0, false, 1, true},
        {"option off, mean mode", 0, 1, false, 1, true},
        {"option on, block mode", 1, 0, true, 0, false},
        {"option on, mean mode", 1, 1, true, 1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Both settings go in before open(), because opening is the step that may override the
        // stored mode.
        session().options.option.Display_ChargeState = row.option;
        separator->SetOptionSetMean(row.modeBefore);
        auto dialog = open();
        EXPECT_EQ(FindControl(dialog.get(), TGNSDlg::kBlockCharge)->isEnabled(), row.blockChargeEnabled);
        EXPECT_EQ(separator->GetOptionSetMean(), row.mode);
        EXPECT_EQ(IsChecked(dialog.get(), TGNSDlg::kMeanCharge), row.mode == 1);
        EXPECT_EQ(FindControl<QLineEdit>(dialog.get(), TDOB::kChargeState)->isReadOnly(), row.zqReadOnly);
        if (row.option == 1) {   // the user switches the mode
            click(*dialog, row.mode == 1 ? TGNSDlg::kBlockCharge : TGNSDlg::kMeanCharge);
            // The modes are 0 for the block's charge and 1 for the mean charge, so 1 - mode is the
            // other one. In the third row, 0 becomes 1 and the Z-Q cell turns read-only.
            EXPECT_EQ(separator->GetOptionSetMean(), 1 - row.mode);
            EXPECT_EQ(FindControl<QLineEdit>(dialog.get(), TDOB::kChargeState)->isReadOnly(), row.mode == 0);
        }
        dialog->reject();
        // Cancel returns to the mode stored before opening, not to the one opening put in force:
        // in the first row the mode goes 0, 1 and back to 0.
        EXPECT_EQ(separator->GetOptionSetMean(), row.modeBefore);
    }
}

TEST_F(GasSeparatorDialogTest, AutomaticLengthFollowsTheArcAndTypedLengthDoesNothing)
{
    separator->SetAutoCalculate(1);
    separator->SetPressure(760.0);   // enough helium for the fragment to lose energy visibly
    auto dialog = open();
    EXPECT_TRUE(IsChecked(dialog.get(), TGNSDlg::kAutoLength));
    EXPECT_TRUE(FindControl<QLineEdit>(dialog.get(), TGNSDlg::kGasLength)->isReadOnly());
    const std::string lengthBefore = CellText(dialog.get(), TGNSDlg::kGasLength);
    const double thicknessBefore = CellValue(dialog.get(), TGNSDlg::kThickness);
    const double energyBefore_MeVu = separator->GetMeanChargeEnergy();
    const double brho1Before = CellValue(dialog.get(), TGNSDlg::kBrhoBlockCharge);
    const double brho2Before = CellValue(dialog.get(), TGNSDlg::kBrhoMeanCharge);
    // The arc is radius times angle in radians: 2 x 30 x pi / 180 = 1.0472, shown with four
    // digits.
    EXPECT_EQ(lengthBefore, "1.047");   // 2 m x 30 degrees

    TypeOver(dialog.get(), TBrhoDlg::kRadius, "4");
    EXPECT_EQ(CellText(dialog.get(), TGNSDlg::kGasLength), "2.094");
    // The block keeps the full 2.0943951 m while the cell shows 2.094. The tight tolerance proves
    // that the length comes from radius and angle and not from the rounded cell text.
    EXPECT_NEAR(separator->GetGasLength(), 4.0 * 30.0 * M_PI / 180.0, 1e-12);
    // Twice the path: twice the gas, more energy lost, a lower mean charge and rigidity.
    EXPECT_NEAR(CellValue(dialog.get(), TGNSDlg::kThickness), 2.0 * thicknessBefore, 0.01 * thicknessBefore);
    EXPECT_LT(separator->GetMeanChargeEnergy(), energyBefore_MeVu);
    EXPECT_EQ(CellText(dialog.get(), TGNSDlg::kMeanChargeValue), FormatNumber("%.2f", separator->KeptMeanCharge()));
    EXPECT_LT(CellValue(dialog.get(), TGNSDlg::kBrhoBlockCharge), brho1Before);
    // Energy loss lowers the momentum, but a lower mean charge divides it by less. The two effects
    // pull the rigidity in opposite directions, so a change is required here and not its sign.
    EXPECT_NE(CellValue(dialog.get(), TGNSDlg::kBrhoMeanCharge), brho2Before);
    // The two rigidities differ by the ratio of the charges (the masses of the two ions nearly equal).
    const double q = CellValue(dialog.get(), TGNSDlg::kMeanChargeValue);
    // The block stores Z-Q, the number of electrons left on the ion, so the charge is Z minus that
    // value.
    const int Q = SeparatorFixture::kFragmentZ - separator->GetChargeState();
    // Rigidity is momentum over charge. At nearly equal momentum the mean-charge value divided by
    // the block-charge value is therefore Q / q, checked to 0.2 percent.
    EXPECT_NEAR(CellValue(dialog.get(), TGNSDlg::kBrhoMeanCharge) / CellValue(dialog.get(), TGNSDlg::kBrhoBlockCharge),
                Q / q, 2e-3 * Q / q);

    // With the automatic length on, text put into this cell must not reach the block, which still
    // holds the arc of 4 m and 30 degrees.
    TypeOver(dialog.get(), TGNSDlg::kGasLength, "7");
    EXPECT_NEAR(separator->GetGasLength(), 4.0 * 30.0 * M_PI / 180.0, 1e-12);
    // Half the angle at twice the first radius gives the first arc again, 4 x 15 x pi / 180 =
    // 1.047, and the calculated length replaces the 7 left in the cell.
    TypeOver(dialog.get(), TBrhoDlg::kAngle, "15");
    EXPECT_EQ(CellText(dialog.get(), TGNSDlg::kGasLength), "1.047");

    // Without the automatic length a typed length counts, and the radius no longer changes it.
    click(*dialog, TGNSDlg::kAutoLength);
    EXPECT_EQ(separator->GetAutoCalculate(), 0);
    EXPECT_FALSE(FindControl<QLineEdit>(dialog.get(), TGNSDlg::kGasLength)->isReadOnly());
    TypeOver(dialog.get(), TGNSDlg::kGasLength, "3");
    EXPECT_DOUBLE_EQ(separator->GetGasLength(), 3.0);
    // At 2 m and 15 degrees the automatic length would be 0.524 m, so a length still at 3 shows
    // that the arc is no longer used.
    TypeOver(dialog.get(), TBrhoDlg::kRadius, "2");
    EXPECT_DOUBLE_EQ(separator->GetGasLength(), 3.0);
    EXPECT_EQ(CellText(dialog.get(), TGNSDlg::kGasLength), "3");
    dialog->reject();
}

TEST_F(GasSeparatorDialogTest, CellsWithoutAPositiveValueKeepTheValueInForce)
{
    // The automatic length goes off first; otherwise the arc of 1.047 m would take the place of
    // the 1.5 m set next.
    separator->SetAutoCalculate(0);
    separator->SetGasLength(1.5);
    auto dialog = open();
    EXPECT_EQ(CellText(dialog.get(), TGNSDlg::kPressure), "1");
    // Besides the cell and its text, a row gives the expected state of all three quantities, so a
    // cell that disturbs its neighbours is caught too.
    struct Row {
        int cell;
        const char* typed;
        double pressure_Torr, density_gcm3, length_m;
    };
    const double density = separator->GetGasDensity();
    // The rows build on each other in one open dialog: the density accepted in the third row is
    // expected in the rows after it, and so is the pressure of 7.5. Reordering them or inserting
    // an accepted value means adjusting the later expectations.
    const Row rows[] = {
        {TGNSDlg::kDensity, "0", 1.0, density, 1.5},
        {TGNSDlg::kDensity, "", 1.0, density, 1.5},
        {TGNSDlg::kDensity, "0.5", 1.0, 0.0005, 1.5},   // mg/cm3 shown, g/cm3 stored
        {TGNSDlg::kPressure, "0", 1.0, 0.0005, 1.5},
        {TGNSDlg::kPressure, "", 1.0, 0.0005, 1.5},
        {TGNSDlg::kPressure, "7.5", 7.5, 0.0005, 1.5},
        {TGNSDlg::kGasLength, "", 7.5, 0.0005, 1.5},
        {TGNSDlg::kGasLength, ".", 7.5, 0.0005, 1.5},
        {TGNSDlg::kGasLength, "2.25", 7.5, 0.0005, 2.25},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.cell) + " <- \"" + row.typed + "\"");
        TypeOver(dialog.get(), row.cell, row.typed);
        EXPECT_DOUBLE_EQ(separator->GetGasPressure(), row.pressure_Torr);
        EXPECT_DOUBLE_EQ(separator->GetGasDensity(), row.density_gcm3);
        EXPECT_DOUBLE_EQ(separator->GetGasLength(), row.length_m);
    }
    // The gas layer follows: 0.5 mg/cm3 x 7.5 / 760 over 225 cm.
    EXPECT_NEAR(CellValue(dialog.get(), TGNSDlg::kThickness), 0.5 * 7.5 / 760.0 * 225.0, 0.01);
    // Refused input is dropped silently: the old value stays in force and no message is raised.
    EXPECT_TRUE(hooks.messages.empty());
    dialog->reject();
}

TEST_F(GasSeparatorDialogTest, CancelPutsBackEveryGasSetting)
{
    // The block-charge button is disabled without this option, and the click on it below would do
    // nothing.
    session().options.option.Display_ChargeState = 1;
    separator->SetAutoCalculate(1);
    separator->SetOptionSetMean(1);
    separator->SetCoefExchange(1.0);
    // The thickness is a derived value, so the line is recalculated with these settings before the
    // reference values are read.
    RecalculateBeamLine(*line.state().lineSetup.line);
    const double pressure = separator->GetGasPressure(), density = separator->GetGasDensity();
    const double length = separator->GetGasLength(), thickness = separator->GasThickness();
    const double angle = separator->GetAngle(), radius = separator->GetRadius();
    auto dialog = open();
    TypeOver(dialog.get(), TGNSDlg::kPressure, "20");
    TypeOver(dialog.get(), TGNSDlg::kDensity, "3");
    TypeOver(dialog.get(), TBrhoDlg::kRadius, "5");
    // The automatic length has to be off before the 9 is typed, or the typed length would be
    // ignored and Cancel would have nothing to undo there.
    click(*dialog, TGNSDlg::kAutoLength);
    TypeOver(dialog.get(), TGNSDlg::kGasLength, "9");
    TypeOver(dialog.get(), TGNSDlg::kCoefficient, "3");
    click(*dialog, TGNSDlg::kBlockCharge);
    click(*dialog, TGNSDlg::kGasNo);
    EXPECT_EQ(separator->IsGasFilled(), 0);
    dialog->reject();
    EXPECT_DOUBLE_EQ(separator->GetGasPressure(), pressure);
    EXPECT_DOUBLE_EQ(separator->GetGasDensity(), density);
    EXPECT_DOUBLE_EQ(separator->GetGasLength(), length);
    EXPECT_EQ(separator->GetAutoCalculate(), 1);
    EXPECT_EQ(separator->GetOptionSetMean(), 1);
    EXPECT_EQ(separator->IsGasFilled(), 1);
    EXPECT_DOUBLE_EQ(separator->GetAngle(), angle);
    EXPECT_DOUBLE_EQ(separator->GetRadius(), radius);
    EXPECT_DOUBLE_EQ(separator->GetCoefExchange(), 1.0);   // stored by OK only
    // Thickness follows from pressure, density and length, so this shows that Cancel brings the
    // derived gas layer back as well as its inputs.
    EXPECT_NEAR(separator->GasThickness(), thickness, 1e-12 * thickness);
    EXPECT_TRUE(commands().empty());
}

TEST_F(GasSeparatorDialogTest, OkStoresTheCoefficientAndGasButtonsAskTheMaterialDialogs)
{
    auto dialog = open();
    // The density calculator is asked at the block's pressure; Cancel there changes nothing.
    densityAnswer.reset();
    dialog->EvCommand(TGNSDlg::kCalculateDensity);
    EXPECT_DOUBLE_EQ(densityPressureAsked, 1.0);
    const double density = separator->GetGasDensity();
    EXPECT_DOUBLE_EQ(separator->GetGasDensity(), density);
    // The calculator's density is kept to its last digit, also when the cell shows the same three digits.
    for (const double answer : {0.000178936, 0.000178937}) {
        densityAnswer = answer;   // g/cm3 at 760 Torr
        dialog->EvCommand(TGNSDlg::kCalculateDensity);
        // 0.000178936 g/cm3 is 0.178936 mg/cm3 and shows as 0.179, as does the second answer. The
        // cell text cannot tell them apart, so the block itself is compared next.
        EXPECT_EQ(CellText(dialog.get(), TGNSDlg::kDensity), "0.179");
        EXPECT_DOUBLE_EQ(separator->GetGasDensity(), answer);
    }

    // Choosing a gas makes the dialog read its cells again. The density then comes from the text
    // 0.179, so the block goes from 0.000178937 to 0.000179, as the last check expects.
    dialog->EvCommand(TGNSDlg::kGas);
    EXPECT_EQ(gasChosen, 1);
    EXPECT_EQ(FindControl<QAbstractButton>(dialog.get(), TGNSDlg::kGas)->text(),
              QString::fromStdString(separator->FormulaText(-1)));

    TypeOver(dialog.get(), TGNSDlg::kCoefficient, "2.5");
    dialog->accept();
    EXPECT_EQ(dialog->result(), IDOK);
    // The coefficient reaches the block through OK, unlike pressure, density and length, which are
    // applied while typing.
    EXPECT_DOUBLE_EQ(separator->GetCoefExchange(), 2.5);
    // Choosing the gas applies the density cell again.
    EXPECT_DOUBLE_EQ(separator->GetGasDensity(), 0.000179);
}
