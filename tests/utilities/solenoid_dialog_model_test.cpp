// The solenoid and electrode settings as their dialogs edit them, without windows: the field value that is
// not given follows what the user types and the geometry, the geometry check of OK, and the electrode
// cells read back as typed.
#include "utilities/electrode_dialog_model.h"
#include "utilities/solenoid_dialog_model.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {

// The working copy of a default solenoid with the field given by state.
SolenoidDialogModel solenoidModelWithState(int state)
{
    o_solenoid s;
    s.state = state;
    s.ComputeField();
    return SolenoidDialogModel(s);
}

} // namespace

// Default coil (L 0.5944 m, R 0.21 m, 0.03618 T/A): B(0) = MAconstant I L / sqrt(R^2 + L^2/4).
TEST(SolenoidDialogModel, TypedFieldDerivesTheOtherValue)
{
    SolenoidDialogModel currentGiven = solenoidModelWithState(1);
    EXPECT_NEAR(currentGiven.FieldValueChanged(SolenoidDialogModel::kFieldCurrent, 59.0), 3.48666, 5e-5);
    EXPECT_DOUBLE_EQ(currentGiven.entry(SolenoidDialogModel::kFieldCurrent), 59.0);

    SolenoidDialogModel fieldGiven = solenoidModelWithState(0);
    EXPECT_NEAR(fieldGiven.FieldValueChanged(SolenoidDialogModel::kFieldB0, 2.0), 33.843, 5e-4);
    EXPECT_NEAR(fieldGiven.MA(), 1.22445, 5e-5);
    EXPECT_DOUBLE_EQ(fieldGiven.copy().BfieldMax, 2.0);
}

TEST(SolenoidDialogModel, GeometryChangeKeepsTheGivenValueAndLeavesTheCallersSolenoid)
{
    o_solenoid caller;
    caller.state = 0;
    caller.BfieldMax = 2.0;
    caller.ComputeField();
    const double callerCurrent = caller.Current;
    SolenoidDialogModel model(caller);
    SolenoidGeometry g = model.geometry();
    g.CoilLength = 0.4;
    g.EffRadius = 0.15;
    const double current = model.GeometryChanged(g);
    EXPECT_DOUBLE_EQ(model.copy().BfieldMax, 2.0);
    const double u = 0.4 / std::sqrt(0.15 * 0.15 + 0.04);
    EXPECT_NEAR(current, 2.0 / u / g.MAconstant, 1e-9);
    EXPECT_DOUBLE_EQ(model.BlockLength(), g.FirstHalf + g.SecondHalf);
    EXPECT_DOUBLE_EQ(caller.Current, callerCurrent);
    EXPECT_DOUBLE_EQ(caller.CoilLength, 0.5944);
}

TEST(SolenoidDialogModel, CoilLongerThanTwiceEitherHalfIsRefused)
{
    struct Case { double first, second, coil; bool consistent; };
    const Case cases[] = {
        {0.977, 0.977, 0.623, true},
        {0.3, 0.3, 0.6, true},       // exactly twice: still fits
        {0.29, 0.5, 0.6, false},     // first half too short
        {0.5, 0.29, 0.6, false},     // second half too short
    };
    for (const Case& c : cases) {
        o_solenoid s;
        s.FirstHalf = c.first;
        s.SecondHalf = c.second;
        s.CoilLength = c.coil;
        EXPECT_EQ(SolenoidDialogModel(s).GeometryConsistent(), c.consistent) << c.first << " " << c.second;
    }
}

TEST(ElectrodeDialogModel, CellsShowTidiedValuesAndReadBackAsTyped)
{
    o_electrode e;
    const auto texts = ElectrodeCellTexts(e);
    EXPECT_EQ(texts[0], "0.288");
    EXPECT_EQ(texts[4], "-30000");
    o_electrode edited;
    ReadElectrodeCells(edited, {"0.5", "0.01", "0.2", "-0.1", "-2.5e4", "abc"});
    EXPECT_EQ(edited.El_length, 0.5);
    EXPECT_EQ(edited.Radius_in, 0.01);
    EXPECT_EQ(edited.Radius_out, 0.2);
    EXPECT_EQ(edited.Center, -0.1);
    EXPECT_EQ(edited.Voltage_in, -25000.0);
    EXPECT_EQ(edited.Voltage_out, 0.0);   // not a number: 0, as the conversion reads it
    // Only the first 25 characters of a cell count.
    ReadElectrodeCells(edited, {"0.1234567890123456789012345678", "0", "0", "0", "0", "0"});
    EXPECT_DOUBLE_EQ(edited.El_length, 0.1234567890123456789012);
}
