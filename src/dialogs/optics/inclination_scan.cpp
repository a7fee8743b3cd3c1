#include "dialogs/optics/inclination_scan.h"

#include "base/number_text.h"
#include "beamline/BLOCK_D6.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "beamline/line_in_force.h"
#include "beamline/line_sweeps.h"
#include "numerics/OPTICAL_MATRIX.h"
#include "numerics/interpolation.h"
#include "numerics/polynomial_fit.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zefo {

const std::array<CompensationElement, kCompensationElements> kCompensationElementTable = {{
    {"X/X", 1, 1},
    {"X/T", 1, 2},
    {"X/D", 1, 6},
    {"T/D", 2, 6},
    {"Y/Y", 3, 3},
    {"Y/P", 3, 4},
    {"Y/D", 3, 6},
    {"P/D", 4, 6},
}};

const std::array<const char*, kInclinationPlots> kInclinationPlotTitles = {
    "S/S (mm/mm)", "S/A (mm/mrad)", "S/D (mm/%)", "A/D (mrad/%)"};

namespace {

constexpr double kSmallestBandHalfWidth_deg = 1e-4;
constexpr double kRangeMargin = 0.5;       // added below and above a plot's values
constexpr int kInterpolationOrder = 3;     // blending of two parabolas

// The point of smallest absolute value (the first one).
int smallestAbsoluteIndex(const distribution& curve)
{
    const int n = curve.GetNumberOfBins();
    int best = 0;
    for (int i = 1; i <= n; ++i)
        if (std::fabs(curve.GetBin(i)) < std::fabs(curve.GetBin(best)))
            best = i;
    return best;
}

// The frame of a plot from the extremes of its two curves: the smallest value x 0.95 (x 1.05 when not
// positive) less 0.5 up to the largest x 1.05 (x 0.95 when negative) plus 0.5.
void frameFromExtremes(InclinationPlotFrame& frame, double smallest, double largest)
{
    frame.yMin = smallest * (smallest > 0.0 ? 0.95 : 1.05) - kRangeMargin;
    frame.yMax = largest * (largest < 0.0 ? 0.95 : 1.05) + kRangeMargin;
}

// What the scan changes on the compensating dipole, noted when made and put back when it goes, with the
// line recalculated: an early return or ESC leaves the block and the line as they were.
class DipoleSnapshot {
public:
    explicit DipoleSnapshot(BLOCK_D6& block)
        : m_block(block), m_inclination(block.GetInclinationAngle()), m_angle(block.GetAngle()),
          m_radius(block.GetRadius()), m_length(block.GetLength(true)), m_order(block.GetCalculate2Order()),
          m_secondOrder(block.HasSecondOrderMatrix()), m_highOrder(block.HasHighOrderElements()),
          m_own(block.OwnMatrix()), m_ownSecond(block.OwnSecondOrder())
    {
    }
    ~DipoleSnapshot()
    {
        m_block.SetInclinationAngle(m_inclination);
        m_block.SetAngle(m_angle);
        m_block.SetRadius(m_radius);
        m_block.SetLength(m_length, true);
        m_block.SetCalculate2Order(m_order);
        m_block.SetSecondOrder(m_secondOrder);
        m_block.SetHighOrder(m_highOrder);
        m_block.OwnMatrix() = m_own;
        m_block.OwnSecondOrder() = m_ownSecond;
        RecalculateBeamLine(m_block.Line());
    }
    DipoleSnapshot(const DipoleSnapshot&) = delete;
    DipoleSnapshot& operator=(const DipoleSnapshot&) = delete;

private:
    BLOCK_D6& m_block;
    double m_inclination, m_angle, m_radius, m_length;
    int m_order;
    bool m_secondOrder, m_highOrder;
    OPTICAL_MATRIX m_own;
    SecondOrderSet m_ownSecond;
};

} // namespace

void OrderInclinationRange(double& min_deg, double& max_deg)
{
    if (min_deg > max_deg)
        std::swap(min_deg, max_deg);
    if (min_deg == max_deg)
        max_deg = min_deg + 1.0;
}

ElementMinimum FindElementMinimum(distribution& curve)
{
    const int n = curve.GetNumberOfBins();
    const int L = smallestAbsoluteIndex(curve);
    const double at = curve.GetBin(L);
    if (L == 0 || L == n || at == 0.0)
        return {curve.GetX(L), at};

    const double x[3] = {curve.GetX(L - 1), curve.GetX(L), curve.GetX(L + 1)};
    const double v[3] = {curve.GetBin(L - 1), at, curve.GetBin(L + 1)};
    const bool allPositive = v[0] > 0.0 && v[1] > 0.0 && v[2] > 0.0;
    const bool allNegative = v[0] < 0.0 && v[1] < 0.0 && v[2] < 0.0;
    if (allPositive || allNegative) {
        // The parabola c0 + c1 t + c2 t^2 in t = x - x(L), so that the fit does not lose the curvature to
        // the size of the angles; negative values are fitted negated (a minimum, not a maximum).
        const double sign = allNegative ? -1.0 : 1.0;
        const double t[3] = {x[0] - x[1], 0.0, x[2] - x[1]};
        const double y[3] = {sign * v[0], sign * v[1], sign * v[2]};
        double c[3] = {0.0, 0.0, 0.0};
        double relativeError = 0.0, absoluteError = 0.0;
        const int fitted = PolynomialFit(t, y, nullptr, c, 3, 2, kFitLinear, relativeError, absoluteError);
        // Collinear points have no vertex (c2 = 0): the smallest point stands.
        if (fitted != 1 || !(c[2] > 0.0))
            return {x[1], at};
        const double vertex = x[1] - c[1] / (2.0 * c[2]);
        if (!(vertex >= std::min(x[0], x[2]) && vertex <= std::max(x[0], x[2])))
            return {x[1], at};
        return {vertex, curve.Interpolate(vertex, kInterpolationOrder, false)};
    }
    // The sign changes next to the smallest point: the angle where the curve crosses 0, by the parabola of
    // the angle as a function of the value.
    double crossing = ParabolicInterpolate(v[0], x[0], v[1], x[1], v[2], x[2], 0.0);
    // The crossing lies between the two points of opposite sign; a parabola that leaves them gives way to
    // the straight line between them.
    const int k = (v[0] < 0.0) != (v[1] < 0.0) ? 0 : 1;
    const double lo = std::min(x[k], x[k + 1]), hi = std::max(x[k], x[k + 1]);
    if (!(crossing >= lo && crossing <= hi))
        crossing = LinearInterpolate2(v[k], x[k], v[k + 1], x[k + 1], 0.0);
    return {crossing, 0.0};
}

InclinationScanResult ScanInclination(double min_deg, double max_deg, const InclinationSampler& sample,
                                      const ScanHooks& hooks)
{
    InclinationScanResult result;
    OrderInclinationRange(min_deg, max_deg);
    result.min_deg = min_deg;
    result.max_deg = max_deg;
    result.curves.reserve(kCompensationElements);
    for (int e = 0; e < kCompensationElements; ++e) {
        const std::string name = StringPrintf("%d-%d", e % kInclinationPlots, e / kInclinationPlots);
        result.curves.emplace_back(min_deg, max_deg, kInclinationSteps, kCompensationElementTable[e].name,
                                   name.c_str());
    }

    std::array<double, kCompensationElements> elements{};
    for (int i = 0; i <= kInclinationSteps; ++i) {
        if (hooks.escapePressed && hooks.escapePressed()) {
            result.stopped = true;
            return result;
        }
        if (hooks.progress)
            hooks.progress(100 * i / kInclinationSteps, std::string());
        if (!sample(result.curves[0].GetX(i), elements)) {
            result.stopped = true;
            return result;
        }
        for (int e = 0; e < kCompensationElements; ++e)
            result.curves[static_cast<std::size_t>(e)].SetBin(i, elements[static_cast<std::size_t>(e)]);
    }

    for (int e = 0; e < kCompensationElements; ++e)
        result.minima[static_cast<std::size_t>(e)] = FindElementMinimum(result.curves[static_cast<std::size_t>(e)]);
    for (int q = 0; q < kInclinationPlots; ++q) {
        distribution& first = result.curves[static_cast<std::size_t>(q)];
        distribution& second = result.curves[static_cast<std::size_t>(q + kInclinationPlots)];
        InclinationPlotFrame& frame = result.frames[static_cast<std::size_t>(q)];
        frameFromExtremes(frame, std::min(first.MinValue(), second.MinValue()),
                          std::max(first.MaxValue(), second.MaxValue()));
        const double a = result.minima[static_cast<std::size_t>(q)].angle_deg;
        const double b = result.minima[static_cast<std::size_t>(q + kInclinationPlots)].angle_deg;
        frame.bandCentre_deg = 0.5 * (a + b);
        frame.bandHalfWidth_deg = std::max(0.5 * std::fabs(a - b), kSmallestBandHalfWidth_deg);
    }
    result.scanned = true;
    return result;
}

InclinationScanResult InclinationScan(BLOCK_D6& block, BLOCK* blockToMatch, double min_deg, double max_deg,
                                      const ScanHooks& hooks)
{
    auto* matched = blockToMatch ? dynamic_cast<BLOCK_Optic*>(PreviousOpticBlock(blockToMatch)) : nullptr;
    if (!matched) {
        InclinationScanResult nothing;
        nothing.min_deg = min_deg;
        nothing.max_deg = max_deg;
        OrderInclinationRange(nothing.min_deg, nothing.max_deg);
        return nothing;
    }
    const DipoleSnapshot restore(block);
    BeamLine& line = block.Line();
    return ScanInclination(min_deg, max_deg,
                           [&](double angle_deg, std::array<double, kCompensationElements>& elements) {
                               block.SetInclinationAngle(angle_deg);
                               block.DeriveGeometry();
                               block.CalculateMatrix(0);
                               RecalculateBeamLine(line);
                               const OPTICAL_MATRIX& m = matched->CumulativeMatrix();
                               for (int e = 0; e < kCompensationElements; ++e) {
                                   const CompensationElement& c = kCompensationElementTable[e];
                                   elements[static_cast<std::size_t>(e)] = m(c.row - 1, c.column - 1);
                               }
                               return std::all_of(elements.begin(), elements.end(),
                                                  [](double v) { return std::isfinite(v); });
                           },
                           hooks);
}

} // namespace zefo
