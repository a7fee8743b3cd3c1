// One Monte Carlo event of an isotope through the 42Si separator: the preparation of the isotope, the
// passage through matter, the reaction step, closed forms of the beam through a drift and its slits, and
// the counters of two windows. Fixed seeds; statistical checks at 4 binomial (or Gaussian) sigma.
#include "beamline/line_in_force.h"
#include "montecarlo/mc_event.h"

#include "base/cache_line.h"
#include "base/missing_value.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_FC.h"
#include "beamline/BLOCK_M.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "beamline/s_slit_one.h"
#include "montecarlo/LineRayTransport.h"
#include "montecarlo/McCounterTable.h"
#include "montecarlo/McIsotope.h"
#include "montecarlo/event_quantities.h"
#include "montecarlo/mc_event_detail.h"
#include "nucdata/CSfile.h"
#include "nucdata/Cproj.h"
#include "nucdata/DifCcross.h"
#include "nucdata/angular_straggling.h"
#include "nucdata/charge_states.h"
#include "nucdata/Creglage.h"
#include "nucdata/energy_straggling.h"
#include "nucdata/kinematics.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/range_energy.h"
#include "numerics/BEAM.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "reactions/kinematics/ReactionCinematique.h"
#include "session/Session.h"
#include "support/counting_allocator.h"
#include "support/separator_fixture.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/D2matrix.h"
#include "numerics/random_numbers.h"
#include "transport/SecondaryTargetLists.h"
#include "transport/P2calc.h"
#include "transport/D2calc.h"
#include "nucdata/distrFour.h"
#include "transport/Trans2block.h"
#include "transport/charge_states_transmission.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

using namespace zefo;
using namespace zefo::mckind;

namespace {

using Separator = test::SeparatorFixture;

// The separator with one isotope of a Monte Carlo window traced by the line's transport.
struct McLine {
    Separator line;
    Session& session = line.state();
    CalculationContext context = CalculationContextOf(session);
    LineRayTransport transport{context, 4711};
    McCounterTable counters;
    std::unique_ptr<MC_TransPlot> entry;

    LineSetup& setup() { return session.lineSetup; }
    BeamLine& beamLine() { return *session.lineSetup.line; }
    s_option& option() { return session.options.option; }
    BLOCK* firstDrift() { return NextEnabledBlock(beamLine().StripperAsBlock()); }
    BLOCK_Cible& target() { return *beamLine().TargetBlock(); }
    BLOCK_Stripper& stripper() { return *beamLine().StripperBlock(); }

    // The isotope (Z, N) of the mechanism with both axes X and Y at the block.
    MC_TransPlot& Make(int Z, int N, int mechanism, BLOCK* axes)
    {
        auto fragment = std::make_unique<Ccalc>(Z, N);
        fragment->SizeValueArray();
        fragment->SetMechanism(mechanism);
        fragment->SizeChargeStates();
        fragment->SetAllChargeStates(Z);
        entry = std::make_unique<MC_TransPlot>(std::move(fragment), &transport);
        entry->counters = &counters;
        entry->axes[0] = TransPlot_component(kX, BlockRef(setup(), axes), {}, {});
        entry->axes[1] = TransPlot_component(kY, BlockRef(setup(), axes), {}, {});
        return *entry;
    }
    MC_TransPlot& Beam(BLOCK* axes) { return Make(Separator::kBeamZ, Separator::kBeamN, 0, axes); }
    MC_TransPlot& Silicon(BLOCK* axes) { return Make(Separator::kFragmentZ, Separator::kFragmentN, 0, axes); }

    // Target and stripper of no thickness, no straggling, no defects, no reactions: the beam reaches the
    // line as the emittance draws it.
    void MatterOff()
    {
        target().Material().SetThickness(0.0, 3);
        stripper().Material().SetThickness(0.0, 3);
        option().MC_options_defect = 0;
        option().MC_options_loss_reaction = 0;
    }
    // Emittance half-widths of x (mm), a (mrad), y, b, l (mm) and d (%), all Gaussian and independent.
    void Emittance(double x, double a, double y, double b, double l, double d)
    {
        BEAM& e = beamLine().Optics().beam;
        const double w[6] = {x, a, y, b, l, d};
        for (int k = 0; k < 6; ++k) {
            e(k, 0) = w[k];
            e.CoordinateOption(k).Reset();
        }
    }
    // Events that passed, of n.
    int Passed(int n)
    {
        int passed = 0;
        double x = 0.0, y = 0.0;
        for (int i = 0; i < n; ++i)
            passed += TransportRayThroughBlocks(*entry, x, y) == 1;
        return passed;
    }
};

// 4 binomial sigma of a fraction p over n events.
double fourSigma(double p, int n) { return 4.0 * std::sqrt(p * (1.0 - p) / n); }

} // namespace

// The codes of the preparation and what a failed or outdated preparation leaves to the events.
TEST(McPrepare, CodesAndTheirEvents)
{
    McLine mc;
    BLOCK* drift = mc.firstDrift();
    double x = 5.0, y = 5.0;

    EXPECT_EQ(mc.Beam(drift).Prepare(), kPrepareBeam);
    EXPECT_EQ(mc.entry->isotope->depthSampler, nullptr);   // the beam itself is not produced anywhere
    EXPECT_EQ(mc.Silicon(drift).Prepare(), kPrepareReady);
    EXPECT_NE(mc.entry->isotope->depthSampler, nullptr);

    struct Row {
        const char* what;
        int mechanism;
        bool input;
        int code;
    };
    const Row rows[] = {
        {"ISOL makes no rays", 8, false, kPrepareNoRaySource},
        {"no secondary-target record", 9, false, kPrepareNoSecondaryRecord},
        {"input-rays file missing", 0, true, kPrepareInputMissing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MC_TransPlot& e = mc.Make(14, 28, row.mechanism, drift);
        e.inputRays = row.input;
        e.inputRaysFile = "/nonexistent/rays.inrays";
        EXPECT_EQ(e.Prepare(), row.code);
        EXPECT_EQ(TransportRayThroughBlocks(e, x, y), kRayNotReady);
        EXPECT_EQ(x, 0.0);
        EXPECT_EQ(y, 0.0);
    }
    EXPECT_EQ(mc.counters.Find(mc.target()), nullptr);   // no event was counted

    // The line changes after the preparation: no event until it is prepared again.
    MC_TransPlot& e = mc.Silicon(drift);
    ASSERT_EQ(e.Prepare(), kPrepareReady);
    EXPECT_NE(TransportRayThroughBlocks(e, x, y), kRayNotReady);
    BLOCK* added = CreateBlock(blockkind::kDrift, "late", mc.beamLine().tail());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(TransportRayThroughBlocks(e, x, y), kRayNotReady);
    EXPECT_EQ(e.Prepare(), kPrepareReady);
    EXPECT_NE(TransportRayThroughBlocks(e, x, y), kRayNotReady);
}

// Emittance widths not above 1e-7 are raised to it before the first event.
TEST(McPrepare, RaisesVanishingEmittanceWidths)
{
    McLine mc;
    mc.Emittance(0.0, -1.0, 2.0, 1e-8, 0.0, 0.0);
    ASSERT_EQ(mc.Beam(mc.firstDrift()).Prepare(), kPrepareBeam);
    const BEAM& e = mc.beamLine().Optics().beam;
    EXPECT_EQ(e(kCoordX, 0), 1e-7);
    EXPECT_EQ(e(kCoordA, 0), 1e-7);
    EXPECT_EQ(e(kCoordY, 0), 2.0);
    EXPECT_EQ(e(kCoordB, 0), 1e-7);
    EXPECT_EQ(e(kCoordL, 0), 0.0);   // l and d are left alone
}

// The rays file's header names the blocks it reads at: the last block the events need (here the farther
// location, behind the plotted block) and each location's block, as the user chose them.
TEST(McPrepare, NamesTheRaysFilesBlocks)
{
    McLine mc;
    MC_TransPlot& e = mc.Beam(mc.line.D1);
    e.rayFileFlag = 1;
    e.locationBlocks[0] = mc.line.D1;
    e.locationBlocks[1] = mc.line.focalSlits;
    ASSERT_EQ(e.Prepare(), kPrepareBeam);
    EXPECT_EQ(e.lastBlockName, mc.line.focalSlits->GetName());
    EXPECT_EQ(e.locationNames[0], mc.line.D1->GetName());
    EXPECT_EQ(e.locationNames[1], mc.line.focalSlits->GetName());
    EXPECT_EQ(e.locationNames[2], "");
}

// An energy-loss gate into a material behind the plotted block makes that material the last block the
// events need; an ion that stops in it still passes, having left its whole kinetic energy there.
TEST(McPrepare, EnergyLossGateIntoAThickMaterial)
{
    McLine mc;
    mc.MatterOff();
    mc.line.OpenAllSlits();   // the beam is not what the separator is tuned to
    auto* stopper = static_cast<BLOCK_M*>(CreateBlock(blockkind::kMaterial, "M3", mc.line.focalSlits));
    ASSERT_NE(stopper, nullptr);
    stopper->Material().SetThickness(20000.0, 3);   // 20 g/cm2: every 48Ca stops
    MC_TransPlot& e = mc.Beam(mc.line.D2);
    o_gate& gate = e.gates[0];
    gate.SetShown(1);
    gate.SetMode(o_gate::kAcceptInside);
    gate.SetBounds(0.0, 1e9);
    gate.Component() = TransPlot_component(kEnergyLoss, BlockRef(mc.setup(), stopper), {}, {});
    ASSERT_EQ(e.Prepare(), kPrepareBeam);
    EXPECT_EQ(e.isotope->lastNeeded, stopper);
    EXPECT_EQ(e.isotope->stopBlock, stopper);

    double x = 0.0, y = 0.0;
    const double A = e.isotope->beamMass_u;
    const McBlockValues& atD2 = mc.line.D2->MonteCarloValues();
    int passed = 0;
    for (int i = 0; i < 200; ++i) {
        const int code = TransportRayThroughBlocks(e, x, y);
        if (code != 1)
            continue;
        ++passed;
        const double entering = atD2.kinds[kEnergy];   // nothing but drifts between D2 and the material
        const McBlockValues& v = stopper->MonteCarloValues();
        EXPECT_EQ(e.ray.energy_MeVu, 0.0);
        // The loss is the total kinetic energy at the entrance: the beam's behind the wedge.
        EXPECT_NEAR(v.kinds[kEnergyLoss], A * entering, 1e-9 * A * entering);
    }
    EXPECT_GT(passed, 100);
    EXPECT_EQ(mc.counters.Gate(0).L[2], 0);
    // Decided at the end of the line, after the plot values: a rejection comes with x and y set.
    gate.SetBounds(0.0, 1.0);
    int rejected = 0;
    for (int i = 0; i < 50; ++i) {
        x = y = kMissingValue;
        if (TransportRayThroughBlocks(e, x, y) != kGateOutsideAccept)
            continue;
        ++rejected;
        EXPECT_EQ(x, mc.line.D2->MonteCarloValues().kinds[kX]);
        EXPECT_FALSE(IsMissing(y));
    }
    EXPECT_GT(rejected, 25);
    EXPECT_EQ(mc.counters.Gate(0).L[2], rejected);
}

// Closed forms of the unreacted beam through a drift (matter off): Gaussian sigma 1 mm and 1 mrad in both
// planes, 2 m of drift: sigma_x = sqrt(1 + 2^2) mm at its end.
TEST(McTransport, BeamThroughADriftAndItsSlits)
{
    McLine mc;
    mc.MatterOff();
    mc.Emittance(1.0, 1.0, 1.0, 1.0, 0.0, 0.0);
    auto* drift = static_cast<BLOCK_Drift*>(mc.firstDrift());
    drift->SetLength(2.0, false);
    const double sigma = std::sqrt(5.0);
    struct Row {
        const char* what;
        int shape;
        double xHalf, yHalf;
        bool useY;
        double expected;
    };
    const Row rows[] = {
        {"X slit at +-1 sigma", s_slit_pair::kRectangle, sigma, 0.0, false, 0.6827},
        {"elliptic slit of radius 2 sigma", s_slit_pair::kEllipse, 2.0 * sigma, 2.0 * sigma, true, 1.0 - std::exp(-2.0)},
    };
    const int n = 100000;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        drift->SlitPair().slitShape = row.shape;
        drift->Plane(0).Slit().Init(-row.xHalf, row.xHalf, true);
        drift->Plane(1).Slit().Init(-row.yHalf, row.yHalf, row.useY);
        mc.counters.Reset();
        MC_TransPlot& e = mc.Beam(drift);
        ASSERT_EQ(e.Prepare(), kPrepareBeam);
        const int passed = mc.Passed(n);
        EXPECT_NEAR(static_cast<double>(passed) / n, row.expected, fourSigma(row.expected, n));
        // Every loss counted at the drift's slits, none at target or stripper.
        const LossCounters* d = mc.counters.Find(*drift);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->P[0], n);
        EXPECT_EQ(d->L[4], n - passed);
        EXPECT_EQ(mc.counters.Find(mc.target())->L[0], 0);
        EXPECT_EQ(mc.counters.Find(*mc.beamLine().StripperAsBlock())->L[0], 0);
    }
}

// Through 10 m of drift the flight time is the path over the speed, also for rays that start ahead of or
// behind the reference particle.
TEST(McTransport, TimeOfFlightIsPathOverSpeed)
{
    McLine mc;
    mc.MatterOff();
    mc.Emittance(1.0, 5.0, 1.0, 5.0, 2.0, 0.5);
    auto* drift = static_cast<BLOCK_Drift*>(mc.firstDrift());
    drift->SetLength(10.0, false);
    drift->Plane(0).Slit().SetUsed(false);
    drift->Plane(1).Slit().SetUsed(false);
    MC_TransPlot& e = mc.Beam(drift);
    ASSERT_EQ(e.Prepare(), kPrepareBeam);
    double x = 0.0, y = 0.0;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(TransportRayThroughBlocks(e, x, y), 1);
        const double tof = e.ray.path_m / e.ray.Speed();
        EXPECT_NEAR(e.ray.time_ns, tof, 1e-9 * tof);
        EXPECT_NEAR(e.ray.path_m, 10.0, 0.01);
    }
}

// A layer of no thickness leaves the ion as it was, whatever the charge mode.
TEST(McMatter, NoThicknessChangesNothing)
{
    McLine mc;
    MC_TransPlot& e = mc.Silicon(mc.firstDrift());
    ASSERT_EQ(e.Prepare(), kPrepareReady);
    for (int mode : {0, 3}) {
        SCOPED_TRACE(mode);
        e.ray = McRay{};
        e.ray.energy_MeVu = 120.0;
        e.ray.vx = 0.001;
        e.ray.vz = 0.13;
        e.ray.q = 13;
        e.ray.time_ns = 7.0;
        const McRay before = e.ray;
        EXPECT_EQ(PassMaterial(e, e.isotope->ion, mc.target().Material(), 0.0, mode, false), 0.0);
        EXPECT_EQ(e.ray.energy_MeVu, before.energy_MeVu);
        EXPECT_EQ(e.ray.vx, before.vx);
        EXPECT_EQ(e.ray.vz, before.vz);
        EXPECT_EQ(e.ray.time_ns, before.time_ns);
        EXPECT_EQ(e.ray.q, before.q);
    }
}

// The steps through a layer follow the share of the range it takes and the path: 2 mm of aluminium for
// ranges of 100, 10 and 3 mm, half a millimetre for 100 mm, 150 mm of gas. Each step is one energy-loss
// call (straggling, reactions and charges off).
TEST(McMatter, StepCountFollowsRangeAndPath)
{
    McLine mc;
    MC_TransPlot& e = mc.Silicon(mc.firstDrift());
    ASSERT_EQ(e.Prepare(), kPrepareReady);
    s_option& o = mc.option();
    o.MC_options_strag_ang = o.MC_options_strag_ene = o.MC_options_strag_lat = 0;
    o.MC_options_loss_reaction = 0;
    Compound aluminium(mc.session.options.layerDefaults, 13, 0.0, 3);
    Compound helium(mc.session.options.layerDefaults, 2, 0.0, 3);
    helium.SetDensity(0.0001);
    const double mm_al = 270.0, mm_he = 0.01;   // mg/cm2 per mm
    struct Row {
        const char* what;
        const Compound& layer;
        double t_mm, range_mm;
        int steps;
    };
    const Row rows[] = {
        {"2 mm, range 100 mm", aluminium, 2.0, 100.0, 3},   {"2 mm, range 10 mm", aluminium, 2.0, 10.0, 10},
        {"2 mm, range 3 mm", aluminium, 2.0, 3.0, 50},      {"0.5 mm, range 100 mm", aluminium, 0.5, 100.0, 1},
        {"150 mm of gas", helium, 150.0, 1e6, 50},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const double perMm = &row.layer == &aluminium ? mm_al : mm_he;
        e.ray = McRay{};
        e.ray.Z = 14;
        e.ray.energy_MeVu = EnergyFromRange(mc.session.options, mc.session.nuclear, e.isotope->ion,
                                            row.range_mm * perMm, row.layer);
        e.ray.vz = 0.1;
        e.isotope->energyLossCalls = 0;
        const double loss = PassMaterial(e, e.isotope->ion, row.layer, row.t_mm * perMm, 0, false);
        EXPECT_GE(loss, 0.0);
        EXPECT_EQ(e.isotope->energyLossCalls, row.steps);
    }
}

// Without straggling the energy behind a layer is the energy-loss service's; with energy and angular
// straggling the mean, the energy spread and the spread of the angles per plane follow the services.
TEST(McMatter, MeanSpreadAndAnglesBehindALayer)
{
    McLine mc;
    MC_TransPlot& e = mc.Silicon(mc.firstDrift());
    ASSERT_EQ(e.Prepare(), kPrepareReady);
    s_option& o = mc.option();
    o.MC_options_loss_reaction = 0;
    o.MC_options_strag_lat = 0;
    o.Mechanism_EnerStrag_shape = 0;
    const Compound& al = mc.line.wedge->Material();   // 500 mg/cm2 of aluminium
    const double t = 500.0, E0 = 120.0;
    const Celement& ion = e.isotope->ion;
    Options& options = mc.session.options;
    const double expected = EnergyAfterMaterial(options, mc.session.nuclear, ion, E0, al, t);
    const auto pass = [&] {
        e.ray = McRay{};
        e.ray.Z = 14;
        e.ray.energy_MeVu = E0;
        e.ray.vz = 0.15;
        return PassMaterial(e, ion, al, t, 0, false);
    };
    o.MC_options_strag_ene = o.MC_options_strag_ang = 0;
    pass();
    EXPECT_NEAR(e.ray.energy_MeVu, expected, 1e-4 * expected);

    o.MC_options_strag_ene = o.MC_options_strag_ang = 1;
    const int n = 20000;   // 0.5 % on the spreads
    double sum = 0.0, sum2 = 0.0, ax2 = 0.0, ay2 = 0.0;
    for (int i = 0; i < n; ++i) {
        ASSERT_GE(pass(), 0.0);
        const double E = e.ray.energy_MeVu;
        sum += E;
        sum2 += E * E;
        const double ax = std::atan(e.ray.vx / e.ray.vz), ay = std::atan(e.ray.vy / e.ray.vz);
        ax2 += ax * ax;
        ay2 += ay * ay;
    }
    const double mean = sum / n;
    const double sigma = std::sqrt(sum2 / n - mean * mean);
    EXPECT_NEAR(mean, expected, 0.002 * expected);
    const double sigmaE = EnergyStragglingInMaterial(options, mc.session.nuclear, ion, E0, al, t, -1, -1);
    EXPECT_NEAR(sigma, sigmaE, 0.05 * sigmaE);
    const double theta = AngularStragglingInMaterial(options, mc.session.nuclear, ion, E0, al, t, -1) / 1000.0;
    EXPECT_NEAR(std::sqrt(ax2 / n), theta, 0.1 * theta);
    EXPECT_NEAR(std::sqrt(ay2 / n), theta, 0.1 * theta);
}

// The energy-deposition slices add up to the energy lost in the layer, and an ion that stops in a slice
// leaves the rest of its energy there and nothing behind it.
TEST(McMatter, DepositionSumsToTheLoss)
{
    McLine mc;
    MC_TransPlot& e = mc.Silicon(mc.line.wedge);
    e.axes[0] = TransPlot_component(kDeposition, BlockRef(mc.setup(), mc.line.wedge), {}, {});
    ASSERT_EQ(e.Prepare(), kPrepareReady);
    McIsotope& st = *e.isotope;
    ASSERT_TRUE(st.deposition);
    mc.option().MC_options_defect = 0;
    const Compound& al = mc.line.wedge->Material();
    for (double t : {500.0, 5000.0}) {   // through, and stopped (42Si at 120 MeV/u: about 2.3 g/cm2)
        SCOPED_TRACE(t);
        e.ray = McRay{};
        e.ray.Z = 14;
        e.ray.q = 14;
        e.ray.energy_MeVu = 120.0;
        e.ray.vz = 0.15;
        const double E0 = e.ray.energy_MeVu;
        TraceEnergyDeposition(e, *mc.line.wedge, al, t);
        // The x profile holds the deposition (MeV/mm) after each slice: times the slice length they add
        // up to the energy the ion lost.
        const distribution& profile = *st.depthProfiles[0];
        double sum = 0.0;
        for (int i = 1; i <= profile.GetNumberOfBins(); ++i)
            sum += profile.GetBin(i) * profile.GetStep();
        EXPECT_GT(st.energyLoss_MeV, 0.0);
        EXPECT_NEAR(sum, st.energyLoss_MeV, 1e-9 * st.energyLoss_MeV);
        EXPECT_NEAR(st.energyLoss_MeV, st.bareMass_u * (E0 - e.ray.energy_MeVu), 1e-9 * st.energyLoss_MeV);
    }
    EXPECT_EQ(e.ray.energy_MeVu, 0.0);
    EXPECT_NEAR(st.energyLoss_MeV, st.bareMass_u * 120.0, 1e-9 * st.bareMass_u * 120.0);
}

// The angle of a fragment drawn per event (reaction_ang 0) from the histogram of its own energy and widths:
// the histogram's nodes are kept for the last few upper angles, and a draw with them kept is the draw with
// them made afresh, whatever the upper angles of the events before (here six in turn, more than are kept).
TEST(McReaction, AngleDrawnPerEventFollowsItsOwnWidths)
{
    McLine mc;
    mc.option().MC_options_reaction_ang = 0;
    MC_TransPlot& e = mc.Silicon(mc.firstDrift());
    ASSERT_EQ(e.Prepare(), kPrepareReady);
    McIsotope& st = *e.isotope;
    RandomGenerator& gen = *st.gen;
    const double E = 130.0, longitudinal = 150.0;
    const double transverse[] = {60.0, 90.0, 130.0, 180.0, 250.0, 350.0};
    std::vector<double> uppers;
    for (int round = 0; round < 3; ++round)
        for (double b : transverse) {
            SCOPED_TRACE(b);
            const auto seed = static_cast<std::int32_t>(1000 * round + b);
            gen = RandomGenerator(seed);
            const double kept = SampleReactionAngle(e, E, longitudinal, b);
            uppers.push_back(st.angleUpper_rad);
            for (McIsotope::AngleNodes& slot : st.angleNodes)
                slot.upper_rad = -1.0;
            gen = RandomGenerator(seed);
            EXPECT_EQ(SampleReactionAngle(e, E, longitudinal, b), kept);
            EXPECT_GT(kept, 0.0);
            EXPECT_LE(kept, st.angleUpper_rad);
        }
    std::sort(uppers.begin(), uppers.end());
    EXPECT_GT(std::unique(uppers.begin(), uppers.end()) - uppers.begin(), 4);
}

// The asymmetric momentum draw of fragmentation: with an asymmetry of 20 % the low side is 1.5 times as
// wide as the high side and drawn 60 % of the time.
TEST(McReaction, AsymmetricMomentumDraw)
{
    McLine mc;
    s_option& o = mc.option();
    o.Momentum_Asymmetry = 20.0;
    o.MC_options_reaction_ang = 1;   // the angle sampler of the preparation serves every event
    MC_TransPlot& e = mc.Silicon(mc.firstDrift());
    ASSERT_EQ(e.Prepare(), kPrepareReady);
    const double E = 130.0;
    const auto react = [&](bool prepare) {
        e.ray = McRay{};
        e.ray.energy_MeVu = E;
        e.ray.vz = 0.15;
        ApplyReaction(e, prepare);
        return MomentumFromEnergyAndMass(e.isotope->fragmentMass_u, e.ray.energy_MeVu, 0.0);
    };
    const double centre = react(true);
    const int n = 400000;
    int low = 0;
    double low2 = 0.0, high2 = 0.0;
    for (int i = 0; i < n; ++i) {
        const double d = react(false) - centre;
        if (d < 0.0) {
            ++low;
            low2 += d * d;
        } else {
            high2 += d * d;
        }
    }
    EXPECT_NEAR(static_cast<double>(low) / n, 0.6, fourSigma(0.6, n));
    const double ratio = std::sqrt(low2 / low) / std::sqrt(high2 / (n - low));
    EXPECT_NEAR(ratio, 1.5, 0.02);
}

// A two-body reaction in the target whose fragment (the recoil of elastic scattering) leaves at about 90
// degrees in the laboratory gets no energy: the event is lost at the target (reason 6, code -56). At a
// centre-of-mass angle of 90 degrees the recoil goes forward at about 45 degrees.
TEST(McReaction, TwoBodyFragmentGoingSidewaysIsLost)
{
    McLine mc;
    mc.option().MC_options_loss_reaction = 0;
    MC_TransPlot& e = mc.Make(4, 5, 7, mc.firstDrift());   // 9Be recoiling from 48Ca
    const Celement calcium(20, 28, 20, 1), beryllium(4, 5, 4, 1);
    e.kinematics = std::make_unique<ReactionCinematique>(mc.session.nuclear, mc.session.options.option, 140.0,
                                                         calcium, 0.0, beryllium, 0.0, calcium, 0.0, beryllium,
                                                         0.0, false);
    ASSERT_EQ(e.Prepare(), kPrepareReady);
    struct Row {
        const char* what;
        double thetaCm_deg;
        bool lost;
    };
    const Row rows[] = {{"recoil at 89.5 degrees", 1.0, true}, {"recoil at about 45 degrees", 90.0, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        distribution fixed(row.thetaCm_deg - 1e-6, row.thetaCm_deg + 1e-6, 4);
        for (int i = 0; i <= 4; ++i)
            fixed.SetBin(i, 1.0);
        e.isotope->userAngleSampler = std::make_unique<distribution2P>(4);
        e.isotope->userAngleSampler->Setup(fixed.GetXMin(), fixed.GetXMax(), 1, false, fixed);
        mc.counters.Reset();
        double x = 0.0, y = 0.0;
        for (int i = 0; i < 50; ++i) {
            const int code = TransportRayThroughBlocks(e, x, y);
            if (row.lost)
                EXPECT_EQ(code, -56);
            else
                EXPECT_NE(code, -56);
        }
        const LossCounters& target = *mc.counters.Find(mc.target());
        EXPECT_EQ(target.L[6], row.lost ? 50 : 0);
    }
}

// The user's differential cross section of the fragment and mechanism (a cross-section file entry with a
// dCS/dOmega table) draws the reaction's centre-of-mass angle: a table that is all at 60 +- 2 degrees turns
// every 9Be recoil of 48Ca + 9Be by the laboratory angles the kinematics give recoils of 57..63 degrees; the
// same reaction without the entry spreads the recoils isotropically over the centre-of-mass angles.
TEST(McReaction, UserDifferentialCrossSectionDrawsTheCentreOfMassAngle)
{
    McLine mc;
    const Celement calcium(20, 28, 20, 1), beryllium(4, 5, 4, 1);
    const auto labAngles = [&](bool withEntry) {
        mc.session.nuclear.crossSectionFile = std::make_unique<CSfile>();
        if (withEntry) {
            DifCcross peaked;
            distribution2 omega(0.0, 180.0, 180);
            for (int i = 0; i <= 180; ++i)
                omega.SetPoint(i, i, std::abs(i - 60) <= 2 ? 1.0 : 0.0);
            peaked.SetOmegaDistribution(omega);
            ASSERT_GT(peaked.Integrate(), 0.0);
            mc.session.nuclear.crossSectionFile->AddDifferential(beryllium, 7, &peaked);
        }
        MC_TransPlot& e = mc.Make(4, 5, 7, mc.firstDrift());
        e.kinematics = std::make_unique<ReactionCinematique>(mc.session.nuclear, mc.session.options.option, 140.0,
                                                             calcium, 0.0, beryllium, 0.0, calcium, 0.0,
                                                             beryllium, 0.0, false);
        ASSERT_EQ(e.Prepare(), kPrepareReady);
        EXPECT_EQ(e.isotope->userAngleSampler != nullptr, withEntry);
    };
    const auto drawn = [&](int n) {
        std::vector<double> angles_deg;
        MC_TransPlot& e = *mc.entry;
        for (int i = 0; i < n; ++i) {
            McRay& r = e.ray;
            r = McRay{};
            r.energy_MeVu = 140.0;
            mcevent::SetRayIon(e, beryllium, e.isotope->fragmentMass_u, 4);
            mcevent::SetSpeedFromEnergy(r);   // along z
            ApplyReaction(e, false);
            if (r.energy_MeVu > 0.0)
                angles_deg.push_back(std::atan2(std::hypot(r.vx, r.vy), r.vz) / (M_PI / 180.0));
        }
        return angles_deg;
    };

    labAngles(true);
    ReactionCinematique k = *mc.entry->kinematics;
    k.SetProjectileEnergy(140.0);
    // The table rises from 0 at 57 to 1 at 58 degrees and falls to 0 at 63 degrees.
    const double low = k.LabAngleAtCmAngle(63.0, 1), high = k.LabAngleAtCmAngle(57.0, 1);   // the recoil
    ASSERT_LT(low, high);
    for (const double a : drawn(400))
        ASSERT_TRUE(a >= low - 0.05 && a <= high + 0.05) << a << " outside " << low << " .. " << high;

    labAngles(false);
    int outside = 0;
    const std::vector<double> isotropic = drawn(400);
    for (const double a : isotropic)
        outside += a < low || a > high;
    EXPECT_GT(outside, 300) << "of " << isotropic.size();   // 57..63 degrees hold 4 % of the solid angle
}

// Two windows on one line, each with its isotope and counter table: the events of one leave the other's
// counts alone, and a batch of events after the warm-up allocates nothing.
TEST(McTransport, TwoWindowsKeepTheirCountsAndBatchesDoNotAllocate)
{
    McLine mc;
    BLOCK* focal = mc.line.focalSlits;
    MC_TransPlot& first = mc.Silicon(focal);
    ASSERT_EQ(first.Prepare(), kPrepareReady);
    std::unique_ptr<MC_TransPlot> firstOwned = std::move(mc.entry);
    McCounterTable otherCounters;
    MC_TransPlot& second = mc.Beam(focal);
    second.counters = &otherCounters;
    ASSERT_EQ(second.Prepare(), kPrepareBeam);

    double x = 0.0, y = 0.0;
    for (int i = 0; i < 300; ++i)
        TransportRayThroughBlocks(*firstOwned, x, y);
    const LossCounters before = *mc.counters.Find(mc.target());
    EXPECT_EQ(before.P[0], 300);
    EXPECT_EQ(otherCounters.Find(mc.target()), nullptr);
    for (int i = 0; i < 200; ++i)
        TransportRayThroughBlocks(second, x, y);
    EXPECT_EQ(*mc.counters.Find(mc.target()), before);
    EXPECT_EQ(otherCounters.Find(mc.target())->P[0], 200);

    const long allocations = test::AllocationCount();
    for (int i = 0; i < 2000; ++i) {
        TransportRayThroughBlocks(*firstOwned, x, y);
        TransportRayThroughBlocks(second, x, y);
    }
    EXPECT_EQ(test::AllocationCount(), allocations);
}

// The event state sits on cache lines of its own (over-aligned types): the allocation count above must see
// such blocks too, or one made in the event loop would pass unnoticed.
TEST(McTransport, AllocationCountSeesCacheLineAlignedBlocks)
{
    struct alignas(kCacheLine_bytes) LineOfState {
        double value = 0.0;
    };
    const long allocations = test::AllocationCount(), live = test::LiveAllocations();
    auto state = std::make_unique<LineOfState>();
    EXPECT_EQ(test::AllocationCount(), allocations + 1);
    EXPECT_EQ(test::LiveAllocations(), live + 1);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(state.get()) % kCacheLine_bytes, 0u);
    state.reset();
    EXPECT_EQ(test::LiveAllocations(), live);
}

// Isotopes made in the first secondary target start at that block: target and stripper count nothing.
TEST(McTransport, SecondaryTargetStartsBehindTargetAndStripper)
{
    McLine mc;
    mc.line.wedge->SetFlag(1);   // the wedge is the first counted matter block
    mc.line.OpenAllSlits();
    MC_TransPlot& e = mc.Make(14, 28, 9, mc.line.focalSlits);
    ASSERT_EQ(e.Prepare(), kPrepareNoSecondaryRecord);   // the wedge made nothing yet
    // A record's sampler by hand: 42Si at 100..110 MeV/u near the axis, 2 mrad spreads.
    D2matrix matrix(2, -1.0, 1.0, 100.0, 110.0);
    matrix.Cell(1, 1) = 1.0;
    Trans2block summed(2, 16, true);
    distribution gauss(0.0, 1.0, 64);
    gauss.SetGauss(-10.0, 10.0, 0.0, 2.0);
    summed.SetCoordinate(gauss, Trans2block::kAngleX);
    summed.SetCoordinate(gauss, Trans2block::kAngleY);
    e.isotope->samplingMatrix = std::make_unique<D2matrix_MC>(&matrix, summed, 0.0, 0.0);
    e.isotope->ready = true;
    double x = 0.0, y = 0.0;
    int passed = 0;
    for (int i = 0; i < 500; ++i)
        passed += TransportRayThroughBlocks(e, x, y) == 1;
    EXPECT_GT(passed, 0);
    EXPECT_EQ(mc.counters.Find(mc.target()), nullptr);
    EXPECT_EQ(mc.counters.Find(*mc.beamLine().StripperAsBlock()), nullptr);
    const LossCounters* after = mc.counters.Find(*NextEnabledBlock(mc.line.wedge));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->P[0], 500);
}

// A secondary-target record whose summed production set runs along Y (a block before the target disperses
// in Y): its nuclei start 2..3 mm off the axis in Y, at x = 5 mm. The sampler takes the matrix's axis
// position for Y and the other plane's table for X; taken for X, every ray would start 2..3 mm off in X.
TEST(McPrepare, SecondaryTargetMatrixAlongYGivesTheYPosition)
{
    McLine mc;
    mc.line.wedge->SetFlag(1);   // the wedge is the first counted matter block
    s_ST_option& options = mc.session.options.secondaryTarget;
    options.method = 2;
    P2calc parent(Creglage(mc.option(), 16, 20, 16), 0, 0, options);
    D2calc produced(Celement(14, 28, 14, 1), options);
    for (const double E0 : {100.0, 104.0}) {
        P2D e(&parent, 1.0, E0, 1.0, 10.0, options);
        distrFour& set = *e.transfer.set;
        set.SetAxis(distrFour::kY, false);
        set.Spectrum(distrFour::kY).SetRange(2.0, 3.0);
        set.AlignAll();
        set.ClearAll();
        for (int b = 0; b <= set.Bins(); ++b) {
            set.Spectrum(distrFour::kIntensity).SetBin(b, 1.0);
            set.Spectrum(distrFour::kEnergy).SetBin(b, E0);
            set.Spectrum(distrFour::kEnergyDown).SetBin(b, 1.0);
            set.Spectrum(distrFour::kEnergyUp).SetBin(b, 1.0);
            set.Spectrum(distrFour::kX).SetBin(b, 5.0);
        }
        produced.entries.push_back(std::move(e));
    }
    CurrentSecondaryTargetLists(mc.session.calculation).produced[0].Add(produced);

    MC_TransPlot& e = mc.Make(14, 28, 9, mc.line.focalSlits);
    ASSERT_EQ(e.Prepare(), kPrepareReady);
    ASSERT_NE(e.isotope->samplingMatrix, nullptr);
    D2matrix_MC& sampler = *e.isotope->samplingMatrix;
    EXPECT_EQ(sampler.axisIsY, 1);
    RandomGenerator gen(4711);
    for (int i = 0; i < 200; ++i) {
        double ax = 0.0, ay = 0.0, x = 0.0, y = 0.0, E = 0.0;
        ASSERT_EQ(sampler.SampleRay(gen, ax, ay, x, y, E), 1);
        ASSERT_GT(y, 1.5) << i;   // the axis range, widened by the smearing of a grid step
        ASSERT_LT(y, 3.5) << i;
        ASSERT_GT(x, 3.5) << i;
    }
}

// Charge states drawn behind the stripper follow the charge-state service's distribution (straggling off,
// so every ion leaves at one energy): bare and hydrogen-like 42Si within 4 binomial sigma.
TEST(McMatter, ChargeStatesBehindTheStripper)
{
    McLine mc;
    s_option& o = mc.option();
    o.Display_ChargeState = 1;
    o.MC_options_charge = 1;
    o.MC_options_strag_ang = o.MC_options_strag_ene = o.MC_options_strag_lat = 0;
    o.MC_options_loss_reaction = 0;
    MC_TransPlot& e = mc.Silicon(mc.firstDrift());
    ASSERT_EQ(e.Prepare(), kPrepareReady);
    ASSERT_TRUE(e.isotope->chargeChange);
    const Compound& carbon = mc.stripper().Material();
    const double t = carbon.GetThicknessUnit3();
    const int n = 20000;
    int counts[2] = {0, 0};
    double exit = 0.0;
    for (int i = 0; i < n; ++i) {
        e.ray = McRay{};
        e.ray.Z = 14;
        e.ray.q = 14;
        e.ray.energy_MeVu = 60.0;
        e.ray.vz = 0.1;
        ASSERT_GE(PassMaterial(e, e.isotope->ion, carbon, t, 1, false), 0.0);
        exit = e.ray.energy_MeVu;
        if (e.ray.q >= 13)
            ++counts[14 - e.ray.q];
    }
    ChargeStateArray incoming{};
    incoming[0] = 1.0;
    Compound layer(carbon);
    const ChargeStateResult expected =
        ChargeStateFractions(mc.session.options, mc.session.nuclear, incoming, e.isotope->ion, exit, layer, true);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "bare" : "hydrogen-like");
        const double p = expected.fractions[static_cast<std::size_t>(i)];
        EXPECT_NEAR(static_cast<double>(counts[i]) / n, p, std::max(fourSigma(p, n), 1.0 / n));
    }
}

// The events against the transport of the fragment's distributions through the separator tuned to 42Si:
// each block lets through the share of the arriving ions that the transport gives it, within 3 % or 4
// binomial sigma.
TEST(McTransport, AgreesWithTheFragmentTransport)
{
    McLine mc;
    Creglage nucleus(mc.option(), Celement(Separator::kFragmentZ, Separator::kFragmentN, Separator::kFragmentZ, 1));
    nucleus.SetChargeStatesFromOptions();
    CalculateChargeStatesTransmission(mc.context, nucleus, 0, 1);
    const Ccalc* calculated = nullptr;
    CalculatedFragmentStore& store = CalculatedFragments();
    for (int i = 0; i <= store.Top(); ++i)
        if (store.Entry(i).GetZ() == Separator::kFragmentZ && store.Entry(i).GetN() == Separator::kFragmentN)
            calculated = &store.Entry(i);
    ASSERT_NE(calculated, nullptr);

    auto fragment = std::make_unique<Ccalc>(*calculated);
    fragment->SetMechanism(0);
    mc.entry = std::make_unique<MC_TransPlot>(std::move(fragment), &mc.transport);
    MC_TransPlot& e = *mc.entry;
    e.counters = &mc.counters;
    e.axes[0] = TransPlot_component(kX, BlockRef(mc.setup(), mc.line.focalSlits), {}, {});
    e.axes[1] = TransPlot_component(kY, BlockRef(mc.setup(), mc.line.focalSlits), {}, {});
    ASSERT_EQ(e.Prepare(), kPrepareReady);
    const int n = 30000;
    mc.Passed(n);

    std::printf("%-18s %8s %8s %10s %10s\n", "block", "arrived", "passed", "events", "transport");
    for (BLOCK* b = mc.firstDrift(); b; b = NextEnabledBlock(b)) {
        const LossCounters* c = mc.counters.Find(*b);
        ASSERT_NE(c, nullptr) << b->GetName();
        const double share = c->P[0] > 0 ? static_cast<double>(c->P[1]) / c->P[0] : 0.0;
        const double column = calculated->GetValue(b->GetFirstColumn());
        std::printf("%-18s %8d %8d %10.4f %10.4f\n", b->GetName(), c->P[0], c->P[1], share, column);
        EXPECT_NEAR(share, column, std::max(0.03, fourSigma(column, std::max(c->P[0], 1)))) << b->GetName();
        if (b == mc.line.focalSlits)
            break;
    }
}

// The momentum deviation recorded at the stripper is taken against the next enabled block's reference (the
// first drift of the separator, at the momentum of 42Si behind the stripper), not against none.
TEST(McTransport, StripperRecordsItsDeviationAgainstTheNextBlock)
{
    McLine mc;
    MC_TransPlot& e = mc.Silicon(mc.line.focalSlits);
    ASSERT_EQ(e.Prepare(), kPrepareReady);
    const McBlockValues& stripper = mc.stripper().MonteCarloValues();
    const McBlockValues& next = mc.firstDrift()->MonteCarloValues();
    int recorded = 0;
    double x = 0.0, y = 0.0;
    for (int i = 0; i < 200 && recorded < 20; ++i) {
        TransportRayThroughBlocks(e, x, y);
        if (!stripper.arrived())
            continue;
        ++recorded;
        const double p0 = next.referenceMomentum_MeVc;
        EXPECT_NEAR(stripper.kinds[kDpP], 100.0 * (stripper.kinds[kMomentum] - p0) / p0, 1e-9);
        EXPECT_LT(std::fabs(stripper.kinds[kDpP]), 20.0);   // a fragment of the tune, not -100 %
    }
    EXPECT_EQ(recorded, 20);
}

// Rays from an input-rays file: a line of energy 0 is no ray, and the event reads the next line instead;
// preparing again starts from the first line.
TEST(McTransport, InputRayLinesWithoutEnergyAreSkipped)
{
    McLine mc;
    mc.line.OpenAllSlits();
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "mc_event_test.inrays";
    {
        std::FILE* f = std::fopen(file.string().c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("! Z N q X dX X' dX' Y dY Y' dY' E\n"
                   "14 28 14 0 0 0 0 0 0 0 0 0\n"
                   "14 28 14 1 0 0 0 0 0 0 0 120\n",
                   f);
        std::fclose(f);
    }
    MC_TransPlot& e = mc.Silicon(mc.firstDrift());
    e.inputRays = true;
    e.inputRaysFile = file;
    mc.option().MC_options_outside_cikl = 0;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_EQ(e.Prepare(), kPrepareInputOpened);
        mc.counters.Reset();
        double x = 0.0, y = 0.0;
        EXPECT_EQ(TransportRayThroughBlocks(e, x, y), 1);
        EXPECT_EQ(mc.counters.Find(mc.target())->L[6], 0);   // nothing lost at the target
        EXPECT_DOUBLE_EQ(x, 1.0);   // the second line's X, carried straight to the first drift's end
        EXPECT_EQ(TransportRayThroughBlocks(e, x, y), kInputRayEnd);
    }
    std::filesystem::remove(file);
}
