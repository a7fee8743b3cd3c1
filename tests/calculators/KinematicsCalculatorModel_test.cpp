// The kinematics calculator read as its cells: the angles against an independent four-vector evaluation,
// the Rutherford and Mott cross sections against their closed forms, Q values from the mass table, the
// residue the calculator completes, and the cells that must say "Error!" instead of a number.
#include "calculators/KinematicsCalculatorModel.h"

#include "base/number_text.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "numerics/units.h"
#include "options/Options.h"
#include "reactions/kinematics/ReactionCinematiqueDistribution.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "two_body_reference.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

using namespace zefo;
namespace mc = zefo::monitorcell;

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
constexpr int kMechanismFragmentation = 0, kMechanismTwoBody = 7;
constexpr int kMicron = 0, kMgCm2 = 1;

struct Calculator {
    test::InstalledSession session;
    s_monitor_settings settings;
    KinematicsCalculatorModel model{{session.state().options, session.state().nuclear, settings,
                                     &session.state().options.CurrentDistributionPoints}};

    // The beam (Z, N) at energy (MeV/u) and 1e10 pps on a target of element targetZ (mass number A).
    void start(int Z, int N, double energy, const char* target, int mechanism = kMechanismFragmentation,
               const Celement& fragment = Celement(6, 6, 6, 0))
    {
        Cproj beam(Z, N, Z, energy, 1e10, Cproj::kPps);
        model.Start(beam, material(target, 1.0, kMgCm2), fragment, mechanism);
    }
    Compound material(const char* nucleus, double thickness, int unit)
    {
        Compound m(session.state().options.layerDefaults, 6, thickness, unit);
        m.SetIngredientName(0, nucleus, true);
        m.SetThickness(thickness, unit);
        return m;
    }
    const std::string& text(int id) const { return model.Text(id); }
};

long double bareMass_MeV(const Celement& n)
{
    return static_cast<long double>(n.GetBareIonMass(CurrentNuclearData(),
                                                     CurrentOptions().option)) * units::kAmu_MeV;
}

// The Rutherford cross section in the centre of mass, mb/sr (a in fm; 1 fm2 = 10 mb).
double rutherford(int Z1, int Z2, double Ecm, double thetaDeg)
{
    const double a = Z1 * Z2 * 1.4399650676710507 / (4.0 * Ecm);
    const double s = std::sin(thetaDeg * kDeg / 2.0);
    return a * a * 10.0 / (s * s * s * s);
}

} // namespace

// 12C on 12C at 100 MeV/u, the CM angle of C the input: both lab angles from four-vectors, as the cells
// show them; the lab energy per nucleon of C likewise.
TEST(KinematicsCalculatorModel, ElasticAnglesAndEnergiesFollowFourVectors)
{
    Calculator c;
    c.start(6, 6, 100.0, "12C");
    ASSERT_EQ(c.model.ReactionType(), kMonitorScattering);
    c.model.EditChanged(mc::kCmAngleC, "90");
    EXPECT_EQ(c.text(mc::kLabAngleC), "44.251");
    EXPECT_EQ(c.text(mc::kLabAngleD), "44.251");
    EXPECT_EQ(c.text(mc::kCmAngleD), "90");

    const Celement c12(6, 6, 6, 0);
    const long double m = bareMass_MeV(c12);
    const test::TwoBodyFrame frame = test::CentreOfMassFrame(m,
                                                             100.0L * c12.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option), m, m, m);
    for (double thetaCm : {10.0, 37.5, 120.0, 170.0}) {
        c.model.EditChanged(mc::kCmAngleC, std::to_string(thetaCm));
        const test::LabProducts lab = test::LabFromCentreOfMass(frame, m, m, thetaCm);
        EXPECT_NEAR(c.settings.fragmentLabAngle, static_cast<double>(lab.theta3), 2e-3) << thetaCm;
        EXPECT_NEAR(c.settings.residueLabAngle, static_cast<double>(lab.theta4), 2e-3) << thetaCm;
        EXPECT_NEAR(c.model.Detector(0).labEnergy,
                    static_cast<double>(lab.T3) / c12.GetBareIonMass(CurrentNuclearData(),
                                                                     CurrentOptions().option), 1e-3)
            << thetaCm;
        EXPECT_DOUBLE_EQ(c.settings.residueCmAngle, 180.0 - thetaCm);
    }
}

// Inverse kinematics, 40Ar on 1H at 10 MeV/u, the lab angle of C the input: within the maximum the search
// direction picks the forward or backward CM solution; beyond it every derived angle reads "Error!".
TEST(KinematicsCalculatorModel, LabAngleInputSearchesBothBranchesAndRefusesBeyondTheMaximum)
{
    Calculator c;
    c.start(18, 22, 10.0, "1H");
    const Celement ar(18, 22, 18, 0), p(1, 0, 1, 0);
    const long double m1 = bareMass_MeV(ar), m2 = bareMass_MeV(p);
    const test::TwoBodyFrame frame = test::CentreOfMassFrame(m1,
                                                             10.0L * ar.GetBareIonMass(CurrentNuclearData(),
                                                                     CurrentOptions().option), m2, m1, m2);
    double maximum = 0.0;
    for (double t = 0.0; t <= 180.0; t += 0.01)
        maximum = std::max(maximum, static_cast<double>(test::LabFromCentreOfMass(frame, m1, m2, t).theta3));
    EXPECT_NEAR(maximum, 1.4447, 5e-4);
    EXPECT_NEAR(c.model.FragmentMaxAngle(), maximum, 1e-3);
    EXPECT_EQ(c.text(mc::kMaxAngleC), "1.44");

    c.model.SetSetupMode(2);
    EXPECT_FALSE(c.model.IsReadOnly(mc::kLabAngleC));
    EXPECT_TRUE(c.model.IsReadOnly(mc::kCmAngleC));
    struct Case {
        int direction;
        bool forward;
    };
    for (const Case& k : {Case{0, true}, Case{1, false}}) {
        c.model.SetSearchDirection(k.direction);
        c.model.EditChanged(mc::kLabAngleC, "1");
        EXPECT_FALSE(c.model.IsVisible(mc::kBeyondMaximum));
        const double cm = c.settings.fragmentCmAngle;
        EXPECT_NEAR(static_cast<double>(test::LabFromCentreOfMass(frame, m1, m2, cm).theta3), 1.0, 2e-3);
        EXPECT_EQ(cm < c.model.FragmentMaxAngleCm(), k.forward) << cm;
        EXPECT_EQ(c.text(mc::kCmAngleC), FormatNumber("%.3f", cm));
    }

    c.model.EditChanged(mc::kLabAngleC, "2");
    EXPECT_TRUE(c.model.IsVisible(mc::kBeyondMaximum));
    EXPECT_EQ(c.text(mc::kBeyondMaximum), "The monitor angle exceeds a maximum angle in LAB!!");
    for (int id : {mc::kLabAngleD, mc::kCmAngleC, mc::kCmAngleD, mc::kCmCrossSectionC, mc::kCmCrossSectionD})
        EXPECT_EQ(c.text(id), "Error!") << id;
    EXPECT_EQ(c.text(mc::kLabAngleC), "2");
    EXPECT_DOUBLE_EQ(c.settings.fragmentCmAngle, c.model.FragmentMaxAngleCm());
}

// 4He on 197Au: the cross section in use is the Rutherford one of the centre-of-mass energy; at E(CM) =
// 10.00 MeV it is 1294.07 mb/sr at 90 degrees and 72096 mb/sr at 30 degrees.
TEST(KinematicsCalculatorModel, ScatteringUsesTheRutherfordCrossSection)
{
    Calculator c;
    const Celement he(2, 2, 2, 0), au(79, 118, 79, 0);
    // The beam energy whose invariant mass leaves 10 MeV of kinetic energy in the centre of mass.
    const long double m1 = bareMass_MeV(he), m2 = bareMass_MeV(au);
    const long double sqrtS = m1 + m2 + 10.0L;
    const long double T1 = (sqrtS * sqrtS - m1 * m1 - m2 * m2) / (2.0L * m2) - m1;
    c.start(2, 2, static_cast<double>(T1) / he.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option),
            "197Au");
    EXPECT_FALSE(c.model.MottChecked());
    EXPECT_FALSE(c.model.IsEnabled(mc::kMott));
    EXPECT_EQ(c.text(mc::kEcm), "E(CM) = 10.00 MeV");
    EXPECT_FALSE(c.model.IsVisible(mc::kUserCrossSection));
    EXPECT_TRUE(c.model.IsVisible(mc::kCmCrossSectionC));
    const double Ecm = c.model.Kinematics()->Tcm;

    struct Case {
        const char* angle;
        double published;
    };
    for (const Case& k : {Case{"90", 1294.07}, Case{"30", 72096.0}}) {
        c.model.EditChanged(mc::kCmAngleC, k.angle);
        const double theta = std::stod(k.angle);
        EXPECT_NEAR(c.model.CrossSectionInUse() / rutherford(2, 79, Ecm, theta), 1.0, 1e-6) << k.angle;
        EXPECT_NEAR(c.model.CrossSectionInUse() / k.published, 1.0, 1e-4) << k.angle;
        EXPECT_EQ(c.text(mc::kCmCrossSectionC), StringPrintf("%.3g", k.published)) << k.angle;
    }
}

// Identical nuclei under Mott's treatment at 90 degrees, relative to Rutherford: 4 for spin-0 bosons, 1 for
// spin-1/2 fermions, 8/3 once spin 1 is chosen for 12C.
TEST(KinematicsCalculatorModel, MottScatteringOfIdenticalNuclei)
{
    struct Case {
        int N;
        const char* target;
        double spin;   // < 0: the object's own estimate
        double ratio;
        int spinList;
    };
    for (const Case& k : {Case{6, "12C", -1.0, 4.0, mc::kIntegerSpin}, Case{7, "13C", -1.0, 1.0, mc::kHalfSpin},
                          Case{6, "12C", 1.0, 8.0 / 3.0, mc::kIntegerSpin}}) {
        Calculator c;
        c.start(6, k.N, 5.0, k.target);
        c.model.SetMott(true);
        ASSERT_TRUE(c.model.MottChecked());
        ASSERT_TRUE(c.model.Kinematics()->IsIdenticalPair());
        EXPECT_TRUE(c.model.IsVisible(mc::kSpinLabel));
        EXPECT_TRUE(c.model.IsVisible(k.spinList));
        EXPECT_FALSE(c.model.IsVisible(k.spinList == mc::kIntegerSpin ? mc::kHalfSpin : mc::kIntegerSpin));
        if (k.spin >= 0.0)
            c.model.SetSpin(k.spin);
        c.model.EditChanged(mc::kCmAngleC, "90");
        ReactionCinematiqueDistribution& kin = *c.model.Kinematics();
        const double plain = rutherford(6, 6, kin.Tcm, 90.0) * kin.McKinleyFeshbachFactor(std::numbers::pi / 2.0);
        EXPECT_NEAR(c.model.CrossSectionInUse() / plain, k.ratio, 1e-6) << k.target << " " << k.spin;
    }
}

// 40Ar on 181Ta giving 38Cl: the residue 183W, Q from the mass table (AME2020: -7.315 MeV), the optimum-Q
// line, and "S" sharing its excitation by mass so that Q meets the optimum.
TEST(KinematicsCalculatorModel, TransferQValueAndOptimumExcitationShare)
{
    Calculator c;
    c.start(18, 22, 10.0, "181Ta", kMechanismTwoBody, Celement(17, 21, 17, 0));
    ASSERT_EQ(c.model.ReactionType(), kMonitorTwoBody);
    EXPECT_EQ(c.model.D().GetZ(), 74);
    EXPECT_EQ(c.model.D().GetA(), 183);
    EXPECT_EQ(c.text(mc::kNameD), c.model.D().Name());
    EXPECT_NEAR(c.model.QValue(), -7.315, 5e-3);
    EXPECT_EQ(c.text(mc::kQValue), "Q_value =  -7.32 MeV");
    EXPECT_EQ(c.text(mc::kRutherfordPlot), "Diff.CS converter");
    EXPECT_TRUE(c.model.IsEnabled(mc::kRutherfordPlot));
    ASSERT_TRUE(c.model.OptimumQShown());
    EXPECT_TRUE(c.model.IsVisible(mc::kOptimumQ));

    // The beam's excitation brings Ex to 10 MeV; the excitation of C and D then takes it back.
    for (int i = 0; i < 3; ++i)
        c.model.EditChanged(mc::kExcitationA,
                            StringPrintf("%.6f", c.model.Excitation(0) + 10.0 - c.model.OptimumExcitation()));
    ASSERT_NEAR(c.model.OptimumExcitation(), 10.0, 1e-4);
    c.model.ShareExcitation();
    EXPECT_EQ(c.text(mc::kExcitationC), "1.719");
    EXPECT_EQ(c.text(mc::kExcitationD), "8.281");
    EXPECT_DOUBLE_EQ(c.model.Excitation(2), 1.719);
    EXPECT_DOUBLE_EQ(c.model.Excitation(3), 8.281);
    EXPECT_NEAR(c.model.OptimumExcitation(), 0.0, 0.01);

    // Without the optimum-Q line (scattering) "S" changes nothing.
    c.model.SetReactionType(kMonitorScattering);
    EXPECT_FALSE(c.model.OptimumQShown());
    c.model.ShareExcitation();
    EXPECT_EQ(c.text(mc::kExcitationC), "1.719");
}

// How the calculator completes the reaction from the beam, the target and the fragment.
TEST(KinematicsCalculatorModel, ResidueRules)
{
    struct Case {
        const char* what;
        int type;
        bool typeChosenFirst;   // break-up chosen before the fragment (not just chosen any more)
        Celement fragment;
        int Zc, Nc, Zd, Nd;
    };
    const Case cases[] = {
        {"transfer", kMonitorTwoBody, false, Celement(17, 21, 17, 0), 17, 21, 74, 109},
        {"fragment beyond the compound, two-body: elastic", kMonitorTwoBody, false, Celement(92, 146, 92, 0), 18,
         22, 73, 108},
        {"fragment heavier than the beam, break-up: one neutron off", kMonitorBreakUp, true,
         Celement(18, 23, 18, 0), 18, 21, 0, 1},
        {"break-up, C = A just chosen: one neutron off", kMonitorBreakUp, false, Celement(18, 22, 18, 0), 18, 21, 0,
         1},
        {"break-up, C = A: gamma emission", kMonitorBreakUp, true, Celement(18, 22, 18, 0), 18, 22, 0, 0},
        {"break-up into two nuclei", kMonitorBreakUp, true, Celement(16, 16, 16, 0), 16, 16, 2, 6},
    };
    for (const Case& k : cases) {
        Calculator c;
        c.start(18, 22, 10.0, "181Ta", kMechanismTwoBody, k.typeChosenFirst ? Celement(17, 21, 17, 0) : k.fragment);
        if (k.typeChosenFirst) {
            c.model.SetReactionType(k.type);
            c.model.SetFragment(k.fragment);
        } else {
            c.model.SetFragment(k.fragment);
            c.model.SetReactionType(k.type);
        }
        EXPECT_EQ(c.model.C().GetZ(), k.Zc) << k.what;
        EXPECT_EQ(c.model.C().GetN(), k.Nc) << k.what;
        EXPECT_EQ(c.model.D().GetZ(), k.Zd) << k.what;
        EXPECT_EQ(c.model.D().GetN(), k.Nd) << k.what;
    }
}

// A gamma emission: the gamma-ray energy is Q, shown in the read-only cell of D; the beam keeps at least
// 0.0009 MeV of excitation, and a gamma ray of no energy disables the kinematics plots.
TEST(KinematicsCalculatorModel, GammaEmissionShowsItsEnergy)
{
    Calculator c;
    c.start(18, 22, 10.0, "181Ta", kMechanismTwoBody, Celement(17, 21, 17, 0));
    c.model.SetReactionType(kMonitorBreakUp);
    c.model.SetFragment(Celement(18, 22, 18, 0));
    ASSERT_TRUE(c.model.D().IsEmpty());
    EXPECT_EQ(c.text(mc::kResidueHead), "gamma (D)");
    EXPECT_EQ(c.text(mc::kMassExcessD), "energy=");
    EXPECT_TRUE(c.model.IsReadOnly(mc::kExcitationD));
    EXPECT_DOUBLE_EQ(c.model.Excitation(0), 0.0009);
    EXPECT_NEAR(c.model.QValue(), 0.0009, 1e-9);
    EXPECT_EQ(c.text(mc::kExcitationD), "0.001");
    EXPECT_TRUE(c.model.IsVisible(mc::kGammaZero));
    EXPECT_FALSE(c.model.IsEnabled(mc::kKinematicsPlot));
    EXPECT_FALSE(c.model.IsEnabled(mc::kFragmentPlot2D));

    c.model.EditChanged(mc::kExcitationA, "2.5");
    EXPECT_NEAR(c.model.QValue(), 2.5, 1e-9);
    EXPECT_EQ(c.text(mc::kExcitationD), "2.5");
    EXPECT_FALSE(c.model.IsVisible(mc::kGammaZero));
    EXPECT_TRUE(c.model.IsEnabled(mc::kKinematicsPlot));
    // The photon leaves with the gamma-ray energy in the centre of mass.
    EXPECT_NEAR(c.model.Detector(1).cmEnergy, 2.5, 1e-3);
}

// Rates: 1e10 pps on 1 mg/cm2 of gold with a given 100 mb/sr. The object gets the beam and the target's
// atoms per millibarn, and the detectors' rates integrate between their CM edges over twice their
// azimuthal half width.
TEST(KinematicsCalculatorModel, CountingRatesOfAGivenCrossSection)
{
    Calculator c;
    c.start(18, 22, 10.0, "197Au", kMechanismTwoBody, Celement(17, 21, 17, 0));
    c.model.SetTargetMaterial(c.material("197Au", 1.0, kMgCm2));
    c.model.EditChanged(mc::kUserCrossSection, "100");
    ReactionCinematiqueDistribution& kin = *c.model.Kinematics();
    // 1 mg/cm2 of gold: 1e-3 / 196.97 x N_A atoms per cm2, times 1e-27 per millibarn.
    EXPECT_NEAR(kin.GetAtomsPerMillibarn() / (1e-3 / 196.96657 * 6.02214076e23 * 1e-27), 1.0, 1e-3);
    EXPECT_DOUBLE_EQ(kin.GetBeamIntensity(), 1e10);
    EXPECT_NEAR(kin.IntegratedCrossSectionDeg(4.5, 5.5, 0.1 / kDeg, 100.0), 0.4651, 1e-4);

    for (int p : {0, 1}) {
        const MonitorDetector& d = c.model.Detector(p);
        ASSERT_FALSE(d.inBeam);
        const double expected = 1e10 * kin.GetAtomsPerMillibarn() * 2.0 * d.azimuthHalfWidth * 100.0 *
                                std::fabs(std::cos(d.cmEdge1 * kDeg) - std::cos(d.cmEdge2 * kDeg));
        EXPECT_NEAR(d.rate / expected, 1.0, 1e-9) << p;
        EXPECT_EQ(c.text(p == 0 ? mc::kRateC : mc::kRateD), FormatNumber("%.2e", d.rate)) << p;
        // The detector of 1 x 2 cm at 100 cm: 2 atan(0.005) wide.
        EXPECT_EQ(c.text(p == 0 ? mc::kLabWidthC : mc::kLabWidthD), "0.573") << p;
    }
}

// Bad input: a detector at distance 0, a detector reaching into the beam, a projectile stopped in the
// target. The cells concerned say "Error!", the warnings show, no cell is "nan".
TEST(KinematicsCalculatorModel, BadInputGivesErrorsAndWarningsNeverNaN)
{
    const auto noNaN = [](const KinematicsCalculatorModel& model, const char* what) {
        for (int id = 7000; id < 10000; ++id) {
            const std::string& t = model.Text(id);
            EXPECT_EQ(t.find("nan"), std::string::npos) << what << " " << id << " " << t;
            EXPECT_EQ(t.find("inf"), std::string::npos) << what << " " << id << " " << t;
        }
    };
    Calculator c;
    c.start(6, 6, 20.0, "197Au");
    c.model.EditChanged(mc::kCmAngleC, "40");
    const std::string rateD = c.text(mc::kRateD);

    c.model.EditChanged(mc::kDistanceC, "0");
    EXPECT_EQ(c.text(mc::kLabWidthC), "Error!");
    EXPECT_EQ(c.text(mc::kLabSolidAngleC), "Error!");
    EXPECT_NE(c.text(mc::kLabWidthD), "Error!");
    EXPECT_TRUE(c.model.IsVisible(mc::kInBeam));
    noNaN(c.model, "R = 0");
    c.model.EditChanged(mc::kDistanceC, "100");
    EXPECT_FALSE(c.model.IsVisible(mc::kInBeam));

    // The residue detector at 0.2 degrees, 0.29 degrees wide on either side: no rate, the warning.
    c.model.SetSetupMode(3);
    c.model.EditChanged(mc::kLabAngleD, "0.2");
    EXPECT_TRUE(c.model.Detector(1).inBeam);
    EXPECT_EQ(c.model.Detector(1).rate, 0.0);
    EXPECT_NE(rateD, "Error!");
    EXPECT_EQ(c.text(mc::kRateD), "Error!");   // not the rate of the detector where it was before
    EXPECT_TRUE(c.model.IsVisible(mc::kInBeam));
    EXPECT_EQ(c.text(mc::kInBeam), "The monitor is found in the beam direction!!!");
    noNaN(c.model, "in the beam");
    // The same detector in a two-body reaction: no rate either, but no warning.
    c.model.SetReactionType(kMonitorTwoBody);
    EXPECT_TRUE(c.model.Detector(1).inBeam);
    EXPECT_FALSE(c.model.IsVisible(mc::kInBeam));
    c.model.SetReactionType(kMonitorScattering);

    // A lab angle of 180 degrees: the azimuthal width tends to 90 degrees, every cell stays a number.
    c.model.SetSetupMode(2);
    c.model.EditChanged(mc::kLabAngleC, "180");
    noNaN(c.model, "180 degrees");

    // 12C at 5 MeV/u stops in 100 mg/cm2 of gold before its exit face.
    c.model.SetSetupMode(0);
    c.model.SetTargetMaterial(c.material("197Au", 100.0, kMgCm2));
    c.model.SetBeam(Cproj(6, 6, 6, 5.0, 1e10, Cproj::kPps));
    c.model.SetReactionPlace(2);
    EXPECT_TRUE(c.model.Stopped());
    EXPECT_TRUE(c.model.IsVisible(mc::kStopped));
    for (int id : {mc::kLabAngleC, mc::kLabAngleD, mc::kCmAngleD, mc::kCmCrossSectionC})
        EXPECT_EQ(c.text(id), "Error!") << id;
    noNaN(c.model, "stopped");
    c.model.SetReactionPlace(0);
    EXPECT_FALSE(c.model.Stopped());
    EXPECT_NE(c.text(mc::kLabAngleC), "Error!");
}

// A value that no longer follows from the input never keeps the number of the input before: after a valid
// calculation, a lab angle beyond the maximum (12C on 197Au has none below 180, so argon on protons) marks
// every angle-dependent detector value, and a detector at distance 0 its own rate.
TEST(KinematicsCalculatorModel, ValuesThatNoLongerFollowFromTheInputAreMarked)
{
    Calculator c;
    c.start(18, 22, 10.0, "1H");
    c.model.SetSetupMode(2);
    c.model.EditChanged(mc::kLabAngleC, "1");
    const int angleDependent[] = {mc::kRateC, mc::kRateD, mc::kLabCrossSectionC, mc::kLabCrossSectionD,
                                  mc::kLabEnergyC, mc::kLabEnergyD, mc::kEntranceEnergyC, mc::kEntranceEnergyD,
                                  mc::kCmSolidAngleC, mc::kCmSolidAngleD, mc::kCmWidthC, mc::kCmWidthD};
    for (const int id : angleDependent)
        ASSERT_NE(c.text(id), "Error!") << id;

    c.model.EditChanged(mc::kLabAngleC, "2");   // beyond the 1.44 degrees argon reaches
    ASSERT_TRUE(c.model.IsVisible(mc::kBeyondMaximum));
    for (const int id : angleDependent)
        EXPECT_EQ(c.text(id), "Error!") << id;
    // What does not depend on the angle stays.
    EXPECT_NE(c.text(mc::kCmEnergyC), "Error!");
    EXPECT_NE(c.text(mc::kLabWidthC), "Error!");

    c.model.EditChanged(mc::kLabAngleC, "1");
    for (const int id : angleDependent)
        EXPECT_NE(c.text(id), "Error!") << id;
    c.model.EditChanged(mc::kDistanceC, "0");
    EXPECT_EQ(c.text(mc::kRateC), "Error!");
    EXPECT_NE(c.text(mc::kRateD), "Error!");
    EXPECT_NE(c.text(mc::kLabCrossSectionC), "Error!");
}

// A neutron source: its energy and intensity are typed in; a break-up becomes a two-body reaction and the
// break-up button is disabled until a heavy ion is chosen again.
TEST(KinematicsCalculatorModel, NeutronSourceTakesTypedEnergy)
{
    Calculator c;
    c.start(18, 22, 10.0, "12C", 3, Celement(17, 21, 17, 0));
    ASSERT_EQ(c.model.ReactionType(), kMonitorBreakUp);
    c.model.SetParticle(kMonitorNeutron);
    EXPECT_EQ(c.model.ReactionType(), kMonitorTwoBody);
    EXPECT_FALSE(c.model.IsEnabled(mc::kBreakUp));
    EXPECT_EQ(c.text(mc::kEnergyButton), "n-energy (MeV) =");
    EXPECT_EQ(c.text(mc::kBeamEnergy), "10");
    EXPECT_FALSE(c.model.IsReadOnly(mc::kBeamEnergy));
    EXPECT_EQ(c.model.A().GetN(), 1);
    c.model.EditChanged(mc::kBeamEnergy, "14.1");
    EXPECT_DOUBLE_EQ(c.settings.sourceEnergy, 14.1);
    EXPECT_DOUBLE_EQ(c.model.ReactionEnergy(), 14.1);
    EXPECT_DOUBLE_EQ(c.model.Kinematics()->GetBeamIntensity(), 1e10);
    c.model.SetParticle(kMonitorHeavyIon);
    EXPECT_TRUE(c.model.IsEnabled(mc::kBreakUp));
    EXPECT_EQ(c.model.A().GetZ(), 18);
}

// The fusion-fission beam: the compound nucleus moves with the centre of mass, so its energy per nucleon is
// the projectile's less E(CM) over the compound's mass; for a light target that is close to the
// non-relativistic E_p (m_p / m_CN)^2. It starts the calculator with its excitation energy in cell 8920.
TEST(KinematicsCalculatorModel, CompoundNucleusBeamOfAFusion)
{
    struct Case {
        const char* what;
        int Zp, Np, Zt, Nt;
        double energy;   // MeV/u
    };
    const Case cases[] = {{"48Ca + 9Be at 140 MeV/u", 20, 28, 4, 5, 140.0},
                          {"16O + 12C at 10 MeV/u", 8, 8, 6, 6, 10.0},
                          {"238U + 1H at 5 MeV/u", 92, 146, 1, 0, 5.0}};
    Calculator calc;
    const Options& options = calc.session.state().options;
    const NuclearData& data = calc.session.state().nuclear;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Celement projectile(c.Zp, c.Np, c.Zp, 0), target(c.Zt, c.Nt, c.Zt, 0);
        const double Ap = c.Zp + c.Np, At = c.Zt + c.Nt;
        // Non-relativistic E(CM) = E_lab At / (Ap + At).
        const double Ecm = c.energy * Ap * At / (Ap + At);
        const MonitorCompoundBeam compound =
            CompoundNucleusBeam(options, data, projectile, c.energy, target, Ecm, 12.5);
        EXPECT_EQ(compound.beam.GetZ(), c.Zp + c.Zt);
        EXPECT_EQ(compound.beam.GetN(), c.Np + c.Nt);
        EXPECT_DOUBLE_EQ(compound.beam.GetPps(), 100000.0);
        EXPECT_DOUBLE_EQ(compound.excitation, 12.5);
        const double expected = c.energy * (Ap / (Ap + At)) * (Ap / (Ap + At));
        EXPECT_NEAR(compound.beam.GetEnergy(), expected, 2e-3 * expected);
    }

    const MonitorCompoundBeam compound =
        CompoundNucleusBeam(options, data, Celement(20, 28, 20, 0), 140.0, Celement(4, 5, 4, 0), 1061.0, 33.3);
    calc.model.Start(compound.beam, calc.material("9Be", 1.0, kMgCm2), Celement(14, 28, 14, 0), 2,
                     compound.excitation);
    EXPECT_EQ(calc.text(mc::kExcitationA), "33.3");
    EXPECT_DOUBLE_EQ(calc.model.Excitation(0), 33.3);
    EXPECT_EQ(calc.model.ReactionType(), kMonitorBreakUp);
}

// A typed text is computed with only when it is a number: "12abc" was an angle of 12 degrees, "1e" one of
// 1 and "-" one of 0, "1e400" an angle of 0 (it reads as no number). Every setting and every value shown
// stay as they were; the cell keeps what was typed. A cleared cell is 0, as before.
TEST(KinematicsCalculatorModel, TypedTextsAreComputedWithOnlyAsNumbers)
{
    Calculator c;
    c.start(6, 6, 100.0, "12C");
    c.model.EditChanged(mc::kCmAngleC, "90");
    c.model.EditChanged(mc::kDistanceC, "100");
    const std::string labAngle = c.text(mc::kLabAngleC), width = c.text(mc::kLabWidthC);
    const double cmAngle = c.settings.fragmentCmAngle, distance = c.settings.fragmentDistance;
    for (const int cell : {mc::kCmAngleC, mc::kDistanceC, mc::kExcitationA}) {
        for (const char* text : {"12abc", "1e", "-", "1e400", "1.2.3"}) {
            SCOPED_TRACE(std::to_string(cell) + " \"" + text + "\"");
            c.model.EditChanged(cell, text);
            EXPECT_EQ(c.text(cell), text);
            EXPECT_EQ(c.settings.fragmentCmAngle, cmAngle);
            EXPECT_EQ(c.settings.fragmentDistance, distance);
            EXPECT_EQ(c.text(mc::kLabAngleC), labAngle);
            EXPECT_EQ(c.text(mc::kLabWidthC), width);
        }
        c.model.EditChanged(cell, cell == mc::kCmAngleC ? "90" : cell == mc::kDistanceC ? "100" : "0");
    }
    c.model.EditChanged(mc::kCmAngleC, " ");
    EXPECT_EQ(c.settings.fragmentCmAngle, 0.0);
}

// A value below 0 where the cell's filter has no sign (an excitation energy, an angle, a detector size) is
// refused as a text that is no number is: nothing is computed with it, and the refusal line names the
// field, the text, the range and the value that stays, until the cell takes a text again. Before, "-20" as
// the fragment's E* of 40Ar + 181Ta -> 38Cl raised Q and Ex by 20 MeV while the energies stayed those of 0,
// and a detector's R, w and h, read together, took a refused neighbour's leading number.
TEST(KinematicsCalculatorModel, NegativeValuesAreRefusedWhereTheCellHasNoSign)
{
    Calculator c;
    c.start(18, 22, 10.0, "181Ta", kMechanismTwoBody, Celement(17, 21, 17, 0));
    c.model.EditChanged(mc::kCmAngleC, "20");
    EXPECT_FALSE(c.model.IsVisible(mc::kRefusal));
    const double Q = c.model.QValue(), Ex = c.model.OptimumExcitation();
    const std::string energy = c.text(mc::kLabEnergyC), width = c.text(mc::kLabWidthC);
    const struct {
        int cell;
        const char* text;
        const char* refusal;
    } rows[] = {
        {mc::kExcitationC, "-20", "E* of Fragment \"-20\" is not accepted: type a finite number >= 0 MeV. It stays 0 MeV."},
        {mc::kExcitationA, "-0.5", "E* of Beam \"-0.5\" is not accepted: type a finite number >= 0 MeV. It stays 0 MeV."},
        {mc::kCmAngleC, "-20", "CM angle of the fragment \"-20\" is not accepted: type a finite number >= 0 deg. It "
                               "stays 20 deg."},
        {mc::kDistanceC, "-100", "Fragment detector R \"-100\" is not accepted: type a finite number >= 0 cm. It "
                                 "stays 100 cm."},
        {mc::kWidthC, "1.2.3", "Fragment detector w \"1.2.3\" is not accepted: type a finite number >= 0 cm. It "
                               "stays 1 cm."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const std::string kept = c.text(row.cell);
        c.model.EditChanged(row.cell, row.text);
        EXPECT_EQ(c.text(row.cell), row.text);   // the cell keeps what was typed
        EXPECT_TRUE(c.model.IsVisible(mc::kRefusal));
        EXPECT_EQ(c.text(mc::kRefusal), row.refusal);
        EXPECT_EQ(c.model.Excitation(0), 0.0);
        EXPECT_EQ(c.model.Excitation(2), 0.0);
        EXPECT_EQ(c.model.QValue(), Q);
        EXPECT_EQ(c.model.OptimumExcitation(), Ex);
        EXPECT_EQ(c.settings.fragmentCmAngle, 20.0);
        EXPECT_EQ(c.settings.fragmentDistance, 100.0);
        EXPECT_EQ(c.settings.fragmentWidth, 1.0);
        EXPECT_EQ(c.text(mc::kLabEnergyC), energy);
        EXPECT_EQ(c.text(mc::kLabWidthC), width);
        c.model.EditChanged(row.cell, kept);
        EXPECT_FALSE(c.model.IsVisible(mc::kRefusal));
    }

    // R refused, then h typed: the detector takes h and keeps its R.
    c.model.EditChanged(mc::kDistanceC, "-100");
    c.model.EditChanged(mc::kHeightC, "4");
    EXPECT_EQ(c.settings.fragmentHeight, 4.0);
    EXPECT_EQ(c.settings.fragmentDistance, 100.0);
    EXPECT_TRUE(c.model.IsVisible(mc::kRefusal));
    // A cell the calculator writes again holds no refused text: the particle's change writes the E* cells.
    c.model.EditChanged(mc::kDistanceC, "100");
    c.model.EditChanged(mc::kExcitationC, "-20");
    c.model.SetParticle(kMonitorNeutron);
    EXPECT_EQ(c.text(mc::kExcitationC), "0");
    EXPECT_FALSE(c.model.IsVisible(mc::kRefusal));

    // A number the cell takes is computed with: 2.5 MeV of the fragment's excitation lowers Q by as much.
    c.model.SetParticle(kMonitorHeavyIon);
    const double heavyQ = c.model.QValue();
    c.model.EditChanged(mc::kExcitationC, "2.5");
    EXPECT_DOUBLE_EQ(c.model.Excitation(2), 2.5);
    EXPECT_NEAR(c.model.QValue(), heavyQ - 2.5, 1e-9);
}
