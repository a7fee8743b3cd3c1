#include "beamline/line_in_force.h"
#include "transport/CalculationState.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "reactions/fission/FissionCompare.h"
#include "session/Session.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(FissionKeyOfMechanism, OneKeyPerFissionCacheTakenFromTheSession)
{
    ScopedSession state;
    Session& s = state.state();
    s.lineSetup.projectile->SetZNQ(92, 146, 92);
    s.lineSetup.projectile->SetEnergy(950.0);
    CurrentBeamLine().TargetBlock()->Material().SetThickness(700.0, 1);
    CalculationState& c = s.calculation;
    const FissionKeyInputs inputs = FissionKeyInputsOf(s.options, s.nuclear);

    // Mechanisms without fission have no key and make none.
    for (int mechanism : {0, 1, 7, 9, 11, -1, 12})
        EXPECT_EQ(FissionKeyOfMechanism(c, mechanism, inputs), nullptr) << mechanism;
    for (const auto& key : c.reactionCaches.fissionKeys)
        EXPECT_FALSE(key);

    // The first call makes the key from the beam and target of the inputs; later calls return the same key.
    FissionCompare* coulomb = FissionKeyOfMechanism(c, 3, inputs);
    ASSERT_NE(coulomb, nullptr);
    EXPECT_EQ(coulomb->GetProjectileA(), 238);
    EXPECT_EQ(coulomb->GetBeamEnergy(), 950.0);
    EXPECT_EQ(coulomb->GetThickness(), 700.0);
    EXPECT_EQ(FissionKeyOfMechanism(c, 3, inputs), coulomb);
    EXPECT_EQ(c.reactionCaches.fissionKeys[kCoulombFissionCache].get(), coulomb);

    // The set-up makes the other four and keeps the one that exists; each abrasion-fission region has its
    // own key.
    coulomb->MarkStale();
    MakeFissionKeys(c, inputs);
    EXPECT_EQ(FissionKeyOfMechanism(c, 3, inputs), coulomb);
    EXPECT_EQ(coulomb->GetProjectileA(), -239);
    const FissionCompare* low = FissionKeyOfMechanism(c, 4, inputs);
    const FissionCompare* middle = FissionKeyOfMechanism(c, 5, inputs);
    const FissionCompare* high = FissionKeyOfMechanism(c, 6, inputs);
    const FissionCompare* fusion = FissionKeyOfMechanism(c, 2, inputs);
    ASSERT_TRUE(low && middle && high && fusion);
    EXPECT_TRUE(low != middle && middle != high && low != high && fusion != coulomb);
    for (const auto& key : c.reactionCaches.fissionKeys)
        EXPECT_TRUE(key);
}
