#include "reactions/evaporation/abrasion_removal.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

TEST(AbrasionRemovalProbability, Factorials)
{
    EXPECT_EQ(Factorial(-3), 1.0L);
    EXPECT_EQ(Factorial(0), 1.0L);
    EXPECT_EQ(Factorial(1), 1.0L);
    EXPECT_EQ(Factorial(5), 120.0L);
    // 238! (about 1e468) overflows double, not the extended precision.
    EXPECT_NEAR(static_cast<double>(std::log(Factorial(238))), std::lgamma(239.0), 1e-9 * std::lgamma(239.0));
    EXPECT_NEAR(static_cast<double>(InverseBinomial(2, 5)), 1.0 / 10.0, 1e-15);   // C(5, 2) = 10
    EXPECT_EQ(InverseBinomial(0, 7), 1.0L);
    EXPECT_EQ(InverseBinomial(7, 7), 1.0L);
    EXPECT_EQ(InverseBinomial(4, 3), 1.0L);   // k > n
}

TEST(AbrasionRemovalProbability, HypergeometricCases)
{
    struct Row {
        const char* what;
        double A, Z, Ap, Zp, At, Zt;
        double expected;
    };
    const Row rows[] = {
        {"the projectile itself", 238, 92, 238, 92, 9, 4, 1.0},
        // One neutron picked up from 9Be (Nt = 5): P1 = 1, P2 = C(5, 1) / C(9, 1).
        {"one neutron picked up from 9Be", 239, 92, 238, 92, 9, 4, 5.0 / 9.0},
        // Three neutrons from 4He (Nt = 2): C(2, 3) counts as 1, P2 = 1 / C(4, 3).
        {"more neutrons picked up than the target has", 15, 6, 12, 6, 4, 2, 1.0 / 4.0},
        // 12C -> 10B: one proton and one neutron abraded, C(6, 5) C(6, 5) / C(12, 10) = 36 / 66.
        {"12C to 10B", 10, 5, 12, 6, 9, 4, 36.0 / 66.0},
        // 12C -> 10Be: two protons abraded, C(6, 6) C(6, 4) / C(12, 10) = 15 / 66.
        {"12C to 10Be", 10, 4, 12, 6, 9, 4, 15.0 / 66.0},
        // A proton picked up and a neutron abraded: 12C -> 12N on 9Be,
        // C(6, 5) / C(12, 11) x C(4, 1) / C(9, 1).
        {"charge exchange by pick-up", 12, 7, 12, 6, 9, 4, (6.0 / 12.0) * (4.0 / 9.0)},
        // The numbers are truncated to integers.
        {"fractional inputs truncated", 10.9, 5.7, 12.2, 6.9, 9.012, 4.0, 36.0 / 66.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_NEAR(static_cast<double>(AbrasionRemovalProbability(r.A, r.Z, r.Ap, r.Zp, r.At, r.Zt)), r.expected,
                    1e-14);
    }
}

// For every number of nucleons kept the probabilities of the possible prefragments add up to 1
// (Vandermonde's identity), also for uranium, whose binomial coefficients overflow double.
TEST(AbrasionRemovalProbability, PrefragmentsOfOneMassAddUpToOne)
{
    const int Ap = 238, Zp = 92;
    for (int A : {237, 200, 119, 60, 1}) {
        SCOPED_TRACE(A);
        long double sum = 0.0L;
        for (int Z = 0; Z <= A; ++Z)
            if (Z <= Zp && A - Z <= Ap - Zp)
                sum += AbrasionRemovalProbability(A, Z, Ap, Zp, 9, 4);
        EXPECT_NEAR(static_cast<double>(sum), 1.0, 1e-12);
    }
}
