#include "nucdata/nuclear_data_in_force.h"
#include "reactions/fusion/ReactionNew.h"

#include "nucdata/Compound.h"
#include "nucdata/bass_fusion.h"
#include "nucdata/coulomb_barriers.h"
#include "reactions/fusion/reaction_cross_sections.h"
#include "support/nuclear_data_fixture.h"
#include "support/installed_session.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

using namespace zefo;

namespace {

const Celement kCa48(20, 28, 0, 1);
const Celement kPb208(82, 126, 0, 1);

} // namespace

TEST(ReactionNew, HotFusionOfCalciumOnLead)
{
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    const ReactionNew reaction(FusionSettingsFrom(CurrentOptions(), CurrentNuclearData()), kCa48, kPb208,
                               5.0, false);

    EXPECT_TRUE(reaction.compound.HasZA(256, 102));
    // AME2016 mass excesses: 48Ca -44.224, 208Pb -21.749, 256No 87.82 MeV: Q = -153.8 MeV.
    EXPECT_NEAR(reaction.Q, -153.8, 0.05);
    // Centre-of-mass energy: the beam energy times the target's share of the mass (mass numbers in place of
    // the masses: 0.2 %).
    EXPECT_NEAR(reaction.Ecm, 5.0 * 48.0 * 208.0 / 256.0, 2e-3 * reaction.Ecm);
    EXPECT_DOUBLE_EQ(reaction.Estar, reaction.Ecm + reaction.Q);
    EXPECT_DOUBLE_EQ(reaction.Elab, 5.0 * kCa48.GetBareIonMass(CurrentNuclearData(),
                                                               CurrentOptions().option));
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
    ReactionNew reaction(FusionSettingsFrom(CurrentOptions(), CurrentNuclearData()), kCa48, kPb208, 5.0,
                         true);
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
    const ReactionNew reaction(FusionSettingsFrom(CurrentOptions(), CurrentNuclearData()), kCa48, kPb208,
                               5.0, true);
    EXPECT_EQ(reaction.VBass, 0.0);
    EXPECT_EQ(reaction.sigmaBass[0], 0.0);
    EXPECT_EQ(reaction.sigmaIntB, 0.0);
    EXPECT_EQ(reaction.Pcn, 1.0);
    EXPECT_GT(reaction.Ecm, 0.0);
}

TEST(ReactionNew, NoFusionFarBelowTheInteractionBarrier)
{
    test::InstalledSession state;
    ReactionNew reaction(FusionSettingsFrom(CurrentOptions(), CurrentNuclearData()), kCa48, kPb208, 5.0,
                         false);
    // Below a tenth of the Bass interaction barrier: every fusion cross section is exactly 0, even the
    // vanishing tunnelling value of the Wong shape.
    reaction.SetCmEnergy(0.09 * reaction.Bint);
    for (double sigma : reaction.sigmaBass) {
        EXPECT_EQ(sigma, 0.0);
    }
    EXPECT_EQ(reaction.sigmaIntB, 0.0);
}

TEST(ReactionNew, CompoundFormationIsHalfTheHindranceAtTheBarrier)
{
    test::InstalledSession state;
    state.state().options.option.Fusion_P_CN = 1;
    ReactionNew reaction(FusionSettingsFrom(CurrentOptions(), CurrentNuclearData()), kCa48, kPb208, 5.0,
                         false);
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
    const ReactionNew reaction(FusionSettingsFrom(CurrentOptions(), CurrentNuclearData()), kCa48, kPb208,
                               5.0, true);
    EXPECT_EQ(reaction.CentrifugalPotential(10.0, 0.0), 0.0);
    EXPECT_EQ(reaction.CentrifugalPotential(10.0, -3.0), 0.0);
    // hbar^2 L (L + 1) / (2 mu r^2) with hbar^2 / u = 41.66 MeV fm^2; r below 0.1 fm counts as 0.1 fm.
    EXPECT_NEAR(reaction.CentrifugalPotential(12.0, 40.0), 41.662 * 40 * 41 / (2 * reaction.mu * 144.0),
                1e-3);
    EXPECT_EQ(reaction.CentrifugalPotential(0.0, 5.0), reaction.CentrifugalPotential(0.1, 5.0));
}

namespace {

struct Pair { const char* name; int Z1, A1, Z2, A2; };
constexpr Pair kPairs[] = {
    {"16O + 208Pb", 8, 16, 82, 208}, {"48Ca + 208Pb", 20, 48, 82, 208}, {"12C + 12C", 6, 12, 6, 12},
    {"40Ar + 9Be", 18, 40, 4, 9}, {"238U + 1H", 92, 238, 1, 1},
};

Celement nucleus(int Z, int A) { return Celement(Z, A - Z, 0, 1); }

} // namespace

// The grazing quantities describe one Rutherford orbit: the one whose distance of closest approach is Rint.
TEST(ReactionNew, GrazingOrbitTouchesTheInteractionRadius)
{
    test::InstalledSession state;
    for (const Pair& p : kPairs) {
        for (double E : {6.0, 20.0, 100.0, 500.0}) {
            SCOPED_TRACE(std::string(p.name) + " at " + std::to_string(E) + " MeV/u");
            const ReactionNew r(FusionSettingsFrom(CurrentOptions(), CurrentNuclearData()), nucleus(p.Z1,
                    p.A1), nucleus(p.Z2, p.A2), E, true);
            if (r.Ecm < r.VCint)
                continue;
            // Sommerfeld parameter Z1 Z2 alpha / beta, beta = sqrt(2 E / u) (non-relativistic): 0.1 %.
            EXPECT_NEAR(r.eta, p.Z1 * p.Z2 / 137.036 / std::sqrt(2.0 * E / 931.494), 1e-3 * r.eta);
            // k = mu v / hbar with the reduced mass of the two atomic masses (AME2020 table). 0.3 %: the
            // energy per nucleon counts A nucleons, the masses are in u (48Ca: A / M = 1.001).
            const double m1 = nucleus(p.Z1, p.A1).AtomicMass(CurrentNuclearData()), m2 = nucleus(p.Z2,
                    p.A2).AtomicMass(CurrentNuclearData());
            const double muA = m1 * m2 / (m1 + m2);
            EXPECT_NEAR(r.k, muA * 931.494 * std::sqrt(2.0 * E / 931.494) / 197.327, 3e-3 * r.k);
            // The orbit's closest approach a (1 + 1/sin(theta/2)) is Rint (0.5 %: e^2 and hbar c differ a
            // little between the Coulomb energy and eta, k).
            EXPECT_NEAR(r.dmin, r.Rint, 5e-3 * r.Rint);
            // Its angular momentum is k Rint sqrt(1 - VCint / Ecm), and 2 atan(eta / L) gives the angle back.
            const double classicalL = r.k * r.Rint * std::sqrt(1.0 - r.VCint / r.Ecm);
            EXPECT_NEAR(r.Lgrazing, classicalL, 0.01 * r.Lgrazing + 0.05);
            EXPECT_NEAR(r.thetaFromL, r.thetaGrazing, 1e-9 * r.thetaGrazing);
            // The sharp cut-off at Rsum < Rint lets fewer partial waves in; the sum over partial waves up to
            // Lgrazing is the geometric cross section at Rint, pi Lgrazing^2 / k^2, with the half unit of L.
            EXPECT_LT(r.Lsharp, r.Lgrazing);
            const double halfUnit = std::pow((r.Lgrazing + 0.5) / r.Lgrazing, 2.0);
            EXPECT_NEAR(r.sigmaGrazing, r.sigmaInt * halfUnit, 0.02 * r.sigmaGrazing);
            // Kox: never negative, never above the grazing value.
            EXPECT_GE(r.sigmaKox, 0.0);
            EXPECT_LE(r.sigmaKox, r.sigmaGrazing);
            // Laboratory wave number p / hbar of the projectile (0.3 %: the record takes hbar c = 197 MeV
            // fm).
            EXPECT_NEAR(r.kLab, p.A1 * 931.494 * std::sqrt(2.0 * E / 931.494) / 197.327, 3e-3 * r.kLab);
        }
    }
}

TEST(ReactionNew, NeutronGrazesAtTheInteractionRadius)
{
    test::InstalledSession state;
    const ReactionNew r(FusionSettingsFrom(CurrentOptions(), CurrentNuclearData()), Celement(0, 1, 0, 0),
                        nucleus(6, 12), 50.0, false);
    EXPECT_EQ(r.eta, 0.0);
    EXPECT_EQ(r.thetaGrazing, 0.0);
    EXPECT_EQ(r.thetaFromL, 0.0);
    // No Coulomb field: every partial wave up to k Rint reaches the interaction radius, pi Rint^2.
    EXPECT_DOUBLE_EQ(r.Lgrazing, r.k * r.Rint);
    const double halfUnit = std::pow(1.0 + 0.5 / r.Lgrazing, 2.0);
    EXPECT_NEAR(r.sigmaGrazing, 10.0 * std::numbers::pi * r.Rint * r.Rint * halfUnit, 1e-9 * r.sigmaGrazing);
    EXPECT_GT(r.Lfusion, 0.0);
    EXPECT_GE(r.Lcrit, 0);
    EXPECT_GT(r.Lcontact, 0);
}

TEST(ReactionNew, BelowTheCoulombEnergyAtRintNothingGrazes)
{
    test::InstalledSession state;
    ReactionNew r(FusionSettingsFrom(CurrentOptions(), CurrentNuclearData()), kCa48, kPb208, 5.0, true);
    r.SetCmEnergy(0.9 * r.VCint);
    EXPECT_EQ(r.thetaGrazing, 180.0);
    EXPECT_EQ(r.Lgrazing, 0.0);
    EXPECT_EQ(r.thetaFromL, 179.999);
    EXPECT_EQ(r.sigmaGrazing, 0.0);
    EXPECT_EQ(r.sigmaInt, 0.0);
    EXPECT_EQ(r.sigmaKox, 0.0);
    EXPECT_EQ(r.dmin, 0.0);
    EXPECT_EQ(r.Lsharp, 0.0);
    EXPECT_GT(r.thetaClassic, 90.0);   // the classical angle is still given
}

// The c-parameter of the Kox radius is 1.94087 fm from 200 MeV/u on and depends on the energy below.
TEST(ReactionNew, KoxParameterIsFlatFrom200MeVPerNucleon)
{
    test::InstalledSession state;
    const double Ecm = 1000.0;   // fixed, so that only the c-parameter changes
    const auto kox = [&](double E) { return KoxReactionCrossSection(6, 12, 6, 12, E, Ecm); };
    // R = 1.1 (S + 1.9 A13^2 / S - c) with S = 2 A13 for 12C + 12C; sigma = 10 pi R^2 (1 - B / Ecm).
    const double A13 = std::cbrt(12.0), S = 2.0 * A13;
    const double B = 1.438 * 36.0 / (1.36 * S + 0.5);
    const auto sigmaOfC = [&](double c) {
        const double R = 1.1 * (S + 1.9 * A13 * A13 / S - c);
        return 10.0 * std::numbers::pi * R * R * (1.0 - B / Ecm);
    };
    EXPECT_NEAR(kox(200.0), sigmaOfC(1.94087), 1e-9);
    EXPECT_EQ(kox(250.0), kox(200.0));
    EXPECT_EQ(kox(2000.0), kox(200.0));
    const double c199 = 1.94087 * std::exp(-std::exp(-0.04798 * (199.9 - 31.41065)));
    EXPECT_NEAR(kox(199.9), sigmaOfC(c199), 1e-9);
    EXPECT_GT(kox(199.9), kox(200.0));
    // Below 200 MeV/u the c-parameter falls, the radius grows: at 30 MeV/u c is 0.6658 fm.
    EXPECT_NEAR(kox(30.0), sigmaOfC(0.6658), 0.1);
    // No cross section at or below the Coulomb barrier.
    EXPECT_EQ(KoxReactionCrossSection(6, 12, 6, 12, 250.0, B), 0.0);

    // The record takes the same value and limits it by the grazing cross section.
    for (double E : {199.9, 200.0}) {
        SCOPED_TRACE(E);
        const ReactionNew r(FusionSettingsFrom(CurrentOptions(), CurrentNuclearData()), nucleus(6, 12),
                            nucleus(6, 12), E, true);
        const double kox = KoxReactionCrossSection(6, 12, 6, 12, E, r.Ecm);
        EXPECT_DOUBLE_EQ(r.sigmaKox, std::min(kox, r.sigmaGrazing));
    }
}

TEST(ReactionNew, NoExcitationEnergyNoFusionButTheBarrierStays)
{
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    ReactionNew r(FusionSettingsFrom(CurrentOptions(), CurrentNuclearData()), kCa48, kPb208, 5.0, false);
    ASSERT_LT(r.Q, -150.0);
    r.SetCmEnergy(-r.Q - 1.0);   // E + Q < 0: the compound nucleus would be bound below its ground state
    for (double sigma : r.sigmaBass) {
        EXPECT_EQ(sigma, 0.0);
    }
    EXPECT_NEAR(r.VBass, 176.4, 0.1);
    EXPECT_NEAR(r.RBass, 12.5, 0.05);
    EXPECT_GT(r.VB0, 150.0);
    r.SetCmEnergy(-r.Q + 30.0);   // above the barrier again
    EXPECT_GT(r.sigmaBass[0], 0.0);
}

TEST(ReactionNew, QuickModeKeepsTheGeometricLimits)
{
    test::InstalledSession state;
    state.state().options.option.Fusion_P_CN = 1;
    const ReactionNew quick(FusionSettingsFrom(CurrentOptions(), CurrentNuclearData()), kCa48, kPb208, 6.0,
                            true);
    EXPECT_EQ(quick.Pcn, 1.0);
    EXPECT_EQ(quick.Lfusion, quick.Lgrazing);
    EXPECT_EQ(quick.MaxOfTwoLimits(), quick.Lgrazing);
    EXPECT_GT(quick.Lgrazing, 0.0);
    for (double field : {quick.VB0, quick.RB0, quick.VBL, quick.RBL, quick.Vlast, quick.thetaDiffraction}) {
        EXPECT_EQ(field, 0.0);
    }
    EXPECT_EQ(quick.Lcrit, 0);
    EXPECT_EQ(quick.Lcontact, 0);

    // Full mode: the same geometric quantities, and the limits of the potential on top.
    const ReactionNew full(FusionSettingsFrom(CurrentOptions(), CurrentNuclearData()), kCa48, kPb208, 6.0,
                           false);
    EXPECT_EQ(full.Lgrazing, quick.Lgrazing);
    EXPECT_EQ(full.sigmaKox, quick.sigmaKox);
    EXPECT_NE(full.Lfusion, full.Lgrazing);
    EXPECT_EQ(full.MaxOfTwoLimits(), std::max(full.Lfusion, full.Lgrazing));
    EXPECT_GT(full.Lcrit, 0);
    EXPECT_GT(full.Lcontact, 0);
    // Blair's diffraction angle 2 asin(pi / (2 k Rs2)).
    const double diffraction_rad = 2.0 * std::asin(std::numbers::pi / (2.0 * full.k * full.target.Rs));
    EXPECT_NEAR(full.thetaDiffraction, diffraction_rad * 180.0 / std::numbers::pi, 1e-9);
}

TEST(ReactionNew, PotentialsOfTheEntranceChannel)
{
    test::InstalledSession state;
    const s_option& option = state.state().options.option;
    ReactionNew r(FusionSettingsFrom(CurrentOptions(), CurrentNuclearData()), nucleus(8, 16), kPb208, 6.0,
                  true);
    // Uniformly charged sphere of radius Rc: Z1 Z2 e^2 / r outside, 3/2 of the surface value at the centre,
    // continuous at Rc; 0 at r <= 0.
    const double e2 = 1.438 * 8 * 82;
    EXPECT_NEAR(r.CoulombPotential(2.0 * r.Rc), e2 / (2.0 * r.Rc), 1e-12);
    EXPECT_NEAR(r.CoulombPotential(r.Rc), r.VCc, 1e-12);
    EXPECT_NEAR(r.CoulombPotential(r.Rc * (1.0 + 1e-9)), r.VCc, 1e-6);
    EXPECT_NEAR(r.CoulombPotential(1e-6), 1.5 * r.VCc, 1e-9);
    EXPECT_EQ(r.CoulombPotential(0.0), 0.0);

    // Woods-Saxon (the option's default kind): half depth at R0 S.
    ASSERT_EQ(option.Fusion_Potential, 1);
    EXPECT_NEAR(r.NuclearPotential(option.Fusion_WS_R0 * r.S, -1), -option.Fusion_WS_V0 / 2.0, 1e-12);
    EXPECT_EQ(r.NuclearPotential(10.0, -1), r.NuclearPotential(10.0, 1));
    // Bass between central radii: -Cbar / (0.03 + 0.0061) at contact, its depth held inside Csum / 2.
    EXPECT_NEAR(r.NuclearPotential(r.Csum, 0), -r.Cbar / 0.0361, 1e-9);
    EXPECT_EQ(r.NuclearPotential(0.1 * r.Csum, 0), r.NuclearPotential(0.5 * r.Csum, 0));
    // Any other kind has no nuclear part: the barrier is Coulomb plus centrifugal.
    EXPECT_EQ(r.NuclearPotential(10.0, 2), 0.0);
    EXPECT_EQ(r.TotalPotential(11.0, 20, 2), r.CoulombPotential(11.0) + r.CentrifugalPotential(11.0, 20));
    r.BarrierForL(20, 0, 2);
    EXPECT_EQ(r.VBL, r.CoulombPotential(r.Rint) + r.CentrifugalPotential(r.Rint, 20));
    EXPECT_EQ(r.RBL, r.Rint);

    // The scanned s-wave barrier is the top of the potential (within a scan step of 0.3 % of the span).
    const double RB = r.BarrierForL(0, 1, 0);
    const double VB = r.VBL;
    const double step = (1.3 * r.Rint - r.Csum) * 0.002;
    EXPECT_GE(VB, r.TotalPotential(RB + step, 0, 0));
    EXPECT_GE(VB, r.TotalPotential(RB - step, 0, 0));
    EXPECT_GT(RB, r.Csum);
    EXPECT_LT(RB, 1.3 * r.Rint);
}

TEST(ReactionNew, TransmissionThroughTheBarrier)
{
    test::InstalledSession state;
    ReactionNew r(FusionSettingsFrom(CurrentOptions(), CurrentNuclearData()), nucleus(8, 16), kPb208, 6.0,
                  true);
    const double VB = r.TotalPotential(r.Rint, 10, -1);
    r.SetCmEnergy(VB);
    EXPECT_EQ(r.Transmission(10, 0), 0.5);   // just at the barrier
    r.SetCmEnergy(VB + 1e-6);
    EXPECT_EQ(r.Transmission(10, 0), 1.0);   // any excess passes
    // Hill-Wheeler below: 1 / (1 + exp(2 pi (VB - E) / hbar omega)), hbar omega = 3 MeV.
    r.SetCmEnergy(VB - 1.0);
    EXPECT_NEAR(r.Transmission(10, 0), 1.0 / (1.0 + std::exp(2.0 * std::numbers::pi / 3.0)), 1e-12);
    r.settings.hbarOmega_MeV = -1.0;   // not above 0: 3 MeV
    EXPECT_NEAR(r.Transmission(10, 0), 1.0 / (1.0 + std::exp(2.0 * std::numbers::pi / 3.0)), 1e-12);
    r.settings.hbarOmega_MeV = 6.0;
    EXPECT_NEAR(r.Transmission(10, 0), 1.0 / (1.0 + std::exp(std::numbers::pi / 3.0)), 1e-12);
}

// A pair made with its own fusion settings reads them, not the options': the compound-formation factor, the
// nuclear potential of kind -1 and the Bass barrier shape.
TEST(ReactionNew, ReadsTheSettingsItWasMadeWith)
{
    test::InstalledSession state;
    const Options& options = state.state().options;
    ASSERT_EQ(options.option.Fusion_P_CN, 0);
    ASSERT_EQ(options.option.Fusion_Potential, 1);
    ASSERT_EQ(options.option.Fusion_BarrierShape, 1);
    FusionSettings own = FusionSettingsFrom(options, state.state().nuclear);
    own.compoundFormation = 1;
    own.potential = 0;
    own.barrierShape = 0;
    const ReactionNew mine(own, kCa48, kPb208, 5.0, false);
    const ReactionNew byOptions(FusionSettingsFrom(options, state.state().nuclear), kCa48, kPb208, 5.0,
                                false);
    ASSERT_GT(mine.sigmaBass[0], 0.0);
    EXPECT_LT(mine.Pcn, 1.0);
    EXPECT_EQ(byOptions.Pcn, 1.0);
    EXPECT_EQ(mine.NuclearPotential(12.0, -1), mine.NuclearPotential(12.0, 0));
    EXPECT_EQ(byOptions.NuclearPotential(12.0, -1), byOptions.NuclearPotential(12.0, 1));
    EXPECT_EQ(mine.sigmaBass[0], mine.sigmaBass[1]);       // the classical shape
    EXPECT_EQ(byOptions.sigmaBass[0], byOptions.sigmaBass[2]);  // the option's Wong shape
}

TEST(ReactionNew, AngularMomentumLimits)
{
    test::InstalledSession state;
    for (int kind : {0, 1}) {
        state.state().options.option.Fusion_Potential = kind;
        for (double E : {5.5, 6.0, 8.0}) {
            SCOPED_TRACE("potential " + std::to_string(kind) + " at " + std::to_string(E) + " MeV/u");
            ReactionNew r(FusionSettingsFrom(CurrentOptions(), CurrentNuclearData()), nucleus(8, 16), kPb208,
                          E, false);
            // The s-wave barrier of the scan is the one BarrierForL finds.
            ReactionNew probe = r;
            EXPECT_EQ(probe.BarrierForL(0, 1, kind), r.RB0);
            EXPECT_EQ(probe.VBL, r.VB0);
            // Lfusion: the potential at Rint reaches Ecm there (linear between integer L: 0.5 MeV).
            ASSERT_GT(r.Lfusion, 0.0);
            EXPECT_NEAR(r.TotalPotential(r.Rint, r.Lfusion, kind), r.Ecm, 0.5);
            EXPECT_LT(r.TotalPotential(r.Rint, std::floor(r.Lfusion), kind), r.Ecm);
            EXPECT_GT(r.TotalPotential(r.Rint, std::ceil(r.Lfusion), kind), r.Ecm);
            // Lcontact: the first partial wave turned back before the touching distance.
            EXPECT_GT(r.TurningPoint(r.Ecm, r.Lcontact, kind), r.Csum);
            if (r.Lcontact > 1) {
                EXPECT_LT(r.TurningPoint(r.Ecm, r.Lcontact - 1, kind), r.Csum);
            }
            // Lcrit: the pocket is gone at Lcrit and still there one unit below, where Vlast is its barrier.
            EXPECT_GT(r.Lcrit, r.Lfusion);
            EXPECT_GT(r.Vlast, r.TotalPotential(r.Rint + 2.0, r.Lcrit - 1, kind));
            EXPECT_EQ(probe.CriticalAngularMomentum(kind), r.Lcrit);
        }
    }

    // Below the s-wave barrier at Rint nothing fuses and no partial wave reaches contact.
    state.state().options.option.Fusion_Potential = 1;
    ReactionNew below(FusionSettingsFrom(CurrentOptions(), CurrentNuclearData()), nucleus(8, 16), kPb208,
                      6.0, false);
    below.SetCmEnergy(below.TotalPotential(below.Rint, 0, -1) - 1.0);
    EXPECT_EQ(below.Lfusion, 0.0);
    EXPECT_EQ(below.Lcontact, 1);
    EXPECT_EQ(below.MaxOfTwoLimits(), below.Lgrazing);

    // Without a nuclear part the potential rises all the way in: no pocket even for L = 0.
    state.state().options.option.Fusion_Potential = 2;
    const ReactionNew bare(FusionSettingsFrom(CurrentOptions(), CurrentNuclearData()), nucleus(8, 16),
                           kPb208, 6.0, false);
    EXPECT_EQ(bare.Lcrit, 0);
    // The s-wave "barrier" is the last scan point, one step (0.2 % of the span) from Csum at most.
    EXPECT_GE(bare.RB0, bare.Csum);
    EXPECT_LE(bare.RB0, bare.Csum + 1.000001 * (1.3 * bare.Rint - bare.Csum) * 0.002);
}

TEST(ReactionNew, ConstructedOnAMaterial)
{
    test::InstalledSession state;
    Compound water(LayerDefaults{}, 8, 100.0, 1);
    const ReactionNew single(FusionSettingsFrom(CurrentOptions(), CurrentNuclearData()), kCa48, water, 10.0,
                             true);
    EXPECT_TRUE(single.singleElementTarget);
    EXPECT_TRUE(single.target.HasZA(16, 8));
    EXPECT_EQ(single.target.GetQ(), 8);   // fully stripped

    water.SetIngredientUsed(1, true, true);
    water.SetIngredientZ(1, 1, true);
    const ReactionNew mixed(FusionSettingsFrom(CurrentOptions(), CurrentNuclearData()), kCa48, water, 10.0,
                            true);
    EXPECT_FALSE(mixed.singleElementTarget);
    EXPECT_TRUE(mixed.target.HasZA(16, 8));   // the first ingredient
    EXPECT_EQ(mixed.Ecm, single.Ecm);
    EXPECT_EQ(mixed.sigmaKox, single.sigmaKox);
}

// Scission of the compound into two equal fragments of deformation 0.625 whose tips are 2 fm apart.
TEST(ReactionNew, SymmetricSplitAgreesWithFissionSystematics)
{
    test::InstalledSession state;
    // Ref: Phys. Rev. C 31 (1985) 1550; mean total kinetic energy
    // 0.1189 Z^2 / A^(1/3) + 7.3 MeV, which the Wilkins scission shape meets within 2 % for heavy nuclei.
    struct Row { const char* name; int Z1, A1, Z2, A2; } rows[] = {
        {"n + 235U", 0, 1, 92, 235}, {"48Ca + 208Pb", 20, 48, 82, 208}, {"12C + 238U", 6, 12, 92, 238},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ReactionNew r(FusionSettingsFrom(CurrentOptions(), CurrentNuclearData()), nucleus(row.Z1,
                row.A1), nucleus(row.Z2, row.A2), 10.0, true);
        EXPECT_NEAR(r.SymmetricSplitCoulombEnergy(), r.TKE85, 0.02 * r.TKE85);
    }
    // 256No splits into two 128Sb: 1.44 51^2 / (2 x 1.16 128^(1/3) (1 + 2/3 x 0.625) + 2).
    const ReactionNew caPb(FusionSettingsFrom(CurrentOptions(), CurrentNuclearData()), kCa48, kPb208, 5.0,
                           true);
    const double tip = 1.16 * std::cbrt(128.0) * (1.0 + 2.0 / 3.0 * 0.625);
    EXPECT_NEAR(caPb.SymmetricSplitCoulombEnergy(), 1.44 * 51 * 51 / (2.0 * tip + 2.0), 1e-9);
    // A compound of one proton has no charged half.
    const ReactionNew protonOnNeutron(FusionSettingsFrom(CurrentOptions(), CurrentNuclearData()), nucleus(1,
            1), Celement(0, 1, 0, 0), 10.0, true);
    EXPECT_EQ(protonOnNeutron.SymmetricSplitCoulombEnergy(), 0.0);
}

// The update for the reaction cross sections alone (the survival along a layer) gives the fields it sets
// the bits SetEnergy gives them, whatever energy the reaction had before: with a Coulomb field and without
// (a neutron), below the Coulomb energy at Rint and far above it, in quick and in full mode.
TEST(ReactionNew, CrossSectionUpdateSetsTheFieldsOfTheFullUpdate)
{
    test::InstalledSession state;
    struct Pair {
        const char* name;
        Celement projectile, target;
    } pairs[] = {{"48Ca on 9Be", nucleus(20, 48), nucleus(4, 9)},
                 {"238U on 208Pb", nucleus(92, 238), kPb208},
                 {"n on 12C", Celement(0, 1, 0, 0), nucleus(6, 12)}};
    const double energies[] = {1e-6, 0.5, 4.0, 12.5, 140.0, 2000.0};
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const Pair& pair : pairs)
        for (bool quick : {true, false})
            for (double E : energies) {
                SCOPED_TRACE(testing::Message() << pair.name << (quick ? " quick" : " full") << " at " << E);
                ReactionNew full(FusionSettingsFrom(CurrentOptions(), CurrentNuclearData()), pair.projectile,
                                 pair.target, 60.0, quick);
                ReactionNew part(FusionSettingsFrom(CurrentOptions(), CurrentNuclearData()), pair.projectile,
                                 pair.target, 60.0, quick);
                full.SetEnergy(E);
                part.SetEnergyForCrossSections(E);
                const double ReactionNew::*fields[] = {
                    &ReactionNew::EperA,        &ReactionNew::Elab,         &ReactionNew::Ecm,
                    &ReactionNew::eta,          &ReactionNew::k,            &ReactionNew::etaOverK,
                    &ReactionNew::thetaGrazing, &ReactionNew::Lgrazing,     &ReactionNew::Lsharp,
                    &ReactionNew::sigmaGrazing, &ReactionNew::sigmaSharp,   &ReactionNew::sigmaKox};
                for (const auto field : fields)
                    EXPECT_TRUE(same(full.*field, part.*field)) << full.*field << " " << part.*field;
            }
}
