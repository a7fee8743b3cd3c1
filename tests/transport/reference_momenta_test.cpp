// Tuning the line to the setting fragment: its momentum behind the target and stripper, carried through the
// materials to every rigidity block, and the inverse settings of the beam.
#include "beamline/line_in_force.h"
#include "nucdata/nuclear_data_in_force.h"
#include "transport/reference_momenta.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/line_acceptance.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/distribution_conversions.h"
#include "nucdata/energy_straggling.h"
#include "nucdata/kinematics.h"
#include "nucdata/range_energy.h"
#include "nucdata/stopping_power.h"
#include "numerics/distribution.h"
#include "numerics/interpolation.h"
#include "numerics/units.h"
#include "reactions/epax/EPAX.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/sample_document.h"
#include "model_without_branches.h"

#include "reactions/fission/FissileNucleus.h"
#include "reactions/fission/FissionCompare.h"
#include "transport/CalculationState.h"
#include "transport/energy_after_target.h"
#include "transport/target_steps.h"
#include "transport/FragmentTransport.h"
#include "transport/Ccalc.h"
#include "beamline/s_physline_request.h"
#include "transport/transport_in_force.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

using namespace zefo;

namespace {

constexpr int kMgCm2 = 1;

// A block with a rigidity of its own that keeps the momentum it is tuned to: what the line asks of a
// magnetic dipole, without its optics.
class TunedBlock : public BLOCK_Optic {
public:
    explicit TunedBlock(int kind = blockkind::kDipole)
        : BLOCK_Optic(kind, nullptr, nullptr, CurrentBeamLine())
    {
    }
    double CentralMomentum(const Celement&, double, bool) override { return m_p; }
    void TuneToMomentum(double p) override { m_p = p; }
    void SetRigidity(double brho) override { m_p = MomentumFromBrho(brho, charge()); }
    double GetRigidity() override { return BrhoFromMomentum(m_p, charge()); }
    double Momentum() const { return m_p; }

private:
    int charge() const { return Global().lineSetup.settingFragment->GetZ() - GetChargeState(); }
    double m_p = 0.0;
};

BLOCK_Compound* AppendLayer(double mgcm2, int Z = 13)
{
    auto* layer = static_cast<BLOCK_Compound*>(CreateBlock(blockkind::kMaterial, nullptr, nullptr));
    layer->Material().SetIngredientZ(0, Z, true);
    layer->Material().SetThickness(mgcm2, kMgCm2);
    return layer;
}

BLOCK_Cible& Target() { return *CurrentBeamLine().TargetBlock(); }
BLOCK_Stripper& Stripper() { return *CurrentBeamLine().StripperBlock(); }
Creglage& Setting() { return *Global().lineSetup.settingFragment; }

// The setting fragment's momentum behind the layer of a block, entered with p.
double MomentumThrough(double p, const BLOCK_Compound& layer)
{
    const double E = EnergyPerNucleonFromMomentum(CurrentOptions(), CurrentNuclearData(), Setting(), p, 0.0);
    const Compound& material = layer.Material();
    const double after = EnergyAfterMaterial(Setting(), E, material, material.GetThicknessUnit3());
    return MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), Setting(), after, 0.0);
}

// Kinetic energy per u behind a layer, integrated from the stopping power (RK4 in 2000 steps): the
// energy-loss library without the range tables.
double EnergyByIntegration(const Celement& ion, double E, const Compound& material, double t_mgcm2)
{
    const double mass = ion.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
    const auto slope = [&](double T) { return -StoppingPowerInCompound(ion, material, T) / mass; };
    const int steps = 2000;
    const double h = t_mgcm2 / steps;
    for (int i = 0; i < steps; ++i) {
        const double k1 = slope(E), k2 = slope(E + h * k1 / 2), k3 = slope(E + h * k2 / 2);
        const double k4 = slope(E + h * k3);
        E += h * (k1 + 2 * k2 + 2 * k3 + k4) / 6.0;
    }
    return E;
}

// B-rho = p / (Q e) with p c = M u c^2 sqrt(gamma^2 - 1), gamma = 1 + T / (u c^2); Tm.
double RigidityFromEnergy(double T_MeVu, double mass_u, int Q)
{
    const double uc2 = 931.494061;
    const double gamma = 1.0 + T_MeVu / uc2;
    return mass_u * uc2 * std::sqrt(gamma * gamma - 1.0) / (299.792458 * Q);
}

} // namespace

TEST(ReferenceMomenta, StartUpLineUsesTheReferenceCalculation)
{
    test::InstalledSession state;
    const BeamLine::ReferenceMomentumCalculation& calculate =
        state.state().lineSetup.line->GetReferenceMomentumCalculation();
    ASSERT_TRUE(calculate);
    const double p_MeVc = calculate();
    EXPECT_GT(p_MeVc, 0.0);
    EXPECT_EQ(p_MeVc, ReferenceMomentumAfterStripper(CalculationContextOf(state.state())));
}

// The calculations a session sets on its line answer in that session, whatever session is installed: the
// reference momentum, the energy behind the stripper, the fast line calculation and the transport of a
// fragment (which leaves its distributions in the line's blocks). The installed session has a slower beam
// and a thinner target, so an answer taken from it differs.
TEST(LineCalculations, AnswerInTheSessionThatSetThem)
{
    test::InstalledSession installed;
    test::OwnSession own;
    installed.state().lineSetup.projectile->SetEnergy(80.0);
    installed.state().lineSetup.line->TargetBlock()->SetThickness(300.0, 1);
    const CalculationContext context = CalculationContextOf(own.state());
    const CalculationContext other = CalculationContextOf(installed.state());
    BeamLine& line = *own.state().lineSetup.line;

    const double p_MeVc = ReferenceMomentumAfterStripper(context);
    ASSERT_GT(p_MeVc, 0.0);
    ASSERT_NE(ReferenceMomentumAfterStripper(other), p_MeVc);
    EXPECT_EQ(line.GetReferenceMomentumCalculation()(), p_MeVc);

    const Creglage calcium(own.state().options.option, 20, 28, 20);
    const double E_MeVu = SettingFragmentEnergyBehindStripper(context, calcium).mean_MeVu;
    ASSERT_GT(E_MeVu, 0.0);
    ASSERT_NE(SettingFragmentEnergyBehindStripper(other, calcium).mean_MeVu, E_MeVu);
    EXPECT_EQ(line.GetStripperEnergyCalculation()(calcium).mean_MeVu, E_MeVu);

    // Energy asked at the stripper with no start energy: the line's own energy behind its stripper.
    Creglage fragment(calcium);
    s_physline_request request;
    request.fragment = &fragment;
    request.E = request.dE = -1.0;
    request.energyBlock = line.StripperAsBlock();
    ASSERT_TRUE(line.CalculatePhysLine(request));
    EXPECT_EQ(request.energy, E_MeVu);

    distribution& behind = *line.StripperBlock()->MomentumDistribution(BLOCK::kOutgoingMomentum);
    ASSERT_TRUE(line.TransportFragment(calcium));
    const double hooked = behind.Mean();
    Ccalc carried(context, calcium);
    TransportOf(context.state).TransportFragment(context, carried, nullptr, nullptr, 0, 0, 0);
    EXPECT_GT(hooked, 0.0);
    EXPECT_EQ(hooked, behind.Mean());
}

// A dipole tuned to fully stripped 48Ca of 140 MeV/u behind 1 g/cm2 of beryllium has the rigidity of the
// energy behind the target, found here by integrating the stopping power and converting by hand. With
// Gaussian straggling the momentum distribution is symmetric: its peak and mean give that rigidity to
// within the 64-bin sampling (3e-6 seen, 2e-5 allowed). The default tailed (Landau-like) straggling shape
// has its peak at the energy-loss energy and a tail towards low energies: its peak on 64 bins gives 2e-4
// (5e-4 allowed), and its mean lies lower by the tail's share (6e-4 seen, 1e-3 allowed). The range tables
// and the integrated stopping power agree to 1e-6 (2e-5 allowed).
TEST(ReferenceMomenta, DipoleBehindTheTargetHasTheRigidityOfTheEnergyLeft)
{
    for (int shape : {0, 1}) {
        for (int code : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "straggling shape " << shape << ", position " << code);
            test::InstalledSession state;
            state.state().options.option.Mechanism_EnerStrag_shape = shape;
            state.state().options.option.Display_BrhoMaxMean = code;
            Target().SetThickness(1000.0, kMgCm2);
            auto* dipole = static_cast<BLOCK_D*>(CreateBlock(blockkind::kDipole, nullptr, nullptr));
            ASSERT_EQ(Setting().GetZ(), 20);
            ASSERT_EQ(Setting().GetQ(), 20);
            Setting().SetBeamFlag(true);   // the beam itself, not a fragment of the same nucleus

            ASSERT_EQ(UpdateReferenceMomenta(), 1);
            const Celement calcium(20, 28, 20, 1);
            const double E = EnergyByIntegration(calcium, 140.0, Target().Material(), 1000.0);
            EXPECT_NEAR(E, EnergyAfterMaterial(calcium, 140.0, Target().Material(), 1000.0), 2e-5 * E);
            EXPECT_GT(E, 90.0);   // 48Ca loses about 44 MeV/u in 1 g/cm2 of Be at 140 MeV/u
            EXPECT_LT(E, 100.0);
            const double expected = RigidityFromEnergy(E, calcium.GetBareIonMass(CurrentNuclearData(),
                    CurrentOptions().option), 20);
            const double tolerance = shape == 0 ? 2e-5 : code == 0 ? 5e-4 : 1e-3;
            EXPECT_NEAR(dipole->GetRigidity(), expected, tolerance * expected);
        }
    }
}

TEST(ReferenceMomenta, BrhoMaxMeanChoosesPeakOrMean)
{
    test::InstalledSession state;
    Setting().SetNucleusFullyStripped(18, 28, 18);   // 46Ar from 48Ca: a low-energy tail of production depths
    auto* dipole = new TunedBlock();
    double tuned[2] = {0.0, 0.0};
    for (int code : {0, 1}) {
        state.state().options.option.Display_BrhoMaxMean = code;
        const double p = ReferenceMomentumAfterStripper();
        distribution& d = *Stripper().MomentumDistribution(BLOCK::kOutgoingMomentum);
        EXPECT_DOUBLE_EQ(p, code == 0 ? d.PeakCentroid(1) : d.Mean()) << code;
        ASSERT_EQ(UpdateReferenceMomenta(), 1);
        tuned[code] = dipole->Momentum();
        EXPECT_DOUBLE_EQ(tuned[code], p);
    }
    EXPECT_GT(tuned[0], tuned[1] * 1.001);   // the peak lies above the mean of the tailed distribution
}

TEST(ReferenceMomenta, DistributionPositionCodes)
{
    test::InstalledSession state;
    distribution d(0.0, 100.0, 200);
    d.SetAsymmetricGauss(-60.0, 40.0, 60.0, 15.0, 5.0, false);   // a long tail to the left
    double lower = 0.0, upper = 0.0;
    d.MeansOfHalves(lower, upper);
    struct Row { int code; double expected; };
    const Row rows[] = {{0, d.PeakCentroid(1)}, {1, d.Mean()}, {2, lower}, {3, upper}, {7, d.Mean()}};
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(DistributionPosition(d, row.code), row.expected) << row.code;
    EXPECT_NEAR(DistributionPosition(d, 0), 60.0, 0.5);
    EXPECT_LT(DistributionPosition(d, 1), 58.0);
    EXPECT_LT(lower, upper);
}

TEST(ReferenceMomenta, PositionCodeFollowsTheMechanism)
{
    test::InstalledSession state;
    state.state().options.option.Display_BrhoMaxMean = 0;
    state.state().options.option.Display_BrhoMaxMeanLeftRight = 2;
    struct Row { int mechanism; bool beam; int code; };
    const Row rows[] = {{0, false, 0}, {2, false, 2}, {7, false, 2}, {8, false, 0}, {3, true, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mechanism);
        state.state().options.option.Mechanism_Reaction = row.mechanism;
        if (row.beam)
            Setting().SetNucleusFullyStripped(20, 28, 20);
        else
            Setting().SetNucleusFullyStripped(16, 20, 16);
        Setting().SetBeamFlag(row.beam);
        EXPECT_EQ(MomentumPositionCode(CalculationContextOf(state.state())), row.code);
    }
}

TEST(UpdateReferenceMomenta, CarriesTheMomentumThroughTheMaterialsUpToTheCup)
{
    test::InstalledSession state;
    auto* first = new TunedBlock();
    BLOCK_Compound* foil = AppendLayer(200.0);
    auto* second = new TunedBlock();
    CreateBlock(blockkind::kFaradayCup, nullptr, nullptr);
    auto* behindCup = new TunedBlock();
    behindCup->TuneToMomentum(123.0);

    ASSERT_EQ(UpdateReferenceMomenta(), 1);
    const double p = ReferenceMomentumAfterStripper();
    EXPECT_DOUBLE_EQ(first->Momentum(), p);
    const double E = EnergyPerNucleonFromMomentum(CurrentOptions(), CurrentNuclearData(), Setting(), p, 0.0);
    const double after = EnergyAfterMaterial(Setting(), E, foil->Material(), 200.0);
    EXPECT_NEAR(second->Momentum(), MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(),
                                                                 Setting(), after, 0.0), 1e-6 * p);
    EXPECT_LT(second->Momentum(), p);
    EXPECT_EQ(behindCup->Momentum(), 123.0);   // the beam never gets there

    // A layer that stops the fragment: everything behind it is tuned to 0.
    foil->Material().SetThickness(20000.0, kMgCm2);
    ASSERT_EQ(UpdateReferenceMomenta(), 1);
    EXPECT_DOUBLE_EQ(first->Momentum(), p);
    EXPECT_EQ(second->Momentum(), 0.0);
}

TEST(UpdateReferenceMomenta, Failures)
{
    {
        SCOPED_TRACE("no beam energy");
        test::InstalledSession state;
        state.state().lineSetup.projectile->SetEnergy(0.0);
        EXPECT_EQ(UpdateReferenceMomenta(), -1);
    }
    {
        SCOPED_TRACE("no setting fragment");
        test::InstalledSession state;
        state.state().lineSetup.settingFragment.reset();
        EXPECT_EQ(UpdateReferenceMomenta(), -1);
    }
    {
        SCOPED_TRACE("the fragment stops in the target");
        test::InstalledSession state;
        Target().SetThickness(20000.0, kMgCm2);
        auto* dipole = new TunedBlock();
        dipole->TuneToMomentum(5000.0);
        EXPECT_EQ(ReferenceMomentumAfterStripper(), 0.0);
        EXPECT_EQ(UpdateReferenceMomenta(), -2);
        EXPECT_EQ(dipole->GetRigidity(), 0.0);
    }
    {
        SCOPED_TRACE("a two-body product, tuned through its kinematics");
        test::InstalledSession state;
        state.state().options.option.Mechanism_Reaction = 7;
        Setting().SetNucleusFullyStripped(16, 20, 16);
        auto* dipole = new TunedBlock();
        dipole->TuneToMomentum(5000.0);
        EXPECT_EQ(UpdateReferenceMomenta(), 1);
        // 36S behind the target, no faster than the 140 MeV/u beam (521 MeV/c per nucleon).
        EXPECT_NE(dipole->Momentum(), 5000.0);
        EXPECT_GT(dipole->Momentum(), 0.0);
        EXPECT_LT(dipole->Momentum(), 36 * 521.0);

        // A model that gives no cross section for it stops the calculation before the kinematics.
        struct NoCrossSection : EPAX {
            using EPAX::EPAX;
            double CrossSection(int, int, int, bool) override { return -1.0; }
        };
        state.state().calculation.crossSectionModel =
            std::make_unique<NoCrossSection>(CrossSectionFlagsReading(state.state().options, state.state().nuclear));
        EXPECT_EQ(UpdateReferenceMomenta(), -780);
        // The beam itself needs no cross section.
        Setting().SetNucleusFullyStripped(20, 28, 20);
        Setting().SetBeamFlag(true);
        EXPECT_EQ(UpdateReferenceMomenta(), 1);
    }
    {
        SCOPED_TRACE("a Coulomb-fission product without its fission cache, or with a stale one");
        test::InstalledSession state;
        state.state().options.option.Mechanism_Reaction = 3;
        Setting().SetNucleusFullyStripped(10, 12, 10);
        test::InstallModelWithoutBranches(state.state());
        auto* dipole = new TunedBlock();
        dipole->TuneToMomentum(5000.0);
        EXPECT_EQ(UpdateReferenceMomenta(), -778);
        CalculationState& calculation = state.state().calculation;
        auto& cache = calculation.reactionCaches.fissionCaches[kCoulombFissionCache];
        cache = std::make_unique<FissileNucleus>(Celement(20, 28, 20, 0), 20.0, 100.0, false);
        const FissionKeyInputs inputs = FissionKeyInputsOf(state.state().options, state.state().nuclear);
        FissionCompare* key = FissionKeyOfMechanism(calculation, 3, inputs);
        key->Take(cache.get(), true, inputs);
        key->MarkStale();
        EXPECT_EQ(UpdateReferenceMomenta(), -779);
        EXPECT_EQ(dipole->Momentum(), 5000.0);
    }
}

TEST(ReferenceMomentumAtBlock, FromThePreviousRigidityBlockOrTheStripper)
{
    test::InstalledSession state;
    auto* first = new TunedBlock();
    BLOCK_Compound* foil = AppendLayer(300.0);
    auto* second = new TunedBlock();
    first->TuneToMomentum(15000.0);

    const double brho = ReferenceMomentumAtBlock(*second);
    const double p = MomentumThrough(15000.0, *foil);
    EXPECT_NEAR(second->Momentum(), p, 1e-9 * p);
    EXPECT_DOUBLE_EQ(brho, second->GetRigidity());

    // Without a rigidity block in front: the momentum behind the stripper.
    first->SetEnabled(false);
    ReferenceMomentumAtBlock(*second);
    const double behindStripper = ReferenceMomentumAfterStripper();
    const double p2 = MomentumThrough(behindStripper, *foil);
    EXPECT_NEAR(second->Momentum(), p2, 1e-9 * p2);
}

TEST(ReferenceMomentumAfterBlock, CarriesTheNextBlocksMomentumBackwards)
{
    test::InstalledSession state;
    auto* first = new TunedBlock();
    BLOCK_Compound* foil = AppendLayer(300.0);
    auto* second = new TunedBlock();
    second->TuneToMomentum(14000.0);

    ReferenceMomentumAfterBlock(*first);
    // first's momentum crosses the foil to give second's.
    const double E = EnergyPerNucleonFromMomentum(CurrentOptions(), CurrentNuclearData(), Setting(),
                                                  first->Momentum(), 0.0);
    const double through = EnergyAfterMaterial(Setting(), E, foil->Material(), 300.0);
    EXPECT_NEAR(MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), Setting(), through,
                                             0.0), 14000.0, 1e-3);
    EXPECT_GT(first->Momentum(), 14000.0);

    // Nothing after it: 0, and the block is left alone.
    EXPECT_EQ(ReferenceMomentumAfterBlock(*second), 0.0);
    EXPECT_EQ(second->Momentum(), 14000.0);
}

TEST(ReferenceMomentumAtBlock, AnRfSeparatorIsTunedToZero)
{
    test::InstalledSession state;
    auto* first = new TunedBlock();
    auto* separator = new TunedBlock(blockkind::kRFsepar);
    auto* last = new TunedBlock();
    first->TuneToMomentum(15000.0);
    separator->TuneToMomentum(15000.0);
    last->TuneToMomentum(15000.0);
    EXPECT_EQ(ReferenceMomentumAtBlock(*separator), 0.0);
    EXPECT_EQ(separator->Momentum(), 0.0);
    separator->TuneToMomentum(15000.0);
    EXPECT_EQ(ReferenceMomentumAfterBlock(*separator), 0.0);
    EXPECT_EQ(separator->Momentum(), 0.0);
}

TEST(EnergyBeforeBlock, FromThePreviousRigidityBlockThroughTheLayers)
{
    test::InstalledSession state;
    const Celement ion(16, 20, 16, 1);
    BLOCK_Compound* early = AppendLayer(100.0);
    auto* dipole = new TunedBlock();
    BLOCK_Compound* foil = AppendLayer(250.0);
    BLOCK* end = CreateBlock(blockkind::kDrift, nullptr, nullptr);
    dipole->TuneToMomentum(12000.0);

    const double E = EnergyPerNucleonFromMomentum(CurrentOptions(), CurrentNuclearData(), ion, 12000.0, 0.0);
    const double expected0 = EnergyAfterMaterial(ion, E, foil->Material(), 250.0);
    EXPECT_NEAR(EnergyBeforeBlock(ion, *end, -1.0), expected0, 1e-9);

    // Without a rigidity block in front: the given momentum, through the layers behind the stripper.
    dipole->SetEnabled(false);
    const double E0 = EnergyPerNucleonFromMomentum(CurrentOptions(), CurrentNuclearData(), ion, 13000.0, 0.0);
    const double expected = EnergyAfterMaterial(
        ion, EnergyAfterMaterial(ion, E0, early->Material(), 100.0), foil->Material(), 250.0);
    EXPECT_NEAR(EnergyBeforeBlock(ion, *end, 13000.0), expected, 1e-9);
}

TEST(TuneBlockToSlitCentre, MovesTheDistributionOntoTheSlitCentre)
{
    test::InstalledSession state;
    auto* dipole = new TunedBlock();
    BLOCK* focus = CreateBlock(blockkind::kDrift, nullptr, nullptr);   // its slits are behind the dipole
    auto* next = new TunedBlock();
    next->Plane(0).Slit().SetEdges(-1.0, 1.0, 0, 1);   // behind the next rigidity block: not counted
    const double p = 15000.0;
    dipole->TuneToMomentum(p);
    dipole->Plane(0).Slit().SetUsed(false);
    focus->Plane(0).Slit().SetEdges(2.0, 6.0, 0, 1);
    focus->Plane(0).Slit().SetUsed(true);
    distribution& momentum = *dipole->MomentumDistribution(BLOCK::kOutgoingMomentum);
    momentum.SetGauss(-300.0, 300.0, p, 50.0);

    // No dispersion in either plane: nothing to do.
    EXPECT_EQ(TuneBlockToSlitCentre(*dipole), 1);
    EXPECT_EQ(dipole->Momentum(), p);

    // 2 mm per percent: the slit centre at +4 mm asks for the distribution 2 % above the reference.
    dipole->SetDispersionElement(false, false, 2.0);
    EXPECT_EQ(TuneBlockToSlitCentre(*dipole), 1);
    EXPECT_NEAR(dipole->Momentum(), 0.98 * p, 1e-6 * p);

    // The larger dispersion decides the plane; a distribution already 1 % high needs only 1 % more.
    dipole->TuneToMomentum(p);
    dipole->SetDispersionElement(true, false, -0.5);
    momentum.SetGauss(-300.0, 300.0, 1.01 * p, 50.0);
    TuneBlockToSlitCentre(*dipole);
    EXPECT_NEAR(dipole->Momentum(), (1.0 - 0.01 * (4.0 - 2.0 * 1.0) / 2.0) * p, 1e-3 * p);

    // A reaction product of a two-body mechanism is placed by the mean of the chosen half of its
    // distribution ("BrhoMaxMeanLeftRight" 3: the upper half).
    state.state().options.option.Mechanism_Reaction = 3;
    state.state().options.option.Display_BrhoMaxMeanLeftRight = 3;
    Setting().SetNucleusFullyStripped(16, 20, 16);
    dipole->SetDispersionElement(true, false, 0.0);
    dipole->TuneToMomentum(p);
    momentum.SetGauss(-300.0, 300.0, p, 50.0);
    double lower = 0.0, upper = 0.0;
    momentum.MeansOfHalves(lower, upper);
    TuneBlockToSlitCentre(*dipole);
    const double deviation_percent = 100.0 * (upper - p) / p;
    EXPECT_NEAR(dipole->Momentum(), (1.0 - 0.01 * (4.0 - 2.0 * deviation_percent) / 2.0) * p, 1e-6 * p);
    EXPECT_GT(upper, p);
}

TEST(FirstRigidity, BeamEnergyAndTargetThicknessThatMatchIt)
{
    test::InstalledSession state;
    Target().SetThickness(500.0, kMgCm2);
    auto* dipole = new TunedBlock();
    Cproj& beam = *state.state().lineSetup.projectile;   // 48Ca, 140 MeV/u
    const double wanted = 100.0;
    dipole->SetChargeState(0);
    dipole->TuneToMomentum(MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), beam, wanted,
                                                        0.0));

    const double E = BeamEnergyFromFirstRigidity(20);
    EXPECT_NEAR(EnergyAfterMaterial(beam, E, Target().Material(), 500.0), wanted, 1e-3);
    const double t = TargetThicknessFromFirstRigidity(20);
    EXPECT_NEAR(EnergyAfterMaterial(beam, 140.0, Target().Material(), t), wanted, 1e-3);
    EXPECT_GT(t, 500.0);

    // A rigidity the beam cannot reach: no thickness, but still the beam energy it would need.
    dipole->TuneToMomentum(MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), beam, 150.0,
                                                        0.0));
    EXPECT_EQ(TargetThicknessFromFirstRigidity(20), -1.0);
    EXPECT_GT(BeamEnergyFromFirstRigidity(20), 150.0);
}

// A Coulomb-fission product of a 345 MeV/u 238U beam: the first dipole is tuned through the fission
// kinematics to a momentum near the beam's per nucleon (873 MeV/c per nucleon ahead of the target).
TEST(UpdateReferenceMomenta, CoulombFissionProductOfUranium)
{
    test::InstalledSession state;
    Session& g = state.state();
    test::InstallCoulombFissionOfUranium(g);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    Setting().SetNucleusFullyStripped(50, 82, 50);   // 132Sn
    auto* dipole = new TunedBlock();
    dipole->TuneToMomentum(5000.0);
    for (const int position : {0, 1, 2, 3}) {
        SCOPED_TRACE(position);
        g.options.option.Display_BrhoMaxMeanLeftRight = position;
        EXPECT_EQ(UpdateReferenceMomenta(), 1);
        EXPECT_GT(dipole->Momentum(), 132 * 873.0 * 0.8);
        EXPECT_LT(dipole->Momentum(), 132 * 873.0 * 1.1);
    }
}

namespace {

// Lowest and highest laboratory energy per nucleon (MeV/u) of the product of mass m3 (u) of the two-body
// reaction of a beam of mass m1 at Eb MeV/u on a target nucleus of mass m2, the partner of mass m4: the
// product's centre-of-mass velocity added along and against the motion of the centre of mass.
// Particle Data Group, R.L. Workman et al., Prog. Theor. Exp. Phys. 2022 (2022) 083C01, section Kinematics.
std::pair<double, double> TwoBodyEnergySpan(double Eb, double m1, double m2, double m3, double m4)
{
    const double u = units::kAmu_MeV;
    const double M1 = m1 * u, M2 = m2 * u, M3 = m3 * u, M4 = m4 * u;
    const double E1 = Eb * std::round(m1) + M1;   // the beam's total energy
    const double p1 = std::sqrt(E1 * E1 - M1 * M1);
    const double W = std::sqrt(Sqr(E1 + M2) - p1 * p1);   // the invariant mass
    const double betaCm = p1 / (E1 + M2), gammaCm = 1.0 / std::sqrt(1.0 - betaCm * betaCm);
    const double E3 = (W * W + M3 * M3 - M4 * M4) / (2.0 * W), p3 = std::sqrt(E3 * E3 - M3 * M3);
    const double A3 = std::round(m3);
    return {(gammaCm * (E3 - betaCm * p3) - M3) / A3, (gammaCm * (E3 + betaCm * p3) - M3) / A3};
}

// The sample line (48Ca at 140 MeV/u on 1.8 g/cm2 of Be, two dipoles) set for its 42S made in a two-body
// reaction with the target (the partner is 15O).
struct SampleTwoBodyLine {
    test::InstalledSession state;
    Session& g = state.state();
    BLOCK_Optic* dipole = nullptr;   // the first rigidity block, Dipole 1

    SampleTwoBodyLine()
    {
        if (!test::ReadSampleDocument(g))
            return;
        g.options.option.Mechanism_Reaction = 7;
        Setting().SetNucleusFullyStripped(16, 26, 16);
        dipole = AsOptic(CurrentBeamLine().FirstRigidityBlock(true));
    }
    // Dipole 1's rigidity (Tm) after the line is tuned with position code code of "BrhoMaxMeanLeftRight".
    double Tune(int code)
    {
        g.options.option.Display_BrhoMaxMeanLeftRight = code;
        EXPECT_EQ(UpdateReferenceMomenta(), 1) << code;
        return dipole->GetRigidity();
    }
};

} // namespace

// A reaction product (mechanisms 2..7) is tuned by "BrhoMaxMeanLeftRight" on its energy distribution behind
// the stripper: 0 the peak, 1 the mean, 2 and 3 the means of the lower and of the upper half, so 2 < 1 < 3;
// "BrhoMaxMean" has no say. The sample line limits no angle, so the distribution is the stripper's own. The
// two-body spectrum of 42S behind 1.8 g/cm2 of Be spans tens of MeV/u: the halves lie well apart (1e-3
// asked). The target slows the products a lot and stops those made slow near its entrance: the spectrum
// reaches down to a few MeV/c, where dp/dE grows as 1/sqrt(E), yet its peak is that of its body (near 47
// MeV/u), within the energies the products can have behind the target (about 17 to 103 MeV/u). Taken point
// by point the conversion made the spectrum's first point, at 0.01 MeV/u, its peak (0.125 Tm).
TEST(ReferenceMomenta, ReactionProductsTakeTheLeftRightPositionOfTheirEnergyDistribution)
{
    SampleTwoBodyLine line;
    ASSERT_NE(line.dipole, nullptr);
    ASSERT_FALSE(AngularAcceptanceAtTarget(CurrentBeamLine()).found);
    double brho[4] = {}, p[4] = {};
    for (int code = 0; code < 4; ++code) {
        SCOPED_TRACE(code);
        line.g.options.option.Display_BrhoMaxMean = 0;
        brho[code] = line.Tune(code);
        line.g.options.option.Display_BrhoMaxMean = 1;
        EXPECT_EQ(line.Tune(code), brho[code]) << "BrhoMaxMean moved a reaction product's tune";
        p[code] = line.dipole->SettingFragmentMomentum();

        distribution energy(0.0, 1.0, 64);
        const distribution& momentum = *Stripper().MomentumDistribution(BLOCK::kOutgoingMomentum);
        BuildEnergyDistributionKeepingBins(line.g.options, line.g.nuclear, Setting(), momentum, energy);
        const double E = DistributionPosition(energy, code);
        const double expected = MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(),
                                                             Setting(), E, 0.0);
        EXPECT_NEAR(p[code], expected, 1e-9 * expected);
    }
    EXPECT_LT(brho[2], brho[1] * (1.0 - 1e-3));
    EXPECT_GT(brho[3], brho[1] * (1.0 + 1e-3));

    // Behind the target (the sample's stripper is empty) the products lie between the slowest made at the
    // target's exit and the fastest made at its entrance, slowed through all of it.
    const Cproj& beam = *line.g.lineSetup.projectile;
    const Compound& target = Target().Material();
    const double t = target.GetThicknessUnit3();
    const Celement beryllium(4, 5, 4, 1), oxygen(8, 7, 8, 1);
    const auto span = [&](double Eb) {
        return TwoBodyEnergySpan(Eb, beam.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option),
                                 beryllium.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option),
                                 Setting().GetBareIonMass(CurrentNuclearData(),
                                                          CurrentOptions().option), oxygen.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option));
    };
    const double slowest = span(EnergyAfterMaterial(beam, beam.GetEnergy(), target, t)).first;
    const double fastest = EnergyAfterMaterial(Setting(), span(beam.GetEnergy()).second, target, t);
    ASSERT_GT(slowest, 10.0);
    const double peak = EnergyPerNucleonFromMomentum(CurrentOptions(), CurrentNuclearData(), Setting(), p[0],
                                                     0.0);
    EXPECT_GT(peak, slowest);
    EXPECT_LT(peak, fastest);
}

// An angular acceptance narrower than the product's cone keeps the products flying near 0 degrees. In the
// sample's two-body kinematics of 42S the slow products leave at wide angles (the cone is wider than 80
// mrad: 20 mrad in each plane keeps 0.4 % of it), and those flying forwards slowly stop in the target, so
// the accepted energies lie at the fast end: every tune rises against the open line, the upper half's too,
// but none beyond the fastest product that leaves the target (made at its entrance and slowed through all
// of it; the position codes take the halves of the accepted spectrum, whose lower half the grid's halves
// left empty). The fragmentation of the same nucleus has no kinematics to weigh: the acceptance leaves its
// tune alone.
TEST(ReferenceMomenta, AngularAcceptanceWeighsAReactionProductsEnergies)
{
    SampleTwoBodyLine line;
    ASSERT_NE(line.dipole, nullptr);
    const double open[4] = {line.Tune(0), line.Tune(1), line.Tune(2), line.Tune(3)};
    for (int plane = 0; plane < 2; ++plane) {
        line.dipole->Plane(plane).SetAngularAcceptanceUsed(true);
        line.dipole->Plane(plane).SetAngularAcceptance(20.0);
    }
    ASSERT_TRUE(AngularAcceptanceAtTarget(CurrentBeamLine()).found);
    EXPECT_GT(line.Tune(1), open[1] * 1.01);
    EXPECT_GT(line.Tune(2), open[2] * 1.05);
    const Options& options = line.g.options;
    NuclearData& nuclear = line.g.nuclear;
    const Cproj& beam = *line.g.lineSetup.projectile;
    const Compound& target = Target().Material();
    const auto mass = [&](const Celement& n) { return n.GetBareIonMass(nuclear, options.option); };
    const Celement beryllium(4, 5, 4, 1), oxygen(8, 7, 8, 1);
    const double made =
        TwoBodyEnergySpan(beam.GetEnergy(), mass(beam), mass(beryllium), mass(Setting()), mass(oxygen)).second;
    const double fastest =
        EnergyAfterMaterial(options, nuclear, Setting(), made, target, target.GetThicknessUnit3());
    const double straggling = EnergyStragglingInMaterial(options, nuclear, Setting(), made, target,
                                                         target.GetThicknessUnit3(), -1, -1);
    const double upper = line.Tune(3);
    EXPECT_GT(upper, open[3] * 1.05);
    EXPECT_LT(upper, RigidityFromEnergy(fastest + 3.0 * straggling, mass(Setting()), 16));

    line.g.options.option.Mechanism_Reaction = 0;
    const double fragmentation = line.Tune(3);
    for (int plane = 0; plane < 2; ++plane)
        line.dipole->Plane(plane).SetAngularAcceptanceUsed(false);
    EXPECT_EQ(line.Tune(3), fragmentation);
}

// The sample's two-body 42S products that the target stops: a product made at depth d leaves when its
// energy exceeds the one whose range is the rest of the target. The centre-of-mass emission is isotropic,
// so its laboratory energy is spread evenly between the two ends of the span (E = gamma (E* + beta p* cos
// theta*) is linear in cos theta*); the share of each depth's span above that least energy, averaged over
// the depths, is the share of the products that get out. The spectrum behind the target left the stopped
// ones out of its range without counting them against the target's unstopped factor.
TEST(EnergyAfterTarget, TwoBodyProductsThatStopInTheTargetAreCountedAsStopped)
{
    SampleTwoBodyLine line;
    ASSERT_NE(line.dipole, nullptr);
    const CalculationContext c = CalculationContextOf(line.g);
    Ccalc sulfur(16, 26);
    sulfur.SetValuesToOne();
    ASSERT_GT(TransportReactionInTarget(c, sulfur), 0.0);
    ASSERT_EQ(TransportEnergyAfterTarget(c, sulfur, 1), 1.0);
    const double unstopped = Target().GetUnstoppedFactor();

    const Cproj& beam = *line.g.lineSetup.projectile;
    const Compound& target = Target().Material();
    const double t = target.GetThicknessUnit3();
    const Celement beryllium(4, 5, 4, 1), oxygen(8, 7, 8, 1);
    const int depths = 400;
    double leaves = 0.0;
    for (int k = 0; k < depths; ++k) {
        const double d = (k + 0.5) / depths * t;
        const auto [low, high] = TwoBodyEnergySpan(EnergyAfterMaterial(beam, beam.GetEnergy(), target, d),
                                                   beam.GetBareIonMass(CurrentNuclearData(),
                                                           CurrentOptions().option), beryllium.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option),
                                                   sulfur.GetBareIonMass(CurrentNuclearData(),
                                                           CurrentOptions().option), oxygen.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option));
        double least = 0.0, enough = high;   // the least energy that gets out, by bisection
        for (int i = 0; i < 40; ++i) {
            const double E = 0.5 * (least + enough);
            (EnergyAfterMaterial(sulfur, E, target, t - d) > 0.0 ? enough : least) = E;
        }
        least = enough;
        leaves += std::clamp((high - least) / (high - low), 0.0, 1.0);
    }
    const double reference = leaves / depths;
    ASSERT_LT(reference, 0.98);   // the sample does stop some
    EXPECT_NEAR(unstopped, reference, 0.02);
}
