#include "nucdata/fission_barriers.h"

#include "nucdata/Celement.h"
#include "nucdata/liquid_drop.h"
#include "nucdata/s_FB_table.h"
#include "nucdata/NuclearData.h"
#include "options/Options.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace zefo {

namespace {

// Liquid-drop constants (MeV): surface energy coefficient, surface-asymmetry coefficient, Coulomb energy
// coefficient.
// Ref: Nucl. Phys. 81 (1966) 1.
constexpr double kSurface_MeV = 17.9439;
constexpr double kSurfaceAsymmetry = 1.7826;
constexpr double kCoulomb_MeV = 0.7053;

// BarFit reports 50 MeV for Z < 19, which FissionBarrier passes on without factor or corrections.
constexpr double kLightNucleusBarrier_MeV = 50.0;

// Coefficients of Sierk's fit, [a order][Z order] of the Legendre expansions in a = A/400 and z = Z/100
// (and l = L/100 for the ground-state energy, [a order][Z order][even l order]).
// Ref: Phys. Rev. C 33 (1986) 2039; routine BARFIT, version 1.0 (1984).
constexpr double kBarrierL0[7][7] = {
    {5.11819909e5, -1.30303186e6, 1.90119870e6, -1.20628242e6, 5.68208488e5, 5.48346483e4, -2.45883052e4},
    {-1.13269453e6, 2.97764590e6, -4.54326326e6, 3.00464870e6, -1.44989274e6, -1.02026610e5, 6.27959815e4},
    {1.37543304e6, -3.65808988e6, 5.47798999e6, -3.78109283e6, 1.84131765e6, 1.53669695e4, -6.96817834e4},
    {-8.56559835e5, 2.48872266e6, -4.07349128e6, 3.12835899e6, -1.62394090e6, 1.19797378e5, 4.25737058e4},
    {3.28723311e5, -1.09892175e6, 2.03997269e6, -1.77185718e6, 9.96051545e5, -1.53305699e5, -1.12982954e4},
    {4.15850238e4, 7.29653408e4, -4.93776346e5, 6.01254680e5, -4.01308292e5, 9.65968391e4, -3.49596027e3},
    {-1.82751044e5, 3.91386300e5, -3.03639248e5, 1.15782417e5, -4.24399280e3, -6.11477247e3, 3.66982647e2},
};
constexpr double kL20[4][5] = {
    {-9.01100e2, -1.40818e3, 2.77000e3, -7.06695e2, 8.89867e2},
    {1.35355e4, -2.03847e4, 1.09384e4, -4.86297e3, -6.18603e2},
    {-3.26367e3, 1.62447e3, 1.36856e3, 1.31731e3, 1.53372e2},
    {7.48863e3, -1.21581e4, 5.50281e3, -1.33630e3, 5.05367e-2},
};
constexpr double kL80[4][5] = {
    {1.84542e3, -5.64002e3, 5.66730e3, -3.15150e3, 9.54160e2},
    {-2.24577e3, 8.56133e3, -9.67348e3, 5.81744e3, -1.86997e3},
    {2.79772e3, -8.73073e3, 9.19706e3, -4.91900e3, 1.37283e3},
    {-3.01866e1, 1.41161e3, -2.85919e3, 2.13016e3, -6.49072e2},
};
constexpr double kLmax[4][6] = {
    {9.43596e4, -2.241997e5, 2.223237e5, -1.324408e5, 4.68922e4, -8.83568e3},
    {-1.655827e5, 4.062365e5, -4.236128e5, 2.66837e5, -9.93242e4, 1.90644e4},
    {1.705447e5, -4.032e5, 3.970312e5, -2.313704e5, 7.81147e4, -1.322775e4},
    {-9.274555e4, 2.278093e5, -2.422225e5, 1.55431e5, -5.78742e4, 9.97505e3},
};
constexpr double kGroundState[4][6][5] = {
    {{1.927813e5, 7.666859e5, 6.628436e5, 1.586504e5, -7.786476e3},
     {-4.499687e5, -1.784644e6, -1.546968e6, -4.020658e5, -3.929522e3},
     {4.667741e5, 1.849838e6, 1.641313e6, 5.229787e5, 5.928137e4},
     {-3.017927e5, -1.206483e6, -1.124685e6, -4.478641e5, -8.682323e4},
     {1.226517e5, 5.015667e5, 5.032605e5, 2.404477e5, 5.603301e4},
     {-1.752824e4, -7.411621e4, -7.989019e4, -4.175486e4, -1.024194e4}},
    {{-6.459162e5, -2.903581e6, -3.048551e6, -1.004411e6, -6.558220e4},
     {1.469853e6, 6.564615e6, 6.843078e6, 2.280839e6, 1.802023e5},
     {-1.435116e6, -6.322470e6, -6.531834e6, -2.298744e6, -2.639612e5},
     {8.665296e5, 3.769159e6, 3.899685e6, 1.520520e6, 2.498728e5},
     {-3.302885e5, -1.429313e6, -1.512075e6, -6.744828e5, -1.398771e5},
     {4.958167e4, 2.178202e5, 2.400617e5, 1.167815e5, 2.663901e4}},
    {{3.117030e5, 1.195474e6, 9.036289e5, 6.876190e4, -6.814556e4},
     {-7.394913e5, -2.826468e6, -2.152757e6, -2.459553e5, 1.101414e5},
     {7.918994e5, 3.030439e6, 2.412611e6, 5.228065e5, 8.542465e3},
     {-5.421004e5, -2.102672e6, -1.813959e6, -6.251700e5, -1.184348e5},
     {2.370771e5, 9.459043e5, 9.026235e5, 4.116799e5, 1.001348e5},
     {-4.227664e4, -1.738756e5, -1.795906e5, -9.292141e4, -2.397528e4}},
    {{-1.072763e5, -5.973532e5, -6.151814e5, 7.371898e4, 1.255490e5},
     {2.298769e5, 1.265001e6, 1.252798e6, -2.306276e5, -2.845824e5},
     {-2.093664e5, -1.100874e6, -1.009313e6, 2.705945e5, 2.506562e5},
     {1.274613e5, 6.190307e5, 5.262822e5, -1.336039e5, -1.115865e5},
     {-5.715764e4, -2.560989e5, -2.228781e5, -3.222789e3, 1.575670e4},
     {1.189447e4, 5.161815e4, 4.870290e4, 1.266808e4, 2.069603e3}},
};

// Rotating-liquid-drop barriers in units of the surface energy, rows by the rotational parameter y, columns
// by the fissility x (row 0 and column 0 are zero padding): x <= 0.25 in steps of 0.05 of x and 0.1 of y,
// 0.25 < x <= 0.5 in steps of 0.05 and 0.05, x > 0.5 in steps of 0.05 and 0.01.
// Ref: Ann. Phys. (N.Y.) 82 (1974) 557.
constexpr double kBarrierLow[12][7] = {
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0.28, 0.243, 0.221, 0.208, 0.195, 0.18},
    {0, 0.211, 0.186, 0.17, 0.1506, 0.136, 0.12},
    {0, 0.152, 0.131, 0.1155, 0.096, 0.0795, 0.0625},
    {0, 0.09725, 0.0795, 0.065, 0.0506, 0.0375, 0.0253},
    {0, 0.05771, 0.0455, 0.03414, 0.0235, 0.014, 0.0065},
    {0, 0.03325, 0.0235, 0.0153, 0.0081, 0.001, 0},
    {0, 0.01625, 0.009, 0.0032, 0, 0, 0},
    {0, 0.0071, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
};
constexpr double kBarrierMid[12][7] = {
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0.18, 0.1695, 0.1515, 0.133, 0.1155, 0.0949},
    {0, 0.1495, 0.1363, 0.1165, 0.099, 0.0815, 0.0594},
    {0, 0.12, 0.1032, 0.0864, 0.0678, 0.0469, 0.028},
    {0, 0.09, 0.0725, 0.0556, 0.037, 0.019, 0.0057},
    {0, 0.0625, 0.045, 0.0304, 0.016, 0.005, 0},
    {0, 0.0406, 0.0264, 0.0151, 0.0052, 0, 0},
    {0, 0.0253, 0.0144, 0.0027, 0, 0, 0},
    {0, 0.0141, 0.006, 0, 0, 0, 0},
    {0, 0.0065, 0.0008, 0, 0, 0, 0},
    {0, 0.002, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
};
constexpr double kBarrierHigh[21][11] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0.0949, 0.0755, 0.0564, 0.0382, 0.0223, 0.0121, 0.00588, 0.00242, 0.00069, 0.0001},
    {0, 0.0873, 0.0684, 0.049, 0.0306, 0.0162, 0.0074, 0.00267, 0.00055, 0, 0},
    {0, 0.0801, 0.061, 0.0418, 0.0235, 0.0108, 0.00373, 0.00071, 0, 0, 0},
    {0, 0.073, 0.054, 0.035, 0.0178, 0.0062, 0.00125, 0, 0, 0, 0},
    {0, 0.0661, 0.047, 0.0284, 0.012, 0.0025, 0, 0, 0, 0, 0},
    {0, 0.0594, 0.0404, 0.022, 0.0065, 0, 0, 0, 0, 0, 0},
    {0, 0.0528, 0.034, 0.0159, 0.002, 0, 0, 0, 0, 0, 0},
    {0, 0.0465, 0.0277, 0.01, 0, 0, 0, 0, 0, 0, 0},
    {0, 0.0401, 0.0217, 0.0044, 0, 0, 0, 0, 0, 0, 0},
    {0, 0.0339, 0.0158, 0.00024, 0, 0, 0, 0, 0, 0, 0},
    {0, 0.028, 0.0106, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0.0219, 0.0064, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0.0164, 0.0025, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0.0122, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0.0085, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0.0057, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0.0035, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0.0016, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// Ground-state (yrast) energies of the rotating liquid drop on the same grids: kYrastLow, kYrastMid,
// kYrastHigh, computed by tools/make_yrast_tables.py.
// Ref: Ann. Phys. (N.Y.) 82 (1974) 557; oblate-spheroid ground states.
#include "nucdata/rotating_drop_yrast.inc"

// Bilinear interpolation in a table of rows r, r + 1 and columns c, c + 1 (a zero fraction reads no
// further row or column, so the last row and column may be met exactly).
template <std::size_t Rows, std::size_t Columns>
double interpolate(const double (&table)[Rows][Columns], int r, double fy, int c, double fx)
{
    const auto row = [&](int i) {
        const double left = table[i][c];
        return fx > 0.0 ? left + fx * (table[i][c + 1] - left) : left;
    };
    const double lower = row(r);
    return fy > 0.0 ? lower + fy * (row(r + 1) - lower) : lower;
}

} // namespace

void LegendrePolynomials(double x, int n, double* p)
{
    if (n >= 1)
        p[1] = 1.0;
    if (n >= 2)
        p[2] = x;
    // Ref: M. Abramowitz, I. A. Stegun, Handbook of Mathematical Functions (1964) 22.7.10, shifted by one.
    for (int k = 3; k <= n; ++k)
        p[k] = ((2 * k - 3) * x * p[k - 1] - (k - 2) * p[k - 2]) / (k - 1);
}

void BarFit(int A, int Z, int L, double& Bf, double& Egs, double& Lmax)
{
    Bf = -1.0;
    Egs = 0.0;
    Lmax = 0.0;
    if (Z < 19) {
        Bf = kLightNucleusBarrier_MeV;
        return;
    }
    if (Z > 111 || (Z > 102 && L >= 1))
        return;
    const double a = A;
    const double z = Z;
    if (a < 1.2 * z + 0.01 * z * z || a > 5.8 * z - 0.024 * z * z)
        return;
    if (L >= 1 && (a < 1.4 * z + 0.009 * z * z - 5.0 || a > 3.0 * z + 30.0))
        return;

    std::array<double, 8> pa{};
    std::array<double, 8> pz{};
    LegendrePolynomials(0.0025 * a, 7, pa.data());
    LegendrePolynomials(0.01 * z, 7, pz.data());
    double Bf0 = 0.0;
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j)
            Bf0 += kBarrierL0[i][j] * pz[j + 1] * pa[i + 1];
    Bf = Bf0;

    double L20 = 0.0, L80 = 0.0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 5; ++j) {
            L20 += kL20[i][j] * pz[j + 1] * pa[i + 1];
            L80 += kL80[i][j] * pz[j + 1] * pa[i + 1];
        }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 6; ++j)
            Lmax += kLmax[i][j] * pz[j + 1] * pa[i + 1];
    if (L < 1)
        return;

    const double l = L;
    if (l <= L20) {
        const double q = 0.2 / (L20 * L20 * L80 * L80 * (L20 - L80));
        const double qa = q * (4.0 * L80 * L80 * L80 - L20 * L20 * L20);
        const double qb = -q * (4.0 * L80 * L80 - L20 * L20);
        Bf = Bf0 * (1.0 + qa * l * l + qb * l * l * l);
    } else {
        const double x = L20 / Lmax;
        const double y = L80 / Lmax;
        const double aj =
            (-20.0 * std::pow(x, 5) + 25.0 * std::pow(x, 4) - 4.0) * (y - 1.0) * (y - 1.0) * y * y;
        const double ak =
            (-20.0 * std::pow(y, 5) + 25.0 * std::pow(y, 4) - 1.0) * (x - 1.0) * (x - 1.0) * x * x;
        const double xy = (1.0 - x) * (1.0 - y) * x * y;
        const double q = 0.2 / ((y - x) * xy * xy);
        const double qa = q * (aj * y - ak * x);
        const double qb = -q * (aj * (2.0 * y + 1.0) - ak * (2.0 * x + 1.0));
        const double w = l / Lmax;
        Bf = Bf0 * (4.0 * std::pow(w, 5) - 5.0 * std::pow(w, 4) + 1.0 +
                    (w - 1.0) * (w - 1.0) * w * w * (qa * (2.0 * w + 1.0) + qb * w));
    }
    if (Bf <= 0.0 || l > Lmax)
        Bf = 0.0;
    if (l > Lmax)
        return;

    std::array<double, 10> pl{};
    LegendrePolynomials(0.01 * l, 9, pl.data());
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 6; ++j)
            for (int m = 0; m < 5; ++m)
                Egs += kGroundState[k][j][m] * pz[j + 1] * pa[k + 1] * pl[2 * m + 1];
    if (Egs < 0.0)
        Egs = 0.0;
}

double Fissility(double A, double Z)
{
    const double I = (A - 2.0 * Z) / A;
    const double k = 1.0 - kSurfaceAsymmetry * I * I;
    if (k <= 0.0)
        return 0.001;
    return kCoulomb_MeV * 0.5 / kSurface_MeV * Z * Z / A / k;
}

double FisRot(double A, double Z, double L)
{
    if (!(A >= 1.0))
        return 0.0;   // no nucleus (a mass number typed as 0): no drop, no barrier
    const double I = (A - 2.0 * Z) / A;
    const double k = 1.0 - kSurfaceAsymmetry * I * I;
    if (k <= 0.0)
        return 0.0;   // no surface energy left: no barrier
    double x = Fissility(A, Z);
    const double Es = kSurface_MeV * k * std::pow(A, 2.0 / 3.0);
    const double y = 1.9254 * L * L / (k * std::pow(A, 2.3333));
    const double u = 20.0 * x + 0.999;
    const double fx = u - std::floor(u);
    int c = static_cast<int>(u);
    // Ref: Ann. Phys. (N.Y.) 82 (1974) 557, routine FISROT.
    if (x <= 0.25) {
        const double w = std::clamp(10.0 * y + 0.999, 1.0, 9.0);
        const int r = static_cast<int>(w);
        return Es * interpolate(kBarrierLow, r, w - r, std::clamp(c, 0, 5), fx);
    }
    if (x <= 0.5) {
        const double w = std::clamp(20.0 * y + 0.999, 1.0, 11.0);
        const int r = static_cast<int>(w);
        return Es * interpolate(kBarrierMid, r, w - r, std::clamp(c - 5, 0, 5), fx);
    }
    x = std::min(x, 0.95);
    c = static_cast<int>(20.0 * x + 0.999) - 10;
    const double w = std::clamp(100.0 * y + 0.999, 1.0, 19.0);
    const int r = static_cast<int>(w);
    return Es * interpolate(kBarrierHigh, r, w - r, std::clamp(c, 0, 9), fx);
}

double YrastEnergy(double A, double Z, double L)
{
    if (!(A >= 1.0))
        return 0.0;   // no nucleus
    // Ref: Ann. Phys. (N.Y.) 82 (1974) 557: the rigid sphere of radius
    // 1.2249 A^(1/3) fm and nucleon mass 939 MeV, 34.548 L^2 / A^(5/3) MeV, plus the deformation energy of
    // the rotating ground state.
    const double rigidSphere = 34.548 * L * L / std::pow(A, 1.6667);
    const double I = (A - 2.0 * Z) / A;
    const double k = 1.0 - kSurfaceAsymmetry * I * I;
    if (k <= 0.0)
        return rigidSphere;   // no surface energy: nothing holds the drop's shape, the sphere's energy is left
    double x = 0.019655 * Z * (Z / A) / k;
    const double Es = kSurface_MeV * k * std::pow(A, 0.66667);
    const double y = 1.9254 * L * L / (std::pow(A, 2.3333) * k);
    const double u = 20.0 * x + 1.0;
    const double fx = u - std::floor(u);
    // Column c of a table of `last` columns with fraction f towards c + 1; at or beyond the last column the
    // last column itself, so that no read passes the table's end.
    const auto column = [](int c, double f, int last) {
        c = std::max(c, 0);
        return c >= last ? std::pair{last, 0.0} : std::pair{c, f};
    };
    const auto row = [](double w, double wMax) {
        w = std::clamp(w, 1.0, wMax);
        const int r = static_cast<int>(w);
        return std::pair{r, w - r};
    };
    double value;
    if (x <= 0.25) {
        const auto [r, fy] = row(10.0 * y + 1.0, 9.0);
        const auto [c, f] = column(static_cast<int>(u), fx, 6);
        value = interpolate(kYrastLow, r, fy, c, f);
    } else if (x <= 0.5) {
        const auto [r, fy] = row(20.0 * y + 1.0, 11.0);
        const auto [c, f] = column(static_cast<int>(u) - 5, fx, 6);
        value = interpolate(kYrastMid, r, fy, c, f);
    } else {
        x = std::min(x, 0.95);
        const auto [r, fy] = row(100.0 * y + 1.0, 19.0);
        const auto [c, f] = column(static_cast<int>(20.0 * x + 1.0) - 10, fx, 10);
        value = interpolate(kYrastHigh, r, fy, c, f);
    }
    return Es * value + rigidSphere;
}

int FisRotVanishingL(double A, double Z)
{
    for (int L = 0; L <= 300; ++L)
        if (FisRot(A, Z, L) <= 0.0)
            return L;
    return 301;
}

double LiquidDropBarrier(double A, double Z)
{
    if (!(A >= 1.0))
        return 0.0;   // no nucleus: Z^2 / A would give an infinite barrier
    const double x = Fissility(A, Z);
    // Ref: Nucl. Phys. 81 (1966) 1; fit of the barrier over the fissility.
    const double exponent = 0.368 - 5.057 * x + 8.93 * x * x - 8.71 * x * x * x;
    return 0.7322 * Z * Z / std::pow(A, 0.333333) * std::pow(10.0, exponent);
}

double ZivevBarrierRatio(int A, int Z, int L)
{
    if (L < 0)
        return 1.0;
    if (Z > 102) {
        // The fit's angular-momentum dependence stops at Z = 102: take the isotope of element 102 with the
        // same N / Z.
        A = 102 + static_cast<int>((A - Z) * 102.0 / Z + 0.5);
        Z = 102;
    }
    double B0, Bf, Egs, Lmax;
    BarFit(A, Z, 0, B0, Egs, Lmax);
    if (B0 <= 0.0)
        return 1.0;
    BarFit(A, Z, L, Bf, Egs, Lmax);
    return Bf / B0;
}

double VadovBarrierRatio(int A, int Z, int L)
{
    if (L < 0)
        return 1.0;
    const double B0 = FisRot(A, Z, 0.0);
    if (B0 <= 0.0)
        return 1.0;
    return FisRot(A, Z, L) / B0;
}

double BarrierAngularMomentumFactor(const s_option& option, int A, int Z, int L, int mode)
{
    if (mode < 0)
        mode = option.Fusion_VanishMode;
    switch (mode) {
    case 0: return ZivevBarrierRatio(A, Z, L);
    case 1: return VadovBarrierRatio(A, Z, L);
    default: return 1.0;
    }
}

double FissionBarrier(const Options& options, NuclearData& data, int A, int Z, int L, double factor,
                      int model, bool raw)
{
    const s_option& option = options.option;
    if (model < 0)
        model = option.FissionBarrier_Mode;
    if (!(factor >= 0.0))
        factor = option.FissionBarrier_Factor;
    double Bf = 0.0;
    const double scale = model >= 2 ? BarrierAngularMomentumFactor(option, A, Z, L, -1) : 1.0;
    switch (model) {
    case 0: {
        double Egs, Lmax;
        BarFit(A, Z, L, Bf, Egs, Lmax);
        if (Bf < 0.0)
            Bf = FisRot(A, Z, L);
        break;
    }
    case 1: Bf = FisRot(A, Z, L); break;
    case 2: Bf = LiquidDropBarrier(A, Z); break;
    case 3:
    case 4:
    case 5:
    case 6:
        Bf = FissionBarrierTableOfModel(data, options.paths, model)
                 ->Barrier(A, Z, option.FissionBarrier_InOutMax);
        break;
    default: break;
    }
    if (model >= 3 && model <= 6 && Bf <= 0.0 && !raw) {
        // The fallback is meant to be a model of 0..2; anything else (from an option file) takes the
        // rotating liquid drop, so that a table cannot fall back to a table.
        int fallback = option.FissionBarrier_ModeForUser;
        if (fallback < 0 || fallback > 2)
            fallback = 1;
        return FissionBarrier(options, data, A, Z, L, factor, fallback, false);
    }
    Bf *= scale;
    if (model <= 2 && Bf > 0.0 && Bf != kLightNucleusBarrier_MeV) {
        const Celement nucleus(Z, A - Z, 0, 0);
        const ProgramOptionValues& values = options.values;
        const double shell = option.FissionBarrier_Shell == 1 ? -MassExcessDifference(nucleus) : 0.0;
        const double oddEven = option.FissionBarrier_OddEven == 1 && Z > 2
                                   ? (values.FissionBarrier_DeltaOddEven_N * ((A - Z) % 2) +
                                      values.FissionBarrier_DeltaOddEven_Z * (Z % 2)) /
                                         std::sqrt(static_cast<double>(A))
                                   : 0.0;
        Bf = factor * Bf + shell + oddEven;
    }
    return Bf > 0.0 ? Bf : 0.0;
}

double FissionBarrierOf(const Options& options, NuclearData& data, const Celement& nucleus, int L,
                        double factor, int model, bool raw)
{
    return FissionBarrier(options, data, nucleus.GetA(), nucleus.GetZ(), L, factor, model, raw);
}

} // namespace zefo
