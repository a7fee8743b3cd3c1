// The reaction step of a Monte Carlo event: the beam ion at the reaction point becomes the fragment. Two-body
// and fission mechanisms (2..7) take energy and angle from the reaction kinematics at a centre-of-mass angle;
// fragmentation and fusion residues (0, 1) shift and spread the momentum by the fragment models and draw
// the polar angle from the kinematic factor of the two momentum widths.
#include "montecarlo/mc_event.h"

#include "montecarlo/mc_event_detail.h"
#include "montecarlo/ray_optics.h"
#include "nucdata/kinematics.h"
#include "nucdata/reaction_mechanism.h"
#include "nucdata/velocity_of_energy.h"
#include "numerics/gauss_random_inline.h"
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
#include <vector>

namespace zefo {

using namespace mcevent;

namespace {

constexpr double kLargestForwardAngle_rad = 1.539380400258997;   // 88.2 degrees
constexpr double kSmallestEnergy_MeVu = 1e-10;
constexpr double kAngleSearchStep_rad = 0.01;
constexpr double kAngleSearchEnd_rad = 4.0;
constexpr double kAngleFloor_rad = 0.0001;
constexpr double kFactorShare = 0.001;          // the upper angle: where f falls below this of its maximum
constexpr int kMechanismTwoBody = 7;

double gammaOf(double E) { return kinematics::Gamma(E); }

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
        // The compound (the decaying projectile of the kinematics) moves with the beam's momentum.
        const double mc = k->Projectile().IonMass_u();
        if (mc > 0.0 && st.beamMass_u > 0.0)
            E = EnergyPerNucleonFromBeta(kinematics::Beta(E) * st.beamMass_u / mc);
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
                const double x = std::max(GaussRandomInline(gen, lab->meanExcitation, o.Fission_FisEXsigma), 0.0);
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

double FusionFissionMeanEnergy(double E, double beamMass_u, double compoundMass_u)
{
    if (!(beamMass_u > 0.0) || !(compoundMass_u > 0.0))
        return E;
    const double ratio = beamMass_u / compoundMass_u;
    return E * ratio * ratio;
}

namespace {

// The kinematic factor of the fragment of mass m (u) at E with the two widths (KinematicFactor) from the
// squares of 1 - cos theta and of sin theta, so that the nodes of a run of angles can be taken by rotation
// instead of from the library's functions, and kept.
struct AngleFactor {
    AngleFactor(double m, double E, double a, double b)
        : u(m * units::kAmu_MeV * (m * E)), root(std::sqrt(u)), w1(a * a > 0.0 ? a * a : 1.0),
          w2(b * b > 0.0 ? b * b : 1.0)
    {
    }
    // The exponent at the angle.
    double exponent(double dd, double ss) const { return -u * (dd / w1 + ss / w2); }
    double operator()(double dd, double ss) const { return root * std::exp(exponent(dd, ss)); }
    // Whether the factor's largest value is its value at 0, root: the exponent is finite and never positive.
    bool peaksAtZero() const { return u >= 0.0 && std::isfinite(u) && std::isfinite(w1) && std::isfinite(w2); }
    double u, root, w1, w2;
};

// The angles of the upper angle's search, i kAngleSearchStep_rad by rotation (cosine and sine of the step):
// (1 - cos)^2 and sin^2 of each, i = 1 .. kSearchAngles; made once.
constexpr int kSearchAngles = 400;
struct SearchAngles {
    SearchAngles()
    {
        const double stepCos = std::cos(kAngleSearchStep_rad), stepSin = std::sin(kAngleSearchStep_rad);
        double c = 1.0, s = 0.0;
        for (int i = 1; i <= kSearchAngles; ++i) {
            const double next = c * stepCos - s * stepSin;
            s = s * stepCos + c * stepSin;
            c = next;
            const double d = 1.0 - c;
            dd[i] = d * d;
            ss[i] = s * s;
        }
        lnShare = std::log(kFactorShare);
    }
    double dd[kSearchAngles + 1] = {};
    double ss[kSearchAngles + 1] = {};
    double lnShare = 0.0;
};
const SearchAngles& searchAngles()
{
    static const SearchAngles angles;
    return angles;
}

// The upper angle: the first of the 0.01 rad search where the factor falls below 0.001 of its maximum so
// far (4 rad when it never does). Where the factor peaks at 0 the maximum is its value there and the
// exponent decides, save within 1e-9 of ln 0.001 where the factor itself is compared as the search always
// compared it.
double upperAngle(const AngleFactor& f)
{
    const SearchAngles& a = searchAngles();
    const bool peaked = f.peaksAtZero();
    double maximum = peaked ? f.root : f(0.0, 0.0);
    constexpr double kMargin = 1e-9;
    for (int i = 1; i * kAngleSearchStep_rad <= kAngleSearchEnd_rad + 1e-12; ++i) {
        if (peaked) {
            const double x = f.exponent(a.dd[i], a.ss[i]);
            if (x > a.lnShare + kMargin)
                continue;
            if (x < a.lnShare - kMargin)
                return i * kAngleSearchStep_rad;
        }
        const double value = f(a.dd[i], a.ss[i]);
        maximum = std::max(maximum, value);
        if (kFactorShare * maximum > value)
            return i * kAngleSearchStep_rad;
    }
    return kAngleSearchEnd_rad;
}

// The nodes of the histogram over kAngleFloor_rad .. the upper angle at the bins of the angle source, by
// rotation from the floor (cosine and sine of the bin), which keeps them within 1e-14 of the library's
// values; kept for the last four upper angles.
const double* angleNodes(McIsotope& st, double upper)
{
    for (const McIsotope::AngleNodes& slot : st.angleNodes)
        if (slot.upper_rad == upper)
            return slot.nodes.data();
    McIsotope::AngleNodes& slot = st.angleNodes[static_cast<std::size_t>(st.nextAngleNodes)];
    st.nextAngleNodes = (st.nextAngleNodes + 1) % static_cast<int>(st.angleNodes.size());
    slot.upper_rad = upper;
    const distribution& h = st.angleSource;
    const int n = h.GetNumberOfBins();
    const double binCos = std::cos(h.GetStep()), binSin = std::sin(h.GetStep());
    double c = std::cos(kAngleFloor_rad);
    double s = std::sin(kAngleFloor_rad);
    double* node = slot.nodes.data();
    for (int i = 0; i <= n; ++i, node += 3) {
        const double d = 1.0 - c;
        node[0] = d * d;
        node[1] = s * s;
        node[2] = s;
        const double next = c * binCos - s * binSin;
        s = s * binCos + c * binSin;
        c = next;
    }
    return slot.nodes.data();
}

// The angle sampler's histogram of f(theta) sin(theta) over 0.0001 rad up to the upper angle, at the bins of
// the isotope's angle source, and its running trapezoid sums (angleSums).
void fillAngleSource(McIsotope& st, double E, double a, double b)
{
    const AngleFactor f(st.fragmentMass_u, E, a, b);
    const double upper = upperAngle(f);
    st.angleUpper_rad = upper;
    distribution& h = st.angleSource;
    h.SetRange(kAngleFloor_rad, upper);
    const double* node = angleNodes(st, upper);
    const int n = h.GetNumberOfBins();
    double* values = h.GetValues();
    double* sums = st.angleSums.data();
    sums[0] = 0.0;
    for (int i = 0; i <= n; ++i, node += 3) {
        values[i] = std::max(f(node[0], node[1]) * node[2], 0.0);
        if (i > 0)
            sums[i] = sums[i - 1] + 0.5 * (values[i - 1] + values[i]);
    }
    h.ResetStatistics();
}

// A draw from the histogram of the angle source as a density linear between its nodes: the node whose
// running trapezoid sum first reaches U times the whole, then the exact inverse of the linear density's
// integral inside that bin. The isotope's angle sampler is not needed for it.
double drawFromAngleSource(McIsotope& st, RandomGenerator& gen)
{
    const distribution& h = st.angleSource;
    const int n = h.GetNumberOfBins();
    const double* sums = st.angleSums.data();
    const double total = sums[n];
    const double target = gen.uniform() * total;
    if (!(total > 0.0))
        return h.GetX(0);
    const int i = std::clamp(static_cast<int>(std::upper_bound(sums + 1, sums + n + 1, target) - sums), 1, n);
    // Inside bin [i-1, i]: density y0 + (y1 - y0) x over x in [0, 1] (in bins); its integral y0 x + (y1 - y0)
    // x^2 / 2 equals the rest of the target.
    const double y0 = h.GetBin(i - 1), y1 = h.GetBin(i);
    const double rest = target - sums[i - 1];
    const double slope = y1 - y0;
    double x = 0.0;
    if (std::fabs(slope) < 1e-12 * std::max(y0, y1))
        x = y0 > 0.0 ? rest / y0 : 0.5;
    else
        x = (std::sqrt(std::max(y0 * y0 + 2.0 * slope * rest, 0.0)) - y0) / slope;
    return h.GetX(i - 1) + std::clamp(x, 0.0, 1.0) * h.GetStep();
}

} // namespace

void BuildReactionAngleSampler(MC_TransPlot& entry, double E, double a, double b)
{
    McIsotope& st = Iso(entry);
    fillAngleSource(st, E, a, b);
    st.angleSampler.Setup(kAngleFloor_rad, st.angleUpper_rad, 3, false, st.angleSource);
}

double SampleReactionAngle(MC_TransPlot& entry, double E, double longitudinal, double transverse)
{
    McIsotope& st = Iso(entry);
    if (Context(entry).options.option.MC_options_reaction_ang)
        return st.angleSampler.Sample(Gen(entry));
    // Made again for every event: drawn from its histogram at once, without setting the sampler up.
    fillAngleSource(st, E, longitudinal, transverse);
    return drawFromAngleSource(st, Gen(entry));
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
                             RelativeWidthFromEnergyWidth(c.options, c.nuclear, st.ion, r.energy_MeVu, longitudinal,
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
        // Prepared once, the sampler serves every event when the option reaction_ang is set.
        if (prepare)
            BuildReactionAngleSampler(entry, r.energy_MeVu, longitudinal, transverse);
        else
            DeflectRandomAzimuth(r, SampleReactionAngle(entry, r.energy_MeVu, longitudinal, transverse),
                                 gen.uniform());
    }
}

} // namespace zefo
