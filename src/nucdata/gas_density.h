#pragma once
// The density of a gas layer from its temperature and pressure, by the ideal-gas law with the layer's
// formula taken as one molecule: the gas-density calculator and a gas Compound's own density use it.

namespace zefo {

constexpr double kLowestGasTemperature_K = 0.1;   // colder temperatures (and text) are taken as this
constexpr double kStandardGasTemperature_K = 293.15;
constexpr double kStandardGasPressure_Torr = 760.0;

// rho = M P / (R T), R = 62.36 L Torr / (K mol); g/L x 0.001 = g/cm3. molarMass in g/mol; T below
// 0.1 K is taken as 0.1 K.
double GasDensity_gcm3(double molarMass_gmol, double T_K, double P_Torr);

} // namespace zefo
