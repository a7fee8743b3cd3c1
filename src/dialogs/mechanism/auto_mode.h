#pragma once
// The AUTO mode of the evaporation cascade: the radius correction dR of the effective Coulomb barrier as a
// polynomial of the cube root of the mass number Ax = A1 + A2 of the two nuclei of the barrier, and the
// three coefficients that the AUTO settings dialog edits live and puts back on Cancel.
#include <array>

namespace zefo {

struct ProgramOptionValues;

// dR(Ax) = a0 + a1 x + a2 x^2 (fm) with x = Ax^(1/3), taken as exp(ln(Ax) / 3); x = 0 for Ax <= 0.
double AutoDR(double Ax, double a0, double a1, double a2);

// [EvapAuto] "tunneling_Auto_a0", "..._a1", "..._a2".
std::array<double, 3> AutoModeCoefficients(const ProgramOptionValues& values);
void SetAutoModeCoefficients(ProgramOptionValues& values, const std::array<double, 3>& a);

} // namespace zefo
