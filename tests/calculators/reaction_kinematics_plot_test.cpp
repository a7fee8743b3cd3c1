#include "calculators/reaction_kinematics_plot.h"

#include "nucdata/Compound.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/range_energy.h"
#include "numerics/distribution2.h"
#include "numerics/units.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "two_body_reference.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace zefo;

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

Celement Nucleus(int Z, int N) { return Celement(Z, N, Z, 1); }

ReactionKinematicsArgs Elastic(const Celement& a, const Celement& b, double E)
{
    ReactionKinematicsArgs args;
    args.E = E;
    args.A = args.C = a;
    args.B = args.D = b;
    return args;
}

struct Fixture {
    test::InstalledSession session;
    Options& options() { return session.state().options; }
    ReactionKinematicsPlot build(const ReactionKinematicsArgs& args)
    {
        return BuildReactionKinematicsPlot(args, options(), session.state().nuclear);
    }
};

distribution& curve(ReactionKinematicsPlot& plot, int panel, int index)
{
    return *plot.window.panels[static_cast<std::size_t>(panel)].curves[static_cast<std::size_t>(index)];
}

}   // namespace

// 12C on 12C elastic at 100 MeV/u: the laboratory angles against an independent four-vector evaluation,
// and the relativistic opening rule of equal masses tan(theta_C) tan(theta_D) = 2 / (gamma + 1).
TEST(ReactionKinematicsPlot, ElasticEqualMassesFollowFourVectors)
{
    Fixture f;
    const Celement c12 = Nucleus(6, 6);
    ReactionKinematicsPlot plot = f.build(Elastic(c12, c12, 100.0));
    distribution& fragAngle = curve(plot, 0, 0);
    distribution& resAngle = curve(plot, 0, 1);
    ASSERT_EQ(fragAngle.GetNumberOfBins(), kReactionKinematicsBins);
    EXPECT_NEAR(fragAngle.Interpolate(90.0, 2, false), 44.251, 5e-4);
    EXPECT_NEAR(resAngle.Interpolate(90.0, 2, false), 44.251, 5e-4);

    const long double m = static_cast<long double>(c12.GetBareIonMass(CurrentNuclearData(),
                                                                      CurrentOptions().option)) * units::kAmu_MeV;
    const test::TwoBodyFrame frame = test::CentreOfMassFrame(m,
                                                             100.0L * c12.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option), m, m, m);
    const double gamma = 1.0 + 100.0 * c12.GetBareIonMass(CurrentNuclearData(),
                                                          CurrentOptions().option) / static_cast<double>(m);
    for (int i = 1; i < kReactionKinematicsBins; ++i) {
        const double thetaCm = fragAngle.GetX(i);
        const test::LabProducts lab = test::LabFromCentreOfMass(frame, m, m, thetaCm);
        ASSERT_NEAR(fragAngle.GetBin(i), static_cast<double>(lab.theta3), 1e-6) << thetaCm;
        ASSERT_NEAR(resAngle.GetBin(i), static_cast<double>(lab.theta4), 1e-6) << thetaCm;
        const double product = std::tan(fragAngle.GetBin(i) * kDeg) * std::tan(resAngle.GetBin(i) * kDeg);
        ASSERT_NEAR(product, 2.0 / (gamma + 1.0), 1e-6) << thetaCm;
    }
    EXPECT_FALSE(plot.massExcessMissing);
}

// Inverse kinematics: 40Ar on 1H keeps the argon within asin(m_p / m_Ar); plot 1's y axis ends at 1.1 times
// the larger maximum, and the lab-lab plot spans the curve's maxima.
TEST(ReactionKinematicsPlot, InverseKinematicsLimitsTheAngleRange)
{
    Fixture f;
    const Celement ar = Nucleus(18, 22), p = Nucleus(1, 0);
    ReactionKinematicsPlot plot = f.build(Elastic(ar, p, 1.0));
    const double expected = std::asin(p.GetBareIonMass(CurrentNuclearData(),
                                                       CurrentOptions().option) / ar.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option)) / kDeg;
    EXPECT_NEAR(plot.fragThetaMax, 1.4447, 1.4447e-3);
    EXPECT_NEAR(plot.fragThetaMax, expected, expected * 1e-3);
    // The proton recoil reaches 90 degrees, so the range is 1.1 x 90.
    const CurvePanel& angles = plot.window.panels[0];
    EXPECT_NEAR(angles.yMax, 1.1 * std::max(plot.fragThetaMax, plot.resThetaMax), 1e-9);
    EXPECT_LE(angles.yMax, 180.0);
    const CurvePanel& labLab = plot.window.panels[1];
    EXPECT_NEAR(labLab.xMax, 1.01 * plot.fragThetaMax + 0.1, 1e-3);
}

// The texts of a heavy-ion reaction: reaction, place, grazing angle, Q with the excitations, energy option.
TEST(ReactionKinematicsPlot, LabelsOfAHeavyIonReaction)
{
    Fixture f;
    ReactionKinematicsArgs args = Elastic(Nucleus(6, 6), Nucleus(79, 118), 50.0);
    args.exC = 4.4;
    args.place = 1;
    args.Q = -4.4;
    ReactionKinematicsPlot plot = f.build(args);
    const auto& labels = plot.window.labels;
    ASSERT_TRUE(labels[0] && labels[1] && labels[2]);
    EXPECT_NE(labels[0]->find(" => "), std::string::npos);
    EXPECT_NE(labels[0]->find(";  Reaction at the \"middle\" of the target"), std::string::npos);
    EXPECT_EQ(labels[1]->rfind("Projectile Energy at the reaction place:  50.00 MeV/u", 0), 0u) << *labels[1];
    EXPECT_NE(labels[1]->find("Grazing angle:  CMS = "), std::string::npos);
    EXPECT_NE(labels[1]->find(";  Lab = "), std::string::npos);
    EXPECT_EQ(*labels[2],
        "Q reaction : -4.40 MeV  (Excitations 0.0+0.0=>4.4+0.0);   Plotted Energy option is "
        "\"after reaction\"");
    EXPECT_EQ(plot.window.title, "Reaction's Kinematics");
    EXPECT_EQ(plot.window.panels.size(), 4u);
    EXPECT_EQ(plot.window.panels[0].title, "A_CM  &  A_lab");
    EXPECT_EQ(plot.window.panels[3].title, "A_lab  &  E_lab");
    EXPECT_TRUE(plot.window.panels[1].curveModeLocked);
    EXPECT_TRUE(plot.window.panels[3].curveModeLocked);
    EXPECT_FALSE(plot.window.panels[0].curveModeLocked);
}

// A neutron or photon beam: its own word and a bare "MeV ", no grazing angle, no reaction place.
TEST(ReactionKinematicsPlot, NeutronAndGammaBeamsHaveNoGrazingAngle)
{
    Fixture f;
    const struct {
        Celement beam;
        const char* start;
        KinematicsProjectile kind;
    } cases[] = {
        {Celement(0, 1, 0, 0), "Neutron Energy at the reaction place:  14.00 MeV ",
            KinematicsProjectile::kNeutron},
        {Celement(), "Gamma Energy at the reaction place:  14.00 MeV ", KinematicsProjectile::kGamma},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        ReactionKinematicsArgs args;
        args.E = 14.0;
        args.A = c.beam;
        args.B = Nucleus(6, 6);
        args.C = Nucleus(1, 0);
        args.D = Nucleus(5, 7);
        if (c.kind == KinematicsProjectile::kNeutron) {
            args.C = c.beam;
            args.D = args.B;
        }
        ReactionKinematicsPlot plot = f.build(args);
        EXPECT_EQ(plot.projectile, c.kind);
        ASSERT_TRUE(plot.window.labels[1]);
        EXPECT_EQ(*plot.window.labels[1], c.start);
        EXPECT_EQ(plot.window.labels[0]->find("Reaction at the"), std::string::npos);
    }
}

// A missing mass excess: one sound and one message, the curves of Q = 0 without excitations.
TEST(ReactionKinematicsPlot, MissingMassExcessIsReportedOnceAndTakenAsZero)
{
    Fixture f;
    f.options().option.Display_sound = 1;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed(hooks);
    ReactionKinematicsArgs args = Elastic(Nucleus(6, 6), Nucleus(79, 118), 50.0);
    args.exC = 3.0;
    args.exD = 2.0;
    args.Q = kQMissing;
    ReactionKinematicsPlot plot = f.build(args);
    EXPECT_TRUE(plot.massExcessMissing);
    ASSERT_EQ(hooks.sounds.size(), 1u);
    EXPECT_NE(hooks.sounds[0].path.find("laughter.wav"), std::string::npos);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "Attention!");
    EXPECT_EQ(hooks.messages[0].text,
        "Check Mass Excess of reaction's components\nQ-reaction is taken equal to 0!");
    EXPECT_EQ(plot.window.labels[2]->rfind("Q reaction : 0.00 MeV  (Excitations 0.0+0.0=>0.0+0.0)", 0), 0u);
    // Elastic without excitation: the ejectile of 12C on gold keeps its energy at 0 degrees.
    EXPECT_NEAR(curve(plot, 2, 0).GetBin(0), 50.0, 0.01);

    // A known Q: no sound, no box.
    args.Q = 0.0;
    f.build(args);
    EXPECT_EQ(hooks.sounds.size(), 1u);
    EXPECT_EQ(hooks.messages.size(), 1u);
}

// The bin count of the options is 1000 only while the kinematics are made.
TEST(ReactionKinematicsPlot, DefaultBinCountIsRestored)
{
    Fixture f;
    f.options().CurrentDistributionPoints = 64;
    ReactionKinematicsPlot plot = f.build(Elastic(Nucleus(6, 6), Nucleus(79, 118), 50.0));
    EXPECT_EQ(f.options().CurrentDistributionPoints, 64);
    EXPECT_EQ(curve(plot, 2, 1).GetNumberOfBins(), kReactionKinematicsBins);
}

// Markers only for positive half widths: the dialog's call without detectors draws none.
TEST(ReactionKinematicsPlot, MarkersOnlyForPositiveHalfWidths)
{
    Fixture f;
    ReactionKinematicsArgs args = Elastic(Nucleus(6, 6), Nucleus(79, 118), 50.0);
    ReactionKinematicsPlot none = f.build(args);
    for (const CurvePanel& panel : none.window.panels) {
        EXPECT_FALSE(panel.xMarker);
        EXPECT_FALSE(panel.yMarker);
    }
    args.cmHalfWidth = 2.0, args.cmCentre = 30.0;
    args.labHalfWidthD = 0.5, args.labAngleD = 60.0;
    args.energyHalfWidth = -1.0, args.energy = 40.0;
    ReactionKinematicsPlot some = f.build(args);
    const auto& p = some.window.panels;
    ASSERT_TRUE(p[0].xMarker);
    EXPECT_EQ(*p[0].xMarker, 30.0);
    EXPECT_EQ(p[0].xMarkerHalfWidth, 2.0);
    EXPECT_TRUE(p[2].xMarker);
    EXPECT_FALSE(p[0].yMarker);
    EXPECT_FALSE(p[1].xMarker);
    ASSERT_TRUE(p[1].yMarker);
    EXPECT_EQ(p[1].yMarkerHalfWidth, 0.5);
    EXPECT_FALSE(p[2].yMarker);
    EXPECT_FALSE(p[3].yMarker);
}

// Energies at the detectors for a reaction at the exit of the target: forward products keep their energy,
// backward ones cross the whole thickness over |cos|.
TEST(ReactionKinematicsPlot, EnergiesAtTheDetectorsFromTheExitOfTheTarget)
{
    Fixture f;
    const Compound gold(LayerDefaults{}, 79, 20.0, 1);
    ASSERT_GT(gold.GetThicknessUnit3(), 0.0);
    ReactionKinematicsArgs args = Elastic(Nucleus(2, 2), Nucleus(79, 118), 5.0);
    ReactionKinematicsPlot after = f.build(args);
    args.target = &gold;
    args.place = 2;
    args.energyOption = 1;
    ReactionKinematicsPlot detectors = f.build(args);
    EXPECT_NE(detectors.window.labels[2]->find("\"before entrance of detectors\""), std::string::npos);
    distribution& angles = curve(after, 0, 0);
    distribution& plain = curve(after, 2, 0);
    distribution& crossed = curve(detectors, 2, 0);
    Session& s = f.session.state();
    int backward = 0;
    for (int i = 0; i <= kReactionKinematicsBins; i += 50) {
        const double lab = angles.GetBin(i);
        SCOPED_TRACE(lab);
        if (lab < 90.0) {
            EXPECT_DOUBLE_EQ(crossed.GetBin(i), plain.GetBin(i));
            continue;
        }
        const double c = std::fabs(std::cos(lab * kDeg));
        const double expected = EnergyAfterMaterial(
            s.options, s.nuclear, args.C, plain.GetBin(i), gold, gold.GetThicknessUnit3() / c);
        EXPECT_NEAR(crossed.GetBin(i), expected, expected * 1e-12);
        EXPECT_LT(crossed.GetBin(i), plain.GetBin(i));
        ++backward;
    }
    EXPECT_GT(backward, 0);
}

// The blanks of an axis title take the name from the tenth character on; a long name runs over the rest.
TEST(ReactionKinematicsPlot, AxisTitleTakesTheNameOverItsBlanks)
{
    EXPECT_EQ(TitleWithName("Angle of         [CMS-deg]", "12C"), "Angle of 12C     [CMS-deg]");
    EXPECT_EQ(TitleWithName("Angle of        [Lab-deg]", "197Au"), "Angle of 197Au  [Lab-deg]");
    EXPECT_EQ(TitleWithName("Angle of ", "n"), "Angle of n");
}
