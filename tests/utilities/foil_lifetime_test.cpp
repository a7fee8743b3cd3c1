// The stripper-foil models against closed forms and published values: radiative equilibrium, carbon heat
// capacity, atom displacements against the ZBL nuclear stopping, the damage law and the stationary
// sublimation lifetime with its sentinels.
#include "utilities/foil_lifetime.h"

#include "eloss/stopping.h"
#include "numerics/distribution.h"
#include "support/quadrature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zefo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kAr40BareMass_u = 39.9623831 - 18 * 0.00054858;   // AME2020 atomic mass less 18 electrons
constexpr double kCarbonMass_u = 12.0107;

TEST(FoilTemperature, RadiativeEquilibriumOfBothFaces)
{
    struct Case { double P, epsilon, T0, expected, tolerance; const char* what; };
    const Case cases[] = {
        {1.0, 0.8, 293.0, 585.6, 0.05, "(T0^4 + P / (2 eps sigma))^(1/4)"},
        {0.0, 0.8, 293.0, 293.0, 1e-9, "no power: the surroundings"},
        {1.0, 0.0, 293.0, 293.0, 0.0, "no emissivity: T0 (no division by 0)"},
        {1.0, 5e-11, 293.0, 293.0, 0.0, "below 1e-10: T0"},
        {1.0, kNaN, 293.0, 293.0, 0.0, "NaN emissivity: T0"},
        {1.0, 5.0, 293.0, 555.98, 0.01, "emissivity clamped to 1"},
        {-3.0, 0.8, 293.0, 293.0, 1e-9, "negative power does not cool below T0"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(StationaryFoilTemperature(c.P, c.epsilon, c.T0), c.expected, c.tolerance) << c.what;
    EXPECT_DOUBLE_EQ(StationaryFoilTemperature(1.0, 5.0, 293.0), StationaryFoilTemperature(1.0, 1.0, 293.0));
}

TEST(FoilTemperature, HeatingRateVanishesAtTheEquilibrium)
{
    FoilLifetimeSettings settings;
    for (const double P : {0.1, 1.0, 30.0, 500.0}) {
        const double T = StationaryFoilTemperature(P, settings.epsilon, settings.InitialTemperature);
        const double rate = FoilHeatingRate(settings, T, 2e-4, P);
        // Relative to the power's own contribution P / C.
        const double scale = P / (FoilHeatCapacity(settings, T) * 2e-4);
        EXPECT_NEAR(rate / scale, 0.0, 1e-9) << P;
        EXPECT_GT(FoilHeatingRate(settings, T - 1.0, 2e-4, P), 0.0) << P;
        EXPECT_LT(FoilHeatingRate(settings, T + 1.0, 2e-4, P), 0.0) << P;
    }
    EXPECT_EQ(FoilHeatingRate(settings, 800.0, 0.0, 10.0), 0.0);
    EXPECT_EQ(FoilHeatingRate(settings, 800.0, -1e-3, 10.0), 0.0);
    // A heavy foil heats slowly; half the areal density heats twice as fast.
    EXPECT_NEAR(FoilHeatingRate(settings, 293.0, 1e-4, 10.0), 2.0 * FoilHeatingRate(settings, 293.0, 2e-4, 10.0),
                1e-9 * FoilHeatingRate(settings, 293.0, 1e-4, 10.0));
    // Out-of-range settings still give finite rates.
    FoilLifetimeSettings bad = settings;
    bad.epsilon = -2.0;
    bad.heatCapacityMode = 1;
    bad.CapacityConstant = 0.0;
    EXPECT_TRUE(std::isfinite(FoilHeatingRate(bad, 1e12, 1e-4, 10.0)));
}

TEST(FoilHeatCapacity, CarbonPolynomialWithinItsRange)
{
    FoilLifetimeSettings settings;
    struct Case { double T, expected, tolerance; const char* what; };
    const Case cases[] = {
        {293.0, 0.737, 1e-3, "at T0"},
        // Graphite, NIST-JANAF thermochemical tables: cp = 8.517 J/mol/K = 0.709 J/g/K at 298.15 K; the
        // polynomial reads 0.748 there (5.5 %).
        {298.15, 0.709, 0.06 * 0.709, "published graphite value within 6 %"},
        {100.0, 0.737, 1e-3, "below T0: the value at T0"},
        {3973.0, 2.172, 1e-3, "top of the range"},
        {10000.0, 2.172, 1e-3, "above: the value at 3973 K"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(FoilHeatCapacity(settings, c.T), c.expected, c.tolerance) << c.what;
    settings.heatCapacityMode = 1;
    EXPECT_EQ(FoilHeatCapacity(settings, 1500.0), settings.CapacityConstant);
}

TEST(FoilDamage, DisplacementsOfArgonInCarbon)
{
    // 40Ar at 10 MeV/u on carbon with Ed = 25 eV.
    EXPECT_NEAR(DisplacementReducedEnergy(18, kAr40BareMass_u, 10.0, 6, kCarbonMass_u), 7977.0, 1.0);
    EXPECT_NEAR(DisplacementCrossSection(18, kAr40BareMass_u, 10.0, 6, kCarbonMass_u, 25.0), 2.273e-18, 0.002e-18);
    // The displacements count half the nuclear energy loss per Ed: 2 Ed sigma_d is the nuclear stopping,
    // which the energy-loss library computes with the ZBL universal potential (MeV/(mg/cm2)).
    constexpr double kAvogadro = 6.02214076e23;
    for (const double E : {1.0, 10.0}) {
        const double sd = DisplacementCrossSection(18, kAr40BareMass_u, E, 6, kCarbonMass_u, 25.0);
        const double Sn = 2.0 * 25.0 * sd * kAvogadro / kCarbonMass_u * 1e-3 * 1e-6;
        const double zbl = NuclearStopping(18, kAr40BareMass_u, 6, kCarbonMass_u, E);
        EXPECT_NEAR(Sn / zbl, 1.0, 0.015) << E;
    }
}

TEST(FoilDamage, ReducedStoppingFormsAndGuards)
{
    // Exactly 10 takes the low form (1.7 sqrt(eps) (ln eps + 2.72) / (1 + 6.8 eps + 3.4 eps^1.5)).
    EXPECT_NEAR(ReducedNuclearStopping(10.0), 0.152964, 1e-6);
    EXPECT_NEAR(ReducedNuclearStopping(std::nextafter(10.0, 11.0)), std::log(10.0) / 20.0, 1e-9);
    // Below eps = 0.066 the low form is negative: no displacements rather than a negative cross section.
    EXPECT_LT(ReducedNuclearStopping(0.01), 0.0);
    const double slow = DisplacementCrossSection(92, 238.0, 1e-6, 92, 238.0, 25.0);
    EXPECT_GT(DisplacementReducedEnergy(92, 238.0, 1e-6, 92, 238.0), 1e-10);
    EXPECT_LT(DisplacementReducedEnergy(92, 238.0, 1e-6, 92, 238.0), 0.066);
    EXPECT_EQ(slow, 0.0);
    struct Case { int Z1; double M1, E; int Z2; double M2, Ed; const char* what; };
    const Case zeros[] = {
        {18, kAr40BareMass_u, 10.0, 6, kCarbonMass_u, 5e-11, "Ed below 1e-10"},
        {18, kAr40BareMass_u, 10.0, 6, kCarbonMass_u, -25.0, "negative Ed"},
        {18, kAr40BareMass_u, 0.0, 6, kCarbonMass_u, 25.0, "no energy"},
        {0, 1.0, 10.0, 6, kCarbonMass_u, 25.0, "no projectile"},
        {18, kAr40BareMass_u, 10.0, 6, 0.0, 25.0, "massless foil atom"},
    };
    for (const Case& c : zeros)
        EXPECT_EQ(DisplacementCrossSection(c.Z1, c.M1, c.E, c.Z2, c.M2, c.Ed), 0.0) << c.what;
}

TEST(FoilDamage, LifetimeLaw)
{
    EXPECT_NEAR(DamageK1(50.0, -0.07, 18), 14.18, 0.005);
    FoilLifetimeSettings settings;
    EXPECT_NEAR(EffectiveDamageK1(settings, 18), 14.18, 0.005);
    settings.SelectK1 = 0;
    EXPECT_EQ(EffectiveDamageK1(settings, 18), settings.foil_k1);

    // k1 Kd^-1.25 exp(-k2 / T): ten times the rate lives 10^1.25 times shorter.
    const double t1 = RadiationDamageLifetime(50.0, 870.0, 1e-3, 1000.0);
    EXPECT_NEAR(t1, 50.0 * std::pow(1e-3, -1.25) * std::exp(-0.87), 1e-9 * t1);
    EXPECT_NEAR(RadiationDamageLifetime(50.0, 870.0, 1e-2, 1000.0) * std::pow(10.0, 1.25), t1, 1e-9 * t1);
    EXPECT_EQ(RadiationDamageLifetime(50.0, 870.0, 0.0, 1000.0), 0.0);
    EXPECT_EQ(RadiationDamageLifetime(50.0, 870.0, 1e-3, 0.0), 0.0);
    EXPECT_EQ(RadiationDamageLifetime(50.0, 870.0, -1e-3, -1000.0), 0.0);
}

TEST(FoilSublimation, StationaryRateAndSentinels)
{
    EXPECT_EQ(StationarySublimationRate(0.0L, 1e20L, 7.83e10L), 0.0L);
    EXPECT_EQ(StationarySublimationRate(1e-4L, 0.0L, 7.83e10L), 0.0L);
    // Foil at 2500 K: x^2 u = 2500^4.
    const long double u = std::pow(2500.0L, 4) / 1e-8L;
    const long double w = StationarySublimationRate(1e-4L, u, 7.83e10L);
    EXPECT_NEAR(static_cast<double>(w), -7.83e10 * std::exp(-83500.0 / 2500.0) / 50.0, 1e-18);

    FoilLifetimeSettings settings;
    distribution history(0.0, 1.0, 8);
    EXPECT_EQ(StationarySublimationLifetime(settings, 0.0, 200.0, history), kFoilKeepsHalf) << "no thickness";
    EXPECT_EQ(StationarySublimationLifetime(settings, -1e-4, 200.0, history), kFoilKeepsHalf);
    EXPECT_EQ(StationarySublimationLifetime(settings, 1e-4, 1e-3, history), kFoilDoesNotSublimate) << "cold";
    FoilLifetimeSettings dark = settings;
    dark.epsilon = 0.0;
    EXPECT_EQ(StationarySublimationLifetime(dark, 1e-4, 200.0, history), kFoilKeepsHalf) << "no radiation";
    // A foil at 760 K thins so much more slowly as it gets thinner (the rate falls e^45 times down to half
    // the thickness) that half is not reached within 1e15 times its initial thinning time.
    const double P760 = std::pow(760.0, 4) * 2.0 * 0.8 * kFoilStefanBoltzmann / 1.7;
    EXPECT_EQ(StationarySublimationLifetime(settings, 1e-4, P760, history), kFoilKeepsHalf);
    EXPECT_GT(history.GetBin(128), 0.5) << "micron left of 1";
}

TEST(FoilSublimation, HalfTimeBetweenTheRatesAtFullAndHalfThickness)
{
    FoilLifetimeSettings settings;
    const double d = 1e-4;   // 1 micron
    distribution history(0.0, 1.0, 8);
    for (const double T : {2300.0, 2500.0, 2800.0}) {
        // The power that brings the full foil to T with the model's power factor.
        const double P = std::pow(T, 4) * 2.0 * settings.epsilon * kFoilStefanBoltzmann / settings.ZEFOcoef;
        const long double u = (P / d) / (2.0 * d * settings.epsilon * kFoilStefanBoltzmann / settings.ZEFOcoef);
        const double wFull = std::fabs(static_cast<double>(StationarySublimationRate(d, u, settings.alphaStationary)));
        const double wHalf = std::fabs(static_cast<double>(StationarySublimationRate(d / 2, u, settings.alphaStationary)));
        const double t = StationarySublimationLifetime(settings, d, P, history);
        EXPECT_GE(t, d / (2.0 * wFull)) << T;
        EXPECT_LE(t, d / (2.0 * wHalf)) << T;
        // The history: 128 bins over 17 decades from 0.01 x the thinning time, in micron, never negative.
        ASSERT_EQ(history.GetNumberOfBins(), 128);
        EXPECT_NEAR(history.GetXMax() - history.GetXMin(), 17.0, 1e-9);
        EXPECT_NEAR(std::pow(10.0, history.GetXMin()), 0.01 * d / wFull, 1e-9 * d / wFull);
        // The foil starts thinning at 0: at 0.01 x the thinning time it has lost just under 1 %.
        EXPECT_GT(history.GetBin(0), 0.99);
        EXPECT_LT(history.GetBin(0), 0.991);
        for (int i = 1; i <= 128; ++i) {
            EXPECT_LE(history.GetBin(i), history.GetBin(i - 1)) << T << " bin " << i;
            EXPECT_GE(history.GetBin(i), 0.0);
        }
    }
}

// The time to half the thickness and the thickness history against the exact solution of the model's own
// law dx/dt = -alpha exp(-83500 / T) / sqrt(T), T = T0 (x / d)^(1/2): t(x) is the integral of dx / |rate|
// from x to d, done here by Simpson's rule on 2000 intervals.
TEST(FoilSublimation, LifetimeAndHistoryFollowTheRateLawExactly)
{
    const FoilLifetimeSettings settings;
    const auto timeTo = [&](double x, double d, double T0) {
        const auto inverseRate = [&](double xi) {
            const double T = T0 * std::sqrt(xi / d);
            return std::sqrt(T) * std::exp(83500.0 / T) / settings.alphaStationary;
        };
        return test::Simpson(inverseRate, x, d, 2000);
    };
    struct Row {
        double d_cm, T0_K;
    };
    const Row rows[] = {{1e-4, 2000.0}, {1e-4, 2500.0}, {1e-4, 3000.0}, {1e-4, 3500.0},
                        {1e-5, 2000.0}, {1e-5, 2500.0}, {1e-5, 3000.0}, {1e-5, 3500.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.T0_K);
        SCOPED_TRACE(row.d_cm);
        // The lost power that brings the full foil to T0 with the model's power factor (3000 K: 432.254 W/cm2).
        const double P = std::pow(row.T0_K, 4) * 2.0 * settings.epsilon * kFoilStefanBoltzmann / settings.ZEFOcoef;
        distribution history(0.0, 1.0, 8);
        const double t = StationarySublimationLifetime(settings, row.d_cm, P, history);
        const double exact = timeTo(0.5 * row.d_cm, row.d_cm, row.T0_K);
        EXPECT_NEAR(t, exact, 1e-6 * exact);
        // Every bin whose foil has thinned noticeably but kept a tenth: its time is the time to its thickness.
        int checked = 0;
        for (int i = 0; i <= history.GetNumberOfBins(); ++i) {
            const double x_cm = history.GetBin(i) * 1e-4;
            if (x_cm > 0.98 * row.d_cm || x_cm < 0.1 * row.d_cm)
                continue;
            const double ti = std::pow(10.0, history.GetX(i));
            EXPECT_NEAR(timeTo(x_cm, row.d_cm, row.T0_K), ti, 1e-5 * ti) << "bin " << i;
            ++checked;
        }
        EXPECT_GT(checked, 3);
    }
    // 3000 K and 1 micron, the figure of the calculator's default beam: 204.6 s.
    distribution history(0.0, 1.0, 8);
    EXPECT_NEAR(StationarySublimationLifetime(settings, 1e-4, 432.254, history), 204.6, 0.05);
}

TEST(FoilSublimation, PulsedRate)
{
    FoilLifetimeSettings settings;
    EXPECT_NEAR(PulsedSublimationRate(settings, 2500.0), -5.0717e-6, 0.0001e-6);
    EXPECT_EQ(PulsedSublimationRate(settings, 0.5), PulsedSublimationRate(settings, 1.0));
    EXPECT_EQ(PulsedSublimationRate(settings, -40.0), PulsedSublimationRate(settings, 1.0));
    EXPECT_TRUE(std::isfinite(PulsedSublimationRate(settings, kNaN)));
    settings.alphaPulsed = 0.0;
    EXPECT_EQ(PulsedSublimationRate(settings, 3000.0), 0.0);
}

TEST(FoilSettings, StartValuesAndStepBudgets)
{
    const FoilLifetimeSettings s;
    EXPECT_EQ(s.plotMode, 1);
    EXPECT_EQ(s.SelectK1, 1);
    EXPECT_EQ(s.epsilon, 0.8);
    EXPECT_EQ(s.procent, 90.0);
    struct Case { int mode, N; };
    for (const Case c : {Case{0, 1000}, Case{1, 10000}, Case{2, 100000}, Case{3, 1000000}, Case{4, 10000000},
                         Case{-3, 1000}, Case{9, 10000000}})
        EXPECT_EQ(FoilStepBudget(c.mode), c.N) << c.mode;
    EXPECT_EQ(FoilPowerFactor(50.0), 10.0);
    EXPECT_EQ(FoilPowerFactor(-1.0), 0.1);
    EXPECT_EQ(FoilEmissivity(1.5), 1.0);
}

} // namespace
} // namespace zefo
