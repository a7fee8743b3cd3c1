/*
 * Draws random two-body events and checks the plotted pair and the code returned for each draw
 * against axes, gates and kinematic curves. A ReactionCinematiqueDistribution describes the
 * reaction, a settings record chooses the plot kind and the detector and target modes, and
 * MonteCarloFissionPlot is built from both. Draw then calls NextEvent repeatedly and tallies the
 * outcome. Each test installs a session first, because the reactions are built from the nuclear
 * data and options in force. Fixed seeds make the runs repeatable.
 */
#include "reactions/fission/MonteCarloFissionPlot.h"

#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "numerics/distribution.h"
#include "numerics/random_numbers.h"
#include "numerics/units.h"
#include "options/Options.h"
#include "options/s_option.h"
#include "support/installed_session.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

using namespace zefo;

namespace {

// Radians per degree. Multiplying by 1000 as well gives the mrad of the angle axes: 30 degrees
// become about 523.6 mrad.
constexpr double kDeg = std::numbers::pi / 180.0;

// A function rather than a constant, so the nucleus is created inside the calling test and not at
// program start.
Celement Argon40() { return Celement(18, 22, 18, 1); }
Celement Beryllium9() { return Celement(4, 5, 4, 1); }

// 40Ar + 9Be -> 40Ar + 9Be at 50 MeV/u (inverse kinematics: the argon stays within about 13 degrees).
ReactionCinematiqueDistribution ArgonOnBeryllium(const Compound& target, double argonExcitation = 0.0)
{
    // Reads the data in force, so a session must be installed before the call. The excitation
    // argument belongs to the first product, the argon; the beryllium stays at 0.
    return ReactionCinematiqueDistribution(CurrentNuclearData(), CurrentOptions().option, 50.0, Argon40(),
                                           target, Argon40(), Beryllium9(), 0.0, 0.0,
                                           argonExcitation, 0.0, false, 256);
}

Compound BerylliumTarget(double thickness_mgcm2) { return Compound(LayerDefaults{}, 4, thickness_mgcm2, 3); }

// Outcome of a series of draws. The limits start inverted, so the first accepted event sets both
// ends, and they stay inverted if no event is accepted.
struct EventTally {
    std::map<int, int> codes;   // code -> count
    double xLow = 1e300, xHigh = -1e300, yLow = 1e300, yHigh = -1e300;
};

// Counts every code but lets only accepted events widen the limits. The generator is advanced in
// place, so successive calls with the same one continue its sequence.
EventTally Draw(MonteCarloFissionPlot& plot, RandomGenerator& gen, const s_option& option, int events,
         void (*check)(double, double) = nullptr)
{
    EventTally run;
    for (int i = 0; i < events; ++i) {
        // Reset for each event, so that a pair from an earlier draw cannot be taken for a new one.
        double x = -1.0, y = -1.0;
        const int code = plot.NextEvent(gen, option, &x, &y);
        ++run.codes[code];
        if (code != MonteCarloFissionPlot::kAccepted)
            continue;
        run.xLow = std::min(run.xLow, x);
        run.xHigh = std::max(run.xHigh, x);
        run.yLow = std::min(run.yLow, y);
        run.yHigh = std::max(run.yHigh, y);
        // The check is optional. An ASSERT inside it leaves only the check itself: the failure is
        // recorded and the drawing goes on.
        if (check)
            check(x, y);
    }
    return run;
}

} // namespace

TEST(MonteCarloFissionPlot, DefaultSettingsAcceptEveryEventInsideTheAxesOfEachKind)
{
    test::InstalledSession state;
    Session& s = state.state();
    const s_option& option = state.state().options.option;
    for (int kind = 0; kind <= 11; ++kind) {
        SCOPED_TRACE(kind);
        s_kinematics_plot_settings settings;
        settings.plotKind = kind;
        MonteCarloFissionPlot plot(s.options, s.nuclear,
                                   ArgonOnBeryllium(BerylliumTarget(100.0)), settings, 50.0, nullptr);
        // A strict order of the limits gives the range checks below a real interval to test.
        ASSERT_LT(plot.xMin, plot.xMax);
        ASSERT_LT(plot.yMin, plot.yMax);
        RandomGenerator gen(4711 + kind);
        const EventTally run = Draw(plot, gen, option, 2000);
        // One single code, together with the next line, means that all 2000 events were accepted.
        // Stopping here on failure also protects the use of begin().
        ASSERT_EQ(run.codes.size(), 1u);
        EXPECT_EQ(run.codes.begin()->first, MonteCarloFissionPlot::kAccepted);
        EXPECT_GE(run.xLow, plot.xMin);
        EXPECT_LE(run.xHigh, plot.xMax);
        EXPECT_GE(run.yLow, plot.yMin);
        EXPECT_LE(run.yHigh, plot.yMax);
    }
    // A plot that is not ready gives -1 and zeros.
    MonteCarloFissionPlot plot(s.options, s.nuclear,
                               ArgonOnBeryllium(BerylliumTarget(100.0)), {}, 50.0, nullptr);
    // Switched off by hand. The values of 5 given to x and y beforehand show that NextEvent itself
    // writes the zeros.
    plot.ready = false;
    RandomGenerator gen(1);
    double x = 5.0, y = 5.0;
    EXPECT_EQ(plot.NextEvent(gen, option, &x, &y), MonteCarloFissionPlot::kNotReady);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
}

TEST(MonteCarloFissionPlot, EventsLieOnTheTwoBodyLocus)
{
    test::InstalledSession state;
    Session& s = state.state();
    const s_option& option = state.state().options.option;
    // Kind 6: energy on x, polar angle (mrad) on y; without resolutions the pair is the kinematic curve
    // of the forward branch or the backward one.
    s_kinematics_plot_settings settings;
    settings.plotKind = 6;
    MonteCarloFissionPlot plot(s.options, s.nuclear,
                               ArgonOnBeryllium(BerylliumTarget(100.0)), settings, 50.0, nullptr);
    // A second object with the same arguments supplies the expected energies, so they are not read
    // back from the plot under test.
    ReactionCinematiqueDistribution reference = ArgonOnBeryllium(BerylliumTarget(100.0));
    RandomGenerator gen(99);
    for (int i = 0; i < 500; ++i) {
        double E = 0.0, theta = 0.0;
        ASSERT_EQ(plot.NextEvent(gen, option, &E, &theta), 1);
        // From mrad through radians to degrees: 200 mrad is 0.2 rad, or about 11.5 degrees.
        const double thetaDeg = theta / 1000.0 / kDeg;
        if (thetaDeg > 0.97 * reference.fragThetaMax)
            continue;   // the two branches meet there: the inverse look-up is poorly conditioned
        // The argon is heavier than its target, so a laboratory angle below the maximum belongs to
        // two energies. The last argument selects the branch, 0 for forward and 1 for backward.
        const double forward = reference.EnergyAtLabAngle(thetaDeg, 0, 0);
        const double backward = reference.EnergyAtLabAngle(thetaDeg, 0, 1);
        // The event does not tell its branch, so the nearer energy counts. The limit below is
        // relative: 0.1 at an energy of 50.
        const double off = std::min(std::fabs(E - forward), std::fabs(E - backward));
        ASSERT_LT(off, 0.002 * E) << "theta " << thetaDeg << " E " << E;
    }
    // Kind 10: the partner's polar angle on x, the azimuth in degrees on y.
    settings.plotKind = 10;
    MonteCarloFissionPlot partner(s.options, s.nuclear,
                                  ArgonOnBeryllium(BerylliumTarget(100.0)), settings, 50.0, nullptr);
    const EventTally run = Draw(partner, gen, option, 3000);
    EXPECT_GE(run.xLow, 0.0);
    EXPECT_LE(run.xHigh, 90.0);   // the recoil of elastic scattering never goes backward
    // The azimuth must fill nearly the whole turn and is counted from 0 up to 360, not from -180
    // to 180.
    EXPECT_LT(run.yLow, 10.0);
    EXPECT_GT(run.yHigh, 350.0);
    EXPECT_LT(run.yHigh, 360.0);
    // Kind 7: the fragment energy on x, theta x on y.
    settings.plotKind = 7;
    MonteCarloFissionPlot seven(s.options, s.nuclear,
                                ArgonOnBeryllium(BerylliumTarget(100.0)), settings, 50.0, nullptr);
    EXPECT_EQ(seven.xMin, plot.xMin);
    // Theta x has a sign, so its axis starts at minus the upper limit of the polar angle in the
    // kind 6 plot.
    EXPECT_EQ(seven.yMin, -plot.yMax);
}

// Starts from a base that lets everything through and tightens one condition at a time, so each
// rejection code can be traced to its cause.
TEST(MonteCarloFissionPlot, DetectorGatesAndEnergyWindowReject)
{
    test::InstalledSession state;
    Session& s = state.state();
    const s_option& option = state.state().options.option;
    s_kinematics_plot_settings base;
    base.detectorMode = 1;
    base.plotKind = 2;   // theta x, theta y
    base.energyResolutionNoTarget = 0.0;
    base.energyWindowCentre = 48.0;
    // 1000 % of 48 reaches 480 to either side, so the window shuts out nothing until a row narrows
    // it. At 5 % it runs from 45.6 to 50.4.
    base.energyWindowPercent = 1000.0;

    struct Row {
        const char* what;
        int gateShape;
        double acceptance, windowPercent;
        int rejection;   // 0: everything accepted
    };
    const Row rows[] = {
        {"wide open gate and 1000 % window", 1, 3000.0, 1000.0, 0},
        {"narrow rectangle", 1, 40.0, 1000.0, MonteCarloFissionPlot::kOutsideGateX},
        {"narrow ellipse", 0, 40.0, 1000.0, MonteCarloFissionPlot::kOutsideEllipse},
        {"5 % window", 1, 3000.0, 5.0, MonteCarloFissionPlot::kOutsideEnergyWindow},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        s_kinematics_plot_settings settings = base;
        settings.gateShape = row.gateShape;
        settings.acceptanceX = settings.acceptanceY = row.acceptance;
        // Without a spread the gate edges are sharp, which allows the exact limits demanded below.
        settings.acceptanceXSpread = settings.acceptanceYSpread = 0.0;
        settings.energyWindowPercent = row.windowPercent;
        MonteCarloFissionPlot plot(s.options, s.nuclear,
                                   ArgonOnBeryllium(BerylliumTarget(100.0)), settings, 50.0, nullptr);
        RandomGenerator gen(2026);
        const EventTally run = Draw(plot, gen, option, 4000);
        // at() throws if no event was accepted, so a gate that rejects everything fails the test
        // here.
        EXPECT_GT(run.codes.at(1), 0);
        if (row.rejection == 0) {
            EXPECT_EQ(run.codes.size(), 1u);
            continue;
        }
        EXPECT_GT(run.codes.count(row.rejection), 0u);
        // The rectangle reports x and y under separate codes, so both must occur. The ellipse has
        // one code for the pair.
        if (row.rejection == MonteCarloFissionPlot::kOutsideGateX) {
            EXPECT_GT(run.codes.count(MonteCarloFissionPlot::kOutsideGateY), 0u);
            // The larger of the two is the greatest distance from zero: limits of -39 and 38 give
            // 39, within the acceptance of 40.
            EXPECT_LE(std::max(-run.xLow, run.xHigh), row.acceptance);
            EXPECT_LE(std::max(-run.yLow, run.yHigh), row.acceptance);
        }
    }
    // The ellipse keeps (x/a)^2 + (y/a)^2 <= 1 and the window keeps the energies within 5 %.
    s_kinematics_plot_settings ellipse = base;
    ellipse.gateShape = 0;
    ellipse.acceptanceX = ellipse.acceptanceY = 40.0;
    ellipse.acceptanceXSpread = ellipse.acceptanceYSpread = 0.0;
    MonteCarloFissionPlot e(s.options, s.nuclear,
                            ArgonOnBeryllium(BerylliumTarget(100.0)), ellipse, 50.0, nullptr);
    RandomGenerator gen(7);
    // The lambda is passed as a plain function pointer and cannot capture, so the semi-axis of 40
    // is repeated in it. The factor with 1e-12 leaves room for rounding.
    Draw(e, gen, option, 2000,
         [](double x, double y) { ASSERT_LE(x * x + y * y, 40.0 * 40.0 * (1 + 1e-12)); });
    s_kinematics_plot_settings window = base;
    // Kind 7 puts the energy on x, where the check below can read it.
    window.plotKind = 7;
    window.energyWindowPercent = 5.0;
    MonteCarloFissionPlot w(s.options, s.nuclear,
                            ArgonOnBeryllium(BerylliumTarget(100.0)), window, 50.0, nullptr);
    Draw(w, gen, option, 2000, [](double E, double) {
        ASSERT_GE(E, 0.95 * 48.0);
        ASSERT_LE(E, 1.05 * 48.0);
    });
    // A window without a centre is not applied (it would shut out everything).
    window.energyWindowCentre = 0.0;
    MonteCarloFissionPlot open(s.options, s.nuclear,
                               ArgonOnBeryllium(BerylliumTarget(100.0)), window, 50.0, nullptr);
    // With 5 % around a centre of 0 the window would shrink to a single point, yet every event has
    // to pass.
    EXPECT_EQ(Draw(open, gen, option, 500).codes.size(), 1u);
}

TEST(MonteCarloFissionPlot, TargetModeLosesEnergyAtARandomDepth)
{
    test::InstalledSession state;
    Session& s = state.state();
    const s_option& option = state.state().options.option;
    s_kinematics_plot_settings settings;
    settings.plotKind = 7;
    settings.targetMode = 1;
    // Without detector mode there is no target mode.
    MonteCarloFissionPlot off(s.options, s.nuclear,
                              ArgonOnBeryllium(BerylliumTarget(1000.0)), settings, 50.0, nullptr);
    // Settings() returns the values in effect, not those asked for: the requested 1 reads back as
    // 0.
    EXPECT_EQ(off.Settings().targetMode, 0);
    // Nor without a target material.
    settings.detectorMode = 1;
    // The target is given as a bare nucleus instead of a Compound, so there is no layer in which
    // energy could be lost.
    const ReactionCinematiqueDistribution withoutMaterial(CurrentNuclearData(), CurrentOptions().option,
                                                          50.0, Argon40(), Beryllium9(), Argon40(),
                                                          Beryllium9(), 0, 0, 0, 0, false, CurrentOptions().CurrentDistributionPoints);
    MonteCarloFissionPlot bare(s.options, s.nuclear, withoutMaterial, settings, 50.0, nullptr);
    EXPECT_EQ(bare.Settings().targetMode, 0);

    // 1 mg/cm2 serves as the reference with almost no energy loss, against which the 200 mg/cm2
    // target is compared.
    MonteCarloFissionPlot thin(s.options, s.nuclear,
                               ArgonOnBeryllium(BerylliumTarget(1.0)), settings, 50.0, nullptr);
    MonteCarloFissionPlot thick(s.options, s.nuclear,
                                ArgonOnBeryllium(BerylliumTarget(200.0)), settings, 50.0, nullptr);
    ASSERT_EQ(thick.Settings().targetMode, 1);
    // The thick target widens the energy axis downwards.
    EXPECT_LT(thick.xMin, thin.xMin - 5.0);
    RandomGenerator gen(31);
    const EventTally thinRun = Draw(thin, gen, option, 2000);
    const EventTally thickRun = Draw(thick, gen, option, 2000);
    // Only the thin target has to accept every event. For the thick one the limits of the accepted
    // events are checked, and they must reach clearly lower energies.
    EXPECT_EQ(thinRun.codes.size(), 1u);
    EXPECT_GE(thickRun.xLow, thick.xMin);
    EXPECT_LE(thickRun.xHigh, thick.xMax);
    EXPECT_LT(thickRun.xLow, thinRun.xLow - 3.0);

    // A target that stops the beam before most reaction depths: -2, or the fragment does not leave it.
    MonteCarloFissionPlot stopping(s.options, s.nuclear,
                                   ArgonOnBeryllium(BerylliumTarget(1000.0)), settings, 50.0, nullptr);
    const EventTally stopped = Draw(stopping, gen, option, 2000);
    // Both ways of stopping must occur: the beam before the reaction depth, and the fragment on
    // its way out.
    EXPECT_GT(stopped.codes.count(MonteCarloFissionPlot::kBeamStopped), 0u);
    EXPECT_GT(stopped.codes.count(MonteCarloFissionPlot::kFragmentStopped), 0u);
}

TEST(MonteCarloFissionPlot, BackwardFragmentsInTargetModeAreRejected)
{
    test::InstalledSession state;
    Session& s = state.state();
    const s_option& option = state.state().options.option;
    // Normal kinematics: protons on gold scatter backwards too.
    const Compound gold(LayerDefaults{}, 79, 10.0, 3);
    const Celement proton(1, 0, 1, 1), au(79, 118, 79, 1);
    s_kinematics_plot_settings settings;
    settings.detectorMode = 1;
    settings.targetMode = 1;
    // The projectile is much lighter than the target, so fragments can leave at more than 90
    // degrees, which the argon reaction above cannot produce.
    const ReactionCinematiqueDistribution scattering(CurrentNuclearData(), CurrentOptions().option, 30.0,
                                                     proton, gold, proton, au, 0, 0, 0, 0, false, CurrentOptions().CurrentDistributionPoints);
    MonteCarloFissionPlot plot(s.options, s.nuclear, scattering, settings, 30.0, nullptr);
    RandomGenerator gen(5);
    // Not const, because operator[] on a map inserts a zero for a code that never occurred; the
    // comparison below then fails instead of throwing.
    EventTally run = Draw(plot, gen, option, 2000);
    EXPECT_GT(run.codes[MonteCarloFissionPlot::kBackwardInTarget], 300);
    EXPECT_GT(run.codes[MonteCarloFissionPlot::kAccepted], 300);
}

TEST(MonteCarloFissionPlot, CentreOfMassAnglesComeFromTheGivenDistribution)
{
    test::InstalledSession state;
    Session& s = state.state();
    const s_option& option = state.state().options.option;
    // A narrow peak at 30 degrees in the centre of mass: every event sits at the laboratory angle of 30.
    distribution peak(29.0, 31.0, 64);
    // The peak is far narrower than the 2 % tolerance used below, so the spread in angle hardly
    // counts.
    peak.SetGaussRange(29.0, 31.0, 30.0, 0.1);
    s_kinematics_plot_settings settings;
    settings.plotKind = 6;
    MonteCarloFissionPlot plot(s.options, s.nuclear,
                               ArgonOnBeryllium(BerylliumTarget(100.0)), settings, 50.0, &peak);
    // A distribution was passed in, so the plot must have a sampler for it.
    ASSERT_NE(plot.Sampler(), nullptr);
    ReactionCinematiqueDistribution reference = ArgonOnBeryllium(BerylliumTarget(100.0));
    // Value() turns the centre-of-mass angle of 30 degrees into the laboratory angle in degrees,
    // and the factors bring it to the mrad of the kind 6 axis.
    const double expected = reference.Value(30.0, 0) * kDeg * 1000.0;
    RandomGenerator gen(77);
    const EventTally run = Draw(plot, gen, option, 1000);
    // Testing the lowest and the highest value together holds all accepted events within 2 %.
    EXPECT_NEAR(run.yLow, expected, 0.02 * expected);
    EXPECT_NEAR(run.yHigh, expected, 0.02 * expected);
}

TEST(MonteCarloFissionPlot, ExcitationEnergiesAreSmearedWithTheFissionSetting)
{
    test::InstalledSession state;
    Session& s = state.state();
    // A copy, because the smearing is changed below while the session's options stay as they are.
    // NextEvent receives the options with each call, so one plot serves both settings.
    s_option option = state.state().options.option;
    // Nearly fixing the angle takes away most of its share in the energy spread, which leaves the
    // excitation smearing to dominate.
    distribution peak(29.0, 31.0, 64);
    peak.SetGaussRange(29.0, 31.0, 30.0, 0.05);
    s_kinematics_plot_settings settings;
    settings.plotKind = 7;
    settings.beamEnergySpread = 1e-9;   // enters the per-event beam step without widening anything
    MonteCarloFissionPlot plot(s.options, s.nuclear,
                               ArgonOnBeryllium(BerylliumTarget(100.0), 20.0), settings, 50.0, &peak);
    // The excitations come from the reaction passed in, not from the settings record, where this
    // test never sets them.
    EXPECT_EQ(plot.Settings().excitation1, 20.0);
    EXPECT_EQ(plot.Settings().excitation2, 0.0);
    // Full range of the accepted energies for a given smearing. Both calls start from the same
    // seed, so the difference between them comes from sigma and not from another random sequence.
    const auto width = [&](double sigma) {
        option.Fission_FisEXsigma = sigma;
        RandomGenerator gen(3);
        const EventTally run = Draw(plot, gen, option, 2000);
        return run.xHigh - run.xLow;
    };
    const double fixed = width(0.0);
    const double smeared = width(5.5);
    EXPECT_GT(smeared, 5.0 * fixed);
}

TEST(MonteCarloFissionPlot, FissionOfAMovingNucleusGivesARingAroundTheNinetyDegreeVelocity)
{
    test::InstalledSession state;
    Session& s = state.state();
    const s_option& option = state.state().options.option;
    // 238U at 10 MeV/u splitting into 132Sn and 106Mo: isotropic in the moving frame, so vz - vz(90 deg)
    // against vx is a ring of the fragment's velocity there (nearly a circle at beta = 0.15).
    const Celement uranium(92, 146, 92, 1), tin(50, 82, 50, 1), molybdenum(42, 64, 42, 1);
    // The fragments share out all the nucleons, 50 + 42 = 92 protons and 82 + 64 = 146 neutrons.
    // The flag before the point count is true here and false for the scattering reactions above.
    const ReactionCinematiqueDistribution fission(CurrentNuclearData(), CurrentOptions().option, 10.0,
                                                  uranium, Celement(6, 6, 6, 1), tin, molybdenum, 0.0,
                                                  0.0, 0.0, 0.0, true, 256);
    // Beta times the speed of light, about 30 cm/ns: 1.1 cm/ns corresponds to a beta near 0.037.
    const double vCm = static_cast<double>(fission.EjectileCM().beta) * units::kSpeedOfLight_cmns;
    // The tolerances below scale with this velocity, so a value near zero would make them
    // meaningless.
    ASSERT_GT(vCm, 0.5);   // about 1.1 cm/ns for 132Sn
    s_kinematics_plot_settings settings;
    settings.plotKind = 9;
    MonteCarloFissionPlot plot(s.options, s.nuclear, fission, settings, 10.0, nullptr);
    RandomGenerator gen(238);
    const EventTally ring = Draw(plot, gen, option, 4000);
    // The centre is already subtracted from x, so forward and backward fragments lie at about plus
    // and minus the same velocity. All four extremes are needed to show a ring and not just an
    // arc.
    EXPECT_NEAR(ring.xHigh, vCm, 0.05 * vCm);    // forward
    EXPECT_NEAR(-ring.xLow, vCm, 0.05 * vCm);    // backward
    EXPECT_NEAR(ring.yHigh, vCm, 0.05 * vCm);    // sideways
    EXPECT_NEAR(-ring.yLow, vCm, 0.05 * vCm);
    EXPECT_GE(ring.xLow, plot.xMin);
    EXPECT_LE(ring.xHigh, plot.xMax);
}
