#include "nucdata/radiation_length.h"

#include "nucdata/mass_fraction_sum.h"

#include <cmath>

namespace zefo {

namespace {
// 1 / (4 alpha r_e^2 N_A), g/cm2 per g/mol: X0 = this * A / (Z^2 (Lrad - f) + Z L'rad).
constexpr double kRadiationLengthConstant = 716.408;
constexpr double kAlpha = 0.007297352521;

// Radiation logarithms Lrad and L'rad of the elements whose Thomas-Fermi values are poor (Z = 1..4).
struct RadiationLogarithms {
    double Lrad, LradPrime;
};
constexpr RadiationLogarithms kLightElements[] = {{5.31, 6.144}, {4.79, 5.621}, {4.74, 5.805}, {4.71, 5.924}};

RadiationLogarithms radiationLogarithms(int Z)
{
    if (Z <= 4)
        return kLightElements[Z - 1];
    return {std::log(184.15 * std::pow(Z, -1.0 / 3.0)), std::log(1194.0 * std::pow(Z, -2.0 / 3.0))};
}
} // namespace

double ElementRadiationLength(double A, int Z, int mode)
{
    if (Z < 1 || !(A > 0.0))
        return 0.0;
    double X0_gcm2;
    if (mode == 1) {
        // Ref: Particle Data Group, Rev. Part. Phys., J. Phys. G 33 (2006) 1, eq. (27.22): 716.4 A / (Z (Z+1) ln(287/sqrt Z)).
        X0_gcm2 = kRadiationLengthConstant * A / (Z * (Z + 1.0) * std::log(287.0 / std::sqrt(Z)));
    } else {
        const double a2 = (kAlpha * Z) * (kAlpha * Z);
        // Ref: Rev. Mod. Phys. 46 (1974) 815, eq. (3.3) (Coulomb correction) and eq. (3.66).
        const double f =
            a2 * (1.0 / (1.0 + a2) + 0.20206 - 0.0369 * a2 + 0.0083 * a2 * a2 - 0.002 * a2 * a2 * a2);
        const RadiationLogarithms L = radiationLogarithms(Z);
        X0_gcm2 = kRadiationLengthConstant * A / (Z * Z * (L.Lrad - f) + Z * L.LradPrime);
    }
    return X0_gcm2 * 1000.0;
}

double RadiationLengthOfCompound(const Compound& material, int mode)
{
    const double sum = MassFractionSum(material, [mode](int Z, double A) {
        const double X0 = ElementRadiationLength(A, Z, mode);
        return X0 > 1e-20 ? 1.0 / X0 : 0.0;
    });
    return sum > 1e-20 ? 1.0 / sum : 0.0;
}

} // namespace zefo
