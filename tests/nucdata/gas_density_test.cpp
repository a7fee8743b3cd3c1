// The ideal-gas density of a gas layer from temperature and pressure.
#include "nucdata/gas_density.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(GasDensity, IdealGasWithTheLowestTemperatureBound)
{
    constexpr double kNitrogen_gmol = 28.0134;   // N2
    struct Case { const char* what; double M, T, P, expected_gcm3; };
    const Case cases[] = {
        {"N2 at 20 C and 760 Torr: 1.1646 g/L", kNitrogen_gmol, 293.15, 760.0, 0.0011646},
        {"half the pressure, half the density", kNitrogen_gmol, 293.15, 380.0, 0.0005823},
        {"twice the temperature, half the density", kNitrogen_gmol, 586.3, 760.0, 0.0005823},
        {"no pressure, no density", kNitrogen_gmol, 293.15, 0.0, 0.0},
        {"0 K is taken as 0.1 K", kNitrogen_gmol, 0.0, 760.0, kNitrogen_gmol / 62.36 / 0.1 * 760.0 * 0.001},
        {"below 0 K too", kNitrogen_gmol, -20.0, 760.0, kNitrogen_gmol / 62.36 / 0.1 * 760.0 * 0.001},
        {"argon at 100 Torr", 39.948, 293.15, 100.0, 39.948 / 62.36 / 293.15 * 100.0 * 0.001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 1e-7 g/cm3: the figures above are given to five digits.
        EXPECT_NEAR(GasDensity_gcm3(c.M, c.T, c.P), c.expected_gcm3, 1e-7);
    }
}
