#include "numerics/ideal_magnet.h"

#include "numerics/MATRIX.h"
#include "numerics/OPTICAL_MATRIX.h"
#include "numerics/strength_circle_mean.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

namespace zefo {

namespace {

using ComplexValue = std::complex<double>;

constexpr int x = kCoordX, a = kCoordA, y = kCoordY, b = kCoordB, d = kCoordD;

// Cosine-like and sine-like solutions of u'' + K u = 0 over the path length s, and 1 - C.
template <class Num>
struct Plane {
    Num C, S, oneMinusC;
};

Plane<double> plane(double K, double s)
{
    const FocusingPlane p = FocusingPlaneOf(K, s);
    return {p.C, p.S, p.oneMinusC};
}

// ComplexValue strengths: cos(sqrt(K) s) and sin(sqrt(K) s) / sqrt(K) are even in sqrt(K), so either root
// gives the same functions, which are the trigonometric and hyperbolic ones on the real axis.
Plane<ComplexValue> plane(ComplexValue K, double s)
{
    const ComplexValue k = std::sqrt(K);
    const ComplexValue t = k * s;
    const ComplexValue half = std::sin(0.5 * t);
    return {std::cos(t), std::sin(t) / k, 2.0 * half * half};
}

// The non-zero second-order coefficients of a bend or quadrupole: output coordinate, inputs j >= k.
struct Entry {
    int out, j, k;
};
constexpr Entry kEntries[] = {
    {x, x, x}, {x, a, x}, {x, d, x}, {x, a, a}, {x, d, a}, {x, d, d}, {x, y, y}, {x, b, y}, {x, b, b},
    {a, x, x}, {a, a, x}, {a, d, x}, {a, a, a}, {a, d, a}, {a, d, d}, {a, y, y}, {a, b, y}, {a, b, b},
    {y, y, x}, {y, b, x}, {y, y, a}, {y, b, a}, {y, d, y}, {y, d, b},
    {b, y, x}, {b, b, x}, {b, y, a}, {b, b, a}, {b, d, y}, {b, d, b},
};
constexpr std::size_t kEntryCount = sizeof(kEntries) / sizeof(kEntries[0]);

template <class Num>
using Coefficients = std::array<Num, kEntryCount>;

// The closed-form second-order coefficients in the order of kEntries, for focusing strengths K and Q
// (real or complex), path length s, curvature h, field index n and second-order field coefficient beta.
template <class Num>
Coefficients<Num> bendSecondOrder(Num K, Num Q, double s, double h, double n, double beta)
{
    const Plane<Num> px = plane(K, s);
    const Plane<Num> py = plane(Q, s);
    const Num Cx = px.C, Sx = px.S, Cy = py.C, Sy = py.S;
    const Num A1 = px.oneMinusC / K;
    const Num Dx = h * A1;
    const Num hK = h / K;
    const Num A2 = s * Sx / 2.0;
    const Num A3 = (Sx - s * Cx) / (2.0 * K);
    const Num A4 = hK * (A1 - A2);
    const Num A5 = (Sx * Sx + A1) / 3.0;
    const Num A6 = Sx * A1 / 3.0;
    const Num A7 = hK * (A2 - A5);
    const Num A8 = (A1 - A5) / K;
    const Num A9 = hK * (A3 - A6);
    const Num A10 = (A1 - 2.0 * A2 + A5) * h * h / (K * K);
    const Num E = K - 4.0 * Q;
    const Num F = K - 2.0 * Q;
    const Num B1 = A1 - (Sy * Sy - 2.0 * A1) * Q / E;
    const Num B2 = (Sy * Cy - Sx) / E;
    const Num B3 = (Sy * Sy - 2.0 * A1) / E;
    const Num B4 = Sx - (2.0 * Q / E) * (Sy * Cy - Sx);
    const Num B5 = (2.0 * Cy * Cy - 1.0 - Cx) / E;
    const Num B6 = 2.0 * (Sy * Cy - Sx) / E;
    const Num C1 = (s * Cx + Sx) / 2.0;
    const Num C2 = (h / (2.0 * K)) * (Sx - s * Cx);
    const Num C3 = (2.0 * Cx + 1.0) * Sx / 3.0;
    const Num C4 = (2.0 * Sx * Sx - A1) / 3.0;
    const Num C5 = (s * Cx / 2.0 + Sx / 6.0 - 2.0 * Sx * Cx / 3.0) * hK;
    const Num C6 = 2.0 * Sx * A1 / 3.0;
    const Num C7 = (s * Sx / 2.0 - 2.0 * Sx * Sx / 3.0 + A1 / 3.0) * hK;
    const Num C8 = (Sx / 3.0 + 2.0 * Sx * Cx / 3.0 - s * Cx) * h * h / (K * K);
    const Num Y1 = s * Sy / 2.0;
    const Num Y2 = (Sy - s * Cy) / (2.0 * Q);
    const Num Y3 = ((1.0 - Cx) * Cy - 2.0 * Q * Sx * Sy) / E;
    const Num Y4 = (2.0 * Sx * Cy - (1.0 + Cx) * Sy) / E;
    const Num Y5 = (2.0 * (Q / K) * Sy * (1.0 + Cx) - Sx * Cy) / E + Sy / K;
    const Num Y6 = (2.0 * Cy * A1 - Sx * Sy) / E;
    const Num Y7 = hK * (Y1 - Y3);
    const Num Y8 = hK * (Y2 - Y4);
    const Num Z1 = (s * Cy + Sy) / 2.0;
    const Num Z2 = (F * Sx * Cy - Q * Sy * (1.0 + Cx)) / E;
    // Z3 and Z4 are the path derivatives of Y4 and Y5 (the vertical angle terms of the vertical
    // position terms): d/ds Y4 has (1 - Cx) Cy.
    const Num Z3 = (F * Sx * Sy - (1.0 - Cx) * Cy) / E;
    const Num Z4 = (2.0 * (Q / K) * Cy * (1.0 + Cx) - Cx * Cy - Q * Sx * Sy) / E + Cy / K;
    const Num Z5 = (Cy * Sx - Cx * Sy - 2.0 * Q * Sy * A1) / E;
    const Num Z6 = (s * Cy / 2.0 + Sy / 2.0 + (Q * Sy * (1.0 + Cx) - F * Sx * Cy) / E) * hK;
    const Num Z7 = (s * Sy / 2.0 - (F * Sx * Sy - (1.0 - Cx) * Cy) / E) * hK;
    const double h2 = h * h;
    const double h3 = h2 * h;
    const double G1 = (2.0 * n - 1.0 - beta) * h3;
    const double G2 = (2.0 - n) * h2;
    const double G3 = 2.0 * (beta - n) * h3;
    const Num R21 = -K * Sx;
    const Num R26 = h * Sx;
    const Num R43 = -Q * Sy;

    return {
        // output x
        G1 * A5 + K * K * h * A8 / 2.0,
        h * Sx + 2.0 * G1 * A6 - K * h * A6,
        G2 * A2 + 2.0 * G1 * A7 - K * h2 * A8,
        G1 * A8 + h * A5 / 2.0,
        G2 * A3 + 2.0 * G1 * A9 + h2 * A6,
        -h * A1 + G2 * A4 + G1 * A10 + h3 * A8 / 2.0,
        beta * h3 * B1 - Q * h * A1 / 2.0,
        2.0 * beta * h3 * B2,
        beta * h3 * B3 - h * A1 / 2.0,
        // output a
        G1 * C3 + K * K * h * C6 / 2.0 - h * Cx * R21,
        h * Cx + 2.0 * G1 * C4 - K * h * C4 - h * (Cx * Cx + R21 * Sx),
        G2 * C1 + 2.0 * G1 * C5 - K * h2 * C6 - h * (Cx * R26 + R21 * Dx),
        G1 * C6 + h * C3 / 2.0 - h * Sx * Cx,
        G2 * A2 + 2.0 * G1 * C7 + h2 * C4 - h * (Sx * R26 + Cx * Dx),
        -h * Sx + G2 * C2 + G1 * C8 + h3 * C6 / 2.0 - h * Dx * R26,
        beta * h3 * B4 - Q * h * Sx / 2.0,
        2.0 * beta * h3 * B5,
        beta * h3 * B6 - h * Sx / 2.0,
        // output y
        G3 * Y3 + K * Q * h * Y6,
        h * Sy + G3 * Y4 - K * h * Y5,
        G3 * Y5 - Q * h * Y4,
        G3 * Y6 + h * Y3,
        Q * Y1 + G3 * Y7 - Q * h2 * Y6,
        Q * Y2 + G3 * Y8 + h2 * Y5,
        // output b
        G3 * Z2 + K * Q * h * Z5 - h * Cx * R43,
        h * Cy + G3 * Z3 - K * h * Z4 - h * Cx * Cy,
        G3 * Z4 - Q * h * Z3 - h * Sx * R43,
        G3 * Z5 + h * Z2 - h * Sx * Cy,
        Q * Z1 + G3 * Z6 - Q * h2 * Z5 - h * Dx * R43,
        Q * Y1 + G3 * Z7 + h2 * Z4 - h * Dx * Cy,
    };
}

// Below this value of |K| s^2, |Q| s^2 or |K - 4Q| s^2 the closed form divides small differences by
// small strengths and loses its digits.
constexpr double kConditioning = 0.05;

// The coefficients for real strengths; where the closed form is ill-conditioned, its mean over a circle
// around (K, Q) in the complex plane.
Coefficients<double> bendSecondOrderReal(double K, double Q, double s, double h, double n, double beta)
{
    const double s2 = s * s;
    if (s2 == 0.0)
        return {};   // no length, no second-order terms
    const double smallest = std::min({std::fabs(K), std::fabs(Q), std::fabs(K - 4.0 * Q)}) * s2;
    if (smallest >= kConditioning)
        return bendSecondOrder<double>(K, Q, s, h, n, beta);
    return MeanOverStrengthCircle<kEntryCount>(K, Q, kConditioning / s2, [&](ComplexValue k, ComplexValue q) {
        return bendSecondOrder<ComplexValue>(k, q, s, h, n, beta);
    });
}

// Keeps a strength away from 0 with its sign (0 counts as positive).
double awayFromZero(double v, double limit)
{
    if (std::fabs(v) < limit)
        return v < 0.0 ? -limit : limit;
    return v;
}

} // namespace

FocusingPlane FocusingPlaneOf(double K, double s)
{
    const double k = std::sqrt(std::fabs(K));
    const double t = k * s;
    if (K >= 0.0) {
        const double half = std::sin(0.5 * t);
        return {std::cos(t), std::sin(t) / k, 2.0 * half * half};
    }
    const double half = std::sinh(0.5 * t);
    return {std::cosh(t), std::sinh(t) / k, -2.0 * half * half};
}

double PathExcess(double K, double s, double S)
{
    // s - S = -s sum_{n>=1} (-K s^2)^n / (2n+1)!
    const double u = -K * s * s;
    if (std::fabs(u) > 0.1)
        return s - S;
    double term = 1.0, sum = 0.0;
    for (int n = 1; n <= 10; ++n) {
        term *= u / ((2.0 * n) * (2.0 * n + 1.0));
        sum += term;
    }
    return -s * sum;
}

// Ref: Adv. Part. Phys. 1 (1968) 71 (first- and second-order matrix theory, sector magnet).
void IdealMagnetMatrices(int mode, bool secondOrder, double n, double beta, double K, double Q, double S,
                         double s, double h, MATRIX& R, SecondOrderSet& T, bool convert)
{
    if (R.GetRows() != kOpticCoordinates || R.GetCols() != kOpticCoordinates)
        R.Allocate(kOpticCoordinates, kOpticCoordinates, kUnitsCentimetre);
    R.SetUnit();
    R.SetUnits(kUnitsCentimetre);
    if (secondOrder) {
        T.SetZero();
        T.SetUnits(kUnitsCentimetre);
    }

    const double Kr = awayFromZero(K, 1e-24);
    const double Qr = awayFromZero(Q, 1e-24);
    const Plane<double> px = plane(Kr, s);
    const Plane<double> py = plane(Qr, s);
    const double Dx = h * px.oneMinusC / Kr;   // dispersion (x|d)

    R(x, x) = px.C;
    R(a, a) = px.C;
    R(x, a) = px.S;
    R(x, d) = Dx;
    R(a, x) = -Kr * px.S;
    R(a, d) = h * px.S;
    R(y, y) = py.C;
    R(b, b) = py.C;
    R(y, b) = py.S;
    R(b, y) = -Qr * py.S;
    R(kCoordL, x) = -h * px.S;
    R(kCoordL, a) = -Dx;
    // Path-length dispersion (l|d) = -h integral of (x|d) ds = -h^2 (s - Sx) / K, which for a bend
    // (K = (1 - n) h^2) is -(s - Sx) / (1 - n). At n = 1 the strength form is used with K kept away from
    // 0 as above: (s - Sx) / K tends to s^3 / 6, the homogeneous-field limit -h^2 s^3 / 6.
    const double excess = PathExcess(Kr, s, px.S);
    R(kCoordL, d) = std::fabs(1.0 - n) >= 1e-20 ? -excess / (1.0 - n) : -h * h * excess / Kr;

    if (secondOrder && (mode == kIdealBendingMagnet || mode == kIdealQuadrupole)) {
        const Coefficients<double> c = bendSecondOrderReal(Kr, Qr, s, h, n, beta);
        for (std::size_t e = 0; e < kEntryCount; ++e) {
            const Entry& entry = kEntries[e];
            T[entry.out](entry.j, entry.k) = c[e];
        }
    } else if (secondOrder && mode == kIdealSextupole) {
        const double Sp = 100.0 * S;
        const double s2 = s * s, s3 = s2 * s, s4 = s3 * s;
        MATRIX& T0 = T[x];
        T0(x, x) = -Sp * s2 / 2.0;
        T0(a, x) = -Sp * s3 / 3.0;
        T0(a, a) = -Sp * s4 / 12.0;
        T0(y, y) = Sp * s2 / 2.0;
        T0(b, y) = Sp * s3 / 3.0;
        T0(b, b) = Sp * s4 / 12.0;
        MATRIX& T1 = T[a];
        T1(x, x) = -Sp * s;
        T1(a, x) = -Sp * s2;
        T1(a, a) = -Sp * s3 / 3.0;
        T1(y, y) = Sp * s;
        T1(b, y) = Sp * s2;
        T1(b, b) = Sp * s3 / 3.0;
        MATRIX& T2 = T[y];
        T2(y, x) = Sp * s2;
        T2(b, x) = Sp * s3 / 3.0;
        T2(y, a) = Sp * s3 / 3.0;
        T2(b, a) = Sp * s4 / 6.0;
        MATRIX& T3 = T[b];
        T3(y, x) = 2.0 * Sp * s;
        T3(b, x) = Sp * s2;
        T3(y, a) = Sp * s2;
        T3(b, a) = 2.0 * Sp * s3 / 3.0;
    }

    if (convert) {
        if (secondOrder)
            MATRIX::ConvertUnitsFirstOrder(R, T);
        else
            MATRIX::ConvertUnitsFirstOrder(R);
    }
}

} // namespace zefo
