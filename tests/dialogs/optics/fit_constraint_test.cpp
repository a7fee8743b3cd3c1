// The fitting constraint without its dialog: the TRANSPORT card, which elements a line without coupling
// fixes, the aberration status and the matrix listings at a block.
#include "dialogs/optics/fit_constraint.h"

#include "numerics/BEAM.h"
#include "numerics/OPTICAL_MATRIX.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace zefo;

// The card's two numbers come from the element index. Indices 0 to 35 run through R row by row, so
// 12 gives row 12 / 6 + 1 = 3 and column 12 % 6 + 1 = 1, printed as "-3.  1.". From 36 to 42 the
// beam number is index - 35, printed twice without a minus. At 43 the three-digit code is split
// after its first digit: 216 becomes "-2.  16.".
TEST(FitConstraintCard, TransportNumbersOfEachKindOfElement)
{
    struct Row {
        const char* what;
        // The kind becomes the digit after "10.": 0 for equal, 1 for a lower limit, 2 for an upper
        // limit. The code matters only for the second-order element, so the other rows carry 111
        // and it leaves no trace in their cards.
        int kind, element, code;
        double value, accuracy;
        const char* card;
    };
    const Row rows[] = {
        {"a new block: R(1,2) equal to 0", 0, 1, 111, 0.0, 0.001, "10.0   -1.  2.   0   0.001   \"F1\""},
        {"R(6,6), upper limit", 2, 35, 111, -1.5, 1e-5, "10.2   -6.  6.   -1.5   1e-05   \"F1\""},
        {"R(3,1), lower limit", 1, 12, 111, 2.0, 0.01, "10.1   -3.  1.   2   0.01   \"F1\""},
        {"beam X", 0, 36, 111, 3.0, 0.1, "10.0   1.  1.   3   0.1   \"F1\""},
        {"beam L (index 40)", 0, 40, 111, 0.0, 0.001, "10.0   5.  5.   0   0.001   \"F1\""},
        {"beam R", 0, 42, 111, 0.0, 0.001, "10.0   7.  7.   0   0.001   \"F1\""},
        {"T(2,1,6) of code 216", 0, 43, 216, 0.0, 0.001, "10.0   -2.  16.   0   0.001   \"F1\""},
        {"an index past 43 is the second-order element", 0, 57, 345, 0.0, 0.001,
         "10.0   -3.  45.   0   0.001   \"F1\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(FitConstraintCard(row.kind, row.element, row.code, row.value, row.accuracy, "F1"),
                  row.card);
    }
    // Both ends are held: below 0 goes to the first matrix element, above 43 to the second-order
    // one, which is why index 57 above gives a second-order card.
    EXPECT_EQ(ClampFitElement(-3), 0);
    EXPECT_EQ(ClampFitElement(43), 43);
    EXPECT_EQ(ClampFitElement(44), 43);
}

TEST(FitConstraintElements, OnlyElementsThatALineWithoutCouplingFixesAreOfferedDisabled)
{
    struct Row {
        int i, j;   // 0-based
        double value;
        bool fixed;
    };
    // The value is compared exactly: 1e-12 at (x|y) already counts as coupling and 0.999 at (l|l)
    // as free. A matching value alone is not enough, since (x|x) = 0 and (d|d) = 1 stay available.
    const Row rows[] = {
        {0, 2, 0.0, true},   // (x|y): zero without coupling
        {0, 2, 1e-12, false},   // a line with coupling: something to fit
        {5, 0, 0.0, true},   // (d|x)
        {4, 4, 1.0, true},   // (l|l)
        {4, 4, 0.999, false}, {0, 0, 0.0, false},   // (x|x) may well be fitted to 0
        {0, 1, 1.0, false},   {5, 5, 1.0, false},   // (d|d) is of kind 1
        {4, 5, 0.0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "R(" << row.i + 1 << "," << row.j + 1 << ") = " << row.value);
        EXPECT_EQ(FitElementFixed(row.i, row.j, row.value), row.fixed);
    }
}

TEST(AberrationStatus, ClassesByTheRatioOfSecondToFirstOrder)
{
    struct Row {
        double h, g;
        const char* status;
    };
    // With h the first order and g the second, the classes start at g / h = 1/3, 1 and 3, each
    // edge belonging to the higher class. In doubles 0.6 / 0.2 falls just below 3, so rewriting
    // the comparison can flip that row. A first order of 0 gives a blank status whatever g is.
    const Row rows[] = {
        {0.2, 0.05, " "},
        {0.2, 0.2 / 3.0, "attention"},
        {0.2, 0.1, "attention"},
        {0.2, 0.2, "Critical"},
        {0.2, 0.59, "Critical"},
        {0.2, 0.6, "VERY Critical"},
        {0.2, 5.0, "VERY Critical"},
        {0.0, 1.0, " "},
        {1.0, 0.0, " "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "h " << row.h << ", g " << row.g);
        EXPECT_STREQ(AberrationStatus(row.h, row.g), row.status);
    }
}

namespace {

// A block's matrices: unit first order with (x|a) = 2 and an empty d row, one second-order term
// (x|aa) = 3; the beam is 2 mm, 5 mrad, 1 mm, 1 mrad, 1 mm, 1 %.
struct ListingFixture : ::testing::Test {
    OPTICAL_MATRIX R;
    SecondOrderSet T;
    BEAM beam{2.0, 5.0, 1.0, 1.0, 1.0, 1.0};

    ListingFixture()
    {
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                R(i, j) = i == j ? 1.0 : 0.0;
        R(0, 1) = 2.0;
        // Leaves the d row without any element, so the analysis has no largest one to name there.
        R(5, 5) = 0.0;
        // Indices are 0-based here and 1-based in the listing: this term appears on line "1   2:"
        // in the second column and as 122 in the analysis.
        T[0](1, 1) = 3.0;
    }
    // Units 0 heads the matrices with mm-mrad and 1 with cm-mrad. The request takes the addresses
    // of the fixture's own members, which outlive the call.
    std::vector<std::string> listing(bool aberrations, int units)
    {
        return FitMatrixListing({"F1", &R, &T, &beam, units, aberrations});
    }
    // Compares whole lines, so padding and trailing blanks in the expected texts count.
    static bool has(const std::vector<std::string>& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

} // namespace

TEST_F(ListingFixture, PlainMatricesAreListedUnscaledWithoutAnalysis)
{
    const auto lines = listing(false, 1);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "  Block: \"F1\"    Matrices: \"GLOBAL\"");
    EXPECT_TRUE(has(lines, std::string(59, ' ') + "transport format [cm-mrad]"));
    // The 2 of (x|a) is printed as stored: neither the 5 mrad of the beam nor the choice of units
    // changes it.
    EXPECT_TRUE(has(
        lines, "  1 [X]:    +1.0000e+00  +2.0000e+00   0            0            0            0         "));
    EXPECT_TRUE(has(
        lines, "  6 [D]:     0            0            0            0            0            0         "));
    // The line stops at the diagonal: for first index 2 only the second indices 1 and 2 are
    // printed.
    EXPECT_TRUE(has(lines, "  1   2:     0           +3.0000e+00"));
    EXPECT_FALSE(has(lines, "        *  Aberration analysis  *    (Absolute largest value)"));
    // Six second-order blocks of six rows, five rules between them and one after the first order.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(87, '-')), 6);
}

TEST_F(ListingFixture, AberrationsAreScaledByTheBeamAndAnalysedPerCoordinate)
{
    const auto lines = listing(true, 0);
    EXPECT_EQ(lines[1], "  Block: \"F1\"    Aberrations (Elements normalized on Phase Space)");
    EXPECT_EQ(lines[2], "                    1st order : (a/b)*beam(b); 2nd order: (a/b/c)*beam(b)*beam(c)");
    EXPECT_TRUE(has(lines, std::string(59, ' ') + "transport format [mm-mrad]"));
    // (x|x) x 2 mm, (x|a) x 5 mrad; (x|aa) x 5 x 5.
    EXPECT_TRUE(has(
        lines, "  1 [X]:    +2.0000e+00  +1.0000e+01   0            0            0            0         "));
    EXPECT_TRUE(has(lines, "  1   2:     0           +7.5000e+01"));
    // The largest first-order term is 10 at (x|a), ahead of 2 at (x|x), and the only second-order
    // one is 75 at (x|aa). Their ratio of 7.5 is past 3, hence the status.
    EXPECT_TRUE(has(lines, "  1 [X]:  12     +1.00e+01    |   122    +7.50e+01  |  VERY Critical"));
    EXPECT_TRUE(has(lines, "  3 [Y]:  33     +1.00e+00    |   000    +0.00e+00  |   "));
    // A row with nothing but zeros gets the labels 00 and 000 and a blank status.
    EXPECT_TRUE(has(lines, "  6 [D]:  00     +0.00e+00    |   000    +0.00e+00  |   "));
    EXPECT_EQ(lines.back(), "  6 [D]:  00     +0.00e+00    |   000    +0.00e+00  |   ");
}
