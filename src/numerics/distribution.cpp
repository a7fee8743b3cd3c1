/*
 * Keeps a curve as m_n + 1 values on an evenly spaced grid, which may also run downwards, with a
 * cached mean, sigma, extremes and spline beside them. Methods that change values or bounds must
 * also drop or correct these caches, mostly through ResetStatistics, or later queries would answer
 * for the old curve. Operations on two distributions read the other one by interpolation at the
 * points of this grid. Where an operand may be this object itself, a copy is taken first, since
 * the bins change while the operand is still being read. After points are replaced, trimmed,
 * shifted or reversed a hook (OnBinGridReplaced and its kin) is called, once the members already
 * describe the new grid.
 */
#include "numerics/distribution.h"

#include "numerics/DistributionDebugLog.h"
#include "numerics/NumericServices.h"
#include "numerics/interpolation.h"
#include "platform/AtomicFile.h"
#include "numerics/distribution_bin_scaling.h"
#include "options/Options.h"

#include <algorithm>
#include <optional>
#include <cmath>
#include <utility>

namespace zefo {

namespace {

// A null text stays a null pointer, which the getters turn into a default. The string is constant,
// so copies of a distribution can share it.
std::shared_ptr<const std::string> makeText(const char* text)
{
    return text ? std::make_shared<const std::string>(text) : nullptr;
}

// Step of the narrow grid that stands in for a zero-width range.
constexpr double kNarrowStep = 1e-5;

} // namespace

// Spreads equal bounds into n steps of kNarrowStep around their common value: n = 100 turns 2, 2
// into 1.9995, 2.0005. Different bounds, or a grid without steps, stay as they are.
void distribution::widenZeroWidth(double& a, double& b, int n)
{
    if (a != b || n <= 0)
        return;
    const double centre = a;
    a = centre - n * 0.5 * kNarrowStep;
    b = centre + n * 0.5 * kNarrowStep;
}

// ----- construction and copying

distribution::distribution(double xmin, double xmax, int n, const char* unit, const char* dimension)
    : m_xmin(xmin), m_xmax(xmax), m_n(n < 0 ? Options::kDefaultDistributionPoints : n),
      m_values(static_cast<std::size_t>(m_n) + 1, 0.0), m_unit(makeText(unit)),
      m_dimension(makeText(dimension))
{
    recomputeStep();
    if (m_step == 0.0) {
        // A grid asked for with equal bounds is laid around zero; callers fill it later.
        m_step = kNarrowStep;
        // The bounds are derived from the step, so the two agree: m_n = 200 gives -0.001 to 0.001.
        m_xmax = m_n * 0.5 * kNarrowStep;
        m_xmin = -m_xmax;
    }
}

// Takes over the cached statistics with the values, but not the spline, which the copy has to
// build for itself.
distribution::distribution(const distribution& other)
    : m_xmin(other.m_xmin), m_xmax(other.m_xmax), m_n(other.m_n), m_mean(other.m_mean),
      m_sigma(other.m_sigma), m_max(other.m_max), m_min(other.m_min), m_values(other.m_values),
      m_unit(other.m_unit), m_dimension(other.m_dimension)
{
    recomputeStep();
}

distribution& distribution::operator=(const distribution& other)
{
    Assign(other);
    return *this;
}

distribution::~distribution() = default;

void distribution::Assign(const distribution& other)
{
    if (&other == this)
        return;
    // A spline for another number of points is freed; one of the same size keeps its storage for
    // the next build and is only marked invalid below.
    if (other.m_n != m_n) {
        m_spline.clear();
        m_spline.shrink_to_fit();
    }
    m_xmin = other.m_xmin;
    m_xmax = other.m_xmax;
    m_n = other.m_n;
    recomputeStep();
    m_unit = other.m_unit;
    m_dimension = other.m_dimension;
    m_values = other.m_values;   // reuses the array when n is unchanged
    m_mean = other.m_mean;
    m_sigma = other.m_sigma;
    m_max = other.m_max;
    m_min = other.m_min;
    m_splineValid = false;
    OnBinGridReplaced();
}

// newValues must hold newN + 1 values for the given bounds. They are swapped in rather than
// copied, so the caller's vector ends up with the old array.
void distribution::adoptGrid(double xmin, double xmax, int newN, std::vector<double>& newValues)
{
    if (newN != m_n) {
        m_spline.clear();
        m_spline.shrink_to_fit();
    }
    m_xmin = xmin;
    m_xmax = xmax;
    m_n = newN;
    recomputeStep();
    m_values.swap(newValues);
    ResetStatistics();
    OnBinGridReplaced();
}

// ----- single values

void distribution::ResetStatistics()
{
    // -777 marks a mean that is not known; ShiftX and ScaleX test for it before they move the
    // mean.
    m_mean = -777.0;
    m_sigma = 0.0;
    markExtremesStale();
    m_splineValid = false;
}

// The index is not checked, here or in the other bin setters: i must lie in 0..m_n.
void distribution::SetBin(int i, double y)
{
    m_values[static_cast<std::size_t>(i)] = y;
    ResetStatistics();
}

void distribution::SetBinNonNegative(int i, double y)
{
    m_values[static_cast<std::size_t>(i)] = y < 0.0 ? 0.0 : y;
    ResetStatistics();
}

void distribution::AddToBin(int i, double y)
{
    m_values[static_cast<std::size_t>(i)] += y;
    ResetStatistics();
}

void distribution::AddToBinNonNegative(int i, double y)
{
    double& v = m_values[static_cast<std::size_t>(i)];
    v += y;
    if (v < 0.0)
        v = 0.0;
    ResetStatistics();
}

void distribution::ScaleBin(int i, double f)
{
    m_values[static_cast<std::size_t>(i)] *= f;
    ResetStatistics();
}

// Weights 1, 2, 1 over the neighbours: 1, 4, 3 gives (1 + 8 + 3) / 4 = 3. The two end points have
// one neighbour and are returned as they are. Nothing stored changes.
double distribution::SmoothedBin(int i) const
{
    if (i <= 0 || i >= m_n)
        return GetBin(i);
    return (GetBin(i - 1) + 2.0 * GetBin(i) + GetBin(i + 1)) / 4.0;
}

// Reads m_n + 1 values from the array.
void distribution::SetValues(const double* values)
{
    std::copy(values, values + m_n + 1, m_values.begin());
    ResetStatistics();
}

void distribution::FillWithAbscissae()
{
    for (int i = 0; i <= m_n; ++i)
        m_values[static_cast<std::size_t>(i)] = GetX(i);
    ResetStatistics();
}

// Answers the same text as GetUnitText, but null instead of a default when none is set.
const char* distribution::GetTitle() const { return m_unit ? m_unit->c_str() : nullptr; }
const char* distribution::GetUnitText() const { return m_unit ? m_unit->c_str() : "unit"; }
const char* distribution::GetDimensionText() const { return m_dimension ? m_dimension->c_str() : "dim"; }
void distribution::SetUnit(const char* text)
{
    // The same text again keeps the one held (a coordinate set names its spectra at every change of axis).
    if (text && m_unit && *m_unit == text)
        return;
    // The new string is made before the old one is released, so text may point into the old one.
    m_unit = makeText(text);
}
void distribution::SetDimension(const char* text) { m_dimension = makeText(text); }

// ----- whole-distribution value operations

void distribution::Clear()
{
    std::fill(m_values.begin(), m_values.end(), 0.0);
    m_mean = m_xmin;   // Mean of a cleared distribution answers xmin without recomputing
    m_sigma = 0.0;
    m_max = 0.0;
    m_min = 0.0;
    m_splineValid = false;
}

void distribution::Scale(double f)
{
    for (double& v : m_values)
        v *= f;
    // The mean and sigma are kept: they are positions on the x axis, which a common non-zero
    // factor on the values does not move. The extremes do change, and trade places for a negative
    // factor.
    m_splineValid = false;
    markExtremesStale();
}

void distribution::AddConstant(double c)
{
    if (c == 0.0)
        return;
    for (double& v : m_values)
        v += c;
    ResetStatistics();
}

// Goes from left to right in place, so the left neighbour is already repaired and the right one is
// not. A single negative bin between positive ones becomes their average (4, -1, 2 gives 3), while
// a run of them becomes zeros (4, -1, -1, 2 gives 4, 0, 0, 2). A NaN fails the test below and is
// replaced as well.
void distribution::RepairNegativeBins()
{
    for (int i = 0; i <= m_n; ++i) {
        double& v = m_values[static_cast<std::size_t>(i)];
        if (v >= 0.0)
            continue;
        if (i > 0 && i < m_n && GetBin(i - 1) > 0.0 && GetBin(i + 1) > 0.0)
            v = (GetBin(i - 1) + GetBin(i + 1)) / 2.0;
        else
            v = 0.0;
    }
    ResetStatistics();
}

// Fills only zeros between the first and last non-zero bin with a tiny positive value and returns
// their number: 0, 2, 0, 4, 0 has the middle one filled and gives 1. Negative bins are repaired
// first, since that can create new zeros.
int distribution::FillZeroGaps()
{
    RepairNegativeBins();
    int first = -1;
    for (int i = 0; i < m_n && first < 0; ++i)
        if (GetBin(i) != 0.0)
            first = i;
    int last = -1;
    for (int i = m_n; i >= 1 && last < 0; --i)
        if (GetBin(i) != 0.0)
            last = i;
    if (first < 0 || last < 0 || last <= first)
        return 0;
    const double fill = MinPositive() * 1e-10;
    int count = 0;
    for (int i = first; i <= last; ++i) {
        if (GetBin(i) == 0.0) {
            m_values[static_cast<std::size_t>(i)] = fill;
            ++count;
        }
    }
    ResetStatistics();
    return count;
}

// Cuts the zero bins off both ends, with the step unchanged: 0, 0, 3, 4, 0, 0 gives i = 2 and j =
// 3, so two points remain and each bound moves in by two steps.
void distribution::TrimZeroEdges()
{
    // The starting values cover the point each search leaves out: with only the last bin filled, i
    // stays m_n and that point is kept. If all bins are zero, i = m_n and j = 0, and the minimum
    // below leaves the first point.
    int i = m_n;
    for (int k = 0; k < m_n; ++k)
        if (GetBin(k) != 0.0) {
            i = k;
            break;
        }
    int j = 0;
    for (int k = m_n; k >= 1; --k)
        if (GetBin(k) != 0.0) {
            j = k;
            break;
        }
    i = std::min(i, j);
    if (i != 0 || j != m_n) {
        if (j - i != m_n) {
            m_spline.clear();
            m_spline.shrink_to_fit();
        }
        // The tail goes first, because erasing the front would shift the index j.
        m_values.erase(m_values.begin() + j + 1, m_values.end());
        m_values.erase(m_values.begin(), m_values.begin() + i);
        m_xmin += i * m_step;
        m_xmax -= (m_n - j) * m_step;
        m_n = j - i;   // the step stays: a single remaining point keeps its spacing
        ResetStatistics();
        // i and j are indices in the old numbering, while m_n already counts the new one.
        OnPointsTrimmed(i, j);
        return;
    }
    ResetStatistics();
}

// ----- range operations

double distribution::Low() const { return std::min(m_xmin, m_xmax); }
double distribution::High() const { return std::max(m_xmin, m_xmax); }

int distribution::Direction() const
{
    if (m_xmin < m_xmax)
        return 1;
    return m_xmin > m_xmax ? -1 : 0;
}

// With equal bounds both index methods answer m_n.
int distribution::IndexOfLow() const { return m_xmax > m_xmin ? 0 : m_n; }
int distribution::IndexOfHigh() const { return m_xmax >= m_xmin ? m_n : 0; }

// Moves only the axis: the values stay in their bins and so belong to other x afterwards.
void distribution::setBounds(double a, double b)
{
    widenZeroWidth(a, b, m_n);
    m_xmin = a;
    m_xmax = b;
    recomputeStep();
    m_splineValid = false;
}

// Sets the statistics as for an empty grid while m_values keeps its old numbers. The methods here
// that call it therefore write the bins anew afterwards.
void distribution::SetRange(double a, double b)
{
    setBounds(a, b);
    m_mean = m_xmin + m_n * m_step / 2.0;
    m_sigma = 0.0;
    m_max = 0.0;
    m_min = 0.0;
}

void distribution::ShiftX(double dx)
{
    if (dx == 0.0)
        return;
    m_xmin += dx;
    m_xmax += dx;
    recomputeStep();
    m_splineValid = false;
    // Moving the marker -777 would make it look like a real mean. Sigma and the extremes do not
    // depend on the shift.
    if (m_mean != -777.0)
        m_mean += dx;
    OnRangeShifted(dx);
}

void distribution::ScaleX(double f, bool makeIncreasing)
{
    if (f == 1.0)
        return;
    // The test below then holds too, so a factor of 0 ends in the narrow block around 0.
    if (f == 0.0)
        m_xmin = m_xmax = 0.0;
    // Both conditions must hold: f = 1e-6 with a step of 0.05 gives 5e-8 and collapses, but with a
    // step of 1 the grid is scaled normally.
    if (std::fabs(f * m_step) < 1e-7 && std::fabs(f) < 1e-5) {
        // Collapses to a narrow block around the mean.
        const double m = f == 0.0 ? 0.0 : Mean();
        m_xmin = m - 1e-5;
        m_xmax = m + 1e-5;
        recomputeStep();
        std::fill(m_values.begin(), m_values.end(), 1.0);
        m_mean = m;
        m_sigma = 1e-5;
        markExtremesStale();
        m_splineValid = false;
        return;
    }
    m_xmin *= f;
    m_xmax *= f;
    recomputeStep();
    m_splineValid = false;
    if (m_mean != -777.0) {
        m_mean *= f;
        // Sigma is a width and takes the size of f only, while the mean follows its sign.
        m_sigma *= std::fabs(f);
    }
    // A negative f turns the axis round: 0..10 scaled by -1 runs from 0 to -10, and MakeIncreasing
    // makes it -10..0.
    if (makeIncreasing)
        MakeIncreasing();
}

void distribution::MakeIncreasing()
{
    if (m_xmin <= m_xmax)
        return;
    // Values and bounds are turned together, so each value stays at its x.
    std::reverse(m_values.begin(), m_values.end());
    std::swap(m_xmin, m_xmax);
    recomputeStep();
    ResetStatistics();
    OnPointsReversed();
}

int distribution::BinOf(double x) const
{
    // The position of x as a fractional bin number; running from the first to the last grid point,
    // it also suits a descending grid.
    const double r = LinearInterpolate2(GetX(0), 0.0, GetX(m_n), m_n, x);
    if (r > m_n)
        return m_n;
    if (!(r >= 0.0))   // below the range, or no number: never converted to int unchecked
        return 0;
    // The cast cuts towards zero, so adding 0.5 rounds to the nearest bin: 3.6 gives 4. This
    // relies on r >= 0, tested above.
    return static_cast<int>(r + 0.5);
}

// Returns 0 when x is a grid point, with lo and hi its neighbours, and 1 when x lies between lo
// and hi. On the grid 0, 1, 2, 3, x = 2 gives 1 and 3, and x = 1.5 gives 1 and 2. Negative results
// leave both at 0: -1 outside the range, -2 for a grid of no width, -3 when the search finds no
// place, as for a NaN, which passes the range test.
int distribution::FindBracket(double x, int& lo, int& hi)
{
    lo = hi = 0;
    const int direction = Direction();
    if (direction == 0)
        return -2;
    if (x < Low() || x > High())
        return -1;
    for (int i = 0; i <= m_n; ++i) {
        const double xi = GetX(i);
        if (xi == x) {
            lo = std::max(i - 1, 0);
            hi = std::min(i + 1, m_n);
            return 0;
        }
        if ((direction > 0 && xi > x) || (direction < 0 && xi < x)) {
            lo = std::max(i - 1, 0);
            hi = i;
            return 1;
        }
    }
    return -3;
}

// Finds the part of the grid above 1e-20 of the maximum, leaving a point of margin where the edge
// is cut: 0, 0, 5, 8, 0, 0 at x = 0 to 5 gives low = 1 and high = 4. On a descending grid low is
// the larger x, as it starts from m_xmin.
void distribution::SignificantRange(double& low, double& high)
{
    const double m = MaxValue();
    if (m == 0.0) {
        low = -1e-50;
        high = 1e50;
        return;
    }
    const double t = 1e-20 * m;
    low = m_xmin;
    high = m_xmax;
    // Runs of exact zeros are crossed as well as values below the threshold.
    for (int i = 1; i <= m_n + 1; ++i) {
        const double before = GetBin(i - 1);
        if (!((i < m_n && before < t && GetBin(i) < t) || before == 0.0))
            break;
        low = GetX(i - 1);
        if (i - 1 == m_n)
            break;
    }
    for (int i = m_n - 1; i >= -1; --i) {
        const double after = GetBin(i + 1);
        if (!((i > 0 && after < t && GetBin(i) < t) || after == 0.0))
            break;
        high = GetX(i + 1);
        if (i + 1 == 0)
            break;
    }
    const double d = m_xmin > m_xmax ? -1.0 : 1.0;
    // When the two scans meet or cross, a single step from the middle of the grid stands in for
    // the range.
    if ((high - low) * d <= 0.0) {
        low = m_xmin + m_n * m_step / 2.0;
        high = low + m_step;
    }
}

void distribution::TrimToSignificantRange(int order, bool logFlag)
{
    std::optional<distribution> spare;
    trimToSignificantRange(order, logFlag, spare);
}

// Lays the same number of points over the significant range, so they move closer together. spare
// keeps its storage between calls, which saves an allocation for callers that trim repeatedly.
void distribution::trimToSignificantRange(int order, bool logFlag, std::optional<distribution>& spare)
{
    double low = 0.0, high = 0.0;
    SignificantRange(low, high);
    // An all-zero distribution has no significant part; its grid stays rather than spanning 1e50.
    if (m_max == 0.0 || (low == m_xmin && high == m_xmax))
        return;
    if (spare)
        spare->Assign(*this);
    else
        spare.emplace(*this);
    // SetRange changes the grid that the old values belong to, so the sampling has to read from
    // the copy.
    distribution& copy = *spare;
    SetRange(low, high);
    copy.sampleOnto(m_n, m_xmin, m_step, order, logFlag, false, m_values.data());
    ResetStatistics();
}

// ----- resampling and combination

void distribution::resampleFrom(distribution& source, double xmin, double xmax, int order, bool logFlag)
{
    widenZeroWidth(xmin, xmax, m_n);
    // The maximum avoids a division by zero for a grid of a single point.
    const double step = (xmax - xmin) / std::max(m_n, 1);
    // Sampled into a separate array because source may be this distribution, as in RestrictRange;
    // the new grid is adopted only when reading is done.
    std::vector<double> values(static_cast<std::size_t>(m_n) + 1);
    source.sampleOnto(m_n, xmin, step, order, logFlag, true, values.data());
    adoptGrid(xmin, xmax, m_n, values);
}

void distribution::Rebin(const distribution& grid, int order, bool logFlag)
{
    std::vector<double> values;
    rebinOnto(grid, order, logFlag, values);
}

// Does nothing when the asked range covers the whole grid. Otherwise the grid becomes exactly that
// range, even where it reaches further: 0..10 restricted to 5..20 ends up as 5..20, always
// increasing and with the same number of points.
void distribution::RestrictRange(double a, double b, int order, bool logFlag)
{
    const double lo = std::min(a, b), hi = std::max(a, b);
    if (lo <= Low() && High() <= hi)
        return;
    resampleFrom(*this, lo, hi, order, logFlag);
}

// Lays this grid over the non-zero range of source. Returns the integral of source, 1 when
// keepIntegral is false, or 0 after clearing when there is nothing to sample.
double distribution::ResampleSupportOf(distribution& source, bool keepIntegral, int order, bool logFlag)
{
    const double integral = keepIntegral ? source.IntegralSimpson() : 1.0;
    double lo = 0.0, hi = 0.0;
    source.NonZeroRange(lo, hi);
    if (lo == hi || integral == 0.0) {
        Clear();
        return 0.0;
    }
    if (&source == this) {
        distribution copy(source);
        return ResampleSupportOf(copy, keepIntegral, order, logFlag);
    }
    SetRange(lo, hi);
    for (int i = 0; i <= m_n; ++i)
        SetBinNonNegative(i, source.Interpolate(GetX(i), order, logFlag));
    // Normalized last, because sampling and cutting off negative values both alter the integral.
    if (keepIntegral)
        NormalizeTo(integral);
    return integral;
}

// The sign of width is ignored. A window entirely outside the range leaves the distribution
// unchanged instead of clearing it.
void distribution::ClipToWindow(double width, double centre, int order)
{
    const double w = std::fabs(width);
    if (centre + w / 2.0 < Low() || centre - w / 2.0 > High())
        return;
    distribution window(*this);
    window.SetRectangle(w, centre);
    for (int i = 0; i <= m_n; ++i)
        window.m_values[static_cast<std::size_t>(i)] *= Interpolate(window.GetX(i), order, false);
    // This grid was read by interpolation up to here; only now are the window's bounds and
    // products taken over.
    adoptGrid(window.m_xmin, window.m_xmax, m_n, window.m_values);
}

void distribution::MultiplyBy(distribution& other, int order, bool logFlag, bool trim)
{
    // Each bin written would alter the curve that the next interpolation reads.
    if (&other == this) {
        distribution copy(other);
        MultiplyBy(copy, order, logFlag, trim);
        return;
    }
    for (int i = 0; i <= m_n; ++i)
        ScaleDistributionBin(*this, i, other.Interpolate(GetX(i), order, logFlag));
    if (trim)
        TrimToSignificantRange(order, logFlag);
}

void distribution::AddInterpolated(distribution& source, int order, bool logFlag, bool clamp,
                                   bool extrapolate)
{
    if (&source == this) {
        distribution copy(source);
        AddInterpolated(copy, order, logFlag, clamp, extrapolate);
        return;
    }
    for (int i = 0; i <= m_n; ++i) {
        const double x = GetX(i);
        const double y = extrapolate ? source.ValueAtClamped(x, order, logFlag, clamp)
                                     : source.Interpolate(x, order, logFlag);
        double& v = m_values[static_cast<std::size_t>(i)];
        v = std::max(v + y, 0.0);
    }
    ResetStatistics();
}

void distribution::SumOf(int count, distribution* const* list, int order, bool logFlag, const double* weights,
                         int weightMode)
{
    // Entries that are null or have no positive weight are skipped in all the loops, so they do
    // not widen the range either.
    const auto takesPart = [&](int k) { return list[k] && (!weights || weights[k] > 0.0); };
    double lo = 1e50, hi = -1e50;
    for (int k = 0; k < count; ++k) {
        if (!takesPart(k))
            continue;
        lo = std::min(lo, list[k]->Low());
        hi = std::max(hi, list[k]->High());
    }
    // The entries may include this distribution: they are read through copies taken before it changes.
    std::vector<distribution> copies;
    // One copy for each place in the list where this distribution stands, used up in the same
    // order by own below.
    for (int k = 0; k < count; ++k)
        if (takesPart(k) && list[k] == this)
            copies.emplace_back(*this);
    SetRange(lo, hi);
    std::fill(m_values.begin(), m_values.end(), 0.0);
    ResetStatistics();
    std::size_t own = 0;
    for (int k = 0; k < count; ++k) {
        if (!takesPart(k))
            continue;
        // Copied again, since Rebin and the weighting would change the caller's distribution.
        distribution copy(list[k] == this ? copies[own++] : *list[k]);
        copy.Rebin(*this, order, logFlag);
        if (weights) {
            // Mode 0 scales the entry to a bin sum equal to the weight, 1 multiplies by the weight
            // and 2 scales to an integral equal to it. With another mode the weight only decides
            // whether the entry takes part.
            if (weightMode == 0)
                copy.NormalizeSumTo(weights[k]);
            else if (weightMode == 1)
                copy.Scale(weights[k]);
            else if (weightMode == 2)
                copy.NormalizeTo(weights[k]);
        }
        // After Rebin both grids agree, so the values add bin by bin.
        for (int i = 0; i <= m_n; ++i) {
            double& v = m_values[static_cast<std::size_t>(i)];
            v = std::max(v + copy.GetBin(i), 0.0);
        }
    }
    ResetStatistics();
}

void distribution::MinimumOf(distribution& a, distribution& b, int order, bool logFlag)
{
    pointwiseExtreme(a, b, order, logFlag, true);
}

void distribution::MaximumOf(distribution& a, distribution& b, int order, bool logFlag)
{
    pointwiseExtreme(a, b, order, logFlag, false);
}

void distribution::pointwiseExtreme(distribution& a, distribution& b, int order, bool logFlag, bool minimum)
{
    // Copies both operands even if only one is this distribution, as the grid and bins are
    // rewritten before the operands have been read.
    if (&a == this || &b == this) {
        distribution ca(a), cb(b);
        pointwiseExtreme(ca, cb, order, logFlag, minimum);
        return;
    }
    ResetStatistics();
    // Ranges that do not meet have no common part, so the minimum is an all-zero curve on a narrow
    // grid around 0.
    if (minimum && (b.Low() > a.High() || a.Low() > b.High())) {
        SetRange(-1e-5, 1e-5);
        Clear();
        return;
    }
    // The minimum lives on the overlap of the significant ranges, the maximum on their union.
    double aLow = 0.0, aHigh = 0.0, bLow = 0.0, bHigh = 0.0;
    a.SignificantRange(aLow, aHigh);
    b.SignificantRange(bLow, bHigh);
    // For significant ranges 0..6 and 4..10 the minimum is laid on 4..6 and the maximum on 0..10.
    if (minimum)
        SetRange(std::max(aLow, bLow), std::min(aHigh, bHigh));
    else
        SetRange(std::min(aLow, bLow), std::max(aHigh, bHigh));
    for (int i = 0; i <= m_n; ++i) {
        const double x = GetX(i);
        const double ya = a.Interpolate(x, order, logFlag), yb = b.Interpolate(x, order, logFlag);
        m_values[static_cast<std::size_t>(i)] = minimum ? std::min(ya, yb) : std::max(ya, yb);
    }
    ResetStatistics();
}

// ----- text output

void distribution::DebugDump(NumericServices& services, const Options& options, const char* title) const
{
    dumpValues(DistributionDebugLog::Current(services, options), title);
}

// Writes one line separated by tabs: title, bounds, step, maximum, the two texts, then the values.
// m_max is printed as stored, without being recomputed. A null file means no output.
void distribution::dumpValues(std::FILE* file, const char* title) const
{
    if (!file)
        return;
    std::fprintf(file, "%s\t%f\t%f\t%f\t%f\t%s\t%s", title ? title : "", m_xmin, m_xmax, m_step, m_max,
                 GetUnitText(), GetDimensionText());
    for (double v : m_values)
        std::fprintf(file, "\t%f", v);
    std::fputs("\n", file);
}

void ReverseDoubleArray(int count, double* array)
{
    if (count > 1)
        std::reverse(array, array + count);
}

bool WriteDistributionText(const std::string& path, const distribution& d)
{
    AtomicFile file(path);
    if (!file.open())
        return false;
    // The bound is inclusive, as n bins have n + 1 points.
    for (int i = 0; i <= d.GetNumberOfBins(); ++i)
        std::fprintf(file.handle(), "%.3f %.3e \n", d.GetX(i), d.GetBin(i));
    return file.commit();
}

} // namespace zefo
