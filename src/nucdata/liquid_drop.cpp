#include "nucdata/liquid_drop.h"

#include "nucdata/Celement.h"
#include "nucdata/s_mass.h"
#include "base/number_text.h"
#include "nucdata/NuclearData.h"

#include <cmath>

namespace zefo {

namespace {

struct LiquidDropCoefficients {
    double a_v, a_s, a_c, a_sym, delta, p, k_v, k_s, c_4;   // MeV except the exponent p
};

// Index 0: volume, surface, Coulomb, symmetry and pairing terms of the semi-empirical mass formula,
//   Z. Phys. 96 (1935) 431.
// Indices 1 and 2: the surface-symmetry form with a Coulomb diffuseness term c_4 Z^2 / A,
//   Nucl. Phys. 81 (1966) 1; index 2 refitted together with the corrections.
constexpr LiquidDropCoefficients kCoefficients[kMassFormulaCount] = {
    {15.3173384, 16.23251773, 0.68923433, 22.47682123, 11.55749385, -0.5, 0.0, 0.0, 0.0},
    {15.6075573, 18.43413034, 0.71277724, 0.0, 4.93558629, -0.32256969, 1.72706844, 1.47207838, 1.29256547},
    {15.70545727, 19.20416576, 0.71889446, 0.0, 4.39964066, -0.28760901, 1.76086333, 1.67678441, 1.64606662},
};

// Binding-energy adjustments (MeV) of light nuclei that the smooth corrections miss (formula 2).
struct LightNucleus { int Z, N; double added; };
constexpr LightNucleus kLightNuclei[] = {
    {1, 0, -1.975}, {1, 1, 4.65},  {1, 2, 3.037}, {2, 1, 2.123}, {1, 3, 1.534}, {1, 4, 0.28},  {4, 1, -5.782},
    {1, 5, 4.178},  {1, 6, 5.705}, {2, 5, 3.646}, {2, 6, 3.886}, {4, 4, 7.712}, {2, 7, 6.352}, {2, 8, 6.582},
};

// Shell-correction bumps around the magic (Z0, N0) pairs, applied in this order (formula 2).
struct ShellTerm { double Z0, N0, amplitude, scale, range, ratio; };
constexpr ShellTerm kShellTerms[] = {
    {108, 154, 3.29, 10.85, 13.11, 0.879},  {82, 126, 12.21, 7.48, 24.038, 0.879},
    {50, 82, 13.12, 8.25, 21.274, 0.879},   {28, 50, 6.24, 9.3, 16.284, 0.879},
    {20, 28, 2.13, 6.89, 12.162, 0.879},    {82, 82, 17.97, 9.37, 20.915, 0.939},
    {50, 50, 12.27, 8.91, 21.866, 0.939},   {28, 28, 7.33, 6.65, 16.79, 0.939},
    {20, 20, 5.4, 2.02, 3.332, 0.939},      {16, 16, 5.14, 2.71, 6.909, 0.939},
    {14, 14, 4.74, 7.21, 18.955, 0.326},    {8, 8, 10.56, 2.86, 3.408, 1.001},
    {6, 6, 10.75, 2.9, 3.547, 0.958},       {2, 2, 11.38, 1.31, 7.071, 1.066},
};

// What the corrections add to the binding energy of formula 2 (MeV): a light nucleus's tabulated adjustment,
// else the sum of the shell terms.
double formulaTwoCorrections(double Z, double N)
{
    const long nInt = static_cast<long>(N);
    const long zInt = static_cast<long>(Z);
    for (const LightNucleus& light : kLightNuclei)
        if (light.Z == zInt && light.N == nInt)
            return light.added;
    double sum = 0.0;
    for (const ShellTerm& s : kShellTerms)
        sum += ShellCorrectionTerm(Z, N, s.Z0, s.N0, s.amplitude, s.scale, s.range, s.ratio);
    return sum;
}

} // namespace

int MassFormulaIndex(const NuclearData& data) { return data.mass ? data.mass->GetFormulaIndex() : 2; }

double ShellCorrectionTerm(double Z, double N, double Z0, double N0, double amplitude, double scale,
                           double range, double ratio)
{
    const double t = (std::fabs(Z - Z0) + std::fabs(N - N0) / ratio) / scale;
    const double tMax = range / scale;
    if (t >= tMax)
        return 0.0;
    return amplitude * (1.0 / (t * t + 1.0) - 1.0 / (tMax * tMax + 1.0));
}

double LiquidDropBindingEnergy(double A, double Z, int formulaIndex, bool withCorrections)
{
    if (A <= 0.0 || formulaIndex < 0 || formulaIndex >= kMassFormulaCount)
        return kMissingValue;
    const LiquidDropCoefficients& c = kCoefficients[formulaIndex];
    const double N = A - Z;
    const double I = (N - Z) / A;
    const double I2 = I * I;
    const double logA = std::log(A);

    const long nInt = static_cast<long>(N);
    const long zInt = static_cast<long>(Z);
    double pairing = 0.0;
    if (nInt % 2 == 0 && zInt % 2 == 0)
        pairing = c.delta;
    else if (nInt % 2 != 0 && zInt % 2 != 0)
        pairing = -c.delta;
    if (pairing != 0.0)
        pairing *= std::exp(c.p * logA);

    double B = c.a_v * A * (1.0 - c.k_v * I2) - c.a_s * std::exp(2.0 / 3.0 * logA) * (1.0 - c.k_s * I2)
             - c.a_c * Z * Z / std::exp(logA / 3.0) + c.c_4 * Z * Z / A - c.a_sym * A * I2 + pairing;

    if (formulaIndex == 2 && withCorrections)
        B += formulaTwoCorrections(Z, N);
    return B;
}

double BindingEnergyFormulaOf(const Celement& nucleus, int formulaIndex, bool withCorrections)
{
    return LiquidDropBindingEnergy(nucleus.GetAValue(), nucleus.GetZValue(), formulaIndex, withCorrections);
}

double LiquidDropMassExcess(double A, double Z, int formulaIndex, bool withCorrections)
{
    const double B = LiquidDropBindingEnergy(A, Z, formulaIndex, withCorrections);
    if (B == kMissingValue)
        return kMissingValue;
    return kHydrogenMassExcess_MeV * Z + kNeutronMassExcess_MeV * (A - Z) - B;
}

double MassExcessDifference(const Celement& nucleus)
{
    // The mass excess falls by what the corrections add to the binding energy; the smooth parts of the two
    // binding energies cancel, so only the corrections are evaluated (the level density asks per energy bin).
    if (nucleus.GetAValue() <= 0.0)
        return 0.0;
    return -formulaTwoCorrections(nucleus.GetZValue(), nucleus.GetNValue());
}

double MassExcessByCode(const NuclearData& data, double A, double Z, double& error, int code)
{
    if (A <= 0.0) {
        error = 0.0;
        return 0.0;
    }
    if (s_mass* holder = data.mass.get())
        return holder->MassExcessByCode(A, Z, error, code);
    error = kMissingValue;
    if (code >= 10000) {
        error = 0.0;
        return LiquidDropMassExcess(A, Z, code % 100, true);
    }
    return kMissingValue;   // no table to read: 0 MeV would pass for a mass
}

double MassExcessOfNucleus(const NuclearData& data, const Celement& nucleus, double& error, int code)
{
    return MassExcessByCode(data, nucleus.GetAValue(), nucleus.GetZValue(), error, code);
}

double BindingEnergyByCode(const NuclearData& data, double A, double Z, double& error, int code)
{
    if (A <= 0.0) {
        error = 0.0;
        return 0.0;
    }
    error = kMissingValue;
    if (code >= 10000)
        return LiquidDropBindingEnergy(A, Z, code % 100, true);
    const double massExcess = MassExcessByCode(data, A, Z, error, code);
    if (IsMissing(massExcess))
        return kMissingValue;
    return kHydrogenMassExcess_MeV * Z + kNeutronMassExcess_MeV * (A - Z) - massExcess;
}

double BindingEnergyOfNucleus(const NuclearData& data, const Celement& nucleus, double& error, int code)
{
    return BindingEnergyByCode(data, nucleus.GetAValue(), nucleus.GetZValue(), error, code);
}

} // namespace zefo
