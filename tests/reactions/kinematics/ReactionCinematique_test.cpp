#include "nucdata/nuclear_data_in_force.h"
#include "reactions/kinematics/ReactionCinematique.h"

#include "nucdata/Compound.h"
#include "nucdata/nuclide_status_grids.h"
#include "numerics/units.h"
#include "support/nuclear_data_fixture.h"
#include "two_body_reference.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace zefo;

namespace {

Celement Nucleus(int Z, int N) { return Celement(Z, N, Z, 1); }
long double RestEnergy(const Celement& nucleus, double excitation)
{
    return static_cast<long double>(nucleus.GetBareIonMass(CurrentNuclearData(),
                                                           CurrentOptions().option)) * units::kAmu_MeV + excitation;
}

struct ReactionRow {
    const char* what;
    Celement projectile, target, ejectile, residue;
    double ejectileExcitation, residueExcitation;
    double TperA;   // MeV/u
    bool decay;
};

std::vector<ReactionRow> Reactions()
{
    const Celement photon;
    return {
        {"12C on 197Au elastic, 50 MeV/u", Nucleus(6, 6), Nucleus(79, 118), Nucleus(6, 6), Nucleus(79, 118),
         0.0, 0.0, 50.0, false},
        {"238U on 1H elastic, inverse kinematics", Nucleus(92, 146), Nucleus(1, 0), Nucleus(92, 146),
         Nucleus(1, 0), 0.0, 0.0, 100.0, false},
        {"132Sn(d,p)133Sn, inverse, 10 MeV/u", Nucleus(50, 82), Nucleus(1, 1), Nucleus(50, 83), Nucleus(1, 0),
         0.0, 0.0, 10.0, false},
        {"7Li(p,a)4He, 20 MeV", Nucleus(1, 0), Nucleus(3, 4), Nucleus(2, 2), Nucleus(2, 2), 0.0, 0.0, 20.0,
         false},
        {"40Ar on 9Be inelastic at 1 GeV/u, residue at 5 MeV", Nucleus(18, 22), Nucleus(4, 5),
         Nucleus(18, 22), Nucleus(4, 5), 0.0, 5.0, 1000.0, false},
        {"7Li(p,gamma)8Be, a photon residue", Nucleus(1, 0), Nucleus(3, 4), Nucleus(4, 4), photon, 0.0, 0.0,
         2.0, false},
        {"8Be at 50 MeV/u decaying into two alphas", Nucleus(4, 4), Nucleus(79, 118), Nucleus(2, 2),
         Nucleus(2, 2), 0.0, 0.0, 50.0, true},
    };
}

} // namespace

TEST(RelativElement, SetKineticEnergySetsTheExcitationOfANucleus)
{
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    const Celement carbon = Nucleus(6, 6);
    RelativElement body(CurrentNuclearData(), CurrentOptions().option, carbon, 0.0, 100.0);
    const long double ground = RestEnergy(carbon, 0.0);
    EXPECT_NEAR(static_cast<double>(body.M), static_cast<double>(ground), 1e-9);
    EXPECT_NEAR(static_cast<double>(body.T), 100.0 * carbon.GetBareIonMass(CurrentNuclearData(),
            CurrentOptions().option), 1e-9);
    EXPECT_NEAR(static_cast<double>(body.gamma), 1.0 + 100.0 / units::kAmu_MeV, 1e-12);

    // Despite the name: the rest energy rises by x, the energy per nucleon stays.
    body.SetKineticEnergy(4.44);
    EXPECT_EQ(body.GetKineticEnergy(), 4.44);
    EXPECT_NEAR(static_cast<double>(body.M - ground), 4.44, 1e-9);
    EXPECT_EQ(body.TperA, 100.0L);
    EXPECT_NEAR(static_cast<double>(body.E), static_cast<double>(body.M + body.T), 1e-9);
    body.SetKineticEnergy(-3.0);   // counts as 0
    EXPECT_EQ(body.GetKineticEnergy(), 0.0);
    EXPECT_NEAR(static_cast<double>(body.M), static_cast<double>(ground), 1e-9);

    // Spin estimate: 0 even-even, 1/2 odd A, 1 odd-odd.
    const NuclearData& data = CurrentNuclearData();
    const s_option& option = CurrentOptions().option;
    EXPECT_EQ(RelativElement(data, option, Nucleus(6, 7), 0.0, 0.0).spin, 0.5);
    EXPECT_EQ(RelativElement(data, option, Nucleus(5, 5), 0.0, 0.0).spin, 1.0);
    EXPECT_EQ(body.spin, 0.0);
}

TEST(RelativElement, PhotonHasNoRestEnergyAndMovesAtTheSpeedOfLight)
{
    test::MassTableState masses;
    RelativElement photon(CurrentNuclearData(), CurrentOptions().option, Celement(), 0.0, 0.0);
    photon.SetKineticEnergy(2.5);   // a photon's energy
    EXPECT_EQ(photon.M, 0.0L);
    EXPECT_EQ(photon.TperA, 2.5L);
    EXPECT_EQ(photon.E, 2.5L);
    EXPECT_EQ(photon.p, 2.5L);
    EXPECT_EQ(photon.beta, 1.0L);
    EXPECT_EQ(photon.gamma, 1.0L);
    // A copy is the same photon.
    const RelativElement copy(photon);
    EXPECT_EQ(copy.E, 2.5L);
    EXPECT_EQ(copy.beta, 1.0L);
    photon.SetTotalEnergy(7.0L);
    EXPECT_EQ(photon.TperA, 7.0L);
    EXPECT_EQ(photon.beta, 1.0L);
}

// Every reaction kind against the four-vector evaluation: angles to 1e-9 degrees, energies to 1e-9. (At
// centre-of-mass angles 0 and 180 the four-vector recoil cancels to rounding: those have their own test.)
TEST(ReactionCinematique, AgreesWithFourVectorKinematics)
{
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    const double cmAngles[] = {0.5, 10.0, 45.0, 90.0, 135.0, 170.0, 179.5};
    for (const ReactionRow& row : Reactions()) {
        SCOPED_TRACE(row.what);
        ReactionCinematique reaction(CurrentNuclearData(), CurrentOptions().option, row.TperA,
                                     row.projectile, 0.0, row.target, 0.0, row.ejectile,
                                     row.ejectileExcitation, row.residue, row.residueExcitation, row.decay);
        const long double m1 = RestEnergy(row.projectile, 0.0), m2 = RestEnergy(row.target, 0.0);
        const long double m3 = RestEnergy(row.ejectile, row.ejectileExcitation);
        const long double m4 = RestEnergy(row.residue, row.residueExcitation);
        const long double T1 = row.TperA * row.projectile.GetBareIonMass(CurrentNuclearData(),
                CurrentOptions().option);
        const test::TwoBodyFrame frame = test::CentreOfMassFrame(m1, T1, m2, m3, m4, row.decay);

        EXPECT_NEAR(static_cast<double>(reaction.betaCM), static_cast<double>(frame.betaCM), 1e-12);
        EXPECT_NEAR(static_cast<double>(reaction.sqrtS / frame.sqrtS), 1.0, 1e-12);
        EXPECT_NEAR(reaction.Q, static_cast<double>(m1 + (row.decay ? 0.0L : m2) - m3 - m4), 1e-9);
        EXPECT_NEAR(static_cast<double>(reaction.EjectileCM().p), static_cast<double>(frame.pStar),
                    1e-9 * static_cast<double>(frame.pStar));
        for (double thetaStar : cmAngles) {
            SCOPED_TRACE("theta* = " + std::to_string(thetaStar));
            reaction.SetCmAngle(thetaStar);
            const double used = static_cast<double>(reaction.EjectileCM().theta);
            const test::LabProducts lab = test::LabFromCentreOfMass(frame, m3, m4, used);
            EXPECT_NEAR(static_cast<double>(reaction.Ejectile().theta), static_cast<double>(lab.theta3),
                        1e-9);
            EXPECT_NEAR(static_cast<double>(reaction.Residue().theta), static_cast<double>(lab.theta4),
                        1e-9);
            EXPECT_NEAR(static_cast<double>(reaction.Ejectile().T), static_cast<double>(lab.T3),
                        1e-9 * static_cast<double>(lab.T3 + 1.0L));
            EXPECT_NEAR(static_cast<double>(reaction.Residue().T), static_cast<double>(lab.T4),
                        1e-9 * static_cast<double>(lab.T4 + 1.0L));
        }
    }
}

TEST(ReactionCinematique, EdgeAnglesAreTakenJustInsideAndStayFinite)
{
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    for (const ReactionRow& row : Reactions()) {
        SCOPED_TRACE(row.what);
        ReactionCinematique reaction(CurrentNuclearData(), CurrentOptions().option, row.TperA,
                                     row.projectile, 0.0, row.target, 0.0, row.ejectile,
                                     row.ejectileExcitation, row.residue, row.residueExcitation, row.decay);
        struct Edge { double given, used; };
        for (const Edge edge : {Edge{0.0, 1e-8}, Edge{180.0, 179.99999999}, Edge{-180.0, 179.99999999},
                                Edge{250.0, 179.99999999}}) {
            reaction.SetCmAngle(edge.given);
            EXPECT_EQ(static_cast<double>(reaction.EjectileCM().theta), edge.used);
            EXPECT_NEAR(static_cast<double>(reaction.ResidueCM().theta), 180.0 - edge.used, 1e-12);
            for (const RelativElement* body : {&reaction.Ejectile(), &reaction.Residue()}) {
                EXPECT_TRUE(std::isfinite(static_cast<double>(body->theta)));
                EXPECT_TRUE(std::isfinite(static_cast<double>(body->T)));
            }
        }
    }
}

TEST(ReactionCinematique, ElasticRecoilStaysWithinNinetyDegrees)
{
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    const Celement oxygen = Nucleus(8, 8), lead = Nucleus(82, 126);
    ReactionCinematique reaction(CurrentNuclearData(), CurrentOptions().option, 500.0, oxygen, 0.0, lead,
                                 0.0, oxygen, 0.0, lead, 0.0, false);
    const double gammaCM = static_cast<double>(reaction.gammaCM);
    ASSERT_GT(gammaCM, 1.0);
    for (double thetaStar = 5.0; thetaStar < 180.0; thetaStar += 25.0) {
        SCOPED_TRACE(thetaStar);
        reaction.SetCmAngle(thetaStar);
        const double thetaStar4 = (180.0 - thetaStar) * std::numbers::pi / 180.0;
        const double expected = std::atan(std::tan(thetaStar4 / 2.0) / gammaCM) * 180.0 / std::numbers::pi;
        EXPECT_NEAR(static_cast<double>(reaction.Residue().theta), expected, 1e-9);
        EXPECT_LE(reaction.Residue().theta, 90.0L);
    }
}

TEST(ReactionCinematique, QValuesAgreeWithPublishedValues)
{
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    // Ref: Chin. Phys. C 41 (2017) 030003 (AME2016) mass excesses: Q of 2H(d,p)3H 4.0327 MeV,
    // of 7Li(p,a)4He 17.3462 MeV, and the 8Be compound of p + 7Li at 17.2544 MeV. Bare-ion masses differ
    // by the electron binding energies (below 1e-4 MeV): 1e-3 MeV.
    struct Row { const char* what; Celement p, t, e, r; double Q, compoundQ; };
    const Row rows[] = {
        {"2H(d,p)3H", Nucleus(1, 1), Nucleus(1, 1), Nucleus(1, 0), Nucleus(1, 2), 4.0327, -777.0},
        {"7Li(p,a)4He", Nucleus(1, 0), Nucleus(3, 4), Nucleus(2, 2), Nucleus(2, 2), 17.3462, 17.2544},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ReactionCinematique reaction(CurrentNuclearData(), CurrentOptions().option, 5.0, row.p, 0.0, row.t,
                                     0.0, row.e, 0.0, row.r, 0.0, false);
        EXPECT_NEAR(reaction.GetQReaction(), row.Q, 1e-3);
        // The compound nucleus counts once the isotope grid knows it.
        const Celement compound = Nucleus(static_cast<int>(reaction.CompoundZ()),
                                          static_cast<int>(reaction.CompoundN()));
        EXPECT_EQ(reaction.CompoundQValue(CurrentNuclearData(), CurrentOptions().option), -777.0);
        if (row.compoundQ != -777.0) {
            SetIsotopeStatus(compound, kStatusAlpha);
            EXPECT_NEAR(reaction.CompoundQValue(CurrentNuclearData(), CurrentOptions().option),
                        row.compoundQ, 1e-3);
        }
        // An excited residue takes its energy from Q once the caller asks for it again.
        reaction.Residue().SetKineticEnergy(2.0);
        EXPECT_NEAR(reaction.GetQReaction(), row.Q, 1e-3);
        EXPECT_NEAR(reaction.QValue(), row.Q - 2.0, 1e-3);
        EXPECT_EQ(reaction.GetQReaction(), reaction.QValue());
    }
}

TEST(ReactionCinematique, ExcitationChangedOnALaboratoryBodyReachesTheCentreOfMass)
{
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    const Celement argon = Nucleus(18, 22), beryllium = Nucleus(4, 5);
    ReactionCinematique changed(CurrentNuclearData(), CurrentOptions().option, 100.0, argon, 0.0, beryllium,
                                0.0, argon, 0.0, beryllium, 0.0, false);
    changed.Ejectile().SetKineticEnergy(3.0);
    changed.SetProjectileEnergy(100.0);
    const ReactionCinematique built(CurrentNuclearData(), CurrentOptions().option, 100.0, argon, 0.0,
                                    beryllium, 0.0, argon, 3.0, beryllium, 0.0, false);
    EXPECT_EQ(changed.EjectileCM().M, built.EjectileCM().M);
    EXPECT_EQ(changed.EjectileCM().T, built.EjectileCM().T);
    EXPECT_EQ(changed.Ejectile().theta, built.Ejectile().theta);
}

TEST(ReactionCinematique, SommerfeldParameterIsZZAlphaOverTheRelativeVelocity)
{
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    // eta = Zp Zt alpha c / v with v the projectile's velocity in the target's frame; at a few MeV/u the
    // non-relativistic v = sqrt(2 T / m) is good to 1e-3.
    struct Row { Celement p, t; double TperA; };
    const Row rows[] = {{Nucleus(2, 2), Nucleus(79, 118), 1.25}, {Nucleus(8, 8), Nucleus(82, 126), 5.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.p.GetZ());
        const ReactionCinematique reaction(CurrentNuclearData(), CurrentOptions().option, row.TperA, row.p,
                                           0.0, row.t, 0.0, row.p, 0.0, row.t, 0.0, false);
        const double beta = std::sqrt(2.0 * row.TperA / units::kAmu_MeV);
        const double expected = row.p.GetZ() * row.t.GetZ() * units::kFineStructure / beta;
        EXPECT_NEAR(reaction.GetEta(), expected, 1e-3 * expected);
    }
}

TEST(ReactionCinematique, DecayIgnoresTheTargetAndSharesTheQValue)
{
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    // 8Be -> 2 alpha, Q = 0.0918 MeV (AME2016): each alpha carries Q / 2 in the rest frame of the 8Be.
    const Celement beryllium = Nucleus(4, 4), alpha = Nucleus(2, 2);
    const Celement gold = Nucleus(79, 118);
    const ReactionCinematique decay(CurrentNuclearData(), CurrentOptions().option, 30.0, beryllium, 0.0,
                                    gold, 0.0, alpha, 0.0, alpha, 0.0, true);
    EXPECT_NEAR(decay.Q, 0.0918, 1e-3);
    EXPECT_NEAR(static_cast<double>(decay.EjectileCM().T), decay.Q / 2.0, 1e-9);
    EXPECT_NEAR(static_cast<double>(decay.ResidueCM().T), decay.Q / 2.0, 1e-9);
    EXPECT_NEAR(static_cast<double>(decay.betaCM), static_cast<double>(decay.Projectile().beta), 1e-15);
    EXPECT_EQ(decay.Tcm, 0.0);
    EXPECT_EQ(decay.GetEta(), 0.0);
    EXPECT_EQ(decay.EntranceMass(), static_cast<double>(decay.Projectile().M));
    EXPECT_EQ(decay.CompoundZ(), 4.0);
    EXPECT_EQ(decay.CompoundA(), 8.0);
}

TEST(ReactionCinematique, BelowThresholdTheProductsMoveWithTheCentreOfMass)
{
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    // 12C(p,n)12N needs about 19.6 MeV: at 5 MeV the products are at rest in the centre of mass.
    const Celement neutron(0, 1, 0, 0);
    const Celement proton = Nucleus(1, 0), carbon = Nucleus(6, 6), nitrogen = Nucleus(7, 5);
    ReactionCinematique reaction(CurrentNuclearData(), CurrentOptions().option, 5.0, proton, 0.0, carbon,
                                 0.0, neutron, 0.0, nitrogen, 0.0, false);
    ASSERT_LT(reaction.Q, -5.0);
    for (double thetaStar : {0.0, 60.0, 170.0}) {
        reaction.SetCmAngle(thetaStar);
        EXPECT_EQ(reaction.EjectileCM().T, 0.0L);
        EXPECT_EQ(reaction.Ejectile().theta, 0.0L);
        EXPECT_EQ(reaction.Residue().theta, 0.0L);
        EXPECT_NEAR(static_cast<double>(reaction.Ejectile().beta), static_cast<double>(reaction.betaCM),
                    1e-15);
        EXPECT_GT(reaction.Residue().T, 0.0L);
    }
}

TEST(ReactionCinematique, MaterialAndCopiesKeepTheirOwnState)
{
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    const Compound gold(LayerDefaults{}, 79, 100.0, 1);
    const Celement carbon = Nucleus(6, 6);
    ReactionCinematique onMaterial(CurrentNuclearData(), CurrentOptions().option, 50.0, carbon, 0.0, gold,
                                   0.0, carbon, 0.0, Nucleus(79, 118), 0.0, false);
    ASSERT_NE(onMaterial.Material(), nullptr);
    EXPECT_EQ(onMaterial.Target().GetZ(), 79);
    EXPECT_EQ(onMaterial.Target().GetN(), gold.IngredientN(0));
    onMaterial.ejectileResidue = std::make_unique<Celement>(Nucleus(5, 6));
    onMaterial.SetCmAngle(30.0);

    ReactionCinematique copy(onMaterial);
    ASSERT_NE(copy.Material(), nullptr);
    EXPECT_NE(copy.Material(), onMaterial.Material());
    EXPECT_TRUE(copy.Material()->SameComposition(gold));
    ASSERT_NE(copy.ejectileResidue, nullptr);
    EXPECT_EQ(copy.ejectileResidue->GetCode(), 5006);
    EXPECT_EQ(copy.Ejectile().theta, onMaterial.Ejectile().theta);
    copy.SetProjectileEnergy(10.0);
    EXPECT_NE(copy.Projectile().TperA, onMaterial.Projectile().TperA);

    ReactionCinematique assigned(CurrentNuclearData(), CurrentOptions().option, 1.0, carbon, 0.0, carbon,
                                 0.0, carbon, 0.0, carbon, 0.0, false);
    assigned = onMaterial;
    EXPECT_EQ(assigned.Q, onMaterial.Q);
    EXPECT_EQ(assigned.Target().GetZ(), 79);
    ASSERT_NE(assigned.Material(), nullptr);
}
