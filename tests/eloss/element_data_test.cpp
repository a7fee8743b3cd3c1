#include "eloss/element_data.h"

#include <gtest/gtest.h>

using namespace zefo;

namespace {
// Ideal gas at 760 Torr and 293.15 K, mol/cm3: P / (R T) with R = 8.314462618 J/(mol K) (CODATA 2018).
constexpr double kMolesPerCm3 = 101325.0 / (8.314462618 * 293.15) * 1e-6;
} // namespace

TEST(ElementData, PublishedValues)
{
    // Weights: CIAAW 2013 (conventional values for interval elements); Tc: atomic mass of 98Tc.
    // Densities: NIST (solids), ZBL 1985 (condensed gases). I: ICRU Report 37 (1984) / NIST, graphite from
    // ICRU Report 90 (2016), 81 eV.
    struct Row { int Z; double mass_u, density_gcm3, meanExcitation_eV; } rows[] = {
        {1, 1.008, 0.0715, 19.2},      {6, 12.011, 1.70, 81.0},     {13, 26.9815385, 2.699, 166.0},
        {14, 28.085, 2.33, 173.0},     {29, 63.546, 8.96, 322.0},   {43, 97.9072124, 11.5, 428.0},
        {47, 107.8682, 10.5, 470.0},   {79, 196.966569, 19.32, 790.0}, {82, 207.2, 11.35, 823.0},
        {92, 238.02891, 18.95, 890.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Z);
        const ElementData* data = FindElementData(row.Z);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->Z, row.Z);
        EXPECT_NEAR(data->mass_u, row.mass_u, 1e-6 * row.mass_u);
        EXPECT_NEAR(data->density_gcm3, row.density_gcm3, 0.01 * row.density_gcm3);   // tables differ by < 1 %
        EXPECT_DOUBLE_EQ(data->meanExcitation_eV, row.meanExcitation_eV);
    }
}

TEST(ElementData, GasDensitiesAtRoomConditions)
{
    // Measured densities at 20 degC and 1 atm (CRC Handbook): N2 1.165, O2 1.331, Ar 1.662, Xe 5.46 g/L.
    struct Row { int Z; double gas_gcm3; } rows[] = {{7, 1.165e-3}, {8, 1.331e-3}, {18, 1.662e-3}, {54, 5.46e-3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Z);
        EXPECT_TRUE(FindElementData(row.Z)->gas);
        EXPECT_NEAR(ElementGasDensity_gcm3(row.Z), row.gas_gcm3, 0.01 * row.gas_gcm3);
    }
    // Elements that are not gases get the ideal gas of their vapour: monatomic lithium, diatomic iodine.
    EXPECT_FALSE(FindElementData(3)->gas);
    EXPECT_NEAR(ElementGasDensity_gcm3(3), 6.94 * kMolesPerCm3, 1e-6 * ElementGasDensity_gcm3(3));
    EXPECT_NEAR(ElementGasDensity_gcm3(53), 2 * 126.90447 * kMolesPerCm3, 1e-6 * ElementGasDensity_gcm3(53));
}

TEST(ElementData, EveryRowIsPlausible)
{
    for (int Z = 1; Z <= kElementDataMaxZ; ++Z) {
        SCOPED_TRACE(Z);
        const ElementData* data = FindElementData(Z);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->Z, Z);
        EXPECT_GE(data->mass_u, Z);             // never lighter than its protons (1H: 1.008)
        EXPECT_LE(data->mass_u, 3.0 * Z + 1);
        EXPECT_GT(data->gasDensity_gcm3, 0.0);
        EXPECT_LT(data->gasDensity_gcm3, 0.02);
        if (Z <= 98) {
            EXPECT_GT(data->meanExcitation_eV, 0.0);
            if (Z != 86) {   // radon: no condensed density is tabulated
                EXPECT_GT(data->density_gcm3, data->gasDensity_gcm3 * 50);
            }
        }
    }
}

TEST(ElementData, OutsideTheTable)
{
    for (int Z : {-1, 0, kElementDataMaxZ + 1}) {
        SCOPED_TRACE(Z);
        EXPECT_EQ(FindElementData(Z), nullptr);
        EXPECT_EQ(ElementMass_u(Z), 0.0);
        EXPECT_EQ(ElementDensity_gcm3(Z), 0.0);
        EXPECT_EQ(ElementGasDensity_gcm3(Z), 0.0);
        EXPECT_EQ(ElementMeanExcitation_eV(Z), 0.0);
    }
    EXPECT_EQ(ElementDensity_gcm3(100), 0.0);   // fermium: not known
    EXPECT_GT(ElementMass_u(118), 290.0);
}
