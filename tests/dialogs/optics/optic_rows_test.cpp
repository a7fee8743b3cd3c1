// The rows of the optical-block dialogs: the Tweak rule, the step of the "+" and "-" buttons and the
// conversion of a magnetic dipole's selected row into the others.
#include "dialogs/optics/optic_rows.h"

#include "dialogs/optics/calibration_table.h"
#include "platform/user_hooks.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(OpticRows, TweakIsAcceptedAboveZeroAndBelowFiftyPercent)
{
    struct Row {
        const char* text;
        std::optional<double> expected;
    };
    const Row rows[] = {
        {"0.1", 0.1},       {"49.9", 49.9},       {"50", std::nullopt}, {"0", std::nullopt},
        {"", std::nullopt}, {"75", std::nullopt}, {"2.5 ", 2.5},        {".", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(AcceptedTweak_percent(row.text), row.expected);
    }
}

TEST(OpticRows, StepButtonsGiveRowSignAndPercentStep)
{
    struct Row {
        int id;
        int row, sign;
    };
    const Row rows[] = {{18560, 0, 1}, {18561, 0, -1}, {18562, 1, 1}, {18567, 3, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const StepButton b = StepButtonOf(row.id, 18560);
        EXPECT_EQ(b.row, row.row);
        EXPECT_EQ(b.sign, row.sign);
    }
    EXPECT_NEAR(SteppedValue(2.0, +1, 0.1), 2.002, 1e-15);
    EXPECT_NEAR(SteppedValue(2.0, -1, 10.0), 1.8, 1e-15);
    EXPECT_STREQ(StepFormat(1, 0), "%.5f");
    EXPECT_STREQ(StepFormat(1, 3), "%.3f");
    EXPECT_STREQ(StepFormat(2, 0), "%.2f");
    EXPECT_STREQ(StepFormat(2, 1), "%.3f");
    EXPECT_STREQ(StepFormat(3, 1), "%.4f");
    EXPECT_STREQ(StepFormat(7, 0), "%.4f");
    EXPECT_STREQ(StepFormat(5, 1), "%.2f");
    EXPECT_STREQ(StepFormat(6, 0), "%.2f");
}

TEST(OpticRows, DipoleRowsGoThroughTheFieldFromAnySelectedRow)
{
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    test::TempDir user;
    // Current (A), field read (T), field set (T): straight lines, so every conversion is exact.
    test::WriteFile(user / "d.cal", "3 3\n0 0 0\n100 1 1.1\n200 2 2.2\n");
    CalibrationTable table;
    ASSERT_EQ(table.Read("d.cal", user.path()), CalibrationTable::kRead);
    const double r = 2.0;   // m
    struct Row {
        const char* what;
        int row;
        double value;
    };
    const Row rows[] = {
        {"B-rho", DipoleRows::kBrho, 3.0},
        {"field", DipoleRows::kField, 1.5},
        {"field as set", DipoleRows::kFieldSet, 1.65},
        {"current", DipoleRows::kCurrent, 150.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const DipoleRows d = DipoleRows::FromRow(row.row, row.value, r, table);
        EXPECT_NEAR(d.field_T(), 1.5, 1e-12);
        EXPECT_NEAR(d.value[DipoleRows::kBrho], 3.0, 1e-12);
        EXPECT_NEAR(d.value[DipoleRows::kFieldSet], 1.65, 1e-12);
        EXPECT_NEAR(d.value[DipoleRows::kCurrent], 150.0, 1e-9);
    }
    // A radius of 0 makes the field 0 from B-rho (no division by zero).
    EXPECT_DOUBLE_EQ(DipoleRows::FromRow(DipoleRows::kBrho, 3.0, 0.0, table).field_T(), 0.0);
    // Without a table the calibrated rows are 0, B-rho still follows the field.
    const DipoleRows bare = DipoleRows::FromRow(DipoleRows::kField, 1.2, 2.5, CalibrationTable{});
    EXPECT_DOUBLE_EQ(bare.value[DipoleRows::kBrho], 3.0);
    EXPECT_DOUBLE_EQ(bare.value[DipoleRows::kCurrent], 0.0);
    EXPECT_DOUBLE_EQ(bare.value[DipoleRows::kFieldSet], 0.0);
}
