#include "reactions/fission/scission.h"

#include "nucdata/Celement.h"
#include "options/Options.h"
#include "reactions/evaporation/level_density.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zefo {

double ScissionDeformation(double z)
{
    return 0.177963 + 0.0153241 * z - 0.000162037 * z * z;
}

// Liquid drop with the constants of Myers and Swiatecki (Nucl. Phys. 81 (1966) 1); the surface term grows
// and the Coulomb term shrinks with the square of the quadrupole deformation alpha (Bohr-Wheeler 1939).
double LiquidDropEnergy(double Z, double N, double beta)
{
    Z = std::max(Z, 1.0);
    N = std::max(N, 0.0);
    const double A = Z + N;
    const double I = (N - Z) / A;
    const double alpha = std::sqrt(5.0 / (4.0 * std::numbers::pi)) * beta;
    const double a2 = alpha * alpha;
    return -(1.0 - 1.7826 * I * I) * (15.4941 * A - 17.9439 * std::pow(A, 2.0 / 3.0) * (1.0 + 0.4 * a2))
           + Z * Z * (0.7053 * std::pow(A, -1.0 / 3.0) * (1.0 - 0.2 * a2) - 1.1529 / A);
}

double ScissionCoulombEnergy(double Z1, double N1, double beta1, double Z2, double N2, double beta2, double d)
{
    Z1 = std::max(Z1, 1.0);
    Z2 = std::max(Z2, 1.0);
    const double A1 = Z1 + std::max(N1, 0.0), A2 = Z2 + std::max(N2, 0.0);
    const double r = 1.16 * (std::pow(A1, 0.3333333) * (1.0 + 0.6666667 * beta1)
                             + std::pow(A2, 0.3333333) * (1.0 + 0.6666667 * beta2)) + d;
    return 1.44 * Z1 * Z2 / r;
}

double DeformationEnergy(double Z, double N, double beta)
{
    return LiquidDropEnergy(Z, N, beta) - LiquidDropEnergy(Z, N, 0.0);
}

void ShareExcitationBetweenFragments(const LevelDensitySettings& settings, int txeMethod, const Celement& f1,
                                     const Celement& f2, double E, double* e1, double* e2, double deformation1,
                                     double deformation2)
{
    if (!(E > 0.0)) {
        *e1 = *e2 = 0.0;
        return;
    }
    const double A1 = f1.GetA(), A2 = f2.GetA();
    double x1 = A1 + A2 > 0.0 ? E * A1 / (A1 + A2) : 0.5 * E;
    double x2 = E - x1;
    const double a1 = LevelDensityParameter(settings, f1, x1, false, true);
    const double a2 = LevelDensityParameter(settings, f2, x2, false, true);
    if (a1 <= 0.0 && a2 <= 0.0) {
        // keep the share by mass
    } else if (a1 <= 0.0) {
        x1 = 0.0;
        x2 = E;
    } else if (a2 <= 0.0) {
        x2 = 0.0;
        x1 = E;
    } else {
        // Equal temperatures of the two Fermi gases: (e1 - d1)/a1 = (e2 - d2)/a2.
        const double d1 = PairingShift(settings, f1, false, false);
        const double d2 = PairingShift(settings, f2, false, false);
        const double r = a1 / a2;
        x2 = std::clamp((E - d1 + r * d2) / (1.0 + r), 0.0, E);
        x1 = E - x2;
    }
    if (txeMethod == 0) {
        x1 += DeformationEnergy(f1.GetZ(), f1.GetN(), deformation1 * ScissionDeformation(f1.GetZ()));
        x2 += DeformationEnergy(f2.GetZ(), f2.GetN(), deformation2 * ScissionDeformation(f2.GetZ()));
    }
    *e1 = x1;
    *e2 = x2;
}

// Ref: Phys. Rev. C 14 (1976) 1832; Coulomb energy of two
// prolate fragments (beta 0.625, r0 1.16 fm) whose tips are 2 fm apart at scission.
double WilkinsTKE(const Celement& f1, const Celement& f2)
{
    if (f1.GetZ() < 1 || f2.GetZ() < 1)
        return 0.0;
    constexpr double kE2_MeVfm = 1.44;
    constexpr double kRadius_fm = 1.16 * (1.0 + 0.625 * 2.0 / 3.0);
    constexpr double kTipDistance_fm = 2.0;
    const double r1 = kRadius_fm * std::cbrt(static_cast<double>(f1.GetA()));
    const double r2 = kRadius_fm * std::cbrt(static_cast<double>(f2.GetA()));
    return kE2_MeVfm * f1.GetZ() * f2.GetZ() / (r1 + r2 + kTipDistance_fm);
}

} // namespace zefo
