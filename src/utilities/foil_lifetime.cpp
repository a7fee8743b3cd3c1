#include "utilities/foil_lifetime.h"

#include "numerics/distribution.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace zefo {

namespace {
constexpr double kFoilSublimationHeat_K = 83500.0;   // sublimation enthalpy of carbon over R
constexpr double kFoilHistoryDecadesBelow = 0.01;    // the history starts at 0.01 x the thinning time
constexpr double kFoilHistoryDecadesAbove = 1e15;    // and ends at 1e15 x it
constexpr int kFoilHistoryBins = 128;
constexpr double kFoilCapacityMaxT_K = 3973.0;
constexpr double kFoilHeatingMaxT_K = 7946.0;
constexpr double kFoilCarbonCapacity[] = {0.0127, 0.002872, -1.45e-6, 3.12e-10, -2.38e-14};

// Fourth root taken as exp(ln / 4), as the models have always computed it.
double FoilFourthRoot(double v) { return std::exp(0.25 * std::log(v)); }
} // namespace

int FoilStepBudget(int plotMode)
{
    static constexpr int kBudgets[] = {1000, 10000, 100000, 1000000, 10000000};
    return kBudgets[std::clamp(plotMode, 0, 4)];
}

double FoilEmissivity(double epsilon)
{
    if (!(epsilon > 0.0))
        return 0.0;
    return std::min(epsilon, 1.0);
}

double FoilPowerFactor(double zefoCoef)
{
    if (!(zefoCoef > 0.1))
        return 0.1;
    return std::min(zefoCoef, 10.0);
}

double StationaryFoilTemperature(double P, double epsilon, double T0)
{
    const double e = FoilEmissivity(epsilon);
    if (e < 1e-10)
        return T0;
    // A negative power (no beam) cannot cool the foil below its surroundings.
    const double power = std::max(P, 0.0);
    return FoilFourthRoot(T0 * T0 * T0 * T0 + 0.5 * power / e / kFoilStefanBoltzmann);
}

namespace {
// Screening length (cm) of the displacement collisions.
double FoilScreeningLength(int Z1, int Z2)
{
    const double s = std::sqrt(static_cast<double>(Z1)) + std::sqrt(static_cast<double>(Z2));
    return 0.9 * 5.3e-9 * std::exp(-2.0 / 3.0 * std::log(s));
}
} // namespace

double DisplacementReducedEnergy(int Z1, double M1, double E, int Z2, double M2)
{
    if (Z1 < 1 || Z2 < 1 || !(M1 > 0.0) || !(M2 > 0.0) || !(E > 0.0))
        return 0.0;
    const double a = FoilScreeningLength(Z1, Z2);
    return 6.945e12 * a * M1 * M2 * E / ((M1 + M2) * Z1 * Z2);
}

double DisplacementCrossSection(int Z1, double M1, double E, int Z2, double M2, double Ed)
{
    const double eps = DisplacementReducedEnergy(Z1, M1, E, Z2, M2);
    if (eps < 1e-10 || !(Ed >= 1e-10))
        return 0.0;
    const double sn = ReducedNuclearStopping(eps);
    const double a = FoilScreeningLength(Z1, Z2);
    const double Sn = 1.809557368467719e-6 * a * Z1 * Z2 * M1 * sn / (M1 + M2);
    // The low-energy form goes negative below eps = 0.066: no displacements there.
    return std::max(Sn * 0.5 / Ed, 0.0);
}

double ReducedNuclearStopping(double eps)
{
    if (eps > 10.0)
        return std::log(eps) / (2.0 * eps);
    return 1.7 * std::sqrt(eps) * (std::log(eps) + 2.72) / (1.0 + 6.8 * eps + 3.4 * std::exp(1.5 * std::log(eps)));
}

double DamageK1(double k10, double k11, int Z) { return k10 * std::exp(k11 * Z); }

double EffectiveDamageK1(const FoilLifetimeSettings& settings, int projectileZ)
{
    return settings.SelectK1 != 0 ? DamageK1(settings.foil_k10, settings.foil_k11, projectileZ) : settings.foil_k1;
}

double RadiationDamageLifetime(double k1, double k2, double Kd, double T)
{
    if (!(Kd * T > 0.0) || !(Kd > 0.0))
        return 0.0;
    const double t = k1 * std::exp(-1.25 * std::log(Kd)) * std::exp(-k2 / T);
    return std::isfinite(t) ? t : 0.0;
}

long double StationarySublimationRate(long double x, long double u, long double alpha)
{
    if (x * u * alpha < 1e-20L)
        return 0.0L;
    const long double T = std::sqrt(std::sqrt(x * x * u));
    return -alpha * std::exp(-83500.0L / T) / std::sqrt(T);
}

namespace {

// Gauss-Legendre nodes and weights of order 8 on [-1, 1], the positive half (M. Abramowitz, I. A. Stegun,
// Handbook of Mathematical Functions (1964) table 25.4).
constexpr double kGaussNode[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
constexpr double kGaussWeight[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                    0.1012285362903763};
// The thinning slows by e^10 to e^20 down to half the thickness: 64 panels keep each panel's change of the
// integrand within 30 % and the quadrature at double precision.
constexpr int kHalfTimePanels = 64;
// Classical Runge-Kutta steps per history bin (a bin spans a factor 1.36 of time): the time at which the
// history shows a thickness is then good to 1e-6.
constexpr int kHistorySubsteps = 8;

// The time the foil takes to thin from d to x under the rate law: the integral of dx / |w(x)| from x to d,
// infinite when the rate vanishes on the way.
long double sublimationTime(long double x, long double d, long double u, long double alpha)
{
    const long double h = (d - x) / kHalfTimePanels;
    long double sum = 0.0L;
    for (int panel = 0; panel < kHalfTimePanels; ++panel) {
        const long double centre = x + (panel + 0.5L) * h;
        for (int k = 0; k < 4; ++k)
            for (const int side : {-1, 1}) {
                const long double w = StationarySublimationRate(centre + side * kGaussNode[k] * 0.5L * h, u, alpha);
                if (!(w < 0.0L))
                    return std::numeric_limits<long double>::infinity();
                sum += kGaussWeight[k] / -w;
            }
    }
    return 0.5L * h * sum;
}

// The thickness after a time dt from x, by the classical fourth-order Runge-Kutta method in steps of dt/n.
long double thinFor(long double x, long double dt, int n, long double u, long double alpha)
{
    const long double h = dt / n;
    for (int i = 0; i < n; ++i) {
        const long double k1 = StationarySublimationRate(x, u, alpha);
        const long double k2 = StationarySublimationRate(x + 0.5L * h * k1, u, alpha);
        const long double k3 = StationarySublimationRate(x + 0.5L * h * k2, u, alpha);
        const long double k4 = StationarySublimationRate(x + h * k3, u, alpha);
        x += h / 6.0L * (k1 + 2.0L * k2 + 2.0L * k3 + k4);
    }
    return x;
}

} // namespace

double StationarySublimationLifetime(const FoilLifetimeSettings& settings, double thickness_cm, double P,
                                     distribution& history)
{
    const double d = thickness_cm;
    const double m = 2.0 * d * FoilEmissivity(settings.epsilon) * kFoilStefanBoltzmann /
                     FoilPowerFactor(settings.ZEFOcoef);
    // No thickness (or no radiation): nothing to lose, shown as never reaching half.
    if (!(d > 0.0) || m < 1e-30)
        return kFoilKeepsHalf;
    const long double u = (std::max(P, 0.0) / d) / m;
    const long double alpha = std::max(settings.alphaStationary, 0.0);
    const long double w = StationarySublimationRate(d, u, alpha);
    if (w >= -1e-40L)
        return kFoilDoesNotSublimate;
    const long double E = std::fabs(d / w);
    if (E > 1e60L)
        return kFoilDoesNotSublimate;

    // The foil thins from t = 0 at the rate of its present thickness; the history holds the thickness at
    // each bin's time over 17 decades around the initial thinning time E.
    const double first = std::log10(static_cast<double>(kFoilHistoryDecadesBelow * E));
    const double last = std::log10(static_cast<double>(kFoilHistoryDecadesAbove * E));
    history = distribution(first, last, kFoilHistoryBins);
    std::vector<double> x(kFoilHistoryBins + 1, 0.0);
    long double xNow = d;
    double tPrev = 0.0;
    for (int i = 0; i <= kFoilHistoryBins; ++i) {
        const double t = std::pow(10.0, history.GetX(i));
        xNow = std::max(thinFor(xNow, t - tPrev, kHistorySubsteps, u, alpha), 0.0L);
        x[static_cast<std::size_t>(i)] = static_cast<double>(xNow) * 1e4;   // cm to micron
        tPrev = t;
    }
    history.SetValues(x.data());

    // The time to half the thickness, by quadrature of the same rate law; beyond the history's end the
    // foil counts as keeping more than half.
    const long double half = sublimationTime(0.5L * d, d, u, alpha);
    return half <= std::pow(10.0L, last) ? static_cast<double>(half) : kFoilKeepsHalf;
}

double FoilHeatCapacity(const FoilLifetimeSettings& settings, double T)
{
    if (settings.heatCapacityMode == 1)
        return settings.CapacityConstant;
    const double Tc = std::min(std::max(T, settings.InitialTemperature), kFoilCapacityMaxT_K);
    double c = 0.0;
    for (int k = 4; k >= 0; --k)
        c = c * Tc + kFoilCarbonCapacity[k];
    return c;
}

double FoilHeatingRate(const FoilLifetimeSettings& settings, double T, double rho, double P)
{
    if (!(rho > 0.0))
        return 0.0;
    const double Tc = std::max(std::min(T, kFoilHeatingMaxT_K), 0.1);
    const double C = FoilHeatCapacity(settings, Tc) * rho;
    const double k = 2.0 * FoilEmissivity(settings.epsilon) * kFoilStefanBoltzmann;
    const double T0 = settings.InitialTemperature;
    const double Tr = std::max(std::min(T, 1e10), T0);
    const double balance = P + k * T0 * T0 * T0 * T0 - k * Tr * Tr * Tr * Tr;
    // A foil without heat capacity: the rate is made practically 0 rather than infinite.
    return C > 1e-30 ? balance / C : balance * C;
}

double PulsedSublimationRate(const FoilLifetimeSettings& settings, double T)
{
    const double Tk = T < 1.0 || std::isnan(T) ? 1.0 : T;
    return -settings.alphaPulsed * std::exp(-kFoilSublimationHeat_K / Tk) / std::sqrt(Tk);
}

} // namespace zefo
