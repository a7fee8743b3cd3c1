// Evaluation of a distribution between its grid points: linear, blended parabolas and the natural cubic
// spline, each optionally on the logarithms of the values (for steeply falling spectra).
#include "numerics/distribution.h"

#include "numerics/interpolation.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace zefo {

namespace {

// Logarithm used by the log-flag interpolation: values at or below 1e-43 count as e^-99.
double logOrFloor(double y) { return y > 1e-43 ? std::log(y) : -99.0; }

} // namespace

double ParabolaThroughThree(double t, double yMinus, double y0, double yPlus)
{
    return t * (t - 1.0) / 2.0 * yMinus + (1.0 - t * t) * y0 + t * (t + 1.0) / 2.0 * yPlus;
}

int distribution::intervalOf(double x) const
{
    // Clamped before the conversion: far outside the range the quotient does not fit an int. Rounding can
    // also put x one interval too far at the upper end.
    const double r = (x - m_xmin) / m_step;
    if (!(r > 0.0))
        return 0;
    return r < m_n - 1 ? static_cast<int>(r) : m_n - 1;
}

double distribution::Interpolate(double x, int order, bool logFlag)
{
    return InterpolateCore(x, order, logFlag);
}

double distribution::InterpolateCore(double x, int order, bool logFlag)
{
    if (order == 4 && !logFlag)
        return SplineValue(x, 0, false);
    if (x == m_xmax)
        return GetBin(m_n);
    if (x == m_xmin)
        return GetBin(0);
    if (!(x >= std::min(m_xmin, m_xmax) && x <= std::max(m_xmin, m_xmax)))
        return 0.0;
    if (m_n == 0)
        return GetBin(0);
    const int i = intervalOf(x);
    const double t = (x - GetX(i)) / m_step;
    if (std::fabs(t) < 1e-10 * m_step)
        return GetBin(i);
    if (logFlag) {
        const double a = GetBin(i), b = GetBin(i + 1);
        if (a <= 0.0 && b <= 0.0)
            return 0.0;
        if (a <= 0.0 || b <= 0.0)
            return interpolateLinear(i, t, logFlag);
    }
    // Order 3 needs three points; fewer fall back to the straight line.
    if (order != 3 || m_n < 2)
        return interpolateLinear(i, t, logFlag);
    return interpolateParabolic(i, t, logFlag);
}

void distribution::rebinOnto(const distribution& grid, int order, bool logFlag, std::vector<double>& spare)
{
    const int n = grid.m_n;
    const double xmin = grid.m_xmin, xmax = grid.m_xmax, step = grid.m_step;
    auto unit = grid.m_unit;
    auto dimension = grid.m_dimension;
    spare.resize(static_cast<std::size_t>(n) + 1);
    sampleOnto(n, xmin, step, order, logFlag, true, spare.data());
    m_unit = std::move(unit);
    m_dimension = std::move(dimension);
    adoptGrid(xmin, xmax, n, spare);
}

void distribution::sampleOnto(int n, double xmin, double step, int order, bool logFlag, bool clamp,
                              double* out)
{
    // A negative result of the interpolation becomes 0 with clamp; a spline value is never negative.
    const auto put = [clamp](double r) { return clamp ? std::max(r, 0.0) : r; };
    if (order == 4 && !logFlag && m_n > 0 && typeid(*this) == typeid(distribution)) {
        // The plain distribution's spline at every new point (a fold's entries): SplineValue's tests of the
        // spline and the range taken once, each point's value from the same arithmetic, bit for bit.
        if (!m_splineValid)
            PrepareSpline();
        const bool valid = m_splineValid && Direction() != 0;
        const double low = Low(), high = High();
        const double h = std::fabs(m_step);
        const double j = h * h / 6.0;
        for (int i = 0; i <= n; ++i) {
            const double x = i * step + xmin;
            double r = 0.0;
            if (valid && x >= low && x <= high) {
                const int k = intervalOf(x);
                const double dy = GetBin(k + 1) - GetBin(k);
                const double t = (x - GetX(k)) / m_step;
                const double mi = m_spline[static_cast<std::size_t>(k)];
                const double mNext = m_spline[static_cast<std::size_t>(k) + 1];
                const double dM = mNext - mi;
                const double a = dy / j - 2.0 * mi - mNext;
                r = GetBin(k) + j * (t * t * t * dM + 3.0 * t * t * mi + t * a);
                r = r < 0.0 ? 0.0 : r;
            }
            out[i] = std::max(r, 0.0);
        }
    } else if ((order == 4 && !logFlag) || m_n == 0) {
        for (int i = 0; i <= n; ++i)
            out[i] = put(Interpolate(i * step + xmin, order, logFlag));
    } else {
        // Interpolate at every new point, its tests of the order and of the range taken once (the same
        // values, bit for bit: the same steps per point).
        const double low = std::min(m_xmin, m_xmax), high = std::max(m_xmin, m_xmax);
        const bool parabolic = order == 3 && m_n >= 2;
        for (int i = 0; i <= n; ++i) {
            const double x = i * step + xmin;
            double r = 0.0;
            if (x == m_xmax) {
                r = GetBin(m_n);
            } else if (x == m_xmin) {
                r = GetBin(0);
            } else if (x >= low && x <= high) {
                const int k = intervalOf(x);
                const double t = (x - GetX(k)) / m_step;
                if (std::fabs(t) < 1e-10 * m_step) {
                    r = GetBin(k);
                } else if (!logFlag && !parabolic) {
                    // interpolateLinear's straight line, inline.
                    const double a = GetBin(k), b = GetBin(k + 1);
                    r = a == b ? a : (1.0 - t) * a + t * b;
                } else if (logFlag && GetBin(k) <= 0.0 && GetBin(k + 1) <= 0.0) {
                    r = 0.0;
                } else if (!parabolic || (logFlag && (GetBin(k) <= 0.0 || GetBin(k + 1) <= 0.0))) {
                    r = interpolateLinear(k, t, logFlag);
                } else {
                    r = interpolateParabolic(k, t, logFlag);
                }
            }
            out[i] = put(r);
        }
    }
}

double distribution::InterpolateLinear(double x, bool logFlag) const
{
    if (m_n == 0)
        return GetBin(0);
    const int i = intervalOf(x);
    return interpolateLinear(i, (x - GetX(i)) / m_step, logFlag);
}

double distribution::interpolateLinear(int i, double t, bool logFlag) const
{
    if (std::fabs(t) < 1e-10 * m_step)
        return GetBin(i);
    double a = GetBin(i), b = GetBin(i + 1);
    if (logFlag) {
        a = std::max(a, 0.0);
        b = std::max(b, 0.0);
    }
    if (a == b)
        return a;
    if (logFlag && (a == 0.0 || b == 0.0)) {
        // A zero end becomes a tiny fraction of the smaller positive neighbour, so the logarithm stays
        // finite.
        double m = 1e50;
        if (i > 0 && GetBin(i - 1) > 0.0)
            m = GetBin(i - 1);
        if (i + 2 <= m_n && GetBin(i + 2) > 0.0)
            m = std::min(m, GetBin(i + 2));
        if (a == 0.0)
            a = std::min(m, b) * 1e-15;
        else
            b = std::min(m, a) * 1e-15;
    }
    if (logFlag) {
        a = logOrFloor(a);
        b = logOrFloor(b);
    }
    const double r = (1.0 - t) * a + t * b;
    if (logFlag)
        return r < -98.0 ? 0.0 : std::exp(r);
    return r;
}

double distribution::interpolateParabolic(int i, double t, bool logFlag) const
{
    // Two parabolas through the points i-1 .. i+1 and i .. i+2, blended by the distance to each end of the
    // interval; next to the ends of the grid only the one that lies inside is used.
    enum class Use { Both, Left, Right };
    const int j = i - 1;
    Use use = Use::Both;
    if (j >= m_n - 2)
        use = Use::Left;
    if (j < 0)
        use = Use::Right;
    double y[4];
    for (int k = 0; k < 4; ++k)
        y[k] = (j + k >= 0 && j + k <= m_n) ? GetBin(j + k) : 0.0;
    bool metNonPositive = false;
    if (logFlag) {
        if (y[0] <= 0.0) {
            if (use == Use::Left)
                return 0.0;
            use = Use::Right;
        }
        if (y[3] <= 0.0) {
            if (use == Use::Right)
                return 0.0;
            use = Use::Left;
        }
        const int first = use == Use::Right ? 1 : 0;
        const int last = use == Use::Left ? 2 : 3;
        for (int k = 0; k < 4; ++k) {
            if (k >= first && k <= last && y[k] <= 1e-43)
                metNonPositive = true;
            y[k] = logOrFloor(y[k]);
        }
    }
    const double p1 = ParabolaThroughThree(t, y[0], y[1], y[2]);
    const double p2 = ParabolaThroughThree(t - 1.0, y[1], y[2], y[3]);
    double r = 0.0;
    switch (use) {
    case Use::Both:
        r = (p1 * std::fabs(t - 1.0) + p2 * std::fabs(t)) /
            std::max(std::fabs(t) + std::fabs(t - 1.0), 1e-10);
        break;
    case Use::Left:
        r = p1;
        break;
    case Use::Right:
        r = p2;
        break;
    }
    if (logFlag)
        return (r < -98.0 && metNonPositive) ? 0.0 : std::exp(r);
    return r;
}

double distribution::ValueAtClamped(double x, int order, bool logFlag, bool clamp)
{
    const double low = Low(), high = High();
    const int middle = m_n / 2;
    double r = 0.0;
    if (x < low)
        r = LinearInterpolate2(low, GetBin(IndexOfLow()), GetX(middle), GetBin(middle), x);
    else if (x > high)
        r = LinearInterpolate2(high, GetBin(IndexOfHigh()), GetX(middle), GetBin(middle), x);
    else
        r = Interpolate(x, order, logFlag);
    if (clamp && r < 0.0)
        r = 0.0;
    return r;
}

double distribution::ValueDampedOutside(bool flag, double x, int order, bool logFlag, bool clamp)
{
    if (flag) {
        // Outside the range the extrapolating line is followed only 1e-5 of the way beyond the end.
        const double low = Low(), high = High();
        if (x < low)
            x = low + (x - low) * 1e-5;
        else if (x > high)
            x = high + (x - high) * 1e-5;
    }
    return ValueAtClamped(x, order, logFlag, clamp);
}

void distribution::PrepareSpline()
{
    const std::size_t points = static_cast<std::size_t>(m_n) + 1;
    if (m_spline.size() != 2 * points)
        m_spline.assign(2 * points, 0.0);
    const double h = std::fabs(m_step);
    if (h == 0.0)
        return;
    double* second = m_spline.data();          // M(0 .. n)
    double* factor = m_spline.data() + points; // alpha(1 .. n-1) of the elimination
    second[0] = 0.0;
    second[m_n] = 0.0;
    // Natural spline: M(0) = M(n) = 0; with fewer than three points it is the straight line.
    if (m_n >= 2) {
        // h M(i-1) + 4h M(i) + h M(i+1) = 6 (s(i) - s(i-1)), solved by the Thomas algorithm; the betas of
        // the forward sweep are kept in M itself.
        for (int i = 1; i < m_n; ++i) {
            const double r = 6.0 * ((GetBin(i + 1) - GetBin(i)) / h - (GetBin(i) - GetBin(i - 1)) / h);
            if (i == 1) {
                factor[1] = h / (4.0 * h);
                second[1] = r / (4.0 * h);
            } else {
                const double denominator = 4.0 * h - h * factor[i - 1];
                factor[i] = h / denominator;
                second[i] = (r - h * second[i - 1]) / denominator;
            }
        }
        for (int i = m_n - 2; i >= 1; --i)
            second[i] -= factor[i] * second[i + 1];
    } else {
        std::fill(second, second + points, 0.0);
    }
    m_splineValid = true;
}

double distribution::SplineValue(double x, int derivativeOrder, bool flat)
{
    if (!m_splineValid)
        PrepareSpline();
    if (Direction() == 0 || !(x >= Low() && x <= High()) || !m_splineValid)
        return 0.0;
    if (m_n == 0)
        return derivativeOrder == 0 ? GetBin(0) : 0.0;
    const int i = intervalOf(x);
    const double h = std::fabs(m_step);
    const double dy = GetBin(i + 1) - GetBin(i);
    if (derivativeOrder == 0 && flat && dy == 0.0)
        return GetBin(i);
    // t runs from point i towards point i + 1 in either direction of the range; the derivatives are taken
    // with respect to x (the signed step), so a falling range gives the same curve as its rising mirror.
    const double t = (x - GetX(i)) / m_step;
    const double mi = m_spline[static_cast<std::size_t>(i)];
    const double mNext = m_spline[static_cast<std::size_t>(i) + 1];
    const double dM = mNext - mi;
    const double j = h * h / 6.0;
    const double a = dy / j - 2.0 * mi - mNext;
    switch (derivativeOrder) {
    case 0: {
        const double r = GetBin(i) + j * (t * t * t * dM + 3.0 * t * t * mi + t * a);
        return r < 0.0 ? 0.0 : r;
    }
    case 1:
        return (3.0 * t * t * dM + 6.0 * t * mi + a) * j / m_step;
    case 2:
        return mi + t * dM;
    case 3:
        return dM / m_step;
    default:
        return 0.0;
    }
}

} // namespace zefo
