#include "dialogs/mechanism/auto_mode.h"

#include "options/ProgramOptionValues.h"

#include <cmath>

namespace zefo {

double AutoDR(double Ax, double a0, double a1, double a2)
{
    const double x = Ax > 0.0 ? std::exp(std::log(Ax) / 3.0) : 0.0;
    return a0 + a1 * x + a2 * x * x;
}

std::array<double, 3> AutoModeCoefficients(const ProgramOptionValues& v)
{
    return {v.EvapAuto_tunneling_Auto_a0, v.EvapAuto_tunneling_Auto_a1, v.EvapAuto_tunneling_Auto_a2};
}

void SetAutoModeCoefficients(ProgramOptionValues& v, const std::array<double, 3>& a)
{
    v.EvapAuto_tunneling_Auto_a0 = a[0];
    v.EvapAuto_tunneling_Auto_a1 = a[1];
    v.EvapAuto_tunneling_Auto_a2 = a[2];
}

} // namespace zefo
