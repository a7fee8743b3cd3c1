/*
 * Turns the values of a secondary-reaction list into plot data: a chart of the coefficients over N
 * and Z, or chains of reduced cross sections. For chains, a first pass over the list finds the
 * stretch each chain covers, and a second walks that stretch, looks up each nuclide's value and
 * collects curves, map cells, sums and extremes. A summary curve with one point per chain follows
 * for the plot types that ask for it. The frame is set last, because its limits come from the
 * extremes collected before. The values must be in list order, as they are addressed by list
 * index.
 */
#include "dialogs/secondary/secondary_reaction_plots.h"

#include "base/missing_value.h"
#include "base/number_text.h"
#include "nucdata/Celement.h"
#include "reactions/secondary/Base_SR.h"

#include <algorithm>

namespace zefo {

namespace {

constexpr const char* kAxisTitles[9] = {"Protons (Z)",     "Mass number (A)",   "Neutrons (N)",
                                        "Isospin (N-Z)",   "Line (N-2Z)",       "<N> / Z",
                                        "sum(CS); Z=const", "sum(CS); A=const", "sum(CS); N=const"};
constexpr const char* kShortNames[9] = {"Z", "A", "N", "N-Z", "N-2Z", "<N>/Z", "sum Z=cst", "sum A=cst", "sum N=cst"};

// Running coordinates start outside every chain so that the first nucleus sets both ends.
constexpr int kNoLowestX = 300, kNoHighestX = -300;
// Plot types up to 4 draw the chains themselves; from this one on each chain is reduced to one
// point of a summary.
constexpr int kMeanNOverZ = 5;

// A curve over the running values lowest..highest, one point per value; a single value gets one bin of
// width 1 around it (both points then hold its value).
distribution chainGrid(int lowest, int highest, const char* unit, const char* dimension)
{
    if (highest == lowest)
        return distribution(lowest - 0.5, lowest + 0.5, 1, unit, dimension);
    // The number of bins is one less than the number of points: 20 to 25 gives 5 bins and the 6
    // points 20, 21, ... 25.
    return distribution(lowest, highest, highest - lowest, unit, dimension);
}

// Point j of a chain grid made by chainGrid: the single value fills both points.
void setChainPoint(distribution& d, bool single, int j, double value)
{
    if (single) {
        d.SetBin(0, value);
        d.SetBin(1, value);
    } else {
        d.SetBin(j, value);
    }
}

} // namespace

// An index outside 0..8 gives an empty text, so callers need no range check of their own.
const char* ReducedCrossSectionAxisTitle(int index) { return index >= 0 && index < 9 ? kAxisTitles[index] : ""; }
const char* ReducedCrossSectionShortName(int plotType)
{
    return plotType >= 0 && plotType < 9 ? kShortNames[plotType] : "";
}

std::string SecondaryReactionLabel(const std::string& beam, const std::string& target, const std::string& fragment,
                                   int NPsecondary_reactions)
{
    return beam + " + " + target + " -> " + fragment + StringPrintf("   (NPsec=%d)", NPsecondary_reactions);
}

SecondaryCoefficientChart CoefficientChart(const Base_SR& list, const std::vector<double>& coefficients,
                                           int projectileZ, int projectileN)
{
    SecondaryCoefficientChart chart;
    // The search for the lowest Z and N starts at the upper ends of the chart, so with no cell at
    // all the frame still has a positive width around them.
    int lowestZ = projectileZ + 1, lowestN = projectileN + 2;
    // The shorter of the two lengths bounds the loop, so a coefficient vector that does not match
    // the list is not read past its end.
    const int count = std::min<int>(list.GetCount(), static_cast<int>(coefficients.size()));
    for (int i = 0; i < count; ++i) {
        const Celement* nucleus = list.GetNucleus(i);
        const double c = coefficients[static_cast<std::size_t>(i)];
        // Written as a negated comparison, the test drops NaN along with zero, negative and
        // missing coefficients.
        if (!nucleus || !(c > 0.0))
            continue;
        chart.cells.add(nucleus->GetN(), nucleus->GetZ(), c);
        lowestN = std::min(lowestN, nucleus->GetN());
        lowestZ = std::min(lowestZ, nucleus->GetZ());
    }
    ChainPlotFrame& f = chart.frame;
    f.scaleMode = 2;
    // The margin of 1.4 leaves room around the outermost cells, and the limit at 0 keeps the axis
    // from going negative: a lowest N of 1 gives 0, not -0.4.
    f.xMin = std::max(lowestN - 1.4, 0.0);
    f.xMax = projectileN + 2 + 1.4;
    f.yMin = std::max(lowestZ - 1.4, 0.0);
    f.yMax = projectileZ + 1 + 1.4;
    f.yLog = false;
    f.xTitle = "Neutrons(N)";
    f.yTitle = "Protons(Z)";
    chart.label2 = StringPrintf("Total number of SR coefficients = %d;   Number with nonzero primary cross sections = %d",
                                list.GetCount(), static_cast<int>(chart.cells.value.size()));
    return chart;
}

ReducedCrossSectionPlot ReducedCrossSectionChains(const ReducedCrossSectionRequest& request, const Base_SR& list,
                                                  const std::vector<double>& values,
                                                  const std::function<int(const Celement&)>& find,
                                                  const std::function<void(int percent)>& progress)
{
    ReducedCrossSectionPlot out;
    const int plotType = request.plotType;
    // The chain's fixed and running coordinates: the summaries run along Z = const (5, 6), A = const (7)
    // and N = const (8) chains.
    int fixedKind = plotType, runningKind = request.functionOf;
    // The kinds are adjusted in place, so the code below must use fixedKind and runningKind and
    // not the request's own numbers.
    NormalizeChainKinds(fixedKind, runningKind);

    std::vector<int> constants;
    // From here on n serves as the length of constants, and index k means the same chain in
    // constants, lowest, highest, the sums and the curves.
    const int n = ListNuclideRangeMembers(request.range, constants, 1);

    // Each chain's stretch: the lowest and highest running value of the list's nuclei on it.
    std::vector<int> lowest(static_cast<std::size_t>(n), kNoLowestX), highest(static_cast<std::size_t>(n), kNoHighestX);
    for (int i = 0; i < list.GetCount(); ++i) {
        const Celement* nucleus = list.GetNucleus(i);
        if (!nucleus)
            continue;
        int constant = 0, x = 0;
        ChainCoordinates(nucleus->GetZ(), nucleus->GetN(), fixedKind, runningKind, true, constant, x);
        // Nuclei whose fixed coordinate is not among the requested constants take no part in any
        // stretch.
        const auto at = std::find(constants.begin(), constants.end(), constant);
        if (at == constants.end())
            continue;
        const auto k = static_cast<std::size_t>(at - constants.begin());
        lowest[k] = std::min(lowest[k], x);
        highest[k] = std::max(highest[k], x);
    }

    // Lows start very high and highs very low, so the first value taken replaces both. The map and
    // the curves keep separate extremes because their axes differ.
    double positiveMin = 1e45, valueMax = -1e45, xLow = 1000.0, xHigh = -1000.0;
    double constantLow = 1000.0, constantHigh = -500.0, mapLow = 1e45, mapHigh = -500.0;
    // Per chain: the sum of its values and their mean running coordinate (for the summaries).
    std::vector<double> chainSum(static_cast<std::size_t>(n), 0.0), chainMean(static_cast<std::size_t>(n), 0.0);
    out.curves.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // The percentage is that of the chains already done: with 4 chains it reports 0, 25, 50
        // and 75.
        if (progress)
            progress(i * 100 / n);
        const auto k = static_cast<std::size_t>(i);
        ReducedCrossSectionCurve curve;
        curve.chainValue = constants[k];
        curve.name = StringPrintf("%s=%d", ReducedCrossSectionShortName(plotType), constants[k]);
        // The starting ends are still in place, highest below lowest. The curve is stored even so,
        // because the summary finds curves by chain index and a gap would shift the later ones.
        if (highest[k] < lowest[k]) {   // no nucleus of the list on this chain
            out.curves.push_back(std::move(curve));
            continue;
        }
        const bool single = highest[k] == lowest[k];
        curve.values = chainGrid(lowest[k], highest[k], "trans", "***");
        double weighted = 0.0, positiveSum = 0.0;
        // The walk covers each running value between the ends, also those for which the list has
        // no nucleus; they become missing points, so the grid keeps its even spacing.
        for (int x = lowest[k]; x <= highest[k]; ++x) {
            const int j = x - lowest[k];
            const int code = NuclideInChain(fixedKind, runningKind, constants[k], x);
            if (code == kMissingValue) {
                setChainPoint(curve.values, single, j, kMissingValue);
                ++out.bad1;
                continue;
            }
            // The code packs both numbers as 1000 x Z + N: 20028 is Z = 20 and N = 28.
            const int Z = code / 1000, N = code % 1000;
            const int index = find ? find(Celement(Z, N, Z, 0)) : -1;
            // The index is checked against the values, not the list, as it is the values that are
            // read with it. Without a find function each nuclide ends here.
            if (index < 0 || index >= static_cast<int>(values.size())) {
                setChainPoint(curve.values, single, j, kMissingValue);
                ++out.bad2;
                continue;
            }
            const double v = values[static_cast<std::size_t>(index)];
            // Negative values, the missing marker among them, are counted apart from nuclides that
            // were not found.
            if (v < 0.0) {
                setChainPoint(curve.values, single, j, kMissingValue);
                ++out.bad3;
                continue;
            }
            setChainPoint(curve.values, single, j, v);
            ++out.plotted;
            chainSum[k] += v;
            // A zero counts as plotted and enters the curve, but it is kept out of the smallest
            // positive value, which a logarithmic axis depends on.
            if (v > 0.0) {
                weighted += v * x;
                positiveSum += v;
            }
            if (request.twoDimensional) {
                // In the map the chain constant is the horizontal coordinate and the running value
                // the vertical one.
                out.cells.add(constants[k], x, v);
                constantLow = std::min<double>(constantLow, constants[k]);
                constantHigh = std::max<double>(constantHigh, constants[k]);
                mapLow = std::min<double>(mapLow, x);
                mapHigh = std::max<double>(mapHigh, x);
            } else {
                // These extremes are taken before the curves are divided by their maxima, so the
                // frame stays in the units of the input values.
                if (v > 0.0)
                    positiveMin = std::min(positiveMin, v);
                valueMax = std::max(valueMax, v);
                xLow = std::min<double>(xLow, x);
                xHigh = std::max<double>(xHigh, x);
            }
        }
        // The mean is weighted by the values: 2 at x = 30 and 6 at x = 32 give 252 / 8 = 31.5. A
        // chain without positive values gets 0 instead of a division by zero.
        chainMean[k] = positiveSum > 0.0 ? weighted / positiveSum : 0.0;
        if (plotType <= 4) {
            // Curves are drawn on a common scale through their weights: each at its maximum.
            double maximum = 0.0;
            for (int b = 0; b <= curve.values.GetNumberOfBins(); ++b)
                if (!IsMissing(curve.values.GetBin(b)))
                    maximum = std::max(maximum, curve.values.GetBin(b));
            // The maximum is kept as the weight, so the original values can be restored: 2 and 8
            // become 0.25 and 1 with weight 8. Missing points are not divided, as that would
            // destroy their marker, and a chain of zeros stays as it is with weight 0.
            curve.weight = maximum;
            if (maximum > 0.0)
                for (int b = 0; b <= curve.values.GetNumberOfBins(); ++b)
                    if (!IsMissing(curve.values.GetBin(b)))
                        curve.values.SetBin(b, curve.values.GetBin(b) / maximum);
        } else {
            curve.weight = 1.0;
        }
        out.curves.push_back(std::move(curve));
    }

    // The test on n also guards front() and back(), which must not be called on an empty vector.
    const bool summary = !request.twoDimensional && plotType >= kMeanNOverZ && n > 0;
    if (summary) {
        // The extremes so far describe single nuclides. The summary plots one value per chain, so
        // they are collected afresh.
        positiveMin = 1e15;
        valueMax = 0.0;
        const int first = constants.front(), last = constants.back();
        // With a first member of 20 and step 2, chain i = 3 belongs to Z = 26.
        const int step = request.range.parity == 0 ? 1 : 2;
        const bool single = n == 1;
        // With several chains the grid has n - 1 bins and so n points, one per chain; a single
        // chain would leave no bins and takes the widened grid instead.
        out.summary = single ? chainGrid(first, first, "CS2", "mb") : distribution(first, last, n - 1, "CS2", "mb");
        out.hasSummary = true;
        out.summaryName = ReducedCrossSectionAxisTitle(plotType);
        for (int i = 0; i < n; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (!(out.curves[k].weight > 0.0))
                continue;
            // <N>/Z divides the chain's mean N by its Z: first + i x step (odd or even members: step 2).
            const double v = plotType == kMeanNOverZ ? chainMean[k] / (first + i * step) : chainSum[k];
            if (v > 0.0)
                positiveMin = std::min(positiveMin, v);
            valueMax = std::max(valueMax, v);
            if (single) {
                out.summary.SetBinNonNegative(0, v);
                out.summary.SetBinNonNegative(1, v);
            } else {
                out.summary.SetBinNonNegative(i, v);
            }
        }
        // The horizontal range becomes that of the requested constants, replacing the running
        // values collected from the chains.
        xLow = first;
        xHigh = last;
    }

    int projectileConstant = 0, projectileX = 0;
    // The projectile goes through the same conversion as the nuclei, so its coordinates fit the
    // axes. The constant marks it where chains lie along the horizontal axis, the running value
    // where the curves do.
    ChainCoordinates(request.projectileZ, request.projectileN, fixedKind, runningKind, true, projectileConstant,
                     projectileX);
    out.projectileConstant = projectileConstant;
    out.projectileX = projectileX;

    ChainPlotFrame& f = out.frame;
    if (request.twoDimensional) {
            f.scaleMode = 2;
        f.xMin = constantLow - 1.0;
        f.xMax = constantHigh + 1.0;
        f.yMin = mapLow - 1.0;
        f.yMax = mapHigh + 1.0;
        f.yLog = false;
        f.xTitle = ReducedCrossSectionAxisTitle(fixedKind);
        f.yTitle = ReducedCrossSectionAxisTitle(runningKind);
        out.verticalBand = projectileConstant;
    } else if (plotType <= 4) {
        f.scaleMode = 0;
        f.xMin = xLow - 0.4;
        f.xMax = xHigh + 0.6;
        // The lower limit comes from the smallest positive value, since zero has no place on a
        // logarithmic axis.
        f.yMin = 0.9 * positiveMin;
        f.yMax = 1.01 * valueMax;
        f.yLog = true;
        f.xTitle = ReducedCrossSectionAxisTitle(runningKind);
        f.yTitle = "Cross Section (mb)";
        out.verticalBand = projectileX;
    } else {
        f.scaleMode = 1;
        f.xMin = xLow - 0.4;
        f.xMax = xHigh + 0.6;
        // The <N>/Z axis is linear, so its lower limit is set off by a fixed 0.1; the sums use a
        // logarithmic axis and a factor of 0.9.
        f.yMin = plotType == kMeanNOverZ ? positiveMin - 0.1 : 0.9 * positiveMin;
        f.yMax = valueMax;
        f.yLog = plotType != kMeanNOverZ;
        f.xTitle = ReducedCrossSectionAxisTitle(fixedKind);
        f.yTitle = ReducedCrossSectionAxisTitle(plotType);
        if (plotType != kMeanNOverZ)
            f.yTitle += " [mb]";
        out.verticalBand = projectileConstant;
    }
    // The three bad counts tell the reasons for gaps apart: no nuclide at the coordinate, no value
    // found for it, or a negative value.
    out.label2 = StringPrintf("Total number of SR coefficients = %d;   Number of reduced CS = %d  $(bad1=%d  bad2=%d  "
                              "bad3=%d)$",
                              list.GetCount(), out.plotted, out.bad1, out.bad2, out.bad3);
    return out;
}

} // namespace zefo
