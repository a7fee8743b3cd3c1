// The separator's 42Si behind beryllium targets up to and beyond the end of its range, the line retuned at
// every thickness as the optimal-target search does it. 48Ca at 140 MeV/u stops in about 2.1 g/cm2 of Be
// (range ~ A/Z^2 at the same velocity), 42Si made at the entrance in about 3.7 g/cm2: in targets thicker
// than 2.1 g/cm2 the fragments made in the back (by a slow or stopped beam) stop, those from the front
// leave anywhere between 0 and their full exit energy.
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/line_in_force.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/options_in_force.h"
#include "nucdata/range_energy.h"
#include "numerics/distribution.h"
#include "session/Session.h"
#include "support/separator_fixture.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/charge_states_transmission.h"
#include "transport/reference_momenta.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace zefo;

namespace {

using Separator = test::SeparatorFixture;
constexpr int kMgcm2 = 3;   // thickness unit: mg/cm2 along the beam

struct ThicknessPoint {
    double t_mgcm2 = 0.0;
    double rate = 0.0;          // pps of 42Si at the end of the line, 0 when nothing is stored
    double unstopped = 0.0;     // the target's unstopped factor
    double momentumSigma = 0.0; // relative momentum spread behind the target
};

// The one-nucleus command's result for the separator's nucleus at target thickness t, the line retuned.
ThicknessPoint At(double t_mgcm2)
{
    BeamLine& l = CurrentBeamLine();
    l.TargetBlock()->Material().SetThickness(t_mgcm2, kMgcm2);
    UpdateReferenceMomenta();
    ClearCalculatedFragments();
    Creglage nucleus(CurrentOptions().option,
                     Celement(Separator::kFragmentZ, Separator::kFragmentN, Separator::kFragmentZ, 1));
    nucleus.SetChargeStatesFromOptions();
    CalculateChargeStatesTransmission(nucleus, 0, 0);
    ThicknessPoint p;
    p.t_mgcm2 = t_mgcm2;
    const CalculatedFragmentStore& store = CalculatedFragments();
    for (int i = 0; i <= store.Top(); ++i)
        if (store.Entry(i).GetZ() == Separator::kFragmentZ && store.Entry(i).GetN() == Separator::kFragmentN)
            p.rate = store.Entry(i).GetValue(Ccalc::kProductionRate);
    if (p.rate > 0.0) {
        p.unstopped = l.TargetBlock()->GetUnstoppedFactor();
        distribution momentum(*l.TargetBlock()->MomentumDistribution(BLOCK::kOutgoingMomentum));
        p.momentumSigma = momentum.Sigma() / momentum.Mean();
    }
    return p;
}

} // namespace

// The rate over target thickness rises to a smooth maximum (about 0.005 pps near 0.5 g/cm2) and falls from
// there on: near the end of the range the production depth that reaches the exit shrinks and the spread
// behind the target widens (dE_exit / dE_made = S(E_exit) / S(E_made) for a fixed path, S the stopping
// power), so fewer pass the fixed acceptance. Behind the beam's range nothing is made: the target's
// unstopped factor is at most the share of the target in front of it (the depth whose fragments stop must
// not be renormalised away), and the momentum spread stays at least as wide as behind 1 g/cm2 (energies
// from 0 up leave the target; the spectrum must not collapse onto one). Beyond the fragment's range
// nothing arrives. Ranges: PDG Review of Particle Physics, "Passage of particles through matter" (range
// of ions at equal velocity ~ M / z^2).
TEST(ThickTargetRate, FallsNearTheEndOfTheRangeAndVanishesBeyondIt)
{
    Separator line;
    std::vector<ThicknessPoint> points;
    for (int k = 1; k <= 26; ++k)
        points.push_back(At(100.0 * k));

    double smoothMaximum = 0.0, sigmaAt1g = 0.0;
    for (const ThicknessPoint& p : points) {
        if (p.t_mgcm2 <= 1500.0)
            smoothMaximum = std::max(smoothMaximum, p.rate);
        if (p.t_mgcm2 == 1000.0)
            sigmaAt1g = p.momentumSigma;
    }
    ASSERT_GT(smoothMaximum, 0.0);
    ASSERT_GT(sigmaAt1g, 0.0);
    const Cproj& beam = *line.state().lineSetup.projectile;
    const Compound& target = CurrentBeamLine().TargetBlock()->Material();
    const double beamRange = RangeInMaterial(beam, beam.GetEnergy(), target);
    ASSERT_GT(beamRange, 1900.0);
    ASSERT_LT(beamRange, 2300.0);
    for (std::size_t k = 1; k < points.size(); ++k) {
        const ThicknessPoint& p = points[k];
        SCOPED_TRACE(testing::Message() << p.t_mgcm2 << " mg/cm2: " << p.rate << " pps");
        EXPECT_LT(p.rate, smoothMaximum * (1 + 1e-9));
        if (p.t_mgcm2 >= 1000.0) {
            EXPECT_TRUE(p.rate < points[k - 1].rate || p.rate == 0.0) << "before: " << points[k - 1].rate;
            if (p.rate > 0.0) {
                EXPECT_GE(p.momentumSigma, sigmaAt1g);
            }
        }
        if (p.t_mgcm2 <= 2400.0) {
            EXPECT_GT(p.rate, 0.0);   // fragments from the front of the target still get through
        }
        if (p.rate > 0.0 && p.t_mgcm2 > beamRange) {
            EXPECT_LE(p.unstopped, beamRange / p.t_mgcm2);
        }
    }
    // 42Si made at the entrance moves at most as fast as the beam: a target thicker than its range at the
    // beam's energy per nucleon lets none out.
    const Celement fragment(Separator::kFragmentZ, Separator::kFragmentN, Separator::kFragmentZ, 1);
    const double fragmentRange = RangeInMaterial(fragment, beam.GetEnergy(), target);
    for (double t : {1.02 * fragmentRange, 1.3 * fragmentRange}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(At(t).rate, 0.0);
    }
}
