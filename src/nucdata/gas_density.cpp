#include "nucdata/gas_density.h"

#include <algorithm>

namespace zefo {

namespace {
constexpr double kIdealGasConstant_LTorrPerKMol = 62.36;
constexpr double kGasGramPerLitreToGramPerCm3 = 0.001;
} // namespace

// Ideal-gas law: rho = M P / (R T).
double GasDensity_gcm3(double molarMass_gmol, double T_K, double P_Torr)
{
    const double k = molarMass_gmol / kIdealGasConstant_LTorrPerKMol / std::max(T_K, kLowestGasTemperature_K);
    return k * P_Torr * kGasGramPerLitreToGramPerCm3;
}

} // namespace zefo
