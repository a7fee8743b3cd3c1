#include "reactions/evaporation/level_density.h"

#include "nucdata/Celement.h"
#include "nucdata/liquid_drop.h"
#include "numerics/interpolation.h"
#include "options/Options.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

// The asymptotic level-density parameter (1/MeV): a volume and a surface term.
double asymptoticParameter(double A)
{
    const double cubeRoot = std::cbrt(A);
    return 0.111 * A + 0.107 * cubeRoot * cubeRoot;
}

// a_f / a_n at the fission saddle point.
double saddleFactor(int Z)
{
    if (Z < 85)
        return 1.08;
    if (Z > 89)
        return 1.04;
    return 1.04 + 0.01 * (89 - Z);
}

// ln of the total state density of a Fermi gas, the exponent capped at 500 so that the density stays finite
// (below 1e221, which even a double holds; the density is returned in extended precision for the sums of
// the decay widths).
// Ref: Phys. Rev. 50 (1936) 332; rho(U) = sqrt(pi)/12 a^(-1/4) U^(-5/4) exp(2 sqrt(a U)).
double lnFermiGasDensity(double a, double U)
{
    constexpr double kLnSqrtPiOver12 = -1.912487205113848;   // ln 0.14770448757545968
    return kLnSqrtPiOver12 - 0.25 * std::log(a) - 1.25 * std::log(U) + std::min(2.0 * std::sqrt(a * U), 500.0);
}

// The level-density parameter with the ground-state shell correction dW given (0 when it does not apply), so
// that a caller asking at several energies evaluates it once.
double levelDensityParameter(const LevelDensitySettings& settings, const Celement& nucleus, double U, bool saddle,
                             bool shell, double dW)
{
    const int A = nucleus.GetA();
    if (A <= 0)
        return 0.0;
    const double aTilde = asymptoticParameter(A);
    double f = 1.0;
    if (nucleus.GetZ() > 2 && shell && settings.shellOn(A)) {
        U = std::max(U, 0.001);
        const double delta = PairingShift(settings, nucleus, false, false);
        double shifted = U - delta;
        if (shifted < 0.001)   // at or below the shifted ground state: a small positive energy instead
            shifted = std::fabs(delta) > 1e-5 ? 0.001 * U / delta : 1e-5;
        const double gamma = aTilde / (0.46 * A * std::cbrt(static_cast<double>(A)));   // a~ / (0.46 A^(4/3))
        // Ref: Sov. J. Nucl. Phys. 21 (1975) 255: the shell
        // correction dW fades with the excitation energy, a = a~ (1 + dW (1 - exp(-gamma U)) / U).
        f = 1.0 + dW * (1.0 - std::exp(-gamma * shifted)) / shifted;
        f = std::max(f, 0.5);
    }
    double a = aTilde * f;
    if (saddle)
        a *= saddleFactor(nucleus.GetZ());
    return a;
}

// The ground-state shell correction where the level-density parameter applies it, else 0.
double shellCorrectionFor(const LevelDensitySettings& settings, const Celement& nucleus)
{
    if (nucleus.GetZ() <= 2 || !settings.shellOn(nucleus.GetA()))
        return 0.0;
    return settings.shellCorrections ? settings.shellCorrections->of(nucleus) : MassExcessDifference(nucleus);
}

// Spin and parity are not resolved: the density is divided by this constant.
constexpr long double kDensityDivisor = 1.71L;

} // namespace

double ShellCorrectionCache::of(const Celement& nucleus)
{
    const int Z = nucleus.GetZ(), N = nucleus.GetN();
    if (Z < 0 || Z > kMaxZ || N < 0 || N > kMaxN)
        return MassExcessDifference(nucleus);
    if (m_values.empty())
        m_values.assign(static_cast<std::size_t>(kMaxZ + 1) * (kMaxN + 1), std::nan(""));
    double& value = m_values[static_cast<std::size_t>(Z) * (kMaxN + 1) + N];
    if (std::isnan(value))
        value = MassExcessDifference(nucleus);
    return value;
}

bool LevelDensitySettings::operator==(const LevelDensitySettings& other) const
{
    return stateDensityMode == other.stateDensityMode && manualMode == other.manualMode
           && autoPairingA == other.autoPairingA && deltaOddEven_MeV == other.deltaOddEven_MeV
           && deltaOddEvenSaddle_MeV == other.deltaOddEvenSaddle_MeV && energyInT == other.energyInT;
}

bool LevelDensitySettings::pairingOn(int A) const
{
    return (stateDensityMode >= 1 && manualMode == 1) || (A > autoPairingA && manualMode == 0);
}

bool LevelDensitySettings::shellOn(int A) const
{
    return (stateDensityMode == 2 && manualMode == 1) || (A > autoPairingA && manualMode == 0);
}

LevelDensitySettings LevelDensitySettingsFrom(const ProgramOptionValues& values)
{
    LevelDensitySettings settings;
    settings.stateDensityMode = values.Evaporation_State_density_mode;
    settings.manualMode = values.Evaporation_Mode_manual;
    settings.autoPairingA = values.EvapAuto_Auto_A_Pairing;
    settings.deltaOddEven_MeV = values.Evaporation_DeltaOddEven;
    settings.deltaOddEvenSaddle_MeV = values.Evaporation_DeltaOddEvenFission;
    settings.energyInT = values.Evaporation_Energy_in_T;
    return settings;
}

int PairedGaps(const Celement& nucleus)
{
    if (nucleus.IsZEven() && nucleus.IsNEven())
        return 2;
    if (nucleus.GetA() % 2 != 0)
        return 1;
    // Odd-odd. With N = Z the odd proton and the odd neutron fill the same orbit and bind as a pair: the
    // Wigner energy of the masses, -W(A) |N - Z| - d(A) for odd-odd N = Z (W = 42.7 / A, d = 28.7 / A MeV,
    // Cheng, Bao, Zhao and Arima, Phys. Rev. C 91 (2015) 024313; Satula et al., Phys. Lett. B 407 (1997)
    // 103), binds them 2 W - d = 57 / A MeV (2.2 MeV for 26Al) more than the odd-odd nuclei two units
    // off N = Z. The measured masses (AME2020, A = 14-70, against the smooth liquid drop with its shell
    // terms) put their ground states 0.9 x 12 / sqrt(A) above the other odd-odd ones, where odd-A nuclei lie
    // 0.5 and even-even ones 1.5 above: one gap, as odd A. The separation energies from the measured masses
    // carry that binding; without the shift the level density did not, and the end of every evaporation
    // chain fed these nuclei as if their ground state lay as high as an odd-odd one's.
    return nucleus.GetZ() == nucleus.GetN() ? 1 : 0;
}

double PairingShift(const LevelDensitySettings& settings, const Celement& nucleus, bool saddle, bool force)
{
    const int A = nucleus.GetA();
    if (!force && !settings.pairingOn(A))
        return 0.0;
    if (nucleus.GetZ() <= 2 || A <= 0)
        return 0.0;
    const double constant = saddle && !force ? settings.deltaOddEvenSaddle_MeV : settings.deltaOddEven_MeV;
    // Ref: A. Bohr, B. R. Mottelson, Nuclear Structure Vol. I (1969) ch. 2: odd-even mass differences
    // Delta ~ 12 / sqrt(A) MeV.
    return PairedGaps(nucleus) * constant / std::sqrt(static_cast<double>(A));
}

double LevelDensityParameter(const LevelDensitySettings& settings, const Celement& nucleus, double U,
                             bool saddle, bool shell)
{
    const double dW = shell ? shellCorrectionFor(settings, nucleus) : 0.0;
    return levelDensityParameter(settings, nucleus, U, saddle, shell, dW);
}

double NuclearTemperature(const LevelDensitySettings& settings, const Celement& nucleus, double U, bool saddle)
{
    if (U <= 1e-10)
        return 0.0;
    const double delta = PairingShift(settings, nucleus, saddle, false);
    const double shifted = U - delta;
    if (std::fabs(delta) > 1e-4 && shifted < 2.0) {
        // Near and below the shifted ground state: T = c2 U^2 + c1 U, through the origin, meeting the
        // Fermi-gas temperature T0 = sqrt(2 / a0) and its slope 1 / (2 a0 T0) at U0 = Delta + 2.
        const double U0 = delta + 2.0;
        const double a0 = LevelDensityParameter(settings, nucleus, U0, saddle, true);
        if (a0 <= 0.0)
            return 0.0;
        const double T0 = std::sqrt(2.0 / a0);
        double c2 = 0.5 / (a0 * T0 * U0) - T0 / (U0 * U0);
        double c1 = T0 / U0 - c2 * U0;
        if (c1 < 0.0) {
            c1 = 0.0;
            c2 = T0 / (U0 * U0);
        }
        return c2 * U * U + c1 * U;
    }
    const double a = LevelDensityParameter(settings, nucleus, U, saddle, true);
    if (a <= 0.0)
        return 0.0;
    // A pairing constant set below 1e-4 MeV can leave U - Delta a hair below 0: no temperature, not NaN.
    return std::sqrt(std::max(shifted, 0.0) / a);
}

long double LevelDensity(const LevelDensitySettings& settings, const Celement& nucleus, double U, bool saddle,
                         bool plain)
{
    if (U <= 1e-10)
        return 0.0L;
    const int A = nucleus.GetA();
    const bool usePairing = settings.pairingOn(A) && !plain;
    const bool useShell = settings.shellOn(A) && !plain;
    const double dW = shellCorrectionFor(settings, nucleus);
    const double a = levelDensityParameter(settings, nucleus, U, saddle, true, dW);
    if (a <= 0.0)
        return 0.0L;
    // The lowest shifted energy at which the Fermi-gas form holds.
    const double Ux = (useShell ? 2.0 : 1.5) * 3.125 / a;
    const double delta = usePairing ? PairingShift(settings, nucleus, saddle, false) : 0.0;
    const double shifted = U - delta;
    double lnRho;
    if (shifted >= Ux) {
        lnRho = lnFermiGasDensity(a, shifted);
    } else {
        // Below it ln rho continues as the straight line through the Fermi-gas values at Ux and Ux + 3 MeV.
        const double a1 = levelDensityParameter(settings, nucleus, Ux, saddle, true, dW);
        const double a2 = levelDensityParameter(settings, nucleus, Ux + 3.0, saddle, true, dW);
        lnRho = LinearInterpolate2(Ux + delta, lnFermiGasDensity(a1, Ux), Ux + 3.0 + delta,
                                   lnFermiGasDensity(a2, Ux + 3.0), U);
    }
    return static_cast<long double>(std::exp(lnRho)) / kDensityDivisor;
}

double ExcitationForTemperature(const LevelDensitySettings& settings, const Celement& nucleus, double T,
                                bool saddle)
{
    const int A = nucleus.GetA();
    if (T <= 1e-6 || A <= 0)
        return 0.0;
    const double aTilde = asymptoticParameter(A);
    double E[3], t[3];
    const double factors[3] = {0.9, 1.0, 1.1};
    for (int i = 0; i < 3; ++i) {
        const double Ti = factors[i] * T;
        E[i] = aTilde * Ti * Ti;
        t[i] = NuclearTemperature(settings, nucleus, E[i], saddle);
    }
    return ParabolicInterpolate(t[0], E[0], t[1], E[1], t[2], E[2], T);
}

double DaughterExcitationEnergy(const LevelDensitySettings& settings, const Celement& daughter, double E)
{
    if (E <= 0.0)
        return E;
    const double a = LevelDensityParameter(settings, daughter, E, false, true);
    if (a <= 0.0)
        return 0.0;
    // U + s sqrt(U) = E with s = theta / sqrt(a): the particle carries theta T(U) = s sqrt(U) on average.
    const double s = settings.energyInT / std::sqrt(a);
    const double root = (std::sqrt(s * s + 4.0 * E) - s) / 2.0;
    return root * root;
}

} // namespace zefo
