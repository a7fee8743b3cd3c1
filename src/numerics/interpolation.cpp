/*
 * Reads values off tabulated points and adds small array helpers. The table lookup finds the
 * interval, then hands two points to the straight-line formula or three to ParabolicInterpolate,
 * which settles hits, repeated abscissae and plateaus before it fits a parabola. ErfFromTable
 * folds its argument to positive x and runs the same lookup on a built-in table whose tail is
 * padded to suit the lookup's end rule. The functions keep no state between calls, and array sizes
 * are the caller's responsibility.
 */
#include "numerics/interpolation.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace zefo {

double ParabolicInterpolate(double x1, double y1, double x2, double y2, double x3, double y3, double x)
{
    // Hits are answered before sorting, so a sample comes back exactly; where abscissae repeat,
    // the first matching argument wins over the mean taken below.
    if (x == x1)
        return y1;
    if (x == x2)
        return y2;
    if (x == x3)
        return y3;
    if (y1 == y2 && y2 == y3)
        return y1;
    OrderThreePoints(x1, y1, x2, y2, x3, y3);
    // Two points on one abscissa merge into their mean: (1, 2), (1, 4), (3, 7) become the line
    // from (1, 3) to (3, 7), so x = 2 gives 5.
    if (x1 == x2) {
        y2 = (y1 + y2) / 2.0;
        return LinearInterpolate2(x2, y2, x3, y3, x);
    }
    if (x3 == x2) {
        y2 = (y3 + y2) / 2.0;
        return LinearInterpolate2(x2, y2, x1, y1, x);
    }
    // A plateau between two neighbours of equal y stays flat instead of overshooting.
    if (y1 == y2) {
        if (x1 < x && x < x2)
            return y1;
        if (x2 < x && x < x3)
            return LinearInterpolate2(x2, y2, x3, y3, x);
    }
    if (y2 == y3) {
        if (x2 < x && x < x3)
            return y2;
        if (x1 < x && x < x2)
            return LinearInterpolate2(x2, y2, x1, y1, x);
    }
    const ParabolaCoefficients parabola = ParabolaThrough(x1, y1, x2, y2, x3, y3);
    // With distinct abscissae d equals (x1 - x2)(x1 - x3)(x2 - x3), which can still underflow to
    // zero; the line avoids that division.
    if (parabola.d == 0.0)
        return LinearInterpolate2(x2, y2, x3, y3, x);
    return parabola.At(x);
}

void OrderThreePoints(double& x1, double& y1, double& x2, double& y2, double& x3, double& y3)
{
    const auto order = [](double& xa, double& ya, double& xb, double& yb) {
        if (xa > xb) {
            std::swap(xa, xb);
            std::swap(ya, yb);
        }
    };
    // Three exchanges sort any order: 3, 2, 1 becomes 2, 3, 1, then 2, 1, 3, then 1, 2, 3.
    order(x1, y1, x2, y2);
    order(x2, y2, x3, y3);
    order(x1, y1, x2, y2);
}

ParabolaCoefficients ParabolaThrough(double x1, double y1, double x2, double y2, double x3, double y3)
{
    ParabolaCoefficients p;
    // The common divisor d stays separate until At(): (0, 0), (1, 1), (2, 4) give d = -2, a = -2
    // and b = c = 0, hence y = x^2.
    p.d = (x2 - x3) * x1 * x1 - (x1 - x3) * x2 * x2 + (x1 - x2) * x3 * x3;
    p.a = (x2 - x3) * y1 - (x1 - x3) * y2 + (x1 - x2) * y3;
    p.b = -((x2 * x2 - x3 * x3) * y1 - (x1 * x1 - x3 * x3) * y2 + (x1 * x1 - x2 * x2) * y3);
    p.c = (x2 * x2 * x3 - x3 * x3 * x2) * y1 - (x1 * x1 * x3 - x3 * x3 * x1) * y2 +
          (x1 * x1 * x2 - x2 * x2 * x1) * y3;
    return p;
}

double InterpolateInTable(double x, const TablePoint* table, int count)
{
    int i = 0;
    while (i < count - 1 && table[i].x < x)
        ++i;
    // The search also stops at count - 1 without a match, so the whole last interval counts as
    // outside. i = 0 means that x is at or before the first point, or that count is below 2.
    if (i == count - 1 || i == 0)
        return -777.0;
    if (i == 1)
        return LinearInterpolate2(table[0].x, table[0].y, table[1].x, table[1].y, x);
    return ParabolicInterpolate(table[i - 2].x, table[i - 2].y, table[i - 1].x, table[i - 1].y, table[i].x,
                                table[i].y, x);
}

namespace {
// erf at 0, 0.02, ..., 0.40 and 0.5, 0.6, ..., 4.2 (59 points), then four (0, 0) pairs that end the table.
constexpr TablePoint kErfTable[63] = {
    {0.00, 0}, {0.02, 0.022564574691844943}, {0.04, 0.045111106145124751},
    {0.06, 0.067621594393308435}, {0.08, 0.090078125841018167}, {0.10, 0.1124629160182849},
    {0.12, 0.13475835181992007}, {0.14, 0.15694703306285582}, {0.16, 0.17901181319810566},
    {0.18, 0.20093583901869577}, {0.20, 0.22270258921047847}, {0.22, 0.2442959115991287},
    {0.24, 0.26570005895379201}, {0.26, 0.28689972321574914}, {0.28, 0.30788006802903406},
    {0.30, 0.32862675945912739}, {0.32, 0.34912599479558276}, {0.34, 0.36936452934465863},
    {0.36, 0.38932970112866416}, {0.38, 0.40900945341969402}, {0.40, 0.42839235504666845},
    {0.50, 0.52049987781304652}, {0.60, 0.60385609084792591}, {0.70, 0.67780119383741844},
    {0.80, 0.74210096470766052}, {0.90, 0.79690821242283216}, {1.00, 0.84270079294971489},
    {1.10, 0.88020506957408173}, {1.20, 0.91031397822963533}, {1.30, 0.93400794494065242},
    {1.40, 0.95228511976264874}, {1.50, 0.96610514647531076}, {1.60, 0.97634838334464402},
    {1.70, 0.98379045859077452}, {1.80, 0.98909050163573076}, {1.90, 0.99279042923525751},
    {2.00, 0.99532226501895271}, {2.10, 0.99702053334366703}, {2.20, 0.99813715370201817},
    {2.30, 0.99885682340264337}, {2.40, 0.99931148610335496}, {2.50, 0.99959304798255499},
    {2.60, 0.99976396558347069}, {2.70, 0.99986566726005943}, {2.80, 0.99992498680533459},
    {2.90, 0.99995890212190053}, {3.00, 0.99997790950300136}, {3.10, 0.99998835134263275},
    {3.20, 0.99999397423884828}, {3.30, 0.99999694229020353}, {3.40, 0.9999984780066371},
    {3.50, 0.99999925690162761}, {3.60, 0.99999964413700704}, {3.70, 0.99999983284894212},
    {3.80, 0.99999992299607254}, {3.90, 0.99999996520775136}, {4.00, 0.99999998458274209},
    {4.10, 0.99999999329997236}, {4.20, 0.99999999714450583},
    {0, 0}, {0, 0}, {0, 0}, {0, 0},
};
} // namespace

double ErfFromTable(double x)
{
    double sign = 1.0;
    if (x < 0.0) {
        sign = -1.0;
        x = -x;
    }
    if (x > 4.2)
        return sign;
    // The lookup answers -777 at the first abscissa, so 0 is settled here.
    if (x == 0.0)
        return 0.0;
    // x = 4.2 stops at index 58, short of the final index 62, thanks to the padding pairs.
    return sign * InterpolateInTable(x, kErfTable, 63);
}

double SimpsonSum(const double* v, int n, double h)
{
    if (n <= 0)
        return 0.0;
    if (n == 1)
        return h * (v[0] + v[1]) / 2.0;
    // An odd n leaves its last three intervals to the three-eighths rule: n = 5 takes Simpson over
    // v[0 .. 2] and three-eighths over v[2 .. 5], while n = 3 has no Simpson part.
    const int even = n % 2 == 0 ? n : n - 3;
    double sum = 0.0;
    if (even > 0) {
        double odd = 0.0, inner = 0.0;
        for (int i = 1; i < even; i += 2)
            odd += v[i];
        for (int i = 2; i < even; i += 2)
            inner += v[i];
        sum = h / 3.0 * (v[0] + 4.0 * odd + 2.0 * inner + v[even]);
    }
    if (even != n)
        sum += 3.0 * h / 8.0 * (v[n - 3] + 3.0 * v[n - 2] + 3.0 * v[n - 1] + v[n]);
    return sum;
}

double Hypot4(double a, double b, double c, double d)
{
    const double sum = a * a + b * b + c * c + d * d;
    return sum > 0.0 ? std::sqrt(sum) : 0.0;
}

void SwapDoubles(double& p, double& q) { std::swap(p, q); }
void SwapInts(int& p, int& q) { std::swap(p, q); }
void SwapShorts(short& p, short& q) { std::swap(p, q); }

bool UpdateMinMax(double x, double& min, double& max)
{
    // The negated test also holds when either side is NaN, so a NaN min gives way to the next x.
    if (!(x >= min))
        min = x;
    if (x > max)
        max = x;
    return min < max;
}

void ZeroDoubles(double* array, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        array[i] = 0.0;
}

void FillDoubles(double* array, double value, std::size_t sizeInBytes)
{
    // The size is in bytes, unlike the counts of the neighbouring routines; a remainder is
    // dropped, so 20 bytes fill 2 values.
    for (std::size_t i = 0; i < sizeInBytes / sizeof(double); ++i)
        array[i] = value;
}

void CopyDoubles(double* target, const double* source, std::size_t count)
{
    // memmove allows overlapping ranges; the test keeps null pointers with a zero count away from
    // it.
    if (count > 0)
        std::memmove(target, source, count * sizeof(double));
}

} // namespace zefo
