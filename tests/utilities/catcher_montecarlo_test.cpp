/*
 * Runs the catcher Monte Carlo on simple set-ups whose outcome can be calculated separately, and
 * compares points and rates with it. The model, options, nuclear data and cross-section callbacks
 * go into the simulation's constructor; Draw then follows one event and returns 1 when there is a
 * point to plot, and Run, called after the draws, settles efficiency, survival and fragment rate.
 * The fixture switches straggling, emittance and absorption off, and a test switches on what it
 * studies. The last two tests set the particle's state directly and call single steps.
 */
#include "nucdata/nuclear_data_in_force.h"
#include "utilities/MonteCarloIsolPlot.h"

#include "nucdata/energy_straggling.h"
#include "nucdata/range_energy.h"
#include "numerics/random_numbers.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zefo {
namespace {

struct CatcherEventPoint {
    double x, y;
};

// Events of a run: the points plotted and how many there were.
struct Events {
    std::vector<CatcherEventPoint> points;
    int tried = 0;
};

// With straggling and emittance at 0, each projectile followed to its stop takes the same path, so
// its depth can be compared with one calculated range instead of an average.
class CatcherMonteCarlo : public ::testing::Test {
protected:
    CatcherMonteCarlo() : model(session.state().options.layerDefaults)
    {
        options().option.MC_options_strag_ang = 0;
        options().option.MC_options_strag_ene = 0;
        options().option.MC_options_strag_lat = 0;
        model.emittance = BEAM(0, 0, 0, 0, 0, 0);
        model.minimumSize = 0.0;
        // Place 2 plots where the projectile itself stops; place 0, chosen by later tests, plots
        // the reaction point in the target.
        model.place = 2;
        model.plot = 2;   // (z, x)
        // A zero cross section keeps the beam from being absorbed, so survival stays at 100 unless
        // a test puts in its own callback.
        noFusion.fusionCrossSection = [](const Celement&, const Compound&, double) { return 0.0; };
    }

    Options& options() { return session.state().options; }

    Events run(MonteCarloIsolPlot& mc, int n, std::int32_t seed)
    {
        RandomGenerator gen(seed);
        Events out;
        for (int i = 0; i < n; ++i) {
            double x = 0, y = 0;
            ++out.tried;
            if (mc.Draw(gen, &x, &y) == 1)
                out.points.push_back({x, y});
        }
        // The callers read the rates from mc, so Run has to come after the last Draw.
        mc.Run();
        return out;
    }

    // Depth (mm, along z) of the range of the projectile at E in material.
    double rangeDepth(const Compound& material, double E)
    {
        // The range is in mg/cm2. Setting it as the thickness of a copy lets Compound convert it
        // to mm and leaves the caller's material unchanged.
        Compound copy(material);
        copy.SetThickness(RangeInMaterial(options(), session.state().nuclear, model.projectile, E, material), 3);
        return copy.ThicknessInUnit(4);
    }

    test::InstalledSession session;
    o_isol_catcher model;
    CatcherPhysics noFusion;
};

TEST_F(CatcherMonteCarlo, ANarrowBeamStopsAtTheRangeOfItsCatcherEntranceEnergy)
{
    auto& data = session.state().nuclear;
    const double behindTarget = EnergyAfterMaterial(options(), data, model.projectile, model.projectile.GetEnergy(),
                                                    model.target, model.target.GetThicknessUnit3());
    const double depth = rangeDepth(model.catcher, behindTarget);
    ASSERT_GT(depth, 0.5);
    ASSERT_LT(depth, model.catcher.ThicknessInUnit(4));   // stops inside the catcher

    // A used layer of thickness 0 in front of and behind the target changes nothing.
    o_isol_catcher withEmptyLayers(model);
    withEmptyLayers.layerUsed[1] = 1;
    withEmptyLayers.layerUsed[4] = 1;
    for (const o_isol_catcher* m : {&model, &withEmptyLayers}) {
        MonteCarloIsolPlot mc(*m, options(), data, noFusion);
        // Distances add up from the source: 20 mm to the target, 2 mm of target and 30 mm of
        // flight put the catcher's front at 52 mm.
        EXPECT_DOUBLE_EQ(mc.catcherFront, 20.0 + 30.0 + 2.0);
        mc.Run();
        EXPECT_EQ(mc.efficiency, 0.0);   // no event yet: no 0/0
        EXPECT_EQ(mc.fragmentRate, 0.0);
        EXPECT_EQ(mc.survival, 0.0);
        EXPECT_EQ(mc.RateDistribution(), nullptr);   // place 2 makes no rate distribution

        const Events e = run(mc, 50, 3);
        ASSERT_EQ(e.points.size(), 50u);
        for (const CatcherEventPoint& p : e.points) {
            EXPECT_NEAR(p.x, mc.catcherFront + depth, 1e-3);
            EXPECT_EQ(p.y, 0.0);
        }
        EXPECT_DOUBLE_EQ(mc.efficiency, 100.0);
        EXPECT_DOUBLE_EQ(mc.survival, 100.0);
        EXPECT_NEAR(mc.fragmentRate, model.projectile.GetIntensity(Cproj::kPps),
                    1e-9 * model.projectile.GetIntensity(Cproj::kPps));
    }
}

TEST_F(CatcherMonteCarlo, CatcherLossesAreCountedAndPlottedAsTheyHappen)
{
    auto& data = session.state().nuclear;
    struct Case {
        const char* what;
        void (*change)(o_isol_catcher&, CatcherPhysics&);
        bool plotted;          // the events are plotted
        double efficiency, survival;
    };
    // Survival drops only through reactions, while efficiency counts the particles that stop
    // within the catcher. Passing through or stopping outside the cone therefore gives survival
    // 100 and efficiency 0; a reaction gives 0 for both.
    const Case cases[] = {
        {"passing through: plotted at the exit",
         [](o_isol_catcher& m, CatcherPhysics&) { m.catcher.SetThickness(0.2, 4); }, true, 0.0, 100.0},
        {"removed by a reaction in the catcher: not plotted",
         [](o_isol_catcher&, CatcherPhysics& p) {
             // Only carbon, the catcher's material, gets a cross section, so the beryllium target
             // removes nothing. The value is so large that none of the 20 events is expected to
             // survive.
             p.fusionCrossSection = [](const Celement&, const Compound& m, double) {
                 return m.GetElementZ(0) == 6 ? 1e7 : 0.0;
             };
         },
         false, 0.0, 0.0},
        {"stopping outside the cone: not plotted",
         [](o_isol_catcher& m, CatcherPhysics&) {
             // The beam runs along the axis, so a positive radius would still contain it; the
             // limit has to go negative to put the stop outside.
             m.catcherRadius1 = 25.0;
             m.catcherRadius2 = -1000.0;   // the allowed radius is below 0 a few mm deep
         },
         false, 0.0, 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        o_isol_catcher m(model);
        CatcherPhysics physics = noFusion;
        c.change(m, physics);
        MonteCarloIsolPlot mc(m, options(), data, physics);
        const Events e = run(mc, 20, 11);
        EXPECT_EQ(e.points.size(), c.plotted ? 20u : 0u);
        EXPECT_DOUBLE_EQ(mc.efficiency, c.efficiency);
        EXPECT_DOUBLE_EQ(mc.survival, c.survival);
        if (c.plotted) {
            for (const CatcherEventPoint& p : e.points)
                EXPECT_NEAR(p.x, mc.catcherFront + 0.2, 1e-6);
        }
    }
}

TEST_F(CatcherMonteCarlo, AFlatExcitationFunctionSpreadsReactionsEvenlyThroughTheTarget)
{
    test::TempDir dir;
    // Both points have the same value and enclose the beam energy of 35, so the cross section
    // stays constant while the beam slows down in the target.
    test::WriteFile(dir / "flat.exfunc", "1 100\n1000 100\n");
    model.SetExcitationFileName("flat.exfunc");
    ASSERT_EQ(model.LoadExcitationFunction(dir.path().string()), 1);
    model.crossSectionSource = 1;
    model.place = 0;
    MonteCarloIsolPlot mc(model, options(), session.state().nuclear, noFusion);
    ASSERT_NE(mc.RateDistribution(), nullptr);

    const int n = 100000;
    const Events e = run(mc, n, 2026);
    ASSERT_EQ(e.points.size(), static_cast<std::size_t>(n));
    const double thickness = model.target.ThicknessInUnit(4);
    double sum = 0.0;
    int firstHalf = 0;
    for (const CatcherEventPoint& p : e.points) {
        // Plotted z counts from the source, so the target begins at 20 mm: a point at 21 mm lies 1
        // mm deep, half way through the 2 mm.
        const double depth = p.x - model.sourceTargetDistance;
        ASSERT_GE(depth, -1e-9);
        ASSERT_LE(depth, thickness + 1e-9);
        sum += depth;
        firstHalf += depth < 0.5 * thickness;
    }
    // An even spread over 2 mm has a standard deviation of 0.577 mm, so the mean of 100000 events
    // is uncertain by about 0.0018 mm. The limit of 0.01 mm is over five times that.
    EXPECT_NEAR(sum / n, 0.5 * thickness, 0.01 * 0.5 * thickness);
    EXPECT_NEAR(static_cast<double>(firstHalf) / n, 0.5, 0.01);
    EXPECT_DOUBLE_EQ(mc.efficiency, 100.0);
    EXPECT_GT(mc.fragmentRate, 0.0);
}

TEST_F(CatcherMonteCarlo, StoppingDepthsSpreadAsTheRangeStraggling)
{
    options().option.MC_options_strag_ene = 1;
    // The Gaussian shape: its width is the straggling itself (the Moyal shape's long tail widens the spread).
    options().option.Mechanism_EnerStrag_shape = 0;
    model.target.SetThickness(0.0, 3);   // the beam enters the catcher at its own energy
    auto& data = session.state().nuclear;
    const double E = model.projectile.GetEnergy();
    Compound spread(model.catcher);
    spread.SetThickness(RangeStragglingInMaterial(options(), data, model.projectile, E, model.catcher), 3);
    const double expected = spread.ThicknessInUnit(4);
    ASSERT_GT(expected, 0.0);

    MonteCarloIsolPlot mc(model, options(), data, noFusion);
    const Events e = run(mc, 4000, 77);
    ASSERT_GT(e.points.size(), 3900u);
    double sum = 0.0, sum2 = 0.0;
    for (const CatcherEventPoint& p : e.points) {
        sum += p.x;
        sum2 += p.x * p.x;
    }
    const double n = static_cast<double>(e.points.size());
    const double sigma = std::sqrt(sum2 / n - (sum / n) * (sum / n));
    // With about 4000 events the statistical error of the width is near 1.1 percent, far inside
    // the 15 percent allowed.
    EXPECT_NEAR(sigma, expected, 0.15 * expected);
    EXPECT_NEAR(sum / n, mc.catcherFront + rangeDepth(model.catcher, E), 3.0 * expected);
}

// Absorption: a cross section the same at every energy and in every material removes the beam as
// exp(-n sigma t) over the matter it crosses before it stops (the step in which it stops counts no
// absorption).
TEST_F(CatcherMonteCarlo, AConstantFusionCrossSectionAbsorbsExponentiallyAlongThePath)
{
    auto& data = session.state().nuclear;
    const auto atomsPerMgCm2 = [](const Compound& material) {
        // At 1 mg/cm2 this gives atoms per millibarn for each unit of thickness; multiplied by a
        // thickness and a cross section in mb it yields the absorption exponent.
        Compound one(material);
        one.SetThickness(1.0, 3);
        return one.AtomsPerMillibarn();
    };
    const double behindTarget = EnergyAfterMaterial(options(), data, model.projectile, model.projectile.GetEnergy(),
                                                    model.target, model.target.GetThicknessUnit3());
    const double range = RangeInMaterial(options(), data, model.projectile, behindTarget, model.catcher);
    ASSERT_LT(model.catcher.ThicknessInUnit(6), 100.0);
    const double step = model.catcher.GetThicknessUnit3() / 150.0;   // the catcher is crossed in 150 steps
    // The floor drops the step in which the projectile stops: a range of 40.6 steps counts as 40
    // steps of absorbing matter.
    const double matter = atomsPerMgCm2(model.target) * model.target.GetThicknessUnit3() +
                          atomsPerMgCm2(model.catcher) * step * std::floor(range / step);
    const double sigma = std::log(2.0) / matter;   // half the beam survives
    CatcherPhysics physics;
    physics.fusionCrossSection = [sigma](const Celement&, const Compound&, double) { return sigma; };

    MonteCarloIsolPlot mc(model, options(), data, physics);
    const int n = 4000;
    run(mc, n, 99);
    // Each event survives with chance 0.5, so the share scatters by sqrt(0.25 / 4000) = 0.0079.
    // Three times that allows survival from about 47.6 to 52.4 percent.
    EXPECT_NEAR(mc.survival, 50.0, 100.0 * 3.0 * std::sqrt(0.25 / n));
    EXPECT_DOUBLE_EQ(mc.efficiency, mc.survival);
    EXPECT_EQ(mc.geometricLosses, 0);
}

// The production cross section: the built-in one at the target's entrance energy (source 0, or source 1
// without a loaded function), else the excitation function; the rate of fragments made in the target is
// then intensity x atoms per area x cross section.
TEST_F(CatcherMonteCarlo, TheFragmentRateFollowsTheCrossSectionSource)
{
    auto& data = session.state().nuclear;
    test::TempDir dir;
    // The file gives the same 25 mb as the built-in callback, so all four cases expect one rate,
    // and the number of calls tells which source was used.
    test::WriteFile(dir / "flat.exfunc", "0.1 25\n1000 25\n");
    const double sigma = 25.0;   // mb
    Compound one(model.target);
    one.SetThickness(1.0, 3);
    const double expected = model.projectile.GetIntensity(Cproj::kPps) * one.AtomsPerMillibarn() * sigma *
                            model.target.GetThicknessUnit3();
    model.place = 0;
    model.layerUsed[0] = 1;   // a carbon layer in front of the target lowers the entrance energy
    model.layers[0].SetThickness(100.0, 3);
    const double entrance = EnergyAfterMaterial(options(), data, model.projectile, model.projectile.GetEnergy(),
                                                model.layers[0], 100.0);
    struct Case {
        const char* what;
        int source;
        bool load;
        bool builtIn;   // the built-in cross section is asked for
    };
    const Case cases[] = {{"built-in", 0, false, true},
                          {"excitation function chosen but none loaded", 1, false, true},
                          {"excitation function", 1, true, false},
                          {"built-in chosen while a function is loaded", 0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        o_isol_catcher m(model);
        m.crossSectionSource = c.source;
        if (c.load) {
            m.SetExcitationFileName("flat.exfunc");
            ASSERT_EQ(m.LoadExcitationFunction(dir.path().string()), 1);
        }
        int asked = 0;
        double askedAt = 0.0;
        CatcherPhysics physics = noFusion;
        physics.productionCrossSection = [&](const Cproj& beam, const Compound& target, const Celement& fragment,
                                             int reaction) {
            ++asked;
            askedAt = beam.GetEnergy();
            EXPECT_EQ(target.GetElementZ(0), 4);
            EXPECT_EQ(fragment.GetA(), 6);
            EXPECT_EQ(reaction, 0);
            // Where the built-in value must not be used, the callback gives 1e6 instead of 25, so
            // using it would raise the rate 40000 times.
            return c.builtIn ? sigma : 1e6;
        };
        MonteCarloIsolPlot mc(m, options(), data, physics);
        // Checked before any Draw: the constructor asks for the cross section, and does so once.
        EXPECT_EQ(asked, c.builtIn ? 1 : 0);
        if (c.builtIn) {
            EXPECT_NEAR(askedAt, entrance, 1e-9);
            EXPECT_DOUBLE_EQ(mc.crossSection, sigma);
        }
        run(mc, 200, 5);
        EXPECT_DOUBLE_EQ(mc.efficiency, 100.0);
        EXPECT_NEAR(mc.fragmentRate, expected, 0.01 * expected);
    }
}

TEST_F(CatcherMonteCarlo, TurningKeepsTheSpeedAndTurnsByTheAngle)
{
    MonteCarloIsolPlot mc(model, options(), session.state().nuclear, noFusion);
    struct Case {
        double vx, vy, vz, theta;
    };
    // The directions cover motion along z, a slanted one, one with no z part at all, and an angle
    // of 0 that must change nothing.
    const Case cases[] = {{0, 0, 10, 0.3}, {1, 2, 10, 0.05}, {0, 5, 0, 1.0}, {0, 0, 3, 0.0}};
    for (const Case& c : cases) {
        mc.velocity.Set(c.vx, c.vy, c.vz);
        const Vector3 before = mc.velocity;
        mc.TurnVelocity(c.theta, 0.7);
        EXPECT_NEAR(mc.velocity.Length(), before.Length(), 1e-12);
        const double cosine = (before.GetX() * mc.velocity.GetX() + before.GetY() * mc.velocity.GetY() +
                               before.GetZ() * mc.velocity.GetZ()) /
                              (before.Length() * before.Length());
        // Rounding can bring the cosine slightly above 1, for which acos gives NaN, so it is
        // clamped first.
        EXPECT_NEAR(std::acos(std::clamp(cosine, -1.0, 1.0)), c.theta, 1e-9);
    }
}

TEST_F(CatcherMonteCarlo, AThinLayerOrNoMotionLeavesTheParticleAlone)
{
    MonteCarloIsolPlot mc(model, options(), session.state().nuclear, noFusion);
    RandomGenerator gen(1);
    mc.position.Set(1, 2, 3);
    mc.velocity.Set(0, 0, 100);
    mc.energy = 20.0;
    // A layer of thickness 0 must leave position and energy exactly as they were, hence the
    // comparisons without a tolerance.
    EXPECT_EQ(mc.CrossLayer(gen, MonteCarloIsolPlot::Particle::Projectile, 0, 0.0), 0.0);
    EXPECT_EQ(mc.position.GetZ(), 3.0);
    EXPECT_EQ(mc.energy, 20.0);
    // Without velocity the particle can never get to the end of a layer or to another place, so
    // both calls answer with a special value.
    mc.velocity.Set(0, 0, 0);
    EXPECT_EQ(mc.CrossLayer(gen, MonteCarloIsolPlot::Particle::Projectile, 0, 5.0), MonteCarloIsolPlot::kNoMotion);
    EXPECT_EQ(mc.FlyTo(10.0), -1);
}

} // namespace
} // namespace zefo
