#include "nucdata/coulomb_barriers.h"

#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/nuclear_data_in_force.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {
Celement nucleus(int Z, int A) { return Celement(Z, A - Z, 0, 1); }
} // namespace

TEST(CoulombBarrier, TouchingSpheres)
{
    // 1.438 Z1 Z2 / (1.36 (A1^(1/3) + A2^(1/3)) + 0.5) MeV.
    struct Row { int Z1, A1, Z2, A2; double barrier_MeV; } rows[] = {
        {2, 4, 82, 208, 22.0057}, {1, 1, 82, 208, 11.8891},
        {8, 16, 82, 208, 78.7092}, {92, 238, 92, 238, 701.259},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.barrier_MeV);
        const Celement a = nucleus(row.Z1, row.A1), b = nucleus(row.Z2, row.A2);
        EXPECT_NEAR(CoulombBarrier(a, b), row.barrier_MeV, 1e-5 * row.barrier_MeV);
        EXPECT_DOUBLE_EQ(CoulombBarrier(b, a), CoulombBarrier(a, b));
    }
    EXPECT_EQ(CoulombBarrier(Celement(), nucleus(82, 208)), 0.0);   // the photon feels none
}

TEST(NuclearRadius, EquivalentSharpRadius)
{
    // 1.28 A^(1/3) - 0.76 + 0.8 A^(-1/3) fm.
    struct Row { int Z, A; double R_fm; } rows[] = {{1, 1, 1.32}, {6, 12, 2.5199}, {82, 208, 6.9590}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.A);
        EXPECT_NEAR(NuclearRadius(nucleus(row.Z, row.A)), row.R_fm, 1e-4);
    }
    // Ref: At. Data Nucl. Data Tables 99 (2013) 69; 208Pb charge rms radius
    // 5.5012 fm, a sharp sphere of radius sqrt(5/3) r_rms = 7.10 fm: the droplet radius lies 2 % inside it.
    EXPECT_NEAR(NuclearRadius(nucleus(82, 208)), std::sqrt(5.0 / 3.0) * 5.5012, 0.03 * 7.10);
}

TEST(EvaporationCoulombBarrier, RadiusTermFollowsTheMode)
{
    ScopedSession state;
    ProgramOptionValues& values = state.state().options.values;
    const Celement alpha = nucleus(2, 4), lead = nucleus(82, 206);
    const double S = std::cbrt(4.0) + std::cbrt(206.0);

    // Automatic: d = a0 + a1 A^(1/3) + a2 A^(2/3) of the summed mass, with the [EvapAuto] coefficients.
    const double A13 = std::cbrt(210.0);
    const double dAuto = -0.61392 + 0.44559 * A13 + 0.12008 * A13 * A13;
    EXPECT_NEAR(MassCubeRootPolynomial(210.0), dAuto, 1e-12);
    EXPECT_NEAR(MassCubeRootPolynomial(210.0, 1.0, 2.0, 3.0), 1.0 + 2.0 * A13 + 3.0 * A13 * A13, 1e-12);
    EXPECT_NEAR(EvaporationCoulombBarrier(alpha, lead, 0), 1.44 * 2 * 82 / (1.22 * S + dAuto), 1e-9);

    // Manual: d = R_Evaporation (5.7 fm unless set); the masses enter only through S.
    EXPECT_NEAR(EvaporationCoulombBarrier(alpha, lead, 1), 1.44 * 2 * 82 / (1.22 * S + 5.7), 1e-9);
    values.Evaporation_R_Evaporation = 4.0;
    EXPECT_NEAR(EvaporationCoulombBarrier(alpha, lead, 1), 1.44 * 2 * 82 / (1.22 * S + 4.0), 1e-9);
    EXPECT_DOUBLE_EQ(EvaporationCoulombBarrier(alpha, lead, 1),
                     EvaporationCoulombBarrierWithRadius(alpha, lead, 4.0));

    // Mode -1 follows [Evaporation] "Mode_manual".
    values.Evaporation_Mode_manual = 0;
    EXPECT_EQ(EvaporationCoulombBarrier(alpha, lead, -1), EvaporationCoulombBarrier(alpha, lead, 0));
    values.Evaporation_Mode_manual = 1;
    EXPECT_EQ(EvaporationCoulombBarrier(alpha, lead, -1), EvaporationCoulombBarrier(alpha, lead, 1));
    values.EvapAuto_tunneling_Auto_a0 = 0.0;   // the automatic coefficients are read at each call
    EXPECT_NEAR(MassCubeRootPolynomial(210.0), dAuto + 0.61392, 1e-12);
}

TEST(CoulombTransmissionFactor, OneMinusBarrierOverEcm)
{
    ScopedSession state;
    Compound gold(LayerDefaults{}, 79, 100.0, 1);
    const Celement oxygen = nucleus(8, 16);
    const Celement target(79, gold.IngredientN(0), 0, 1);
    const double V = CoulombBarrier(oxygen, target);
    const double A2 = target.GetAValue();
    const auto energyOf = [&](double Ecm) { return Ecm * (16.0 + A2) / (16.0 * A2); };   // MeV/u

    EXPECT_NEAR(CoulombTransmissionFactor(oxygen, gold, energyOf(2.0 * V)), 0.5, 1e-12);
    EXPECT_NEAR(CoulombTransmissionFactor(oxygen, gold, energyOf(V)), 0.0, 1e-12);   // at the barrier
    EXPECT_EQ(CoulombTransmissionFactor(oxygen, gold, energyOf(0.5 * V)), 0.0);
    EXPECT_EQ(CoulombTransmissionFactor(oxygen, gold, 0.0), 0.0);
    // Only the first element counts: a second one changes nothing.
    Compound mixture(LayerDefaults{}, 79, 100.0, 1);
    mixture.SetIngredientUsed(1, true, true);
    mixture.SetIngredientZ(1, 6, true);
    EXPECT_EQ(CoulombTransmissionFactor(oxygen, mixture, 40.0),
              CoulombTransmissionFactor(oxygen, gold, 40.0));
}
