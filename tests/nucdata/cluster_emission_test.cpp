#include "nucdata/cluster_emission.h"

#include "nucdata/Celement.h"
#include "session/Session.h"
#include "support/nuclear_data_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

TEST(DecayEnergyState, BoundOpenUnbound)
{
    EXPECT_EQ(DecayEnergyState(-0.1, -20.0), DecayEnergy::Bound);
    EXPECT_EQ(DecayEnergyState(0.0, -20.0), DecayEnergy::Open);
    EXPECT_EQ(DecayEnergyState(8.9, -17.0), DecayEnergy::Open);
    EXPECT_EQ(DecayEnergyState(30.0, 0.0), DecayEnergy::Unbound);
}

TEST(ClusterEmissionHalfLife, CarbonFourteenFromRadium223)
{
    // 223Ra -> 14C + 209Pb (Q about 31.8 MeV, AME2016) through the series code at r0 = 1.02 fm: log10 T/s =
    // 14.18 for the single-particle estimate (measured 15.04, with a spectroscopic factor below 1).
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    const NuclearData& data = masses.state().nuclear;
    s_option option = masses.state().options.option;
    option.ClusterEmission_Code = 1;
    option.ClusterEmission_Radius = 1.02;
    const Celement radium("223Ra"), carbon("14C");
    const ClusterEmission split = ClusterEmissionHalfLife(data, option, radium, carbon, 0.0);
    ASSERT_TRUE(split.valid);
    EXPECT_EQ(split.residueZ, 82);
    EXPECT_EQ(split.residueN, 127);
    EXPECT_NEAR(split.Q_MeV, 31.83, 0.02);
    EXPECT_EQ(split.state, DecayEnergy::Open);
    ASSERT_TRUE(split.hasHalfLife());
    EXPECT_NEAR(split.log10HalfLife_s, 14.18, 0.05);

    // A far channel radius (rho about 93) computes too, and a larger radius lowers the barrier.
    option.ClusterEmission_Radius = 2.5;
    const ClusterEmission far = ClusterEmissionHalfLife(data, option, radium, carbon, 0.0);
    ASSERT_TRUE(far.hasHalfLife());
    EXPECT_TRUE(std::isfinite(far.log10HalfLife_s));
    EXPECT_LT(far.log10HalfLife_s, split.log10HalfLife_s);

    // The excitation energy adds to Q and shortens the half-life; a radius of 0 gives none.
    option.ClusterEmission_Radius = 1.02;
    const ClusterEmission excited = ClusterEmissionHalfLife(data, option, radium, carbon, 2.0);
    EXPECT_NEAR(excited.Q_MeV - split.Q_MeV, 2.0, 1e-9);
    EXPECT_LT(excited.log10HalfLife_s, split.log10HalfLife_s);
    option.ClusterEmission_Radius = 0.0;
    const ClusterEmission refused = ClusterEmissionHalfLife(data, option, radium, carbon, 0.0);
    EXPECT_FALSE(refused.hasHalfLife());
    EXPECT_EQ(refused.log10HalfLife_s, -777);
}

TEST(ClusterEmissionHalfLife, SplitsWithoutAResidueOrAboveTheBarrier)
{
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    const NuclearData& data = masses.state().nuclear;
    const s_option& option = masses.state().options.option;
    // 12C from a parent of Z <= 6 leaves no residue: counted unbound (Q 2, CB 1), nothing computed.
    const ClusterEmission none =
        ClusterEmissionHalfLife(data, option, Celement("12C"), Celement("12C"), 0.0);
    EXPECT_FALSE(none.valid);
    EXPECT_EQ(none.state, DecayEnergy::Unbound);
    EXPECT_FALSE(none.hasHalfLife());
    // A large excitation energy lifts Q above the barrier: unbound, no half-life.
    const ClusterEmission hot =
        ClusterEmissionHalfLife(data, option, Celement("223Ra"), Celement("14C"), 40.0);
    EXPECT_TRUE(hot.valid);
    EXPECT_EQ(hot.state, DecayEnergy::Unbound);
    EXPECT_FALSE(hot.hasHalfLife());
    // 4He from 56Fe is bound against the split.
    const ClusterEmission bound =
        ClusterEmissionHalfLife(data, option, Celement("56Fe"), Celement("4He"), 0.0);
    EXPECT_EQ(bound.state, DecayEnergy::Bound);
    EXPECT_FALSE(bound.hasHalfLife());
}
