// The quadrupole look-up through a calibration table (a field of either polarity), the effective length of
// each mode, the texts the multipole dialogs show, and the setting fragment named at a drift.
#include "dialogs/optics/quadrupole_calibration.h"

#include "dialogs/optics/calibration_table.h"
#include "nucdata/Celement.h"
#include "platform/user_hooks.h"
#include "support/test_support.h"

#include "drift_blocks.h"

#include <gtest/gtest.h>

using namespace zefo;
using namespace zefo::test;

namespace {

// Member order matters here: installed takes a reference to hooks, so hooks must be declared
// first, and since members are destroyed in reverse the installation ends before hooks does.
struct QuadrupoleTableTest : ::testing::Test {
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    TempDir user;
    CalibrationTable table;

    // Overwrites the same quad.cal on each call and returns the result code of Read, so a test can
    // load one table after another. Check the code before using the table, because a refused text
    // leaves no rows to look up.
    int read(const std::string& text)
    {
        WriteFile(user / "quad.cal", text);
        return table.Read("quad.cal", user.path());
    }
};

} // namespace

TEST_F(QuadrupoleTableTest, FieldToCurrentKeepsThePolarityAndExtrapolatesFromTheEnds)
{
    // Current (A), field (kG): B = 0.05 I + 0.0001 I^2 at 0, 50, 100, 150; a parabola, so the parabolic
    // look-up is exact inside and the ends extrapolate along their chords.
    ASSERT_EQ(read("2 4\n0 0\n50 2.75\n100 6\n150 9.75\n"), CalibrationTable::kRead);
    // The expected fields show which rule applies. At 75 A the parabola gives 3.75 + 0.5625 =
    // 4.3125. At 25 A the chord gives 0.055 x 25 = 1.375, where the parabola would give 1.3125. At
    // 200 A the last chord rises 0.075 kG per A, so 9.75 + 50 x 0.075 = 13.5.
    struct Row {
        const char* what;
        double current_A, field_kG;
    };
    const Row rows[] = {
        {"inside: parabola through rows 0, 1, 2", 75.0, 4.3125},
        {"below row 1: chord of rows 0 and 1", 25.0, 1.375},
        {"on the last row: chord of the last two", 150.0, 9.75},
        {"beyond the last row: that chord", 200.0, 13.5},
        {"negative current: the negated field", -75.0, -4.3125},
        {"negative beyond the table", -200.0, -13.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_NEAR(QuadrupoleCalibrationConvert(table, kQuadCurrentColumn, kQuadFieldColumn, row.current_A),
                    row.field_kG, 1e-9);
    }
    // A field of -3 kG needs exactly the negated current of +3 kG.
    const double current3 = QuadrupoleCalibrationConvert(table, kQuadFieldColumn, kQuadCurrentColumn, 3.0);
    // 3 kG lies between the rows of 2.75 kG (50 A) and 6 kG (100 A). The current is not a parabola
    // in the field, so the reverse look-up has no exact hand value and only its interval is
    // checked.
    EXPECT_GT(current3, 50.0);
    EXPECT_LT(current3, 100.0);
    EXPECT_DOUBLE_EQ(QuadrupoleCalibrationConvert(table, kQuadFieldColumn, kQuadCurrentColumn, -3.0), -current3);
}

TEST_F(QuadrupoleTableTest, TwoRowsAreOneLineOnBothSidesOfZero)
{
    // The line through both rows also passes through the origin, at 25 A per kG. So 2 kG, below
    // the first row, gives 50 A, 12 kG, beyond the last, gives 300 A, and the negated fields fall
    // on the same line.
    ASSERT_EQ(read("2 2\n100 4\n200 8\n"), CalibrationTable::kRead);
    for (double field : {-12.0, -6.0, 0.0, 2.0, 6.0, 12.0}) {
        SCOPED_TRACE(field);
        EXPECT_NEAR(QuadrupoleCalibrationConvert(table, kQuadFieldColumn, kQuadCurrentColumn, field), 25.0 * field,
                    1e-9);
    }
}

TEST_F(QuadrupoleTableTest, CurrentTextSaysWhetherThereIsAFileAndShowsZeroForAnUnreadableOne)
{
    // The table has not been read yet; the first argument alone decides this text.
    EXPECT_EQ(QuadrupoleCurrentText(false, table, 5.0), "no calibration file");
    // A named file that could not be read leaves no table: 0 A.
    EXPECT_EQ(read("2 1\n0 0\n"), CalibrationTable::kBadFormat);
    EXPECT_EQ(QuadrupoleCurrentText(true, table, 5.0), "+0.00 A");
    ASSERT_EQ(read("2 2\n0 0\n100 4\n"), CalibrationTable::kRead);
    // 100 A for 4 kG is 25 A per kG, so 5 kG extrapolates to 125 A. The sign is printed for
    // positive values and zero too.
    EXPECT_EQ(QuadrupoleCurrentText(true, table, 5.0), "+125.00 A");
    EXPECT_EQ(QuadrupoleCurrentText(true, table, -1.0), "-25.00 A");
}

TEST(QuadrupoleCalibration, QuietReadingSaysNothingButLeavesTheSameState)
{
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    TempDir user;
    WriteFile(user / "bad.cal", "2 1\n0 0\n");
    WriteFile(user / "falling.cal", "2 3\n0 0\n10 5\n20 4\n");
    // One table serves the three reads, so the state checked after each must come from that read
    // and not from the one before. The falling field column (0, 5, 4) is still accepted as a
    // two-column table.
    CalibrationTable table;
    struct Row {
        const char* name;
        int result, state;
    };
    for (const Row& row : {Row{"absent.cal", CalibrationTable::kAbsent, CalibrationTable::kStateNone},
                           Row{"bad.cal", CalibrationTable::kBadFormat, CalibrationTable::kStateBadFormat},
                           Row{"falling.cal", CalibrationTable::kRead, CalibrationTable::kStateTwoColumns}}) {
        SCOPED_TRACE(row.name);
        // The third argument, false, turns the messages off; the result code and the state are
        // then the only signs of a failure.
        EXPECT_EQ(table.Read(row.name, user.path(), false), row.result);
        EXPECT_EQ(table.State(), row.state);
        EXPECT_TRUE(hooks.messages.empty());
    }
}

TEST(QuadrupoleCalibration, EffectiveLengthOfEachMode)
{
    SeparatorFixture separator;
    BLOCK_Drift& q = AddQuadrupoleDrift(separator, BLOCK_Drift::kMultipole);
    q.SetEffectiveLengthCoefficient(0.8);
    // L_eff = L + c R with R in m: 0.5 + 0.8 x 0.05.
    EXPECT_NEAR(*EffectiveLength(BLOCK_Drift::kKeepLength, q), kQuadLength_m, 1e-12);
    EXPECT_NEAR(*EffectiveLength(BLOCK_Drift::kCalculatedLength, q), 0.54, 1e-12);
    // The optional third argument replaces the block's own coefficient: 0.5 + 1.2 x 0.05 = 0.56.
    EXPECT_NEAR(*EffectiveLength(BLOCK_Drift::kCalculatedLength, q, 1.2), 0.56, 1e-12);
    // The manual and file modes have no length to work out here, so the result is empty and must
    // be tested before it is dereferenced.
    EXPECT_FALSE(EffectiveLength(BLOCK_Drift::kManualLength, q));
    EXPECT_FALSE(EffectiveLength(BLOCK_Drift::kFileLength, q));
    // A multipole with only its sextupole takes the sextupole's aperture; the block agrees when it updates.
    q.SetMagneticField(0.0);
    q.SetEffectiveLengthMode(BLOCK_Drift::kCalculatedLength);
    EXPECT_NEAR(*EffectiveLength(BLOCK_Drift::kCalculatedLength, q), 0.5 + 0.8 * 0.06, 1e-12);
    q.UpdateEffectiveLength();
    // The block and the free function each work out the length, 0.548 m here; this keeps the two
    // in agreement.
    EXPECT_NEAR(q.GetEffectiveLength(), *EffectiveLength(BLOCK_Drift::kCalculatedLength, q), 1e-12);
}

TEST(QuadrupoleCalibration, EffectiveLengthButtonNamesTheModeAndTheCoefficient)
{
    struct Row {
        int mode;
        bool magnetic;
        const char* text;
    };
    // The spacing and capitals differ between the magnetic and the other texts and are compared
    // exactly. The coefficient appears only in the calculated mode.
    const Row rows[] = {
        {0, true, "L_eff (effective length) \n mode:  <Keep>"},
        {1, true, "L_eff (effective length) \n mode:  <Manual>"},
        {2, true, "L_eff (effective length) \n mode:  <Calc> [c=0.75]"},
        {3, true, "L_eff (effective length) \n mode:  <File>"},
        {0, false, "L_eff (effective length) \n mode: <keep>"},
        {2, false, "L_eff (effective length) \n mode: <calc> [c=0.75]"},
        {3, false, "L_eff (effective length) \n mode: <file>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(EffectiveLengthButtonText(row.mode, 0.75, row.magnetic), row.text);
    }
}

TEST(QuadrupoleCalibration, SettingFragmentTakesTheChargeOfTheRigidityBlockBefore)
{
    SeparatorFixture separator;
    BLOCK_Drift& q = AddQuadrupoleDrift(separator, BLOCK_Drift::kMultipole);
    EXPECT_EQ(SettingFragmentText(q), Celement(14, 28, 14, 0).Name(1));   // fully stripped behind D2
    // The charge drops from 14 to 13 with no new layout in between, so the text must follow the
    // present state of D2.
    separator.D2->SetChargeState(1);   // one electron left
    EXPECT_EQ(SettingFragmentText(q), Celement(14, 28, 13, 0).Name(1));
}
