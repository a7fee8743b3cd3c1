// The transport rebuilds a fragment's energy spectrum from its kinematics matrix after every cut and
// energy change: the rebuild and the projections must stay off the heap once the matrix is allocated.
// Counting global allocation functions needs an executable of its own (support/counting_allocator).
#include "beamline/MatrixKinem.h"

#include "numerics/distribution.h"
#include "support/counting_allocator.h"

#include <gtest/gtest.h>

namespace zefo {
namespace {

TEST(KinematicsMatrixAllocation, RebuildAndProjectionsAllocateNothing)
{
    MatrixKinem m;
    m.Allocate(64);
    m.AngleAxis(0)->SetRange(-100.0, 100.0);
    m.AngleAxis(1)->SetRange(-100.0, 100.0);
    m.GetDistribution()->SetRange(50.0, 150.0);
    for (int j = 0; j <= 64; ++j)
        for (int i = 0; i <= 64; ++i)
            for (int b = 0; b < 2; ++b) {
                const auto c = static_cast<std::size_t>(m.CellIndex(i, j));
                m.Layer(b)[c] = 1.0 + 0.01 * i;
                m.Layer(b + 2)[c] = 100.0 + 0.5 * (i - j);
            }
    distribution transmission(-100.0, 100.0, 64);
    transmission.SetGaussRange(-100.0, 100.0, 0.0, 60.0);
    ASSERT_EQ(m.ApplyToDistribution(2, false, false, false), 1);

    // The smoothing of the finished spectrum copies it once; the sweep over the squares allocates nothing.
    const long before = test::AllocationCount();
    EXPECT_EQ(m.ApplyToDistribution(2, false, false, false), 1);
    m.Project(1, 0, false, false, false);
    m.Project(0, 1, true, false, false);
    EXPECT_GT(m.ApplyAngularAcceptance(2, 0, transmission, true), 0.0);
    m.ShiftEnergies(-1.0);
    EXPECT_EQ(test::AllocationCount() - before, 0);
}

} // namespace
} // namespace zefo
