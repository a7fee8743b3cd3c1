// An optimisation that keeps one block's rigidity retunes the rest of the separator around it: the
// blocks before it from behind, the blocks after it from in front, through the wedge's energy loss.
#include "beamline/BLOCK_D.h"
#include "beamline/BeamLine.h"
#include "beamline/line_in_force.h"
#include "support/separator_fixture.h"
#include "transport/reference_momenta.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(KeepBlockRetune, NumbersCountTheRigidityBlocksAfterTheStripper)
{
    test::SeparatorFixture line;
    BeamLine& l = CurrentBeamLine();
    struct Case {
        int number;
        BLOCK* expected;
    };
    const Case cases[] = {{0, nullptr}, {1, line.D1}, {2, line.D2}, {3, nullptr}, {-1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(KeepBlockByNumber(l, c.number), c.expected);
    }
}

TEST(KeepBlockRetune, BlocksAroundTheKeptOneFollowIt)
{
    test::SeparatorFixture line;
    ASSERT_EQ(UpdateReferenceMomenta(), 1);
    const double d1 = line.D1->GetRigidity(), d2 = line.D2->GetRigidity();
    ASSERT_GT(d1, d2);   // the wedge slows the fragment down

    // The second dipole kept 3 % higher: the first one follows it from behind, itself untouched.
    line.D2->SetRigidity(1.03 * d2);
    RetuneAroundKeepBlock(*line.D2);
    EXPECT_DOUBLE_EQ(line.D2->GetRigidity(), 1.03 * d2);
    const double raised = line.D1->GetRigidity();
    EXPECT_GT(raised, 1.02 * d1);
    EXPECT_LT(raised, 1.04 * d1);

    // Kept at that value, the first dipole gives the second one back (the energy loss walked forward
    // undoes the walk backward).
    line.D2->SetRigidity(d2);
    RetuneAroundKeepBlock(*line.D1);
    EXPECT_DOUBLE_EQ(line.D1->GetRigidity(), raised);
    EXPECT_NEAR(line.D2->GetRigidity(), 1.03 * d2, 1e-6 * d2);

    // Kept at the line's own tune, it gives the tune of the whole line.
    line.D1->SetRigidity(d1);
    RetuneAroundKeepBlock(*line.D1);
    EXPECT_NEAR(line.D2->GetRigidity(), d2, 1e-9 * d2);
}
