// What the production target and the stripper do to the fragment besides slowing it: the loss of beam and
// fragment by nuclear reactions over the depths, the secondary-reaction factor, the fragments made in the
// stripper, and the thickest target a fragment still gets out of.
#include "beamline/line_in_force.h"
#include "nucdata/nuclear_data_in_force.h"
#include "transport/energy_distributions.h"
#include "transport/energy_after_target.h"
#include "transport/FragmentTransport.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "nucdata/Cproj.h"
#include "nucdata/kinematics.h"
#include "nucdata/range_energy.h"
#include "numerics/distribution.h"
#include "reactions/fusion/reaction_cross_sections.h"
#include "reactions/kinematics/fragment_velocity.h"
#include "transport/fragment_kinematics.h"
#include "reactions/secondary/Base_SR.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "model_without_branches.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/target_steps.h"
#include "beamline/MatrixKinem.h"
#include "reactions/fission/FissileNucleus.h"
#include "reactions/fission/FissionCompare.h"
#include "transport/transport_in_force.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace zefo;

namespace {

// The contexts of the session the test made and installed.
CalculationContext context() { return CalculationContextOf(Global()); }

constexpr int kMgCm2 = 1;
constexpr int kBins = 64;

BLOCK_Cible& Target() { return *CurrentBeamLine().TargetBlock(); }
BLOCK_Stripper& Stripper() { return *CurrentBeamLine().StripperBlock(); }
const Cproj& Beam() { return *Global().lineSetup.projectile; }   // 48Ca, 140 MeV/u
const Compound& TargetLayer() { return Target().Material(); }

Ccalc Fragment(int Z, int N, bool beam = false)
{
    Ccalc f(Z, N);
    f.SetValuesToOne();
    f.SetBeamFlag(beam);
    return f;
}

double Survival(const Celement& ion, const Compound& layer, double E)
{
    return std::exp(-layer.AtomsPerMillibarn() * FusionCrossSectionOnCompound(CurrentNuclearData(),
            CurrentOptions().option, ion, layer, E));
}

} // namespace

TEST(TargetReactionFactor, BeamAndFragmentSurvival)
{
    test::InstalledSession state;
    Target().SetThickness(1000.0, kMgCm2);
    distribution D(0.0, 1.0, kBins);
    double mean = 0.0;

    // The beam only has to survive the whole target.
    ASSERT_EQ(EnergyRectangleAfterTarget(context(), Fragment(20, 28, true), mean, D), 1.0);
    const double beamOut = EnergyAfterMaterial(Beam(), 140.0, TargetLayer(), 1000.0);
    const double beamSurvival = Survival(Beam(), TargetLayer(), (140.0 + beamOut) / 2.0);
    EXPECT_LT(beamSurvival, 0.95);   // a gram of beryllium removes several per cent of 48Ca
    EXPECT_NEAR(Target().GetUnreactedFactor(), beamSurvival, 1e-6);

    // A fragment made at depth d is lost with the beam's cross section up to d and with its own after it;
    // uniform production gives a mean between the two extremes.
    const Ccalc argon = Fragment(18, 28);
    ASSERT_EQ(EnergyRectangleAfterTarget(context(), argon, mean, D), 1.0);
    const double fragmentSurvival = Survival(argon, TargetLayer(), (140.0 + beamOut) / 2.0);
    const double factor = Target().GetUnreactedFactor();
    EXPECT_GT(factor, std::min(beamSurvival, fragmentSurvival) - 1e-3);
    EXPECT_LT(factor, std::max(beamSurvival, fragmentSurvival) + 1e-3);
    EXPECT_LT(factor, 0.97);

    // A thin target loses next to nothing.
    Target().SetThickness(1.0, kMgCm2);
    ASSERT_EQ(EnergyRectangleAfterTarget(context(), argon, mean, D), 1.0);
    EXPECT_NEAR(Target().GetUnreactedFactor(), 1.0, 2e-4);
}

TEST(TargetReactionFactor, ThickTargetSpectrumSpansEntranceAndExitProduction)
{
    test::InstalledSession state;
    const double t = 2000.0;
    Target().SetThickness(t, kMgCm2);
    const Ccalc argon = Fragment(18, 28);
    // Velocity model 0 with V0 = 1: made at the beam's velocity.
    const double entrance = EnergyAfterMaterial(argon, 140.0, TargetLayer(), t);
    const double exit = EnergyAfterMaterial(Beam(), 140.0, TargetLayer(), t);
    distribution D(0.0, 1.0, kBins);
    double mean = 0.0;
    ASSERT_EQ(EnergyRectangleAfterTarget(context(), argon, mean, D), 1.0);
    const double bin = std::fabs(exit - entrance) / kBins;
    EXPECT_NEAR(D.Low(), std::min(entrance, exit), bin);
    EXPECT_NEAR(D.High(), std::max(entrance, exit), bin);
}

TEST(TargetReactionFactor, SecondaryReactionFactorOfTheMechanismInForce)
{
    test::InstalledSession state;
    Target().SetThickness(1000.0, kMgCm2);
    state.state().options.values.SecReactions_SecondaryReactions = 1;
    const Ccalc argon = Fragment(18, 28);

    // A curve rising from 1 to 3 over the thickness range of the store's snapshot.
    Base_SR& curves = SecondaryReactionCurves();
    curves.Reset(SecondaryReactionInputsOf(state.state().options, state.state().nuclear));
    const double reach = 3000.0;
    distribution curve(0.0, reach, 8);
    for (int i = 0; i <= 8; ++i)
        curve.SetBin(i, 1.0 + 2.0 * curve.GetX(i) / reach);
    ASSERT_GE(curves.Add(argon, curve), 0);
    const double expected = curves.FactorAtTargetThickness(argon, true);
    ASSERT_GT(expected, 1.1);

    distribution D(0.0, 1.0, kBins);
    double mean = 0.0;
    Target().SetThicknessFactor(1.0);
    EnergyRectangleAfterTarget(context(), argon, mean, D);
    EXPECT_NEAR(Target().GetThicknessFactor(), expected, 1e-9);

    // Curves made for another mechanism, the switch off, or a fragment that itself comes from secondary
    // reactions leave the factor alone.
    struct Case {
        const char* what;
        int mechanism;
        int switchOn;
        bool flagged;
    };
    const Case cases[] = {
        {"fusion residues", 1, 1, false},
        {"switch off", 0, 0, false},
        {"secondary fragment", 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.state().options.option.Mechanism_Reaction = c.mechanism;
        state.state().options.values.SecReactions_SecondaryReactions = c.switchOn;
        Ccalc F = argon;
        F.SetSecondaryReactionFlag(c.flagged);
        Target().SetThicknessFactor(1.0);
        EnergyRectangleAfterTarget(context(), F, mean, D);
        EXPECT_EQ(Target().GetThicknessFactor(), 1.0);
    }
}

namespace {

// The mean energy behind the stripper of argon made by fragmentation with the given production cross
// sections in target and stripper (mb).
double MeanBehindStripper(double targetCrossSection, double stripperCrossSection, double& before)
{
    Ccalc argon = Fragment(18, 28);
    argon.SetValue(Ccalc::kCrossSectionTarget, targetCrossSection);
    argon.SetValue(Ccalc::kCrossSectionStripper, stripperCrossSection);
    EXPECT_EQ(TransportEnergyAfterTarget(context(), argon, 0), 1.0);
    distribution D(0.0, 1.0, kBins);
    double after = 0.0;
    EXPECT_GT(EnergyRectangleAfterStripper(context(), argon, after, D, before), 0.99);
    EXPECT_NEAR(D.IntegralSimpson(), 1.0, 1e-3);
    return after;
}

} // namespace

TEST(StripperProduction, ThickStripperAddsItsOwnFragments)
{
    test::InstalledSession state;
    // Without a cross-section model the target step keeps the cross sections given here.
    state.state().options.option.Mechanism_CrossSection = 0;
    Target().SetThickness(500.0, kMgCm2);
    Stripper().SetThickness(300.0, kMgCm2);
    double before = 0.0;
    const double fromTarget = MeanBehindStripper(1.0, 0.0, before);
    const double fromStripper = MeanBehindStripper(0.0, 1.0, before);
    const double mixed = MeanBehindStripper(1.0, 1.0, before);
    // Made in the stripper (from a beam that crossed the whole target) the fragment comes out between the
    // energies of those made at the stripper's entrance and exit, away from those made in the target;
    // both together give a mean in between.
    const Ccalc argon = Fragment(18, 28);
    const Compound& layer = Stripper().Material();
    const double Eo = EnergyAfterMaterial(Beam(), 140.0, TargetLayer(), 500.0);
    const double EoStripper = EnergyAfterMaterial(Beam(), Eo, layer, 300.0);
    const auto made = [&](double E) {
        return EnergyWithVelocityFactor(E, FragmentVelocityRatio(Beam(), argon, E, 5, false, &layer, false));
    };
    const double atEntrance = EnergyAfterMaterial(argon, made(Eo), layer, 300.0);
    const double atExit = made(EoStripper);
    EXPECT_GT(fromStripper, std::min(atEntrance, atExit) - 0.5);
    EXPECT_LT(fromStripper, std::max(atEntrance, atExit) + 0.5);
    EXPECT_GT(std::fabs(fromStripper - fromTarget), 2.0);
    EXPECT_GT(mixed, std::min(fromStripper, fromTarget) + 0.5);
    EXPECT_LT(mixed, std::max(fromStripper, fromTarget) - 0.5);

    // The stripper's reaction losses at the mean of the energies in front of and behind it.
    EXPECT_NEAR(Stripper().GetUnreactedFactor(),
                Survival(argon, Stripper().Material(), (before + mixed) / 2.0), 1e-9);
    EXPECT_LT(Stripper().GetUnreactedFactor(), 0.99);
}

TEST(StripperProduction, ThinStripperOrOtherMechanismsAddNothing)
{
    test::InstalledSession state;
    Target().SetThickness(500.0, kMgCm2);
    struct Case {
        const char* what;
        double stripper_mgcm2;
        int mechanism;
    };
    // A hundredth of the target's atoms (a beryllium stripper), or a mechanism other than fragmentation.
    const Case cases[] = {{"hundredth of the target", 5.0, 0}, {"fusion residues", 300.0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stripper().SetThickness(c.stripper_mgcm2, kMgCm2);
        state.state().options.option.Mechanism_Reaction = c.mechanism;
        ASSERT_GE(BlockProductionWeight(Target()), 99.0 * BlockProductionWeight(Stripper()) * (c.mechanism == 0));
        double before = 0.0;
        EXPECT_EQ(MeanBehindStripper(1.0, 1e6, before), MeanBehindStripper(1.0, 0.0, before));
    }
}

TEST(MaximumTargetThickness, FragmentJustGetsOutOfTheThickestTarget)
{
    test::InstalledSession state;
    struct Case {
        const char* what;
        int Z, N;
    };
    // A lighter fragment (slowed less than the beam) and the beam's own nucleus.
    const Case cases[] = {{"argon-46", 18, 28}, {"calcium-48", 20, 28}};
    // Behind the target: the stripper, a silicon layer and a drift that ends the line.
    auto* silicon = dynamic_cast<BLOCK_Compound*>(CreateBlock(blockkind::kMaterial, "Si", nullptr));
    ASSERT_NE(silicon, nullptr);
    ASSERT_NE(CreateBlock(blockkind::kDrift, "D", nullptr), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        silicon->Material().SetThickness(0.0, kMgCm2);
        const Ccalc F = Fragment(c.Z, c.N);
        const double T = MaximumTargetThicknessForFragment(context(), F);
        ASSERT_GT(T, 500.0);
        Target().SetThickness(0.98 * T, kMgCm2);
        EXPECT_GT(TransportStep(context(), F, 0).highest_MeVu, 0.0);
        Target().SetThickness(1.02 * T, kMgCm2);
        EXPECT_LE(TransportStep(context(), F, 0).highest_MeVu, 1e-5);

        // A layer behind the target takes its own thickness, more or less, off the limit.
        silicon->Material().SetThickness(300.0, kMgCm2);
        const double withStripper = MaximumTargetThicknessForFragment(context(), F);
        EXPECT_LT(withStripper, T - 200.0);
        EXPECT_GT(withStripper, T - 450.0);
    }
}

TEST(TargetReactionFactor, ConvolutionModelWidensAndSlowsTheSpectrum)
{
    test::InstalledSession state;
    Target().SetThickness(200.0, kMgCm2);
    const Ccalc argon = Fragment(18, 28);
    distribution plain(0.0, 1.0, kBins), convolved(0.0, 1.0, kBins);
    double plainMean = 0.0, convolvedMean = 0.0;
    // At the beam's velocity.
    ASSERT_EQ(EnergyRectangleAfterTarget(context(), argon, plainMean, plain), 1.0);
    state.state().options.option.Velocity_Method = 3;
    ASSERT_EQ(EnergyRectangleAfterTarget(context(), argon, convolvedMean, convolved), 1.0);
    // The friction of the abrasion moves the fragments below the beam's velocity and its momentum spread
    // (some hundred MeV/c for argon-46 from calcium-48) is much wider than the thin target's spectrum.
    EXPECT_LT(convolvedMean, plainMean - 0.2);
    EXPECT_GT(convolvedMean, plainMean - 10.0);
    EXPECT_GT(convolved.Sigma(), 3.0 * plain.Sigma());
    EXPECT_NEAR(convolved.IntegralSimpson(), 1.0, 1e-3);
}

namespace {

// The beam's angle spread in the target's X plane with the given beam offsets, after the reaction step.
struct SpotAndAngle {
    double spotCentre;
    double angleCentre;
};

SpotAndAngle CentresWithOffsets(double x_mm, double a_mrad, Ccalc& F)
{
    BEAM& offset = Global().lineSetup.beamOffset;
    offset(0, 0) = x_mm;
    offset(1, 0) = a_mrad;
    TransportTargetSlits(context());
    EXPECT_EQ(TransportReactionInTarget(context(), F), 1.0);
    return {Target().PlaneRecord(0).distributions[BLOCK_Cible_Component::kPosition]->Mean(),
            Target().Plane(0).AngleDistribution()->Mean()};
}

} // namespace

TEST(TargetReaction, BeamOffsetsMoveSpotAndAngles)
{
    test::InstalledSession state;
    Target().SetThickness(200.0, kMgCm2);
    CurrentBeamLine().Optics().beam(0, 0) = 1.0;
    CurrentBeamLine().Optics().beam(1, 0) = 3.0;
    Ccalc beam = Fragment(20, 28, true);
    const SpotAndAngle centred = CentresWithOffsets(0.0, 0.0, beam);
    const SpotAndAngle moved = CentresWithOffsets(1.0, 2.0, beam);
    EXPECT_NEAR(moved.spotCentre - centred.spotCentre, 1.0, 1e-3);
    EXPECT_NEAR(moved.angleCentre - centred.angleCentre, 2.0, 0.02);
}

TEST(TargetReaction, TwoBodyKinematicsGiveTheAngularSpread)
{
    test::InstalledSession state;
    Target().SetThickness(200.0, kMgCm2);
    state.state().options.option.Mechanism_Reaction = 7;
    // 48Ca + 9Be -> 46Ar + 11C.
    Ccalc argon = Fragment(18, 28);
    const double W = TransportReactionInTarget(context(), argon);
    EXPECT_GT(W, 0.0);
    EXPECT_LE(W, 1.0);
    const MatrixKinem& matrix = Target().Kinematics();
    EXPECT_GT(matrix.GetThetaMax(), 1.0);
    EXPECT_EQ(matrix.Summary(3).minEnergy, 0.0);   // modes the two-body fill skips
    // The reaction's cone dominates a beam of no divergence.
    Ccalc beam = Fragment(20, 28, true);
    ASSERT_EQ(TransportReactionInTarget(context(), beam), 1.0);
    const double beamOnly = Target().Plane(0).AngleDistribution()->Sigma();
    TransportReactionInTarget(context(), argon);
    EXPECT_GT(Target().Plane(0).AngleDistribution()->Sigma(), 2.0 * beamOnly);
}

TEST(TargetReaction, FissionCacheMissingOrStale)
{
    test::InstalledSession state;
    Target().SetThickness(200.0, kMgCm2);
    CalculationState& calculation = state.state().calculation;
    Ccalc neon = Fragment(10, 12);
    test::InstallModelWithoutBranches(state.state());
    struct Case {
        const char* what;
        int mechanism;
    };
    const Case cases[] = {{"Coulomb fission", 3}, {"fusion-fission", 2}, {"abrasion-fission", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.state().options.option.Mechanism_Reaction = c.mechanism;
        // The cross-section model leaves no fissioning nucleus.
        EXPECT_EQ(TransportReactionInTarget(context(), neon), -778.0);

        // One cached under a key made for other settings.
        const auto slot = static_cast<std::size_t>(FissionCacheOfMechanism(c.mechanism));
        calculation.reactionCaches.fissionCaches[slot] =
            std::make_unique<FissileNucleus>(Celement(20, 28, 20, 0), 20.0, 100.0, false);
        const FissionKeyInputs inputs = FissionKeyInputsOf(state.state().options, state.state().nuclear);
        FissionCompare* key = FissionKeyOfMechanism(calculation, c.mechanism, inputs);
        key->Take(calculation.reactionCaches.fissionCaches[slot].get(), true, inputs);
        key->MarkStale();
        EXPECT_EQ(TransportReactionInTarget(context(), neon), -779.0);

        // The cache without its key, met on a worker thread, where no session is installed: the key is made
        // from the calculation's inputs, and a key made for no nucleus yet does not match the cache.
        calculation.reactionCaches.fissionKeys[slot].reset();
        const CalculationContext calc = context();
        double onWorker = 0.0;
        std::thread([&] { onWorker = TransportReactionInTarget(calc, neon); }).join();
        EXPECT_EQ(onWorker, -779.0);
        ASSERT_NE(calculation.reactionCaches.fissionKeys[slot], nullptr);
        EXPECT_EQ(calculation.reactionCaches.fissionKeys[slot]->GetMechanism(), c.mechanism);
    }
}

namespace {

// 46Ar from 48Ca + 9Be as a two-body product, its kinematics filled at the target; a silicon block whose
// incoming momenta span the energies [lowE, highE] MeV/u.
struct TwoBodyAtBlock {
    test::InstalledSession state;
    Ccalc argon = Fragment(18, 28);
    BLOCK* block = nullptr;

    TwoBodyAtBlock()
    {
        Target().SetThickness(200.0, kMgCm2);
        state.state().options.option.Mechanism_Reaction = 7;
        block = CreateBlock(blockkind::kMaterial, "Si", nullptr);
    }
    MatrixKinem& matrix() { return Target().Kinematics(); }
    // Fills the matrix anew and opens the block for the energies; returns the step's answer.
    int cut(double lowE, double highE, double slitFactor)
    {
        EXPECT_GT(TransportReactionInTarget(context(), argon), 0.0);
        const double pLow = MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), argon, lowE,
                                                         0.0);
        const double pHigh = MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), argon,
                                                          highE, 0.0);
        block->MomentumDistribution(BLOCK::kIncomingMomentum)->SetGaussRange(pLow, pHigh, (pLow + pHigh) / 2, pHigh - pLow);
        block->Plane(0).SetSpaceTransmission(slitFactor);
        block->Plane(1).SetSpaceTransmission(1.0);
        return TransportKinematicsAtBlock(context(), *block, argon);
    }
    double kept() { return matrix().LayerIntegral(0) + matrix().LayerIntegral(1); }
};

} // namespace

TEST(KinematicsAtBlock, EnergyWindowCutsTheMatrix)
{
    TwoBodyAtBlock f;
    ASSERT_GT(TransportReactionInTarget(context(), f.argon), 0.0);
    const double v = f.matrix().GetDistribution()->Low();
    const double o = f.matrix().GetDistribution()->High();
    ASSERT_GT(o, v + 1.0);
    const double whole = f.kept();
    const auto targetAngles = [] {
        return Target().PlaneRecord(0).distributions[BLOCK_Cible_Component::kAngle]->IntegralSimpson();
    };

    // A window over all of the product's energies keeps everything.
    EXPECT_EQ(f.cut(0.5 * v, 1.5 * o, 1.0), 1);
    EXPECT_NEAR(f.kept(), whole, 1e-3 * whole);
    const double allAngles = targetAngles();

    // The upper half only: the matrix and the target's angles lose a part.
    const double middle = (v + o) / 2.0;
    EXPECT_EQ(f.cut(middle, 1.5 * o, 1.0), 1);
    const double upper = f.kept();
    EXPECT_LT(upper, 0.9 * whole);
    EXPECT_GT(upper, 0.05 * whole);
    EXPECT_LT(targetAngles(), 0.95 * allAngles);

    // Slits that pass 1e-10 open the window by two steps on each side instead of 1.5: more is kept.
    EXPECT_EQ(f.cut(middle, 1.5 * o, 1e-10), 1);
    EXPECT_GT(f.kept(), upper * 1.001);

    // Closed slits: nothing passes and the block's slit factors close.
    EXPECT_EQ(f.cut(v, o, 0.0), 0);
    EXPECT_EQ(f.block->Plane(1).GetSpaceTransmission(), 0.0);

    // Without the switch, or for fragmentation products, the step does nothing.
    f.state.state().options.option.Fission_FisMomCutForAngDist = 0;
    EXPECT_EQ(f.cut(middle, 1.5 * o, 1.0), 0);
    EXPECT_EQ(f.block->Plane(1).GetSpaceTransmission(), 1.0);
}

TEST(TargetReaction, CoulombFissionProductOfUranium)
{
    test::InstalledSession state;
    Session& g = state.state();
    test::InstallCoulombFissionOfUranium(g);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    Ccalc tin = Fragment(50, 82);   // 132Sn
    const double W = TransportReactionInTarget(context(), tin);
    EXPECT_GT(W, 0.0);
    EXPECT_LE(W, 1.0);
    // Fission fragments fly out in a cone of some tens of mrad at these energies.
    EXPECT_GT(Target().Kinematics().GetThetaMax(), 10.0);
    EXPECT_LT(Target().Kinematics().GetThetaMax(), 200.0);
    EXPECT_GT(Target().Plane(0).AngleDistribution()->Sigma(), 5.0);
}

TEST(TargetReaction, IsolBeamKeepsOnlyItsDivergence)
{
    test::InstalledSession state;
    Target().SetThickness(1000.0, kMgCm2);
    state.state().options.option.Mechanism_Reaction = 8;
    BEAM& beam = CurrentBeamLine().Optics().beam;
    beam(1, 0) = 0.0;   // no divergence: raised to 1e-6 by the slit step
    TransportTargetSlits(context());
    Ccalc isol = Fragment(20, 28, true);
    EXPECT_EQ(TransportReactionInTarget(context(), isol), 1.0);
    // No straggling and no reaction: the 0.001 mrad floor alone (a Gaussian over -+3 sigma).
    const distribution& angle = *Target().Plane(0).AngleDistribution();
    EXPECT_LT(angle.High() - angle.Low(), 0.01);
    EXPECT_GT(angle.High() - angle.Low(), 0.004);
}
