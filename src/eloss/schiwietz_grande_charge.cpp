#include "eloss/schiwietz_grande_charge.h"

#include "numerics/units.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace zefo {

namespace {
// The 2001 fits take the Bohr velocity as 2.19e6 m/s.
constexpr double kBohrVelocity2001 = 299792458.0 / 2.19e6;
// Solid targets: the 2001 fit up to kFitEnd, the 2004 refit from kRefitFrom (MeV/u).
constexpr double kFitEnd_MeVu = 15.0;
constexpr double kRefitFrom_MeVu = 30.0;

// Powers of the ion's and logarithms of the target's Z, Z = 1..kTabulatedZ: the fast-ion stopping calls
// this for every element of every material at every energy.
constexpr int kTabulatedZ = 200;
struct PowerTables {
    std::array<double, kTabulatedZ + 1> zPower052{}, zPower0543{}, lnZ{};
};
const PowerTables& powerTables()
{
    static const PowerTables tables = [] {
        PowerTables t;
        for (int z = 1; z <= kTabulatedZ; ++z) {
            t.zPower052[z] = std::pow(z, -0.52);
            t.zPower0543[z] = std::pow(z, -0.543);
            t.lnZ[z] = std::log(static_cast<double>(z));
        }
        return t;
    }();
    return tables;
}
double ionPower052(int z) { return z <= kTabulatedZ ? powerTables().zPower052[z] : std::pow(z, -0.52); }
double ionPower0543(int z) { return z <= kTabulatedZ ? powerTables().zPower0543[z] : std::pow(z, -0.543); }
double lnZ(int z) { return z <= kTabulatedZ ? powerTables().lnZ[z] : std::log(static_cast<double>(z)); }

struct Coefficients2001 {
    double a, b, c, d;
};
constexpr Coefficients2001 kSolid2001{0.0, -0.019, 1.68, 1.8};
constexpr Coefficients2001 kGas2001{0.03, -0.017, 1.0, 0.4};

// The 2001 fits scale the velocity by Zp^-0.52 Zt^(a + b x0) / c. Past x0 = 1 / (|b| ln Zt) that target term
// falls faster than x0 rises, and the charge would fall with the energy (48Ca in gold from 100 MeV/u): from
// half that velocity, x0h, the term takes s = x0h (1 + ln(x0 / x0h)) in place of x0. s and its slope are
// continuous at x0h, and x then rises as x0^1/2.
// Ref: Nucl. Instrum. Methods B 175-177 (2001) 125, eqs. (1)-(3); solids and gases, fitted below 15 MeV/u.
double meanCharge2001(int Zp, int Zt, double beta, const Coefficients2001& k, bool solid)
{
    const double z = Zp;
    const double x0 = ionPower052(Zp) * beta * kBohrVelocity2001;
    const double lnZt = lnZ(Zt);
    double s = x0;
    if (lnZt > 0.0) {
        const double x0h = 0.5 / (-k.b * lnZt);
        if (x0 > x0h)
            s = x0h * (1.0 + std::log(x0 / x0h));
    }
    const double x = x0 * std::exp((k.a + k.b * s) * lnZt) / k.c;
    const double X = std::pow(x, 1.0 + k.d / z);
    double r;
    if (solid) {
        const double X4 = X * X * X * X;
        r = (12.0 * X + X4) / (6.0 + 0.07 / X + 0.3 * std::sqrt(X) + 10.37 * X + X4);
    } else {
        const double X6 = X * X * X * X * X * X;
        r = (376.0 * X + X6) / (1428.0 - 1206.0 * std::sqrt(X) + 690.0 * X + X6);
    }
    return std::min(z * r, z);
}

// Ref: Nucl. Instrum. Methods B 225 (2004) 4; mean equilibrium charge behind solids (refit of NIM B 175-177 (2001) 125 with the Zt-Zp term c1).
double meanCharge2004(int Zp, int Zt, double beta)
{
    const double v = ionPower0543(Zp) * beta / units::kFineStructure;
    const double dZ = Zt - Zp;
    const double c1 = 1.0 - 0.26 * std::exp(-Zt / 11.0 - dZ * dZ / 9.0);
    const double c2 = 1.0 + 0.030 * v * lnZ(Zt);
    const double x = c1 * std::pow(v / c2 / 1.54, 1.0 + 1.83 / Zp);
    const double x4 = x * x * x * x;
    return std::min(Zp * (8.29 * x + x4) / (0.06 / x + 4.0 + 7.4 * x + x4), static_cast<double>(Zp));
}

double betaOfEnergy(double E_MeVu)
{
    const double gamma = 1.0 + E_MeVu / units::kAmu_MeV;
    return std::sqrt(1.0 - 1.0 / (gamma * gamma));
}

// Solids between the 2001 fit and the 2004 refit: the cubic in t = ln(E / kFitEnd) / ln(kRefitFrom / kFitEnd)
// through the fit's value and slope at t = 0 and the refit's at t = 1, its slopes limited so that it cannot
// fall (the two fits differ by up to 0.7 %, and a plain weighted mean of them falls by up to 0.1 % where the
// refit lies below the fit). Slopes are d q / d t.
// Ref: SIAM J. Numer. Anal. 17 (1980) 238 (monotone piecewise cubic interpolation).
struct JoinEnds {
    double q0 = 0.0, m0 = 0.0, q1 = 0.0, m1 = 0.0;
};

JoinEnds joinEnds(int Zp, int Zt)
{
    constexpr double kStep = 1.0e-4;   // in ln E, for the slopes
    const double span = std::log(kRefitFrom_MeVu / kFitEnd_MeVu);
    const auto fit = [&](double E) { return meanCharge2001(Zp, Zt, betaOfEnergy(E), kSolid2001, true); };
    const auto refit = [&](double E) { return meanCharge2004(Zp, Zt, betaOfEnergy(E)); };
    const double up = std::exp(kStep);
    JoinEnds ends;
    ends.q0 = fit(kFitEnd_MeVu);
    ends.q1 = refit(kRefitFrom_MeVu);
    if (ends.q0 >= Zp)
        return ends;   // bare already: the join is flat at Zp
    double m0 = std::max(0.0, (fit(kFitEnd_MeVu * up) - fit(kFitEnd_MeVu / up)) / (2.0 * kStep) * span);
    double m1 = std::max(0.0, (refit(kRefitFrom_MeVu * up) - refit(kRefitFrom_MeVu / up)) / (2.0 * kStep) * span);
    const double rise = ends.q1 - ends.q0;
    if (rise > 0.0) {
        const double a = m0 / rise, b = m1 / rise;
        if (a * a + b * b > 9.0) {
            const double tau = 3.0 / std::sqrt(a * a + b * b);
            m0 *= tau;
            m1 *= tau;
        }
    } else {
        m0 = m1 = 0.0;
    }
    ends.m0 = m0;
    ends.m1 = m1;
    return ends;
}

// The join's ends depend only on the ion and the target: worked out once for Z up to the tabulated range.
constexpr int kJoinTableMaxZp = 120;
constexpr int kJoinTableMaxZt = 100;
const JoinEnds& tabulatedJoinEnds(int Zp, int Zt)
{
    static const std::vector<JoinEnds> table = [] {
        std::vector<JoinEnds> t(static_cast<std::size_t>(kJoinTableMaxZp * kJoinTableMaxZt));
        for (int zp = 1; zp <= kJoinTableMaxZp; ++zp)
            for (int zt = 1; zt <= kJoinTableMaxZt; ++zt)
                t[static_cast<std::size_t>((zp - 1) * kJoinTableMaxZt + zt - 1)] = joinEnds(zp, zt);
        return t;
    }();
    return table[static_cast<std::size_t>((Zp - 1) * kJoinTableMaxZt + Zt - 1)];
}

double solidJoin(int Zp, int Zt, double E_MeVu)
{
    const JoinEnds ends = Zp <= kJoinTableMaxZp && Zt <= kJoinTableMaxZt ? tabulatedJoinEnds(Zp, Zt) : joinEnds(Zp, Zt);
    if (ends.q0 >= Zp)
        return Zp;
    const double t = std::log(E_MeVu / kFitEnd_MeVu) / std::log(kRefitFrom_MeVu / kFitEnd_MeVu);
    const double t2 = t * t, t3 = t2 * t;
    const double q = (2.0 * t3 - 3.0 * t2 + 1.0) * ends.q0 + (t3 - 2.0 * t2 + t) * ends.m0 +
                     (3.0 * t2 - 2.0 * t3) * ends.q1 + (t3 - t2) * ends.m1;
    return std::min(q, static_cast<double>(Zp));   // rounding must not lift a bare ion above its charge
}
} // namespace

double schiwietzGrandeMeanCharge(int Zp, int Zt, double beta, bool gas)
{
    if (Zp < 1 || Zt < 1 || !(beta > 0.0))
        return 0.0;
    if (gas)
        return meanCharge2001(Zp, Zt, beta, kGas2001, false);
    const double E_MeVu = beta < 1.0 ? (1.0 / std::sqrt(1.0 - beta * beta) - 1.0) * units::kAmu_MeV : kRefitFrom_MeVu;
    if (E_MeVu <= kFitEnd_MeVu)
        return meanCharge2001(Zp, Zt, beta, kSolid2001, true);
    if (E_MeVu >= kRefitFrom_MeVu)
        return meanCharge2004(Zp, Zt, beta);
    return solidJoin(Zp, Zt, E_MeVu);
}

} // namespace zefo
