/*
 * Drives the matrix calculator through its working matrix, its memory matrix and its undo step.
 * load fills the working matrix and a swap carries it into the memory, so a test that needs both
 * loads, swaps and loads again at the same size. Results are compared exactly, except where a
 * reduction or an inversion divides: there 1e-12 is allowed.
 */
#include "dialogs/beamline/matrix_calculator.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace zefo;

namespace {

// The number of rows gives the order of the square matrix, so no row may be longer than that: M(i,
// j++) would run past the last column.
MATRIX matrixOf(std::initializer_list<std::initializer_list<double>> rows)
{
    const int n = static_cast<int>(rows.size());
    MATRIX M(n, n);
    int i = 0;
    for (const auto& row : rows) {
        int j = 0;
        for (double v : row)
            M(i, j++) = v;
        ++i;
    }
    return M;
}

MATRIX calcUnit(int n)
{
    MATRIX M(n, n);
    M.SetUnit();
    return M;
}

// coefficient stands before calc because members are initialised in the order of their declaration
// and calc is built from it.
struct CalculatorTest : testing::Test {
    double coefficient = 1.0;
    MatrixCalculator calc{coefficient};
};

} // namespace

TEST_F(CalculatorTest, SizeIsClampedAndResetsBothMatrices)
{
    EXPECT_EQ(calc.size(), 6);
    EXPECT_EQ(calc.working(), calcUnit(6));
    struct Row { int asked, got; };
    // Sizes are held within 2 to 6. zero() leaves an undo step each time and setSize is expected
    // to drop it, even for 0, which is clamped to the 2 already in use.
    for (const Row& row : {Row{4, 4}, Row{9, 6}, Row{1, 2}, Row{0, 2}, Row{3, 3}}) {
        calc.zero();
        EXPECT_EQ(calc.setSize(row.asked), row.got) << row.asked;
        EXPECT_FALSE(calc.canUndo());
        EXPECT_EQ(calc.memory(), calcUnit(row.got));
    }
    // Asking for the size in use keeps W.
    calc.zero();
    // A reset would show as the unit matrix; the zeros of zero() must still be there.
    EXPECT_EQ(calc.setSize(3), 3);
    EXPECT_EQ(calc.working(), MATRIX(3, 3));
}

TEST_F(CalculatorTest, TriangularFormsKeepTheDeterminant)
{
    struct Row {
        const char* what;
        bool upper;
        MATRIX in, out;
    };
    // An exchange of rows flips the determinant's sign, so one row is negated with it: both sides
    // of the first case have -1. Without an exchange, 4 5 less twice 2 1 gives 0 3, and 2 1 less a
    // fifth of 4 5 gives 1.2 0; both keep 6.
    const Row rows[] = {
        {"upper with a zero pivot", true, matrixOf({{0, 1}, {1, 0}}), matrixOf({{1, 0}, {0, -1}})},
        {"lower with a zero pivot", false, matrixOf({{0, 1}, {1, 0}}), matrixOf({{1, 0}, {0, -1}})},
        {"upper without exchange", true, matrixOf({{2, 1}, {4, 5}}), matrixOf({{2, 1}, {0, 3}})},
        {"lower without exchange", false, matrixOf({{2, 1}, {4, 5}}), matrixOf({{1.2, 0}, {4, 5}})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        calc.load(row.in);
        const double before = MATRIX::Determinant(calc.working());
        row.upper ? calc.upperTriangular() : calc.lowerTriangular();
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                EXPECT_NEAR(calc.working()(i, j), row.out(i, j), 1e-12) << i << j;
        EXPECT_NEAR(MATRIX::Determinant(calc.working()), before, 1e-12);
    }
    // A 3 x 3 case with two exchanges-worth of zero pivots.
    calc.load(matrixOf({{0, 0, 2}, {0, 3, 1}, {4, 1, 1}}));
    const double before = MATRIX::Determinant(calc.working());
    calc.upperTriangular();
    EXPECT_NEAR(MATRIX::Determinant(calc.working()), before, 1e-12);
    EXPECT_EQ(calc.working()(1, 0), 0.0);
    EXPECT_EQ(calc.working()(2, 0), 0.0);
    EXPECT_EQ(calc.working()(2, 1), 0.0);
}

TEST_F(CalculatorTest, MemoryOperationsUseTheMemoryOnTheRight)
{
    const MATRIX W = matrixOf({{1, 2}, {3, 4}});
    const MATRIX M = matrixOf({{0, 1}, {1, 0}});
    calc.load(M);
    calc.swapMemory();   // memory := M, W := unit
    calc.load(W);
    EXPECT_EQ(calc.memory(), M);

    // M x W would exchange the rows instead, to {{3, 4}, {1, 2}}. Each undo puts W back for the
    // next operation.
    calc.multiply();
    EXPECT_EQ(calc.working(), matrixOf({{2, 1}, {4, 3}}));   // W x M swaps the columns
    calc.undo();
    calc.add();
    EXPECT_EQ(calc.working(), matrixOf({{1, 3}, {4, 4}}));
    calc.undo();
    calc.difference();
    EXPECT_EQ(calc.working(), matrixOf({{1, 1}, {2, 4}}));
    EXPECT_EQ(calc.memory(), M);
}

TEST_F(CalculatorTest, SwapAndUndoRestoreBothMatrices)
{
    const MATRIX W = matrixOf({{1, 2}, {3, 4}});
    calc.load(W);
    calc.swapMemory();
    EXPECT_EQ(calc.working(), calcUnit(2));
    EXPECT_EQ(calc.memory(), W);
    calc.swapMemory();
    EXPECT_EQ(calc.working(), W);
    EXPECT_EQ(calc.memory(), calcUnit(2));

    calc.swapMemory();
    ASSERT_TRUE(calc.undo());
    EXPECT_EQ(calc.working(), W);
    EXPECT_EQ(calc.memory(), calcUnit(2));
    EXPECT_FALSE(calc.undo()) << "one level only";
}

TEST_F(CalculatorTest, RefusedOperationsKeepTheStateAndTheUndo)
{
    const MATRIX W = matrixOf({{1, 2}, {3, 4}});
    calc.load(W);
    calc.scale(2.0);
    EXPECT_EQ(calc.working(), matrixOf({{2, 4}, {6, 8}}));
    EXPECT_FALSE(calc.divide(0.0));
    EXPECT_EQ(calc.working(), matrixOf({{2, 4}, {6, 8}}));
    ASSERT_TRUE(calc.undo()) << "the undo of the scale is still there";
    EXPECT_EQ(calc.working(), W);

    calc.transpose();
    calc.zero();
    // The zero matrix has no inverse. If the refusal recorded a step of its own, the undo below
    // would return the zeros.
    EXPECT_FALSE(calc.invert());
    ASSERT_TRUE(calc.undo());
    EXPECT_EQ(calc.working(), matrixOf({{1, 3}, {2, 4}})) << "undo goes back before the zero, not further";

    ASSERT_TRUE(calc.divide(4.0));
    EXPECT_EQ(calc.working(), matrixOf({{0.25, 0.75}, {0.5, 1}}));
    ASSERT_TRUE(calc.invert());
    // The determinant is 0.25 x 1 - 0.75 x 0.5 = -0.125, so the elements are 1 / -0.125 = -8 and
    // -0.75 / -0.125 = 6.
    EXPECT_NEAR(calc.working()(0, 0), -8.0, 1e-12);
    EXPECT_NEAR(calc.working()(0, 1), 6.0, 1e-12);
}

TEST_F(CalculatorTest, LoadingAnotherSizeResetsTheMemory)
{
    // Both matrices are still the unit of order 6; the swap is there for the undo step it leaves,
    // which the change of size has to drop.
    calc.swapMemory();
    calc.load(matrixOf({{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}));
    EXPECT_EQ(calc.size(), 3);
    EXPECT_EQ(calc.memory(), calcUnit(3));
    EXPECT_FALSE(calc.canUndo());
}
