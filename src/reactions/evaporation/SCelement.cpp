#include "reactions/evaporation/SCelement.h"

#include "base/missing_value.h"
#include "nucdata/coulomb_barriers.h"
#include "nucdata/fission_barriers.h"
#include "nucdata/nuclear_properties.h"
#include "numerics/interpolation.h"
#include "numerics/units.h"
#include "options/Options.h"
#include "reactions/evaporation/level_density.h"
#include "reactions/fusion/ReactionNew.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

// The separation energy of each particle channel: the kind of NuclearProperty (the alpha channel takes
// minus the alpha-decay Q value).
constexpr int kSeparationKinds[kParticleChannelCount] = {
    kPropertySn,     kPropertyS2n, kPropertySp, kPropertyS2p,
    kPropertyQAlpha, kPropertySd,  kPropertySt, kPropertyS3He,
};

// r0^2 / (pi (hbar c)^2) in 1/MeV, r0 = 1.5 fm: the geometric inverse cross section pi r0^2 A^(2/3) over the
// pi^2 (hbar c)^2 of the evaporation width.
constexpr double kInverseCrossSectionFactor_perMeV = 1.839328861e-05;
// 1 / (2 pi): the Bohr-Wheeler prefactor of the fission width.
constexpr double kBohrWheelerFactor = 0.1591549430918955;
// 3 x 0.1 fm^2/mb / (pi^2 (hbar c)^2) in 1/(MeV^2 mb): the E1 emission width from the photo-absorption
// strength in mb.
constexpr long double kGammaWidthFactor = 7.80635414114359e-07L;
// hbar, MeV s (CODATA 1998).
constexpr double kHbar_MeVs = 6.58211889e-22;
// The excitation energy is capped where the nuclear temperature reaches this, MeV.
constexpr double kTemperatureCap_MeV = 20.0;
// Photon energies run from this above 0 to this below the excitation energy, MeV.
constexpr double kPhotonEnergyEdge_MeV = 1e-8;

// Ref: Phys. Rev. 116 (1959) 683, table I: the constants c_p and
// c_alpha of the charged-particle inverse cross sections against the Z of the residual nucleus.
struct DostrovskyRow { double Z, cp, calpha; };
constexpr DostrovskyRow kDostrovskyRows[] = {
    {10.0, 0.50, 0.10}, {20.0, 0.28, 0.10}, {30.0, 0.20, 0.10}, {50.0, 0.15, 0.08}, {70.0, 0.10, 0.06},
};

// c_p (or c_alpha) at the daughter's Zd on the line through the two rows that bracket it; the outer lines
// are extended below Z = 10 and above Z = 70.
double dostrovskyC(double Zd, bool alpha)
{
    const int i = Zd <= 20.0 ? 0 : Zd <= 30.0 ? 1 : Zd <= 50.0 ? 2 : 3;
    const DostrovskyRow& a = kDostrovskyRows[i];
    const DostrovskyRow& b = kDostrovskyRows[i + 1];
    return alpha ? LinearInterpolate2(a.Z, a.calpha, b.Z, b.calpha, Zd)
                 : LinearInterpolate2(a.Z, a.cp, b.Z, b.cp, Zd);
}

// The radius term (fm) of the evaporation barrier: the settings' polynomial of the total mass number in
// automatic mode, "R_Evaporation" in manual mode.
double barrierRadiusTerm(const DecayWidthSettings& settings, int A)
{
    if (settings.levelDensity.manualMode != 0)
        return settings.evaporationRadius_fm;
    const double* a = settings.autoRadius_fm;
    return MassCubeRootPolynomial(A, a[0], a[1], a[2]);
}

} // namespace

SCelement::SCelement(const Options& options, NuclearData& data, const DecayWidthSettings& settings, int Z,
                     int N,
                     int angularMomentum)
    : Celement(Z, N, 0, 1)
{
    Setup(options, data, settings, Z, N, angularMomentum, false);
}

SCelement::SCelement(const Options& options, NuclearData& data, const DecayWidthSettings& settings,
                     const Celement& nucleus, int angularMomentum)
    : Celement(nucleus)
{
    Setup(options, data, settings, nucleus.GetZ(), nucleus.GetN(), angularMomentum, false);
}

void SCelement::Setup(const Options& options, NuclearData& data, const DecayWidthSettings& settings, int Z,
                      int N,
                      int angularMomentum, bool setZN)
{
    if (setZN)
        SetZNQ(Z, N, 0);
    // From here on the nucleus's own Z and N: a Z the element table refuses leaves the nucleus as it was.
    Z = GetZ();
    N = GetN();
    const int A = GetA();
    m_angularMomentum = angularMomentum;
    m_key = Z * 1000 + N;

    bool known[kDecayChannelCount] = {};
    for (int k = 0; k < kParticleChannelCount; ++k) {
        double error = 0.0;
        const double value = NuclearProperty(options, data, *this, kSeparationKinds[k], error, 0, false);
        known[k] = !IsMissing(value) && std::isfinite(value);
        m_separation[k] = !known[k] ? kMissingValue : (k == kChannelAlpha ? -value : value);
    }
    m_separation[kChannelFission] = FissionBarrierOf(options, data, *this, angularMomentum, -1.0, -1, false);
    known[kChannelFission] = !IsMissing(m_separation[kChannelFission]);
    m_separation[kChannelBreakup] = m_separation[kChannelGamma] = 0.0;
    known[kChannelBreakup] = known[kChannelGamma] = true;

    m_lowestThreshold = m_lowestSeparation = m_lowestParticleThreshold = kNoThreshold;
    for (int k = 0; k < kDecayChannelCount; ++k) {
        m_coulomb[k] = 0.0;
        m_daughterRest[k] = 0.0;
        m_widthFactor[k] = 1.0;
        const int dZ = kChannelDeltaZ[k], dN = kChannelDeltaN[k];
        if (!known[k] || Z - dZ <= 0 || N - dN < 0)
            continue;   // closed
        if (k >= kParticleChannelCount) {
            m_daughterRest[k] = A * units::kAmu_MeV;
            if (k == kChannelFission)
                m_lowestThreshold = std::min(m_lowestThreshold, m_separation[k]);
            continue;
        }
        if (dZ > 0) {
            const Celement particle(dZ, dN, 0, 0);
            const Celement residue(Z - dZ, std::max(N - dN, 0), 0, 0);
            // The evaporation barrier (radius term of the settings) unless tunnelling is off in manual mode.
            if (settings.tunnelling != 0 || settings.levelDensity.manualMode == 0)
                m_coulomb[k] = EvaporationCoulombBarrierWithRadius(
                    particle, residue, barrierRadiusTerm(settings, particle.GetA() + residue.GetA()));
            else
                m_coulomb[k] = CoulombBarrier(particle, residue);
        }
        m_daughterRest[k] = std::max(A - dZ - dN, 0) * units::kAmu_MeV;
        const double threshold = m_separation[k] + m_coulomb[k];
        m_lowestParticleThreshold = std::min(m_lowestParticleThreshold, threshold);
        m_lowestSeparation = std::min(m_lowestSeparation, m_separation[k]);
        m_lowestThreshold = std::min(m_lowestThreshold, threshold);
    }
    if (A > 1)
        SetInverseCrossSectionFactors(settings);
}

void SCelement::SetInverseCrossSectionFactors(const DecayWidthSettings& settings)
{
    const int A = GetA();
    double alpha[kDecayChannelCount] = {};
    // Ref: Phys. Rev. 116 (1959) 683: sigma_inv = pi r0^2
    // A_d^(2/3) alpha (1 + beta / eps), neutrons alpha = 0.76 + 2.2 A_d^(-1/3); charged particles
    // alpha = 1 + c with c_d = c_p / 2, c_t = c_p / 3, c_3He = 4 c_alpha / 3.
    alpha[kChannel1n] = 0.76 + 2.2 / std::cbrt(A - 1.0);
    alpha[kChannel2n] = (alpha[kChannel1n] + 1.0) / 2.0;
    for (int k = kChannel1p; k < kParticleChannelCount; ++k) {
        if (!isOpen(k))
            continue;
        const int dZ = kChannelDeltaZ[k], nucleons = kChannelDeltaZ[k] + kChannelDeltaN[k];
        const double c = dostrovskyC(GetZ() - dZ, dZ == 2) * (dZ == 1 ? 1.0 : 4.0) / nucleons;
        alpha[k] = 1.0 + c;
    }
    for (int k = 0; k <= kChannelBreakup; ++k) {
        const int nucleons = kChannelDeltaZ[k] + kChannelDeltaN[k];
        if (m_daughterRest[k] <= 0.0) {
            m_widthFactor[k] = 0.0;
            continue;
        }
        const double Ad = A - nucleons;
        const double mass_MeV = nucleons * units::kAmu_MeV;
        // Ref: Phys. Rev. 57 (1940) 472: Gamma = g m sigma_inv / (pi^2 hbar^2)
        // x the integral of eps rho_d over rho, with the geometric part of sigma_inv.
        m_widthFactor[k] = kChannelSpinWeight[k] * mass_MeV * alpha[k] * kInverseCrossSectionFactor_perMeV *
                           std::cbrt(Ad * Ad);
    }
    m_widthFactor[kChannelFission] = kBohrWheelerFactor;
    if (settings.dissipationKramers != 0)
        m_widthFactor[kChannelFission] *= KramersFactor(settings.dissipationBeta);
}

long double SCelement::channelWidths(const DecayWidthSettings& settings, double E, int gammaMode, double Sn,
                                     long double rho0)
{
    long double sum = 0.0L;
    for (int k = 0; k <= kChannelBreakup; ++k) {
        m_widths[k] = 0.0L;
        const double S = k == kChannel1n ? Sn : m_separation[k];
        const double available = E - (S + m_coulomb[k]);
        m_daughterExcitation[k] = m_available[k] = available;
        const bool fission = k == kChannelFission;
        if (!(available > 0.0) || !(E > 0.0) || k == kChannelBreakup || (gammaMode == 0 && fission) ||
            !settings.switchOn(k) || !isOpen(k))
            continue;
        const Celement daughter(GetZ() - kChannelDeltaZ[k], GetN() - kChannelDeltaN[k], 0, 0);
        double U = available;   // fission: the excitation above the barrier
        if (!fission) {
            // The particle carries off its mean kinetic energy; the daughter keeps the rest.
            U = DaughterExcitationEnergy(settings.levelDensity, daughter, available);
            m_daughterExcitation[k] = U;
            if (!(U > 0.0))
                continue;
        }
        if (!(rho0 > 0.0L))
            continue;   // no level density to decay from: the width stays 0
        const long double width =
            EmissionWidthIntegral(settings.levelDensity, daughter, U, fission) * m_widthFactor[k] / rho0;
        m_widths[k] = std::max(width, 0.0L);
        sum += m_widths[k];
    }
    return sum;
}

long double SCelement::DecayStep(const DecayWidthSettings& settings, double E, int gammaMode)
{
    const LevelDensitySettings& levelDensity = settings.levelDensity;
    E = std::min(E, ExcitationForTemperature(levelDensity, *this, kTemperatureCap_MeV, false));

    long double gamma = 0.0L;
    if (gammaMode == 1 || (gammaMode == 2 && settings.switchOn(kChannelGamma))) {
        // Without an open particle channel there is no separation energy to raise E to.
        const double Egamma = m_lowestSeparation < kNoThreshold ? std::max(E, m_lowestSeparation) : E;
        gamma = GammaWidth(settings, Egamma, gammaMode == 2);
    }
    const long double rho0 = LevelDensity(levelDensity, *this, std::max(E, m_lowestThreshold), false, false);
    // Widths are rates per level of the parent: without levels (rho0 = 0) every width is 0.
    gamma = rho0 > 0.0L ? gamma / rho0 : 0.0L;

    long double sum = gamma + channelWidths(settings, E, gammaMode, m_separation[kChannel1n], rho0);
    const double Sn = m_separation[kChannel1n], S2n = m_separation[kChannel2n];
    if (sum == 0.0L && E < Sn && E > S2n && S2n > 0.0 && !settings.switchOn(kChannel2n)) {
        // Nothing open, but two neutrons could go and their channel is off: the neutron channel opens at the
        // threshold 0 (the one-neutron daughter is itself neutron-unbound).
        sum = gamma + channelWidths(settings, E, gammaMode, 0.0, rho0);
    }

    long double& fission = m_widths[kChannelFission];
    const long double others = sum - fission;
    if (settings.dissipationStepFunction != 0 && settings.switchOn(kChannelFission) && fission > 0.0L &&
        others > 0.0L && fissionBarrier() > 0.1) {
        // Fission waits for the transient time; the other channels empty the nucleus meanwhile with the
        // lifetime hbar / Gamma_others.
        const double T = NuclearTemperature(levelDensity, *this, E, false);
        const double transient_s = FissionTransientTime(fissionBarrier(), T, settings.dissipationBeta);
        const double lifetime_s = kHbar_MeVs / static_cast<double>(others);
        fission *= std::exp(-transient_s / lifetime_s);
        sum = fission + others;
    }
    m_widths[kChannelGamma] = gamma;
    const long double total = sum;
    if (sum == 0.0L) {   // nothing open: the population stays in the nucleus
        sum = 1.0L;
        m_widths[kChannelGamma] = 1.0L;
    }

    if (settings.switchOn(kChannelBreakup) && total > 0.0L) {
        const double T = NuclearTemperature(levelDensity, *this, E, false);
        const double diffuseness = std::max(settings.breakupDiffuseness_MeV, 0.001);
        const double P = FermiFunction((T - BreakupTemperature(settings, GetA())) / diffuseness);
        if (P < 0.999999) {   // the break-up branch takes 1 - P of the population
            m_widths[kChannelBreakup] = (1.0 - P) * sum / std::max(P, 1e-100);
            sum += m_widths[kChannelBreakup];
        }
    }

    for (int k = 0; k < kDecayChannelCount; ++k) {
        const double ratio = static_cast<double>(m_widths[k] / sum);
        m_branching[k] = ratio < 1e-20 ? 0.0 : ratio;
    }
    return total;
}

long double SCelement::GammaWidth(const DecayWidthSettings& settings, double E, bool belowThreshold) const
{
    const int intervals = 4 * settings.NP;   // even: Simpson's rule throughout
    double low = kPhotonEnergyEdge_MeV;
    const double high = E - kPhotonEnergyEdge_MeV;
    if (intervals < 2 || !(high > low))
        return 0.0L;
    if (belowThreshold) {
        // Only transitions into states below the lowest threshold: photon energies from E - threshold on.
        const double from = E - m_lowestThreshold;
        if (from >= high)
            return 0.0L;
        low = std::max(low, from);
    }
    const double A = GetA();
    const double step = (high - low) / intervals;
    long double ends = 0.0L, odd = 0.0L, even = 0.0L;
    for (int i = 0; i <= intervals; ++i) {
        const double e = i == intervals ? high : low + i * step;
        const double U = E - e;
        long double value = 0.0L;
        if (U > 0.0 && e != 0.0)
            value = std::max(LevelDensity(settings.levelDensity, *this, U, false, false) *
                                 static_cast<long double>(GiantDipoleStrength(A, e) * e * e),
                             0.0L);
        if (i == 0 || i == intervals)
            ends += value;
        else if (i % 2 != 0)
            odd += value;
        else
            even += value;
    }
    const long double integral = step / 3.0L * (ends + 4.0L * odd + 2.0L * even);
    // Ref: Phys. Rev. 126 (1962) 671: by detailed balance the E1 emission width from the
    // photo-absorption strength, integrand rho(E - e) sigma(e) e^2 over the photon energy e.
    return kGammaWidthFactor * integral;
}

} // namespace zefo
