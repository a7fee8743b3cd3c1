// Standard shapes of spectra and the smoothers of a distribution.
#include "numerics/distribution.h"

#include "numerics/linear_algebra.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zefo {

namespace {

// Edge values of a smoothed rectangle, innermost first: the fall-off of a flat top over up to four points.
constexpr double kRectangleEdge[4] = {0.0625959368, 0.001959877, 1.53527e-05, 1e-07};

// Even polynomial close to sqrt(1 - u^2) on [-1, 1]: the projection of a uniformly filled ellipse.
double ellipseProfile(double u)
{
    const double u2 = u * u;
    // At u = 0 this gives 1, at u = 1 it gives 0.133 where the true ellipse reaches 0, so the ends
    // of the profile keep a small step.
    return 1.0 - 0.910883586 * u2 + 1.353527683 * u2 * u2 - 1.309262923 * u2 * u2 * u2;
}

double gaussianPeak(double d, double sigma) { return std::exp(-d * d / (2.0 * sigma * sigma)); }

} // namespace

// The two sides may differ in height as well as in width, so the mean itself, which belongs to
// neither, takes the average of both heights.
double distribution::GaussShape::At(double x) const
{
    const double d = x - mean;
    if (d > 0.0)
        return heightRight * gaussianPeak(d, sigmaRight);
    if (d < 0.0)
        return heightLeft * gaussianPeak(d, sigmaLeft);
    return (heightLeft + heightRight) / 2.0;
}

distribution::GaussShape distribution::symmetricGauss(double mean, double sigma)
{
    GaussShape g;
    g.mean = mean;
    // The floor keeps gaussianPeak from dividing by zero; a negative sigma ends up at 1e-6 too.
    g.sigmaLeft = g.sigmaRight = std::max(sigma, 1e-6);
    return g;
}

distribution::GaussShape distribution::asymmetricGauss(double mean, double sigmaLeft, double sigmaRight,
                                                       bool normalize)
{
    GaussShape g;
    g.mean = mean;
    g.sigmaLeft = std::max(sigmaLeft, 1e-6);
    g.sigmaRight = std::max(sigmaRight, 1e-6);
    // Height goes as 1 / sigma, so both halves hold the same area whatever their widths. Sigmas 1
    // and 2 give heights 0.199 and 0.0997, and At(mean) returns 0.150.
    if (normalize) {
        g.heightLeft = 0.5 / (std::sqrt(6.28318530717958) * g.sigmaLeft);
        g.heightRight = 0.5 / (std::sqrt(6.28318530717958) * g.sigmaRight);
    }
    return g;
}

// Left and right are offsets from the mean, in either order. An offset of nearly zero becomes
// three times the smallest sigma, so both zero still leave a range of mean - 3e-6 to mean + 3e-6.
void distribution::symmetricGaussBounds(double left, double right, double mean, double& a, double& b)
{
    if (std::fabs(left) < 1e-6)
        left = -3e-6;
    if (std::fabs(right) < 1e-6)
        right = 3e-6;
    a = mean + std::min(left, right);
    b = mean + std::max(left, right);
}

void distribution::layGrid(double a, double b)
{
    setBounds(a, b);
    OnBinGridReplaced();
}

// The limits are offsets from the mean, unlike the absolute ones of SetGaussRange. The grid must
// be laid before the loop, because GetX(i) depends on it.
void distribution::SetGauss(double left, double right, double mean, double sigma)
{
    const GaussShape g = symmetricGauss(mean, sigma);
    double a = 0.0, b = 0.0;
    symmetricGaussBounds(left, right, mean, a, b);
    layGrid(a, b);
    for (int i = 0; i <= m_n; ++i)
        m_values[static_cast<std::size_t>(i)] = g.At(GetX(i));
    ResetStatistics();
    // These are the nominal parameters, stored after the reset so that it cannot discard them.
    // They are not the moments of the cut curve: limits at one sigma on either side would give a
    // computed sigma of about 0.54 of the nominal one.
    m_mean = mean;
    m_sigma = g.sigmaLeft;
    MinValue();   // caches the minimum
    // The height of the curve, not of the samples: with symmetric limits and an odd m_n no point
    // lies on the mean.
    m_max = 1.0;
}

void distribution::SetGaussRange(double x1, double x2, double mean, double sigma)
{
    SetAsymmetricGaussRange(x1, x2, mean, sigma, sigma);
}

void distribution::SetAsymmetricGaussRange(double x1, double x2, double mean, double sigmaLeft,
                                           double sigmaRight)
{
    const GaussShape g = asymmetricGauss(mean, sigmaLeft, sigmaRight, false);
    // Equal limits would give a grid of zero step, so the upper one moves by 0.1.
    if (x1 == x2)
        x2 += 0.1;
    layGrid(std::min(x1, x2), std::max(x1, x2));
    for (int i = 0; i <= m_n; ++i)
        m_values[static_cast<std::size_t>(i)] = g.At(GetX(i));
    ResetStatistics();
}

// Only the lower limit is raised to 0; mean and sigma pass unchanged, so the peak may lie outside
// the grid.
void distribution::SetGaussOfSummary(const DistributionSummary& summary, bool nonNegative)
{
    const double low = nonNegative && summary.low < 0.0 ? 0.0 : summary.low;
    SetGaussRange(low, summary.high, summary.mean, summary.sigma);
}

// The offsets are handed on as given, neither sorted nor widened as in SetAsymmetricGaussRange, so
// the caller has to pass different ones.
void distribution::SetAsymmetricGauss(double left, double right, double mean, double sigmaLeft,
                                      double sigmaRight, bool normalize)
{
    const GaussShape g = asymmetricGauss(mean, sigmaLeft, sigmaRight, normalize);
    layGrid(mean + left, mean + right);
    for (int i = 0; i <= m_n; ++i)
        m_values[static_cast<std::size_t>(i)] = g.At(GetX(i));
    ResetStatistics();
    // Normalised heights depend on the sigmas, so the maximum is known beforehand only without
    // normalisation.
    if (!normalize)
        m_max = 1.0;
}

void distribution::SetRectangle(double width, double centre)
{
    // One step is added on each side for the two low end points, so points 1 to m_n - 1 span
    // exactly the width. Width 8 around 0 with m_n = 10 gives step 1, a grid from -5 to 5 and ones
    // from -4 to 4.
    const double step = m_n - 2 < 1 ? width : width / (m_n - 2);
    layGrid(centre - width / 2.0 - step, centre + width / 2.0 + step);
    std::fill(m_values.begin(), m_values.end(), 1.0);
    m_values.front() = 1e-4;
    m_values.back() = 1e-4;
    m_mean = centre;
    // Zero is the mark that makes Sigma() compute the value on demand.
    m_sigma = 0.0;
    m_max = 1.0;
    m_min = 1.0;
}

void distribution::SetRectangleSmooth(double width, double centre, bool smooth)
{
    if (!smooth) {
        SetRectangle(width, centre);
        return;
    }
    width = std::fabs(width);
    // The number of fall-off points on each side of an edge grows with the grid. With m_n = 100 it
    // is 3 and the step is width / 94, so point 3 lies 47 steps left of the centre, exactly at
    // -width / 2, and gets 0.5. The width at half height is thus the one asked for.
    const int edge = m_n > 128 ? 4 : m_n > 64 ? 3 : m_n > 32 ? 2 : m_n > 16 ? 1 : 0;
    const double step = width / std::max(m_n - 2 * edge, 1);
    layGrid(centre - m_n * step / 2.0, centre + m_n * step / 2.0);
    std::fill(m_values.begin(), m_values.end(), 1.0);
    if (edge > 0) {
        const auto at = [this](int i) -> double& { return m_values[static_cast<std::size_t>(i)]; };
        at(edge) = at(m_n - edge) = 0.5;
        // The fall-off is antisymmetric about the half-height point: c steps outside gets f, c
        // steps inside gets 1 - f. Since c never exceeds edge, the outermost indexes are 0 and
        // m_n.
        for (int c = 1; c <= edge; ++c) {
            const double f = kRectangleEdge[c - 1];
            at(edge - c) = f;
            at(edge + c) = 1.0 - f;
            at(m_n - edge + c) = f;
            at(m_n - edge - c) = 1.0 - f;
        }
    }
    ResetStatistics();
    m_mean = centre;
    m_max = 1.0;
}

void distribution::SetLinearRamp(double x1, double y1, double x2, double y2)
{
    if (x1 == x2 || std::fabs(x2 - x1) < 1e-20)
        x2 += 0.1;
    layGrid(x1, x2);
    // Uses the possibly widened x2, so the ramp still ends at y2. From (0, 1) to (2, 5) with m_n =
    // 4 the slope is 2, the step 0.5 and the values 1, 2, 3, 4, 5.
    const double slope = (y2 - y1) / (x2 - x1);
    m_values[0] = y1;
    for (int i = 1; i <= m_n; ++i)
        m_values[static_cast<std::size_t>(i)] = m_values[static_cast<std::size_t>(i) - 1] + slope * m_step;
    ResetStatistics();
    // Taken from the arguments, because the repeated addition may miss y2 by rounding.
    m_max = std::max(y1, y2);
    m_min = std::min(y1, y2);
}

void distribution::SetUnitRamp(double a, double b, bool rising)
{
    SetLinearRamp(std::min(a, b), rising ? 0.0 : 1.0, std::max(a, b), rising ? 1.0 : 0.0);
}

void distribution::SetEllipseProfile(double a, double b)
{
    const double lo = std::min(a, b);
    double hi = std::max(a, b);
    if (hi == lo)
        hi += 0.1;
    // On this temporary range GetX(i) is the u of the profile. The values stay in their bins when
    // the range is then moved to lo .. hi.
    SetRange(-1.0, 1.0);
    // Only the left half is evaluated and then mirrored, which makes the profile exactly
    // symmetric; for an even m_n the middle point is written twice with the same value.
    for (int i = 0; i <= m_n / 2; ++i) {
        const double v = std::max(ellipseProfile(GetX(i)), 0.0);
        m_values[static_cast<std::size_t>(i)] = v;
        m_values[static_cast<std::size_t>(m_n - i)] = v;
    }
    SetRange(lo, hi);
    ResetStatistics();
}

// Width means sigma for the Gaussians but half the full width for rectangle and ellipse; soft
// matters only for the rectangle.
void distribution::SetShape(int kind, double centre, double width, bool soft)
{
    switch (kind) {
    case 1:
        // Cut at one sigma, where the curve still stands at 0.61; the default case goes on to
        // three sigma, where it is 0.011.
        SetGauss(-width, width, centre, width);
        break;
    case 2:
        SetRectangleSmooth(2.0 * width, centre, soft);
        break;
    case 3:
        SetEllipseProfile(centre - width, centre + width);
        break;
    default:
        SetGauss(-3.0 * width, 3.0 * width, centre, width);
        break;
    }
}

void distribution::SetSmearedRectangle(double width, double centre, double sigma, bool soft)
{
    if (width <= 0.0)
        width = 0.1;
    // Without a usable sigma a quarter of width / m_n is taken: width 10 and m_n = 100 give 0.025,
    // a barely visible smear.
    if (sigma <= 0.0)
        sigma = width / std::max(m_n, 1) / 4.0;
    distribution rectangle(0.0, 1.0, m_n), gauss(0.0, 1.0, m_n);
    rectangle.SetRectangleSmooth(width, centre, soft);
    // Centred on 0, so that folding widens the rectangle without moving it.
    gauss.SetGauss(-5.0 * sigma, 5.0 * sigma, 0.0, sigma);
    distribution* list[] = {&rectangle, &gauss};
    FoldMany(2, list, 4, false, 0);
}

// Folds the mirrored first interval with the second, which gives the spread of b - a for uniform a
// and b. With a in 1 .. 3 and b in 10 .. 14 the rectangles are centred at -2 and 12, and the
// result spans 7 to 13 around 10.
void distribution::SetDifferenceOfIntervals(double a1, double a2, double b1, double b2, bool soft)
{
    if (a1 > a2)
        std::swap(a1, a2);
    if (b1 > b2)
        std::swap(b1, b2);
    distribution first(0.0, 1.0, m_n), second(0.0, 1.0, m_n);
    first.SetRectangleSmooth(a2 - a1, -(a1 + a2) / 2.0, soft);   // -a: the interval mirrored
    second.SetRectangleSmooth(b2 - b1, (b1 + b2) / 2.0, soft);
    distribution* list[] = {&first, &second};
    FoldMany(2, list, 4, false, 0);
    NormalizeToMax(false);
}

void distribution::GaussSmooth(int first, int last, double factor)
{
    // The sums read this copy, so points already smoothed do not feed into their neighbours.
    const std::vector<double> original(m_values);
    // Factor is the sigma in grid steps and the kernel ends at four sigma: 1.5 reaches 6 points.
    // Below 0.25 the reach is 0 and every point keeps its value.
    const int reach = static_cast<int>(4.0 * factor);
    const double sigma = std::max(std::fabs(factor * m_step), 1e-10);
    first = std::max(first, 0);
    last = std::min(last, m_n);
    // An empty, reversed or single-point region means the whole grid.
    if (last <= first) {
        first = 0;
        last = m_n;
    }
    // Points at or below 0 are left alone, so smoothing never spreads into empty bins.
    for (int j = first; j <= last; ++j) {
        if (original[static_cast<std::size_t>(j)] <= 0.0)
            continue;
        double weight = 1.0;
        for (int k = std::max(j - reach, first); k <= std::min(j + reach, last); ++k) {
            if (k == j)
                continue;
            const double d = GetX(k) - GetX(j);
            const double g = std::exp(-d * d / (2.0 * sigma * sigma));
            AddToBinNonNegative(j, original[static_cast<std::size_t>(k)] * g);
            weight += g;
        }
        // Dividing by the weights actually used corrects for a kernel cut at the region's ends.
        // Empty neighbours still count: with factor 1 a lone bin of 1 falls to 1 / 2.507 = 0.399.
        ScaleBin(j, 1.0 / weight);
    }
}

void distribution::SmoothSavitzkyGolay(int from, int to, bool logFlag, bool clamp, int halfWidth, int m)
{
    // Only the positive region around the maximum stays.
    const int peak = ArgMax();
    int left = 0, right = m_n;
    // Both scans walk outwards from the peak and stop at the first value not above 0. From 0 2 0 5
    // 9 4 0 3 only 5 9 4 survives, with left = 3 and right = 5.
    for (int l = peak; l >= 0; --l)
        if (GetBin(l) <= 0.0) {
            left = l + 1;
            std::fill(m_values.begin(), m_values.begin() + l + 1, 0.0);
            break;
        }
    for (int r = peak; r <= m_n; ++r)
        if (GetBin(r) <= 0.0) {
            right = r - 1;
            std::fill(m_values.begin() + r, m_values.end(), 0.0);
            break;
        }
    ResetStatistics();

    // A half width of 0 picks one from the grid: m_n = 200 gives 6, a window of 13 points.
    int hw = halfWidth == 0 ? std::max(2, m_n / 32) : halfWidth;
    from = std::max(from, left);
    to = std::min(to, right);
    if (to <= from) {
        from = 0;
        to = m_n;
    }
    if (m_n < 2 * hw + 1)
        hw = static_cast<int>(m_n / 2.0 - 1.0);
    // The values outside the main region have been cleared by now, also when the grid is too small
    // to smooth.
    if (hw < 2)
        return;

    // The window reads unsmoothed values throughout. In logarithmic mode the floor keeps zeros
    // from becoming minus infinity, and the exponential below turns the sum back.
    std::vector<double> original(m_values);
    if (logFlag)
        for (int k = from; k <= to; ++k)
            original[static_cast<std::size_t>(k)] =
                std::log(std::max(original[static_cast<std::size_t>(k)], 1e-43));
    const int np = 2 * hw + 2;
    std::vector<double> c(static_cast<std::size_t>(np) + 1, 0.0);
    int lastLeft = -1, lastRight = -1;   // the coefficients are reused while the window shape stays
    for (int j = from; j <= to; ++j) {
        int lo = std::max(j - hw, from), hi = std::min(j + hw, to);
        int nl = j - lo, nr = hi - j;
        // A window cut by the region's end is widened on the other side.
        if (nl < hw) {
            // With hw = 6 and from = 0, point 2 has only two points on its left, so it takes ten
            // on its right and the window still holds 13.
            nr += hw - nl;
            hi = j + nr;
        }
        if (nr < hw) {
            nl += hw - nr;
            lo = j - nl;
        }
        if (hi > m_n || lo < 0) {
            hi = std::min(hi, m_n);
            lo = std::max(lo, 0);
            nl = j - lo;
            nr = hi - j;
        }
        if (nl <= 0 || nr <= 0)
            continue;   // the ends of the region keep their values
        if (nl != lastLeft || nr != lastRight) {
            SavitzkyGolayCoefficients(c.data(), np, nl, nr, 0, m);
            lastLeft = nl;
            lastRight = nr;
        }
        double s = 0.0;
        for (int k = lo; k <= hi; ++k)
            s += original[static_cast<std::size_t>(k)] * c[static_cast<std::size_t>(k - lo)];
        if (logFlag)
            s = std::exp(s);
        // Some of the coefficients can be negative, so the fit may dip below 0 beside a steep
        // edge.
        if (clamp && s < 0.0)
            s = 0.0;
        SetBinNonNegative(j, s);
    }
}

// Each empty bin gets a third of its neighbour's value: 0 0 9 0 0 becomes 1 3 9 3 1. A gap between
// two peaks gets both tails, so 9 0 0 9 becomes 9 4 4 9.
void distribution::FillEmptyTails()
{
    // Tails from the left and from the right are computed on the original values, then both added.
    std::vector<double> fromLeft(m_values.size(), 0.0), fromRight(m_values.size(), 0.0);
    double t = 0.0;
    for (int i = 0; i <= m_n; ++i) {
        const double v = GetBin(i);
        if (v > 0.0)
            t = v;
        else if (t > 0.0)
            fromLeft[static_cast<std::size_t>(i)] = t /= 3.0;
    }
    t = 0.0;
    for (int i = m_n; i >= 0; --i) {
        const double v = GetBin(i);
        if (v > 0.0)
            t = v;
        else if (t > 0.0)
            fromRight[static_cast<std::size_t>(i)] = t /= 3.0;
    }
    for (int i = 0; i <= m_n; ++i) {
        AddToBinNonNegative(i, fromLeft[static_cast<std::size_t>(i)]);
        AddToBinNonNegative(i, fromRight[static_cast<std::size_t>(i)]);
    }
}

void distribution::SmoothAll(bool logFlag, bool clamp)
{
    SmoothSavitzkyGolay(0, m_n, logFlag, clamp, 0, 2);
    // The smoother resets the statistics before it writes its bins, so they are reset again
    // afterwards.
    ResetStatistics();
}

} // namespace zefo
