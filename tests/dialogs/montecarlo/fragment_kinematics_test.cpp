// The fragment scatter plot against the exact two-body kinematics worked out here on their own: the
// reaction goes through the plot dialog as the kinematics calculator hands it over, the event source is
// made as the plot window makes it, and every event must lie where the relativistic two-body kinematics
// put the fragment (energies per nucleon over all centre-of-mass angles, the largest laboratory angle, the
// velocities), with the centre-of-mass angle isotropic; the expected final fragment adds the dialog's
// broadening and nothing else; the dialog's TKE is the decay energy of the fragments.
#include "dialogs/montecarlo/fragment_plot_model.h"

#include "dialogs/montecarlo/exact_two_body.h"

#include "base/number_text.h"
#include "nucdata/Celement.h"
#include "nucdata/nuclear_data_in_force.h"
#include "numerics/distribution.h"
#include "numerics/random_numbers.h"
#include "options/Options.h"
#include "options/kinematics_plot_settings.h"
#include "options/options_in_force.h"
#include "platform/user_hooks.h"
#include "reactions/evaporation/level_density.h"
#include "reactions/fission/MonteCarloFissionPlot.h"
#include "reactions/kinematics/ReactionCinematiqueDistribution.h"
#include "reactions/kinematics/momentum_width.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

using namespace zefo;
using M = FragmentPlotModel;

namespace {

using test::ExactTwoBody;
using test::kAmu;
using test::kC_cmns;
using test::kPi;

struct ReactionRow {
    const char* what;
    Celement projectile, target, ejectile, residue;
    double energy_MeVu;
    double eC, eD;        // excitation energies of the products, MeV
    bool decay;
    int mode;             // the calculator's reaction mode: 2 the break-up of the projectile
};

const ReactionRow kReactions[] = {
    {"238U -> 132Sn* + 106Mo* at 50 MeV/u", Celement(92, 146, 92, 0), Celement(6, 6, 6, 0),
     Celement(50, 82, 50, 0), Celement(42, 64, 42, 0), 50.0, 20.0, 15.0, true, 2},
    {"238U -> 132Sn + 106Mo at 0.5 MeV/u: slower than the fragments in the moving frame",
     Celement(92, 146, 92, 0), Celement(6, 6, 6, 0), Celement(50, 82, 50, 0), Celement(42, 64, 42, 0), 0.5,
     0.0, 0.0, true, 2},
    {"48Ca + 9Be -> 42S + 15O at 140 MeV/u", Celement(20, 28, 20, 0), Celement(4, 5, 4, 0),
     Celement(16, 26, 16, 0), Celement(8, 7, 8, 0), 140.0, 0.0, 0.0, false, 0},
    {"12C + 197Au -> 12C* + 197Au at 30 MeV/u: the ejectile scatters backwards", Celement(6, 6, 6, 0),
     Celement(79, 118, 79, 0), Celement(6, 6, 6, 0), Celement(79, 118, 79, 0), 30.0, 4.44, 0.0, false, 0},
};

class FragmentKinematicsTest : public ::testing::Test {
protected:
    test::InstalledSession installed;
    Session& session = installed.state();
    ScriptedUserHooks hooks;
    ScopedUserHooks scoped{hooks};

    double mass_u(const Celement& nucleus)
    {
        return nucleus.GetBareIonMass(session.nuclear, session.options.option);
    }

    ExactTwoBody exact(const ReactionRow& r)
    {
        return test::ExactReaction(session, r.projectile, r.target, r.ejectile, r.residue, r.energy_MeVu,
                                   r.eC, r.eD, r.decay);
    }

    // The calculator's record as it hands it over (filled at the beam energy), taken through the dialog with
    // the excitations it was given, plotting the excited or the expected final fragment in plane `kind`.
    std::unique_ptr<ReactionCinematiqueDistribution> throughDialog(const ReactionRow& r, int kind, bool final,
                                                                   s_kinematics_plot_settings& options)
    {
        auto k = std::make_unique<ReactionCinematiqueDistribution>(
            CurrentNuclearData(), CurrentOptions().option, r.energy_MeVu, r.projectile, r.target, r.ejectile,
            r.residue, 0.0, 0.0, r.eC, r.eD, r.decay, CurrentOptions().CurrentDistributionPoints);
        k->Fill(r.energy_MeVu);
        M m(FissionScanContext{session.options, session.nuclear}, options, *k, r.what, r.mode, 0);
        m.SetupWindow();
        m.Click(M::kFirstPlotRadio + kind);
        m.Click(final ? M::kPlotFinal : M::kPlotExcited);
        if (m.Control(M::kTkeManual).enabled)
            m.Click(M::kTkeManual);
        m.Ok();
        return k;
    }
};

struct Cloud {
    std::vector<double> x, y;
    int rejected = 0;
};

Cloud draw(MonteCarloFissionPlot& plot, const s_option& option, int events, unsigned seed)
{
    RandomGenerator gen(seed);
    Cloud c;
    for (int i = 0; i < events; ++i) {
        double x = 0, y = 0;
        if (plot.NextEvent(gen, option, &x, &y) != MonteCarloFissionPlot::kAccepted) {
            ++c.rejected;
            continue;
        }
        c.x.push_back(x);
        c.y.push_back(y);
    }
    return c;
}

} // namespace

// The plotted fragment excited (the acceptances and resolutions do not apply): every event on the exact
// locus, over the whole range of energies, angles and velocities, inside the window's frame, with the
// centre-of-mass angle and the azimuth uniform.
TEST_F(FragmentKinematicsTest, ExcitedFragmentEventsFollowTheExactKinematics)
{
    constexpr int kEvents = 20000;
    for (const ReactionRow& r : kReactions) {
        SCOPED_TRACE(r.what);
        const ExactTwoBody t = exact(r);
        const ExactTwoBody::Lab forward = t.at(1.0L), backward = t.at(-1.0L);
        const double Emin = static_cast<double>(backward.TperA), Emax = static_cast<double>(forward.TperA);
        const double thetaMax = static_cast<double>(t.thetaMax_mrad());
        // How close 20000 events come to a product's largest angle: at a maximum below 180 degrees the
        // angle stands still against the centre-of-mass angle and many events crowd there; at 180 degrees
        // (a product faster in the centre of mass than the centre of mass itself) the solid angle vanishes.
        const auto reached = [&t](bool residue) { return t.thetaMax_mrad(residue) < 3000.0L ? 0.99 : 0.9; };
        const auto plotOf = [&](int kind, s_kinematics_plot_settings& options) {
            auto k = throughDialog(r, kind, false, options);
            EXPECT_DOUBLE_EQ(k->Ejectile().GetKineticEnergy(), r.eC);
            EXPECT_DOUBLE_EQ(k->Residue().GetKineticEnergy(), r.eD);
            return std::make_unique<MonteCarloFissionPlot>(session.options, session.nuclear, *k, options,
                                                           r.energy_MeVu, nullptr);
        };

        {   // Kind 6, E && A: the polar angle is the exact one of the energy's centre-of-mass angle.
            s_kinematics_plot_settings options;
            auto plot = plotOf(6, options);
            const Cloud c = draw(*plot, session.options.option, kEvents, 6);
            ASSERT_EQ(c.rejected, 0);
            std::vector<int> cosineBins(20, 0);
            for (std::size_t i = 0; i < c.x.size(); ++i) {
                ASSERT_GE(c.x[i], Emin * (1 - 1e-12));
                ASSERT_LE(c.x[i], Emax * (1 + 1e-12));
                const long double cosine = std::clamp(t.cosineOfEnergy(c.x[i]), -1.0L, 1.0L);
                ASSERT_NEAR(c.y[i], static_cast<double>(t.at(cosine).theta_mrad), 1e-6 * thetaMax)
                    << "E " << c.x[i];
                ++cosineBins[std::min(19, static_cast<int>((cosine + 1.0L) * 10.0L))];
            }
            const auto [eLow, eHigh] = std::minmax_element(c.x.begin(), c.x.end());
            const auto yHigh = std::max_element(c.y.begin(), c.y.end());
            // The extremes are reached: 20000 uniform cosines come within 1e-3 of either end.
            EXPECT_NEAR(*eLow, Emin, 2e-3 * (Emax - Emin));
            EXPECT_NEAR(*eHigh, Emax, 2e-3 * (Emax - Emin));
            EXPECT_GT(*yHigh, reached(false) * thetaMax);
            EXPECT_LE(*yHigh, thetaMax * (1 + 1e-9));
            EXPECT_LE(plot->xMin, Emin);
            EXPECT_GE(plot->xMax, Emax);
            EXPECT_LE(plot->yMin, 0.0);
            EXPECT_GE(plot->yMax, thetaMax);
            // Isotropic: the cosine of the centre-of-mass angle is uniform. Chi-square of 20 bins, 19
            // degrees of freedom: 43.8 is its 0.1 % point.
            const double expected = static_cast<double>(c.x.size()) / 20.0;
            double chi2 = 0.0;
            for (const int n : cosineBins)
                chi2 += (n - expected) * (n - expected) / expected;
            EXPECT_LT(chi2, 43.8);
        }
        {   // Kind 0, Vz && Vx: the longitudinal and transverse velocities over their exact ranges. The plot
            // takes a velocity from the energy per nucleon at 931.494061 MeV per u, which leaves out the
            // excitation's share of the rest energy (20 MeV in 132Sn: 7e-5 of the velocity): 3e-4 allows it.
            s_kinematics_plot_settings options;
            auto plot = plotOf(0, options);
            const Cloud c = draw(*plot, session.options.option, kEvents, 0);
            const double vzLow = static_cast<double>(backward.vz_cmns);
            const double vzHigh = static_cast<double>(forward.vz_cmns);
            const double vt = static_cast<double>(t.vtMax_cmns());
            const double tolerance = 3e-4 * std::max(std::fabs(vzLow), std::fabs(vzHigh));
            const auto [vzMin, vzMax] = std::minmax_element(c.x.begin(), c.x.end());
            const auto [vxMin, vxMax] = std::minmax_element(c.y.begin(), c.y.end());
            EXPECT_GE(*vzMin, vzLow - tolerance);
            EXPECT_LE(*vzMax, vzHigh + tolerance);
            EXPECT_NEAR(*vzMin, vzLow, 2e-3 * (vzHigh - vzLow));
            EXPECT_NEAR(*vzMax, vzHigh, 2e-3 * (vzHigh - vzLow));
            EXPECT_LE(*vxMax, vt + tolerance);
            EXPECT_GE(*vxMin, -vt - tolerance);
            EXPECT_GT(*vxMax, 0.99 * vt);
            EXPECT_LT(*vxMin, -0.99 * vt);
            EXPECT_LE(plot->xMin, vzLow);
            EXPECT_GE(plot->xMax, vzHigh);
            EXPECT_GE(plot->yMax, vt);
        }
        {   // Kind 9, Vz && Vx (CM): vz less the velocity of the centre of mass (that of a fragment at 90
            // degrees there).
            s_kinematics_plot_settings options;
            auto plot = plotOf(9, options);
            const Cloud c = draw(*plot, session.options.option, kEvents, 9);
            const double vCm = static_cast<double>(t.beta * kC_cmns);
            const double low = static_cast<double>(backward.vz_cmns) - vCm;
            const double high = static_cast<double>(forward.vz_cmns) - vCm;
            const auto [xLow, xHigh] = std::minmax_element(c.x.begin(), c.x.end());
            const double tolerance = 3e-4 * static_cast<double>(forward.vz_cmns);   // as for kind 0
            EXPECT_GE(*xLow, low - tolerance);
            EXPECT_LE(*xHigh, high + tolerance);
            EXPECT_NEAR(*xLow, low, 2e-3 * (high - low));
            EXPECT_NEAR(*xHigh, high, 2e-3 * (high - low));
            EXPECT_LE(plot->xMin, low);
            EXPECT_GE(plot->xMax, high);
        }
        {   // Kind 10, partner polar angle (degrees) && phi: the residue's largest angle; phi uniform.
            s_kinematics_plot_settings options;
            auto plot = plotOf(10, options);
            const Cloud c = draw(*plot, session.options.option, kEvents, 10);
            const double partnerMax =
                static_cast<double>(t.thetaMax_mrad(true)) / 1000.0 * 180.0 / std::numbers::pi;
            const double partnerHigh = *std::max_element(c.x.begin(), c.x.end());
            EXPECT_LE(partnerHigh, partnerMax * (1 + 1e-9));
            EXPECT_GT(partnerHigh, reached(true) * partnerMax);
            std::vector<int> phiBins(12, 0);
            for (const double phi : c.y) {
                ASSERT_GE(phi, 0.0);
                ASSERT_LT(phi, 360.0);
                ++phiBins[std::min(11, static_cast<int>(phi / 30.0))];
            }
            const double expected = static_cast<double>(c.y.size()) / 12.0;
            double chi2 = 0.0;
            for (const int n : phiBins)
                chi2 += (n - expected) * (n - expected) / expected;
            EXPECT_LT(chi2, 31.3);   // 11 degrees of freedom, 0.1 % point
        }
    }
}

// The cross-section file's way in hands the generator the entry's dsigma/dtheta (2 pi sin(theta)
// dsigma/dOmega over 1800 bins): an isotropic entry gives the same uniform cosine as no entry, a
// forward-peaked one (dsigma/dOmega ~ 1 + cos(theta)) a cosine whose mean is 1/3.
TEST_F(FragmentKinematicsTest, CentreOfMassAnglesFollowTheCrossSectionFilesCurve)
{
    const ReactionRow& r = kReactions[2];
    const ExactTwoBody t = exact(r);
    for (const bool forwardPeaked : {false, true}) {
        SCOPED_TRACE(forwardPeaked);
        distribution dSigmadTheta(0.0, 180.0, 1800);
        for (int i = 0; i <= 1800; ++i) {
            const double theta = dSigmadTheta.GetX(i) * std::numbers::pi / 180.0;
            dSigmadTheta.SetBin(i, 2.0 * std::numbers::pi * std::sin(theta) *
                                       (forwardPeaked ? 1.0 + std::cos(theta) : 1.0));
        }
        s_kinematics_plot_settings options;
        auto k = throughDialog(r, 6, false, options);
        MonteCarloFissionPlot plot(session.options, session.nuclear, *k, options, r.energy_MeVu,
                                   &dSigmadTheta);
        const Cloud c = draw(plot, session.options.option, 20000, 18);
        ASSERT_EQ(c.rejected, 0);
        std::vector<int> bins(20, 0);
        double sum = 0.0;
        for (const double E : c.x) {
            const long double cosine = std::clamp(t.cosineOfEnergy(E), -1.0L, 1.0L);
            sum += static_cast<double>(cosine);
            ++bins[std::min(19, static_cast<int>((cosine + 1.0L) * 10.0L))];
        }
        const double n = static_cast<double>(c.x.size());
        // Mean cosine: 0 isotropic, 1/3 for 1 + cos; its sigma is below 1/sqrt(3 n) = 0.004.
        EXPECT_NEAR(sum / n, forwardPeaked ? 1.0 / 3.0 : 0.0, 0.016);
        double chi2 = 0.0;
        for (int b = 0; b < 20; ++b) {
            // Expected share of bin b: the normalised density of the cosine, 1/2 or (1 + c)/2, over the bin.
            const double c0 = -1.0 + 0.1 * b, c1 = c0 + 0.1;
            const double share = forwardPeaked ? ((c1 - c0) + 0.5 * (c1 * c1 - c0 * c0)) / 2.0 : 0.05;
            const double expected = share * n;
            const double off = bins[static_cast<std::size_t>(b)] - expected;
            chi2 += off * off / expected;
        }
        EXPECT_LT(chi2, 43.8);   // 19 degrees of freedom, 0.1 % point
    }
}

// The expected final fragment: the dialog's broadening by particle emission, the momentum width of the
// evaporation turned into an energy and an angle as the dialog gives them, is what the events are smeared
// with on top of the straggling, every event is accepted with the acceptances wide open, and the window's
// frame holds the smeared cloud.
TEST_F(FragmentKinematicsTest, ExpectedFinalFragmentIsSmearedByTheBroadeningAndStaysInTheFrame)
{
    const LevelDensitySettings levelDensity = LevelDensitySettingsFrom(session.options.values);
    for (const double eC : {0.0, 20.0, 40.0, 80.0}) {
        SCOPED_TRACE(eC);
        ReactionRow r = kReactions[0];
        r.eC = eC;
        s_kinematics_plot_settings options;
        auto k = throughDialog(r, 6, true, options);
        ASSERT_EQ(options.detectorMode, 1);
        ASSERT_NE(k->ejectileResidue, nullptr);
        const Celement& cFinal = *k->ejectileResidue;

        // The broadening worked out here from the evaporation's momentum width p (MeV/c): energy p^2 / m,
        // angle atan(beta_p / beta_beam) with beta_p the final fragment's velocity at momentum p.
        const double p = EvaporationResidueMomentumWidth(session.nuclear, session.options.option,
                                                         levelDensity, r.ejectile, cFinal, eC);
        const double m = mass_u(cFinal) * static_cast<double>(kAmu);
        const double betaP = p / std::sqrt(p * p + m * m);
        const double gammaBeam = 1.0 + r.energy_MeVu / static_cast<double>(kAmu);
        const double betaBeam = std::sqrt(1.0 - 1.0 / (gammaBeam * gammaBeam));
        EXPECT_EQ(cFinal.GetA() < r.ejectile.GetA(), eC > 0.0);
        EXPECT_NEAR(options.energyResolution, p * p / m, 1e-9);
        EXPECT_NEAR(options.angleResolution, 1000.0 * std::atan(betaP / betaBeam), 1e-6);

        // Isotropic events: all accepted and inside the frame in the planes of energy and angles.
        for (const int kind : {6, 7, 0}) {
            SCOPED_TRACE(kind);
            s_kinematics_plot_settings planeOptions = options;
            planeOptions.plotKind = kind;
            MonteCarloFissionPlot plot(session.options, session.nuclear, *k, planeOptions, r.energy_MeVu,
                                       nullptr);
            const Cloud c = draw(plot, session.options.option, 20000, 40 + kind);
            EXPECT_EQ(c.rejected, 0);
            int outside = 0;
            for (std::size_t i = 0; i < c.x.size(); ++i)
                outside += c.x[i] < plot.xMin || c.x[i] > plot.xMax || c.y[i] < plot.yMin ||
                           c.y[i] > plot.yMax;
            EXPECT_EQ(outside, 0);
        }

        // A centre-of-mass angle held at 90 degrees (the cross-section file's way in gives a distribution):
        // the energy spreads by the straggling and the broadening, the polar angle by the broadening in x and
        // y, about the exact values there.
        distribution at90(89.99, 90.01, 64);
        at90.SetGaussRange(89.99, 90.01, 90.0, 0.002);
        MonteCarloFissionPlot plot(session.options, session.nuclear, *k, options, r.energy_MeVu, &at90);
        const Cloud c = draw(plot, session.options.option, 20000, 90);
        ASSERT_EQ(c.rejected, 0);
        const auto meanAndSigma = [](const std::vector<double>& v) {
            double sum = 0.0, squares = 0.0;
            for (const double x : v)
                sum += x;
            const double mean = sum / static_cast<double>(v.size());
            for (const double x : v)
                squares += (x - mean) * (x - mean);
            return std::pair{mean, std::sqrt(squares / static_cast<double>(v.size() - 1))};
        };
        const ExactTwoBody::Lab side = exact(r).at(0.0L);
        const auto [energy, energySigma] = meanAndSigma(c.x);
        const double expectedEnergySigma =
            std::hypot(options.energyResolutionNoTarget, options.energyResolution);
        EXPECT_NEAR(energy, static_cast<double>(side.TperA), 3e-3);
        EXPECT_NEAR(energySigma, expectedEnergySigma, 0.03 * expectedEnergySigma);   // 20000 draws: 0.5 %
        const auto [angle, angleSigma] = meanAndSigma(c.y);
        EXPECT_NEAR(angle, static_cast<double>(side.theta_mrad), 0.05);
        if (eC > 0.0)
            EXPECT_NEAR(angleSigma, std::sqrt(2.0) * options.angleResolution, 0.03 * options.angleResolution);
        else
            EXPECT_LT(angleSigma, 1e-3);
    }
}

// The dialog's two TKE displays for the break-up 238U -> 132Sn* + 106Mo* at 50 MeV/u: the Wilkins value of
// the pair, and the kinetic energy the two-body decay gives the fragments in the moving frame, each scaled
// by the mass its expected final nucleus keeps, whichever way the excitations came.
TEST_F(FragmentKinematicsTest, DialogTkeIsTheDecayEnergyOfTheFragments)
{
    // Ref: Wilkins, Steinberg, Chasman, Phys. Rev. C 14 (1976) 1832 (r0 1.16 fm, deformation 0.625, 2 fm).
    const double radius = 1.16 * (1.0 + 2.0 * 0.625 / 3.0);
    const double wilkins = 1.44 * 50 * 42 / (radius * (std::cbrt(132.0) + std::cbrt(106.0)) + 2.0);
    for (const bool systematic : {false, true}) {
        SCOPED_TRACE(systematic);
        const ReactionRow& r = kReactions[0];
        auto k = std::make_unique<ReactionCinematiqueDistribution>(
            CurrentNuclearData(), CurrentOptions().option, r.energy_MeVu, r.projectile, r.target, r.ejectile,
            r.residue, 0.0, 0.0, r.eC, r.eD, r.decay, CurrentOptions().CurrentDistributionPoints);
        s_kinematics_plot_settings options;
        options.dialogOption1 = systematic ? 0 : 1;
        M m(FissionScanContext{session.options, session.nuclear}, options, *k, r.what, r.mode, 0);
        m.SetupWindow();
        ASSERT_EQ(m.TkeSource(), systematic ? 0 : 1);
        EXPECT_NEAR(m.SystematicTke(), wilkins, 1e-9);
        EXPECT_EQ(m.Control(M::kSystematicTke).text, StringPrintf("%.2f", wilkins));

        const double eC = k->Ejectile().GetKineticEnergy(), eD = k->Residue().GetKineticEnergy();
        if (!systematic) {
            EXPECT_EQ(eC, r.eC);
            EXPECT_EQ(eD, r.eD);
        }
        ASSERT_NE(k->ejectileResidue, nullptr);
        ASSERT_NE(k->residueResidue, nullptr);
        // In the rest frame of the decaying 238U: T* = (M^2 + M1^2 - M2^2) / (2 M) - M1.
        const long double M0 = mass_u(r.projectile) * kAmu;
        const long double M1 = mass_u(r.ejectile) * kAmu + eC, M2 = mass_u(r.residue) * kAmu + eD;
        const long double T1 = (M0 * M0 + M1 * M1 - M2 * M2) / (2.0L * M0) - M1;
        const long double T2 = (M0 * M0 + M2 * M2 - M1 * M1) / (2.0L * M0) - M2;
        const double tke = static_cast<double>(T1 * mass_u(*k->ejectileResidue) / mass_u(r.ejectile) +
                                               T2 * mass_u(*k->residueResidue) / mass_u(r.residue));
        EXPECT_NEAR(m.CalculatedTke(), tke, 1e-6);
        EXPECT_EQ(m.Control(M::kCalculatedTke).text, StringPrintf("%.2f", tke));
        EXPECT_EQ(m.Control(M::kQValue).text, StringPrintf("%.2f MeV", static_cast<double>(M0 - M1 - M2)));
    }
}
