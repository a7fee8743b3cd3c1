// The production matrix of a nucleus made in a secondary-target block and the sampler the Monte Carlo
// transmission draws its rays from.
#include "transport/D2matrix.h"

#include "nucdata/distrFour.h"
#include "numerics/random_numbers.h"
#include "session/Session.h"
#include "transport/Trans2block.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zefo;

TEST(D2matrix, CellsAndNormalization)
{
    const struct {
        int n, bins, cells;
    } rows[] = {{-3, 1, 4}, {0, 1, 4}, {1, 1, 4}, {2, 2, 9}, {16, 16, 289}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.n);
        const D2matrix m(row.n, -2.0, 2.0, 50.0, 60.0);
        EXPECT_EQ(m.Bins(), row.bins);
        EXPECT_EQ(m.GetCount(), row.cells);
        EXPECT_EQ(static_cast<int>(m.Cells().size()), row.cells);
        EXPECT_EQ(m.Sum(), 0.0);
        EXPECT_EQ(m.CellIndex(row.bins, row.bins), row.cells - 1);
        EXPECT_EQ(m.Axis().GetX(row.bins), 2.0);
        EXPECT_EQ(m.Energy().GetX(0), 50.0);
    }

    D2matrix m(2, -1.0, 1.0, 10.0, 20.0);
    EXPECT_EQ(m.CellIndex(1, 2), 7);   // i + j (n + 1)
    m.Cell(1, 2) = 3.0;
    m.Cell(0, 0) = 1.0;
    for (double total : {0.0, -4.0}) {
        m.Normalize(total);
        EXPECT_EQ(m.Cell(1, 2), 3.0);
    }
    m.Normalize(8.0);
    EXPECT_DOUBLE_EQ(m.Cell(1, 2), 6.0);
    EXPECT_DOUBLE_EQ(m.Sum(), 8.0);
    D2matrix empty(2, -1.0, 1.0, 10.0, 20.0);
    empty.Normalize(8.0);
    EXPECT_EQ(empty.Sum(), 0.0);
}

namespace {

// A 3 x 3 matrix over X -1..1 mm and 10..20 MeV/u with weights 1, 2, 3, 4 in four cells, and a summed
// Trans2block with X and Y angles of 3 mrad and a full set whose Y runs with 0.2 x over X -5..5 mm.
class D2matrixSampler : public ::testing::Test {
protected:
    void SetUp() override
    {
        matrix.Cell(0, 0) = 1.0;
        matrix.Cell(2, 1) = 2.0;
        matrix.Cell(1, 2) = 3.0;
        matrix.Cell(1, 1) = 4.0;
        distribution gauss(0.0, 1.0, 64);
        gauss.SetGauss(-15.0, 15.0, 0.0, 3.0);
        summed.SetCoordinate(gauss, Trans2block::kAngleX);
        summed.SetCoordinate(gauss, Trans2block::kAngleY);
        distrFour& set = *summed.set;
        set.SetAxis(distrFour::kX, false);
        set.Spectrum(distrFour::kX).SetRange(-5.0, 5.0);
        set.AlignAll();
        set.ClearAll();
        for (int b = 0; b <= set.Bins(); ++b) {
            set.Spectrum(distrFour::kIntensity).SetBin(b, 1.0);
            set.Spectrum(distrFour::kY).SetBin(b, 0.2 * set.Spectrum(distrFour::kX).GetGridX(b));
        }
    }

    ScopedSession state;
    D2matrix matrix{2, -1.0, 1.0, 10.0, 20.0};
    Trans2block summed{2, 16, true};
};

} // namespace

// Cells are drawn with their normalised weights (within 5 standard deviations of 200000 draws), empty
// cells never.
TEST_F(D2matrixSampler, CellsAreDrawnWithTheirWeights)
{
    const D2matrix_MC sampler(&matrix, summed, 0.0, 0.0);
    RandomGenerator gen(12345);
    constexpr int kDraws = 200000;
    std::vector<int> counts(9, 0);
    for (int k = 0; k < kDraws; ++k)
        ++counts[static_cast<std::size_t>(sampler.SampleCell(gen))];
    for (int cell = 0; cell < 9; ++cell) {
        SCOPED_TRACE(cell);
        const double p = matrix.Cells()[static_cast<std::size_t>(cell)] / 10.0;
        if (p == 0.0) {
            EXPECT_EQ(counts[static_cast<std::size_t>(cell)], 0);
            continue;
        }
        const double expected = kDraws * p;
        EXPECT_NEAR(counts[static_cast<std::size_t>(cell)], expected, 5.0 * std::sqrt(expected * (1.0 - p)));
    }
}

// Rays: axis position and energy around the cells' grid values (smearing keeps the means), angles from
// their tables, the other position from the set: exactly on its range without smearing.
TEST_F(D2matrixSampler, RaysFollowTheMatrixAndTheTables)
{
    D2matrix_MC sampler(&matrix, summed, 0.0, 0.0);
    RandomGenerator gen(777);
    constexpr int kRays = 100000;
    double sumX = 0.0, sumE = 0.0, sumAngle2 = 0.0;
    double lowY = 1e9, highY = -1e9;
    for (int k = 0; k < kRays; ++k) {
        double ax = 0.0, ay = 0.0, x = 0.0, y = 0.0, E = 0.0;
        ASSERT_EQ(sampler.SampleRay(gen, ax, ay, x, y, E), 1);
        sumX += x;
        sumE += E;
        sumAngle2 += ax * ax;
        lowY = std::min(lowY, y);
        highY = std::max(highY, y);
    }
    // Means of the cells: x (-1 + 2) / 10 = 0.1 mm, energy (10 + 2 x 15 + 3 x 20 + 4 x 15) / 10 = 16 MeV/u;
    // standard errors about 0.003 mm and 0.015 MeV/u.
    EXPECT_NEAR(sumX / kRays, 0.1, 0.02);
    EXPECT_NEAR(sumE / kRays, 16.0, 0.08);
    EXPECT_NEAR(std::sqrt(sumAngle2 / kRays), 3.0, 0.06);
    EXPECT_GE(lowY, -1.0 - 1e-9);
    EXPECT_LE(highY, 1.0 + 1e-9);
    EXPECT_LT(lowY, -0.9);

    // With the axis in Y the cell gives Y and the set X; a smearing of X widens it beyond the set.
    D2matrix_MC yAxis(&matrix, summed, 4.0, 0.0);
    yAxis.axisIsY = 1;
    double sumY = 0.0, widest = 0.0;
    for (int k = 0; k < kRays; ++k) {
        double ax = 0.0, ay = 0.0, x = 0.0, y = 0.0, E = 0.0;
        yAxis.SampleRay(gen, ax, ay, x, y, E);
        sumY += y;
        widest = std::max(widest, std::fabs(x));
    }
    EXPECT_NEAR(sumY / kRays, 0.1, 0.02);
    EXPECT_GT(widest, 6.0);
}

TEST_F(D2matrixSampler, WithoutMatrixNothingIsDrawn)
{
    const D2matrix empty(2, -1.0, 1.0, 10.0, 20.0);
    for (const D2matrix* m : {static_cast<const D2matrix*>(nullptr), &empty}) {
        D2matrix_MC sampler(m, summed, 1.0, 1.0);
        EXPECT_TRUE(sampler.IsEmpty());
        RandomGenerator gen(1);
        double ax = 9.0, ay = 9.0, x = 9.0, y = 9.0, E = 9.0;
        EXPECT_EQ(sampler.SampleRay(gen, ax, ay, x, y, E), 0);
        EXPECT_EQ(E, 0.0);
        EXPECT_EQ(x, 0.0);
        EXPECT_EQ(sampler.SampleCell(gen), -1);
    }
}
