// The optics multiply and compose 6x6 matrices for every block and every fragment: none of these operations
// may reach the heap. Counting global allocation functions (own executable, so that they replace nothing in
// the other tests, support/counting_allocator) watch a scope, and the blocks still live after it.
#include "numerics/BEAM.h"
#include "numerics/MATRIX.h"
#include "numerics/OPTICAL_MATRIX.h"
#include "numerics/Vector3.h"
#include "numerics/ideal_magnet.h"
#include "numerics/linear_algebra.h"
#include "support/counting_allocator.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(MatrixAllocation, OpticsOperationsStayOffTheHeap)
{
    // Built outside the watched scope.
    OPTICAL_MATRIX R, Rq, cumulative;
    SecondOrderSet T, Tq, Tcumulative;
    IdealMagnetMatrices(kIdealBendingMagnet, true, 0.5, 0.2, 0.125, 0.125, 0.0, 1.0, 0.5, R, T, true);
    IdealMagnetMatrices(kIdealQuadrupole, true, -2e24, 0.0, 2.0, -2.0, 0.0, 0.4, 1e-12, Rq, Tq, true);
    BEAM beam(1.5, 3.3, 1.5, 3.3, 0, 0.15);
    VECTOR ray(6), out(6);
    ray(0, 0) = 1.0;

    const long before = test::AllocationCount();
    {
        MATRIX::MultiplyInto(cumulative, R, cumulative);
        OPTICAL_MATRIX product = MATRIX::Multiply(Rq, R);
        product = MATRIX::Sum(product, R);
        product = MATRIX::Transpose(product);
        product = MATRIX::Inverse(product);
        const double det = MATRIX::Determinant(product);
        MATRIX::ComposeWithSecondOrder(R, T, cumulative, Tcumulative, cumulative, cumulative, Tcumulative, true);
        MATRIX::ComposeWithSecondOrder(Rq, Tq, cumulative, Tcumulative, cumulative, cumulative, Tcumulative, true);
        MATRIX::ApplySecondOrderMap(out, ray, Tcumulative, &cumulative);
        MATRIX::MultiplyBeam(beam, cumulative, beam);
        BEAM copy = beam;
        MATRIX::ConvertUnits(copy, kUnitsCentimetre, kFirstOrderKind);
        IdealMagnetMatrices(kIdealBendingMagnet, true, 0.0, 0.3, 0.25, 0.0, 0.0, 1.0, 0.5, R, T, true);
        const Vector3 v = Vector3::Cross(Vector3(1, 0, 0), Vector3(0, 1, 0));
        EXPECT_NE(det + v.GetZ() + copy(0, 0), 0.0);
    }
    EXPECT_EQ(test::AllocationCount() - before, 0);

    // A fit's 21 x 21 design matrix does use the heap, and the counter sees it.
    const long beforeBig = test::AllocationCount();
    {
        MATRIX big(21, 21);
        big.SetUnit();
        EXPECT_EQ(MATRIX::Inverse(big), big);
    }
    EXPECT_GT(test::AllocationCount() - beforeBig, 0);
}

TEST(MatrixAllocation, OffsetArraysOfEmptyShapesGiveEverythingBack)
{
    // An empty row or column range still allocates the tables; their release must find every block.
    struct Row { const char* what; long rl, rh, cl, ch, dl, dh; } rows[] = {
        {"no rows", 1, 0, 1, 3, 1, 2},
        {"no columns", 1, 3, 1, 0, 1, 2},
        {"no depth", 1, 3, 1, 2, 1, 0},
        {"a full shape", 1, 3, 0, 2, 1, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const long before = test::LiveAllocations();
        double** m = matrix(r.rl, r.rh, r.cl, r.ch);
        ReleaseOffsetMatrix(m, r.rl, r.rh, r.cl, r.ch);
        int** im = imatrix(r.rl, r.rh, r.cl, r.ch);
        ReleaseOffsetMatrix(im, r.rl, r.rh, r.cl, r.ch);
        double*** t = f3tensor(r.rl, r.rh, r.cl, r.ch, r.dl, r.dh);
        ReleaseOffsetTensor(t, r.rl, r.rh, r.cl, r.ch, r.dl, r.dh);
        EXPECT_EQ(test::LiveAllocations() - before, 0);
    }
}
