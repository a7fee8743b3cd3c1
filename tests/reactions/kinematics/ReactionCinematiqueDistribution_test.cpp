#include "reactions/kinematics/ReactionCinematiqueDistribution.h"

#include "nucdata/kinematics.h"
#include "numerics/units.h"
#include "options/Options.h"
#include "support/nuclear_data_fixture.h"
#include "support/quadrature.h"
#include "two_body_reference.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

using namespace zefo;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;

Celement Nucleus(int Z, int N) { return Celement(Z, N, Z, 1); }
long double RestEnergy(const Celement& nucleus)
{
    return static_cast<long double>(nucleus.GetBareIonMass(CurrentNuclearData(),
                                                           CurrentOptions().option)) * units::kAmu_MeV;
}

// Elastic scattering of a on b at TperA (MeV/u), tables of points + 1 points.
ReactionCinematiqueDistribution Elastic(const Celement& a, const Celement& b, double TperA, int points = 64)
{
    return ReactionCinematiqueDistribution(CurrentNuclearData(), CurrentOptions().option, TperA, a, b, a, b,
                                           0.0, 0.0, 0.0, 0.0, false, points);
}

// The four-vector frame of the elastic reaction of a on b.
test::TwoBodyFrame ElasticFrame(const Celement& a, const Celement& b, double TperA)
{
    const long double ma = RestEnergy(a), mb = RestEnergy(b);
    return test::CentreOfMassFrame(ma, TperA * a.GetBareIonMass(CurrentNuclearData(),
                                                                CurrentOptions().option), mb, ma, mb);
}

double LabAngle(const test::TwoBodyFrame& f, long double m3, long double m4, double thetaStar, int product)
{
    const test::LabProducts lab = test::LabFromCentreOfMass(f, m3, m4, thetaStar);
    return static_cast<double>(product == 0 ? lab.theta3 : lab.theta4);
}

using test::Simpson;

} // namespace

TEST(ReactionCinematiqueDistribution, RateFactorsStartAtOneAtomPerCm2AndUnitIntensity)
{
    test::MassTableState masses;
    const ReactionCinematiqueDistribution kinematics = Elastic(Nucleus(6, 6), Nucleus(79, 118), 50.0);
    EXPECT_EQ(kinematics.GetAtomsPerMillibarn(), 1e-27);
    EXPECT_EQ(kinematics.GetBeamIntensity(), 1.0);
    EXPECT_FALSE(kinematics.relativistic);
}

TEST(ReactionCinematiqueDistribution, RateFactorsAreStoredWithoutCheck)
{
    test::MassTableState masses;
    // What the Rutherford distribution and the kinematics calculator pass, and values a damaged
    // document may hold: every value is kept as given.
    const double values[] = {2.3e-5, 6.24e9, 0.0, -1.0, -4.5e-3};
    ReactionCinematiqueDistribution kinematics = Elastic(Nucleus(6, 6), Nucleus(79, 118), 50.0);
    for (double v : values) {
        SCOPED_TRACE(v);
        kinematics.SetAtomsPerMillibarn(v);
        kinematics.SetBeamIntensity(-v);
        EXPECT_EQ(kinematics.GetAtomsPerMillibarn(), v);
        EXPECT_EQ(kinematics.GetBeamIntensity(), -v);
    }
}

TEST(ReactionCinematiqueDistribution, TablesFollowTheKinematicsOverTheCentreOfMassAngle)
{
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    const Celement carbon = Nucleus(6, 6), gold = Nucleus(79, 118);
    ReactionCinematiqueDistribution table = Elastic(carbon, gold, 50.0, 36);
    const test::TwoBodyFrame frame = ElasticFrame(carbon, gold, 50.0);
    const long double m3 = RestEnergy(carbon), m4 = RestEnergy(gold);
    ASSERT_EQ(table.FragAngle().GetNumberOfBins(), 36);
    EXPECT_STREQ(table.FragAngle().GetDimensionText(), "FragAngl");
    EXPECT_STREQ(table.ResEnergy().GetUnitText(), "MeV/u");
    // The points sit at 180 i / n; the end points (taken at 1e-8 and 179.99999999) are checked elsewhere.
    EXPECT_EQ(table.FragAngle().GetX(0), 0.0);
    EXPECT_EQ(table.FragAngle().GetX(36), 180.0);
    for (int i = 1; i < 36; ++i) {
        const double thetaStar = 5.0 * i;
        SCOPED_TRACE(thetaStar);
        EXPECT_DOUBLE_EQ(table.FragAngle().GetX(i), thetaStar);
        const test::LabProducts lab = test::LabFromCentreOfMass(frame, m3, m4, thetaStar);
        EXPECT_NEAR(table.FragAngle().GetBin(i), static_cast<double>(lab.theta3), 1e-9);
        EXPECT_NEAR(table.ResAngle().GetBin(i), static_cast<double>(lab.theta4), 1e-9);
        EXPECT_NEAR(table.FragEnergy().GetBin(i),
                    static_cast<double>(lab.T3) / carbon.GetBareIonMass(CurrentNuclearData(),
                            CurrentOptions().option),
                    1e-9);
        EXPECT_NEAR(table.ResEnergy().GetBin(i),
                    static_cast<double>(lab.T4) / gold.GetBareIonMass(CurrentNuclearData(),
                                                                      CurrentOptions().option), 1e-9);
    }
    // A negative centre-of-mass angle gives the mirrored laboratory angle.
    EXPECT_DOUBLE_EQ(table.Value(-40.0, 0), -table.Value(40.0, 0));
    EXPECT_DOUBLE_EQ(table.Value(400.0, 1), table.Value(40.0, 1));
    EXPECT_NEAR(table.fragEnergyCM,
                static_cast<double>(frame.E3Star - m3) / carbon.GetBareIonMass(CurrentNuclearData(),
                        CurrentOptions().option), 1e-9);
}

TEST(ReactionCinematiqueDistribution, NormalKinematicsHasOneSolutionPerLaboratoryAngle)
{
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    const Celement carbon = Nucleus(6, 6), gold = Nucleus(79, 118);
    ReactionCinematiqueDistribution table = Elastic(carbon, gold, 50.0);
    const test::TwoBodyFrame frame = ElasticFrame(carbon, gold, 50.0);
    // The ejectile's angle rises to (almost) 180: the last point is the largest.
    EXPECT_EQ(table.fragThetaMaxCM, 180.0);
    EXPECT_NEAR(table.fragThetaMax, 180.0, 1e-3);
    // The elastic recoil's largest angle is at centre-of-mass angle 0, just below 90.
    EXPECT_EQ(table.resThetaMaxCM, 0.0);
    EXPECT_LT(table.resThetaMax, 90.0);
    for (double thetaLab : {2.0, 20.0, 75.0, 150.0}) {
        SCOPED_TRACE(thetaLab);
        const double forward = table.CmAngleFromLab(thetaLab, 0, 0);
        const double backward = table.CmAngleFromLab(thetaLab, 0, 1);
        // Both scans meet the same crossing; the parabolic look-up on 64 points is good to 1e-3 degree.
        EXPECT_NEAR(forward, backward, 1e-3);
        EXPECT_NEAR(LabAngle(frame, RestEnergy(carbon), RestEnergy(gold), forward, 0), thetaLab, 1e-3);
    }
    // The residue: one solution as well, its table falling from 90 to 0.
    const double recoilCm = table.CmAngleFromLab(30.0, 1, 0);
    EXPECT_NEAR(LabAngle(frame, RestEnergy(carbon), RestEnergy(gold), recoilCm, 1), 30.0, 1e-3);
    // A negative laboratory angle has no centre-of-mass angle in [0, 180].
    EXPECT_EQ(table.CmAngleFromLab(-20.0, 0, 0), 0.0);
}

TEST(ReactionCinematiqueDistribution, InverseKinematicsOfUraniumOnProtons)
{
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    const Celement uranium = Nucleus(92, 146), proton = Nucleus(1, 0);
    ReactionCinematiqueDistribution table = Elastic(uranium, proton, 100.0);
    const test::TwoBodyFrame frame = ElasticFrame(uranium, proton, 100.0);
    const long double m3 = RestEnergy(uranium), m4 = RestEnergy(proton);

    // Ref: the relativistic maximum angle tan(theta_max) = 1 / (gammaCM sqrt(g^2 - 1)), g = betaCM / beta3*,
    // reached at cos(theta*) = -1/g (e.g. R. Hagedorn, Relativistic Kinematics, Benjamin 1963, ch. 7).
    const long double beta3 = frame.pStar / frame.E3Star;
    const double g = static_cast<double>(frame.betaCM / beta3);
    ASSERT_GT(g, 1.0);
    const double gammaCM = static_cast<double>(frame.gammaCM);
    const double thetaMax = std::atan(1.0 / (gammaCM * std::sqrt(g * g - 1.0))) / kDeg;
    // The refined peak of a 64-point table: 1e-5 relative in angle, 0.5 degree in position.
    EXPECT_NEAR(table.fragThetaMax, thetaMax, 1e-5 * thetaMax);
    EXPECT_NEAR(table.fragThetaMaxCM, std::acos(-1.0 / g) / kDeg, 0.5);
    EXPECT_LT(table.fragThetaMax, 90.0);

    const double thetaLab = 0.5 * thetaMax;
    const double forward = table.CmAngleFromLab(thetaLab, 0, 0);
    const double backward = table.CmAngleFromLab(thetaLab, 0, 1);
    EXPECT_LT(forward, table.fragThetaMaxCM);
    EXPECT_GT(backward, table.fragThetaMaxCM);
    // Each solution goes back to the laboratory angle (parabolic inverse look-up: 1e-4 relative).
    EXPECT_NEAR(LabAngle(frame, m3, m4, forward, 0), thetaLab, 1e-4 * thetaLab);
    EXPECT_NEAR(LabAngle(frame, m3, m4, backward, 0), thetaLab, 1e-4 * thetaLab);
    // The forward solution is the faster one.
    EXPECT_GT(table.EnergyAtLabAngle(thetaLab, 0, 0), table.EnergyAtLabAngle(thetaLab, 0, 1));
    // Above the maximum angle there is no solution on either branch.
    for (double above : {1.01 * thetaMax, 10.0, 90.0}) {
        SCOPED_TRACE(above);
        EXPECT_EQ(table.CmAngleFromLab(above, 0, 0), 0.0);
        EXPECT_EQ(table.CmAngleFromLab(above, 0, 1), 0.0);
    }
    // Both edge points of the tables are finite.
    for (const distribution* d :
         {&table.FragAngle(), &table.ResAngle(), &table.FragEnergy(), &table.ResEnergy()}) {
        EXPECT_TRUE(std::isfinite(d->FirstValue()));
        EXPECT_TRUE(std::isfinite(d->LastValue()));
    }
}

TEST(ReactionCinematiqueDistribution, FrameFactorIsTheSolidAngleJacobian)
{
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    struct Row { const char* what; Celement a, b; double TperA; int product; double thetaStar; };
    const Row rows[] = {
        {"12C on 197Au, ejectile", Nucleus(6, 6), Nucleus(79, 118), 50.0, 0, 30.0},
        {"12C on 197Au, ejectile backwards", Nucleus(6, 6), Nucleus(79, 118), 50.0, 0, 120.0},
        {"12C on 197Au, recoil", Nucleus(6, 6), Nucleus(79, 118), 50.0, 1, 60.0},
        {"238U on 1H, ejectile", Nucleus(92, 146), Nucleus(1, 0), 100.0, 0, 45.0},
        {"40Ar on 12C at 1 GeV/u, recoil", Nucleus(18, 22), Nucleus(6, 6), 1000.0, 1, 100.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ReactionCinematiqueDistribution table = Elastic(row.a, row.b, row.TperA);
        const test::TwoBodyFrame frame = ElasticFrame(row.a, row.b, row.TperA);
        const long double m3 = RestEnergy(row.a), m4 = RestEnergy(row.b);
        // dOmega_cm / dOmega_lab by central differences of the four-vector laboratory angle.
        const double h = 1e-4;
        const double up = LabAngle(frame, m3, m4, row.thetaStar + h, row.product);
        const double down = LabAngle(frame, m3, m4, row.thetaStar - h, row.product);
        const double lab = LabAngle(frame, m3, m4, row.thetaStar, row.product);
        const double jacobian = std::fabs(std::sin(row.thetaStar * kDeg) /
                                          (std::sin(lab * kDeg) * (up - down) / (2.0 * h)));
        // The spline derivative of a 64-point table: 1e-3.
        EXPECT_NEAR(table.FrameFactor(row.thetaStar, row.product), jacobian, 1e-3 * jacobian);
    }
}

TEST(ReactionCinematiqueDistribution, RutherfordCrossSectionOfAlphasOnGold)
{
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    const Celement alpha = Nucleus(2, 2), gold = Nucleus(79, 118);
    const ReactionCinematiqueDistribution table = Elastic(alpha, gold, 1.25);   // 5 MeV alphas
    // Ref: Phil. Mag. 21 (1911) 669: dsigma/dOmega = (Zp Zt e^2 / (4 Ecm))^2 / sin^4(theta/2),
    // Ecm = T m_t / (m_p + m_t) (non-relativistic: 1e-4), e^2 = 1.44 MeV fm, 10 mb per fm^2.
    const double mp = alpha.GetBareIonMass(CurrentNuclearData(),
                                           CurrentOptions().option), mt = gold.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
    const double Ecm = 1.25 * mp * mt / (mp + mt);
    const double d = 2 * 79 * units::kCoulombConstant_MeVfm / (4.0 * Ecm);
    for (double theta : {10.0, 60.0, 90.0, 150.0}) {
        SCOPED_TRACE(theta);
        const double s = std::sin(theta * kDeg / 2.0);
        const double expected = 10.0 * d * d / (s * s * s * s);
        EXPECT_NEAR(table.CmCrossSectionDeg(theta), expected, 1e-4 * expected);
    }
    // About 5.4 b/sr at 90 degrees.
    EXPECT_NEAR(table.CmCrossSectionDeg(90.0), 5.4e3, 0.1e3);
    // At 0 the cross section is taken at 1e-5 rad: large but finite.
    EXPECT_TRUE(std::isfinite(table.CmCrossSection(0.0)));
    EXPECT_EQ(table.CmCrossSection(0.0), table.CmCrossSection(1e-5));
}

TEST(ReactionCinematiqueDistribution, IntegratedCrossSections)
{
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    const Celement carbon = Nucleus(6, 6), gold = Nucleus(79, 118);
    ReactionCinematiqueDistribution table = Elastic(carbon, gold, 10.0);
    table.SetAtomsPerMillibarn(2.0);
    table.SetBeamIntensity(3.0);
    const double factor = 6.0;

    // Rutherford: the integral of dsigma/dOmega over the ring, 2 pi sin(theta) dtheta.
    const double t1 = 5.0 * kDeg, t2 = 40.0 * kDeg;
    const double numeric =
        factor * Simpson([&](double t) { return 2.0 * kPi * std::sin(t) * table.CmCrossSection(t); }, t1, t2);
    EXPECT_NEAR(table.IntegratedCrossSection(t1, t2, 2.0 * kPi, 0.0), numeric, 1e-8 * numeric);
    EXPECT_NEAR(table.IntegratedCrossSectionDeg(40.0, 5.0, 360.0, 0.0), numeric, 1e-8 * numeric);
    // A constant dsigma/dOmega over the solid angle of the ring.
    EXPECT_NEAR(table.IntegratedCrossSectionDeg(5.0, 40.0, 90.0, 7.0),
                0.5 * kPi * (std::cos(t1) - std::cos(t2)) * 7.0 * factor, 1e-12);
    // A Rutherford integral from 0 diverges: -777; angles of opposite sides give 0.
    EXPECT_EQ(table.IntegratedCrossSection(0.0, t2, 1.0, 0.0), -777.0);
    EXPECT_EQ(table.IntegratedCrossSection(-t1, t2, 1.0, 0.0), 0.0);
    EXPECT_EQ(table.RutherfordAngularIntegral(t1, 0.0), 0.0);

    // Between two laboratory angles of the ejectile: the laboratory cross section (the centre-of-mass one
    // times the frame factor) integrated over the laboratory ring; 1e-3 for the tables.
    const double lab1 = 10.0, lab2 = 30.0;
    const double labNumeric = Simpson(
        [&](double tLab) {
            const double tCm = table.CmAngleFromLab(tLab / kDeg, 0, 0);
            return 2.0 * kPi * std::sin(tLab) * table.CmCrossSectionDeg(tCm) * table.FrameFactor(tCm, 0);
        },
        lab1 * kDeg, lab2 * kDeg);
    EXPECT_NEAR(table.IntegratedCrossSectionLab(lab1, lab2, 360.0, 0, 0.0), labNumeric * factor,
                1e-3 * labNumeric * factor);
    EXPECT_DOUBLE_EQ(table.IntegratedCrossSectionLabRad(lab1 * kDeg, lab2 * kDeg, 2.0 * kPi, 0, 0.0),
                     table.IntegratedCrossSectionLab(lab1, lab2, 360.0, 0, 0.0));
    // Gold on carbon stays within 3.5 degrees: beyond, no centre-of-mass angle and no cross section.
    ReactionCinematiqueDistribution inverse = Elastic(gold, carbon, 10.0);
    EXPECT_EQ(inverse.IntegratedCrossSectionLab(20.0, 30.0, 360.0, 0, 0.0), 0.0);
}

TEST(ReactionCinematiqueDistribution, MottScatteringOfIdenticalNuclei)
{
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    // Ref: Proc. R. Soc. A 126 (1930) 259. At 90 degrees the interference term is
    // 2 eps / ((2J + 1) c^2 s^2) whatever eta: identical spin-0 bosons scatter 4 times the Rutherford
    // 1/s^4 (twice the classical sum), spin-1/2 fermions exactly the Rutherford value.
    struct Row { const char* what; Celement nucleus; double ratioAt90; };
    const Row rows[] = {{"12C + 12C", Nucleus(6, 6), 4.0}, {"13C + 13C", Nucleus(6, 7), 1.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ReactionCinematiqueDistribution table = Elastic(row.nucleus, row.nucleus, 5.0);
        // Relativistic flag off: pure Rutherford, no Mott term.
        EXPECT_FALSE(table.IsIdenticalPair());
        EXPECT_EQ(table.MottTerm(kPi / 2.0), 0.0);
        EXPECT_DOUBLE_EQ(table.CmCrossSection(kPi / 2.0), 4.0 * table.rutherfordC);

        table.SetRelativistic(true);
        EXPECT_TRUE(table.IsIdenticalPair());
        const double rutherford90 = 4.0 * table.rutherfordC * table.McKinleyFeshbachFactor(kPi / 2.0);
        EXPECT_NEAR(table.CmCrossSection(kPi / 2.0) / rutherford90, row.ratioAt90, 1e-12);
        // Identical particles cannot be told apart: the cross section is symmetric about 90 degrees.
        for (double theta : {20.0, 50.0, 75.0}) {
            SCOPED_TRACE(theta);
            const double a = theta * kDeg, b = kPi - a;
            EXPECT_NEAR(table.CmCrossSection(a) / table.McKinleyFeshbachFactor(a),
                        table.CmCrossSection(b) / table.McKinleyFeshbachFactor(b),
                        1e-9 * table.CmCrossSection(a));
        }
    }
}

TEST(ReactionCinematiqueDistribution, McKinleyFeshbachFactor)
{
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    const Celement carbon = Nucleus(6, 6), lead = Nucleus(82, 126);
    ReactionCinematiqueDistribution table = Elastic(carbon, lead, 1000.0);
    EXPECT_EQ(table.McKinleyFeshbachFactor(1.0), 1.0);   // flag off
    table.SetRelativistic(true);
    // Ref: Phys. Rev. 74 (1948) 1759: 1 - beta^2 s^2 + pi alpha Z beta s (1-s),
    // beta the projectile's velocity in the centre of mass (four-vectors); 1 forwards, 1 - beta^2 backwards.
    const test::TwoBodyFrame frame = ElasticFrame(carbon, lead, 1000.0);
    const double beta = static_cast<double>(frame.pStar / frame.E3Star);
    EXPECT_NEAR(table.McKinleyFeshbachFactor(0.0), 1.0, 1e-15);
    EXPECT_NEAR(table.McKinleyFeshbachFactor(kPi), 1.0 - beta * beta, 1e-9);
    const double s = std::sin(30.0 * kDeg);
    EXPECT_NEAR(table.McKinleyFeshbachFactor(60.0 * kDeg),
                1.0 - beta * beta * s * s + kPi * units::kFineStructureTwoBody * 82 * beta * s * (1.0 - s),
                1e-9);
}

TEST(ReactionCinematiqueDistribution, TwoBodyVelocityRatio)
{
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    // 12C(d,p)13C at 20 MeV/u: at 0 degrees the forward-emitted proton.
    const Celement carbon = Nucleus(6, 6), deuteron = Nucleus(1, 1), proton = Nucleus(1, 0),
                   carbon13 = Nucleus(6, 7);
    const long double m1 = RestEnergy(deuteron), m2 = RestEnergy(carbon), m3 = RestEnergy(proton),
                      m4 = RestEnergy(carbon13);
    const long double T1 = 20.0L * deuteron.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
    const test::TwoBodyFrame frame = test::CentreOfMassFrame(m1, T1, m2, m3, m4);
    const auto beta = [](long double T, long double m) {
        return std::sqrt(1.0L - m * m / ((T + m) * (T + m)));
    };
    const long double betaProjectile = beta(T1, m1);
    const test::LabProducts forward = test::LabFromCentreOfMass(frame, m3, m4, 1e-8L);
    EXPECT_NEAR(TwoBodyVelocityRatio(CurrentNuclearData(), CurrentOptions().option, 20.0, deuteron, carbon,
                                     proton, carbon13, 0.0, CurrentOptions().CurrentDistributionPoints),
                static_cast<double>(beta(forward.T3, m3) / betaProjectile), 1e-12);
    // At 25 degrees through the tables (order-2 look-ups on 64 points: 1e-4).
    ReactionCinematiqueDistribution table(CurrentNuclearData(), CurrentOptions().option, 20.0, deuteron,
                                          carbon, proton, carbon13, 0.0, 0.0, 0.0, 0.0, false,
                                          64);
    const double thetaStar = table.CmAngleFromLab(25.0, 0, 0);
    const test::LabProducts at25 = test::LabFromCentreOfMass(frame, m3, m4, thetaStar);
    ASSERT_NEAR(static_cast<double>(at25.theta3), 25.0, 0.01);
    const double expected = static_cast<double>(beta(at25.T3, m3) / betaProjectile);
    EXPECT_NEAR(TwoBodyVelocityRatio(CurrentNuclearData(), CurrentOptions().option, 20.0, deuteron, carbon,
                                     proton, carbon13, 25.0, 64), expected, 1e-4);
    EXPECT_EQ(TwoBodyVelocityRatio(CurrentNuclearData(), CurrentOptions().option, 20.0, deuteron, carbon,
                                   proton, carbon13, 25.0, 64),
              table.VelocityRatioAtLabAngle(25.0));
    // No projectile motion: 1.
    EXPECT_EQ(TwoBodyVelocityRatio(CurrentNuclearData(), CurrentOptions().option, -1.0, deuteron, carbon,
                                   proton, carbon13, 0.0, CurrentOptions().CurrentDistributionPoints), 1.0);
}

TEST(ReactionCinematiqueDistribution, FillKeepsEveryPointOfTheTablesItWasBuiltWith)
{
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    Options& options = masses.state().options;
    const Celement carbon = Nucleus(6, 6), gold = Nucleus(79, 118);
    // A calculator raises the bin count to 1000 for its tables and puts the setting back.
    options.CurrentDistributionPoints = 1000;
    ReactionCinematiqueDistribution fine(CurrentNuclearData(), CurrentOptions().option, 50.0, carbon, gold,
                                         carbon, gold, 0.0, 0.0, 0.0, 0.0, false, CurrentOptions().CurrentDistributionPoints);
    options.CurrentDistributionPoints = 64;
    ASSERT_EQ(fine.FragAngle().GetNumberOfBins(), 1000);
    fine.Fill(20.0);
    const ReactionCinematiqueDistribution fresh = Elastic(carbon, gold, 20.0, 1000);
    for (int i = 0; i <= 1000; i += 37) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fine.FragEnergy().GetBin(i), fresh.FragEnergy().GetBin(i));
        EXPECT_EQ(fine.ResAngle().GetBin(i), fresh.ResAngle().GetBin(i));
    }
    EXPECT_EQ(fine.FragEnergy().LastValue(), fresh.FragEnergy().LastValue());

    // A copy has the same tables and its own afterwards.
    ReactionCinematiqueDistribution copy(fine);
    EXPECT_EQ(copy.FragEnergy().GetBin(500), fine.FragEnergy().GetBin(500));
    EXPECT_EQ(copy.fragThetaMax, fine.fragThetaMax);
    copy.Fill(80.0);
    EXPECT_GT(copy.FragEnergy().GetBin(500), fine.FragEnergy().GetBin(500));
}

namespace {

// A two-body reaction a + b -> c + d as the tests see it: the object with tables of points + 1 points and
// the four-vector frame of the same masses.
struct ExactReaction {
    Celement a, b, c, d;
    double TperA;
    test::TwoBodyFrame frame() const
    {
        return test::CentreOfMassFrame(RestEnergy(a), TperA * a.GetBareIonMass(CurrentNuclearData(),
                CurrentOptions().option), RestEnergy(b), RestEnergy(c),
                                       RestEnergy(d));
    }
    long double lab(double thetaStar, int product) const
    {
        const test::LabProducts p = test::LabFromCentreOfMass(frame(), RestEnergy(c), RestEnergy(d), thetaStar);
        return product == 0 ? p.theta3 : p.theta4;
    }
    // Energy per nucleon as the tables count it: kinetic energy over the bare-ion mass in u.
    long double energy(double thetaStar, int product) const
    {
        const test::LabProducts p = test::LabFromCentreOfMass(frame(), RestEnergy(c), RestEnergy(d), thetaStar);
        return product == 0 ? p.T3 / c.GetBareIonMass(CurrentNuclearData(),
                                                      CurrentOptions().option) : p.T4 / d.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
    }
    // The centre-of-mass angle of a laboratory angle, first found from 0 (branch 0) or from 180: a scan in
    // steps of 0.01 degree, then bisection to the precision of long double. The scan keeps 1e-9 degree off
    // 0 and 180, where the laboratory angle of a body at rest on the axis has no direction.
    double cmAngle(double thetaLab, int product, int branch) const
    {
        const auto f = [&](long double t) { return lab(static_cast<double>(t), product) - thetaLab; };
        for (int k = 0; k < 18000; ++k) {
            long double lo = std::max(branch == 0 ? k * 0.01L : 180.0L - (k + 1) * 0.01L, 1e-9L);
            long double hi = std::min(lo + 0.01L, 180.0L - 1e-9L);
            if (f(lo) * f(hi) > 0.0L)
                continue;
            for (int i = 0; i < 80; ++i) {
                const long double m = 0.5L * (lo + hi);
                (f(lo) * f(m) <= 0.0L ? hi : lo) = m;
            }
            return static_cast<double>(0.5L * (lo + hi));
        }
        return -1.0;
    }
};

} // namespace

// Every value the calculators show or write from the tables against the exact relativistic two-body
// kinematics, to 1e-6 (degrees for angles, relative for energies and Jacobians), for fine and coarse tables:
// the inverse look-up on both branches, the energy there, the forward look-up, the solid-angle Jacobian and
// the largest laboratory angle.
TEST(ReactionCinematiqueDistribution, LookUpsAreExactTwoBodyValues)
{
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    const ExactReaction pC{Nucleus(1, 0), Nucleus(6, 6), Nucleus(1, 0), Nucleus(6, 6), 50.0};
    // 9Be(48Ca,47Ca)10Be at 140 MeV/u: the 10Be recoil and the 47Ca ejectile are both kinematically
    // focused (two solutions below their largest angle).
    const ExactReaction transfer{Nucleus(20, 28), Nucleus(4, 5), Nucleus(20, 27), Nucleus(4, 6), 140.0};
    struct Row {
        const char* what;
        const ExactReaction& reaction;
        int points, product;
        double thetaLab;
    };
    const Row rows[] = {
        {"p + 12C at 170 deg, 18000 points", pC, 18000, 0, 170.0},
        {"p + 12C at 170 deg, 1000 points", pC, 1000, 0, 170.0},
        {"p + 12C at 20 deg, 64 points", pC, 64, 0, 20.0},
        {"12C recoil at 40 deg, 1000 points", pC, 1000, 1, 40.0},
        {"10Be recoil at 30 deg, 1000 points", transfer, 1000, 1, 30.0},
        {"10Be recoil at 60 deg, 18000 points", transfer, 18000, 1, 60.0},
        {"47Ca at 0.3 deg, 1000 points", transfer, 1000, 0, 0.3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ExactReaction& r = row.reaction;
        ReactionCinematiqueDistribution table(CurrentNuclearData(), CurrentOptions().option, r.TperA, r.a,
                                              r.b, r.c, r.d, 0.0, 0.0, 0.0, 0.0, false, row.points);
        for (const int branch : {0, 1}) {
            SCOPED_TRACE(branch);
            const double exact = r.cmAngle(row.thetaLab, row.product, branch);
            ASSERT_GT(exact, 0.0);
            const double thetaCm = table.CmAngleFromLab(row.thetaLab, row.product, branch);
            EXPECT_NEAR(thetaCm, exact, 1e-6);
            const double energy = static_cast<double>(r.energy(exact, row.product));
            EXPECT_NEAR(table.EnergyAtLabAngle(row.thetaLab, row.product, branch), energy, 1e-6 * energy);
        }
        for (const double thetaStar : {5.0, 33.3, 90.0, 151.7}) {
            SCOPED_TRACE(thetaStar);
            const double lab = static_cast<double>(r.lab(thetaStar, row.product));
            EXPECT_NEAR(table.Value(thetaStar, row.product), lab, 1e-6);
            const double energy = static_cast<double>(r.energy(thetaStar, row.product));
            EXPECT_NEAR(table.EnergyAtCmAngle(thetaStar, row.product), energy, 1e-6 * energy);
            // dOmega_cm / dOmega_lab with the slope by central differences of the four-vector angle.
            const double h = 1e-4;
            const double slope =
                static_cast<double>(r.lab(thetaStar + h, row.product) - r.lab(thetaStar - h, row.product)) / (2 * h);
            const double jacobian = std::fabs(std::sin(thetaStar * kDeg) / (std::sin(lab * kDeg) * slope));
            EXPECT_NEAR(table.FrameFactor(thetaStar, row.product), jacobian, 1e-6 * jacobian);
        }
    }

    // The largest laboratory angles of the focused products: tan(theta_max) = 1 / (gammaCM sqrt(g^2 - 1)) at
    // cos(theta*) = -1/g, g = betaCM / beta* (R. Hagedorn, Relativistic Kinematics, Benjamin 1963, ch. 7).
    ReactionCinematiqueDistribution table(CurrentNuclearData(), CurrentOptions().option, transfer.TperA,
                                          transfer.a, transfer.b, transfer.c, transfer.d, 0.0, 0.0,
                                          0.0, 0.0, false, 1000);
    const test::TwoBodyFrame f = transfer.frame();
    for (const auto& [product, EStar] : {std::pair{0, f.E3Star}, std::pair{1, f.E4Star}}) {
        SCOPED_TRACE(product);
        const double g = static_cast<double>(f.betaCM / (f.pStar / EStar));
        ASSERT_GT(g, 1.0);
        const double thetaMax = std::atan(1.0 / (static_cast<double>(f.gammaCM) * std::sqrt(g * g - 1.0))) / kDeg;
        const double own = std::acos(-1.0 / g) / kDeg;   // the product's own centre-of-mass angle
        EXPECT_NEAR(product == 0 ? table.fragThetaMax : table.resThetaMax, thetaMax, 1e-6);
        EXPECT_NEAR(product == 0 ? table.fragThetaMaxCM : table.resThetaMaxCM, product == 0 ? own : 180.0 - own,
                    1e-6);
    }
}

// The ejectile's largest angle and energy range without the tables are the tables' own, bit for bit: in
// normal and inverse kinematics (the largest angle inside the range), for a decay in flight, below the
// exit channel's threshold (every product at one energy), at a standing projectile, and on coarse, odd and
// fine grids; a negative energy (tables left empty) and no bins take the tables themselves.
TEST(ReactionCinematiqueDistribution, EjectileSummaryIsTheTablesOwn)
{
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    struct Row {
        const char* what;
        Celement projectile, target, ejectile, residue;
        double TperA, projectileExcitation, ejectileExcitation, residueExcitation;
        bool decay;
    };
    const Row rows[] = {
        {"p + 12C elastic at 50 MeV/u", Nucleus(1, 0), Nucleus(6, 6), Nucleus(1, 0), Nucleus(6, 6), 50.0, 0, 0, 0,
         false},
        {"9Be(48Ca,47Ca)10Be at 140 MeV/u", Nucleus(20, 28), Nucleus(4, 5), Nucleus(20, 27), Nucleus(4, 6), 140.0,
         0, 0, 0, false},
        {"9Be(48Ca,42S)15O at 140 MeV/u, both excited", Nucleus(20, 28), Nucleus(4, 5), Nucleus(16, 26),
         Nucleus(8, 7), 140.0, 0, 12.0, 7.5, false},
        {"236U* -> 100Zr + 136Te in flight at 10 MeV/u", Nucleus(92, 144), Nucleus(4, 5), Nucleus(40, 60),
         Nucleus(52, 84), 10.0, 20.0, 8.0, 9.0, true},
        {"12C(p,n)12N below its threshold", Nucleus(1, 0), Nucleus(6, 6), Nucleus(0, 1), Nucleus(7, 5), 5.0, 0, 0,
         0, false},
        {"9Be(48Ca,47Ca)10Be at rest", Nucleus(20, 28), Nucleus(4, 5), Nucleus(20, 27), Nucleus(4, 6), 0.0, 0, 0,
         0, false},
        {"9Be(48Ca,47Ca)10Be, no energy", Nucleus(20, 28), Nucleus(4, 5), Nucleus(20, 27), Nucleus(4, 6), -1.0, 0,
         0, 0, false},
    };
    for (const Row& row : rows)
        for (const int points : {0, 1, 2, 7, 32, 39, 64, 1000}) {
            SCOPED_TRACE(row.what + std::string(", ") + std::to_string(points) + " points");
            ReactionCinematiqueDistribution tables(CurrentNuclearData(), CurrentOptions().option, row.TperA,
                                                   row.projectile, row.target, row.ejectile, row.residue,
                                                   row.projectileExcitation, 0.0, row.ejectileExcitation,
                                                   row.residueExcitation, row.decay, points);
            distribution energy(tables.FragEnergy());
            const TwoBodyEjectileSummary summary = SummariseEjectileTables(
                CurrentNuclearData(), CurrentOptions().option, row.TperA, row.projectile, row.target, row.ejectile,
                row.residue, row.projectileExcitation, 0.0, row.ejectileExcitation, row.residueExcitation,
                row.decay, points);
            EXPECT_EQ(summary.thetaMax, tables.fragThetaMax);
            EXPECT_EQ(summary.minEnergy, energy.MinValue());
            EXPECT_EQ(summary.maxEnergy, energy.MaxValue());
        }
}
