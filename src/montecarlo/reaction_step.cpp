// The reaction step of a Monte Carlo event: the beam ion at the reaction point becomes the fragment. Two-body
// and fission mechanisms (2..7) take energy and angle from the reaction kinematics at a centre-of-mass angle;
// fragmentation and fusion residues (0, 1) shift and spread the momentum by the fragment models and draw
// the polar angle from the kinematic factor of the two momentum widths.
#include "montecarlo/mc_event.h"

#include "montecarlo/mc_event_detail.h"
#include "montecarlo/ray_optics.h"
#include "nucdata/distribution_angular.h"
#include "nucdata/kinematics.h"
#include "numerics/random_numbers.h"
#include "numerics/scoped_restore.h"
#include "numerics/units.h"
#include "options/Options.h"
#include "reactions/fission/AF_FissileRegion.h"
#include "reactions/kinematics/ReactionCinematique.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/fragment_kinematics.h"

#include <algorithm>
#include <cmath>

namespace zefo {

using namespace mcevent;

namespace {

constexpr double kLargestForwardAngle_rad = 1.539380400258997;   // 88.2 degrees
constexpr double kSmallestEnergy_MeVu = 1e-10;
constexpr double kAngleSearchStep_rad = 0.01;
constexpr double kAngleSearchEnd_rad = 4.0;
constexpr double kAngleFloor_rad = 0.0001;
constexpr double kFactorShare = 0.001;          // the upper angle: where f falls below this of its maximum
constexpr int kMechanismFusionFission = 2;
constexpr int kMechanismTwoBody = 7;

double gammaOf(double E) { return GammaFromEnergyPerNucleon(E); }

// The body of the kinematics that is the fragment: the ejectile, unless the residue is its nucleus.
RelativElement& fragmentBody(ReactionCinematique& k, const Celement& fragment)
{
    return k.Residue().SameNucleus(fragment) && !k.Ejectile().SameNucleus(fragment) ? k.Residue() : k.Ejectile();
}

void twoBodyReaction(MC_TransPlot& entry, bool prepare)
{
    McIsotope& st = Iso(entry);
    const CalculationContext& c = Context(entry);
    const s_option& o = c.options.option;
    RandomGenerator& gen = Gen(entry);
    McRay& r = entry.ray;
    ReactionCinematique* k = entry.kinematics.get();
    if (!k) {
        r.energy_MeVu = 0.0;
        return;
    }
    double thetaCm_deg = 0.0;
    if (st.userAngleSampler)
        thetaCm_deg = st.userAngleSampler->Sample(gen);
    else
        thetaCm_deg = std::acos(2.0 * gen.uniform() - 1.0) / units::kDegToRad;
    double E = r.energy_MeVu;
    if (st.mechanism == kMechanismFusionFission) {
        // The compound moves with the beam's momentum.
        const double mp = k->Projectile().IonMass_u();
        const double mc = mp + k->Target().IonMass_u();
        if (mc > 0.0)
            E = EnergyPerNucleonFromBeta(BetaFromEnergyPerNucleon(E) * mp / mc);
    } else if (st.mechanism >= 4 && st.mechanism <= 6 && o.AbrasionFission_Velocity && c.state.fissileRegion) {
        E = c.state.fissileRegion->PrefragmentEnergy(FragmentModelsOf(c), st.mechanism - 4, E);
    }
    if (!o.MC_options_reaction_mom) {
        if (!prepare && o.Fission_FisEXsigma > 0.0 && st.mechanism != kMechanismTwoBody) {
            // Each excited product is drawn around the excitation it was prepared with (a draw around the
            // last draw would wander off).
            for (auto [lab, cm] : {std::pair{&k->Ejectile(), &k->EjectileCM()},
                                   std::pair{&k->Residue(), &k->ResidueCM()}}) {
                if (lab->meanExcitation <= 0.0)
                    continue;
                const double x = std::max(GaussRandom(gen, lab->meanExcitation, o.Fission_FisEXsigma), 0.0);
                lab->SetKineticEnergy(x);
                cm->SetKineticEnergy(x);
            }
        }
        k->SetProjectileEnergy(E);
    }
    k->SetCmAngle(std::min(std::fabs(thetaCm_deg), 180.0));
    const RelativElement& f = fragmentBody(*k, *entry.Fragment());
    const double thetaLab_rad = static_cast<double>(f.theta) * units::kDegToRad;
    if (thetaLab_rad > kLargestForwardAngle_rad) {
        r.energy_MeVu = 0.0;   // the fragment goes backwards
        return;
    }
    if (o.MC_options_reaction_mom == 1) {
        const double shifted = r.energy_MeVu - static_cast<double>(k->Projectile().TperA) +
                               static_cast<double>(f.TperA);
        if (shifted <= kSmallestEnergy_MeVu) {
            r.energy_MeVu = 0.0;
            return;
        }
        r.energy_MeVu = shifted;
    } else {
        r.energy_MeVu = static_cast<double>(f.TperA);
    }
    SetSpeedFromEnergy(r);
    if (!prepare)
        DeflectRandomAzimuth(r, thetaLab_rad, gen.uniform());
}

} // namespace

void BuildReactionAngleSampler(MC_TransPlot& entry, double E, double a, double b)
{
    McIsotope& st = Iso(entry);
    const double m = st.fragmentMass_u;
    const auto f = [&](double theta) { return KinematicFactor(m, a * a, b * b, m * E, theta); };
    double maximum = f(0.0);
    double upper = kAngleSearchEnd_rad;   // f stays above the share up to 4 rad: the whole range
    for (int i = 1; i * kAngleSearchStep_rad <= kAngleSearchEnd_rad + 1e-12; ++i) {
        const double theta = i * kAngleSearchStep_rad;
        const double value = f(theta);
        maximum = std::max(maximum, value);
        if (kFactorShare * maximum > value) {
            upper = theta;
            break;
        }
    }
    st.angleUpper_rad = upper;
    distribution& h = st.angleSource;
    h.SetRange(kAngleFloor_rad, upper);
    const int n = h.GetNumberOfBins();
    for (int i = 0; i <= n; ++i) {
        const double theta = h.GetX(i);
        h.SetBin(i, std::max(f(theta) * std::sin(theta), 0.0));
    }
    st.angleSampler.Setup(kAngleFloor_rad, upper, 3, false, h);
}

double SampleReactionAngle(MC_TransPlot& entry, double E, double longitudinal, double transverse,
                           bool prepare)
{
    if (prepare || !Context(entry).options.option.MC_options_reaction_ang)
        BuildReactionAngleSampler(entry, E, longitudinal, transverse);
    return Iso(entry).angleSampler.Sample(Gen(entry));
}

void ApplyReaction(MC_TransPlot& entry, bool prepare)
{
    McIsotope& st = Iso(entry);
    if (st.twoBody) {
        twoBodyReaction(entry, prepare);
        return;
    }
    // The context of the isotope's own production mechanism.
    const CalculationContext c = Context(entry).WithMechanism(st.mechanism);
    const Options& options = c.options;
    const s_option& o = options.option;
    RandomGenerator& gen = Gen(entry);
    McRay& r = entry.ray;
    const Ccalc& fragment = *entry.Fragment();
    double longitudinal = st.meanMomentumWidth, transverse = st.meanWidthTerm;
    if (o.MC_options_reaction_mom == 1 && !prepare) {
        r.energy_MeVu = EnergyWithVelocityFactor(r.energy_MeVu, st.velocitySampler.Sample(gen));
    } else if ((st.mechanism == 0 && o.Velocity_Method != 3) || st.mechanism == 1) {
        // The widths depend on the beam and the models only: prepared once, scaled by gamma here.
        longitudinal = st.rawLongitudinal_MeVc * gammaOf(r.energy_MeVu);
        transverse = st.rawTransverse_MeVc;
        const double h = st.mechanism == 1 ? 0.0 : 0.01 * o.Momentum_Asymmetry;
        const double ratio = FragmentVelocityRatioForCurrentTarget(*st.models, st.beamIon, fragment, r.energy_MeVu,
                                                                   false) +
                             RelativeWidthFromEnergyWidth(st.ion, r.energy_MeVu, longitudinal,
                                                          st.mechanism == 1 ? 0.0 : o.Momentum_Asymmetry);
        r.energy_MeVu = EnergyWithVelocityFactor(r.energy_MeVu, ratio);
        if (!prepare) {
            const double p = MomentumFromEnergyAndMass(st.fragmentMass_u, r.energy_MeVu, 0.0);
            const double drawn = TwoSidedGaussRandom(gen, p, longitudinal * (1.0 + h), longitudinal * (1.0 - h));
            r.energy_MeVu = EnergyFromMomentumAndMass(st.fragmentMass_u, drawn, 0.0);
        }
    } else {
        // The convolution model: the momentum distribution at the energy, sampled (mode 2).
        distribution& p = ConvolutionMomentumDistribution(c, fragment, r.energy_MeVu, -1, 1.0);
        const ConvolutionResult& record = c.state.convolutionResult;
        longitudinal = gammaOf(r.energy_MeVu) * record.sigma;
        const double mf = st.fragmentMass_u, mp = st.beamMass_u;
        const double share = fragment.GetA() < 2 || st.beamIon.GetA() < 2 ? 1.0 : (mf - 1.0) / (mp - 1.0);
        const double s0 = options.values.Momentum_SigmaD;
        transverse = std::sqrt(s0 * s0 * (mf / mp) * share + longitudinal * longitudinal);
        if (!prepare) {
            st.convolutionSampler.Setup(p.GetXMin(), p.GetXMax(), 2, false, p);
            r.energy_MeVu = EnergyFromMomentumAndMass(mf, st.convolutionSampler.Sample(gen), 0.0);
        } else {
            r.energy_MeVu = EnergyFromMomentumAndMass(mf, p.Mean(), 0.0);
        }
    }
    st.momentumWidth = longitudinal;
    st.widthTerm = transverse;
    if (r.energy_MeVu > 0.0) {
        SetSpeedFromEnergy(r);
        const double theta = SampleReactionAngle(entry, r.energy_MeVu, longitudinal, transverse, prepare);
        if (!prepare)
            DeflectRandomAzimuth(r, theta, gen.uniform());
    }
}

} // namespace zefo
