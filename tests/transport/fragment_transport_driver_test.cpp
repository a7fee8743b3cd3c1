// The driver of one fragment's transport: what it leaves in the fragment's values, where it stops, and
// that a trial run gives the fragment back as it came.
#include "transport/fragment_transport_driver.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound_CS.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BeamLine.h"
#include "nucdata/Cproj.h"
#include "nucdata/distrFour.h"
#include "options/Options.h"
#include "session/Session.h"
#include "support/separator_fixture.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zefo;

namespace {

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
        TransportFragment(f, nullptr, nullptr, 0, 1, 1);
        flags.productionStageOnly = false;
        EXPECT_EQ(f.GetValue(Ccalc::kRateAllReactions), 0.0);
        EXPECT_EQ(f.GetValue(Ccalc::kCrossSectionTarget), 0.0);   // reset clears the cross sections too
        for (int c = first(*line.D1); c < f.GetValueCount(); ++c) {
            SCOPED_TRACE(c);
            EXPECT_EQ(f.GetValue(c), 1.0);
        }
    }
    {
        Ccalc f = Silicon42();
        distrFour stop(distrFour::kCoordinateCount, 0);
        stop.SetBlock(CurrentBeamLine().StripperBlock());   // the production block of record
        EXPECT_EQ(TransportFragment(f, nullptr, &stop, 0, 1, 1), 0.0);
        for (int e : {0, 1, 3, 4, 5, 6}) {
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
        EXPECT_EQ(TransportFragment(f, nullptr, c.stopAt, 0, 0, 1), c.result);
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
    TransportFragment(calcium, nullptr, nullptr, 0, 1, 1);
    EXPECT_TRUE(calcium.IsBeam());
    // The beam's losses: the nuclear reactions in the target and stripper.
    const double T = calcium.GetValue(Ccalc::kTotalTransmission);
    EXPECT_NEAR(T, calcium.GetValue(first(*l.TargetBlock())) * calcium.GetValue(first(*l.StripperBlock())), 1e-15);
    EXPECT_GT(T, 0.8);
    EXPECT_LT(T, 1.0);
    EXPECT_NEAR(calcium.GetValue(Ccalc::kProductionRate), beam.GetPps() * T, 1e-12 * beam.GetPps());

    // Without reset the cross sections (and the columns of the blocks not reached) stay as the caller left
    // them.
    Ccalc f = Silicon42();
    f.SetValuesToOne();
    f.SetValue(Ccalc::kCrossSectionTarget, 0.5);
    f.SetValue(Ccalc::kCrossSectionStripper, 0.4);
    TransportFragment(f, nullptr, nullptr, 0, 1, 0);
    const double X = l.TargetBlock()->Material().AtomsPerMillibarn() * 0.5
                   + l.StripperBlock()->Material().AtomsPerMillibarn() * 0.4;
    const double expected = beam.GetPps() * X * f.GetValue(Ccalc::kTotalTransmission);
    EXPECT_GT(expected, 0.0);
    EXPECT_NEAR(f.GetValue(Ccalc::kProductionRate), expected, 1e-12 * expected);
    EXPECT_EQ(f.GetValue(Ccalc::kRateThisReaction), f.GetValue(Ccalc::kProductionRate));   // charge states off
}

// The output of an optical block is rebuilt right after the acceptance only for products of the
// kinematics matrix, and only when the cut exceeds 1e-4 (strictly).
TEST(FragmentTransportDriver, RealignmentAfterTheAcceptanceOnlyForKinematicsBelowThreshold)
{
    struct Case {
        double acceptance;
        bool kinematics;
        bool realigns;
    } cases[] = {{0.99995, true, false}, {0.9999, true, false}, {0.99989, true, true},
                 {0.5, false, false},    {1.0, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.acceptance << " " << c.kinematics);
        EXPECT_EQ(RealignsAfterAcceptance(c.acceptance, c.kinematics), c.realigns);
    }
}
