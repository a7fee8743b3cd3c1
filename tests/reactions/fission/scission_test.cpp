// The Coulomb energy of two fragments at scission from the Wilkins systematics.
#include "reactions/fission/scission.h"

#include "nucdata/Celement.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(WilkinsTKE, ClosedFormOfTwoFragmentsAndNothingWithoutCharge)
{
    // 1.44 Z1 Z2 / (R1 + R2 + 2), R = 1.16 A^(1/3) (1 + 0.625 x 2/3) fm, evaluated by hand.
    struct Row { int Z1, N1, Z2, N2; double tke_MeV; } rows[] = {
        {50, 82, 42, 62, 167.11502741445503},   // 132Sn + 104Mo
        {46, 72, 46, 72, 168.15275445213913},   // symmetric split of 236U
        {2, 2, 90, 142, 17.62508702802454},     // alpha + 232Th: the light side counts as much
        {0, 1, 92, 143, 0.0},                   // a neutron has no charge
        {92, 143, 0, 0, 0.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.Z1 << "," << r.N1 << " + " << r.Z2 << "," << r.N2);
        const Celement f1(r.Z1, r.N1, r.Z1, 0), f2(r.Z2, r.N2, r.Z2, 0);
        EXPECT_NEAR(WilkinsTKE(f1, f2), r.tke_MeV, 1e-12);
        EXPECT_NEAR(WilkinsTKE(f2, f1), r.tke_MeV, 1e-12);
    }
}

TEST(WilkinsTKE, SymmetricUraniumSplitNearTheMeasuredMeanTKE)
{
    // Ref: Phys. Rev. C 31 (1985) 1550; <TKE> = 0.1189 Z^2/A^(1/3)
    // + 7.3 MeV gives 170.1 MeV for 236U. The scission model has no shell terms: within 3 %.
    const Celement half(46, 72, 46, 0);
    EXPECT_NEAR(WilkinsTKE(half, half), 170.1, 0.03 * 170.1);
}
