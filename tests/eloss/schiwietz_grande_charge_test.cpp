#include "eloss/schiwietz_grande_charge.h"

#include "numerics/units.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {
double betaOf(double E_MeVu)
{
    const double gamma = 1.0 + E_MeVu / units::kAmu_MeV;
    return std::sqrt(1.0 - 1.0 / (gamma * gamma));
}
} // namespace

// The mean equilibrium charge never falls as the ion gets faster and never exceeds the nuclear charge, for
// every ion in every target, solid or gas; at 10 GeV/u the ion is bare within 2 %. (The published 2001 fit
// alone gives 48Ca in gold 19.65 at 100 MeV/u and 18.41 at 1 GeV/u, and 12C in gold 3.0 at 1 GeV/u.)
TEST(SchiwietzGrandeCharge, RisesMonotonicallyToTheNuclearCharge)
{
    for (int gas : {0, 1})
        for (int Zt = 1; Zt <= 92; ++Zt)
            for (int Zp = 1; Zp <= 92; ++Zp) {
                double previous = 0.0;
                bool rising = true;
                double fellAt = 0.0;
                for (double E = 0.01; E <= 10000.0; E *= 1.02) {
                    const double q = schiwietzGrandeMeanCharge(Zp, Zt, betaOf(E), gas != 0);
                    if (q < previous * (1.0 - 1e-12) || q > Zp) {
                        rising = false;
                        fellAt = E;
                        break;
                    }
                    previous = q;
                }
                if (!rising)
                    ADD_FAILURE() << "Z " << Zp << " in Z " << Zt << (gas ? " gas" : "") << " falls or exceeds Z at "
                                  << fellAt << " MeV/u";
                else if (previous < 0.98 * Zp)
                    ADD_FAILURE() << "Z " << Zp << " in Z " << Zt << (gas ? " gas" : "") << ": " << previous
                                  << " at 10 GeV/u";
            }
}

// Below 15 MeV/u the charge is the published 2001 fit: x = v/v0 Zp^-0.52 Zt^(-0.019 Zp^-0.52 v/v0) / 1.68,
// X = x^(1 + 1.8/Zp), q = Zp (12 X + X^4) / (0.07/X + 6 + 0.3 X^1/2 + 10.37 X + X^4) (solids; v0 = 2.19e6 m/s),
// evaluated independently for 238U in carbon at 1 MeV/u (x = 0.3520, X = 0.3449, q = 38.32) and 86Kr in gold at
// 10 MeV/u (x = 1.4221, X = 1.4474, q = 30.35): 0.01. Gas targets lower the charge of slow heavy ions (the 2001
// gas fit): uranium at 1 MeV/u in nitrogen gas carries about 25 % less than in carbon.
TEST(SchiwietzGrandeCharge, FollowsThe2001FitAtLowEnergy)
{
    EXPECT_NEAR(schiwietzGrandeMeanCharge(92, 6, betaOf(1.0)), 38.32, 0.01);
    EXPECT_NEAR(schiwietzGrandeMeanCharge(36, 79, betaOf(10.0)), 30.35, 0.01);
    const double gas = schiwietzGrandeMeanCharge(92, 7, betaOf(1.0), true);
    EXPECT_LT(gas, 0.85 * schiwietzGrandeMeanCharge(92, 6, betaOf(1.0)));
    EXPECT_GT(gas, 0.6 * schiwietzGrandeMeanCharge(92, 6, betaOf(1.0)));
}

TEST(SchiwietzGrandeCharge, NoChargeWithoutIonTargetOrVelocity)
{
    EXPECT_EQ(schiwietzGrandeMeanCharge(0, 6, 0.5), 0.0);
    EXPECT_EQ(schiwietzGrandeMeanCharge(92, 0, 0.5), 0.0);
    EXPECT_EQ(schiwietzGrandeMeanCharge(92, 6, 0.0), 0.0);
    EXPECT_EQ(schiwietzGrandeMeanCharge(92, 6, -0.1), 0.0);
}
