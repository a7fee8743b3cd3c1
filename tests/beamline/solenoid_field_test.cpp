// The solenoid's field model: the field or the current derived from the other, the on-axis field of a
// finite coil with its off-axis expansion checked against Maxwell's equations, and the coaxial electrode.
#include "beamline/o_electrode.h"
#include "base/missing_value.h"
#include "beamline/o_solenoid.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {

// u = B(0) / B_inf for the default coil: 0.5944 / sqrt(0.21^2 + 0.5944^2 / 4).
const double kDefaultU = 0.5944 / std::sqrt(0.21 * 0.21 + 0.5944 * 0.5944 / 4.0);

struct Field {
    double Bz = 0.0, Br = 0.0;
};

Field fieldAt(const o_solenoid& s, double z, double r)
{
    Field f;
    s.AddField(z, r, f.Bz, f.Br, 1.0);
    return f;
}

} // namespace

TEST(o_solenoid, DefaultSolenoidDerivesItsCurrentFromTheField)
{
    const o_solenoid s;
    EXPECT_EQ(s.state, 0);
    EXPECT_DOUBLE_EQ(s.BfieldMax, 2.0);
    EXPECT_NEAR(s.B_inf, 2.0 / kDefaultU, 1e-12);
    EXPECT_NEAR(s.Current, 2.0 / kDefaultU / 0.03618, 1e-9);
    EXPECT_DOUBLE_EQ(s.GetTotalLength(), 0.5944);
    EXPECT_DOUBLE_EQ(s.CoilStart, 0.0);   // the coil fills the default solenoid
}

TEST(o_solenoid, GivenCurrentSetsTheField)
{
    o_solenoid s;
    s.state = 1;
    s.Current = 59.0;
    s.ComputeField();
    EXPECT_NEAR(s.B_inf, 0.03618 * 59.0, 1e-12);
    EXPECT_NEAR(s.BfieldMax, 0.03618 * 59.0 * kDefaultU, 1e-12);
    EXPECT_DOUBLE_EQ(s.Current, 59.0);
}

TEST(o_solenoid, ComputeFieldGuardsTheCoilAndTheCurrentConstant)
{
    o_solenoid s;
    s.CoilLength = 0.0;
    s.MAconstant = -1.0;
    s.ComputeField();
    EXPECT_DOUBLE_EQ(s.CoilLength, 0.001);
    EXPECT_DOUBLE_EQ(s.MAconstant, 1e-10);
    EXPECT_TRUE(std::isfinite(s.B_inf));
    EXPECT_TRUE(std::isfinite(s.Current));
}

TEST(o_solenoid, CopiesKeepEverySettingAndRecomputeTheDerivedValues)
{
    o_solenoid s;
    s.state = 1;
    s.Current = 40.0;
    s.FirstHalf = 0.5;
    s.Offset = 1.0;
    s.Direct = -1;
    s.electrode.Use = true;
    s.matrix(kCoordX, kCoordA) = 3.0;
    s.CoilStart = -5.0;   // stale: the copy recomputes it
    const o_solenoid copy(s);
    EXPECT_EQ(copy.Direct, -1);
    EXPECT_TRUE(copy.electrode.Use);
    EXPECT_DOUBLE_EQ(copy.matrix(kCoordX, kCoordA), 3.0);
    EXPECT_NEAR(copy.BfieldMax, 0.03618 * 40.0 * kDefaultU, 1e-12);
    EXPECT_DOUBLE_EQ(copy.CoilStart, 1.0 + 0.5 - 0.5944 / 2.0);
}

TEST(o_solenoid, PlacesAlongTheAxis)
{
    o_solenoid s;
    s.FirstHalf = 0.5;
    s.SecondHalf = 0.7;
    s.Offset = 2.0;
    s.ComputeField();
    EXPECT_DOUBLE_EQ(s.GetTotalLength(), 1.2);
    EXPECT_DOUBLE_EQ(s.OffsetIf(false), 0.0);
    EXPECT_DOUBLE_EQ(s.CoilStartPosition(false), 0.5 - 0.2972);
    EXPECT_DOUBLE_EQ(s.CoilStartPosition(true), 2.0 + 0.5 - 0.2972);
    EXPECT_DOUBLE_EQ(s.CoilEndPosition(true), 2.0 + 0.5 + 0.2972);
    // A coil longer than twice the first half starts at the solenoid's start.
    s.FirstHalf = 0.1;
    s.ComputeField();
    EXPECT_DOUBLE_EQ(s.CoilStartPosition(false), 0.0);
    EXPECT_DOUBLE_EQ(s.CoilStart, 2.0);
}

TEST(o_solenoid, OnAxisFieldAtTheCoilCentreIsTheGivenField)
{
    struct Row {
        const char* what;
        double firstHalf, secondHalf, coilLength, radius, offset, field;
    };
    const Row rows[] = {
        {"default", 0.2972, 0.2972, 0.5944, 0.21, 0.0, 2.0},
        {"in a longer body, behind others", 1.0, 0.4, 0.3, 0.1, 2.5, 0.7},
        {"short wide coil", 0.5, 0.5, 0.05, 0.4, 0.0, 5.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        o_solenoid s;
        s.FirstHalf = row.firstHalf;
        s.SecondHalf = row.secondHalf;
        s.CoilLength = row.coilLength;
        s.EffRadius = row.radius;
        s.Offset = row.offset;
        s.BfieldMax = row.field;
        s.ComputeField();
        const double centre = s.CoilStart + s.CoilLength / 2.0;
        const Field f = fieldAt(s, centre, 0.0);
        EXPECT_NEAR(f.Bz, row.field, 1e-12 * row.field);
        EXPECT_DOUBLE_EQ(f.Br, 0.0);
        // Symmetric about the centre: Bz even, Br odd.
        const Field before = fieldAt(s, centre - 0.13, 0.02);
        const Field after = fieldAt(s, centre + 0.13, 0.02);
        EXPECT_NEAR(before.Bz, after.Bz, 1e-12);
        EXPECT_NEAR(before.Br, -after.Br, 1e-12);
    }
}

TEST(o_solenoid, LongCoilFieldIsTwiceBinfInsideAndFallsToHalfOfThatAtTheEnds)
{
    o_solenoid s;
    s.CoilLength = 20.0;
    s.FirstHalf = s.SecondHalf = 10.0;
    s.ComputeField();
    // Ref: J. D. Jackson, Classical Electrodynamics, 3rd ed. (Wiley, 1999): B = mu0 n I inside a long
    // solenoid and mu0 n I / 2 at its ends; here B_inf is mu0 n I / 2.
    EXPECT_NEAR(fieldAt(s, 10.0, 0.0).Bz, 2.0 * s.B_inf, 1e-3 * s.B_inf);
    EXPECT_NEAR(fieldAt(s, 0.0, 0.0).Bz, s.B_inf, 1e-3 * s.B_inf);
    EXPECT_NEAR(fieldAt(s, -5.0, 0.0).Bz, 0.0, 1e-3 * s.B_inf);
}

TEST(o_solenoid, OffAxisFieldIsFreeOfDivergenceAndNearlyOfCurl)
{
    // Maxwell in free space: (1/r) d(r Br)/dr + dBz/dz = 0 and dBr/dz - dBz/dr = 0. The expansion keeps
    // the divergence free exactly; its curl is of order r^3 (the first term left out).
    o_solenoid s;
    s.ComputeField();
    const double h = 1e-5;   // m, central differences
    for (double z : {-0.2, 0.0, 0.05, 0.2972, 0.55}) {
        for (double r : {0.005, 0.02, 0.04}) {
            SCOPED_TRACE(testing::Message() << "z " << z << " r " << r);
            const double dBz_dz = (fieldAt(s, z + h, r).Bz - fieldAt(s, z - h, r).Bz) / (2.0 * h);
            const double dBz_dr = (fieldAt(s, z, r + h).Bz - fieldAt(s, z, r - h).Bz) / (2.0 * h);
            const double drBr_dr = ((r + h) * fieldAt(s, z, r + h).Br - (r - h) * fieldAt(s, z, r - h).Br)
                                   / (2.0 * h);
            const double dBr_dz = (fieldAt(s, z + h, r).Br - fieldAt(s, z - h, r).Br) / (2.0 * h);
            const double scale = s.B_inf / s.EffRadius;   // T/m, the size of the field's gradients
            EXPECT_NEAR(drBr_dr / r + dBz_dz, 0.0, 1e-6 * scale);
            const double rho = r / s.EffRadius;
            EXPECT_NEAR(dBr_dz - dBz_dr, 0.0, 2.0 * rho * rho * rho * scale);
        }
    }
}

TEST(o_solenoid, AddFieldScalesWithTheMultiplierAndLimitsTheRadius)
{
    o_solenoid s;
    s.ComputeField();
    Field one = fieldAt(s, 0.1, 0.05);
    Field reversed;
    s.AddField(0.1, 0.05, reversed.Bz, reversed.Br, -1.0);
    EXPECT_DOUBLE_EQ(reversed.Bz, -one.Bz);
    EXPECT_DOUBLE_EQ(reversed.Br, -one.Br);
    // Beyond the coil radius the expansion is not continued.
    const Field atRadius = fieldAt(s, 0.1, s.EffRadius);
    const Field beyond = fieldAt(s, 0.1, 3.0 * s.EffRadius);
    EXPECT_DOUBLE_EQ(beyond.Bz, atRadius.Bz);
    EXPECT_DOUBLE_EQ(beyond.Br, atRadius.Br);
    // The accumulators add.
    Field sum = one;
    s.AddField(0.1, 0.05, sum.Bz, sum.Br, 1.0);
    EXPECT_DOUBLE_EQ(sum.Bz, 2.0 * one.Bz);
}

TEST(o_electrode, SpanFollowsTheSolenoid)
{
    struct Row {
        const char* what;
        double centre, length, offset, start, end;
    };
    const Row rows[] = {
        {"centred", 0.0, 0.288, 0.0, 0.2972 - 0.144, 0.2972 + 0.144},
        {"behind others", 0.0, 0.288, 1.5, 1.5 + 0.2972 - 0.144, 1.5 + 0.2972 + 0.144},
        {"cut at the solenoid's start", -0.25, 0.288, 0.0, 0.0, 0.2972 - 0.25 + 0.144},
        {"cut at the solenoid's end", 0.25, 0.288, 0.0, 0.2972 + 0.25 - 0.144, 0.5944},
        {"no length: 0.1 m", 0.0, 0.0, 0.0, 0.2972 - 0.05, 0.2972 + 0.05},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        o_solenoid s;
        s.electrode.Center = row.centre;
        s.electrode.El_length = row.length;
        s.Offset = row.offset;
        s.ComputeField();
        EXPECT_NEAR(s.electrode.start, row.start, 1e-12);
        EXPECT_NEAR(s.electrode.end, row.end, 1e-12);
    }
}

TEST(o_electrode, RadialFieldOnlyInTheGapInsideTheSpan)
{
    o_electrode e;
    e.start = 1.0;
    e.end = 1.3;
    const double inside = 1.1;
    EXPECT_EQ(e.RadialField(0.05, 0.99), o_electrode::kOutsideSpan);
    EXPECT_EQ(e.RadialField(0.05, 1.31), o_electrode::kOutsideSpan);
    EXPECT_EQ(e.RadialField(0.0, inside), kMissingValue);       // below the inner cylinder
    EXPECT_EQ(e.RadialField(0.026, inside), kMissingValue);     // on it
    EXPECT_EQ(e.RadialField(0.098, inside), kMissingValue);     // on the outer one
    EXPECT_EQ(e.RadialField(0.2, inside), kMissingValue);
    // Coaxial cylinders: E r ln(R_out / R_in) = V_in - V_out at every radius of the gap (to the 1e-10 m that
    // keeps 1 / r finite).
    for (double r : {0.03, 0.05, 0.09}) {
        SCOPED_TRACE(r);
        const double E = e.RadialField(r, inside);
        EXPECT_NEAR(E * r * std::log(0.098 / 0.026), -30000.0, 30000.0 * 1e-8);
        EXPECT_LT(E, 0.0);   // the inner cylinder is negative: the field points inwards
    }
}
