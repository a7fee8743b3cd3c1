// What the program asks of a distribution: extremes and peak positions, cached mean and sigma, widths from
// the half maximum, integrals over all or part of the range, and normalisation.
#include "numerics/distribution.h"

#include "base/missing_value.h"

#include "numerics/interpolation.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zefo {

// ----- extremes and positions

int distribution::ArgMax()
{
    // The largest value (NaN never counts, nor anything at or below -1e50), then its first point: the point
    // and value a scan keeping the first strictly larger value finds. Two values at a time where SSE2 is.
    const double* v = m_values.data();
    const int count = m_n + 1;
    double largest = -1e50;
    int i = 0;
#if defined(__SSE2__)
    // Four running maxima (points 4j, 4j+1 and 4j+2, 4j+3 in two pairs): the loaded value where larger,
    // else the kept one.
    __m128d low = _mm_set1_pd(-1e50), high = low;
    for (; i + 3 < count; i += 4) {
        // The operand order matters: with a NaN in either operand the instruction returns the
        // second one, here the kept maximum.
        low = _mm_max_pd(_mm_loadu_pd(v + i), low);
        high = _mm_max_pd(_mm_loadu_pd(v + i + 2), high);
    }
    const __m128d pair = _mm_max_pd(high, low);
    const double even = _mm_cvtsd_f64(pair), odd = _mm_cvtsd_f64(_mm_unpackhi_pd(pair, pair));
    largest = odd > even ? odd : even;
#endif
    // Takes the last one to three points, or all of them without SSE2. A NaN fails the comparison
    // and is passed over.
    for (; i < count; ++i)
        if (v[i] > largest)
            largest = v[i];
    m_max = -1e50;
    // Nothing counted, so there is no value to look for; the search below would run past the end.
    if (!(largest > -1e50))
        return 0;
    int i0 = 0;
#if defined(__SSE2__)
    const __m128d sought = _mm_set1_pd(largest);
    for (; i0 + 3 < count; i0 += 4) {
        const int equal = _mm_movemask_pd(_mm_cmpeq_pd(_mm_loadu_pd(v + i0), sought))
                          | _mm_movemask_pd(_mm_cmpeq_pd(_mm_loadu_pd(v + i0 + 2), sought)) << 2;
        // Bits 0 to 3 stand for points i0 to i0 + 3, and the lowest set bit is the first match: a
        // mask of 6 means point i0 + 1.
        if (equal != 0) {
            i0 += __builtin_ctz(static_cast<unsigned>(equal));
            break;
        }
    }
#endif
    // Needs no bound, because largest was read from one of these points. After a hit in the paired
    // search it stops at once; otherwise it walks the remaining points.
    while (!(v[i0] == largest))
        ++i0;
    m_max = v[i0];
    // The middle of a flat top.
    int left = i0, right = i0;
    // No value exceeds m_max, so >= finds equal neighbours only. A top over points 4 to 7 returns
    // 5, a bin that itself holds the maximum, which MaxValue() relies on.
    while (left > 0 && GetBin(left - 1) >= m_max)
        --left;
    while (right < m_n && GetBin(right + 1) >= m_max)
        ++right;
    return (left + right) / 2;
}

// Mirror of ArgMax, with the middle of a flat bottom as result. NaN and values from 1e50 up never
// count; if nothing else is there it returns 0 and leaves m_min at 1e50. The mark -777.0 counts as
// an ordinary value here, while MinDefined() skips it.
int distribution::ArgMin()
{
    m_min = 1e50;
    int i0 = -1;
    for (int i = 0; i <= m_n; ++i)
        if (GetBin(i) < m_min) {
            m_min = GetBin(i);
            i0 = i;
        }
    if (i0 < 0)
        return 0;
    int left = i0, right = i0;
    while (left > 0 && GetBin(left - 1) <= m_min)
        --left;
    while (right < m_n && GetBin(right + 1) <= m_min)
        ++right;
    return (left + right) / 2;
}

double distribution::MaxValue() { return GetBin(ArgMax()); }
double distribution::MinValue() { return GetBin(ArgMin()); }

// Skips the missing mark -777.0 and leaves the cached maximum alone; without any defined value the
// result is -1e50.
double distribution::MaxDefined() const
{
    double m = -1e50;
    for (double v : m_values)
        if (v != -777.0 && v > m)
            m = v;
    return m;
}

double distribution::MinDefined() const
{
    double m = 1e50;
    for (double v : m_values)
        if (v != -777.0 && v < m)
            m = v;
    return m;
}

// Returns 1e50 when no value is positive.
double distribution::MinPositive() const
{
    double m = 1e50;
    for (double v : m_values)
        if (v > 0.0 && v < m)
            m = v;
    return m;
}

double distribution::PeakX() { return GetX(ArgMax()); }
double distribution::ValleyX() { return GetX(ArgMin()); }

double distribution::CachedMax()
{
    // A maximum at or below 0 doubles as the mark for "not known", so a distribution without
    // positive values is scanned again on every call.
    if (m_max <= 0.0)
        MaxValue();
    return m_max;
}

double distribution::RecomputeMax()
{
    m_max = 0.0;
    return CachedMax();
}

// Gives the abscissae of the outermost positive points: 0 0 3 5 0 on x = 0 .. 4 yields 2 and 3,
// and returns 1. Without any positive value the whole grid is reported; if only the last point is
// positive, both limits coincide there.
double distribution::NonZeroRange(double& low, double& high) const
{
    int first = 0;
    while (first <= m_n && GetBin(first) <= 0.0)
        ++first;
    if (first > m_n)
        first = 0;
    if (first == m_n) {
        low = high = GetX(m_n);
        return 0.0;
    }
    int last = m_n;
    while (last >= 0 && GetBin(last) <= 0.0)
        --last;
    if (last < 0)
        last = m_n;
    low = GetX(first);
    high = GetX(last);
    return high - low;
}

// Scans from the chosen end to the first point that reaches or passes y, then interpolates x as a
// function of the value. The end's own height decides whether a rise or a fall is sought. Returns
// -777.0 when y lies outside the values.
double distribution::XAtValue(double y, bool fromRight)
{
    if (MaxValue() < y || MinValue() > y)
        return -777.0;
    if (m_n == 0)
        return GetX(0);
    int i = 0;
    if (!fromRight) {
        const bool rising = GetBin(0) < y;
        while (i < m_n && !(rising ? GetBin(i) >= y : GetBin(i) <= y))
            ++i;
    } else {
        const bool rising = GetBin(m_n) < y;
        i = m_n;
        while (i > 0 && !(rising ? GetBin(i) >= y : GetBin(i) <= y))
            --i;
    }
    // Two points only: the straight line through them (a parabola needs three).
    if (m_n == 1)
        return LinearInterpolate2(GetBin(0), GetX(0), GetBin(1), GetX(1), y);
    // The parabola needs a neighbour on both sides, so a hit on an end point moves one point
    // inwards: i = m_n becomes m_n - 1 and 0 becomes 1.
    if (i + 1 > m_n)
        i = i - 1;
    else if (i - 1 < 0)
        i = i + 1;
    return ParabolicInterpolate(GetBin(i - 1), GetX(i - 1), GetBin(i), GetX(i), GetBin(i + 1), GetX(i + 1),
                                y);
}

double distribution::MeanHeight() const
{
    // A grid of no width has nothing to divide by, so a single bin stands for the mean height.
    if (std::fabs(m_step) < 1e-20)
        return GetBin(m_n / 2);
    return IntegralSimpson() / std::fabs(m_xmax - m_xmin);
}

// ----- moments

double distribution::ComputeMoments()
{
    // Comes first, so that the early returns below do not leave moments of former values in the
    // cache.
    ResetStatistics();
    // Negative values cleared and the sums taken in one pass. The points' abscissae and products are made
    // two at a time where SSE2 is; the sums still add them one by one in the points' order.
    double s0 = 0.0, s1 = 0.0;
    double* values = m_values.data();
    const int count = std::min(m_n + 1, static_cast<int>(m_values.size()));
    const double step = m_step, xmin = m_xmin;
    int i = 0;
#if defined(__SSE2__)
    const __m128d zero = _mm_setzero_pd(), steps = _mm_set1_pd(step), starts = _mm_set1_pd(xmin);
    const __m128i two = _mm_set_epi32(0, 0, 2, 2);
    // The two low lanes hold the point numbers i and i + 1; adding two moves them to the next
    // pair.
    __m128i index = _mm_set_epi32(0, 0, 1, 0);
    for (; i + 1 < count; i += 2) {
        __m128d v = _mm_loadu_pd(values + i);
        v = _mm_andnot_pd(_mm_cmplt_pd(v, zero), v);   // a negative value becomes +0
        _mm_storeu_pd(values + i, v);
        const __m128d x = _mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(index), steps), starts);
        const __m128d p = _mm_mul_pd(x, v);
        s0 += _mm_cvtsd_f64(v);
        s0 += _mm_cvtsd_f64(_mm_unpackhi_pd(v, v));
        s1 += _mm_cvtsd_f64(p);
        s1 += _mm_cvtsd_f64(_mm_unpackhi_pd(p, p));
        index = _mm_add_epi32(index, two);
    }
#endif
    for (; i < count; ++i) {
        if (values[i] < 0.0)
            values[i] = 0.0;
        s0 += values[i];
        s1 += (i * step + xmin) * values[i];
    }
    // Values beyond the grid's last point take no part in the sums but are cleared alike.
    for (std::size_t j = static_cast<std::size_t>(count); j < m_values.size(); ++j)
        if (values[j] < 0.0)
            values[j] = 0.0;
    // With nothing to weigh, the division by s0 has to be avoided; mean and sigma stay as the
    // reset left them.
    if (s0 <= 1e-100)
        return 0.0;
    m_mean = s1 / s0;
    const double mean = m_mean;
    double s2 = 0.0;
    i = 0;
#if defined(__SSE2__)
    const __m128d means = _mm_set1_pd(mean);
    __m128i at = _mm_set_epi32(0, 0, 1, 0);
    for (; i + 1 <= m_n; i += 2) {
        const __m128d d = _mm_sub_pd(_mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(at), steps), starts), means);
        const __m128d t = _mm_mul_pd(_mm_mul_pd(d, d), _mm_loadu_pd(values + i));
        s2 += _mm_cvtsd_f64(t);
        s2 += _mm_cvtsd_f64(_mm_unpackhi_pd(t, t));
        at = _mm_add_epi32(at, two);
    }
#endif
    for (; i <= m_n; ++i) {
        const double d = (i * step + xmin) - mean;
        s2 += d * d * values[i];
    }
    // All weight on one point: the mean is already stored, and sigma is not computed.
    if (s2 <= 1e-100)
        return 0.0;
    m_sigma = std::sqrt(s2 / s0);
    return m_sigma;
}

double distribution::Mean()
{
    // Here -777.0 means "not computed yet". The first call may therefore clear negative values,
    // through ComputeMoments.
    if (m_mean == -777.0)
        ComputeMoments();
    return m_mean;
}

double distribution::Sigma()
{
    // Computing sigma also replaces a stored mean, such as the centre SetRectangle leaves there,
    // with the computed one.
    if (m_sigma == 0.0)
        ComputeMoments();
    return m_sigma;
}

double distribution::RecomputeMean()
{
    m_mean = -777.0;
    return Mean();
}

double distribution::RecomputeSigma()
{
    m_sigma = 0.0;
    return Sigma();
}

double distribution::FillSummary(DistributionSummary& summary)
{
    NonZeroRange(summary.low, summary.high);
    summary.mean = Mean();
    summary.sigma = Sigma();
    return summary.mean;
}

void distribution::PositivePartStatistics(double& fraction, double& mean, double& sigma, double& maximum,
                                          double& peakX)
{
    // Drops a stored nominal mean, so that Mean() computes both moments from the values.
    m_mean = -777.0;
    if (Low() >= 0.0) {
        fraction = 1.0;
        mean = Mean();
        sigma = Sigma();
        maximum = CachedMax();
        peakX = PeakX();
        return;
    }
    fraction = FractionBetween(0.0, High(), false, false);
    // The cut is made on a copy, so this distribution keeps its own range; the fraction above
    // still refers to the uncut one.
    distribution part(*this);
    part.RestrictRange(0.0, High(), 2, false);
    mean = part.Mean();
    sigma = part.Sigma();
    maximum = part.CachedMax();
    peakX = part.PeakX();
}

void distribution::halfMaxCrossings(int peak, double half, double& left, double& right) const
{
    // Fractional indexes where the values cross half the peak on either side; the grid ends when they never
    // fall below it.
    left = 0.0;
    // Walking outwards from the peak finds the crossing nearest to it, so side peaks beyond a dip
    // below half do not widen the result. For 0 2 8 10 3 with half = 5 the left crossing lies
    // between points 1 and 2 at 1 + 3 / 6 = 1.5, the right one at 4 - 2 / 7 = 3.71.
    for (int l = peak - 1; l >= 0; --l)
        if (GetBin(l) < half) {
            left = LinearInterpolate2(GetBin(l), l, GetBin(l + 1), l + 1, half);
            break;
        }
    right = m_n;
    for (int r = peak + 1; r <= m_n; ++r)
        if (GetBin(r) < half) {
            right = LinearInterpolate2(GetBin(r), r, GetBin(r - 1), r - 1, half);
            break;
        }
}

// The centre is the mean in every case, not the peak. Methods 3 to 6 put the bounds one sigma on
// either side of it; the others use the half-maximum crossings, which need not lie symmetrically
// around it.
void distribution::HalfMaxBounds(double& left, double& centre, double& right, int methods)
{
    const int m = ArgMax();
    const double half = GetBin(m) / 2.0;
    // Forces a fresh mean; this works only while kMissingValue equals the -777.0 that Mean() tests
    // for.
    m_mean = kMissingValue;
    centre = Mean();
    if (methods >= 3 && methods <= 6) {
        left = centre - Sigma();
        right = centre + Sigma();
        return;
    }
    double il = 0.0, ir = 0.0;
    halfMaxCrossings(m, half, il, ir);
    left = il * m_step + m_xmin;
    right = ir * m_step + m_xmin;
    // On a falling range the lower index has the larger x, so the bounds trade places.
    if (m_xmin > m_xmax)
        std::swap(left, right);
}

// Changes the distribution: everything below the chosen cut is set to 0 before the mean is taken.
// For 1 4 10 9 2 the cuts at 80 % to 40 % leave only two points above, the one at 30 % leaves
// three, so 1 and 2 are cleared.
double distribution::MeanOfMainPeak()
{
    int positive = 0;
    for (double v : m_values)
        if (v > 0.0)
            ++positive;
    if (positive > 3) {
        const double peak = GetBin(ArgMax());
        // The highest cut (80 %, 70 %, ... 10 % of the peak) that still leaves three points above it.
        for (int tenths = 8; tenths >= 1; --tenths) {
            const double cut = tenths / 10.0 * peak;
            const auto above =
                std::count_if(m_values.begin(), m_values.end(), [cut](double v) { return v > cut; });
            if (above >= 3) {
                for (double& v : m_values)
                    if (v < cut)
                        v = 0.0;
                // The bins were written directly, so without this Mean() could return the cached
                // mean of the uncut values.
                ResetStatistics();
                break;
            }
        }
    }
    return Mean();
}

// Works on a copy, because MeanOfMainPeak clears values. The middle point belongs to neither half:
// with m_n = 10 the left one uses points 0 to 4 and the right one 6 to 10.
void distribution::MeansOfHalves(double& left, double& right)
{
    const int middle = m_n / 2;
    distribution half(*this);
    for (int i = middle; i <= m_n; ++i)
        half.m_values[static_cast<std::size_t>(i)] = 0.0;
    half.ResetStatistics();
    left = half.MeanOfMainPeak();
    // Brings back the full values after the first half was cut.
    half.Assign(*this);
    for (int i = 0; i <= middle; ++i)
        half.m_values[static_cast<std::size_t>(i)] = 0.0;
    half.ResetStatistics();
    right = half.MeanOfMainPeak();
}

// ----- widths

double distribution::SigmaFromFWHM(double* positions)
{
    const int m = ArgMax();
    const double half = GetBin(m) / 2.0;
    double il = 0.0, ir = 0.0;
    halfMaxCrossings(m, half, il, ir);
    if (positions) {
        positions[0] = il * m_step + m_xmin;
        positions[1] = m * m_step + m_xmin;
        positions[2] = ir * m_step + m_xmin;
    }
    // A width is positive also on a falling range.
    return std::fabs((ir - il) * m_step) * kFwhmToSigma;
}

// Undoes the conversion in SigmaFromFWHM, so the two constants have to be reciprocal.
double distribution::FWHM(double* positions) { return SigmaFromFWHM(positions) * kSigmaToFwhm; }

double distribution::LeftSigmaFromHalfWidth() { return halfWidthSigma(false); }
double distribution::RightSigmaFromHalfWidth() { return halfWidthSigma(true); }

// Doubles the half width on one side to a full width and converts that to sigma. It is measured
// from the centroid as a fractional index: p = 10.2 with crossings at 7.2 and 14.2 gives half
// widths of 3 and 4 steps.
double distribution::halfWidthSigma(bool rightSide)
{
    const double p = (PeakCentroid(1) - m_xmin) / m_step;
    const int m = ArgMax();
    double il = 0.0, ir = 0.0;
    halfMaxCrossings(m, GetBin(m) / 2.0, il, ir);
    return (rightSide ? ir - p : p - il) * m_step * kFwhmToSigma * 2.0;
}

double distribution::centroidAroundMax(distribution& around, int c)
{
    // Centroid of the points k - c .. k + c around the maximum k.
    const int k = around.ArgMax();
    double s = 0.0, moment = 0.0;
    for (int i = std::max(k - c, 0); i <= std::min(k + c, around.m_n); ++i) {
        s += around.GetBin(i);
        moment += around.GetX(i) * around.GetBin(i);
    }
    // The divisor 1 avoids 0 / 0 when the points around the maximum sum to zero.
    return moment / (s == 0.0 ? 1.0 : s);
}

// Smooths a copy, then lays a full grid over the few steps around the peak and takes the centroid
// there. With a = 1 and m_n = 100, c is 2: a peak away from the ends is resampled over 4 old steps
// at 0.04 each, and the centroid covers only 2 fine points on either side, 0.08 of an old step.
double distribution::PeakCentroid(int a)
{
    const int c = std::min(std::max(a, 1) + 1, m_n / 4);
    const int m = ArgMax();
    const int first = std::max(m - c, 0), last = std::min(m + c, m_n);
    distribution smoothed(*this);
    smoothed.SmoothSavitzkyGolay(first, last, false, true, 0, 2);
    distribution refined(0.0, 1.0, m_n);
    refined.SetRange(GetX(first), GetX(last));
    for (int i = 0; i <= m_n; ++i)
        refined.m_values[static_cast<std::size_t>(i)] = smoothed.SplineValue(refined.GetX(i), 0, false);
    refined.ResetStatistics();
    return centroidAroundMax(refined, c);
}

double distribution::ValleyCentroid(int a)
{
    const int c = std::min(std::max(a, 1) + 1, m_n / 4);
    const int m = ArgMin();
    distribution well(0.0, 1.0, m_n);
    well.SetRange(GetX(std::max(m - c, 0)), GetX(std::min(m + c, m_n)));
    // The sign is turned so that the valley becomes a maximum for centroidAroundMax; the common
    // minus sign cancels in its quotient.
    for (int i = 0; i <= m_n; ++i)
        well.m_values[static_cast<std::size_t>(i)] = -Interpolate(well.GetX(i), 3, false);
    well.ResetStatistics();
    return centroidAroundMax(well, c);
}

// ----- sums, integrals and fractions

double distribution::Sum() const
{
    double sum = 0.0;
    for (double v : m_values)
        if (v != -777.0)
            sum += v;
    return sum;
}

double distribution::IntegralSimpson() const { return SimpsonSum(m_values.data(), m_n, std::fabs(m_step)); }

double distribution::IntegralTrapezoid() const
{
    if (m_n == 0)
        return 0.0;
    // The end points count half: 1 3 5 with step 2 gives (3 + 3) * 2 = 12.
    double sum = (GetBin(0) + GetBin(m_n)) / 2.0;
    for (int i = 1; i < m_n; ++i)
        sum += GetBin(i);
    return m_step * sum;
}

double distribution::simpsonOfInterpolated(double a, double b, bool logFlag)
{
    // Nine points of the spline (or of the logarithmic line) over [a, b]; the last one exactly at b, so that
    // rounding never puts it outside the range.
    if (!(b > a))
        return 0.0;
    const double h = (b - a) / 8.0;
    double v[9];
    for (int k = 0; k <= 8; ++k)
        v[k] = Interpolate(k == 8 ? b : a + k * h, 4, logFlag);
    return SimpsonSum(v, 8, h);
}

// Clips the limits to the grid; a >= b gives 0, not a negative integral. On a grid from 0 with
// step 1, the limits 1.5 and 7.3 give i1 = 2 and i2 = 7, which drops to 6 for an even count.
// Simpson then covers 2 to 6, the spline 1.5 to 2 and 6 to 7.3.
double distribution::IntegralBetween(double a, double b, bool logFlag)
{
    const double lo = std::min(m_xmin, m_xmax), hi = std::max(m_xmin, m_xmax);
    if (a >= b || b < lo || a > hi)
        return 0.0;
    a = std::max(a, lo);
    b = std::min(b, hi);
    const double h = std::fabs(m_step);
    if (m_n == 0 || h == 0.0)
        return 0.0;
    // Points in rising order of x, so that a falling range integrates like its rising mirror.
    const bool rising = m_xmin <= m_xmax;
    const auto value = [&](int k) { return GetBin(rising ? k : m_n - k); };
    // Simpson over the whole intervals from the first point after a (made even) to the last at or before b,
    // with an even count of intervals; the partial ends through the spline.
    int i1 = static_cast<int>((a - lo) / h + 1.0);
    int i2 = std::min(static_cast<int>((b - lo) / h), m_n);
    if (i1 % 2 != 0)
        ++i1;
    if ((i2 - i1) % 2 != 0)
        --i2;
    // No pair of whole intervals fits between the limits, so the interpolation covers all of it.
    if (i2 <= i1)
        return simpsonOfInterpolated(a, b, logFlag);
    double odd = 0.0, even = 0.0;
    for (int i = i1 + 1; i < i2; i += 2)
        odd += value(i);
    for (int i = i1 + 2; i < i2; i += 2)
        even += value(i);
    double sum = h / 3.0 * (value(i1) + 4.0 * odd + 2.0 * even + value(i2));
    const double x1 = lo + i1 * h, x2 = lo + i2 * h;
    // The tolerance skips slivers that come only from rounding.
    if (std::fabs(a - x1) > 1e-10)
        sum += simpsonOfInterpolated(a, x1, logFlag);
    if (std::fabs(b - x2) > 1e-10)
        sum += simpsonOfInterpolated(x2, b, logFlag);
    return sum;
}

double distribution::IntegralByResampling(double a, double b, bool logFlag) const
{
    const double lo = std::min(m_xmin, m_xmax), hi = std::max(m_xmin, m_xmax);
    if (a >= b || b < lo || a > hi)
        return 0.0;
    distribution part(*this);
    part.RestrictRange(std::max(a, lo), std::min(b, hi), 3, logFlag);
    return part.IntegralSimpson();
}

double distribution::FractionBetween(double a, double b, bool logFlag, bool threePart)
{
    double inside = 0.0, total = 0.0;
    if (!threePart) {
        total = IntegralSimpson();
        inside = IntegralBetween(a, b, logFlag);
    } else {
        // All three parts are integrated the same way, so inside and total stay consistent. In the
        // shorter branch two different methods meet, and inside may slightly exceed total; the
        // test below turns that into 1.
        inside = IntegralByResampling(a, b, logFlag);
        total = inside + IntegralByResampling(Low(), std::min(a, b), logFlag) +
                IntegralByResampling(std::max(a, b), High(), logFlag);
    }
    if (total < inside)
        return 1.0;
    return total > 0.0 ? inside / total : 0.0;
}

// Shares the area under the lower of the two curves with this distribution's own area, so swapping
// the two can change the result.
double distribution::OverlapFraction(const distribution& other, bool logFlag) const
{
    // A coarser other is not compared at all and counts as full overlap.
    if (std::fabs(other.m_step) > std::fabs(m_step))
        return 1.0;
    distribution common(other);
    // Brings the copy onto this grid, so that equal indexes mean equal x in the loop below.
    common.Rebin(*this, 3, logFlag);
    for (int i = 0; i <= m_n; ++i) {
        double& v = common.m_values[static_cast<std::size_t>(i)];
        v = std::min(v, GetBin(i));
    }
    const double total = IntegralSimpson();
    if (total <= 0.0)
        return 0.0;
    return std::min(common.IntegralSimpson() / total, 1.0);
}

// ----- normalisation

double distribution::NormalizeToMax(bool keepSmall)
{
    const double m = MaxValue();
    if (m == 1.0 || m == 0.0 || m == -777.0)
        return m;
    // With a negative maximum the division changes nothing; unless keepSmall is set, the test in
    // the loop then clears the values, since it catches negative ones as well as tiny ones.
    const double divisor = m > 0.0 ? m : 1.0;
    for (double& v : m_values) {
        v /= divisor;
        if (!keepSmall && v < 1e-12)
            v = 0.0;
    }
    if (m > 0.0) {
        m_max = 1.0;
        // The starting value of ArgMin, so no minimum of the old scale stays cached.
        m_min = 1e50;
    } else {
        // Every value was negative and has been cleared: nothing cached describes it any more.
        ResetStatistics();
        m_max = 0.0;
    }
    m_splineValid = false;
    return divisor;
}

double distribution::NormalizeTo(double value) { return scaleDefinedTo(value, IntegralSimpson()); }
double distribution::NormalizeSumTo(double value) { return scaleDefinedTo(value, Sum()); }

double distribution::scaleDefinedTo(double value, double current)
{
    // A target at or below 0 empties the distribution, while a current total at or below 0 leaves
    // the values as they are; both return 0. Otherwise the factor comes back: from 4 to 100 it is
    // 25.
    if (value <= 0.0) {
        Clear();
        return 0.0;
    }
    if (current <= 0.0)
        return 0.0;
    const double f = value / current;
    for (double& v : m_values)
        if (v != -777.0)
            v *= f;
    m_splineValid = false;
    // One common factor moves neither mean nor sigma, so only the extremes and the spline lose
    // their validity.
    markExtremesStale();
    return f;
}

} // namespace zefo
