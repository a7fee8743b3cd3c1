// The charge-state table of the setting fragment along the line.
#include "beamline/line_charge_states.h"

#include "beamline/BeamLine.h"
#include "beamline/line_in_force.h"
#include "line_sweeps_fixture.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "session/Session.h"
#include "session/global_state.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zefo;
using test::Append;
using test::AppendDrift;
using test::FixedOpticBlock;

namespace {

constexpr int kIsol = 8;

// drift, dipole, drift, material, dipole, drift: optical blocks a rigidity block or two behind the stripper.
struct TwoDipoleLine {
    BLOCK_Drift* d0 = AppendDrift(1.0);
    FixedOpticBlock* dipole1 = new FixedOpticBlock(1.0);
    BLOCK_Drift* d1 = AppendDrift(1.0);
    BLOCK* foil = Append(blockkind::kMaterial);
    FixedOpticBlock* dipole2 = new FixedOpticBlock(1.0);
    BLOCK_Drift* d2 = AppendDrift(1.0);

    std::vector<int> indices() const
    {
        return {d0->GetChargeStateIndex(), dipole1->GetChargeStateIndex(), d1->GetChargeStateIndex(),
                dipole2->GetChargeStateIndex(), d2->GetChargeStateIndex()};
    }
};

} // namespace

TEST(ResizeChargeStateArrays, LineWithoutRigidityBlocksHasOneEntry)
{
    ScopedSession state;
    Session& g = state.state();
    BLOCK_Drift* drift = AppendDrift(1.0);
    drift->SetChargeState(4);
    g.options.option.blockChargeOffsets = {3, 3, 3};

    ResizeChargeStateArrays();
    EXPECT_EQ(g.options.option.blockChargeOffsets, std::vector<int>{0});
    EXPECT_EQ(drift->GetChargeStateIndex(), 0);
    EXPECT_EQ(drift->GetChargeState(), 0);   // fully stripped

    // The beam itself as the product: the beam's own Z - Q.
    g.options.option.Mechanism_Reaction = kIsol;
    g.lineSetup.projectile->SetZNQ(20, 28, 17);
    ResizeChargeStateArrays();
    EXPECT_EQ(g.options.option.blockChargeOffsets, std::vector<int>{3});
    EXPECT_EQ(drift->GetChargeState(), 3);
}

TEST(ResizeChargeStateArrays, IndexesEveryOpticalBlockByTheRigidityBlockInForce)
{
    ScopedSession state;
    Session& g = state.state();
    TwoDipoleLine line;
    line.dipole1->SetChargeState(2);
    line.dipole2->SetChargeState(5);

    // Charge-state calculation off: every optical block fully stripped.
    ResizeChargeStateArrays();
    EXPECT_EQ(line.indices(), (std::vector<int>{0, 0, 0, 1, 1}));
    EXPECT_EQ(g.options.option.blockChargeOffsets, (std::vector<int>{0, 0}));
    EXPECT_EQ(line.dipole2->GetChargeState(), 0);

    // On: the blocks keep their own settings, and the table follows them.
    g.options.option.Display_ChargeState = 1;
    line.dipole1->SetChargeState(2);
    line.dipole2->SetChargeState(5);
    ResizeChargeStateArrays();
    EXPECT_EQ(g.options.option.blockChargeOffsets, (std::vector<int>{2, 5}));
    EXPECT_EQ(line.dipole2->GetChargeState(), 5);

    // A disabled rigidity block leaves the table; the block behind it takes the index in front.
    line.dipole1->SetEnabled(false);
    ResizeChargeStateArrays();
    EXPECT_EQ(g.options.option.blockChargeOffsets, std::vector<int>{5});
    EXPECT_EQ(line.d1->GetChargeStateIndex(), 0);
    EXPECT_EQ(line.dipole2->GetChargeStateIndex(), 0);
    // The setting fragment's table follows the line's.
    g.lineSetup.settingFragment->SetChargeStatesFromOptions();
    EXPECT_EQ(g.lineSetup.settingFragment->GetChargeStateCount(), 1);
    EXPECT_EQ(g.lineSetup.settingFragment->GetChargeState(0), 20 - 5);
}

TEST(ApplyChargeStatesToBlocks, TheFragmentsChargeStatesGoToTheRigidityBlocks)
{
    ScopedSession state;
    Session& g = state.state();
    TwoDipoleLine line;
    ResizeChargeStateArrays();
    Creglage& fragment = *g.lineSetup.settingFragment;   // 48Ca
    fragment.SizeChargeStates();
    fragment.SetChargeState(0, 19);
    fragment.SetChargeState(1, 17);
    line.d1->SetChargeState(7);

    ApplyChargeStatesToBlocks();
    EXPECT_EQ(g.options.option.blockChargeOffsets, (std::vector<int>{1, 3}));
    EXPECT_EQ(line.dipole1->GetChargeState(), 1);
    EXPECT_EQ(line.dipole2->GetChargeState(), 3);
    EXPECT_EQ(line.d1->GetChargeState(), 7);   // not a rigidity block
}

TEST(RigidityBlocksBefore, CountsTheEnabledRigidityBlocksInFront)
{
    ScopedSession state;
    TwoDipoleLine line;
    EXPECT_EQ(RigidityBlocksBefore(line.d0), 0);
    EXPECT_EQ(RigidityBlocksBefore(line.dipole1), 0);
    EXPECT_EQ(RigidityBlocksBefore(line.foil), 1);
    EXPECT_EQ(RigidityBlocksBefore(line.d2), 2);
    line.dipole1->SetEnabled(false);
    EXPECT_EQ(RigidityBlocksBefore(line.d2), 1);
}
