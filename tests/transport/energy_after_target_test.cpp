// The fragment's energy behind the production target for two-body and fission products, and the share of
// a fragment in the charge state that the line selects behind a layer.
#include "beamline/line_in_force.h"
#include "nucdata/nuclear_data_in_force.h"
#include "transport/charge_state_fraction.h"
#include "transport/energy_after_target.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/CreateBlock.h"
#include "beamline/MatrixKinem.h"
#include "beamline/block_kinds.h"
#include "nucdata/Cproj.h"
#include "nucdata/NuclearData.h"
#include "nucdata/charge_states.h"
#include "nucdata/angular_straggling.h"
#include "nucdata/kinematics.h"
#include "nucdata/range_energy.h"
#include "numerics/distribution.h"
#include "reactions/fission/FissileNucleus.h"
#include "reactions/fission/FissionCompare.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/test_support.h"
#include "options/s_paths.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/target_steps.h"
#include "transport/fragment_kinematics.h"
#include "transport/CalculatedFragmentStore.h"
#include "beamline/BLOCK_Cible_Component.h"
#include "nucdata/distrFour.h"
#include "numerics/distribution2.h"
#include "transport/transport_in_force.h"
#include "options/options_in_force.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

using namespace zefo;

namespace {

// The contexts of the session the test made and installed.
CalculationContext context() { return CalculationContextOf(Global()); }

constexpr int kMgCm2 = 1;

BLOCK_Cible& Target() { return *CurrentBeamLine().TargetBlock(); }
BLOCK_Stripper& Stripper() { return *CurrentBeamLine().StripperBlock(); }

Ccalc Fragment(int Z, int N)
{
    Ccalc f(Z, N);
    f.SetValuesToOne();
    return f;
}

// The energy behind the target of a product whose kinematics the target step has filled: entries 7 and 8
// lie inside the energies of the matrix's spectrum, and the outgoing momenta carry the same mean.
void ExpectEnergyInsideTheMatrix(Ccalc& F)
{
    ASSERT_GT(TransportReactionInTarget(context(), F), 0.0);
    ASSERT_EQ(TransportEnergyAfterTarget(context(), F, 1), 1.0);
    const distribution& spectrum = *Target().Kinematics().GetDistribution();
    const double mean = F.GetValue(Ccalc::kEnergyAfterTarget);
    const double sigma = F.GetValue(Ccalc::kEnergyDeviation);
    EXPECT_GT(mean, spectrum.Low());
    EXPECT_LT(mean, spectrum.High());
    EXPECT_GT(sigma, 0.0);
    EXPECT_LT(sigma, spectrum.High() - spectrum.Low());
    // E grows about as p squared: the energy of the mean momentum lies below the mean energy by about
    // sigma^2 / (4 E).
    const double p = Target().MomentumDistribution(BLOCK::kOutgoingMomentum)->Mean();
    const double E = EnergyPerNucleonFromMomentum(CurrentOptions(), CurrentNuclearData(), F, p, 0.0);
    EXPECT_LE(E, mean * 1.002);
    EXPECT_NEAR(E, mean, 0.5 * sigma * sigma / mean + 0.005 * mean);
}

} // namespace

TEST(EnergyAfterTarget, CoulombFissionProductInsideTheMatrixRange)
{
    test::InstalledSession state;
    Session& g = state.state();
    test::InstallCoulombFissionOfUranium(g);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    Ccalc tin = Fragment(50, 82);   // 132Sn
    ExpectEnergyInsideTheMatrix(tin);
    // Fission in flight: the fragments keep about the beam's velocity, spread by the fission kick.
    EXPECT_NEAR(tin.GetValue(Ccalc::kEnergyAfterTarget), 345.0, 0.25 * 345.0);
    EXPECT_GT(tin.GetValue(Ccalc::kEnergyDeviation), 1.0);
}

// The target and energy steps of a fission product read the session they are given: with another session
// installed they fill the given session's kinematics matrix and leave the values, to the last bit, that
// they leave with it installed; the installed session's matrix is not touched.
TEST(EnergyAfterTarget, FissionProductStepsReadTheContextTheyAreGiven)
{
    test::InstalledSession installed;   // 48Ca at 140 MeV/u on beryllium
    test::OwnSession own;
    Session* previous = InstallSession(&own.state());   // the fission key is taken from the session in force
    test::InstallCoulombFissionOfUranium(own.state());
    InstallSession(previous);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const CalculationContext c = CalculationContextOf(own.state());
    BLOCK_Cible& ownTarget = *c.line().TargetBlock();
    const auto steps = [&] {
        Ccalc tin = Fragment(50, 82);   // 132Sn
        EXPECT_GT(TransportReactionInTarget(c, tin), 0.0);
        EXPECT_EQ(TransportEnergyAfterTarget(c, tin, 0), 1.0);
        EXPECT_EQ(TransportEnergyAfterStripper(c, tin), 1.0);
        distribution& out = *c.line().StripperBlock()->MomentumDistribution(BLOCK::kOutgoingMomentum);
        return std::vector<double>{tin.GetValue(Ccalc::kEnergyAfterTarget),
                                   tin.GetValue(Ccalc::kEnergyDeviation),
                                   ownTarget.GetUnstoppedFactor(),
                                   ownTarget.Kinematics().GetThetaMax(),
                                   out.Mean(),
                                   out.Sigma(),
                                   c.state.EnergyWidthAfterTarget};
    };
    const double installedThetaMax = Target().Kinematics().GetThetaMax();
    steps();   // the first pass leaves working storage that later passes reuse
    const std::vector<double> withAnotherInstalled = steps();
    EXPECT_NEAR(withAnotherInstalled[0], 345.0, 0.25 * 345.0);
    EXPECT_EQ(Target().Kinematics().GetThetaMax(), installedThetaMax);

    previous = InstallSession(&own.state());
    const std::vector<double> withItsOwnInstalled = steps();
    InstallSession(previous);
    EXPECT_EQ(withAnotherInstalled, withItsOwnInstalled);
}

TEST(EnergyAfterTarget, TwoBodyProductSlowedByTheTarget)
{
    test::InstalledSession state;
    state.state().options.option.Mechanism_Reaction = 7;
    Ccalc argon = Fragment(18, 28);   // 48Ca + 9Be -> 46Ar + 11C at 140 MeV/u
    Target().SetThickness(50.0, kMgCm2);
    ExpectEnergyInsideTheMatrix(argon);
    const double thin = argon.GetValue(Ccalc::kEnergyAfterTarget);
    // A thicker target slows the product more.
    Target().SetThickness(1000.0, kMgCm2);
    ExpectEnergyInsideTheMatrix(argon);
    EXPECT_LT(argon.GetValue(Ccalc::kEnergyAfterTarget), thin - 1.0);
    // A stripper slows it a little more; the slowest part of the wide spectrum stops in it and does not
    // drag the rest down.
    const double behindTarget = argon.GetValue(Ccalc::kEnergyAfterTarget);
    Stripper().SetThickness(100.0, kMgCm2);
    EXPECT_EQ(TransportEnergyAfterStripper(context(), argon), 1.0);
    EXPECT_LT(argon.GetValue(Ccalc::kEnergyAfterTarget), behindTarget);
    EXPECT_GT(argon.GetValue(Ccalc::kEnergyAfterTarget), 0.8 * behindTarget);
    EXPECT_LT(Stripper().GetUnstoppedFactor(), 1.0);
    EXPECT_GT(Stripper().GetUnstoppedFactor(), 0.8);
}

TEST(EnergyAfterTarget, DebuggingWritesTheMatrixEnergySpectrum)
{
    test::InstalledSession state;
    test::TempDir user;
    Options& options = state.state().options;
    InitPathRecord(options.paths, user.path().string(), user.path().string());
    std::filesystem::create_directories(user / "spectra");
    options.option.Mechanism_Reaction = 7;
    Ccalc argon = Fragment(18, 28);
    for (bool debugging : {false, true}) {
        options.option.distributionDebug = debugging;
        ASSERT_GT(TransportReactionInTarget(context(), argon), 0.0);
        ASSERT_EQ(TransportEnergyAfterTarget(context(), argon, 0), 1.0);
        EXPECT_EQ(std::filesystem::exists(user / "spectra" / "denergy00.txt"), debugging) << debugging;
    }
}

TEST(ChargeStateShare, RuleOfUseChargeForEnergy)
{
    struct Case {
        int rule;
        double threshold;
        double mean;
        bool overSpectrum;
    };
    const Case cases[] = {
        {0, 50.0, 10.0, false}, {1, 50.0, 200.0, true}, {2, 50.0, 49.0, true},
        {2, 50.0, 51.0, false}, {3, 30.0, 29.0, true},  {3, 30.0, 31.0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChargeStateOverSpectrum(c.rule, c.threshold, c.mean), c.overSpectrum)
            << c.rule << " " << c.threshold << " " << c.mean;
    }
}

namespace {

// 132Sn behind a carbon stripper at 20 MeV/u, where it carries some electrons: the stripper's outgoing
// momenta centred there.
struct TinBehindCarbon {
    test::InstalledSession state;
    Ccalc tin = Fragment(50, 82);
    static constexpr double kEnergy = 20.0;

    TinBehindCarbon()
    {
        state.state().options.option.Display_ChargeState = 1;
        Stripper().SetThickness(20.0, kMgCm2);
        const double p = MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), tin, kEnergy,
                                                      0.0);
        Stripper().MomentumDistribution(BLOCK::kOutgoingMomentum)->SetGauss(0.99 * p, 1.01 * p, p, 0.001 * p);
        tin.SetChargeState(0, 49);
    }
    double expected(int Q)
    {
        ChargeStateFractions(tin, kEnergy, Stripper().Material(), true);
        return CurrentNuclearData().ChargeStateFractionTable[static_cast<std::size_t>(50 - Q)];
    }
};

} // namespace

TEST(ChargeStateFraction, SelectedByTheRigidityBlockBehind)
{
    TinBehindCarbon f;
    // Nothing selects behind the stripper yet.
    EXPECT_FALSE(ChargeStateFraction(Global().options, Global().nuclear, Stripper(), f.tin, 0));
    EXPECT_EQ(Stripper().GetChargeStateFactor(), 1.0);

    CreateBlock(blockkind::kDipole, "D1", nullptr);
    const double expected = f.expected(49);
    ASSERT_GT(expected, 0.01);
    ASSERT_LT(expected, 0.99);
    EXPECT_TRUE(ChargeStateFraction(Global().options, Global().nuclear, Stripper(), f.tin, 0));
    EXPECT_NEAR(Stripper().GetChargeStateFactor(), expected, 1e-3 * expected);
    // A charge state beyond the fragment's count takes its last one.
    EXPECT_TRUE(ChargeStateFraction(Global().options, Global().nuclear, Stripper(), f.tin, 5));
    EXPECT_NEAR(Stripper().GetChargeStateFactor(), expected, 1e-3 * expected);

    // A fraction below the suppression threshold passes nothing.
    f.state.state().options.values.ChargeSuppression_FragmentIndivid = 1.5 * expected;
    EXPECT_TRUE(ChargeStateFraction(Global().options, Global().nuclear, Stripper(), f.tin, 0));
    EXPECT_EQ(Stripper().GetChargeStateFactor(), 0.0);
}

TEST(ChargeStateFraction, NoSelectionGivesOne)
{
    struct Case {
        const char* what;
        bool chargeStates;
        double thickness;
        bool matterBetween;
    };
    const Case cases[] = {
        {"charge states off", false, 20.0, false},
        {"stripper of thickness 0", true, 0.0, false},
        {"another layer before the dipole", true, 20.0, true},
    };
    for (const Case& c : cases) {
        TinBehindCarbon f;
        f.state.state().options.option.Display_ChargeState = c.chargeStates ? 1 : 0;
        Stripper().SetThickness(c.thickness, kMgCm2);
        if (c.matterBetween) {
            auto* silicon = dynamic_cast<BLOCK_Compound*>(CreateBlock(blockkind::kMaterial, "Si", nullptr));
            ASSERT_NE(silicon, nullptr);
            silicon->SetThickness(100.0, kMgCm2);
        }
        CreateBlock(blockkind::kDipole, "D1", nullptr);
        Stripper().SetChargeStateFactor(0.5);
        EXPECT_FALSE(ChargeStateFraction(Global().options, Global().nuclear, Stripper(), f.tin, 0)) << c.what;
        EXPECT_EQ(Stripper().GetChargeStateFactor(), 1.0) << c.what;
    }
}

TEST(EnergyAfterStripper, ChargeStateShareBehindTheStripper)
{
    struct Case {
        const char* what;
        double stripper;      // mg/cm2
        int rule;             // UseChargeForEnergy
    };
    const Case cases[] = {
        {"stripper of thickness 0", 0.0, 2},
        {"carbon, integrated over the spectrum", 50.0, 1},
        {"carbon, at the mean energy", 50.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::InstalledSession state;
        Session& g = state.state();
        g.options.option.Display_ChargeState = 1;
        g.options.option.Mechanism_UseChargeForEnergy = c.rule;
        // 238U at 100 MeV/u: behind carbon a good part of it keeps three electrons.
        ASSERT_TRUE(g.lineSetup.projectile->SetZNQ(92, 146, 92));
        g.lineSetup.projectile->SetEnergy(100.0);
        Target().SetThickness(20.0, kMgCm2);
        Stripper().SetThickness(c.stripper, kMgCm2);
        Ccalc beam = Fragment(92, 146);
        beam.SetBeamFlag(true);
        beam.SetChargeState(0, 89);
        ASSERT_EQ(TransportEnergyAfterTarget(context(), beam, 1), 1.0);
        ASSERT_EQ(TransportEnergyAfterStripper(context(), beam), 1.0);
        distribution& targetOut = *Target().MomentumDistribution(BLOCK::kOutgoingMomentum);
        distribution& stripperOut = *Stripper().MomentumDistribution(BLOCK::kOutgoingMomentum);
        if (c.stripper == 0.0) {
            // Nothing changes: the target's momenta go on and every charge state passes.
            EXPECT_EQ(Stripper().GetChargeStateFactor(), 1.0);
            EXPECT_DOUBLE_EQ(stripperOut.Mean(), targetOut.Mean());
            EXPECT_DOUBLE_EQ(stripperOut.Sigma(), targetOut.Sigma());
            continue;
        }
        EXPECT_LT(stripperOut.Mean(), targetOut.Mean());
        // The narrow beam spectrum: the share equals the equilibrium fraction at its mean energy.
        const double E = beam.GetValue(Ccalc::kEnergyAfterTarget);
        ChargeStateFractions(beam, E, Stripper().Material(), true);
        const double expected = CurrentNuclearData().ChargeStateFractionTable[92 - 89];
        ASSERT_GT(expected, 0.01);
        EXPECT_NEAR(Stripper().GetChargeStateFactor(), expected, 0.03 * expected);
    }
}

namespace {

// 46Ar from a 140 MeV/u 48Ca beam in 1 g/cm2 of beryllium: the steps at the target as the transport runs
// them, with the beam off the line's axis by offset (x, a, y, b: mm and mrad).
struct ArgonBehindTheTarget {
    test::InstalledSession state;
    Ccalc argon = Fragment(18, 28);

    ArgonBehindTheTarget(int mechanism, const double (&offset)[4], double stripper_mgcm2)
    {
        Session& g = state.state();
        g.options.option.Mechanism_Reaction = mechanism;
        for (int c = 0; c < 4; ++c)
            g.lineSetup.beamOffset(c, 0) = offset[c];
        Target().SetThickness(1000.0, kMgCm2);
        Stripper().SetThickness(stripper_mgcm2, kMgCm2);
    }
    void run()
    {
        TransportTargetSlits(context());
        ASSERT_GT(TransportReactionInTarget(context(), argon), 0.0);
        ASSERT_EQ(TransportEnergyAfterTarget(context(), argon, 1), 1.0);
        ASSERT_EQ(TransportEnergyAfterStripper(context(), argon), 1.0);
    }
};

} // namespace

TEST(EnergyAfterStripper, InitialWorkingSetFollowsTheOutgoingMomenta)
{
    struct Case {
        const char* what;
        int mechanism;
        double stripper;   // mg/cm2
        double offset[4];  // x, a, y, b
    };
    const Case cases[] = {
        {"fragmentation, on axis, no stripper", 0, 0.0, {0.0, 0.0, 0.0, 0.0}},
        {"fragmentation, off axis, carbon stripper", 0, 100.0, {1.5, 2.0, -0.7, -1.0}},
        {"two-body, off axis", 7, 100.0, {1.5, 2.0, -0.7, -1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArgonBehindTheTarget f(c.mechanism, c.offset, c.stripper);
        f.run();
        if (HasFatalFailure())
            return;
        distribution& outgoing = *Stripper().MomentumDistribution(BLOCK::kOutgoingMomentum);
        distrFour& set = Target().DistributionSet(0);
        ASSERT_EQ(set.Count(), distrFour::kCoordinateCount);
        EXPECT_EQ(set.AxisCoordinate(), distrFour::kMomentum);
        EXPECT_EQ(set.Fragment().GetZ(), 18);
        EXPECT_EQ(set.Fragment().GetN(), 28);
        const int n = set.Bins();
        const distribution2& P = set.Spectrum(distrFour::kMomentum);
        EXPECT_NEAR(P.Low(), outgoing.Low(), 1e-9 * outgoing.High());
        EXPECT_NEAR(P.High(), outgoing.High(), 1e-9 * outgoing.High());
        // The intensity is the outgoing momentum distribution, its maximum 1.
        distribution2& I = set.Spectrum(distrFour::kIntensity);
        EXPECT_NEAR(I.MaxValue(), 1.0, 1e-6);
        for (int i = 0; i <= n; i += 7) {
            const double p = P.GetGridX(i);
            EXPECT_DOUBLE_EQ(P.GetBin(i), p);
            EXPECT_NEAR(I.GetBin(i), std::max(outgoing.Interpolate(p, 2, false), 0.0), 1e-6) << i;
            if (I.GetBin(i) > 0.0) {
                EXPECT_NEAR(set.Spectrum(distrFour::kEnergy).GetBin(i),
                            EnergyPerNucleonFromMomentum(CurrentOptions(), CurrentNuclearData(), f.argon, p,
                                                         0.0),
                            1e-9 * p);
            }
            for (int k : {distrFour::kMomentumDown, distrFour::kMomentumUp, distrFour::kEnergyDown,
                          distrFour::kEnergyUp, distrFour::kXDown, distrFour::kXUp, distrFour::kYDown,
                          distrFour::kYUp}) {
                EXPECT_EQ(set.Spectrum(k).GetBin(i), 0.0) << distrFour::CoordinateName(k);
            }
        }
        // The intensity-weighted momentum is the outgoing one's mean (up to the quadrature rules).
        EXPECT_NEAR(I.Mean(), outgoing.Mean(), 1e-2 * outgoing.Sigma());

        // Centroids at the beam's offset, rising by 1e-5 a bin; the planes' distributions about 0. The
        // kinematics keep the products' angles about the beam direction.
        const bool kinematics = c.mechanism == 7;
        for (int plane = 0; plane < 2; ++plane) {
            BLOCK_Cible_Component& record = Target().PlaneRecord(plane);
            const double x0 = c.offset[2 * plane], a0 = kinematics ? 0.0 : c.offset[2 * plane + 1];
            EXPECT_NEAR(record.position[0], x0, 1e-3);
            EXPECT_NEAR(record.position[1], a0, 2e-3);
            EXPECT_NEAR(record.distributions[BLOCK_Cible_Component::kPosition]->Mean(), 0.0, 1e-3);
            const int X = plane == 0 ? distrFour::kX : distrFour::kY;
            const int A = plane == 0 ? distrFour::kAngleX : distrFour::kAngleY;
            for (int i : {0, n / 2, n}) {
                const double ramp = -5e-6 * n + 1e-5 * i;
                EXPECT_NEAR(set.Spectrum(X).GetBin(i), ramp + record.position[0], 1e-12);
                EXPECT_NEAR(set.Spectrum(A).GetBin(i), ramp + record.position[1], 1e-12);
            }
            // The stripper's spreads from its plane distributions.
            EXPECT_GT(Stripper().Plane(plane).GetPositionSpread(), 0.0);
        }
    }
}

TEST(EnergyAfterStripper, KinematicsMatrixFollowsTheProductsThroughTheStripper)
{
    struct Case {
        const char* what;
        double stripper;   // mg/cm2 of carbon; 46Ar at ~100 MeV/u has a range of some g/cm2
    };
    const Case cases[] = {
        {"a foil thinner than a percent of the range: one shift", 2.0},
        {"a thick stripper: every energy slowed on its own", 400.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArgonBehindTheTarget f(7, {0.0, 0.0, 0.0, 0.0}, c.stripper);
        TransportTargetSlits(context());
        ASSERT_GT(TransportReactionInTarget(context(), f.argon), 0.0);
        ASSERT_EQ(TransportEnergyAfterTarget(context(), f.argon, 1), 1.0);
        MatrixKinem& matrix = Target().Kinematics();
        const double reference = matrix.GetReferenceEnergy();
        const double spectrumMean = matrix.GetDistribution()->Mean();
        const distribution inFront(*matrix.GetDistribution());
        const double spread = matrix.EnergySpread()->Sigma();
        const double E = f.argon.GetValue(Ccalc::kEnergyAfterTarget);
        ASSERT_EQ(TransportEnergyAfterStripper(context(), f.argon), 1.0);

        // The loss of the mean product in the stripper moves the reference energy and the spectrum.
        const double loss = E - EnergyAfterMaterial(f.argon, E, Stripper().Material(),
                                                    Stripper().Material().GetThicknessUnit3());
        ASSERT_GT(loss, 0.0);
        EXPECT_NEAR(reference - matrix.GetReferenceEnergy(), loss, 0.1 * loss);
        // The spectrum moves by about as much; its slowest part stops and drops out, so that its mean falls
        // by less: by as much as its energies carried one by one through the stripper give (the matrix
        // carried out of the target holds products down to almost 0 MeV/u: 400 mg/cm2 of C stops a third of
        // them). A thin foil moves every energy by the mean product's loss, where the slowest lose more.
        const double shift = spectrumMean - matrix.GetDistribution()->Mean();
        double left = 0.0, carried = 0.0;
        for (int i = 0; i <= inFront.GetNumberOfBins(); ++i) {
            const double y = std::max(inFront.GetBin(i), 0.0);
            const double out = EnergyAfterMaterial(f.argon, inFront.GetX(i), Stripper().Material(),
                                                   Stripper().Material().GetThicknessUnit3());
            left += out > 0.0 ? y : 0.0;
            carried += out > 0.0 ? y * out : 0.0;
        }
        ASSERT_GT(left, 0.0);
        EXPECT_LT(shift, 1.1 * loss);
        EXPECT_NEAR(shift, spectrumMean - carried / left, 0.15 * loss);
        // The straggling in the stripper does not narrow the matrix's energy spread (it is mostly far
        // narrower than the spread of the production depths).
        EXPECT_GE(matrix.EnergySpread()->Sigma(), spread * (1.0 - 1e-9));
        // The energy behind the stripper lies inside the matrix's spectrum.
        const double behind = f.argon.GetValue(Ccalc::kEnergyAfterTarget);
        EXPECT_GT(behind, matrix.GetDistribution()->Low());
        EXPECT_LT(behind, matrix.GetDistribution()->High());
    }
}

TEST(EnergyAfterStripper, LateralStragglingWidensTheBeamSpot)
{
    // 46Ar behind beryllium and carbon, its lateral straggling added in quadrature to a small beam spot: a
    // thick target, then a thin target and a thick stripper (some um each). Against a spot of millimetres
    // those microns do not show on its grid: the spot goes on as it was.
    struct Case {
        const char* what;
        double target, stripper;   // mg/cm2
        double spot[2];            // beam sigma X, Y (mm)
        bool widens;
    };
    const Case cases[] = {
        {"thick target", 1000.0, 300.0, {0.01, 0.02}, true},
        {"thick stripper", 20.0, 400.0, {0.001, 0.002}, true},
        {"a wide spot", 1000.0, 300.0, {1.0, 2.0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArgonBehindTheTarget f(0, {0.0, 0.0, 0.0, 0.0}, c.stripper);
        Target().SetThickness(c.target, kMgCm2);
        BeamLine& line = CurrentBeamLine();
        line.Optics().beam(0, 0) = c.spot[0];
        line.Optics().beam(2, 0) = c.spot[1];
        TransportTargetSlits(context());
        double spot[2];
        for (int plane = 0; plane < 2; ++plane) {
            distribution& record = *Target().PlaneRecord(plane).distributions[BLOCK_Cible_Component::kPosition];
            spot[plane] = record.SigmaFromFWHM(nullptr);
            ASSERT_NEAR(spot[plane], c.spot[plane], 0.05 * c.spot[plane]);
        }
        ASSERT_GT(TransportReactionInTarget(context(), f.argon), 0.0);
        ASSERT_EQ(TransportEnergyAfterTarget(context(), f.argon, 1), 1.0);

        const double E = f.argon.GetValue(Ccalc::kEnergyAfterTarget);
        const Cproj& calcium = *f.state.state().lineSetup.projectile;
        const Compound& beryllium = Target().Material();
        const double inTarget =
            (LateralStragglingInMaterial(f.argon, E, beryllium, c.target, -1)
             + LateralStragglingInMaterial(calcium, calcium.GetEnergy(), beryllium, c.target, -1)) / 2.0;
        double behindTarget[2];
        for (int plane = 0; plane < 2; ++plane) {
            SCOPED_TRACE(plane);
            distribution& record = *Target().PlaneRecord(plane).distributions[BLOCK_Cible_Component::kPosition];
            behindTarget[plane] = Target().Plane(plane).PositionBeforeSlits()->SigmaFromFWHM(nullptr);
            EXPECT_NEAR(behindTarget[plane], std::hypot(spot[plane], inTarget), 0.05 * behindTarget[plane]);
            EXPECT_NEAR(record.SigmaFromFWHM(nullptr), behindTarget[plane], 1e-9);
            EXPECT_NEAR(Target().Plane(plane).PositionAfterSlits()->SigmaFromFWHM(nullptr), behindTarget[plane], 1e-9);
        }

        ASSERT_EQ(TransportEnergyAfterStripper(context(), f.argon), 1.0);
        const double inStripper =
            LateralStragglingInMaterial(f.argon, f.argon.GetValue(Ccalc::kEnergyAfterTarget), Stripper().Material(),
                                        c.stripper, -1);
        if (c.widens) {
            // At least one of the layers widens the spot by half or more.
            EXPECT_GT(std::max(inTarget / spot[0], inStripper / behindTarget[0]), 0.5);
        } else {
            EXPECT_EQ(behindTarget[0], spot[0]);
            EXPECT_EQ(Stripper().Plane(0).GetPositionSpread(), spot[0]);
        }
        for (int plane = 0; plane < 2; ++plane) {
            SCOPED_TRACE(plane);
            const double expected = std::hypot(behindTarget[plane], inStripper);
            const double spread = Stripper().Plane(plane).GetPositionSpread();
            EXPECT_NEAR(spread, expected, 0.05 * expected);
            EXPECT_NEAR(Stripper().Plane(plane).PositionBeforeSlits()->SigmaFromFWHM(nullptr), spread, 1e-9);
            // The plane record carries the widened spot on (about 0 now).
            distribution& record = *Target().PlaneRecord(plane).distributions[BLOCK_Cible_Component::kPosition];
            EXPECT_NEAR(record.SigmaFromFWHM(nullptr), spread, 1e-6);
        }
    }
}

TEST(EnergyAfterTarget, TakesTheStoredCrossSectionsWhenAskedOrNeeded)
{
    struct Case {
        const char* what;
        int take;
        double stripper;     // mg/cm2
        int crossSection;    // [Mechanism] CrossSection
        bool fromStore;
    };
    const Case cases[] = {
        {"asked for", 1, 0.0, 2, true},
        {"not asked, no stripper", 0, 0.0, 2, false},
        {"a stripper shares the production: needed", 0, 100.0, 2, true},
        {"a stripper, but no cross-section model", 0, 100.0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArgonBehindTheTarget f(0, {0.0, 0.0, 0.0, 0.0}, c.stripper);
        f.state.state().options.option.Mechanism_CrossSection = c.crossSection;
        Ccalc stored = Fragment(18, 28);
        stored.SetValue(Ccalc::kCrossSectionTarget, 2.5e-3);
        stored.SetValue(Ccalc::kCrossSectionStripper, 7.0e-4);
        ASSERT_GE(StoreCalculatedFragment(stored), 0);
        ASSERT_EQ(TransportEnergyAfterTarget(context(), f.argon, c.take), 1.0);
        EXPECT_EQ(f.argon.GetValue(Ccalc::kCrossSectionTarget), c.fromStore ? 2.5e-3 : 1.0);
        EXPECT_EQ(f.argon.GetValue(Ccalc::kCrossSectionStripper), c.fromStore ? 7.0e-4 : 1.0);
    }
}

TEST(EnergyAfterTarget, EnergyWidthBehindTheTargetWithoutTheDepthSpread)
{
    // The beam through a thin target: its spectrum is the momentum spread and the straggling alone, so the
    // kept width is the spectrum's sigma. A thick target adds the spread of the production depths to the
    // spectrum but not to the width.
    struct Case {
        const char* what;
        double target;           // mg/cm2
        double momentumSpread;   // percent
        bool beam;
    };
    const Case cases[] = {
        {"beam, 0.1 %", 10.0, 0.1, true},
        {"beam, 0.5 %", 10.0, 0.5, true},
        {"46Ar from 1 g/cm2", 1000.0, 0.1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::InstalledSession state;
        Session& g = state.state();
        Target().SetThickness(c.target, kMgCm2);
        CurrentBeamLine().Optics().beam(5, 0) = c.momentumSpread;
        Ccalc F = c.beam ? Fragment(20, 28) : Fragment(18, 28);
        F.SetBeamFlag(c.beam);
        ASSERT_EQ(TransportEnergyAfterTarget(context(), F, 0), 1.0);
        const double width = g.calculation.EnergyWidthAfterTarget;
        const double sigma = F.GetValue(Ccalc::kEnergyDeviation);
        if (c.beam) {
            // dE/E = (1 + gamma) / gamma dp/p, for the 140 MeV/u beam.
            const double gamma = GammaFromEnergyPerNucleon(140.0);
            EXPECT_GT(width, (1.0 + gamma) / gamma * 0.01 * c.momentumSpread * 140.0 * 0.97);
            EXPECT_NEAR(width, sigma, 0.05 * sigma);
        } else {
            EXPECT_LT(width, 0.7 * sigma);
            EXPECT_GT(width, 0.5);
        }
    }
}

TEST(EnergyAfterTarget, ChargeStateShareBehindTheTargetWhenARigidityBlockSelects)
{
    // 238U at 100 MeV/u through 20 mg/cm2 of beryllium: a good part keeps electrons. The target's factor
    // is the fraction of the charge state behind it when a dipole selects right behind the target.
    struct Case {
        const char* what;
        double stripper;   // mg/cm2; a stripper of some thickness selects instead of the target
        bool chargeStates;
        int rule;          // UseChargeForEnergy
        bool selects;
    };
    const Case cases[] = {
        {"dipole behind, at the mean energy", 0.0, true, 0, true},
        {"dipole behind, over the spectrum", 0.0, true, 1, true},
        {"charge states off", 0.0, false, 0, false},
        {"the stripper comes first", 20.0, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::InstalledSession state;
        Session& g = state.state();
        g.options.option.Display_ChargeState = c.chargeStates ? 1 : 0;
        g.options.option.Mechanism_UseChargeForEnergy = c.rule;
        ASSERT_TRUE(g.lineSetup.projectile->SetZNQ(92, 146, 92));
        g.lineSetup.projectile->SetEnergy(100.0);
        Target().SetThickness(20.0, kMgCm2);
        Stripper().SetThickness(c.stripper, kMgCm2);
        CreateBlock(blockkind::kDipole, "D1", nullptr);
        g.lineSetup.calcBlock->LineChanged();
        Ccalc beam = Fragment(92, 146);
        beam.SetBeamFlag(true);
        beam.SetChargeState(0, 89);
        ASSERT_EQ(TransportEnergyAfterTarget(context(), beam, 0), 1.0);
        if (!c.selects) {
            EXPECT_EQ(Target().GetChargeStateFactor(), 1.0);
            continue;
        }
        ChargeStateFractions(beam, beam.GetValue(Ccalc::kEnergyAfterTarget), Target().Material(), true);
        const double expected = CurrentNuclearData().ChargeStateFractionTable[92 - 89];
        ASSERT_GT(expected, 0.01);
        ASSERT_LT(expected, 0.99);
        // The narrow beam spectrum: over it the share is about the one at its mean.
        EXPECT_NEAR(Target().GetChargeStateFactor(), expected, (c.rule == 0 ? 1e-9 : 0.03) * expected);
    }
}

TEST(EnergyAfterTarget, AsymmetryWidensTheLowMomentumSide)
{
    // 46Ar by fragmentation in a thin target with a narrow beam: its momentum distribution is the
    // reaction's own, with the [Momentum] Asymmetry widening the low side and narrowing the high side.
    struct Case {
        double asymmetry;   // percent
        double left, right; // expected half-width sigmas in units of the reaction's momentum width
    };
    const Case cases[] = {
        {0.0, 1.0, 1.0},
        {10.0, 1.1, 0.9},
        {-10.0, 0.9, 1.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asymmetry);
        test::InstalledSession state;
        Session& g = state.state();
        g.options.option.Momentum_Asymmetry = c.asymmetry;
        Target().SetThickness(10.0, kMgCm2);
        CurrentBeamLine().Optics().beam(5, 0) = 0.001;   // percent
        Ccalc argon = Fragment(18, 28);
        ASSERT_EQ(TransportEnergyAfterTarget(context(), argon, 0), 1.0);
        const double E = argon.GetValue(Ccalc::kEnergyAfterTarget);
        const double sigmaL = ReactionMomentumWidth(argon, false) * GammaFromEnergyPerNucleon(E);
        distribution& p = *Target().MomentumDistribution(BLOCK::kOutgoingMomentum);
        EXPECT_NEAR(p.LeftSigmaFromHalfWidth(), c.left * sigmaL, 0.03 * sigmaL);
        EXPECT_NEAR(p.RightSigmaFromHalfWidth(), c.right * sigmaL, 0.03 * sigmaL);
    }
}

TEST(EnergyAfterStripper, KeptWorkingDistributionsCarryNothingOverToTheNextFragment)
{
    // The steps keep their working distributions from fragment to fragment: a fragment calculated again
    // after others (another mechanism, another bin count) gets exactly the same results.
    test::InstalledSession state;
    Session& g = state.state();
    Target().SetThickness(1000.0, kMgCm2);
    Stripper().SetThickness(100.0, kMgCm2);
    struct Results {
        double mean, sigma, momentum, stripperMomentum, width;
    };
    const auto run = [&](Ccalc& F) {
        // As the transport does for every fragment.
        Target().Reset();
        Stripper().Reset();
        TransportTargetSlits(context());
        EXPECT_GT(TransportReactionInTarget(context(), F), 0.0);
        EXPECT_EQ(TransportEnergyAfterTarget(context(), F, 0), 1.0);
        const double momentum = Target().MomentumDistribution(BLOCK::kOutgoingMomentum)->Mean();
        EXPECT_EQ(TransportEnergyAfterStripper(context(), F), 1.0);
        return Results{F.GetValue(Ccalc::kEnergyAfterTarget), F.GetValue(Ccalc::kEnergyDeviation), momentum,
                       Stripper().MomentumDistribution(BLOCK::kOutgoingMomentum)->Mean(),
                       g.calculation.EnergyWidthAfterTarget};
    };
    Ccalc argon = Fragment(18, 28);
    const Results first = run(argon);
    g.options.option.Mechanism_Reaction = 7;
    Ccalc other = Fragment(18, 28);
    run(other);
    g.options.CurrentDistributionPoints = 128;
    g.options.option.Mechanism_Reaction = 0;
    Ccalc silicon = Fragment(14, 20);
    run(silicon);
    g.options.CurrentDistributionPoints = 64;
    const Results again = run(argon);
    EXPECT_EQ(again.mean, first.mean);
    EXPECT_EQ(again.sigma, first.sigma);
    EXPECT_EQ(again.momentum, first.momentum);
    EXPECT_EQ(again.stripperMomentum, first.stripperMomentum);
    EXPECT_EQ(again.width, first.width);
}

TEST(EnergyAfterTarget, SpectrumLaidAgainAboveItsNegligibleLowestPartIsTheSameEveryTime)
{
    // In a target about as thick as the fragments' range the depths near its end carry their spread out
    // point by point and reach down to 0 MeV/u; the spectrum is then laid again from where its negligible
    // lowest part ends (42K behind 1.8 g/cm2 of Be: from some 17 MeV/u), on the exit energies the first
    // laying carried out. A fragment calculated again after others (laid again or not, the target thinner
    // meanwhile) gets the same results bit for bit: nothing of one spectrum's points is taken for another's.
    test::InstalledSession state;
    Session& g = state.state();
    Stripper().SetThickness(100.0, kMgCm2);
    struct Results {
        double mean, sigma, unstopped, low;
        std::vector<double> momenta;
        bool operator==(const Results&) const = default;
    };
    const auto run = [&](int Z, int N) {
        Ccalc F = Fragment(Z, N);
        Target().Reset();
        TransportTargetSlits(context());
        EXPECT_GT(TransportReactionInTarget(context(), F), 0.0);
        EXPECT_EQ(TransportEnergyAfterTarget(context(), F, 0), 1.0);
        distribution& outgoing = *Target().MomentumDistribution(BLOCK::kOutgoingMomentum);
        return Results{F.GetValue(Ccalc::kEnergyAfterTarget), F.GetValue(Ccalc::kEnergyDeviation),
                       Target().GetUnstoppedFactor(),
                       EnergyPerNucleonFromMomentum(CurrentOptions(), CurrentNuclearData(), F,
                                                    outgoing.Low(), 0.0),
                       std::vector<double>(outgoing.GetValues(),
                                           outgoing.GetValues() + outgoing.GetNumberOfBins() + 1)};
    };
    const double beam = g.lineSetup.projectile->GetEnergy();
    const double thick = 1800.0;
    Target().SetThickness(thick, kMgCm2);
    const Results first = run(19, 23);
    EXPECT_GT(first.low, 0.02 * beam) << "laid again above its lowest part";
    EXPECT_LT(first.unstopped, 1.0);
    run(12, 16);
    run(16, 28);
    Target().SetThickness(0.2 * thick, kMgCm2);
    run(19, 23);
    Target().SetThickness(thick, kMgCm2);
    EXPECT_TRUE(run(19, 23) == first);
}

TEST(EnergyAfterTarget, TakesAKeptSpectrumOnlyForTheStepThatKeptIt)
{
    // A batch's transport takes the spectrum its tune's reference pass kept for the same nucleus. Whatever
    // the step reads that differs from the kept step (the nucleus, its charge, the target, the beam energy)
    // must make it compute: each case keeps 46Ar's spectrum, changes one input and compares the step that may
    // take with the same step computed without sharing, bit for bit.
    struct Results {
        double mean, sigma, width, unstopped, unreacted, low, high;
        std::vector<double> momenta, spot;
        bool operator==(const Results&) const = default;
    };
    struct Case {
        const char* what;
        int Z, N, Q;          // the fragment the step is asked for (Q 0: fully stripped)
        double target_mgcm2;
        double beam_MeVu;
    };
    const Case cases[] = {
        {"the same step", 18, 28, 0, 1000.0, 140.0},
        {"another nucleus", 16, 26, 0, 1000.0, 140.0},
        {"another charge state", 18, 28, 17, 1000.0, 140.0},
        {"a thicker target", 18, 28, 0, 1200.0, 140.0},
        {"another beam energy", 18, 28, 0, 1000.0, 120.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::InstalledSession state;
        Session& g = state.state();
        Stripper().SetThickness(100.0, kMgCm2);
        const auto run = [&](Ccalc& F) {
            Target().Reset();
            TransportTargetSlits(context());
            EXPECT_GT(TransportReactionInTarget(context(), F), 0.0);
            EXPECT_EQ(TransportEnergyAfterTarget(context(), F, 0), 1.0);
            distribution& outgoing = *Target().MomentumDistribution(BLOCK::kOutgoingMomentum);
            const distribution& spot =
                *Target().PlaneRecord(0).distributions[BLOCK_Cible_Component::kPosition];
            return Results{F.GetValue(Ccalc::kEnergyAfterTarget), F.GetValue(Ccalc::kEnergyDeviation),
                           g.calculation.EnergyWidthAfterTarget, Target().GetUnstoppedFactor(),
                           Target().GetUnreactedFactor(), outgoing.Low(), outgoing.High(),
                           std::vector<double>(outgoing.GetValues(),
                                               outgoing.GetValues() + outgoing.GetNumberOfBins() + 1),
                           std::vector<double>(spot.GetValues(), spot.GetValues() + spot.GetNumberOfBins() + 1)};
        };
        const auto asked = [&] {
            Target().SetThickness(c.target_mgcm2, kMgCm2);
            g.lineSetup.projectile->SetEnergy(c.beam_MeVu);
            Ccalc F = Fragment(c.Z, c.N);
            if (c.Q > 0)
                F.SetQ(c.Q);
            return F;
        };
        Ccalc expectedFragment = asked();
        const Results expected = run(expectedFragment);

        Target().SetThickness(1000.0, kMgCm2);
        g.lineSetup.projectile->SetEnergy(140.0);
        ShareTargetSpectrum(context(), TargetSpectrumSharing::kKeep);
        Ccalc kept = Fragment(18, 28);
        run(kept);
        Ccalc F = asked();
        ShareTargetSpectrum(context(), TargetSpectrumSharing::kKeepAndTake);
        const Results got = run(F);
        ShareTargetSpectrum(context(), TargetSpectrumSharing::kOff);
        EXPECT_EQ(got.mean, expected.mean);
        EXPECT_EQ(got.sigma, expected.sigma);
        EXPECT_TRUE(got == expected);
    }
}

TEST(EnergyAfterTarget, BeamValuesKeptForOneBeamAndTargetFollowEveryChange)
{
    // The beam's energies and straggling in the target are kept from fragment to fragment while the beam,
    // the target and the energy-loss settings stay. Each case calculates 46Ar, changes one of them and
    // calculates it again: bit for bit what a session that never saw the first set-up computes.
    struct Results {
        double mean, sigma, width;
        std::vector<double> momenta, spot;
        bool operator==(const Results&) const = default;
    };
    struct Case {
        const char* what;
        void (*before)(Session&);   // the set-up both calculations share
        void (*change)(Session&);
    };
    const auto nothing = [](Session&) {};
    const Case cases[] = {
        {"nothing", nothing, nothing},
        {"beam energy", nothing, [](Session& g) { g.lineSetup.projectile->SetEnergy(120.0); }},
        {"beam nucleus", nothing, [](Session& g) { ASSERT_TRUE(g.lineSetup.projectile->SetZNQ(22, 28, 22)); }},
        {"beam isotope", nothing, [](Session& g) { ASSERT_TRUE(g.lineSetup.projectile->SetZNQ(20, 30, 20)); }},
        {"target thickness", nothing, [](Session&) { Target().SetThickness(1200.0, kMgCm2); }},
        {"target material", nothing,
         [](Session&) {
             Target().Material().SetIngredientZ(0, 6, true);
             Target().SetThickness(1000.0, kMgCm2);
         }},
        {"thickness non-uniformity", nothing, [](Session&) { Target().SetThicknessDefect(5.0, 0); }},
        {"energy-loss model", nothing, [](Session& g) { g.options.option.Mechanism_EnergyLoss = 1; }},
        {"straggling model", nothing, [](Session& g) { g.options.option.Mechanism_EnergyStraggling = 0; }},
        {"straggling method", nothing, [](Session& g) { g.options.option.Mechanism_EnerStrag_method = 0; }},
        // The step count bounds the Gauss rule's nodes and serves the layers left to equal steps: a key still.
        {"straggling steps", nothing, [](Session& g) { g.options.option.energyStragglingSteps = 16; }},
        {"own straggling coefficient", [](Session& g) { g.options.option.Mechanism_EnergyStraggling = 0; },
         [](Session& g) { g.options.values.Mechanism_CoefStraggK1 = 0.3; }},
        {"ionisation energies in the ion masses", nothing,
         [](Session& g) { g.options.option.Mechanism_ionization_energy = 0; }},
        {"angular-straggling model (the beam spot)", nothing,
         [](Session& g) { g.options.option.Mechanism_AngularStraggling = 2; }},
    };
    const auto run = [](Session& g) {
        Ccalc F = Fragment(18, 28);
        Target().Reset();
        TransportTargetSlits(context());
        EXPECT_GT(TransportReactionInTarget(context(), F), 0.0);
        EXPECT_EQ(TransportEnergyAfterTarget(context(), F, 0), 1.0);
        const distribution& outgoing = *Target().MomentumDistribution(BLOCK::kOutgoingMomentum);
        const distribution& spot = *Target().PlaneRecord(0).distributions[BLOCK_Cible_Component::kPosition];
        return Results{F.GetValue(Ccalc::kEnergyAfterTarget), F.GetValue(Ccalc::kEnergyDeviation),
                       g.calculation.EnergyWidthAfterTarget,
                       std::vector<double>(outgoing.GetValues(),
                                           outgoing.GetValues() + outgoing.GetNumberOfBins() + 1),
                       std::vector<double>(spot.GetValues(), spot.GetValues() + spot.GetNumberOfBins() + 1)};
    };
    const auto setUp = [](Session&) {
        Target().SetThickness(1000.0, kMgCm2);
        Stripper().SetThickness(100.0, kMgCm2);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Results expected, first, got;
        {
            test::InstalledSession state;
            Session& g = state.state();
            setUp(g);
            c.before(g);
            c.change(g);
            expected = run(g);
        }
        {
            test::InstalledSession state;
            Session& g = state.state();
            setUp(g);
            c.before(g);
            first = run(g);
            c.change(g);
            got = run(g);
        }
        EXPECT_TRUE(got == expected);
        if (std::string_view(c.what) != "nothing" && std::string_view(c.what) != "straggling steps") {
            EXPECT_FALSE(first == expected) << "the change should move the spectrum";
        }
    }
}
