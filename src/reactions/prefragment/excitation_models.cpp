#include "reactions/prefragment/excitation_models.h"

#include "nucdata/Celement.h"
#include "nucdata/Cproj.h"
#include "nucdata/ReactionPartners.h"
#include "options/Options.h"
#include "reactions/prefragment/Fireball.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zefo {

namespace {

// Above this many removed nucleons the exponential model is taken as its Gaussian limit.
constexpr int kExponentialGaussAbove = 60;

// The moments of the fireball's excitation distribution, thermalized first when asked.
ExcitationMoments momentsOf(Fireball& fireball, int A, bool thermalize)
{
    ExcitationMoments m;
    if (thermalize) {
        fireball.ApplyThermalization(A, m.mean, m.sigma);
    } else {
        distribution& d = fireball.ExcitationDistribution();
        m.mean = d.Mean();
        m.sigma = d.Sigma();
    }
    return m;
}

// A Gaussian of the mean and sigma over [max(mean - 7 sigma, 0.001), mean + 3 sigma].
void fillGauss(distribution& d, double mean, double sigma)
{
    d.SetGaussRange(std::max(mean - 7.0 * sigma, 0.001), mean + 3.0 * sigma, mean, sigma);
}

double evaluate(const s_excitation_coefficients::Triple& c, double x)
{
    return c[0] + c[1] * x + c[2] * x * x;
}

} // namespace

int RemovedNucleons(const Celement& projectile, const Celement& prefragment)
{
    const int Ap = projectile.GetA();
    int A = prefragment.GetA();
    if (A == Ap && prefragment.GetZ() != projectile.GetZ())
        A = Ap - 1;   // an isobar of the projectile lost at least one nucleon
    return std::abs(Ap - A);
}

ExcitationMoments PrefragmentExcitationGaimard(const Celement& projectile, Fireball& fireball,
                                               const Celement& prefragment, double holeDepth_MeV,
                                               bool thermalize)
{
    const int n = RemovedNucleons(projectile, prefragment);
    fireball.Gaimard().Fill(n, holeDepth_MeV, fireball.ExcitationDistribution());
    return momentsOf(fireball, prefragment.GetA(), thermalize);
}

ExcitationMoments PrefragmentExcitationParametrised(const Celement& projectile, Fireball& fireball,
                                                    const Celement& prefragment,
                                                    const s_excitation_coefficients& coefficients,
                                                    bool thermalize)
{
    using C = s_excitation_coefficients;
    const int dA = RemovedNucleons(projectile, prefragment);
    const bool byAbraded = coefficients.mode == 0 ||
                           (coefficients.mode == 1 && prefragment.GetZ() >= coefficients.chargeThreshold) ||
                           (coefficients.mode == 2 && prefragment.GetA() >= coefficients.massThreshold);
    const double x = byAbraded ? dA : prefragment.GetA();
    const C::Triple& meanTriple = coefficients.triples[byAbraded ? C::kMeanByAbraded : C::kMeanByMass];
    const C::Triple& widthTriple = coefficients.triples[byAbraded ? C::kWidthByAbraded : C::kWidthByMass];
    ExcitationMoments m{evaluate(meanTriple, x), evaluate(widthTriple, std::sqrt(x))};
    fillGauss(fireball.ExcitationDistribution(), m.mean, m.sigma);
    if (thermalize)
        fireball.ApplyThermalization(prefragment.GetA(), m.mean, m.sigma);
    return m;
}

ExcitationMoments PrefragmentExcitationExponential(const Celement& projectile, Fireball& fireball,
                                                   const Celement& prefragment, double T_MeV, bool thermalize)
{
    const double T = T_MeV > 0.0 ? T_MeV : 1.0;
    const int dA = RemovedNucleons(projectile, prefragment);
    if (dA > kExponentialGaussAbove) {
        // The Gamma distribution is then Gaussian: mean T dA, sigma T sqrt(dA).
        s_excitation_coefficients gauss;
        gauss.mode = 0;
        gauss.triples[s_excitation_coefficients::kMeanByAbraded] = {0.0, T, 0.0};
        gauss.triples[s_excitation_coefficients::kWidthByAbraded] = {0.0, T, 0.0};
        return PrefragmentExcitationParametrised(projectile, fireball, prefragment, gauss, thermalize);
    }
    const double low = dA > 5 ? 0.1 : dA > 2 ? 0.01 : 0.001;
    distribution& d = fireball.ExcitationDistribution();
    d.SetRange(low, 3.0 * dA * T);
    // The sum of dA exponential energies of mean T: u^(dA - 1) e^(-u) / ((dA - 1)! T), u = E / T; in
    // logarithms, so that large dA neither overflows nor loses the factorial.
    const double logFactorial = dA > 1 ? std::lgamma(static_cast<double>(dA)) : 0.0;
    for (int i = 0; i <= d.GetNumberOfBins(); ++i) {
        const double u = d.GetX(i) / T;
        double log = -u - logFactorial;
        if (dA > 1)
            log += (dA - 1) * std::log(u);
        d.GetValues()[i] = u > 0.0 ? std::exp(log) / T : 0.0;
    }
    d.ResetStatistics();
    return momentsOf(fireball, prefragment.GetA(), thermalize);
}

// Ref: Phys. Lett. B 300 (1993) 313: 27 MeV per abraded nucleon from the isotopic distributions of heavy
// projectile fragments, twice the mean hole energy of Nucl. Phys. A 531 (1991) 709; the excess is what the
// scattered nucleons deposit before they leave. A proton's struck nucleons are fast and cross the residue:
// the energy of each cascade is taken as exponential (its most probable value low, a tail of several
// times the mean), so that few struck nucleons can still leave a hot residue.
ExcitationMoments PrefragmentExcitationStruckNucleons(const Celement& projectile, Fireball& fireball,
                                                      const Celement& prefragment, bool thermalize)
{
    return PrefragmentExcitationExponential(projectile, fireball, prefragment, kStruckNucleonExcitation_MeV,
                                            thermalize);
}

// Ref: Nucl. Instrum. Methods B 18 (1987) 225, after Phys. Rev. C 19 (1979) 826: the participants crossing
// the spectator transfer 13 MeV per fm of the longest chord of the projectile in the interface, in half of
// the nucleon-nucleon collisions; the other half leave the spectator's excitation unchanged. For heavy
// projectiles this doubles the hole energies, as measured (Phys. Lett. B 300 (1993) 313: 27 MeV per
// abraded nucleon).
ExcitationMoments AddFrictionalSpectatorExcitation(distribution& excitation, const ExcitationMoments& holes,
                                                   double friction_MeV, distribution& work)
{
    if (!(friction_MeV > 0.0))
        return holes;
    const double shift = 2.0 * friction_MeV;
    work.Assign(excitation);
    excitation.SetRange(work.Low(), work.High() + shift);
    double* values = excitation.GetValues();
    for (int i = 0; i <= excitation.GetNumberOfBins(); ++i) {
        const double E = excitation.GetX(i);
        // Linear interpolation: 0 outside each part's range, no overshoot between the two.
        values[i] = 0.5 * (work.Interpolate(E, 1, false) + work.Interpolate(E - shift, 1, false));
    }
    excitation.ResetStatistics();
    return {holes.mean + friction_MeV, std::sqrt(holes.sigma * holes.sigma + friction_MeV * friction_MeV)};
}

double PeripheralFriction(double friction_MeV, double holes_MeV, int dA)
{
    const double measured = kPeripheralExcitationPerAbradedNucleon_MeV * std::max(dA, 1);
    return std::max(0.0, std::min(friction_MeV, measured - holes_MeV));
}

PrefragmentExcitationInUse AbrasionPrefragmentExcitation(const Cproj& projectile, Fireball& fireball,
                                                         const Celement& prefragment,
                                                         const PrefragmentExcitationSettings& settings)
{
    PrefragmentExcitationInUse used;
    const int A = prefragment.GetA();
    const bool thermalize = settings.thermalize;
    const bool holeModel = settings.method >= 1 && settings.method <= 3;
    if (!holeModel) {
        // The geometric model: the Gaussian of its mean (surface energy and friction) and width.
        ExcitationMoments& m = used.moments;
        m.mean = fireball.PrefragmentExcitation(A, true, true, false);
        m.sigma = std::sqrt(std::max(std::fabs(static_cast<double>(projectile.GetA() - A)), 0.001)) *
                  fireball.Parameters().sigmaCoefA;
        if (thermalize)
            fireball.ApplyThermalization(A, m.mean, m.sigma);
        return used;
    }
    used.holeModel = true;
    const s_excitation_coefficients defaults;
    ExcitationMoments holes;
    if (fireball.singleNucleonTarget())
        holes = PrefragmentExcitationStruckNucleons(projectile, fireball, prefragment, thermalize);
    else if (settings.method == 1)
        holes = PrefragmentExcitationGaimard(projectile, fireball, prefragment, settings.holeDepth_MeV,
                                             thermalize);
    else if (settings.method == 2)
        holes = PrefragmentExcitationParametrised(projectile, fireball, prefragment,
                                                  settings.coefficients ? *settings.coefficients : defaults,
                                                  thermalize);
    else
        holes = PrefragmentExcitationExponential(projectile, fireball, prefragment,
                                                 settings.meanTemperature_MeV, thermalize);
    used.moments = holes;
    // The friction of the participants crossing the spectator, as the geometric model takes it into its mean
    // (with the friction switch, at this mass).
    fireball.SetPrefragmentMass(A, true);
    double friction = fireball.frictionEnergy();
    if (!fireball.singleNucleonTarget())
        friction = PeripheralFriction(friction, holes.mean, RemovedNucleons(projectile, prefragment));
    if (holes.mean > 0.0 && friction > 0.0) {
        used.friction_MeV = friction;
        distribution work(fireball.ExcitationDistribution());
        used.moments =
            AddFrictionalSpectatorExcitation(fireball.ExcitationDistribution(), holes, friction, work);
    }
    return used;
}

} // namespace zefo
