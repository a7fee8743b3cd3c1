// The main job end to end, as the one-nucleus command runs it: 42Si from 48Ca at 140 MeV/u on 1 g/cm2 of
// 9Be, through a dipole - wedge - dipole separator tuned to it, cross section, transport and rate.
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_FC.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "beamline/line_in_force.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/distrFour.h"
#include "nucdata/kinematics.h"
#include "numerics/distribution.h"
#include "options/Options.h"
#include "options/options_in_force.h"
#include "reactions/epax/fragmentation_parametrisations.h"
#include "session/Session.h"
#include "support/separator_fixture.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/charge_states_transmission.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {

using Separator = test::SeparatorFixture;

// The one-nucleus command's calculation of the nucleus; the stored fragment of the current mechanism.
Ccalc* Calculate(int Z, int N)
{
    Creglage nucleus(CurrentOptions().option, Celement(Z, N, Z, 1));
    nucleus.SetChargeStatesFromOptions();
    CalculateChargeStatesTransmission(nucleus, 0, 1);
    CalculatedFragmentStore& store = CalculatedFragments();
    for (int i = 0; i <= store.Top(); ++i)
        if (store.Entry(i).GetZ() == Z && store.Entry(i).GetN() == N)
            return &store.Entry(i);
    return nullptr;
}

// A trial run's transmission through the line: the product of the block columns.
double TrialTransmission(int Z, int N, int Q)
{
    Ccalc f(Z, N);
    f.SizeValueArray();
    f.SetValuesToOne();
    f.SizeChargeStates();
    f.SetAllChargeStates(Q);
    TransportFragment(f, nullptr, nullptr, 0, 1, 0);
    return f.GetValue(Ccalc::kTotalTransmission);
}

} // namespace

// The stored fragment: entry 4 is EPAX 3.1a's cross section on 9Be, the rate is the beam intensity times
// the production factor of target and stripper times the total transmission (to 1e-12), every block's
// transmission is a fraction and the total is their product up to the last optical block (the cup behind
// it selects nothing).
TEST(SeparatorTransport, MainJobStoresTheFragmentWithItsRate)
{
    Separator line;
    Ccalc* f = Calculate(Separator::kFragmentZ, Separator::kFragmentN);
    ASSERT_NE(f, nullptr);

    const double epax = Epax31aCrossSection(48, 20, 9, 4, 42, 14);
    EXPECT_NEAR(f->GetValue(Ccalc::kCrossSectionTarget), epax, 1e-9 * epax);

    BeamLine& l = CurrentBeamLine();
    double product = 1.0;
    for (BLOCK* b = l.head(); b; b = NextEnabledBlock(b)) {
        SCOPED_TRACE(b->GetName());
        const double t = f->GetValue(b->GetFirstColumn());
        EXPECT_GE(t, 0.0);
        EXPECT_LE(t, 1.0);
        if (b != static_cast<BLOCK*>(line.cup))
            product *= t;
    }
    // The store rounds factors within 1e-3 of 1 up to 1 (the focal slits pass 0.9999 here).
    EXPECT_NEAR(f->GetValue(Ccalc::kTotalTransmission), product, 2e-3 * product);
    const double pps = line.state().lineSetup.projectile->GetPps();
    const double X =
        l.TargetBlock()->Material().AtomsPerMillibarn() * f->GetValue(Ccalc::kCrossSectionTarget)
        + l.StripperBlock()->Material().AtomsPerMillibarn() * f->GetValue(Ccalc::kCrossSectionStripper);
    const double rate = pps * X * f->GetValue(Ccalc::kTotalTransmission);
    EXPECT_GT(rate, 0.0);
    EXPECT_NEAR(f->GetValue(Ccalc::kProductionRate), rate, 1e-12 * rate);
}

// Closing the dispersive slits to -+h passes the share of the momenta behind the stripper that the
// dispersion (x|d) puts inside: |dp/p| < h / (x|d). The object spot (1 mm) is small against the
// dispersion (about 60 mm per percent), so the share holds to 5 %.
TEST(SeparatorTransport, DispersiveSlitPassesTheMomentumShareInside)
{
    Separator line;
    line.OpenAllSlits();
    const double open = TrialTransmission(14, 28, 14);
    ASSERT_GT(open, 0.0);
    distribution p(*CurrentBeamLine().StripperBlock()->MomentumDistribution(BLOCK::kOutgoingMomentum));
    const double p0 = line.D1->CentralMomentum(*line.state().lineSetup.settingFragment, 0.0, false);
    const double D = line.DispersionAtDispersiveSlits();
    ASSERT_GT(std::fabs(D), 10.0);
    for (double h : {5.0, 20.0, 60.0}) {
        SCOPED_TRACE(h);
        line.SetDispersiveSlit(h);
        const double cut = TrialTransmission(14, 28, 14);
        const double dp = h / std::fabs(D) * 0.01 * p0;
        const double share = p.FractionBetween(p0 - dp, p0 + dp, false, false);
        EXPECT_NEAR(cut / open, share, 0.05 * share);
    }
}

// A nucleus of another mass-to-charge ratio has another rigidity. Where the momentum spread behind the
// 1 g/cm2 target (about 3 %) does not bring it onto the selected rigidity, the dispersive slits stop it:
// 40Si, 44S, 40Mg and 43Al (A/Q 2.86, 2.75, 3.33 and 3.31 against 3.0) lose orders of magnitude. The
// neighbours 43P and 41Al overlap with 42Si in rigidity and, with the 500 mg/cm2 wedge, keep a fraction.
TEST(SeparatorTransport, OtherMassToChargeRatioIsSuppressed)
{
    Separator line;
    const double selected = TrialTransmission(14, 28, 14);
    ASSERT_GT(selected, 0.0);
    struct Case {
        int Z, N;
        double below;
    } cases[] = {{14, 26, 1e-3}, {16, 28, 1e-3}, {12, 28, 1e-3},
                 {13, 30, 1e-3}, {15, 28, 0.5},  {13, 28, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Z " << c.Z << " N " << c.N);
        EXPECT_LT(TrialTransmission(c.Z, c.N, c.Z), c.below * selected);
    }
}

// The beam with the line tuned to it passes every block behind the stripper through open slits; only the
// nuclear reactions in the wedge take their share.
TEST(SeparatorTransport, BeamPassesTheOpenLineTunedToIt)
{
    Separator line;
    line.TuneTo(Separator::kBeamZ, Separator::kBeamN);
    line.OpenAllSlits();
    Ccalc beam(Separator::kBeamZ, Separator::kBeamN);
    beam.SizeValueArray();
    beam.SizeChargeStates();
    TransportFragment(beam, nullptr, nullptr, 0, 1, 1);
    BeamLine& l = CurrentBeamLine();
    for (BLOCK* b = NextEnabledBlock(l.StripperAsBlock()); b; b = NextEnabledBlock(b)) {
        SCOPED_TRACE(b->GetName());
        double t = beam.GetValue(b->GetFirstColumn());
        if (b == line.wedge)
            t /= beam.GetValue(b->GetFirstColumn() + BLOCK_Compound::kUnreactedColumn);
        EXPECT_NEAR(t, 1.0, 1e-3);
    }
}

// With charge states on, the rate summed over the charge-state combinations is at most the fully stripped
// one and, at these energies, within 5 % of it.
TEST(SeparatorTransport, ChargeStateSumIsCloseToTheFullyStrippedRate)
{
    Separator line;
    const Ccalc* bare = Calculate(Separator::kFragmentZ, Separator::kFragmentN);
    ASSERT_NE(bare, nullptr);
    const double stripped = bare->GetValue(Ccalc::kProductionRate);
    ClearCalculatedFragments();
    line.state().options.option.Display_ChargeState = 1;
    const Ccalc* summed = Calculate(Separator::kFragmentZ, Separator::kFragmentN);
    ASSERT_NE(summed, nullptr);
    const double total = summed->GetValue(Ccalc::kRateAllReactions);
    EXPECT_LE(total, stripped * (1 + 1e-9));
    EXPECT_GT(total, 0.95 * stripped);
}
