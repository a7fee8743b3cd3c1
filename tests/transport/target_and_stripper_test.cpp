// The fragment behind the production target and the stripper: the range of its energies, its energy
// spectrum over the production depths, its momentum distributions and its transverse start.
#include "beamline/line_in_force.h"
#include "nucdata/nuclear_data_in_force.h"
#include "transport/energy_after_target.h"
#include "transport/FragmentTransport.h"
#include "transport/energy_distributions.h"
#include "transport/target_steps.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "transport/Ccalc.h"
#include "nucdata/Cproj.h"
#include "nucdata/distribution_conversions.h"
#include "nucdata/kinematics.h"
#include "nucdata/range_energy.h"
#include "numerics/distribution.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "model_without_branches.h"
#include "transport/transport_in_force.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace zefo;

namespace {

// The contexts of the session the test made and installed.
CalculationContext context() { return CalculationContextOf(Global()); }

constexpr int kMgCm2 = 1;

BLOCK_Cible& Target() { return *CurrentBeamLine().TargetBlock(); }
BLOCK_Stripper& Stripper() { return *CurrentBeamLine().StripperBlock(); }
const Cproj& Beam() { return *Global().lineSetup.projectile; }   // 48Ca, 140 MeV/u
const Compound& TargetLayer() { return Target().Material(); }

Ccalc Fragment(int Z, int N)
{
    Ccalc f(Z, N);
    f.SetValuesToOne();
    return f;
}

// The beam itself as the calculated fragment.
Ccalc BeamFragment()
{
    Ccalc f = Fragment(20, 28);
    f.SetBeamFlag(true);
    return f;
}

} // namespace

TEST(TransportStep, BeamLeavesAtOneEnergyWidenedToTenMicroMeV)
{
    test::InstalledSession state;
    Target().SetThickness(1000.0, kMgCm2);
    const Ccalc beam = BeamFragment();
    ASSERT_TRUE(beam.IsBeam());
    const TransportStepEnergies e = TransportStep(context(), beam, 1);
    const double expected = EnergyAfterMaterial(Beam(), 140.0, TargetLayer(), 1000.0);
    EXPECT_NEAR(e.middle_MeVu, expected, 1e-9);
    EXPECT_NEAR(e.lowest_MeVu, expected - 5e-6, 1e-9);
    EXPECT_NEAR(e.highest_MeVu, expected + 5e-6, 1e-9);
    EXPECT_NEAR(e.midTarget_MeVu, EnergyAfterMaterial(Beam(), 140.0, TargetLayer(), 500.0), 1e-9);
}

TEST(TransportStep, FragmentsMadeAtEitherEndOfTheTargetAndStripper)
{
    test::InstalledSession state;
    Target().SetThickness(1000.0, kMgCm2);
    const Ccalc argon = Fragment(18, 28);
    // Velocity model 0 with V0 = 1: made at the beam's velocity.
    const double entrance = EnergyAfterMaterial(argon, 140.0, TargetLayer(), 1000.0);
    const double exit = EnergyAfterMaterial(Beam(), 140.0, TargetLayer(), 1000.0);
    TransportStepEnergies e = TransportStep(context(), argon, 1);
    EXPECT_NEAR(e.lowest_MeVu, std::min(entrance, exit), 1e-9);
    EXPECT_NEAR(e.highest_MeVu, std::max(entrance, exit), 1e-9);
    EXPECT_NEAR(e.middle_MeVu, (entrance + exit) / 2.0, 1e-9);

    // A stripper slows what comes from the target and makes fragments of its own: at its entrance (from
    // the beam leaving the target) and at its exit (from the beam leaving the stripper).
    Stripper().SetThickness(200.0, kMgCm2);
    e = TransportStep(context(), argon, 1);
    const Compound& strip = Stripper().Material();
    const double candidates[] = {
        EnergyAfterMaterial(argon, exit, strip, 200.0),
        EnergyAfterMaterial(argon, entrance, strip, 200.0),
        EnergyAfterMaterial(argon, exit, strip, 200.0),   // made at the stripper's entrance
        EnergyAfterMaterial(Beam(), exit, strip, 200.0),  // made at its exit
    };
    EXPECT_NEAR(e.lowest_MeVu, *std::min_element(std::begin(candidates), std::end(candidates)), 1e-9);
    EXPECT_NEAR(e.highest_MeVu, *std::max_element(std::begin(candidates), std::end(candidates)), 1e-9);
    EXPECT_LT(e.lowest_MeVu, std::min(entrance, exit) - 5.0);
    // Without the stripper flag, or for fusion products, the stripper is left out.
    EXPECT_NEAR(TransportStep(context(), argon, 0).highest_MeVu, std::max(entrance, exit), 1e-9);
    state.state().options.option.Mechanism_Reaction = 1;
    EXPECT_EQ(TransportStep(context(), argon, 1).lowest_MeVu, TransportStep(context(), argon, 0).lowest_MeVu);
}

TEST(EnergyRectangleAfterTarget, BeamSpikeAndFragmentSpread)
{
    test::InstalledSession state;
    Target().SetThickness(1000.0, kMgCm2);
    const double beamOut = EnergyAfterMaterial(Beam(), 140.0, TargetLayer(), 1000.0);
    distribution D(0.0, 1.0, 64);
    double mean = 0.0;
    EXPECT_EQ(EnergyRectangleAfterTarget(context(), BeamFragment(), mean, D), 1.0);
    EXPECT_NEAR(mean, beamOut, 1e-6);
    EXPECT_LT(D.High() - D.Low(), 64 * 2e-9 * beamOut);   // relative width of n x 1e-9
    EXPECT_EQ(D.GetBin(0), 0.0);
    EXPECT_EQ(D.GetBin(64), 0.0);

    // A fragment spreads over the exit energies of all production depths.
    const Ccalc argon = Fragment(18, 28);
    const TransportStepEnergies e = TransportStep(context(), argon, 0);
    EXPECT_EQ(EnergyRectangleAfterTarget(context(), argon, mean, D), 1.0);
    EXPECT_NEAR(D.Low(), e.lowest_MeVu, 0.02 * (e.highest_MeVu - e.lowest_MeVu));
    EXPECT_NEAR(D.High(), e.highest_MeVu, 0.02 * (e.highest_MeVu - e.lowest_MeVu));
    EXPECT_GT(mean, e.lowest_MeVu);
    EXPECT_LT(mean, e.highest_MeVu);
    EXPECT_NEAR(D.IntegralSimpson(), 1.0, 1e-6);
    EXPECT_EQ(Target().GetUnstoppedFactor(), 1.0);
}

TEST(EnergyRectangleAfterTarget, FragmentStoppedFromEveryDepth)
{
    test::InstalledSession state;
    Target().SetThickness(20000.0, kMgCm2);   // far beyond the ranges of beam and fragment
    distribution D(0.0, 1.0, 64);
    D.SetBin(3, 7.0);
    double mean = -1.0;
    EXPECT_EQ(EnergyRectangleAfterTarget(context(), Fragment(18, 28), mean, D), 0.0);
    EXPECT_EQ(Target().GetUnstoppedFactor(), 0.0);
    EXPECT_EQ(D.GetBin(3), 7.0);   // untouched
}

// The energy steps keep one workspace for the spectra of every fragment: spectra made in it, over and over,
// for fragments and bin counts that change, are the spectra made afresh, bit for bit. The stripper here
// makes fragments too, so its own production (a change of variable and a fold) is in the comparison.
TEST(EnergyRectangleAfterStripper, AKeptWorkspaceGivesTheFreshSpectra)
{
    test::InstalledSession state;
    Target().SetThickness(1000.0, kMgCm2);
    Stripper().SetThickness(100.0, kMgCm2);
    const auto points = [](const distribution& d) {
        std::vector<double> v{d.GetXMin(), d.GetXMax()};
        for (int j = 0; j <= d.GetNumberOfBins(); ++j)
            v.push_back(d.GetBin(j));
        return v;
    };
    const struct {
        int Z, N, bins;
    } cases[] = {{18, 28, 64}, {16, 24, 32}, {18, 28, 64}, {19, 26, 64}};
    EnergyRectangleWorkspace work;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Z) + " " + std::to_string(c.N) + " at " + std::to_string(c.bins));
        Ccalc fragment = Fragment(c.Z, c.N);
        distribution fresh(0.0, 1.0, c.bins), kept(0.0, 1.0, c.bins);
        double freshMean = 0.0, keptMean = 0.0;
        ASSERT_GT(EnergyRectangleAfterTarget(context(), fragment, freshMean, fresh), 0.0);
        EXPECT_EQ(EnergyRectangleAfterTarget(context(), fragment, keptMean, kept, work),
                  Target().GetUnstoppedFactor());
        EXPECT_EQ(keptMean, freshMean);
        EXPECT_EQ(points(kept), points(fresh));

        // Through the stripper from the target's momentum spectrum; without the stripper's own production
        // (no cross section there) the spectrum differs, so the production was part of it.
        distribution& targetOut = *Target().MomentumDistribution(BLOCK::kOutgoingMomentum);
        BuildMomentumDistributionFromEnergy(fragment, fresh, targetOut, false);
        double after[2] = {}, before[2] = {};
        ASSERT_GT(EnergyRectangleAfterStripper(context(), fragment, after[0], fresh, before[0]), 0.0);
        const double unstopped = Stripper().GetUnstoppedFactor();
        EXPECT_EQ(EnergyRectangleAfterStripper(context(), fragment, after[1], kept, before[1], work),
                  unstopped);
        EXPECT_EQ(after[1], after[0]);
        EXPECT_EQ(before[1], before[0]);
        EXPECT_EQ(points(kept), points(fresh));
        fragment.SetValue(Ccalc::kCrossSectionStripper, 0.0);
        EnergyRectangleAfterStripper(context(), fragment, after[1], kept, before[1], work);
        EXPECT_NE(points(kept), points(fresh));
    }
}

TEST(TransportEnergyAfterTarget, BeamMomentumBehindTargetAndStripper)
{
    test::InstalledSession state;
    Target().SetThickness(1000.0, kMgCm2);
    const double E = EnergyAfterMaterial(Beam(), 140.0, TargetLayer(), 1000.0);
    // Straggling of a few tenths of MeV/u on a 64-bin grid, Gaussian or tailed: the range tables give the mean
    // energy loss, so either shape leaves the mean energy where they put it (the tailed shape centred on its
    // peak would move it down by 0.85 of its sigma).
    for (int shape : {1, 0}) {
        SCOPED_TRACE(shape == 0 ? "Gaussian straggling" : "tailed straggling");
        state.state().options.option.Mechanism_EnerStrag_shape = shape;
        Ccalc beam = BeamFragment();
        ASSERT_EQ(TransportEnergyAfterTarget(context(), beam, 0), 1.0);
        EXPECT_NEAR(beam.GetValue(Ccalc::kEnergyAfterTarget), E, 2e-4 * E);
    }
    Ccalc beam = BeamFragment();
    ASSERT_EQ(TransportEnergyAfterTarget(context(), beam, 0), 1.0);
    EXPECT_GT(beam.GetValue(Ccalc::kEnergyDeviation), 0.01);
    EXPECT_LT(beam.GetValue(Ccalc::kEnergyDeviation), 1.0);
    distribution& out = *Target().MomentumDistribution(BLOCK::kOutgoingMomentum);
    const double p = MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), Beam(), E, 0.0);
    EXPECT_NEAR(out.Mean(), p, 1e-4 * p);
    // The beam's own profile in front of the target: its momentum at 140 MeV/u.
    EXPECT_NEAR(Target().MomentumDistribution(BLOCK::kIncomingMomentum)->PeakCentroid(1),
                MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), Beam(), 140.0,
                                             0.0), 1.0);

    // A stripper of no thickness passes the distribution on as it is.
    ASSERT_EQ(TransportEnergyAfterStripper(context(), beam), 1.0);
    distribution& stripped = *Stripper().MomentumDistribution(BLOCK::kOutgoingMomentum);
    EXPECT_EQ(stripped.Mean(), out.Mean());
    EXPECT_EQ(Stripper().MomentumDistribution(BLOCK::kIncomingMomentum)->Mean(), out.Mean());

    // One of 300 mg/cm2 slows it further.
    Stripper().SetThickness(300.0, kMgCm2);
    ASSERT_EQ(TransportEnergyAfterStripper(context(), beam), 1.0);
    const double E2 = EnergyAfterMaterial(Beam(), E, Stripper().Material(), 300.0);
    EXPECT_NEAR(beam.GetValue(Ccalc::kEnergyAfterTarget), E2, 5e-4 * E2);
    EXPECT_NEAR(stripped.Mean(), MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), Beam(),
                                                              E2, 0.0), 3e-4 * p);
}

TEST(TransportEnergyAfterTarget, IsolBeamAndUnsupportedMechanisms)
{
    test::InstalledSession state;
    state.state().options.option.Mechanism_Reaction = 8;
    Ccalc beam = BeamFragment();
    ASSERT_EQ(TransportEnergyAfterTarget(context(), beam, 0), 1.0);
    // ISOL: the beam's profile goes through untouched.
    EXPECT_EQ(Target().MomentumDistribution(BLOCK::kOutgoingMomentum)->Mean(),
              Target().MomentumDistribution(BLOCK::kIncomingMomentum)->Mean());

    // The scattered beam stops the step at once.
    state.state().options.option.Mechanism_Reaction = 0;
    state.state().options.option.Mechanism_Scattering = 1;
    Ccalc scattered = BeamFragment();
    EXPECT_EQ(TransportEnergyAfterTarget(context(), scattered, 0), 0.0);

    // Two-body products need the reaction kinematics.
    state.state().options.option.Mechanism_Scattering = 0;
    state.state().options.option.Mechanism_Reaction = 7;
    Ccalc sulfur = Fragment(16, 20);
    EXPECT_EQ(TransportEnergyAfterTarget(context(), sulfur, 0), 0.0);
}

TEST(TransportTargetSlits, SlitsCutTheBeamSpot)
{
    test::InstalledSession state;
    BEAM& beam = CurrentBeamLine().Optics().beam;
    beam(0, 0) = 2.0;   // x: Gaussian of sigma 2 mm
    beam(2, 0) = 2.0;
    s_slit_one& x = Target().Plane(0).Slit();
    x.SetEdges(-2.0, 2.0, 0, 1);
    x.SetUsed(true);
    EXPECT_EQ(TransportTargetSlits(context()), 1.0);
    // Within one sigma of a Gaussian: erf(1 / sqrt 2) = 0.6827 (the 64-bin profile to 1 %).
    EXPECT_NEAR(Target().Plane(0).GetSpaceTransmission(), 0.6827, 0.007);
    EXPECT_EQ(Target().Plane(1).GetSpaceTransmission(), 1.0);   // Y slits not in use
    distribution& spot = *Target().PlaneRecord(0).distributions[BLOCK_Cible_Component::kPosition];
    EXPECT_LE(spot.High(), 2.5);

    // A slit wider than the beam passes all of it and keeps the profile.
    x.SetEdges(-20.0, 20.0, 0, 1);
    TransportTargetSlits(context());
    EXPECT_NEAR(Target().Plane(0).GetSpaceTransmission(), 1.0, 1e-9);
    EXPECT_NEAR(spot.High(), 6.0, 1e-9);   // the Gaussian profile over -+3 sigma

    // Beam sizes of 0 are raised to 1e-6.
    beam(1, 0) = 0.0;
    TransportTargetSlits(context());
    EXPECT_EQ(beam(1, 0), 1e-6);
}

TEST(TransportReactionInTarget, AngularFactorAndFailures)
{
    test::InstalledSession state;
    Target().SetThickness(1000.0, kMgCm2);
    CurrentBeamLine().Optics().beam(1, 0) = 3.0;   // 3 mrad divergence
    Ccalc beam = BeamFragment();
    EXPECT_EQ(TransportReactionInTarget(context(), beam), 1.0);
    distribution& angle = *Target().Plane(0).AngleDistribution();
    EXPECT_GT(angle.Sigma(), 3.0 * 0.9);   // at least the beam's divergence, widened by the straggling

    // A fragmentation product adds its reaction spread.
    Ccalc argon = Fragment(18, 28);
    EXPECT_EQ(TransportReactionInTarget(context(), argon), 1.0);
    EXPECT_GT(angle.Sigma(), 3.0);

    // Coulomb fission without a fissioning nucleus from the cross section; a fragment that stops gives 0
    // and closes the acceptance.
    state.state().options.option.Mechanism_Reaction = 3;
    test::InstallModelWithoutBranches(state.state());
    EXPECT_EQ(TransportReactionInTarget(context(), argon), -778.0);
    state.state().options.option.Mechanism_Reaction = 0;
    Target().SetThickness(20000.0, kMgCm2);
    EXPECT_EQ(TransportReactionInTarget(context(), argon), 0.0);
    EXPECT_EQ(Target().Plane(0).GetAngularTransmission(), 0.0);
    EXPECT_EQ(Target().Plane(1).GetAngularTransmission(), 0.0);
}
