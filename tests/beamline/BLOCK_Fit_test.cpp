// Fitting constraints: their texts, second-order codes and the line's elements they read.
#include "beamline/BLOCK_Fit.h"

#include "line_fixture.h"
#include "session/Session.h"

#include <gtest/gtest.h>

using namespace zefo;

namespace {
BLOCK_Fit* appendFit() { return static_cast<BLOCK_Fit*>(test::Append(blockkind::kFit)); }
} // namespace

TEST(BLOCK_Fit, Defaults)
{
    ScopedSession state;
    BLOCK_Fit* fit = appendFit();
    EXPECT_EQ(fit->GetConstraint(), 1);
    EXPECT_EQ(fit->GetOperand(), BLOCK_Fit::kEqual);
    EXPECT_TRUE(fit->IsActive());
    EXPECT_EQ(fit->GetSecondOrderCode(), 111);
    EXPECT_EQ(fit->GetPrecision(), 0.001);
}

TEST(BLOCK_Fit, ConstraintText)
{
    ScopedSession state;
    BLOCK_Fit* fit = appendFit();
    struct Row {
        int constraint, operand, secOrder;
        bool active;
        double value;
        const char* text;
    };
    const Row rows[] = {
        {7, 0, 111, true, 0.0, "R22 = 0"},     {36, 1, 111, true, 2.5, "s X > 2.5"},
        {42, 2, 111, true, -1e-3, "s R < -0.001"}, {43, 0, 126, true, 0.01, "T126 = 0.01"},
        {0, 0, 111, false, 0.0, "//  R11 = 0"},  {35, 0, 111, true, 1.0, "R66 = 1"},
        {5, 9, 111, true, 1.0, "R16 ? 1"},
    };
    for (const Row& row : rows) {
        fit->SetConstraint(row.constraint);
        fit->SetOperand(row.operand);
        fit->SetSecondOrderCode(row.secOrder);
        fit->SetActive(row.active);
        fit->SetValue(row.value);
        EXPECT_EQ(fit->ConstraintText(), row.text);
    }
}

TEST(BLOCK_Fit, SecondOrderCodes)
{
    ScopedSession state;
    BLOCK_Fit* fit = appendFit();
    fit->SetElement(0, 5, 0);
    EXPECT_EQ(fit->GetSecondOrderCode(), 116);
    EXPECT_EQ(fit->ElementIndex(3, 116), 5);
    fit->SetElement(2, 3, 1);   // inputs in either order
    EXPECT_EQ(fit->GetSecondOrderCode(), 324);
    // Code 0 reads the block's own code.
    EXPECT_EQ(fit->ElementIndex(1, 0), 2);
    EXPECT_EQ(fit->ElementIndex(2, 0), 1);
    EXPECT_EQ(fit->ElementIndex(3, 0), 3);
    EXPECT_EQ(fit->ElementIndex(4, 0), 0);
}

TEST(BLOCK_Fit, ReadsTheLinesSecondOrderElement)
{
    ScopedSession state;
    BLOCK_Fit* fit = appendFit();
    // Coordinates are numbered 1-6 (x, a, y, b, l, d). T116 is (x|x d): row d, column x of matrix x.
    fit->CumulativeSecondOrder()[kCoordX](kCoordD, kCoordX) = 0.3;   // mm / (mm %)
    EXPECT_DOUBLE_EQ(fit->ElementValue(kUnitsMillimetre, 116), 0.3);
    // In cm the output scales by 0.1 and a position input by 10: (x|x d) stays, (x|a a) shrinks.
    fit->CumulativeSecondOrder()[kCoordX](kCoordA, kCoordA) = 0.5;   // mm / mrad^2
    EXPECT_DOUBLE_EQ(fit->ElementValue(kUnitsCentimetre, 122), 0.05);
    EXPECT_DOUBLE_EQ(fit->ElementValue(kUnitsCentimetre, 116), 0.3);
    EXPECT_EQ(fit->CumulativeSecondOrder()[kCoordX].GetUnits(), kUnitsMillimetre);   // a copy was converted

    // The pointer stays on the element the optics fit reads, in mm.
    fit->CumulativeSecondOrder().ConvertUnits(kUnitsCentimetre);
    const double* element = fit->ElementPointer(122);
    ASSERT_NE(element, nullptr);
    EXPECT_DOUBLE_EQ(*element, 0.5);
    fit->CumulativeSecondOrder()[kCoordX](kCoordA, kCoordA) = 0.75;
    EXPECT_EQ(*element, 0.75);

    // Digits outside 1-6 name no element.
    for (int code : {106, 171, 711, 99, 1000}) {
        EXPECT_EQ(fit->ElementValue(kUnitsMillimetre, code), 0.0) << code;
        EXPECT_EQ(fit->ElementPointer(code), nullptr) << code;
    }
}
