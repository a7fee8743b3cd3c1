#pragma once
// The platform-inclination scan of a compensating dipole: the inclination runs over a range in 101
// steps; at each step the dipole's geometry and first-order map are rebuilt, the line is recalculated and
// eight first-order elements of the cumulative map of a chosen later block are sampled. For each element
// the angle where it is smallest in absolute value is refined between the grid points (a parabola through
// the three points around the smallest one, or the zero crossing where the sign changes).
//
// No Qt and no session: the line comes in through the block, the break key and the progress through
// ScanHooks. Whatever the scan changes on the block and the line comes back on every way out.
//
// Units: angles degrees; elements in the cumulative map's units (mm, mrad, percent).
#include "numerics/distribution.h"
#include "resultplots/brho_scan.h"

#include <array>
#include <functional>
#include <vector>

namespace zefo {

class BLOCK;
class BLOCK_D6;

// The eight elements the scan follows: name in texts, row and column (from 1) of the first-order map.
struct CompensationElement {
    const char* name;
    int row;
    int column;
};
constexpr int kCompensationElements = 8;
constexpr int kInclinationPlots = 4;   // plot q holds elements q and q + 4
constexpr int kInclinationSteps = 100;  // 101 angles
extern const std::array<CompensationElement, kCompensationElements> kCompensationElementTable;
// Titles of the four plots (also their y-axis titles).
extern const std::array<const char*, kInclinationPlots> kInclinationPlotTitles;

// The smaller end first; equal ends are widened by one degree.
void OrderInclinationRange(double& min_deg, double& max_deg);

struct ElementMinimum {
    double angle_deg = 0.0;
    double value = 0.0;
};

// The minimum in absolute value of one sampled element (at least 3 points over its grid): the first point
// of smallest absolute value when it is an end point or exactly 0; else, around it, the vertex of the
// parabola through three points of one sign (fitted on the negated values when negative, the value the
// curve interpolated there), the point itself when the three are collinear (no vertex), or the zero
// crossing where the sign changes (value 0).
ElementMinimum FindElementMinimum(distribution& curve);

// One of the four plots: its y range and its two bands.
struct InclinationPlotFrame {
    double yMin = 0.0, yMax = 1.0;
    double bandCentre_deg = 0.0;     // vertical band: the mean of the two minimum angles
    double bandHalfWidth_deg = 0.0;  // half their distance, at least 1e-4
    static constexpr double kZeroBandHalfWidth = 0.1;   // horizontal band around 0
};

struct InclinationScanResult {
    bool scanned = false;   // every point sampled and the minima found
    bool stopped = false;   // ESC or a failed point ended the scan early
    double min_deg = 0.0, max_deg = 0.0;
    std::vector<distribution> curves;   // the eight elements over the range, names "q-k", legends the element
    std::array<ElementMinimum, kCompensationElements> minima{};
    std::array<InclinationPlotFrame, kInclinationPlots> frames{};
};

// Fills elements with the eight elements at the inclination; false when the point cannot be calculated.
using InclinationSampler = std::function<bool(double angle_deg, std::array<double, kCompensationElements>&)>;

// The scan over [min, max] (ordered first) with any sampler: the grid, the ESC poll before each point, the
// progress, the minima and the plot frames. Stops at ESC or a failed point with scanned false.
InclinationScanResult ScanInclination(double min_deg, double max_deg, const InclinationSampler& sample,
                                      const ScanHooks& hooks);

// The scan of the compensating dipole against the cumulative map of the optical block at or before
// blockToMatch. Nothing is done (scanned false, stopped false) without a block to match or an optical block
// at or before it. The block's inclination, geometry, order flags and own maps are noted first and given
// back, with the line recalculated, on every way out.
InclinationScanResult InclinationScan(BLOCK_D6& block, BLOCK* blockToMatch, double min_deg, double max_deg,
                                      const ScanHooks& hooks);

} // namespace zefo
