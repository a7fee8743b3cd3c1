#include "utilities/msp144.h"

#include <gtest/gtest.h>

namespace zefo {
namespace {

TEST(MSP144, FieldCoefficientFollowsTheMeasuredTable)
{
    struct Case { double B, k; };
    const Case cases[] = {
        {0.3, 13.15},   // flat start of the table
        {1.0, 12.6},    // on a table point
        {0.8, 12.965},
        {2.0, 9.9},
        {3.5, 5.85},    // straight line through (2, 9.9) and (5, 1.8)
        {5.0, 1.8},
        {6.0, 0.1},     // the line goes below 0.1 past 5.6 T
        {-1.0, 13.15},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(MSP144FieldCoefficient(c.B), c.k, 1e-9) << c.B;
    // Between table points the parabola stays between its neighbours.
    const double k = MSP144FieldCoefficient(1.05);
    EXPECT_LT(k, 12.6);
    EXPECT_GT(k, 12.34);
}

TEST(MSP144, EnergyDistanceAndFieldAreOneRelation)
{
    EXPECT_NEAR(MSP144EnergyPerNucleon(1.0, 1.0, 1.0, 1.0), 12.6, 1e-9);
    EXPECT_DOUBLE_EQ(MSP144EnergyPerNucleon(1.0, 0.0, 1.0, 1.0), 1e-7);

    // An ion of mass 100 at charge 20: energy from (B, X), then X and B back from the energy.
    const double B = 1.234, X = 2.4, Q = 20.0, M = 100.0;
    const double E = MSP144EnergyPerNucleon(B, X, Q, M);
    EXPECT_NEAR(MSP144Distance(B, E, Q, M), X, 1e-9);
    const MSP144FieldSearch search = MSP144FindField(E, X, Q, M);
    EXPECT_TRUE(search.converged);
    EXPECT_NEAR(search.field, B, 1e-4);
    // Below the starting field as well.
    const double low = MSP144EnergyPerNucleon(0.57, X, Q, M);
    EXPECT_NEAR(MSP144FindField(low, X, Q, M).field, 0.57, 1e-4);
}

TEST(MSP144, FieldSearchOutOfReachStopsWithTheBestField)
{
    // An energy so large that its spacing in double precision exceeds the tolerance: no field matches it.
    const double E = 1e16, X = 1.0, Q = 1e6, M = 1.0;
    const MSP144FieldSearch search = MSP144FindField(E, X, Q, M);
    EXPECT_FALSE(search.converged);
    EXPECT_EQ(search.halvings, 200);
    EXPECT_NEAR(MSP144EnergyPerNucleon(search.field, X, Q, M) / E, 1.0, 1e-9);
}

TEST(MSP144, ChannelCalibration)
{
    MSP144Calibration cal;   // channel 100 at 2.23 m, channel 1000 at 2.42 m
    EXPECT_NEAR(MSP144ChannelsToMetres(cal, 100.0), 2.23, 1e-12);
    EXPECT_NEAR(MSP144ChannelsToMetres(cal, 1000.0), 2.42, 1e-12);
    EXPECT_NEAR(MSP144MetresToChannels(cal, 2.325), 550.0, 1e-9);
    EXPECT_NEAR(MSP144MetresToChannels(cal, MSP144ChannelsToMetres(cal, 321.0)), 321.0, 1e-9);

    // X1 = X2: the span is taken as 0.01 channel.
    MSP144Calibration same{0.19, 2.23, 100.0, 100.0};
    EXPECT_NEAR(MSP144ChannelsToMetres(same, 101.0), 0.19 / 0.01 + 2.23, 1e-9);
    EXPECT_NEAR(MSP144MetresToChannels(same, 2.23 + 0.19), 100.01, 1e-9);

    // A = 0 is stored as 0.01 by the first conversion to channels.
    MSP144Calibration flat{0.0, 2.0, 0.0, 100.0};
    EXPECT_NEAR(MSP144MetresToChannels(flat, 2.005), 50.0, 1e-9);
    EXPECT_DOUBLE_EQ(flat.a, 0.01);

    struct Case { double x; bool out; };
    const Case cases[] = {{2.2, true}, {2.23, false}, {2.3, false}, {2.42, false}, {2.43, true}};
    for (const Case& c : cases)
        EXPECT_EQ(MSP144OutOfRange(cal, c.x), c.out) << c.x;
}

TEST(MSP144, GasPressureScalesTheThicknessAtAtmosphere)
{
    EXPECT_NEAR(MSP144StoppingPressure(1.0, 2.0), 380.0, 1e-12);
    EXPECT_NEAR(MSP144StoppingPressure(2.0, 2.0), 760.0, 1e-12);
    EXPECT_NEAR(MSP144StoppingPressure(1.0, 0.0), 760.0 * 1e10, 1.0);
}

} // namespace
} // namespace zefo

namespace zefo {
namespace {

TEST(MSP144, SettingComputesTheQuantityOfItsMode)
{
    // A proton-like ion of mass 1 at charge 1: B 1 T and X 1 m land 12.6 MeV/u; the other two modes give
    // back the field and the distance they started from.
    MSP144Setting s;
    s.mode = MSP144Setting::kEnergy;
    s.field = 1.0;
    s.distance = 1.0;
    s.Calculate(1.0, 1.0);
    EXPECT_NEAR(s.energy, 12.6, 1e-9);

    s.mode = MSP144Setting::kField;
    s.field = 3.0;   // forgotten: the search starts from 1 T
    s.Calculate(1.0, 1.0);
    EXPECT_TRUE(s.converged);
    EXPECT_NEAR(s.field, 1.0, 1e-4);

    s.mode = MSP144Setting::kDistance;
    s.distance = 0.0;
    s.Calculate(1.0, 1.0);
    EXPECT_NEAR(s.distance, 1.0, 1e-4);

    // Out of reach: the best field, marked as not converged; the next computation of another mode clears it.
    s.mode = MSP144Setting::kField;
    s.energy = 1e16;
    s.Calculate(1e6, 1.0);
    EXPECT_FALSE(s.converged);
    s.mode = MSP144Setting::kEnergy;
    s.Calculate(1.0, 1.0);
    EXPECT_TRUE(s.converged);
}

} // namespace
} // namespace zefo
