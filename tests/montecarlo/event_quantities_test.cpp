/*
 * Checks how a simulated ion's state becomes the quantities that plots, ray files and gates use.
 * RecordRayAtBlock turns the current ray into values stored with a block; ComputeAxisValues and
 * ApplyGatesAtBlock later read them back through components that name a kind and a block.
 * Recording therefore has to come before either of them, and a change to the ray reaches a block
 * only when it is recorded again. Each of these tests builds its blocks in its own scoped session,
 * while the first test exercises the arrival and loss counters alone.
 */
#include "beamline/line_in_force.h"
#include "montecarlo/event_quantities.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/block_trajectory.h"
#include "beamline/loss_counters.h"
#include "montecarlo/MC_TransPlot.h"
#include "montecarlo/McCounterTable.h"
#include "transport/Ccalc.h"
#include "numerics/random_numbers.h"
#include "session/Session.h"

#include "montecarlo_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zefo;
using namespace zefo::mckind;

namespace {

// A 40Ar18+ ion at 100 MeV/u on the axis.
McRay argonRay(double x, double y)
{
    McRay r;
    r.x_mm = x;
    r.y_mm = y;
    // Slopes are ratios to vz, so tests that need an angle set vx or vy to 0.1 * tan(angle): 0.1 *
    // tan(0.002) gives 0.002 rad, recorded as 2 mrad.
    r.vz = 0.1;
    r.Z = 18;
    r.N = 22;
    r.A = 40;
    r.q = 18;
    r.mass_u = 39.95;
    r.energy_MeVu = 100.0;
    return r;
}

// The fixed seed makes the random draws repeat from run to run, so the statistical tolerances
// below give the same result each time.
struct Entry {
    MC_TransPlot plot{nullptr, nullptr};
    RandomGenerator gen{12345};
};

std::vector<int> stages(const LossCounters& c) { return {std::begin(c.P), std::end(c.P)}; }

} // namespace

// One arrival followed by a loss at index 4 sets P[2] to P[4] as well as P[0], while L records the
// loss at its own index and in L[0] and L[1]. A record holds one loss per arrival, which is why
// the second Lose leaves both arrays alone.
TEST(MCStageCounters, ArrivalsAndLosses)
{
    LossCounters c;
    c.MarkPending();
    EXPECT_TRUE(c.IsPending());
    c.Arrive();
    EXPECT_FALSE(c.IsPending());
    c.Lose(4);
    EXPECT_EQ(stages(c), (std::vector<int>{1, 0, 1, 1, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(std::vector<int>(std::begin(c.L), std::end(c.L)), (std::vector<int>{1, 1, 0, 0, 1, 0, 0, 0, 0, 0}));
    c.Lose(2);   // nothing alive any more: no change
    EXPECT_EQ(stages(c), (std::vector<int>{1, 0, 1, 1, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(c.L[2], 0);
}

TEST(EventQuantities, RecordedKinds)
{
    ScopedSession state;
    LineSetup& setup = state.state().lineSetup;
    BLOCK* drift = test::AddBlock(setup, blockkind::kDrift);
    Entry e;
    e.plot.ray = argonRay(-3.0, 4.0);
    e.plot.ray.vx = 0.1 * std::tan(0.002);
    e.plot.ray.time_ns = 250.0;
    e.plot.ray.path_m = 12.5;
    // This reference is far above the ray's own momentum of about 17,700 MeV/c. The momentum
    // expected below follows from the ray's mass and energy alone, so the reference must not leak
    // into it.
    drift->MonteCarloValues().referenceMomentum_MeVc = 1e10;

    struct Row {
        bool radialSign;
        double radial;
    };
    // Both rows record the same ray at the same block, so the second pass overwrites the first.
    // Only the radial value may differ: hypot(-3, 4) = 5, which becomes -5 with the sign option on
    // because x is negative.
    for (const Row row : {Row{false, 5.0}, Row{true, -5.0}}) {
        SCOPED_TRACE(row.radialSign ? "MC_RadialSign on" : "MC_RadialSign off");
        e.plot.eventSettings.radialSign = row.radialSign;
        RecordRayAtBlock(e.plot, *drift);
        const double* k = drift->MonteCarloValues().kinds;
        EXPECT_DOUBLE_EQ(k[kRadial], row.radial);
        EXPECT_DOUBLE_EQ(k[kX], -3.0);
        EXPECT_DOUBLE_EQ(k[kY], 4.0);
        EXPECT_NEAR(k[kXangle], 2.0, 1e-12);
        EXPECT_NEAR(k[kAngle], 2.0, 1e-12);   // the sign of vx, positive
        EXPECT_DOUBLE_EQ(k[kTimeOfFlight], 250.0);
        EXPECT_DOUBLE_EQ(k[kLength], 12.5);
        // Total energy uses the mass in u, not the mass number: 39.95 * 100 = 3995, where A = 40
        // would give 4000.
        EXPECT_DOUBLE_EQ(k[kTKE], 3995.0);
        EXPECT_DOUBLE_EQ(k[kAoverQ], 40.0 / 18.0);
        EXPECT_DOUBLE_EQ(k[kZminusQ], 0.0);
        EXPECT_DOUBLE_EQ(k[kAminus3q], -14.0);
        // 100 MeV/u: gamma = 1 + 100 / 931.494061 = 1.1073544, beta = 0.4295286.
        EXPECT_NEAR(k[kVelocity], 0.4295286 * 29.9792458, 1e-5);
        EXPECT_NEAR(k[kMomentum], 39.95 * 931.494061 * 0.4295286 * 1.1073544, 0.01);
        // Momentum in MeV/c over 299.792458 times the charge gives Tm: 17700 / (299.792458 * 18)
        // is about 3.28.
        EXPECT_NEAR(k[kBrho], k[kMomentum] / (299.792458 * 18), 1e-4);
        EXPECT_EQ(drift->GetReferenceRay().x_mm, -3.0);   // the event's trace starts here
    }
}

TEST(EventQuantities, RayFileValuesAndLocations)
{
    ScopedSession state;
    LineSetup& setup = state.state().lineSetup;
    BLOCK* first = test::AddBlock(setup, blockkind::kDrift);
    BLOCK* second = test::AddBlock(setup, blockkind::kDrift);
    ResetBlockMarkers(*setup.line);
    Entry e;
    e.plot.rayFileFlag = 1;
    // The position in this list selects the entry of locations: values recorded at first go to
    // locations[0]. Only first is recorded, so locations[1] must keep the fill value set next.
    e.plot.locationBlocks = {first, second};
    e.plot.locations[1].fill(-777.0);
    e.plot.ray = argonRay(12.0, -6.0);
    e.plot.ray.vx = 0.1 * std::tan(0.004);
    e.plot.ray.vy = 0.1 * std::tan(0.003);
    e.plot.eventSettings.rayFileUnit = 1;
    e.plot.eventSettings.rayFileMode = 2;
    e.plot.eventSettings.mechanism = 7;
    RecordRayAtBlock(e.plot, *first);
    const RayQuantities& at = e.plot.locations[0];
    EXPECT_DOUBLE_EQ(at[0], -1.2);     // cm, negated in mode 2
    EXPECT_DOUBLE_EQ(at[2], -0.6);     // cm
    EXPECT_NEAR(at[1], 4.0, 1e-9);     // X' kept in mode 2
    EXPECT_NEAR(at[3], -3.0, 1e-9);    // Y' negated
    EXPECT_DOUBLE_EQ(at[16], 7.0);
    EXPECT_DOUBLE_EQ(at[25], 18.0);
    EXPECT_DOUBLE_EQ(at[32], 0.0);
    EXPECT_NEAR(at[9], first->MonteCarloValues().kinds[kMomentum] / 1000.0, 1e-12);   // GeV/c
    // The location the ray never reached keeps -777.
    EXPECT_EQ(e.plot.locations[1][0], -777.0);
    EXPECT_EQ(second->MonteCarloValues().rayFile[0], -777.0);
}

// An RF period is 1000 / 10 MHz = 100 ns, so a flight time of 250 ns folds to 50 ns, and a delay
// of 30 ns moves it to 80 ns.
TEST(EventQuantities, RfFoldingOfFlightTimes)
{
    ScopedSession state;
    LineSetup& setup = state.state().lineSetup;
    BLOCK* start = test::AddBlock(setup, blockkind::kDrift);
    BLOCK* stop = test::AddBlock(setup, blockkind::kDrift);
    Entry e;
    e.plot.ray = argonRay(0, 0);
    // The start block is recorded before the ray's time is set to 250 ns, so the two blocks hold
    // different times and their difference is 250 ns.
    RecordRayAtBlock(e.plot, *start);
    e.plot.ray.time_ns = 250.0;
    RecordRayAtBlock(e.plot, *stop);
    e.plot.axes[0] = TransPlot_component(kTimeOfFlight, {}, BlockRef(setup, start), BlockRef(setup, stop));
    // One call computes both axes, so the second needs a component too, although only x is
    // checked.
    e.plot.axes[1] = TransPlot_component(kX, BlockRef(setup, stop), {}, {});
    e.plot.eventSettings.rfFrequency_MHz = 10.0;
    e.plot.eventSettings.rfFraction = 1;

    double x = 0.0, y = 0.0;
    ComputeAxisValues(e.plot, x, y, false, e.gen);
    EXPECT_DOUBLE_EQ(x, 250.0);   // without the RF flag: the difference of the two times
    e.plot.axes[0].rfFlag = 1;
    ComputeAxisValues(e.plot, x, y, false, e.gen);
    EXPECT_NEAR(x, 50.0, 1e-9);   // 100 ns period
    e.plot.eventSettings.tofDelay_ns = 30.0;
    ComputeAxisValues(e.plot, x, y, false, e.gen);
    EXPECT_NEAR(x, 80.0, 1e-9);
    e.plot.eventSettings.rfFraction = 3;   // one of three periods after the trigger
    for (int i = 0; i < 20; ++i) {
        ComputeAxisValues(e.plot, x, y, false, e.gen);
        // With a fraction of 3 the result is 80, 180 or 280 ns, picked at random. Rounding
        // recovers the number of whole periods, and the checks allow 0 to 2 without requiring that
        // each one turns up.
        const double period = std::round((x - 80.0) / 100.0);
        EXPECT_NEAR(x, 80.0 + 100.0 * period, 1e-9);
        EXPECT_GE(period, 0.0);
        EXPECT_LE(period, 2.0);
    }
}

TEST(EventQuantities, EnergyResolutionSmearsWithItsSigma)
{
    ScopedSession state;
    LineSetup& setup = state.state().lineSetup;
    BLOCK* detector = test::AddBlock(setup, blockkind::kMaterial);
    // The cast is unchecked and holds only because the block was created as kMaterial. The
    // reference reaches the block's own layer, so the settings made in the loop affect the next
    // ComputeAxisValues call.
    Ctarget& layer = static_cast<BLOCK_Compound*>(detector)->Material();
    Entry e;
    e.plot.ray = argonRay(0, 0);
    RecordRayAtBlock(e.plot, *detector);
    detector->MonteCarloValues().kinds[kEnergyLoss] = 50.0;   // MeV, as the matter step leaves it
    e.plot.axes[0] = TransPlot_component(kEnergyLoss, BlockRef(setup, detector), {}, {});
    e.plot.axes[1] = TransPlot_component(kEnergyLoss, BlockRef(setup, detector), {}, {});

    struct Row {
        const char* what;
        int unit;
        double resolution, sigma;
    };
    // Unit 0 takes the resolution as a percentage of the value and unit 1 takes it in MeV. Both
    // are standard deviations, not full widths: 2 % of 50 MeV gives a sigma of 1 MeV.
    const Row rows[] = {{"2 % of 50 MeV", 0, 2.0, 1.0}, {"2 MeV", 1, 2.0, 2.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        layer.SetEnergyResolutionUnit(row.unit);
        layer.SetEnergyResolution(row.unit, row.resolution);
        // 1e5 draws: the sample's standard deviation is within 1 % of sigma (its own error is 0.22 %).
        const int n = 100000;
        double sum = 0.0, sum2 = 0.0;
        for (int i = 0; i < n; ++i) {
            double x = 0.0, y = 0.0;
            ComputeAxisValues(e.plot, x, y, true, e.gen);
            sum += x;
            sum2 += x * x;
        }
        const double mean = sum / n;
        // The mean of 100000 draws has an error of about 0.003 sigma, so this tolerance is wide
        // enough to pass on chance alone while still exposing a shifted centre.
        EXPECT_NEAR(mean, 50.0, 0.05 * row.sigma);
        EXPECT_NEAR(std::sqrt(sum2 / n - mean * mean), row.sigma, 0.01 * row.sigma);

        double x = 0.0, y = 0.0;
        ComputeAxisValues(e.plot, x, y, false, e.gen);
        EXPECT_EQ(x, 50.0);   // without the resolution flag the value is exact
    }
}

// A gate is decided once, at the block its component names, and only while its record is pending.
// A return of 1 can mean passed, not this gate's block, or already decided, so the counters are
// checked alongside it. Both bounds belong to the inside: 10.0 is accepted by an accepting gate,
// and -10.0 is refused by a rejecting one.
TEST(EventQuantities, GatesAtTheirBlock)
{
    ScopedSession state;
    LineSetup& setup = state.state().lineSetup;
    BLOCK* gated = test::AddBlock(setup, blockkind::kDrift);
    BLOCK* other = test::AddBlock(setup, blockkind::kDrift);
    Entry e;
    McCounterTable counters;   // the window's gate records
    e.plot.counters = &counters;

    struct Row {
        const char* what;
        int mode;
        double x;          // the ray at the gated block; nan: the ray never got there
        // A refusal is reported as the constant for its reason minus the gate's index, here 2.
        int code;
        int losses;        // on the gate's record
    };
    const double never = std::nan("");
    const Row rows[] = {
        {"accepting, inside", o_gate::kAcceptInside, 5.0, 1, 0},
        {"accepting, on the edge", o_gate::kAcceptInside, 10.0, 1, 0},
        {"accepting, outside", o_gate::kAcceptInside, 10.5, kGateOutsideAccept - 2, 1},
        {"rejecting, inside", o_gate::kRejectInside, -10.0, kGateInsideReject - 2, 1},
        {"rejecting, outside", o_gate::kRejectInside, 11.0, 1, 0},
        {"no value at the block", o_gate::kAcceptInside, never, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Clears what the previous row recorded. Without it the last row, which records nothing,
        // would find the old x of 11.0 and be refused instead of passing for want of a value.
        ResetBlockMarkers(*setup.line);
        counters.Reset();
        o_gate& gate = e.plot.gates[2];
        gate.SetShown(1);
        gate.SetMode(row.mode);
        gate.SetBounds(-10.0, 10.0);
        gate.Component() = TransPlot_component(kX, BlockRef(setup, gated), {}, {});
        // Has to follow the Reset above and precede the gate calls, since a gate that is not
        // pending is skipped.
        counters.Gate(2).MarkPending();
        e.plot.gates[2].Component().SetBlock(TransPlot_component::kBlock, BlockRef(setup, gated));
        if (!std::isnan(row.x)) {
            e.plot.ray = argonRay(row.x, 0.0);
            RecordRayAtBlock(e.plot, *gated);
        }
        EXPECT_EQ(ApplyGatesAtBlock(e.plot, *other, e.gen), 1);   // not its block: undecided
        EXPECT_TRUE(counters.Gate(2).IsPending());
        EXPECT_EQ(ApplyGatesAtBlock(e.plot, *gated, e.gen), row.code);
        const LossCounters& record = counters.Gate(2);
        EXPECT_FALSE(record.IsPending());   // decided here, not again at the end of the line
        // The arrival counts in every row, including the one without a value; only a refusal adds
        // to L at the gate's index.
        EXPECT_EQ(record.P[0], 1);
        EXPECT_EQ(record.L[2], row.losses);
        EXPECT_EQ(ApplyGatesAtBlock(e.plot, *gated, e.gen), 1);   // no longer pending
    }
}
