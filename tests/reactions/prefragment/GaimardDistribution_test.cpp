#include "reactions/prefragment/GaimardDistribution.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

// One hole of a 40 MeV deep well falls linearly from the Fermi surface: mean Eh / 3, the 13.3 MeV per
// abraded nucleon of Nucl. Phys. A 531 (1991) 709; the standard deviation of
// that triangle is Eh / sqrt(18) = 9.43 MeV (the ramp ends at 0.001 instead of 0: +0.1 %). The six-hole
// convolution keeps both per hole within 1 %.
TEST(GaimardDistribution, MomentsPerHoleOfAFortyMeVWell)
{
    GaimardDistribution holes(40.0);
    EXPECT_NEAR(holes.meanPerHole(), 13.33, 0.01 * 13.33);
    EXPECT_NEAR(holes.sigmaPerHole(), 40.0 / std::sqrt(18.0), 0.01 * 40.0 / std::sqrt(18.0));
    // Each tabulated convolution: k holes have k times the mean of one, starting at 0.
    for (int k = 0; k < GaimardDistribution::kTabulatedHoles; ++k) {
        SCOPED_TRACE(k + 1);
        distribution h = holes.holes(k);
        EXPECT_EQ(h.GetNumberOfBins(), GaimardDistribution::kBins);
        EXPECT_NEAR(h.Low(), 0.0, 1e-9);
        EXPECT_LE(h.High(), (k + 1) * 40.0 + 1e-9);
        EXPECT_NEAR(h.Mean(), (k + 1) * 13.34, 0.01 * (k + 1) * 13.34);
    }
}

// No hole: a zero-width rectangle at 0.0001 MeV; one and two holes the tables over [0, n Eh]; from three
// holes on a Gaussian of n times the moments per hole. Another depth rebuilds the tables: the moments
// scale with it.
TEST(GaimardDistribution, FillByNumberOfHoles)
{
    GaimardDistribution holes(40.0);
    distribution out(0.0, 1.0, 64);

    holes.Fill(0, 40.0, out);
    EXPECT_NEAR(out.Mean(), 1e-4, 1e-9);
    EXPECT_LT(out.High() - out.Low(), 1e-3);

    holes.Fill(1, 40.0, out);
    EXPECT_EQ(out.GetXMin(), 0.0);
    EXPECT_EQ(out.GetXMax(), 40.0);
    EXPECT_NEAR(out.GetBin(0), 1.0, 1e-9);

    holes.Fill(2, 40.0, out);
    EXPECT_EQ(out.GetXMin(), 0.0);
    EXPECT_EQ(out.GetXMax(), 80.0);
    EXPECT_NEAR(out.Mean(), 2.0 * 13.34, 0.02 * 2.0 * 13.34);

    holes.Fill(3, 40.0, out);
    const double mean = 3.0 * holes.meanPerHole(), sigma = std::sqrt(3.0) * holes.sigmaPerHole();
    EXPECT_NEAR(out.Low(), std::max(mean - 7.0 * sigma, 0.001), 1e-9);
    EXPECT_NEAR(out.High(), mean + 3.0 * sigma, 1e-9);
    EXPECT_NEAR(out.GetBin(out.ArgMax()), 1.0, 0.01);

    const double perHoleAt40 = holes.meanPerHole();
    holes.Fill(5, 20.0, out);
    EXPECT_EQ(holes.holeDepth(), 20.0);
    EXPECT_NEAR(holes.meanPerHole(), perHoleAt40 / 2.0, 1e-6 * perHoleAt40);
}
