// The foil lifetime calculation for one beam and foil (spot, time structure, powers, lifetimes, step
// plan) and the pulsed-beam simulation run on it: its plateau, its early ends, the user's break key and
// the refusal of a plan it cannot walk.
#include "utilities/foil_lifetime_calculation.h"
#include "utilities/pulsed_beam.h"

#include "platform/user_hooks.h"
#include "utilities/foil_lifetime.h"
#include "foil_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace zefo {
namespace {

TEST(FoilLifetimeCalculation, PowersLifetimesAndDutyFactorOfOneBeam)
{
    FoilLifetimeSettings settings;
    const FoilBeamInputs in = test::ArgonThroughCarbon();
    const FoilLifetimeCalculation c = test::CalculatedFoil(settings, in);
    ASSERT_TRUE(c.complete());
    EXPECT_EQ(c.dutyFactor, 1.0);
    // 3.979 puA/cm2 at the centre: 1591.5 W/cm2 of beam, 1 % of it lost in the foil.
    EXPECT_NEAR(c.powerDensity, 1591.5, 1.0);
    EXPECT_NEAR(c.powerLost, 15.915, 0.01);
    EXPECT_NEAR(c.particleFluxDensity, 3.979 * 6.2415e12, 0.002 * 6.2415e12);
    EXPECT_NEAR(c.k1Effective, 14.18, 0.005);
    const double sd = DisplacementCrossSection(18, 39.9524, 10.0, 6, 12.0107, 25.0);
    EXPECT_NEAR(c.displacementRate, c.particleFluxDensity * sd, 1e-12 * c.displacementRate);
    EXPECT_NEAR(c.warmUpTemperature, StationaryFoilTemperature(c.powerLost, 0.8, 293.0), 1e-9);
    EXPECT_NEAR(c.damageLifetime,
                RadiationDamageLifetime(c.k1Effective, 870.0, c.displacementRate, c.warmUpTemperature),
                1e-9 * c.damageLifetime);
    EXPECT_GT(c.damageLifetime, 0.0);
    // Rise: 1 K at the initial heating rate; cooling and plateau at the warm-up temperature.
    EXPECT_NEAR(c.riseTime, 1.0 / FoilHeatingRate(settings, 293.0, 2e-4, c.powerLost), 1e-9 * c.riseTime);
    EXPECT_GT(c.coolingTime, 0.0);
    EXPECT_GT(c.plateauTime, 0.0);

    // A tenth of the time on target: a tenth of the displacements, a cooler foil, a longer life.
    settings.fluxStructure = 1;
    settings.PulseDuration = 0.02;
    const FoilLifetimeCalculation pulsed = test::CalculatedFoil(settings, in);
    EXPECT_NEAR(pulsed.dutyFactor, 0.1, 1e-12);
    EXPECT_NEAR(pulsed.displacementRate, 0.1 * c.displacementRate, 1e-9 * c.displacementRate);
    EXPECT_NEAR(pulsed.warmUpTemperature, StationaryFoilTemperature(0.1 * c.powerLost, 0.8, 293.0), 1e-9);
    EXPECT_GT(pulsed.damageLifetime, c.damageLifetime);

    // No current: no powers, no displacements, no inf or NaN anywhere.
    FoilBeamInputs dark = in;
    dark.current_pnA = 0.0;
    const FoilLifetimeCalculation none = test::CalculatedFoil(FoilLifetimeSettings{}, dark);
    EXPECT_EQ(none.powerDensity, 0.0);
    EXPECT_EQ(none.displacementRate, 0.0);
    EXPECT_EQ(none.damageLifetime, 0.0);
    EXPECT_NEAR(none.warmUpTemperature, 293.0, 1e-9);
    EXPECT_TRUE(std::isfinite(none.riseTime) && std::isfinite(none.plotRange));

    // A Gaussian spot without radius stops the calculation after the spot.
    FoilBeamInputs pointlike = in;
    pointlike.halfX_mm = 0.0;
    EXPECT_FALSE(test::CalculatedFoil(FoilLifetimeSettings{}, pointlike).complete());
}

TEST(FoilLifetimeCalculation, StationarySublimationUsesTheFoilThickness)
{
    FoilLifetimeSettings settings;
    FoilBeamInputs in = test::ArgonThroughCarbon();
    in.energyAfterFoil_MeVu = 8.0;   // 20 % lost: about 318 W/cm2, 2800 K with the power factor
    const FoilLifetimeCalculation c = test::CalculatedFoil(settings, in);
    EXPECT_GT(c.sublimationLifetime, 0.0);
    distribution history(0.0, 1.0, 8);
    EXPECT_DOUBLE_EQ(c.sublimationLifetime, StationarySublimationLifetime(settings, 1e-4, c.powerLost, history));
    EXPECT_NEAR(c.thicknessHistory.GetBin(0), 1.0, 0.01);   // micron: the 1 micron foil at its first time

    in.foilThickness_mm = 0.0;
    EXPECT_EQ(test::CalculatedFoil(settings, in).sublimationLifetime, kFoilKeepsHalf) << "no foil: INF, not a division by 0";
}

TEST(FoilPulseStructure, ReductionToPulseRateAndDutyFactor)
{
    // A uniform ellipse of half width 20 pi mm: 0.02 s to cross at 20 cm and 5 Hz.
    constexpr double kHalfWidthFor20ms = 20.0 * M_PI;
    struct Case {
        int structure;
        double pulse, rate, radius, frequency, halfX;
        double reducedPulse, reducedRate, duty;
        const char* what;
    };
    const Case cases[] = {
        {0, 0.01, 5.0, 20.0, 5.0, 2.0, 0.0, 0.0, 1.0, "stationary beam"},
        {1, 0.01, 5.0, 20.0, 5.0, 2.0, 0.01, 5.0, 0.05, "pulsed"},
        {1, 0.01, 0.0, 20.0, 5.0, 2.0, 0.01, 1.0, 0.01, "no repetition rate: taken as 1 per second"},
        {1, 0.5, 5.0, 20.0, 5.0, 2.0, 0.5, 5.0, 1.0, "pulse longer than the period: continuous"},
        {2, 0.01, 5.0, 20.0, 5.0, kHalfWidthFor20ms, 0.02, 5.0, 0.1, "rotating target"},
        {2, 0.01, 5.0, 20.0, 5.0, 1000.0, 0.2, 5.0, 1.0, "passage longer than the rotation period"},
        {3, 0.01, 5.0, 20.0, 5.0, kHalfWidthFor20ms, 0.01, 0.5, 0.005, "pulsed on rotating: 0.05 x 0.1"},
        {1, -0.01, 5.0, 20.0, 5.0, 2.0, 0.0, 5.0, 1e-20, "negative pulse counts as 0"},
    };
    for (const Case& k : cases) {
        FoilLifetimeSettings s;
        s.beamShape = kFoilSpotEllipse;
        s.fluxStructure = k.structure;
        s.PulseDuration = k.pulse;
        s.RepetitionFrequency = k.rate;
        s.RotationTargetRadius = k.radius;
        s.RotationTargetFrequency = k.frequency;
        FoilBeamInputs in = test::ArgonThroughCarbon();
        in.halfX_mm = k.halfX;
        const FoilLifetimeCalculation c = test::CalculatedFoil(s, in);
        EXPECT_NEAR(c.reducedPulseLength, k.reducedPulse, 1e-12) << k.what;
        EXPECT_NEAR(c.reducedRate, k.reducedRate, 1e-12) << k.what;
        EXPECT_NEAR(c.dutyFactor, k.duty, 1e-12 * k.duty) << k.what;
    }
}

TEST(FoilPulseStructure, BeamOnFromPhaseZeroToThePulseLength)
{
    FoilLifetimeSettings s;
    s.fluxStructure = 1;   // 0.01 s at 5 Hz
    const FoilLifetimeCalculation c = test::CalculatedFoil(s, test::ArgonThroughCarbon());
    struct Case { double t; bool on; };
    for (const Case k : {Case{0.0, true}, Case{0.005, true}, Case{0.01, true}, Case{0.0100001, false},
                         Case{0.1, false}, Case{0.2, true}, Case{0.209, true}, Case{0.2101, false},
                         Case{1.0, true}})
        EXPECT_EQ(c.IsBeamOn(k.t), k.on) << k.t;

    const FoilLifetimeCalculation continuous = test::CalculatedFoil(FoilLifetimeSettings{}, test::ArgonThroughCarbon());
    EXPECT_TRUE(continuous.IsBeamOn(0.1));
    EXPECT_TRUE(continuous.IsBeamOn(123.456));
}

TEST(FoilStepPlan, ContinuousBeamHeatsThenHoldsThePlateau)
{
    struct Case { int mode, heating, plateau; };
    for (const Case k : {Case{0, 500, 500}, Case{1, 2500, 7500}, Case{2, 2500, 97500}}) {
        FoilLifetimeSettings s;
        s.plotMode = k.mode;
        const FoilLifetimeCalculation c = test::CalculatedFoil(s, test::ArgonThroughCarbon());
        EXPECT_EQ(c.segmentCount[0], k.heating) << k.mode;
        EXPECT_EQ(c.segmentCount[1], k.plateau) << k.mode;
        EXPECT_EQ(c.cycleCount, 1);
        EXPECT_NEAR(c.segmentLength[0], k.heating * 100.0 * c.riseTime, 1e-9 * c.segmentLength[0]);
        EXPECT_NEAR(c.segmentLength[1], k.plateau * c.plateauTime, 1e-9 * c.segmentLength[1]);
        EXPECT_DOUBLE_EQ(c.plotRange, c.segmentLength[0] + c.segmentLength[1]);
    }
}

TEST(FoilStepPlan, PulsedBeamWalksWholeCycles)
{
    FoilLifetimeSettings s;
    s.fluxStructure = 1;   // 0.01 s at 5 Hz
    s.plotMode = 0;
    const FoilLifetimeCalculation c = test::CalculatedFoil(s, test::ArgonThroughCarbon());
    EXPECT_TRUE(c.PlanUsable());
    EXPECT_NEAR(c.segmentLength[0] + c.segmentLength[1], 0.01, 1e-12) << "the pulse";
    EXPECT_NEAR(c.segmentLength[4], 0.2, 1e-12) << "one cycle is the repetition period";
    EXPECT_EQ(c.segmentCount[4], c.segmentCount[0] + c.segmentCount[1] + c.segmentCount[2] + c.segmentCount[3]);
    EXPECT_GE(c.cycleCount, 1);
    EXPECT_LE(c.cycleCount * c.segmentCount[4], 1000);
    EXPECT_GT((c.cycleCount + 1) * c.segmentCount[4], 1000);
    EXPECT_NEAR(c.plotRange, c.cycleCount * 0.2, 1e-9);

    // A pulse length of 0 leaves a cycle without steps: no cycles and no range instead of a division by 0.
    s.PulseDuration = 0.0;
    const FoilLifetimeCalculation empty = test::CalculatedFoil(s, test::ArgonThroughCarbon());
    EXPECT_FALSE(empty.PlanUsable());
    EXPECT_EQ(empty.cycleCount, 0);
    EXPECT_EQ(empty.plotRange, 0.0);
}

struct PulsedRunTest : ::testing::Test {
    ScriptedUserHooks hooks;
    FoilLifetimeSettings settings;
    FoilBeamInputs in = test::ArgonThroughCarbon();

    PulsedFoilRun run(int storedPoints = 1000)
    {
        hooks.progressStart("pulsed run");   // the plot window starts the gauge (showing 0 %)
        hooks.progressPercents.clear();
        const FoilLifetimeCalculation c = test::CalculatedFoil(settings, in);
        Result<PulsedFoilRun> r = RunPulsedSimulation(c, storedPoints, hooks);
        EXPECT_TRUE(r) << r.error.message;
        return r ? *r.value : PulsedFoilRun{};
    }
};

TEST_F(PulsedRunTest, ContinuousBeamWithoutSublimationSettlesAtTheEquilibrium)
{
    settings.alphaPulsed = 0.0;
    for (const int mode : {0, 1}) {
        settings.plotMode = mode;
        const FoilLifetimeCalculation c = test::CalculatedFoil(settings, in);
        const PulsedFoilRun r = run(1000);
        ASSERT_FALSE(r.samples.empty());
        EXPECT_NEAR(r.samples.back().temperature, StationaryFoilTemperature(c.powerLost, 0.8, 293.0), 0.5) << mode;
        EXPECT_NEAR(r.samples.back().thickness_mgcm2, 0.2, 1e-12);
        EXPECT_NEAR(r.samples.back().powerPercent, 100.0, 1e-9);
        EXPECT_FALSE(r.endedEarly);
        EXPECT_EQ(r.lifetime, -1.0);
        EXPECT_EQ(r.stepsTaken, FoilStepBudget(mode));
        EXPECT_NEAR(r.axisEnd, c.plotRange + 0.01 * c.riseTime, 1e-12 * r.axisEnd);
        EXPECT_NEAR(r.startTime, 0.01 * c.riseTime, 1e-15);
        // Every c-th step is kept: N / 1000 steps apart, the indexes counting up from 1.
        const int every = FoilStepBudget(mode) / 1000;
        EXPECT_EQ(r.samples.front().index, 1);
        EXPECT_EQ(r.samples.back().index, FoilStepBudget(mode) / every);
        for (std::size_t i = 1; i < r.samples.size(); ++i)
            ASSERT_GT(r.samples[i].time, r.samples[i - 1].time) << i;
    }
}

TEST_F(PulsedRunTest, PulsedBeamHeatsInPulsesAndCoolsBetween)
{
    settings.fluxStructure = 1;
    settings.plotMode = 1;
    const FoilLifetimeCalculation c = test::CalculatedFoil(settings, in);
    const PulsedFoilRun r = run(10000);
    ASSERT_FALSE(r.samples.empty());
    const double ceiling = StationaryFoilTemperature(c.powerLost, 0.8, 293.0);
    int on = 0, off = 0;
    for (const PulsedFoilSample& p : r.samples) {
        EXPECT_GE(p.temperature, 293.0 - 1e-6);
        EXPECT_LE(p.temperature, ceiling + 0.5);
        (p.powerPercent > 0.0 ? on : off) += 1;
        EXPECT_EQ(p.powerPercent > 0.0, c.IsBeamOn(p.time)) << p.time;
    }
    EXPECT_GT(on, 0);
    EXPECT_GT(off, 0);
    // Pulses of 0.01 s do not bring the foil to the continuous-beam temperature.
    double hottest = 0.0;
    for (const PulsedFoilSample& p : r.samples)
        hottest = std::max(hottest, p.temperature);
    EXPECT_LT(hottest, ceiling - 1.0);
    EXPECT_GT(hottest, c.warmUpTemperature);
}

TEST_F(PulsedRunTest, LosingNinetyFivePercentEndsTheRunAtThatStepsStart)
{
    // Surroundings at 2000 K keep the foil hot while it thins: it sublimates at a steady pace.
    settings.InitialTemperature = 2000.0;
    settings.alphaPulsed = 1e16;
    const PulsedFoilRun r = run(10000);   // every step kept
    ASSERT_GE(r.samples.size(), 3u);
    EXPECT_TRUE(r.endedEarly);
    EXPECT_FALSE(r.escaped);
    EXPECT_LT(r.stepsTaken, 10000);
    const double rho0 = 0.2;   // mg/cm2
    EXPECT_LT(r.samples.back().thickness_mgcm2, 0.05 * rho0);
    for (std::size_t i = 0; i + 1 < r.samples.size(); ++i)
        ASSERT_GE(r.samples[i].thickness_mgcm2, 0.05 * rho0) << i;
    // The time axis ends where the last step started.
    EXPECT_DOUBLE_EQ(r.axisEnd, r.samples[r.samples.size() - 2].time);
    // Half the foil went between two kept steps.
    ASSERT_GT(r.lifetime, 0.0);
    std::size_t half = 0;
    while (r.samples[half].thickness_mgcm2 >= 0.5 * rho0)
        ++half;
    ASSERT_GT(half, 0u);
    EXPECT_GE(r.lifetime, r.samples[half - 1].time);
    EXPECT_LE(r.lifetime, r.samples[half].time);
}

TEST_F(PulsedRunTest, BreakKeyEndsTheRunLikeAnEarlyEnd)
{
    // Polled with the first progress report: nothing done, the axis ends at its start.
    hooks.escapeAtPoll = 1;
    const PulsedFoilRun first = run(1000);
    EXPECT_TRUE(first.escaped);
    EXPECT_TRUE(first.endedEarly);
    EXPECT_TRUE(first.samples.empty());
    EXPECT_EQ(first.stepsTaken, 0);
    EXPECT_DOUBLE_EQ(first.axisEnd, first.startTime);

    // A long run broken at the second report, one progress interval (50 ms) in.
    ScriptedUserHooks later;
    later.escapeAtPoll = 2;
    later.progressStart("pulsed run");
    later.progressPercents.clear();
    settings.plotMode = 4;   // 1e7 steps
    const FoilLifetimeCalculation c = test::CalculatedFoil(settings, in);
    Result<PulsedFoilRun> r = RunPulsedSimulation(c, 10000, later);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r.value->escaped);
    EXPECT_LT(r.value->stepsTaken, 10000000);   // the break ended the run early
    EXPECT_LT(r.value->axisEnd, c.plotRange);
    EXPECT_EQ(later.escapePolls, 2);
    EXPECT_EQ(later.progressPercents.size(), 2u);
}

TEST_F(PulsedRunTest, ProgressIsReportedAtMostEvery50Milliseconds)
{
    settings.plotMode = 3;   // 1e6 steps, a few progress intervals
    const auto start = std::chrono::steady_clock::now();
    run(1000);
    const auto elapsed_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    ASSERT_FALSE(hooks.progressPercents.empty());
    EXPECT_EQ(hooks.progressPercents.front(), 0);
    EXPECT_LE(static_cast<long long>(hooks.progressPercents.size()), 1 + elapsed_ms / 50);
    for (std::size_t i = 1; i < hooks.progressPercents.size(); ++i)
        EXPECT_GE(hooks.progressPercents[i], hooks.progressPercents[i - 1]);
}

TEST_F(PulsedRunTest, RefusedWithoutPulseLengthOrFoil)
{
    struct Case { double pulse, arealDensity; const char* what; };
    const Case cases[] = {
        {0.0, 2e-4, "pulse length 0"},
        {0.01, 0.0, "foil without areal density"},
        {0.01, -2e-4, "negative areal density"},
    };
    for (const Case& k : cases) {
        FoilLifetimeSettings s;
        s.fluxStructure = 1;
        s.PulseDuration = k.pulse;
        FoilBeamInputs foil = test::ArgonThroughCarbon();
        foil.foilArealDensity_gcm2 = k.arealDensity;
        const Result<PulsedFoilRun> r = RunPulsedSimulation(test::CalculatedFoil(s, foil), 1000, hooks);
        EXPECT_FALSE(r) << k.what;
        EXPECT_EQ(r.error.message, "The pulsed simulation needs a pulse length and a foil thickness above 0.")
            << k.what;
    }
    EXPECT_TRUE(hooks.progressPercents.empty());
}

} // namespace
} // namespace zefo
