// The driver of one fragment's transport: what it leaves in the fragment's values, where it stops, and
// that a trial run gives the fragment back as it came.
#include "beamline/line_in_force.h"
#include "transport/fragment_transport_driver.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound_CS.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Delay.h"
#include "beamline/BLOCK_Sol.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_walkers.h"
#include "numerics/distribution.h"
#include "numerics/distribution2.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BeamLine.h"
#include "beamline/line_optics.h"
#include "nucdata/Cproj.h"
#include "nucdata/distrFour.h"
#include "options/Options.h"
#include "session/Session.h"
#include "support/separator_fixture.h"
#include "support/test_support.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/D2calc.h"
#include "transport/ObmenStruct.h"
#include "transport/P2calc.h"
#include "transport/SecondaryTargetLists.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace zefo;

namespace {

// The contexts of the session the test made and installed.
CalculationContext context() { return CalculationContextOf(Global()); }

// 42Si of the separator with cross sections as the charge-state calculation leaves them.
Ccalc Silicon42()
{
    Ccalc f(test::SeparatorFixture::kFragmentZ, test::SeparatorFixture::kFragmentN);
    f.SizeValueArray();
    f.SizeChargeStates();
    f.SetValue(Ccalc::kCrossSectionTarget, 0.5);
    f.SetValue(Ccalc::kCrossSectionStripper, 0.4);
    return f;
}

std::vector<double> valuesOf(Ccalc& f) { return {f.Values(), f.Values() + f.GetValueCount()}; }

// The first result column of the block.
int first(const BLOCK& b) { return b.GetFirstColumn(); }

} // namespace

// With reset, the global entries start at 0 and every block column at 1: a run that ends after the
// production stage leaves the later blocks at 1 and the summed rate (entry 3) at 0. With a stop-at set
// every entry starts at 1, and a full run that stops keeps them there from the stop on.
TEST(FragmentTransportDriver, ResetClearsTheEntriesAndStopAtSetsThemToOne)
{
    test::SeparatorFixture line;
    TransportFlags& flags = line.state().calculation.transportFlags;
    {
        Ccalc f = Silicon42();
        f.SetValue(Ccalc::kRateAllReactions, 123.0);
        flags.productionStageOnly = true;
        TransportFragment(context(), f, nullptr, nullptr, 0, 1, 1);
        flags.productionStageOnly = false;
        EXPECT_EQ(f.GetValue(Ccalc::kRateAllReactions), 0.0);
        // The caller's cross sections are gone: the energy step takes those of the nucleus anew.
        EXPECT_NE(f.GetValue(Ccalc::kCrossSectionTarget), 0.5);
        EXPECT_GT(f.GetValue(Ccalc::kCrossSectionTarget), 0.0);
        for (int c = first(*line.D1); c < f.GetValueCount(); ++c) {
            SCOPED_TRACE(c);
            EXPECT_EQ(f.GetValue(c), 1.0);
        }
    }
    {
        Ccalc f = Silicon42();
        distrFour stop(distrFour::kCoordinateCount, 0);
        stop.SetBlock(line.D1);
        EXPECT_EQ(TransportFragment(context(), f, nullptr, &stop, 0, 1, 1), 0.0);
        EXPECT_GT(stop.Spectrum(distrFour::kIntensity).MaxValue(), 0.0);   // the set as it left D1
        for (int e : {0, 1, 3, 6}) {
            SCOPED_TRACE(e);
            EXPECT_EQ(f.GetValue(e), 1.0);
        }
        for (int c = first(*line.D1); c < f.GetValueCount(); ++c) {
            SCOPED_TRACE(c);
            EXPECT_EQ(f.GetValue(c), 1.0);
        }
    }
}

// A trial run gives the fragment back as it came on every way out: at its end, at a stop-at block and at
// a missing production entry. (Without the restore a stop-at run with reset wrote 1.0 over the stored
// rate and cross sections.)
TEST(FragmentTransportDriver, TrialRunRestoresTheFragmentOnEveryExit)
{
    test::SeparatorFixture line;
    Ccalc stored = Silicon42();
    stored.SetValue(Ccalc::kProductionRate, 7.5);
    stored.SetValue(Ccalc::kTotalTransmission, 0.25);
    stored.SetChargeState(0, 13);
    const std::vector<double> before = valuesOf(stored);

    distrFour stop(distrFour::kCoordinateCount, 0);
    stop.SetBlock(CurrentBeamLine().StripperBlock());
    struct Case {
        const char* name;
        distrFour* stopAt;
        int mechanism;
        double result;
    } cases[] = {
        {"whole line", nullptr, 0, 0.25},   // a trial run answers the restored entry 6
        {"stop at the stripper", &stop, 0, 0.0},
        {"missing production entry", nullptr, 9, kMissingValue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        line.wedge->SetFlag(c.mechanism == 9 ? 1 : 0);
        line.Relayout();
        line.state().options.option.Mechanism_Reaction = c.mechanism;
        Ccalc f = stored;
        EXPECT_EQ(TransportFragment(context(), f, nullptr, c.stopAt, 0, 0, 1), c.result);
        EXPECT_EQ(valuesOf(f), before);
        EXPECT_EQ(f.GetChargeState(0), 13);
    }
}

// The production factor of the unreacted beam is 1: its rate is the beam intensity times its
// transmission. For a fragment it is atoms per mb of target and stripper times their cross sections.
TEST(FragmentTransportDriver, RateIsIntensityTimesProductionFactorTimesTransmission)
{
    test::SeparatorFixture line;
    TransportFlags& flags = line.state().calculation.transportFlags;
    flags.productionStageOnly = true;
    const Cproj& beam = *line.state().lineSetup.projectile;
    BeamLine& l = CurrentBeamLine();

    Ccalc calcium(test::SeparatorFixture::kBeamZ, test::SeparatorFixture::kBeamN);
    calcium.SizeValueArray();
    TransportFragment(context(), calcium, nullptr, nullptr, 0, 1, 1);
    EXPECT_TRUE(calcium.IsBeam());
    // The beam's losses: the nuclear reactions in the target and stripper.
    const double T = calcium.GetValue(Ccalc::kTotalTransmission);
    EXPECT_NEAR(T, calcium.GetValue(first(*l.TargetBlock())) * calcium.GetValue(first(*l.StripperBlock())),
                1e-15);
    EXPECT_GT(T, 0.8);
    EXPECT_LT(T, 1.0);
    EXPECT_NEAR(calcium.GetValue(Ccalc::kProductionRate), beam.GetPps() * T, 1e-12 * beam.GetPps());

    // A fragment: the cross sections in target and stripper (as the energy step leaves them) times the
    // atoms per mb of each layer.
    Ccalc f = Silicon42();
    f.SetValuesToOne();
    TransportFragment(context(), f, nullptr, nullptr, 0, 1, 0);
    const double X =
        l.TargetBlock()->Material().AtomsPerMillibarn() * f.GetValue(Ccalc::kCrossSectionTarget)
        + l.StripperBlock()->Material().AtomsPerMillibarn() * f.GetValue(Ccalc::kCrossSectionStripper);
    const double expected = beam.GetPps() * X * f.GetValue(Ccalc::kTotalTransmission);
    EXPECT_GT(expected, 0.0);
    EXPECT_NEAR(f.GetValue(Ccalc::kProductionRate), expected, 1e-12 * expected);
    EXPECT_EQ(f.GetValue(Ccalc::kRateThisReaction),
              f.GetValue(Ccalc::kProductionRate));   // charge states off
}

// The output of an optical block is rebuilt right after the acceptance only for products of the
// kinematics matrix, and only when the cut exceeds 1e-4 (strictly).
TEST(FragmentTransportDriver, RealignmentAfterTheAcceptanceOnlyForKinematicsBelowThreshold)
{
    struct Case {
        double acceptance;
        bool kinematics;
        bool realigns;
    } cases[] = {{0.99995, true, false},
                 {0.9999, true, false},
                 {0.99989, true, true},
                 {0.5, false, false},
                 {1.0, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.acceptance << " " << c.kinematics);
        EXPECT_EQ(RealignsAfterAcceptance(c.acceptance, c.kinematics), c.realigns);
    }
}

// A Faraday cup ends the line: the columns of the blocks behind it are not touched (a fragment lost on the
// way would have them cleared), and the cup itself passes what reaches it. With reset they read the 1.0
// of the reset.
TEST(FragmentTransportDriver, FaradayCupEndsTheLineAndLeavesLaterBlocksAlone)
{
    test::SeparatorFixture line;
    BLOCK* cup = CreateBlock(blockkind::kFaradayCup, "Middle cup", line.dispersiveSlits);
    line.Relayout();
    line.TuneTo(test::SeparatorFixture::kFragmentZ, test::SeparatorFixture::kFragmentN);
    for (int reset : {0, 1}) {
        SCOPED_TRACE(reset);
        Ccalc f = Silicon42();
        for (int c = first(*cup) + cup->GetColumnCount(); c < f.GetValueCount(); ++c)
            f.SetValue(c, 0.5);
        TransportFragment(context(), f, nullptr, nullptr, 0, 1, reset);
        EXPECT_GT(f.GetValue(first(*cup)), 0.0);
        EXPECT_LT(f.GetValue(first(*line.dispersiveSlits)), 0.2);   // the slits before it cut
        for (BLOCK* b = NextEnabledBlock(cup); b; b = NextEnabledBlock(b))
            for (int k = 0; k < b->GetColumnCount(); ++k) {
                SCOPED_TRACE(testing::Message() << b->GetName() << " +" << k);
                EXPECT_EQ(f.GetValue(first(*b) + k), reset ? 1.0 : 0.5);
            }
    }
}

// The delay block's three factors for 42Si (half-life 12.5 ms, NUBASE2020): the decay survival after a
// delay of one half-life is exp(-0.693) (ln 2 to 1e-4), a nucleus of unknown half-life does not survive,
// the fixed fraction is the percentage up to 100 % (nothing for 0 % or less), and the efficiency is read
// from its table at the rate arriving at the block.
TEST(FragmentTransportDriver, DelayBlockFactors)
{
    test::SeparatorFixture line;
    auto* delay = static_cast<BLOCK_Delay*>(CreateBlock(blockkind::kDelay, "Delay", line.focalSlits));
    line.Relayout();
    line.OpenAllSlits();
    // Carried whatever its rate (the nucleus of unknown half-life is not made by the reaction).
    line.state().calculation.transportFlags.rateThresholdOverride = true;
    struct Case {
        const char* name;
        int Z, N;
        int group;       // 0 decay time, 1 fixed fraction
        double value;    // s or %
        double column;   // offset in the block's columns
        double factor;
        double tolerance;
    } cases[] = {
        {"42Si for one half-life", 14, 28, 0, 12.5e-3, BLOCK_Delay::kSurvivalColumn, 0.5, 1e-3},
        {"unknown half-life", 14, 44, 0, 1e-6, BLOCK_Delay::kSurvivalColumn, 0.0, 0.0},
        {"150 %", 14, 28, 1, 150.0, BLOCK_Delay::kRegularEfficiencyColumn, 1.0, 0.0},
        {"40 %", 14, 28, 1, 40.0, BLOCK_Delay::kRegularEfficiencyColumn, 0.4, 1e-15},
        {"0 %", 14, 28, 1, 0.0, BLOCK_Delay::kRegularEfficiencyColumn, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        line.TuneTo(c.Z, c.N);
        delay->TimeStruct().SetUsed(c.group == 0);
        delay->EfficiencyStruct().SetUsed(c.group == 1);
        EfficiensyStruct& group = c.group == 0 ? delay->TimeStruct() : delay->EfficiencyStruct();
        group.SetAllValues(c.value);
        Ccalc f(c.Z, c.N);
        f.SizeValueArray();
        f.SizeChargeStates();
        f.SetValuesToOne();
        TransportFragment(context(), f, nullptr, nullptr, 0, 1, 0);
        ASSERT_GT(f.GetValue(first(*line.focalSlits)), 0.0);   // the fragment reaches the delay
        EXPECT_NEAR(f.GetValue(first(*delay) + static_cast<int>(c.column)), c.factor, c.tolerance);
        if (c.factor == 0.0) {
            EXPECT_EQ(f.GetValue(first(*delay)), 0.0);
            EXPECT_EQ(f.GetValue(Ccalc::kTotalTransmission), 0.0);
        }
    }

    // The efficiency as a function of the rate arriving at the block: a table falling linearly in
    // log10 of the rate from 1 at 1 pps to 0 at 1e12 pps, read at the rate in front of the delay.
    test::TempDir folder;
    test::WriteFile(folder / "efficiency.txt", "2 1 0\n0 1.0\n12 0.0\n");
    delay->TimeStruct().SetUsed(false);
    delay->EfficiencyStruct().SetUsed(false);
    delay->RateStruct().SetUsed(true);
    for (int i = 0; i < EfficiensyStruct::kRegions; ++i)
        ASSERT_EQ(delay->RateStruct().GetRegion(i).File().SetFileName((folder / "efficiency.txt").c_str(), true),
                  EfficiensyRegionFile::kLoaded);
    line.TuneTo(18, 28);   // 46Ar, about 1e3 pps here
    Ccalc f(18, 28);
    f.SizeValueArray();
    f.SizeChargeStates();
    f.SetValuesToOne();
    TransportFragment(context(), f, nullptr, nullptr, 0, 1, 0);
    const double efficiency = f.GetValue(first(*delay) + BLOCK_Delay::kRateEfficiencyColumn);
    const double arriving = f.GetValue(Ccalc::kProductionRate) / f.GetValue(first(*delay));
    ASSERT_GT(arriving, 1.0);
    EXPECT_NEAR(efficiency, 1.0 - std::log10(arriving) / 12.0, 1e-9);
}

// A solenoid takes the beam in front of it from the transported distributions of the setting fragment
// (the momentum distribution leaving the block before it), not from the line calculation.
TEST(FragmentTransportDriver, SolenoidTakesTheTransportedDistributions)
{
    test::SeparatorFixture line;
    auto* solenoid = static_cast<BLOCK_Sol*>(CreateBlock(blockkind::kSolenoid, "Solenoid", line.focalSlits));
    line.Relayout();
    line.TuneTo(test::SeparatorFixture::kFragmentZ, test::SeparatorFixture::kFragmentN);
    double E = 0.0, dE = 0.0, p = 0.0, dp = 0.0;
    ASSERT_TRUE(solenoid->PrepareInputBeams(E, dE, p, dp));
    distribution& before = *line.focalSlits->MomentumDistribution(BLOCK::kOutgoingMomentum);
    EXPECT_NEAR(p, before.Mean(), 1e-9 * p);
    EXPECT_NEAR(dp, 100.0 * before.Sigma() / before.Mean(), 1e-9);   // percent
    const double p0 = line.D2->CentralMomentum(*line.state().lineSetup.settingFragment, 0.0, false);
    EXPECT_NEAR(p, p0, 0.01 * p0);
    EXPECT_GT(dp, 0.0);
}

// A run with reset has cleared the cross sections, so the rate threshold cannot judge the fragment by them
// before the line: it is carried through the whole line and answers its transmission; its rate comes from
// the cross sections the energy step takes anew.
TEST(FragmentTransportDriver, ResetRunCarriesTheFragmentThroughTheLine)
{
    test::SeparatorFixture line;
    Ccalc f = Silicon42();
    const double T = TransportFragment(context(), f, nullptr, nullptr, 0, 1, 1);
    EXPECT_GT(f.GetValue(first(*CurrentBeamLine().StripperBlock())), 0.99);
    EXPECT_GT(f.GetValue(first(*line.dispersiveSlits)), 0.01);
    EXPECT_LT(f.GetValue(first(*line.dispersiveSlits)), 0.2);
    EXPECT_GT(T, 0.0);
    EXPECT_EQ(T, f.GetValue(Ccalc::kTotalTransmission));
    const BeamLine& l = CurrentBeamLine();
    const double X =
        l.TargetBlock()->Material().AtomsPerMillibarn() * f.GetValue(Ccalc::kCrossSectionTarget)
        + l.StripperBlock()->Material().AtomsPerMillibarn() * f.GetValue(Ccalc::kCrossSectionStripper);
    const double rate = line.state().lineSetup.projectile->GetPps() * X * T;
    EXPECT_NEAR(f.GetValue(Ccalc::kProductionRate), rate, 1e-12 * rate);
}

// A plot record takes its snapshot at its own block only: at a matter block the set as its slits leave it,
// before the layer slows it.
TEST(FragmentTransportDriver, PlotRecordTakesTheSnapshotAtItsBlock)
{
    test::SeparatorFixture line;
    const int bins = line.state().options.CurrentDistributionPoints;
    ObmenStruct atWedge(line.wedge, bins);
    ObmenStruct elsewhere(nullptr, bins);
    Ccalc f = Silicon42();
    TransportFragment(context(), f, &atWedge, nullptr, 0, 0, 1);
    TransportFragment(context(), f, &elsewhere, nullptr, 0, 0, 1);
    EXPECT_GT(atWedge.intensity->MaxValue(), 0.0);
    EXPECT_EQ(elsewhere.intensity->MaxValue(), 0.0);
    // The momenta the dispersive slits passed (-+0.33 % about the selected one), not those behind the
    // wedge (7 % lower).
    const double p1 = line.D1->CentralMomentum(*line.state().lineSetup.settingFragment, 0.0, false);
    EXPECT_NEAR(atWedge.intensity->Mean(), p1, 0.005 * p1);
    EXPECT_LT(atWedge.intensity->High() - atWedge.intensity->Low(), 0.02 * p1);
}

// A fragment (46Ar) that reaches a secondary-target block in a full run is recorded there once, with its
// rate at the block and its energies in front of and behind the layer, and the nuclei it makes there are
// produced; the no-secondary-production mode and a trial run record nothing.
TEST(FragmentTransportDriver, ArrivalAtASecondaryTargetIsRecordedOnce)
{
    test::SeparatorFixture line;
    line.wedge->SetFlag(1);
    line.Relayout();
    line.TuneTo(18, 28);   // 46Ar, made with about 10 mb
    TransportFlags& flags = line.state().calculation.transportFlags;
    SecondaryTargetLists& lists = CurrentSecondaryTargetLists();
    struct Case {
        const char* name;
        bool noProduction;
        int full;
        int records;
    } cases[] = {{"trial run", false, 0, 0},
                 {"no secondary production", true, 1, 0},
                 {"full run", false, 1, 1},
                 {"the same fragment again", false, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        flags.noSecondaryProduction = c.noProduction;
        Ccalc f(18, 28);
        f.SizeValueArray();
        f.SizeChargeStates();
        f.SetValuesToOne();
        TransportFragment(context(), f, nullptr, nullptr, 0, c.full, 0);
        ASSERT_EQ(lists.arrivals[0].GetCount(), c.records);
        if (c.records == 0)
            continue;
        const P2calc& r = lists.arrivals[0][0];
        // The rate through the wedge itself (the blocks behind it, D2's drifts and the focal slits, are
        // not yet met; only the slits cut among them).
        const double atWedge = f.GetValue(Ccalc::kProductionRate) / f.GetValue(first(*line.focalSlits));
        EXPECT_GT(r.rate, 0.0);
        EXPECT_NEAR(r.rate, atWedge, 1e-9 * atWedge);
        EXPECT_GT(r.E_in, r.E_out);
        EXPECT_GT(r.E_out, 0.0);
        EXPECT_GT(r.produced, 0);
        EXPECT_EQ(lists.produced[0].TotalEntries(), r.produced);
    }
    flags.noSecondaryProduction = false;

    // A nucleus made there starts its own transport at the wedge: the target passes the share of the
    // beam's production that the block's production amounts to, and the line behind the wedge carries it.
    line.state().options.option.Mechanism_Reaction = 9;
    D2calc& made = lists.produced[0][0];
    made.Summarize(line.state().options, line.state().nuclear, false);
    ASSERT_GT(made.rate, 0.0);
    Ccalc product(made.GetZ(), made.GetN());
    product.SizeValueArray();
    product.SizeChargeStates();
    product.SetValuesToOne();
    product.SetValue(Ccalc::kCrossSectionTarget, made.sigma);
    product.SetMechanism(9);
    line.TuneTo(made.GetZ(), made.GetN());
    const double T = TransportFragment(context(), product, nullptr, nullptr, 0, 1, 0);
    EXPECT_GT(T, 0.0);
    const double pps = line.state().lineSetup.projectile->GetPps();
    const double J = made.sigma * line.wedge->Material().AtomsPerMillibarn();
    const int target = first(*CurrentBeamLine().TargetBlock());
    EXPECT_NEAR(product.GetValue(target + BLOCK_Compound::kUnreactedColumn),
                std::min(1.0, made.rate / J / pps), 1e-9);
    EXPECT_GT(product.GetValue(first(*line.D2)), 0.0);
}

// The whole-line run with the fragment's own settings: a transmitted fragment is stored, one that does not
// get through is not. With a solenoid in the line (its optics depend on the ion) the fragment stands in for
// the setting fragment while the line is recomputed for it, and the setting comes back afterwards with the
// line recomputed again; without one the line is left alone.
TEST(FragmentTransportDriver, OwnSettingsRunStoresTheFragmentAndPutsTheSettingBack)
{
    for (bool withSolenoid : {false, true}) {
        SCOPED_TRACE(withSolenoid);
        test::SeparatorFixture line;
        if (withSolenoid) {
            CreateBlock(blockkind::kSolenoid, "Solenoid", line.focalSlits);
            line.Relayout();
            line.TuneTo(test::SeparatorFixture::kFragmentZ, test::SeparatorFixture::kFragmentN);
        }
        const int recalculations = CurrentBeamLine().Optics().recalculations;
        Ccalc aluminium(13, 28);   // 41Al: passes part of the line tuned to 42Si
        aluminium.SizeValueArray();
        aluminium.SizeChargeStates();
        aluminium.SetValuesToOne();
        EXPECT_EQ(TransportFragmentWithOwnSettings(context(), aluminium, 0), 1);
        EXPECT_EQ(CurrentBeamLine().Optics().recalculations, recalculations + (withSolenoid ? 2 : 0));
        const Creglage& setting = *line.state().lineSetup.settingFragment;
        EXPECT_EQ(setting.GetZ(), test::SeparatorFixture::kFragmentZ);
        EXPECT_EQ(setting.GetN(), test::SeparatorFixture::kFragmentN);
        ASSERT_EQ(CalculatedFragments().Top(), 0);
        EXPECT_TRUE(CalculatedFragments().Entry(0).SameNucleus(aluminium));

        Ccalc lost(14, 26);   // 40Si: stopped by the dispersive slits
        lost.SizeValueArray();
        lost.SizeChargeStates();
        lost.SetValuesToOne();
        EXPECT_EQ(TransportFragmentWithOwnSettings(context(), lost, 0), 0);
        EXPECT_EQ(CalculatedFragments().Top(), 0);
    }
}

namespace {

// 42Si carried by the driver through the separator of its own session while another session is installed
// (thinner target and wedge, narrower slits); the installed session's stripper keeps its factor. With
// fromStore the fragment's cross sections come from its own session's store, else from the model.
void expectOwnSessionAlone(bool fromStore)
{
    test::SeparatorFixture own;
    const CalculationContext ownContext = CalculationContextOf(own.state());
    Ccalc expected = Silicon42();
    const double T = TransportFragment(ownContext, expected, nullptr, nullptr, 0, 1, 1);
    ASSERT_GT(T, 0.0);
    if (fromStore) {
        ASSERT_GE(StoreCalculatedFragment(ownContext, expected), 0);
    }

    test::SeparatorFixture installed;   // installed from here on
    ASSERT_EQ(&CurrentCalculationState(), &installed.state().calculation);
    BeamLine& line = CurrentBeamLine();
    line.TargetBlock()->Material().SetThickness(300.0, 1);
    installed.wedge->Material().SetThickness(100.0, 1);
    installed.SetDispersiveSlit(2.0);
    const double stripperFactor = line.StripperBlock()->GetUnstoppedFactor();
    Ccalc f = Silicon42();
    EXPECT_EQ(TransportFragment(ownContext, f, nullptr, nullptr, 0, 1, 1), T);
    EXPECT_EQ(valuesOf(f), valuesOf(expected));
    EXPECT_EQ(line.StripperBlock()->GetUnstoppedFactor(), stripperFactor);
}

} // namespace

// The driver and its steps read the session they are given, not the installed one: the values come out the
// same, to the last bit, as when its own session was installed.
TEST(FragmentTransportDriver, CarriesTheFragmentThroughTheContextItIsGiven)
{
    expectOwnSessionAlone(true);
}

// The same with the cross sections asked of the model: the model takes its projectile, target and mechanism
// from the context's own session, so the stripper's cross section is evaluated on that session's target.
TEST(FragmentTransportDriver, AsksTheModelWithTheContextItIsGiven)
{
    expectOwnSessionAlone(false);
}

namespace {

// d(coordinate)/dP of the set's coordinate c over the middle half of its momentum axis, in units of c per
// percent of momentum (x 0.01 P0, P0 the middle momentum).
double perPercentOfMomentum(distrFour& set, int c)
{
    set.SetAxis(distrFour::kMomentum, true);
    const distribution2& v = set.Spectrum(c);
    const int n = set.Bins();
    const double P0 = v.GetGridX(n / 2);
    const double slope = (v.GetBin(3 * n / 4) - v.GetBin(n / 4)) / (v.GetGridX(3 * n / 4) - v.GetGridX(n / 4));
    return slope * 0.01 * P0;
}

} // namespace

// A stop-at run of a calculated fragment (as the debug plots make it) hands over the coordinates the line
// gave the fragment at the block: behind the first dipole at the dispersive slits each momentum slice's X
// centroid lies where the dispersion from the target puts it; the set entering the first dipole (the
// previous class) has no dispersion yet, the set leaving it has. After the wedge the slices carry the
// momentum half-widths of the straggling, and the record the block's mean of them. A block the transport
// never stops at (the target) leaves the set and the record untouched.
TEST(FragmentTransportDriver, StopAtHandsOverTheFragmentsCoordinatesAtTheBlock)
{
    test::SeparatorFixture line;
    TransportFlags& flags = line.state().calculation.transportFlags;
    Ccalc f = Silicon42();
    f.SetValuesToOne();
    TransportFragment(context(), f, nullptr, nullptr, 0, 1, 0);
    ASSERT_GT(f.GetValue(Ccalc::kTotalTransmission), 0.0);
    const auto stopAt = [&](BLOCK* block, bool previous, distrFour& set) {
        set.SetBlock(block);
        flags.stopAtPrevious = previous;
        flags.stopAtRecord = {};
        EXPECT_EQ(TransportFragment(context(), f, nullptr, &set, 0, 0, 0), 0.0);
        flags.stopAtPrevious = false;
        return flags.stopAtRecord;
    };

    distrFour slits(distrFour::kCoordinateCount, 0);
    EXPECT_TRUE(stopAt(line.dispersiveSlits, false, slits).reached);
    EXPECT_NEAR(perPercentOfMomentum(slits, distrFour::kX), line.DispersionAtDispersiveSlits(),
                0.03 * line.DispersionAtDispersiveSlits());

    distrFour entering(distrFour::kCoordinateCount, 0), leaving(distrFour::kCoordinateCount, 0);
    EXPECT_TRUE(stopAt(line.D1, true, entering).reached);
    EXPECT_TRUE(stopAt(line.D1, false, leaving).reached);
    EXPECT_LT(std::fabs(perPercentOfMomentum(entering, distrFour::kX)), 0.01);
    EXPECT_GT(std::fabs(perPercentOfMomentum(leaving, distrFour::kX)), 1.0);
    // The dispersive slits keep a narrow slice of the momenta that left D1.
    const distribution2& cut = slits.Spectrum(distrFour::kMomentum);
    const distribution2& all = leaving.Spectrum(distrFour::kMomentum);
    EXPECT_LT(cut.High() - cut.Low(), 0.1 * (all.High() - all.Low()));

    distrFour wedge(distrFour::kCoordinateCount, 0);
    const StopAtRecord atWedge = stopAt(line.wedge, false, wedge);
    for (const auto& [c, mean] : {std::pair{distrFour::kMomentumDown, atWedge.momentumDown},
                                  std::pair{distrFour::kMomentumUp, atWedge.momentumUp}}) {
        SCOPED_TRACE(c);
        distribution2& widths = wedge.Spectrum(c);
        EXPECT_GT(widths.MinValue(), 0.0);
        EXPECT_GE(mean, widths.MinValue() * 0.999);
        EXPECT_LE(mean, widths.MaxValue() * 1.001);
    }
    EXPECT_GT(atWedge.sigmaX, 0.0);
    EXPECT_GT(atWedge.sigmaAngleY, 0.0);

    distrFour never(distrFour::kCoordinateCount, 0);
    never.SetBlock(CurrentBeamLine().TargetBlock());
    flags.stopAtRecord = {};
    TransportFragment(context(), f, nullptr, &never, 0, 0, 0);
    EXPECT_FALSE(flags.stopAtRecord.reached);
    EXPECT_EQ(never.Spectrum(distrFour::kIntensity).MaxValue(), 0.0);
}
