// Change of variable of a tabulated density: y(x) becomes the density of u = g(x), given as u(i) at every
// grid point (a momentum spectrum re-expressed in energy per nucleon, an energy spectrum turned into a range
// spectrum). For a monotonic g the Jacobian rule y(x(u)) |dx/du|; for a g that rises and falls the area of
// every interval is spread over the u values it covers; where a monotonic g stays at one value over a run of
// points, that run's area sits at that value, in the bin that holds it.
#include "numerics/distribution2.h"

#include "numerics/change_of_variable_workspace.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace zefo {

namespace {

// Whether a rising u stays put over an interval (to 1e-12 of its span): there x(u) jumps, so it has no
// inverse to interpolate.
bool hasFlatRun(const double* u, int n)
{
    const double same = 1e-12 * (u[n] - u[0]);
    for (int i = 0; i < n; ++i) {
        if (u[i + 1] - u[i] <= same)
            return true;
    }
    return false;
}

// The cell of the rising grid x (n + 1 points) that holds v: cells end halfway between points, the first
// and last at the grid's ends.
int cellOf(const double* x, int n, double v)
{
    const int above = static_cast<int>(std::upper_bound(x, x + n + 1, v) - x);
    if (above == 0)
        return 0;
    if (above > n)
        return n;
    return v >= 0.5 * (x[above - 1] + x[above]) ? above : above - 1;
}

} // namespace

double distribution2::ChangeVariable(double* u, int mode, const double* target, bool direct)
{
    ChangeOfVariableWorkspace work;
    return ChangeVariable(u, mode, target, direct, work);
}

double distribution2::ChangeVariable(double* u, int mode, const double* target, bool direct,
                                     ChangeOfVariableWorkspace& work)
{
    return changeVariable(u, mode, target, direct, false, work);
}

double distribution2::ChangeVariableKeepingAreas(double* u, int mode, const double* target,
                                                 ChangeOfVariableWorkspace& work)
{
    return changeVariable(u, mode, target, false, true, work);
}

double distribution2::changeVariable(double* u, int mode, const double* target, bool direct, bool keepAreas,
                                     ChangeOfVariableWorkspace& work)
{
    if (IntegralSimpson() == 0.0)
        return 0.0;
    const int direction = ChangeVariableNonMonotonic(u, mode != 0);
    if (direction == 0)
        return 1.0;
    // A falling u is worked on rising, u and the points turned around together, and turned back at the end.
    const auto turnAround = [this, u] {
        const int count = m_n + 1;
        ReverseDoubleArray(count, u);
        ReverseDoubleArray(count, m_values.data());
        ReverseDoubleArray(count, m_grid.data());
        gridChanged();
    };
    if (direction < 0) {
        turnAround();
        SyncRange();
    }
    if (keepAreas || hasFlatRun(u, m_n)) {
        const double fraction = mapAreasWithFlatRuns(u, mode, target, work);
        if (direction < 0)
            turnAround();
        SyncRange();
        return fraction;
    }
    // The highest point and its u, taken while the points and u are in step (the spline below may sort the
    // points).
    const int peakIndex = ArgMax();
    const double peak = GetBin(peakIndex), uPeak = u[peakIndex];
    // The inverse map x(u).
    distribution2& inverse = ChangeOfVariableWorkspace::copyInto(work.inverse, *this);
    for (int i = 0; i <= m_n; ++i)
        inverse.SetPoint(i, u[i], GetGridX(i));
    inverse.SyncRange();
    double low = inverse.Low(), high = inverse.High();
    if (mode == 0)
        low = std::max(low, 0.0);
    const bool onTarget = mode == 2 && target;
    if (onTarget) {
        low = target[0];
        high = target[m_n];
    }
    distribution2& result = ChangeOfVariableWorkspace::copyInto(work.result, *this);
    result.SetRange(low, high);
    if (onTarget)
        result.SetGrid(target);
    // The result's points rise, and x(u) with them: the spline look-ups walk on from the previous interval.
    int inverseHint = -2, ownHint = -2;
    for (int j = 0; j <= m_n; ++j) {
        const double v = result.GetGridX(j);
        double xv = 0.0, yv = 0.0, jacobian = 0.0;   // dx/du
        if (direct) {
            xv = inverse.InterpolateAt(v, 2, false, false);
            yv = InterpolateAt(xv, 2, true, false);
            jacobian = inverse.splineValueFrom(v, 1, false, inverseHint);
        } else {
            xv = inverse.splineValueFrom(v, 0, false, inverseHint, &jacobian);
            yv = splineValueFrom(xv, 0, true, ownHint);
        }
        result.SetBinNonNegative(j, std::fabs(yv) * std::fabs(jacobian));
    }
    // A peak narrower than the target grid falls between its points: put it on the nearest ones.
    if (onTarget && result.GetIntegral() == 0.0 && peak > 0.0 && low <= uPeak && uPeak <= high) {
        int i = 0;
        while (i < m_n && target[i] < uPeak)
            ++i;
        if (target[i] == uPeak || i == 0) {
            result.SetBin(i, peak);
        } else {
            const double width = target[i] - target[i - 1];
            result.SetBin(i - 1, peak * std::fabs((target[i] - uPeak) / width));
            result.SetBin(i, peak * std::fabs((target[i - 1] - uPeak) / width));
        }
    }
    // Mode 0 cut the part at u < 0: the share of the density at u >= 0.
    double fraction = 1.0;
    if (inverse.Low() < 0.0 && mode == 0) {
        distribution2 whole(inverse.Low(), inverse.High(), m_n);
        int inverseHint = -2, ownHint = -2;
        for (int j = 0; j <= m_n; ++j) {
            const double v = whole.GetGridX(j);
            // |dx/du|: a falling u was turned around, so x falls here while u rises.
            double slope = 0.0;
            const double xv = inverse.splineValueFrom(v, 0, false, inverseHint, &slope);
            whole.SetBinNonNegative(j, splineValueFrom(xv, 0, false, ownHint) * std::fabs(slope));
        }
        fraction = whole.FractionBetween(0.0, whole.High(), false, false);
    }
    Assign(result);
    ResetStatistics();
    if (direction < 0)
        turnAround();
    SyncRange();
    return fraction;
}

// With a flat run the inverse x(u) jumps, and a spline through the jump has no meaning (its slope there
// is unbounded). Instead every interval's area is moved as a whole: an interval over which u rises spreads
// it evenly over the u it covers, a flat one puts it into the cell of its single u. Each result point gets
// its cell's area over the cell's width, so the result's trapezoids hold exactly the areas placed. u rises
// here (a falling u was turned around by the caller).
double distribution2::mapAreasWithFlatRuns(const double* u, int mode, const double* target,
                                           ChangeOfVariableWorkspace& work)
{
    const double same = 1e-12 * (u[m_n] - u[0]);
    double low = u[0], high = u[m_n];
    if (mode == 0)
        low = std::max(low, 0.0);
    const bool onTarget = mode == 2 && target && target[m_n] > target[0];
    if (onTarget) {
        low = target[0];
        high = target[m_n];
    }
    if (!(high > low)) {
        // One u for everything (or, cut at 0, nothing at u >= 0): a narrow grid about it (1e-4 relative,
        // wide enough that its cells keep their widths to rounding).
        const double half = 1e-4 * std::max(1.0, std::fabs(low));
        high = low + half;
        if (mode != 0 || low - half >= 0.0)
            low -= half;
    }
    distribution2& result = ChangeOfVariableWorkspace::copyInto(work.result, *this);
    result.SetRange(low, high);
    if (onTarget)
        result.SetGrid(target);
    const double* r = result.GetGrid();
    for (int j = 0; j <= m_n; ++j)
        result.SetBin(j, 0.0);
    const auto cellLow = [r](int j) { return j == 0 ? r[0] : 0.5 * (r[j - 1] + r[j]); };
    const auto cellHigh = [r, this](int j) { return j == m_n ? r[m_n] : 0.5 * (r[j] + r[j + 1]); };
    double total = 0.0, kept = 0.0;
    for (int i = 0; i < m_n; ++i) {
        const double area = IntervalIntegral(i);
        if (area <= 0.0)
            continue;
        total += area;
        const double a = u[i], b = u[i + 1];
        if (b - a <= same) {
            if (a >= low && a <= high) {
                const int k = cellOf(r, m_n, a);
                result.SetBin(k, result.GetBin(k) + area);
                kept += area;
            }
            continue;
        }
        const double from = std::max(a, low), to = std::min(b, high);
        if (!(to > from))
            continue;
        const double density = area / (b - a);
        for (int k = cellOf(r, m_n, from); k <= m_n && cellLow(k) < to; ++k) {
            const double overlap = std::min(to, cellHigh(k)) - std::max(from, cellLow(k));
            if (overlap > 0.0) {
                result.SetBin(k, result.GetBin(k) + density * overlap);
                kept += density * overlap;
            }
        }
    }
    for (int j = 0; j <= m_n; ++j)
        result.SetBin(j, result.GetBin(j) / (cellHigh(j) - cellLow(j)));
    Assign(result);
    ResetStatistics();
    return mode == 0 && u[0] < 0.0 && total > 0.0 ? kept / total : 1.0;
}

int distribution2::ChangeVariableNonMonotonic(double* u, bool keepNegative)
{
    const int count = m_n + 1;
    const int direction = GridDirection(u, count);
    if (direction != 0)
        return direction;
    std::vector<int> position(static_cast<std::size_t>(count));
    SortDescendingWithInverseIndex(count, u, position.data());
    // Each interval's area, as a density over the u it covers: that is a run of intervals of the sorted
    // grid, whose densities add up (both branches of the mapping contribute to the same u). The area is kept
    // because every mapped interval covers exactly the sorted intervals between its ends.
    std::vector<double> density(static_cast<std::size_t>(m_n), 0.0);
    // An interval over which u stays put has no width in u: its area goes, whole, to the bin of its u.
    std::vector<std::pair<double, double>> flat;   // u, area
    for (int i = 0; i < m_n; ++i) {
        const int a = position[static_cast<std::size_t>(i)], b = position[static_cast<std::size_t>(i) + 1];
        const double width = std::fabs(u[a] - u[b]);
        if (width == 0.0) {
            flat.emplace_back(u[a], IntervalIntegral(i));
            continue;
        }
        const double e = IntervalIntegral(i) / width;
        for (int k = std::min(a, b); k < std::max(a, b); ++k)
            density[static_cast<std::size_t>(k)] += e;
    }
    // Point values: the width-weighted mean of the densities on either side of the point (of the run of
    // points at the same u, up to rounding, where both branches meet).
    const double same = 1e-12 * (u[0] - u[m_n]);
    std::vector<double> values(static_cast<std::size_t>(count), 0.0);
    for (int p = 0; p <= m_n;) {
        int last = p;
        while (last < m_n && u[p] - u[last + 1] <= same)
            ++last;
        double area = 0.0, span = 0.0;
        for (int k : {p - 1, last}) {
            if (k < 0 || k >= m_n)
                continue;
            area += density[static_cast<std::size_t>(k)] * (u[k] - u[k + 1]);
            span += u[k] - u[k + 1];
        }
        for (int k = p; k <= last; ++k)
            values[static_cast<std::size_t>(k)] = span > 0.0 ? area / span : 0.0;
        p = last + 1;
    }
    for (int i = 0; i <= m_n; ++i) {
        m_grid[static_cast<std::size_t>(i)] = u[i];
        m_values[static_cast<std::size_t>(i)] = values[static_cast<std::size_t>(i)];
    }
    gridChanged();
    double first = u[0];   // the largest u
    if (first < 0.0 && !keepNegative)
        first = 0.0;
    Rebin(first, u[m_n], 2, false, false, false);
    for (const auto& [v, area] : flat) {
        const double x0 = GetGridX(0), xn = GetGridX(m_n);
        const double t = (v - x0) / (xn - x0) * m_n;   // the new grid is even
        if (area <= 0.0 || !(t > -0.5 && t < m_n + 0.5))
            continue;
        const int j = static_cast<int>(std::lround(t));
        const double from = j == 0 ? x0 : 0.5 * (GetGridX(j - 1) + GetGridX(j));
        const double to = j == m_n ? xn : 0.5 * (GetGridX(j) + GetGridX(j + 1));
        SetBin(j, GetBin(j) + area / std::fabs(to - from));
    }
    ResetStatistics();
    SyncRange();
    return 0;
}

} // namespace zefo
