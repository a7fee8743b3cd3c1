#include "eloss/straggling.h"

#include "eloss/bethe_stopping.h"
#include "eloss/lindhard_sorensen.h"
#include "eloss/lindhard_sorensen_straggling.h"
#include "eloss/stopping.h"
#include "numerics/units.h"

#include <algorithm>
#include <cmath>

namespace zefo {

// Ref: K. Dan. Vidensk. Selsk. Mat.-Fys. Medd. 18 no. 8 (1948); relativistic factor gamma^2 (1 - beta^2/2), Annu. Rev. Nucl. Sci. 13 (1963) 1, eq. (39); X: Phys. Rev. A 53 (1996) 2443.
double enlost(int Zp, double /*Mp*/, int Zt, double Mt, double E)
{
    return enlost(StragglingIonAt(Zp, E), Zt, Mt);
}

StragglingIon StragglingIonAt(int Zp, double E)
{
    return StragglingIonOf(Zp).At(E);
}

StragglingIonOf::StragglingIonOf(int Zp) : m_Zp(Zp)
{
    if (Zp < 1)
        return;
    m_velocityScale = ThomasFermiVelocityScale(Zp);
    m_lindhardSorensenRow = lindhardSorensenStragglingRow(Zp);
}

double StragglingBoundElectronFactorEnd_MeVu(const StragglingTarget& target)
{
    // 1.36 r - 0.016 r^3 = 2 for r = chi^1/2, by Newton's method from r = 1.5.
    static const double chiEnd = [] {
        double r = 1.5;
        for (int i = 0; i < 20; ++i)
            r -= (1.36 * r - 0.016 * r * r * r - 2.0) / (1.36 - 0.048 * r * r);
        return r * r;
    }();
    const double beta2 = chiEnd * target.chiScale;
    if (!(beta2 < 1.0))
        return kLibraryMaxEnergy_MeVu;
    return (1.0 / std::sqrt(1.0 - beta2) - 1.0) * units::kAmu_MeV;
}

double StragglingLindhardSorensenTableStart_MeVu()
{
    return std::exp(kLsTableLnGammaMinus1First) * units::kAmu_MeV;
}

namespace {
// Fraction F of the scattering distribution that the Gaussian width describes.
constexpr double kCentralFraction = 0.98;
// Lowest p beta (MeV/c) for which a width is formed; below it (E ~ 1e-26 MeV/u for uranium) the squares of
// the momentum in the characteristic and screening angles leave the range of doubles.
constexpr double kOmthLowestMomentumProduct_MeVc = 1.0e-20;
} // namespace

double omth(int Zp, double Mp, int Zt, double Mt, double E, double t)
{
    if (Zp < 1 || Zt < 1 || !(Mp > 0.0) || !(Mt > 0.0) || !InLibraryEnergySpan(E))
        return 0.0;
    if (!(t > 0.0))
        t = kOmthReferenceThickness;
    // beta^2 = tau (tau + 2) / (1 + tau)^2 with tau = E / u c^2: no cancellation for the slowest ions.
    const double tau = E / units::kAmu_MeV;
    const double betaGamma = std::sqrt(tau * (tau + 2.0));
    const double beta = betaGamma / (1.0 + tau);
    const double p = Mp * units::kAmu_MeV * betaGamma;   // MeV/c
    const double pBeta = p * beta;
    // An ion that hardly moves has no scattering width that the theory could give (its angles are those of
    // single collisions): no value, as for a layer of no thickness.
    if (!(pBeta > kOmthLowestMomentumProduct_MeVc))
        return 0.0;
    const double coupling = units::kFineStructure * Zt * Zp / beta;
    // Characteristic angle chi_c^2 = 4 pi N_A r_e^2 (m_e c^2)^2 Zt (Zt + 1) z^2 X / (A (p beta)^2), X in
    // g/cm2, and Moliere's screening angle with the Coulomb correction.
    // Ref: Nucl. Instrum. Meth. B 58 (1991) 6, eqs. (1)-(3) (after Z. Naturforsch. 3a (1948) 78).
    const double chiC2 = units::kBetheK_MeVcm2mol * units::kElectronMass_MeV * Zt * (Zt + 1.0) * Zp * Zp *
                         (t * 1.0e-3) / (Mt * pBeta * pBeta);
    const double chiA2 = 2.007e-5 * std::pow(Zt, 2.0 / 3.0) * (1.0 + 3.34 * coupling * coupling) / (p * p);
    // Mean number of collisions and the Gaussian width of the central fraction F.
    // Ref: Nucl. Instrum. Meth. B 58 (1991) 6, eqs. (7)-(8).
    const double omega = chiC2 / (1.167 * chiA2);
    const double v = 0.5 * omega / (1.0 - kCentralFraction);
    const double theta02 =
        chiC2 / (1.0 + kCentralFraction * kCentralFraction) * ((1.0 + v) / v * std::log1p(v) - 1.0);
    return 2.0 * theta02 / t;
}

} // namespace zefo
