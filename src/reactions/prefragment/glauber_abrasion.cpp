#include "reactions/prefragment/glauber_abrasion.h"

#include "nucdata/kinematics.h"
#include "numerics/units.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zefo {

namespace glauber {

// The nucleon-nucleon fits hold up to this beam energy; above it the cross sections are taken as there.
constexpr double kHighestFittedEnergy_MeVu = 1000.0;
// The droplet model's surface width, fm: the 10-90 % thickness of the surface is 4.4 a = 2.4 fm.
constexpr double kSurfaceWidth_fm = 1.0;
// Integration steps, fm: along the line of sight and over the impact parameter.
constexpr double kPathStep_fm = 0.05;
constexpr double kImpactStep_fm = 0.05;
// The density is followed this many diffusenesses beyond its half-density radius.
constexpr double kDensityReach = 10.0;

struct FermiShape {
    double C = 0.0;   // half-density radius, fm
    double a = 0.0;   // diffuseness, fm
};

FermiShape fermiShapeOf(double R_fm)
{
    const double w = kSurfaceWidth_fm;
    return {R_fm > w ? R_fm * (1.0 - (w / R_fm) * (w / R_fm)) : R_fm, std::sqrt(3.0) * w / std::numbers::pi};
}

double fermi(const FermiShape& s, double r) { return 1.0 / (1.0 + std::exp((r - s.C) / s.a)); }

// Integral of the unnormalised Fermi shape over space, fm^3 (Simpson's rule in r).
double fermiVolume(const FermiShape& s)
{
    const double top = s.C + kDensityReach * s.a;
    const int n = 2 * static_cast<int>(std::ceil(top / (2.0 * kPathStep_fm)));
    const double h = top / n;
    double sum = 0.0;
    for (int i = 0; i <= n; ++i) {
        const double r = i * h;
        const double w = i == 0 || i == n ? 1.0 : i % 2 ? 4.0 : 2.0;
        sum += w * 4.0 * std::numbers::pi * r * r * fermi(s, r);
    }
    return sum * h / 3.0;
}

// Integral of the unnormalised Fermi shape along the line at b, fm.
double fermiPath(const FermiShape& s, double b)
{
    const double top = s.C + kDensityReach * s.a;
    if (b >= top)
        return 0.0;
    const double zTop = std::sqrt(top * top - b * b);
    const int n = std::max(2, 2 * static_cast<int>(std::ceil(zTop / (2.0 * kPathStep_fm))));
    const double h = zTop / n;
    double sum = 0.0;
    for (int i = 0; i <= n; ++i) {
        const double z = i * h;
        const double w = i == 0 || i == n ? 1.0 : i % 2 ? 4.0 : 2.0;
        sum += w * fermi(s, std::sqrt(b * b + z * z));
    }
    return 2.0 * sum * h / 3.0;
}

} // namespace glauber

// Ref: Phys. Rev. C 41 (1990) 1610, the free pp and np total cross sections against beta.
NucleonNucleonCrossSections NucleonNucleonCrossSectionsAt(double energy_MeVu)
{
    const double E = std::clamp(energy_MeVu, 0.0, glauber::kHighestFittedEnergy_MeVu);
    const double beta = BetaFromEnergyPerNucleon(E);
    if (!(beta > 0.0))
        return {};
    const double b2 = beta * beta;
    NucleonNucleonCrossSections s;
    s.pp_mb = std::max(13.73 - 15.04 / beta + 8.76 / b2 + 68.67 * b2 * b2, 0.0);
    s.np_mb = std::max(-70.67 - 18.18 / beta + 25.26 / b2 + 113.85 * beta, 0.0);
    return s;
}

double MeanNucleonNucleonCrossSection_mb(double energy_MeVu, int Zp, int Np, int Zt, int Nt)
{
    const double pairs = static_cast<double>(Zp + Np) * (Zt + Nt);
    if (!(pairs > 0.0))
        return 0.0;
    const NucleonNucleonCrossSections s = NucleonNucleonCrossSectionsAt(energy_MeVu);
    const double like = static_cast<double>(Zp) * Zt + static_cast<double>(Np) * Nt;
    const double unlike = static_cast<double>(Zp) * Nt + static_cast<double>(Np) * Zt;
    return (like * s.pp_mb + unlike * s.np_mb) / pairs;
}

double NuclearThickness_fm2(double A, double R_fm, double b_fm)
{
    if (!(A > 0.0) || !(R_fm > 0.0))
        return 0.0;
    const glauber::FermiShape s = glauber::fermiShapeOf(R_fm);
    return A * glauber::fermiPath(s, std::fabs(b_fm)) / glauber::fermiVolume(s);
}

void GlauberAbrasionTable::Build(int Ap, double Rp_fm, double sigmaNN_mb)
{
    m_Ap = std::max(Ap, 0);
    m_sigmaNN_mb = sigmaNN_mb;
    m_cs.assign(static_cast<std::size_t>(m_Ap) + 1, 0.0);
    m_chord.assign(static_cast<std::size_t>(m_Ap) + 1, 0.0);
    if (m_Ap < 1 || !(Rp_fm > 0.0) || !(sigmaNN_mb > 0.0))
        return;
    const glauber::FermiShape shape = glauber::fermiShapeOf(Rp_fm);
    const double density = m_Ap / glauber::fermiVolume(shape);
    const double sigma_fm2 = sigmaNN_mb / units::kMillibarnPerFm2;
    const double top = shape.C + glauber::kDensityReach * shape.a;
    const int steps = 2 * static_cast<int>(std::ceil(top / (2.0 * glauber::kImpactStep_fm)));
    const double h = top / steps;
    const double logA = std::lgamma(m_Ap + 1.0);
    for (int i = 0; i <= steps; ++i) {
        const double b = i * h;
        const double weight = (i == 0 || i == steps ? 1.0 : i % 2 ? 4.0 : 2.0) * h / 3.0 * 2.0 * std::numbers::pi * b;
        if (!(weight > 0.0))
            continue;
        // Each projectile nucleon is struck with the probability sigma T(b) / Ap (at most 1).
        const double p = std::min(sigma_fm2 * density * glauber::fermiPath(shape, b) / m_Ap, 1.0);
        if (!(p > 0.0))
            continue;
        const double chord = 2.0 * std::sqrt(std::max(Rp_fm * Rp_fm - b * b, 0.0));
        for (int n = 1; n <= m_Ap; ++n) {
            double P = 0.0;
            if (p >= 1.0)
                P = n == m_Ap ? 1.0 : 0.0;
            else
                P = std::exp(logA - std::lgamma(n + 1.0) - std::lgamma(m_Ap - n + 1.0) + n * std::log(p) +
                             (m_Ap - n) * std::log1p(-p));
            m_cs[static_cast<std::size_t>(n)] += weight * P;
            m_chord[static_cast<std::size_t>(n)] += weight * P * chord;
        }
    }
    for (int n = 1; n <= m_Ap; ++n) {
        const auto k = static_cast<std::size_t>(n);
        m_chord[k] = m_cs[k] > 0.0 ? m_chord[k] / m_cs[k] : 0.0;
        m_cs[k] *= units::kMillibarnPerFm2;
    }
}

double GlauberAbrasionTable::CrossSection(int n) const
{
    return n >= 1 && n <= m_Ap ? m_cs[static_cast<std::size_t>(n)] : 0.0;
}

double GlauberAbrasionTable::MeanChord(int n) const
{
    return n >= 1 && n <= m_Ap ? m_chord[static_cast<std::size_t>(n)] : 0.0;
}

double GlauberAbrasionTable::ReactionCrossSection() const
{
    double sum = 0.0;
    for (int n = 1; n <= m_Ap; ++n)
        sum += m_cs[static_cast<std::size_t>(n)];
    return sum;
}

} // namespace zefo
