// The printout of an electrostatic deflector: the listing's header and which matrices it holds, the
// selection matrix against the momentum matrix, the focusing of a cylindrical deflector, and the
// assignment of the maps to the block.
#include "dialogs/optics/electrostatic_printout.h"

#include "dialogs/optics/electrostatic_rows.h"

#include "optics_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace zefo;
using namespace zefo::test;

namespace {

bool hasLine(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

int linesStartingWith(const std::vector<std::string>& lines, const std::string& start)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.rfind(start, 0) == 0; }));
}

} // namespace

TEST(ElectrostaticPrintout, ListsTheSecondOrderOnlyWithItsFlagAndThenFourMatrices)
{
    struct Row {
        const char* what;
        int secondOrder, shape, plane;
        const char *mode, *direct;
    };
    const Row rows[] = {
        {"cylindrical, first order", 0, BLOCK_ED::kCylindrical, 0, "mode = Cylindrical", "direct = X"},
        {"spherical, second order", 1, BLOCK_ED::kSpherical, 1, "mode = Spherical", "direct = Y"},
        {"toroidal, second order", 1, BLOCK_ED::kToroidal, 0, "mode = Toroidal", "direct = X"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SeparatorFixture line;
        BLOCK_ED& block = AddDeflector(line);
        ApplyElectrostaticRow(block, ElectrostaticRows::kBrho, 2.0);
        block.SetCalculate2Order(row.secondOrder);
        block.SetBendType(row.shape);
        block.SetTorRad(4.0);
        block.SetDirection(row.plane);
        const ElectrostaticPrintout p = PrintElectrostaticDipole(block);
        const std::vector<std::string>& lines = p.lines;
        ASSERT_GT(lines.size(), 40u);
        EXPECT_EQ(lines[1], "Electrostatic dipole");
        EXPECT_EQ(lines[2], row.mode);
        EXPECT_EQ(lines[4], row.direct);
        EXPECT_EQ(lines[5], "radius = 1 m");
        EXPECT_EQ(hasLine(lines, " tor_r = 4 m"), row.shape == BLOCK_ED::kToroidal);
        EXPECT_TRUE(hasLine(lines, " angle = 20 deg"));
        EXPECT_TRUE(hasLine(lines, "[D] --  Momentum transfer matrix (Important!)"));
        EXPECT_TRUE(hasLine(lines, "[D] --  Electrostatic rigidity selection (Important!)"));
        EXPECT_EQ(linesStartingWith(lines, "  1 [X]:  "), 2);   // momentum and selection matrices
        const bool second = row.secondOrder != 0;
        EXPECT_EQ(hasLine(lines, std::string(24, ' ') + "* TRANSFORM 2 *"), second);
        EXPECT_EQ(hasLine(lines, "                         Second Order"), second);
        for (int k = 1; k <= 6; ++k)
            EXPECT_EQ(linesStartingWith(lines, "  " + std::to_string(k) + "  "), second && k <= 4 ? 6 : 0) << k;
        EXPECT_EQ(lines.back().rfind(second ? "  4  6:  " : "  6 [D]:  ", 0), 0u);
    }
}

// An electric field sorts by p v: relative deviations of p v are (2 - beta^2) times those of p, so the
// selection matrix's dispersive terms are the momentum ones over F = 2 - beta^2 (F^2 for (l|d)).
TEST(ElectrostaticPrintout, SelectionMatrixHoldsTheMomentumTermsPerDeviationOfPV)
{
    SeparatorFixture line;
    BLOCK_ED& block = AddDeflector(line);
    ApplyElectrostaticRow(block, ElectrostaticRows::kBrho, 2.0);
    const ElectrostaticPrintout p = PrintElectrostaticDipole(block);
    const double beta = p.record.velocity;
    ASSERT_GT(beta, 0.1);
    const double F = 2.0 - beta * beta;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            SCOPED_TRACE(10 * i + j);
            double scale = 1.0;
            if ((i == kCoordX || i == kCoordA) && j == kCoordD)
                scale = F;
            else if (i == kCoordL && (j == kCoordX || j == kCoordA))
                scale = F;
            else if (i == kCoordL && j == kCoordD)
                scale = F * F;
            EXPECT_DOUBLE_EQ(p.selection(i, j) * scale, p.firstOrder(i, j));
            // Negligible elements were set to 0.
            EXPECT_TRUE(p.firstOrder(i, j) == 0.0 || std::fabs(p.firstOrder(i, j)) >= 1e-12);
        }
    EXPECT_NE(p.firstOrder(kCoordX, kCoordD), 0.0);
}

// A cylindrical deflector focuses in its plane with k^2 = (2 - beta^2) / r^2 and not at all across it:
// (x|a) vanishes after the angle pi / sqrt(2 - beta^2) (127.3 degrees for slow ions).
// Ref: H. Wollnik, Optics of Charged Particles (Academic Press, Orlando, 1987) ch. 5, cylindrical condenser.
TEST(ElectrostaticPrintout, CylindricalDeflectorImagesAfterItsFocusingAngle)
{
    SeparatorFixture line;
    BLOCK_ED& block = AddDeflector(line);
    ApplyElectrostaticRow(block, ElectrostaticRows::kBrho, 2.0);
    const double beta = PrintElectrostaticDipole(block).record.velocity;
    const double k = std::sqrt(2.0 - beta * beta);
    block.SetAngle(180.0 / k);
    const ElectrostaticPrintout p = PrintElectrostaticDipole(block);
    EXPECT_NEAR(p.firstOrder(kCoordX, kCoordA), 0.0, 1e-6);      // cm/mrad
    EXPECT_NEAR(p.firstOrder(kCoordX, kCoordX), -1.0, 1e-6);
    EXPECT_NEAR(p.firstOrder(kCoordY, kCoordB), M_PI / k * 100.0 / 1000.0, 1e-6);   // drift r theta, cm/mrad
}

TEST(ElectrostaticPrintout, AssignedMapsBecomeTheBlocksInMillimetres)
{
    SeparatorFixture line;
    BLOCK_ED& block = AddDeflector(line);
    ApplyElectrostaticRow(block, ElectrostaticRows::kBrho, 2.0);
    block.SetCalculate2Order(1);
    const ElectrostaticPrintout p = PrintElectrostaticDipole(block);
    AssignElectrostaticMatrices(block, p);
    OPTICAL_MATRIX first = p.firstOrder, selection = p.selection;
    MATRIX::ConvertUnits(first, kUnitsMillimetre, kFirstOrderKind);
    MATRIX::ConvertUnits(selection, kUnitsMillimetre, kFirstOrderKind);
    EXPECT_TRUE(block.OwnMatrix() == first);
    EXPECT_TRUE(block.ExtraMatrix() == selection);
    EXPECT_TRUE(block.HasSecondOrderMatrix());
    SecondOrderSet second = p.secondOrder;
    second.ConvertUnits(kUnitsMillimetre);
    EXPECT_TRUE(block.OwnSecondOrder() == second);
    EXPECT_DOUBLE_EQ(block.GetCorrespondErho(), block.GetErho());

    // Without the flag the block keeps no second order.
    block.SetCalculate2Order(0);
    AssignElectrostaticMatrices(block, PrintElectrostaticDipole(block));
    EXPECT_FALSE(block.HasSecondOrderMatrix());
    EXPECT_TRUE(block.OwnSecondOrder() == SecondOrderSet());
}
