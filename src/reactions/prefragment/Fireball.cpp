#include "reactions/prefragment/Fireball.h"

#include "nucdata/ReactionPartners.h"
#include "nucdata/coulomb_barriers.h"
#include "numerics/interpolation.h"
#include "numerics/units.h"
#include "options/ProgramOptionValues.h"
#include "reactions/prefragment/thermalization.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zefo {

namespace {

constexpr double kPi = std::numbers::pi;
// A prefragment as heavy as the projectile counts as having lost this many nucleons.
constexpr double kLeastRemoved = 0.001;
// Shortest impact parameter the chord formula divides by, fm.
constexpr double kLeastImpactParameter_fm = 0.0001;

// The hole distributions of the standard hole depth, folded once for the program: every fireball starts from a
// copy (two per calculating session, made at its first nucleus, where the folds cost a millisecond each).
const GaimardDistribution& standardGaimard()
{
    static const GaimardDistribution made(Fireball::kGaimardHoleDepth_MeV);
    return made;
}

} // namespace

FireballParameters FireballParametersFromOptions(const ProgramOptionValues& v)
{
    return {v.Evaporation_GeomAA_Correction, v.Excitation_Thermalization, v.Excitation_ThermaTimeCoef,
            v.Excitation_SigmaCoef_A,        v.Excitation_FactorCoef1,    v.Excitation_FactorCoef2,
            v.Excitation_Friction,           v.Excitation_FrictionCoef1,  v.Excitation_FrictionCoef2,
            v.Evaporation_Gamma_Surface};
}

Fireball::Fireball(const FireballParameters& parameters) : Fireball(parameters, -1) {}

Fireball::Fireball(const FireballParameters& parameters, int binCount)
    : m_excitation(0.0, 1.0, binCount), m_gaimard(standardGaimard()), m_parameters(parameters),
      m_F(0.0, 1.0, binCount, kTitleF), m_S(0.0, 1.0, binCount, kTitleS),
      m_CpTable(0.0, 1.0, binCount, kTitleChP), m_CtTable(0.0, 1.0, binCount, kTitleChT),
      m_scaled(0.0, 1.0, binCount)
{
}

void Fireball::SetParameters(const FireballParameters& parameters)
{
    m_parameters = parameters;
    m_lastMass = -1.0;   // the coefficients of the prefragment geometry may have changed
}

// Ref: Phys. Rev. C 16 (1977) 629, appendix: the abraded volume share F and the surface
// term P of two sharp spheres cut by straight-line cylinders; the closed forms approximate the exact
// sphere-cylinder overlap to within 5 %.
FireballOverlap Fireball::Overlap(double Rp, double Rt, double b)
{
    FireballOverlap o;
    const double sum = Rp + Rt;
    if (!(Rp > 0.0) || !(Rt > 0.0))
        return o;
    const double nu = Rp / sum, beta = b / sum, mu = Rt / Rp;
    const double y = (1.0 - beta) / nu;
    const double G = std::sqrt(mu * nu) * (1.0 / mu - 2.0);
    const double I = std::sqrt(1.0 - nu);
    const double y2 = y * y, y3 = y2 * y;
    if (std::fabs(Rp - Rt) <= b && b <= sum) {
        const double x0 = (Rt * Rt - Rp * Rp + b * b) / (2.0 * std::max(b, kLeastImpactParameter_fm));
        o.Ct = 2.0 * std::sqrt(std::max(Rt * Rt - x0 * x0, 0.0));
    }
    if (Rt > Rp) {
        if (b < Rt - Rp) {
            o.F = 1.0;
            o.P = -1.0;
            o.Cp = 2.0 * Rp;
            o.Ct = 2.0 * Rt;
        } else if (b <= sum) {
            o.P = G * y2 / 8.0 - (1.0 + G / 2.0) * y3 / 8.0;
            o.F = 3.0 * I * y2 / 4.0 - (3.0 * I - 1.0) * y3 / 8.0;
            o.Cp = b < Rt ? 2.0 * Rp : 2.0 * std::sqrt(std::max(Rp * Rp - (b - Rt) * (b - Rt), 0.0));
        }
    } else {
        const double alpha = std::sqrt((2.0 - mu) * mu) / (mu * mu * mu);
        const double m = std::sqrt(1.0 - mu * mu);
        const double U = m / nu - 1.0, V = 1.0 - m * m * m;
        if (Rp - Rt <= b && b <= sum) {
            o.P = G * y2 / 8.0 - (G / (2.0 * mu) - U * alpha) * y3 / 8.0;
            o.F = 3.0 * I * y2 / 4.0 - (3.0 * I / mu - V * alpha) * y3 / 8.0;
            o.Cp = 2.0 * std::sqrt(std::max(Rp * Rp - (b - Rt) * (b - Rt), 0.0));
            if (b * b <= Rp * Rp - Rt * Rt)
                o.Ct = 2.0 * Rt;
        } else if (b < Rp - Rt) {
            const double q = std::sqrt(std::max(1.0 - beta * beta / (nu * nu), 0.0));
            o.P = U * q;
            o.F = V * q;
            o.Ct = 2.0 * Rt;
            o.Cp = 2.0 * Rp;
            o.central = true;
        }
    }
    // Ref: Nucl. Instrum. Methods B 18 (1987) 225: the excess
    // surface of the prefragment over a sphere of its volume, 4 pi Rp^2 (1 + P - (1 - F)^(2/3)).
    const double rest = 1.0 - o.F;
    const double sphere = rest > 0.0 ? std::cbrt(rest * rest) : 0.0;
    o.dS = std::max(4.0 * kPi * Rp * Rp * (1.0 + o.P - sphere), 0.0);
    return o;
}

bool Fireball::IsCurrent(const ReactionPartners& partners) const
{
    if (!partners.beam || !partners.target || !m_projectile || !m_material)
        return false;
    return m_projectile->GetZ() == partners.beam->GetZ() && m_projectile->GetA() == partners.beam->GetA() &&
           m_material->SameComposition(*partners.target) &&
           m_parameters.geomAACorrection == m_cachedCorrection &&
           m_parameters.thermalization == m_cachedThermalization;
}

void Fireball::Update(const Cproj& projectile, const Compound& material)
{
    m_projectile.emplace(projectile);
    m_material.emplace(material);
    m_targetNucleus.SetFromCompound(*m_material);
    m_Rt = NuclearRadius(m_targetNucleus);
    m_Rp = NuclearRadius(*m_projectile);
    m_cachedCorrection = m_parameters.geomAACorrection;
    m_cachedThermalization = m_parameters.thermalization;
    m_singleNucleon = m_targetNucleus.GetA() == 1;
    m_glauberEnergy_MeVu = -1.0;
    BuildTables();
}

bool Fireball::ensureCurrent(const ReactionPartners& partners)
{
    if (!partners.beam || !partners.target)
        return false;
    if (IsCurrent(partners)) {
        // The thermalization reads the velocity, the Glauber table the nucleon-nucleon cross section.
        if (m_singleNucleon && m_projectile->GetEnergy() != partners.beam->GetEnergy())
            m_lastMass = -1.0;   // the chords of the Glauber table change with the energy
        m_projectile->SetEnergy(partners.beam->GetEnergy());
    } else
        Update(*partners.beam, *partners.target);
    return true;
}

void Fireball::BuildTables()
{
    const double top = m_Rp + m_Rt;
    for (distribution* table : {&m_F, &m_S, &m_CpTable, &m_CtTable})
        table->SetRange(0.0, top);
    m_centralIndex = 0;
    m_lastMass = -1.0;   // the geometry of every prefragment changes with the tables
    const int n = m_F.GetNumberOfBins();
    const double A = projectileA();
    double* F = m_F.GetValues();
    double* S = m_S.GetValues();
    double* Cp = m_CpTable.GetValues();
    double* Ct = m_CtTable.GetValues();
    for (int i = 0; i <= n; ++i) {
        const FireballOverlap o = Overlap(m_F.GetX(i));
        F[i] = A * o.F;
        S[i] = o.central && m_cachedCorrection == 0 ? 0.0 : o.dS;
        Cp[i] = o.Cp;
        Ct[i] = o.Ct;
        if (o.central)
            m_centralIndex = i;
    }
    // The geometric correction: inside the central region the abraded number is continued as a square root
    // of b up to the whole projectile at b = 0, so that every prefragment mass has an impact parameter.
    const int c = m_centralIndex;
    if (m_parameters.geomAACorrection != 0 && c > 0) {
        const int k = std::min(c + 1, n);
        const double bk = m_F.GetX(k);
        if (bk != 0.0) {
            const double Fk = F[k];
            for (int i = 0; i <= k; ++i)
                F[i] = A - std::sqrt(m_F.GetX(i)) * (A - Fk) / std::sqrt(bk);
        }
    }
    for (distribution* table : {&m_F, &m_S, &m_CpTable, &m_CtTable})
        table->ResetStatistics();
}

const GlauberAbrasionTable& Fireball::glauberTable()
{
    const double energy = m_projectile ? m_projectile->GetEnergy() : 0.0;
    if (m_projectile && energy != m_glauberEnergy_MeVu) {
        m_glauberEnergy_MeVu = energy;
        const int Zp = m_projectile->GetZ(), Np = m_projectile->GetA() - Zp;
        const int Zt = m_targetNucleus.GetZ(), Nt = m_targetNucleus.GetA() - Zt;
        m_glauber.Build(m_projectile->GetA(), m_Rp, MeanNucleonNucleonCrossSection_mb(energy, Zp, Np, Zt, Nt));
    }
    return m_glauber;
}

double Fireball::removedNucleons(double A) const
{
    const double dA = std::fabs(projectileA() - A);
    return dA == 0.0 ? kLeastRemoved : dA;
}

void Fireball::SetPrefragmentMass(double A, bool force)
{
    if (!force && A == m_lastMass)
        return;
    m_lastMass = A;
    const double Ap = projectileA();
    const double dA = removedNucleons(A);
    const double x = Ap > 0.0 ? dA / Ap : 0.0;
    m_factor = 1.0 + m_parameters.factorCoef1 * x + m_parameters.factorCoef2 * x * x;
    m_friction = 0.0;
    const int n = m_F.GetNumberOfBins();
    if (m_F.GetBin(0) < dA) {
        // More nucleons than a central collision abrades: the central-collision geometry.
        m_b = 0.0;
        m_deltaSf = m_S.GetBin(0) * m_factor;
        m_Ct = m_CtTable.GetBin(0);
        m_Cp = m_CpTable.GetBin(0);
    } else {
        int i = 1;
        while (i <= n && !(m_F.GetBin(i) < dA))
            ++i;
        if (i > n) {   // fewer nucleons than the most peripheral collision abrades
            m_b = m_Rp + m_Rt + 1.0;
            m_deltaSf = 0.0;
            return;
        }
        const double b = i > 1
                             ? ParabolicInterpolate(m_F.GetBin(i - 2), m_F.GetX(i - 2), m_F.GetBin(i - 1),
                                                    m_F.GetX(i - 1), m_F.GetBin(i), m_F.GetX(i), dA)
                             : LinearInterpolate2(m_F.GetBin(0), m_F.GetX(0), m_F.GetBin(1), m_F.GetX(1), dA);
        // F falls through dA between the bins i - 1 and i: the parabola must not leave that interval.
        m_b = std::clamp(b, m_F.GetX(i - 1), m_F.GetX(i));
        const bool central = m_centralIndex >= i && m_parameters.geomAACorrection == 1;
        const double S = central ? m_S.GetBin(m_centralIndex) : m_S.Interpolate(m_b, 3, false);
        m_deltaSf = m_factor * S;
        m_Ct = m_CtTable.Interpolate(m_b, 2, false);
        m_Cp = m_CpTable.Interpolate(m_b, 2, false);
    }
    if (m_singleNucleon) {
        // The nucleon's path through the projectile, averaged over the collisions that abrade this many.
        const int n = static_cast<int>(std::lround(Ap - A));
        m_Cp = glauberTable().MeanChord(n);
    }
    if (m_parameters.friction != 0)
        m_friction = m_parameters.frictionCoef1 * m_Cp + m_parameters.frictionCoef2 * m_Cp * m_Ct;
}

double Fireball::meanExcitation(double A, bool force)
{
    SetPrefragmentMass(A, force);
    return m_parameters.gammaSurface * m_deltaSf + m_friction;
}

double Fireball::PrefragmentExcitation(int A, bool force, bool fill, bool thermalize)
{
    const double mean = meanExcitation(A, force);
    if (fill) {
        const double sigma = std::sqrt(removedNucleons(A)) * m_parameters.sigmaCoefA;
        m_excitation.SetGaussRange(std::max(mean - 7.0 * sigma, 0.001), mean + 3.0 * sigma, mean, sigma);
    }
    if (thermalize) {
        double thermalMean = 0.0, thermalSigma = 0.0;
        ApplyThermalization(A, thermalMean, thermalSigma);
    }
    return mean;
}

double Fireball::AbrasionCrossSection(double A, double& excitationAbove, double& excitation)
{
    excitationAbove = 0.0;
    excitation = meanExcitation(A, false);
    if (m_singleNucleon) {
        excitationAbove = meanExcitation(A + 1.0, false);
        return glauberTable().CrossSection(static_cast<int>(std::lround(projectileA() - A)));
    }
    const double b1 = m_deltaSf > 0.0 || A == 1.0 ? m_b : 0.0;
    if (!(b1 > 0.0))
        return 0.0;
    excitationAbove = meanExcitation(A + 1.0, false);
    const double b2 = m_b;
    // Beyond the projectile's mass the ring would turn inside out: no abrasion leads there.
    return std::max(kPi * (b2 * b2 - b1 * b1) * units::kMillibarnPerFm2, 0.0);
}

double Fireball::ImpactParameter(double A)
{
    SetPrefragmentMass(A, true);
    return m_b;
}

double Fireball::ApplyThermalization(int A, double& mean, double& sigma)
{
    double factor = 1.0;
    if (m_cachedThermalization != 0) {
        SetPrefragmentMass(A, true);
        const int n = m_excitation.GetNumberOfBins();
        m_scaledEnergies.resize(static_cast<std::size_t>(n) + 1);
        const int Ap = projectileA();
        const double energy_MeVu = m_projectile ? m_projectile->GetEnergy() : 0.0;
        for (int i = 0; i <= n; ++i) {
            const double E = m_excitation.GetX(i);
            const double w =
                ThermalizationFactor(E, A, m_Ct, m_Cp, Ap, energy_MeVu, m_parameters.thermaTimeCoef);
            m_scaledEnergies[static_cast<std::size_t>(i)] = E * w;
            if (i == n / 2)
                factor = w;
        }
        // The density of the thermalized energies E w(E).
        m_scaled.Assign(m_excitation);
        if (m_scaled.ChangeVariable(m_scaledEnergies.data(), 1, nullptr, false) != 0.0) {
            const double low = m_scaled.Low(), high = m_scaled.High();
            m_excitation.SetRange(low, high);
            for (int i = 0; i <= n; ++i)
                m_excitation.SetBinNonNegative(i,
                                               m_scaled.InterpolateAt(m_excitation.GetX(i), 2, false, true));
            m_excitation.NormalizeToMax(true);
        }
    }
    mean = m_excitation.Mean();
    sigma = m_excitation.Sigma();
    return factor;
}

} // namespace zefo
