#include "reactions/evaporation/s_excitation_coefficients.h"

#include "options/ProgramOptionValues.h"

namespace zefo {

s_excitation_coefficients ExcitationCoefficientsFromOptions(const ProgramOptionValues& values)
{
    s_excitation_coefficients record;
    record.mode = values.Excitation_EE_C_mode;
    record.triples[s_excitation_coefficients::kMeanByAbraded] = {
        values.Excitation_EnergyCoef_CB0, values.Excitation_EnergyCoef_CB1, values.Excitation_EnergyCoef_CB2};
    record.triples[s_excitation_coefficients::kWidthByAbraded] = {
        values.Excitation_SigmaCoef_CB0, values.Excitation_SigmaCoef_CB1, values.Excitation_SigmaCoef_CB2};
    return record;
}

} // namespace zefo
