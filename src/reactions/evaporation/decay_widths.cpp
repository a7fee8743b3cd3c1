#include "reactions/evaporation/decay_widths.h"

#include "nucdata/Celement.h"
#include "numerics/interpolation.h"
#include "options/Options.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

// Frequency of the fission mode at the barrier, 1e21 / s: hbar omega = 1 MeV.
constexpr double kBarrierFrequency = 1.51927;

} // namespace

DecayWidthSettings DecayWidthSettingsFrom(const Options& options)
{
    const s_option& option = options.option;
    const ProgramOptionValues& values = options.values;
    DecayWidthSettings settings;
    settings.levelDensity = LevelDensitySettingsFrom(values);
    std::copy(std::begin(values.EvaporationChannelSwitches), std::end(values.EvaporationChannelSwitches),
              settings.channelSwitches);
    settings.tunnelling = values.Evaporation_Tunnelling;
    settings.evaporationRadius_fm = values.Evaporation_R_Evaporation;
    settings.autoRadius_fm[0] = values.EvapAuto_tunneling_Auto_a0;
    settings.autoRadius_fm[1] = values.EvapAuto_tunneling_Auto_a1;
    settings.autoRadius_fm[2] = values.EvapAuto_tunneling_Auto_a2;
    settings.breakupTemperature_MeV[0] = option.Evaporation_BreakupTemperature050;
    settings.breakupTemperature_MeV[1] = option.Evaporation_BreakupTemperature150;
    settings.breakupTemperature_MeV[2] = option.Evaporation_BreakupTemperature250;
    settings.breakupDiffuseness_MeV = option.Evaporation_BreakupDiffuseness;
    settings.dissipationKramers = option.Evaporation_DissipationKramers;
    settings.dissipationStepFunction = option.Evaporation_DissipationStepFunction;
    settings.dissipationBeta = option.Evaporation_DissipationBeta;
    settings.NP = values.Evaporation_NPevaporation;
    return settings;
}

long double EmissionWidthIntegral(const LevelDensitySettings& settings, const Celement& daughter, double U,
                                  bool fission)
{
    const double T = NuclearTemperature(settings, daughter, U, fission);
    const long double rho = LevelDensity(settings, daughter, U, fission, false);
    if (!(rho > 0.0L))
        return 0.0L;   // no states (U <= 1e-10 MeV): the fission form would multiply 0 by exp(-U / T) = inf
    // Ref: Phys. Rev. 57 (1940) 472: with rho(U - eps) ~ rho(U) exp(-eps / T),
    // the integral of eps rho(U - eps) over the kinetic energy eps is rho T^2.
    if (!fission)
        return rho * T * T;
    // Ref: Phys. Rev. 56 (1939) 426: the saddle-point states summed over the kinetic
    // energy along the fission path, here up to U.
    return rho * T * (1.0 - std::exp(-U / std::max(T, 0.001)));
}

double GiantDipoleStrength(double A, double e)
{
    if (e <= 0.0)
        return 0.0;
    const double E0 = 40.3 * std::pow(A, -0.2);
    const double width = 0.3 * E0;
    const double offResonance = e * e - E0 * E0;
    // Ref: Phys. Rev. 126 (1962) 671; the standard Lorentzian of the photo-absorption cross section.
    return 2.5 * A / (1.0 + offResonance * offResonance / (e * e * width * width));
}

double BreakupTemperature(const DecayWidthSettings& settings, double A)
{
    const double* T = settings.breakupTemperature_MeV;
    const double T050 = std::max(T[0], 0.01), T150 = std::max(T[1], 0.01), T250 = std::max(T[2], 0.01);
    return std::max(ParabolicInterpolate(50.0, T050, 150.0, T150, 250.0, T250, A), 2.0);
}

double KramersFactor(double beta)
{
    const double x = beta / (2.0 * kBarrierFrequency);
    // Ref: Physica 7 (1940) 284; the stationary flux over a damped parabolic barrier.
    return std::sqrt(x * x + 1.0) - x;
}

double FissionTransientTime(double Bf, double T, double beta)
{
    beta = std::max(beta, 1e-5);
    T = std::max(T, 0.001);
    Bf = std::max(Bf, 1e-10);
    const double L = std::log(10.0 * Bf / T);
    // Ref: Phys. Rev. C 33 (1986) 954; the time to reach 90 % of the
    // stationary flux, under- and overdamped.
    const double t = std::max(L / beta, beta * L / (2.0 * kBarrierFrequency * kBarrierFrequency));
    return t > 0.0 ? t * 1e-21 : 0.0;
}

std::string ChannelSwitchesText(const short (&switches)[kDecayChannelCount])
{
    std::string text;
    text.reserve(kDecayChannelCount + 2);
    for (int k = 0; k < kDecayChannelCount; ++k) {
        if (k == 4 || k == 8)
            text += ' ';
        text += switches[k] != 0 ? '1' : '0';
    }
    return text;
}

} // namespace zefo
