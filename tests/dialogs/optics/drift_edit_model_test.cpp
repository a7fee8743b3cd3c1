// The models of the multipole and electrostatic-quadrupole dialogs on a quadrupole drift behind D2 of the
// fragment separator: what a linked map forbids, the fit boxes, reading the cells, the rescaling of the
// fields to the current rigidity (and its refusal at a fixed rigidity of 0), the calculation, and Cancel.
#include "dialogs/optics/equad_edit_model.h"
#include "dialogs/optics/multipole_edit_model.h"

#include "numerics/OPTICAL_MATRIX.h"

#include "drift_blocks.h"

#include <gtest/gtest.h>

using namespace zefo;
using namespace zefo::test;

namespace {

// The block values the dialogs edit, for before/after comparisons.
struct DriftValues {
    // valuesOf fills these by position, so a new member must be added at the same place in both.
    // The defaulted comparison is exact, also for the doubles: a value that comes back only nearly
    // equal fails the test.
    double length, leff, field, radius, sextField, sextRadius, voltage, brho, erho;
    int action;
    bool secondOrder;
    s_fit_variable fit0, fit1;
    bool operator==(const DriftValues&) const = default;
};
DriftValues valuesOf(const BLOCK_Drift& b)
{
    // StoredLength is taken rather than GetLength, which gives 0 for a disabled block.
    return {b.StoredLength(), b.GetEffectiveLength(), b.GetMagneticField(), b.GetRadius(), b.GetSextupoleField(),
            b.GetSextupoleRadius(), b.GetVoltage(), b.GetCorrespondBrho(), b.GetCorrespondErho(),
            b.GetCalculateAuto(), b.GetIncludeSecondOrder(), b.FitVariable(0), b.FitVariable(1)};
}

struct MultipoleModelTest : ::testing::Test {
    SeparatorFixture separator;
    // Members are initialised in the order of declaration, so the separator has to stand before q,
    // whose initialiser adds the block to the separator's line.
    BLOCK_Drift& q = AddQuadrupoleDrift(separator, BLOCK_Drift::kMultipole);
};

struct EQuadModelTest : ::testing::Test {
    SeparatorFixture separator;
    BLOCK_Drift& q = AddQuadrupoleDrift(separator, BLOCK_Drift::kElectrostaticQuadrupole);
};

} // namespace

TEST_F(MultipoleModelTest, LinkedMapOffersNoCalculationNoFitAndNoMatrixAction)
{
    // The unlinked case has to come first: both passes use the same block, and the map name set in
    // the second pass is not taken away again.
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "linked" : "own matrix");
        if (linked)
            q.SetLinkedMapName("outside.map");
        // With both flags set, the bounds would be open on an unlinked block, so closed boxes can
        // only come from the link.
        q.FitVariable(0).use = q.FitVariable(0).gate = 1;
        MultipoleEditModel model(q);
        EXPECT_EQ(model.linked(), linked);
        EXPECT_EQ(model.CalculateEnabled(), !linked);   // fresh: calculation offered unless linked
        EXPECT_EQ(model.OptionsEnabled(), !linked);
        const FitBoxes fit = model.FitControls(0);
        EXPECT_EQ(fit.useEnabled, !linked);
        EXPECT_EQ(fit.boundsEnabled, !linked);
        // TakeAction returns the action that is then in force. For a linked block the request to
        // recalculate falls back to no action, and the block's own setting becomes 0 instead of 2.
        EXPECT_EQ(model.TakeAction(DriftEditModel::kRecalculateMatrix),
                  linked ? DriftEditModel::kNoAction : DriftEditModel::kRecalculateMatrix);
        EXPECT_EQ(q.GetCalculateAuto(), linked ? 0 : 2);
        EXPECT_EQ(model.TakeAction(DriftEditModel::kFollowWithFields), DriftEditModel::kFollowWithFields);
        // Edited cells: a linked block's OK just reads them.
        model.CellsChanged(model.Shown());
        EXPECT_EQ(model.AsksToRecalculate(), !linked);
        EXPECT_EQ(model.ReminderShown(), !linked);
    }
}

TEST_F(MultipoleModelTest, FitBoxesOpenOneAfterTheOther)
{
    struct Row {
        int use, gate;
        FitBoxes expected;
    };
    // The expected boxes are use, gate and bounds in that order. Each opens the next: gate needs
    // use, and bounds need both, so a gate flag without use opens nothing.
    const Row rows[] = {
        {0, 0, {true, false, false}},
        {0, 1, {true, false, false}},   // bounds only count while the record is used
        {1, 0, {true, true, false}},
        {1, 1, {true, true, true}},
    };
    MultipoleEditModel model(q);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.use) + std::to_string(row.gate));
        model.SetFitFlags(1, row.use == 1, row.gate == 1);
        // The flag goes straight into the block's record, without waiting for the cells to be
        // read.
        EXPECT_EQ(q.FitVariable(1).use, row.use);
        const FitBoxes boxes = model.FitControls(1);
        EXPECT_EQ(boxes.useEnabled, row.expected.useEnabled);
        EXPECT_EQ(boxes.gateEnabled, row.expected.gateEnabled);
        EXPECT_EQ(boxes.boundsEnabled, row.expected.boundsEnabled);
        EXPECT_FALSE(model.FitControls(0).gateEnabled);   // the other record is untouched
    }
}

TEST_F(MultipoleModelTest, CellsAreReadWithSortedBoundsAndASecondOrderChangeCountsAsAnEdit)
{
    MultipoleEditModel model(q);
    MultipoleCells cells = model.Shown();
    cells.quadField_kG = -4.0;
    // Bounds typed the wrong way round are swapped, not refused: 5 and 2 are stored as lower 2 and
    // upper 5, and -1 and -3 as lower -3 and upper -1.
    cells.bounds[0] = {5.0, 2.0};
    cells.bounds[1] = {-1.0, -3.0};
    // ReadCells returns true here only for the changed second-order flag. The new field and bounds
    // reach the block, but reading them does not count as an edit.
    EXPECT_FALSE(model.ReadCells(cells));
    EXPECT_FALSE(model.cellsEdited());
    EXPECT_DOUBLE_EQ(q.GetMagneticField(), -4.0);
    EXPECT_DOUBLE_EQ(q.FitVariable(0).lower, 2.0);
    EXPECT_DOUBLE_EQ(q.FitVariable(0).upper, 5.0);
    EXPECT_DOUBLE_EQ(q.FitVariable(1).lower, -3.0);
    EXPECT_DOUBLE_EQ(q.FitVariable(1).upper, -1.0);
    cells.secondOrder = true;
    EXPECT_TRUE(model.ReadCells(cells));
    EXPECT_TRUE(model.cellsEdited());
    EXPECT_TRUE(q.GetIncludeSecondOrder());
}

TEST_F(MultipoleModelTest, RescaleAtTwiceTheFixedRigidityDoublesBothFields)
{
    MultipoleEditModel model(q);
    const double current = model.currentBrho_Tm();
    ASSERT_GT(current, 1.0);   // 42Si behind D2
    MultipoleCells cells = model.Shown();
    // The fields are multiplied by current / fixed. Half the current rigidity gives a factor of 2,
    // so 5 kG becomes 10 kG and the sextupole's 1 kG becomes 2 kG.
    cells.fixedBrho_Tm = current / 2.0;
    ASSERT_TRUE(model.RescaleFields(cells));
    EXPECT_NEAR(q.GetMagneticField(), 2.0 * kQuadField_kG, 1e-12);
    EXPECT_NEAR(q.GetSextupoleField(), 2.0 * kSextField_kG, 1e-12);
    // The fixed rigidity moves up to the current one together with the fields. Otherwise a second
    // rescaling would double them again.
    EXPECT_DOUBLE_EQ(q.GetCorrespondBrho(), current);
    EXPECT_TRUE(model.cellsEdited());
}

TEST_F(MultipoleModelTest, RescaleIsRefusedWithoutAPositiveFixedRigidity)
{
    MultipoleEditModel model(q);
    const DriftValues before = valuesOf(q);
    // The fixed rigidity is the divisor: 0 has no finite factor, and a negative value would turn
    // the sign of the fields.
    for (const double fixed : {0.0, -2.0}) {
        SCOPED_TRACE(fixed);
        MultipoleCells cells = model.Shown();
        cells.fixedBrho_Tm = fixed;
        cells.quadField_kG = 9.0;   // not read either
        // The refusal comes before any cell is taken over, so neither the 9 kG nor the fixed
        // rigidity reaches the block.
        EXPECT_FALSE(model.RescaleFields(cells));
        EXPECT_EQ(valuesOf(q), before);
        EXPECT_FALSE(model.cellsEdited());
    }
}

TEST_F(MultipoleModelTest, CalculationFixesTheCurrentRigidityAndCancelKeepsTheNewMatrix)
{
    // A fixed rigidity other than the current one makes two things visible: that the calculation
    // replaces it, and that Cancel brings the 1.0 back.
    q.SetCorrespondBrho(1.0);
    q.SetIncludeSecondOrder(true);
    q.FitVariable(0) = {-1.0, 1.0, 0.0, 1, 0};
    // Taken before the model is made, since these are the values Cancel has to restore.
    const DriftValues before = valuesOf(q);
    MultipoleEditModel model(q);
    MultipoleCells cells = model.Shown();
    cells.quadField_kG = 8.0;
    cells.bounds[0] = {3.0, 4.0};
    model.CellsChanged(cells);
    model.CalculateMatrix(cells);
    EXPECT_DOUBLE_EQ(q.GetCorrespondBrho(), model.currentBrho_Tm());
    // The calculation uses up the edit: the matrix now agrees with the cells, so the button is
    // disabled until something changes again.
    EXPECT_FALSE(model.cellsEdited());
    EXPECT_FALSE(model.fresh());
    EXPECT_TRUE(model.matrixChanged());
    EXPECT_FALSE(model.CalculateEnabled());
    // A copy is needed before Cancel, because Cancel converts the block's own matrix to other
    // units.
    const OPTICAL_MATRIX calculated = q.OwnMatrix();
    model.Cancel();
    // After Cancel the field is back at 5 kG while the matrix is still the one calculated for 8
    // kG.
    EXPECT_EQ(valuesOf(q), before);
    // The matrix of 8 kG stays (converted to unit 0 like every map the dialog leaves).
    OPTICAL_MATRIX expected = calculated;
    MATRIX::ConvertUnits(expected, 0, kFirstOrderKind);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            EXPECT_NEAR(q.OwnMatrix()(i, j), expected(i, j), 1e-12) << i << j;
}

TEST_F(MultipoleModelTest, CancelGivesADisabledBlockItsStoredLengthBack)
{
    q.SetEnabled(false);
    // The length in force of a disabled block is 0. If the model remembered this value, Cancel
    // would write 0 over the stored 0.5 m.
    ASSERT_DOUBLE_EQ(q.GetLength(false), 0.0);
    MultipoleEditModel model(q);
    EXPECT_DOUBLE_EQ(model.Shown().length_m, kQuadLength_m);
    MultipoleCells cells = model.Shown();
    cells.length_m = 2.0;
    model.CellsChanged(cells);
    model.Cancel();
    EXPECT_DOUBLE_EQ(q.StoredLength(), kQuadLength_m);
}

TEST_F(EQuadModelTest, SecondOrderStaysOffFromOpeningThroughCancel)
{
    q.SetIncludeSecondOrder(true);
    EQuadEditModel model(q);
    // Making the model already clears the flag, and Cancel does not restore the true that the
    // block had before.
    EXPECT_FALSE(q.GetIncludeSecondOrder());
    model.CellsChanged(model.Shown());
    model.Cancel();
    EXPECT_FALSE(q.GetIncludeSecondOrder());
}

TEST_F(EQuadModelTest, FixedRigidityTypedInMJPerCIsKeptInVolts)
{
    EQuadEditModel model(q);
    EQuadCells cells = model.Shown();
    cells.fixedErho_MJC = 2.5;
    model.CellsChanged(cells);
    // The cell is in MJ/C and the block keeps volts, so 2.5 is stored as 2.5 * 1e6 = 2.5e6 and
    // divided again when shown.
    EXPECT_DOUBLE_EQ(q.GetCorrespondErho(), 2.5e6);
    EXPECT_DOUBLE_EQ(model.Shown().fixedErho_MJC, 2.5);
}

TEST_F(EQuadModelTest, RescaleAtHalfTheFixedRigidityHalvesTheVoltageAndLeavesTheFlags)
{
    EQuadEditModel model(q);
    const double current = model.currentErho_V();
    ASSERT_GT(current, 1e6);
    EQuadCells cells = model.Shown();
    // The factor is again current / fixed, here 1/2, so 20 kV becomes 10 kV. The division by
    // kVoltsPerMJC brings the volts to the unit of the cell.
    cells.fixedErho_MJC = 2.0 * current / kVoltsPerMJC;
    ASSERT_TRUE(model.RescaleVoltage(cells));
    EXPECT_NEAR(q.GetVoltage(), kQuadVoltage_kV / 2.0, 1e-9);
    EXPECT_DOUBLE_EQ(q.GetCorrespondErho(), current);
    EXPECT_TRUE(model.fresh());
    // Unlike the multipole's rescaling, which marks the cells as edited, this one leaves both
    // flags alone.
    EXPECT_FALSE(model.cellsEdited());

    const DriftValues before = valuesOf(q);
    // The cells are fetched anew because the old ones still hold the voltage and fixed rigidity
    // from before the rescaling.
    cells = model.Shown();
    cells.fixedErho_MJC = 0.0;
    EXPECT_FALSE(model.RescaleVoltage(cells));
    EXPECT_EQ(valuesOf(q), before);
}

TEST_F(EQuadModelTest, CalculationBuildsAFocusingMatrixWithoutMarkingItChanged)
{
    EQuadEditModel model(q);
    model.CalculateMatrix(model.Shown());
    // The multipole model differs here: its calculation does set matrixChanged.
    EXPECT_FALSE(model.matrixChanged());   // only the matrix dialog's OK counts
    EXPECT_FALSE(model.CalculateEnabled());
    EXPECT_DOUBLE_EQ(q.GetCorrespondErho(), model.currentErho_V());
    // A positive voltage focuses in x and defocuses in y.
    EXPECT_LT(q.OwnMatrix()(kCoordX, kCoordX), 1.0);
    // The diagonal element goes as cos(kL) in the focusing plane, below 1, and as cosh(kL) in the
    // defocusing one, above 1.
    EXPECT_GT(q.OwnMatrix()(kCoordY, kCoordY), 1.0);
}
