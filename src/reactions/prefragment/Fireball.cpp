#include "reactions/prefragment/Fireball.h"

#include "options/ProgramOptionValues.h"

namespace zefo {

FireballParameters FireballParametersFromOptions(const ProgramOptionValues& v)
{
    return {v.Evaporation_GeomAA_Correction, v.Excitation_Thermalization, v.Excitation_ThermaTimeCoef,
            v.Excitation_SigmaCoef_A,        v.Excitation_FactorCoef1,    v.Excitation_FactorCoef2,
            v.Excitation_Friction,           v.Excitation_FrictionCoef1,  v.Excitation_FrictionCoef2,
            v.Evaporation_Gamma_Surface};
}

} // namespace zefo
