#pragma once
// Point interpolation (straight line through two points, parabola through three), a table lookup that picks
// one of them, the error function from a built-in table, and small arithmetic and array routines. Their
// edge rules at table ends and repeated abscissae are relied on by the distributions and the range tables.
#include <cstddef>

namespace zefo {

struct TablePoint { double x, y; };

// y on the line through (x1, y1) and (x2, y2); y1 when x1 = x2. Inline: the resampling of distributions
// calls it for every point.
inline double LinearInterpolate2(double x1, double y1, double x2, double y2, double x)
{
    if (x1 == x2)
        return y1;
    return ((y1 - y2) * x - x2 * y1 + x1 * y2) / (x1 - x2);
}

// y on the parabola through three points (in any order); flat between neighbours of equal y, linear where
// two abscissae coincide.
double ParabolicInterpolate(double x1, double y1, double x2, double y2, double x3, double y3, double x);

// The general case of ParabolicInterpolate, for callers that keep a parabola: the three points put in
// increasing x, and y = (a x^2 + b x + c) / d through them (d zero when no parabola passes).
void OrderThreePoints(double& x1, double& y1, double& x2, double& y2, double& x3, double& y3);
struct ParabolaCoefficients {
    double a = 0.0, b = 0.0, c = 0.0, d = 1.0;
    double At(double x) const { return (a * x * x + b * x + c) / d; }
};
ParabolaCoefficients ParabolaThrough(double x1, double y1, double x2, double y2, double x3, double y3);

// y from count points in ascending x: linear in the first interval, parabolic through the three points
// ending at the first x >= the argument elsewhere; -777 outside the table's interior.
double InterpolateInTable(double x, const TablePoint* table, int count);

// erf(x) from a table (steps of 0.02 up to 0.4, then 0.1 up to 4.2); +-1 beyond 4.2.
double ErfFromTable(double x);

// Integral of samples values[0 .. intervals] of spacing step by the composite Simpson rule; an odd number
// of intervals ends with the three-eighths rule over the last three (the trapezoid for a single interval),
// so no sample is dropped. 0 for no interval.
double SimpsonSum(const double* values, int intervals, double step);

// sqrt(a^2 + b^2 + c^2 + d^2), 0 when the sum is not positive.
double Hypot4(double a, double b, double c, double d);
inline double Sqr(double x) { return x * x; }
inline double Cube(double x) { return x * x * x; }
void SwapDoubles(double& p, double& q);
void SwapInts(int& p, int& q);
void SwapShorts(short& p, short& q);

// min becomes x when x is not >= min; max becomes x when x > max; returns min < max afterwards.
bool UpdateMinMax(double x, double& min, double& max);

void ZeroDoubles(double* array, std::size_t count);
void FillDoubles(double* array, double value, std::size_t sizeInBytes);   // sizeInBytes / 8 values
void CopyDoubles(double* target, const double* source, std::size_t count);

} // namespace zefo
