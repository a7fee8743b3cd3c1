// What the transport asks of the reaction models: the fragment's velocity relative to the projectile and the
// width of its momentum distribution.
#include "reactions/kinematics/fragment_velocity.h"
#include "reactions/kinematics/kinematics_in_force.h"
#include "reactions/kinematics/momentum_width.h"

#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/NuclearData.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/kinematics.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "reactions/kinematics/fragment_models.h"
#include "transport/fragment_kinematics.h"
#include "transport/transport_in_force.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {

Celement Nucleus(int Z, int N) { return Celement(Z, N, Z, 1); }
const Cproj& Beam() { return *Global().lineSetup.projectile; }   // 48Ca, 140 MeV/u

} // namespace

TEST(FragmentVelocity, EnergyWithVelocityFactor)
{
    // A factor of exactly 1 returns the energy untouched (no round trip through beta).
    EXPECT_EQ(EnergyWithVelocityFactor(123.456789, 1.0), 123.456789);
    const double E = EnergyWithVelocityFactor(100.0, 0.95);
    EXPECT_NEAR(BetaFromEnergyPerNucleon(E) / BetaFromEnergyPerNucleon(100.0), 0.95, 1e-12);
}

TEST(FragmentVelocity, MechanismsAndModels)
{
    test::InstalledSession state;
    s_option& option = state.state().options.option;
    const Compound beryllium(LayerDefaults{}, 4, 100.0, 1);
    const Celement argon = Nucleus(18, 28);   // 46Ar
    const double Mp = Beam().GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
    const double Mt = beryllium.GetElementValue(0);
    struct Row { const char* what; int mechanism; int model; double expected; };
    const Row rows[] = {
        {"constant V0", 0, 0, 1.0},
        {"fusion residue: the centre of mass whatever the model", 1, 1, Mp / (Mt + Mp)},
        {"fusion-fission: the centre of mass", 2, 5, Mp / (Mt + Mp)},
        {"Coulomb fission", 3, 1, 1.0},
        {"two-body", 7, 5, 1.0},
        // Ref: Z. Phys. A 314 (1983) 191: sqrt(1 - 8 MeV x removed mass / (E Af)).
        {"Borrel", 0, 1, std::sqrt(1.0 - 8.0 * (Mp - argon.GetBareIonMass(CurrentNuclearData(),
                CurrentOptions().option)) / (140.0 * argon.GetBareIonMass(CurrentNuclearData(),
                        CurrentOptions().option)))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        option.Mechanism_Reaction = row.mechanism;
        EXPECT_NEAR(FragmentVelocityRatio(Beam(), argon, 140.0, row.model, true, &beryllium, false), row.expected,
                    1e-12);
    }
    option.Mechanism_Reaction = 0;
    EXPECT_EQ(FragmentVelocityRatio(Beam(), argon, 140.0, 1, true, &beryllium, true), 1.0);   // bypassed
    // A fragment slower than the centre of mass is raised to it.
    state.state().options.values.Velocity_V0 = 0.01;
    EXPECT_NEAR(FragmentVelocityRatio(Beam(), argon, 140.0, 0, true, &beryllium, false), Mp / (Mt + Mp), 1e-12);
}

// Models that carry nuclear data weigh beam and fragment with it (here masses by mass number), not with the
// tables installed: the Borrel (1) and Morrissey (5) velocities and the Morrissey width (1) are those of the
// carried masses.
TEST(FragmentModels, WeighWithTheNuclearDataTheyCarry)
{
    test::InstalledSession installed;
    const Options& options = installed.state().options;
    NuclearData byMassNumber;
    byMassNumber.massNumberMasses = true;
    NuclearData& nuclear = installed.state().nuclear;
    FragmentModels models = FragmentModelsWithoutObjects(options, nuclear, ReactionPartnersOf(nuclear));
    models.settings.mechanism = 0;
    models.settings.velocity.pickup = 0;
    models.settings.velocity.symmetry = 0;
    models.nuclear = &byMassNumber;
    models.options = &options;
    const Celement argon = Nucleus(18, 28);
    const double Mp = Beam().GetBareIonMass(byMassNumber, options.option);
    const double Mf = argon.GetBareIonMass(byMassNumber, options.option);
    // The installed tables weigh otherwise.
    const double MpInstalled = Beam().GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
    const double MfInstalled = argon.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
    ASSERT_GT(std::fabs(Mp - MpInstalled), 1e-3);

    const VelocityModelSettings& v = models.settings.velocity;
    const double borrel = BorrelVelocityRatio(v, Beam(), argon, Mp, Mf, 140.0);
    EXPECT_DOUBLE_EQ(VelocityRatioByModel(models, Beam(), argon, 140.0, 1), borrel);
    EXPECT_NE(borrel, BorrelVelocityRatio(v, Beam(), argon, MpInstalled, MfInstalled, 140.0));
    const double morrissey = MorrisseyVelocityRatio(v, Beam(), argon, Mp, Mf, 140.0);
    EXPECT_DOUBLE_EQ(VelocityRatioByModel(models, Beam(), argon, 140.0, 5), morrissey);
    EXPECT_NE(morrissey, MorrisseyVelocityRatio(v, Beam(), argon, MpInstalled, MfInstalled, 140.0));
    // Ref: Phys. Rev. C 39 (1989) 460, eq. (3): sigma = 87 MeV/c sqrt(removed mass).
    EXPECT_DOUBLE_EQ(MomentumWidthByModel(models, argon, 1, false, false),
                     models.settings.width.sigmaM * std::sqrt(std::fabs(Mp - Mf)));
}

TEST(FragmentVelocity, BorrelAndMorrisseyOfTheProjectileItself)
{
    test::InstalledSession state;
    state.state().options.values.Velocity_ShiftVV0 = 0.01;
    EXPECT_EQ(BorrelVelocityRatio(Beam(), Beam(), 140.0), 1.01);   // no removed mass; the shift still counts
    EXPECT_EQ(MorrisseyVelocityRatio(Beam(), Beam(), 140.0), 1.0);
    // Morrissey: about 8 MeV/c of momentum lost per removed nucleon; a lighter fragment is slower, and more
    // so at a lower energy.
    const Celement sulfur = Nucleus(16, 20);
    const double at140 = MorrisseyVelocityRatio(Beam(), sulfur, 140.0);
    EXPECT_LT(at140, 1.0);
    EXPECT_GT(at140, 0.97);
    EXPECT_LT(MorrisseyVelocityRatio(Beam(), sulfur, 40.0), at140);
    EXPECT_EQ(MorrisseyVelocityRatio(Beam(), sulfur, 1e-6), 1.0);
}

TEST(FragmentVelocity, PickupAndMirrorFragments)
{
    test::InstalledSession state;
    state.state().options.option.Mechanism_Reaction = 0;
    // One picked-up neutron under the Borrel model: Borrel of the projectile itself (1 plus the shift) times
    // the pick-up factor.
    state.state().options.values.Velocity_ShiftVV0 = 0.02;
    const Celement heavier = Nucleus(20, 29);
    EXPECT_NEAR(VelocityRatioByModel(Beam(), heavier, 140.0, 1), 1.02 * PickupVelocityFactor(Beam(), 1.0, 140.0),
                1e-12);
    EXPECT_LT(PickupVelocityFactor(Beam(), 1.0, 140.0), 1.0);
    EXPECT_EQ(PickupVelocityFactor(Beam(), 1.0, 0.0), 1.0);

    // Half the projectile's mass is not mirrored; one nucleon lighter is, onto the line through the
    // projectile and the fragment.
    Celement reference = Nucleus(1, 0);
    EXPECT_FALSE(SymmetricReferenceFragment(Beam(), Nucleus(12, 12), reference));
    EXPECT_EQ(reference.GetZ(), 1);
    ASSERT_TRUE(SymmetricReferenceFragment(Beam(), Nucleus(11, 12), reference));
    EXPECT_EQ(reference.GetA(), 48 - 23);
    EXPECT_EQ(reference.GetN(), 13);   // dZ = 9, dN = 16: n = (25 - 20 + 28 x 9/16) / (25/16) + 0.5 -> 13
}

TEST(MomentumWidth, GoldhaberAndMorrisseyWidths)
{
    test::InstalledSession state;
    const double Mp = Beam().GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
    const Celement argon = Nucleus(18, 28);
    const double dM = Mp - argon.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
    struct Row { const char* what; int mechanism; int model; double expected; };
    const Row rows[] = {
        {"Goldhaber", 0, 0, 90.0 * std::sqrt(46.0 * dM / (Mp - 1.0))},
        {"Morrissey", 0, 1, 87.0 * std::sqrt(dM)},
        {"secondary target", 10, 0, 90.0 * std::sqrt(46.0 * dM / (Mp - 1.0))},
        {"fusion-fission", 2, 0, 0.0},
        {"ISOL", 8, 0, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        state.state().options.option.Mechanism_Reaction = row.mechanism;
        EXPECT_NEAR(MomentumWidthByModel(argon, row.model, true, false), row.expected, 1e-9);
    }
    state.state().options.option.Mechanism_Reaction = 0;
    EXPECT_EQ(MomentumWidthByModel(argon, 0, true, true), 0.0);
    // One mass unit removed: the removed mass counts as at least 1.
    EXPECT_NEAR(GoldhaberMomentumWidth(48.0, 47.0), 90.0 * std::sqrt(47.0 / 47.0), 1e-12);
    EXPECT_NEAR(GoldhaberMomentumWidth(48.0, 48.0), 90.0 * std::sqrt(48.0 / 47.0), 1e-12);
    EXPECT_NEAR(GoldhaberMomentumWidth(120.0, 48.0, 47.0), 120.0, 1e-12);   // sigma0 given, not the option's

    // The mass correction of the reduced width, when switched on.
    state.state().options.option.Momentum_sigma_corr[1] = 1;
    EXPECT_NEAR(MomentumWidthByModel(argon, 1, true, false), (87.0 - 20.0 + 2.0 / 3.0 * Mp) * std::sqrt(dM), 1e-9);
    EXPECT_NEAR(CorrectedSigma0(1, 5.0, argon, false), std::max(5.0 - 20.0 + 2.0 / 3.0 * Mp, 0.1), 1e-12);
}

TEST(MomentumWidth, TransverseWidth)
{
    test::InstalledSession state;
    double longitudinal = 0.0;
    // The projectile itself: the transverse width equals the longitudinal one.
    EXPECT_EQ(FragmentMomentumWidth(Beam(), false, longitudinal), longitudinal);
    const Celement argon = Nucleus(18, 28);
    const double transverse = FragmentMomentumWidth(argon, false, longitudinal);
    const double Mp = Beam().GetBareIonMass(CurrentNuclearData(),
                                            CurrentOptions().option), Mf = argon.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
    // Ref: Phys. Rev. Lett. 43 (1979) 840: the dispersion term sigmaD^2 Af(Af-1)/(Ap(Ap-1)).
    EXPECT_NEAR(transverse * transverse - longitudinal * longitudinal,
                200.0 * 200.0 * Mf * (Mf - 1.0) / (Mp * (Mp - 1.0)), 1e-6);
    EXPECT_EQ(FragmentMomentumWidth(argon, true, longitudinal), 0.0);
}
