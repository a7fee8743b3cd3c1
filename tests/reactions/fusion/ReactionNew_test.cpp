#include "reactions/fusion/ReactionNew.h"

#include "nucdata/bass_fusion.h"
#include "nucdata/coulomb_barriers.h"
#include "support/nuclear_data_fixture.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {

const Celement kCa48(20, 28, 0, 1);
const Celement kPb208(82, 126, 0, 1);

} // namespace

TEST(ReactionNew, HotFusionOfCalciumOnLead)
{
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    const ReactionNew reaction(kCa48, kPb208, 5.0, false);

    EXPECT_TRUE(reaction.compound.HasZA(256, 102));
    // AME2016 mass excesses: 48Ca -44.224, 208Pb -21.749, 256No 87.82 MeV: Q = -153.8 MeV.
    EXPECT_NEAR(reaction.Q, -153.8, 0.05);
    // Centre-of-mass energy: the beam energy times the target's share of the mass (mass numbers in place of
    // the masses: 0.2 %).
    EXPECT_NEAR(reaction.Ecm, 5.0 * 48.0 * 208.0 / 256.0, 2e-3 * reaction.Ecm);
    EXPECT_DOUBLE_EQ(reaction.Estar, reaction.Ecm + reaction.Q);
    EXPECT_DOUBLE_EQ(reaction.Elab, 5.0 * kCa48.GetBareIonMass());
    // The geometric Coulomb energy at 1.36 (A1^1/3 + A2^1/3) + 0.5 fm is the Coulomb barrier of the pair.
    EXPECT_NEAR(reaction.VCc, CoulombBarrier(kCa48, kPb208), 1e-9);
    // The s-wave barrier stands inside the interaction radius.
    EXPECT_LT(reaction.Rbar, reaction.Rint);
    EXPECT_GT(reaction.Rbar, reaction.Csum);

    // The fusion cross sections are the Bass model's at this centre-of-mass energy.
    double VB = 0, Rcrit = 0, RB = 0, sigma[3] = {};
    BassFusion(kCa48, kPb208, reaction.Ecm, &VB, &Rcrit, &RB, sigma, reaction.Q, -1, 0);
    EXPECT_DOUBLE_EQ(reaction.VBass, VB);
    EXPECT_DOUBLE_EQ(reaction.RBass, RB);
    EXPECT_DOUBLE_EQ(reaction.sigmaBass[0], sigma[0]);
    EXPECT_GT(reaction.sigmaBass[0], 0.0);
    EXPECT_EQ(reaction.Pcn, 1.0);   // compound formation not asked for
}

TEST(ReactionNew, EnergiesAreKeptAboveAFloor)
{
    test::InstalledSession state;
    ReactionNew reaction(kCa48, kPb208, 5.0, true);
    for (double E : {0.0, -3.0, 1e-6}) {
        SCOPED_TRACE(E);
        reaction.SetEnergy(E);
        EXPECT_EQ(reaction.EperA, 1e-4);
        reaction.SetCmEnergy(E);
        EXPECT_EQ(reaction.Ecm, 1e-4);
        EXPECT_DOUBLE_EQ(reaction.EperA * reaction.mu, reaction.Ecm);
    }
}

TEST(ReactionNew, QuickModeLeavesFusionOut)
{
    test::InstalledSession state;
    state.state().options.option.Fusion_P_CN = 1;
    const ReactionNew reaction(kCa48, kPb208, 5.0, true);
    EXPECT_EQ(reaction.VBass, 0.0);
    EXPECT_EQ(reaction.sigmaBass[0], 0.0);
    EXPECT_EQ(reaction.sigmaIntB, 0.0);
    EXPECT_EQ(reaction.Pcn, 1.0);
    EXPECT_GT(reaction.Ecm, 0.0);
}

TEST(ReactionNew, NoFusionFarBelowTheInteractionBarrier)
{
    test::InstalledSession state;
    ReactionNew reaction(kCa48, kPb208, 5.0, false);
    // Below a tenth of the Bass interaction barrier: every fusion cross section is exactly 0, even the
    // vanishing tunnelling value of the Wong shape.
    reaction.SetCmEnergy(0.09 * reaction.Bint);
    for (double sigma : reaction.sigmaBass)
        EXPECT_EQ(sigma, 0.0);
    EXPECT_EQ(reaction.sigmaIntB, 0.0);
}

TEST(ReactionNew, CompoundFormationIsHalfTheHindranceAtTheBarrier)
{
    test::InstalledSession state;
    state.state().options.option.Fusion_P_CN = 1;
    ReactionNew reaction(kCa48, kPb208, 5.0, false);
    // 48Ca + 208Pb, Z1 Z2 = 1640: hindrance 1 / (1 + exp(-120 / 45)).
    EXPECT_NEAR(reaction.Pcn0, 1.0 / (1.0 + std::exp(-120.0 / 45.0)), 1e-12);
    reaction.SetCmEnergy(reaction.VBass);   // the barrier does not depend on the energy
    ASSERT_GT(reaction.sigmaBass[0], 0.0);
    EXPECT_NEAR(reaction.Pcn, reaction.Pcn0 / 2.0, 1e-9);
    reaction.SetCmEnergy(reaction.VBass + 40.0);   // well above the barrier it forms with the hindrance
    EXPECT_NEAR(reaction.Pcn, reaction.Pcn0, 1e-4);
}

TEST(ReactionNew, FermiFunctionAndCentrifugalPotential)
{
    EXPECT_EQ(FermiFunction(100.5), 0.0);
    EXPECT_EQ(FermiFunction(-25.5), 1.0);
    EXPECT_DOUBLE_EQ(FermiFunction(0.0), 0.5);
    EXPECT_NEAR(FermiFunction(2.0) + FermiFunction(-2.0), 1.0, 1e-15);

    test::InstalledSession state;
    const ReactionNew reaction(kCa48, kPb208, 5.0, true);
    EXPECT_EQ(reaction.CentrifugalPotential(10.0, 0.0), 0.0);
    EXPECT_EQ(reaction.CentrifugalPotential(10.0, -3.0), 0.0);
    // hbar^2 L (L + 1) / (2 mu r^2) with hbar^2 / u = 41.66 MeV fm^2; r below 0.1 fm counts as 0.1 fm.
    EXPECT_NEAR(reaction.CentrifugalPotential(12.0, 40.0), 41.662 * 40 * 41 / (2 * reaction.mu * 144.0),
                1e-3);
    EXPECT_EQ(reaction.CentrifugalPotential(0.0, 5.0), reaction.CentrifugalPotential(0.1, 5.0));
}
