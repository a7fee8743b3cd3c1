#include "reactions/kinematics/ReactionCinematiqueDistribution.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(ReactionCinematiqueDistribution, RateFactorsStartAtOneAtomPerCm2AndUnitIntensity)
{
    const ReactionCinematiqueDistribution kinematics;
    EXPECT_EQ(kinematics.GetAtomsPerMillibarn(), 1e-27);
    EXPECT_EQ(kinematics.GetBeamIntensity(), 1.0);
}

TEST(ReactionCinematiqueDistribution, RateFactorsAreStoredWithoutCheck)
{
    // What the Rutherford distribution and the kinematics calculator pass, and values a damaged
    // document may hold: every value is kept as given.
    const double values[] = {2.3e-5, 6.24e9, 0.0, -1.0, -4.5e-3};
    for (double v : values) {
        SCOPED_TRACE(v);
        ReactionCinematiqueDistribution kinematics;
        kinematics.SetAtomsPerMillibarn(v);
        kinematics.SetBeamIntensity(-v);
        EXPECT_EQ(kinematics.GetAtomsPerMillibarn(), v);
        EXPECT_EQ(kinematics.GetBeamIntensity(), -v);
    }
}
