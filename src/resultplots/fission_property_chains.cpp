/*
 * Computes a fragment property, such as kinetic energy or neutron loss, along chains of nuclides,
 * weighted by cross section over several fission sources. Each chain coordinate is turned into a
 * nucleus, each source gives a value and a cross section for it, and their sums give the curve
 * point. Plot types below 5 divide the sums at each nucleus and scale the curve to its maximum;
 * from 5 on the two sums stay in paired curves and are divided once per chain for the summary. The
 * frame and label functions need the finished plot.
 */
#include "resultplots/fission_property_chains.h"

#include "base/missing_value.h"
#include "nucdata/nuclide_chains.h"
#include "resultplots/cross_section_names.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace zefo {

namespace {

// Smaller values, negative ones included, count as no value: they become 0 and their cross section
// stays out of the mean.
constexpr double kNegligibleP = 1e-50;
// A cross-section sum must exceed this before anything is divided by it.
constexpr double kNoCrossSection = 1e-99;
// A charge change of exactly 0 would count as no value and lose its cross section from the mean;
// 1e-9 is practically 0 but still above kNegligibleP.
constexpr double kSmallestChargeChange = 1e-9;

struct PropertyText {
    const char* title;
    const char* shortName;
    const char* unit;
    const char* axisWord;
};

// The row index is the property number. The tests p <= 4 and p >= 5 and the cases of chosenLoss
// rely on this order, so a row cannot be moved or inserted alone.
constexpr std::array<PropertyText, kFissionProperties> kPropertyTexts{{
    {"Kinetic Energy of fragment(s)", "TKE", "MeV", "final"},
    {"Excitation Energy of fragment(s)", "TXE", "MeV", "final"},
    {"Number of emitted nucleons (dA_in)", "dA_in", "nucl", "final"},
    {"Number of emitted neutrons (dN_in)", "dN_in", "neut", "final"},
    {"Charge change (dZ_in)", "dZ_in", "dZ", "final"},
    {"Number of emitted nucleons from excited fragment (dA_out)", "dA_out", "nucl", "excited"},
    {"Number of emitted neutrons from excited fragment (dN_out)", "dN_out", "neut", "excited"},
    {"Charge change of excited fragment (dZ_out)", "dZ_out", "dZ", "excited"},
}};

// Null for a number outside the table; the accessors turn that into "?".
const PropertyText* textOf(int property)
{
    return property >= 0 && property < kFissionProperties ? &kPropertyTexts[static_cast<std::size_t>(property)]
                                                          : nullptr;
}

// M1, M2 and the charge change D = M1 - M2 (at least 1e-9) of the emission tables of property p.
struct Losses {
    double M1 = 0.0, M2 = 0.0, D = kSmallestChargeChange;
};

Losses lossesAt(FissionPropertySource& s, int property, int Z, int N)
{
    Losses l;
    // Properties 2 to 4 read the In tables, 5 to 7 the Out tables.
    const bool in = property <= 4;
    l.M1 = in ? s.MassLossIn(Z, N) : s.MassLossOut(Z, N);
    l.M2 = in ? s.NeutronLossIn(Z, N) : s.NeutronLossOut(Z, N);
    // Mass loss less neutron loss leaves the protons: 3.2 and 2.9 give 0.3, while equal losses
    // give 1e-9.
    l.D = std::max(l.M1 - l.M2, kSmallestChargeChange);
    return l;
}

double chosenLoss(const Losses& l, int property)
{
    switch (property) {
    case 2: case 5: return l.M1;
    case 3: case 6: return l.M2;
    default: return l.D;
    }
}

distribution chainGrid(int first, int end, const char* dimension, const char* unit)
{
    // A stretch of one coordinate or none still gets a grid of one bin, with both points marked as
    // naming no nucleus. When end equals first, the chain walk then fills point 0 and point 1
    // stays marked.
    if (end <= first) {
        distribution d(first, first + 1.0, 1, unit, dimension);
        d.SetBin(0, kMissingValue);
        d.SetBin(1, kMissingValue);
        return d;
    }
    // Point i lies at first + i and both ends are included: 40 to 45 makes 5 bins with points 0 to
    // 5.
    return distribution(first, end, end - first, unit, dimension);
}

// Scales the curve to its maximum, leaving the bins that name no nucleus at -777; the old maximum.
double normalizeToMax(distribution& d)
{
    double maximum = 0.0;
    for (int i = 0; i <= d.GetNumberOfBins(); ++i)
        if (d.GetBin(i) != kMissingValue)
            maximum = std::max(maximum, d.GetBin(i));
    // A curve without a positive value is left as it is, which avoids a division by 0, and its
    // returned maximum is 0.
    if (maximum > 0.0)
        for (int i = 0; i <= d.GetNumberOfBins(); ++i)
            if (d.GetBin(i) != kMissingValue)
                d.SetBin(i, d.GetBin(i) / maximum);
    return maximum;
}

} // namespace

const char* FissionPropertyTitle(int p) { return textOf(p) ? textOf(p)->title : "?"; }
const char* FissionPropertyShortName(int p) { return textOf(p) ? textOf(p)->shortName : "?"; }
const char* FissionPropertyUnit(int p) { return textOf(p) ? textOf(p)->unit : "?"; }
const char* FissionPropertyAxisWord(int p) { return textOf(p) ? textOf(p)->axisWord : "?"; }
const char* FissionFragmentsText(bool both) { return both ? "sum of BOTH fragments" : "just ONE fragment"; }

FissionPropertyTerm FissionPropertyOfSource(FissionPropertySource& s, const FissionPropertyRequest& r, int Z, int N)
{
    FissionPropertyTerm t;
    const int p = r.property;
    // Properties 1 and 5 to 7 are weighted with the cross section of the excited fragment, 0 and 2
    // to 4 with the final one.
    t.sigma = (p == 1 || p >= 5) ? s.ExcitedCS(Z, N) : s.FinalCS(Z, N);
    if (p == 1) {
        double E1 = 0.0, E2 = 0.0;
        s.PairExcitation(Z, N, E1, E2);
        // A negative E1 is kept without the partner's share, so that FissionPropertyAt drops it;
        // adding E2 could lift it above 0 and make it look like a result.
        t.P = E1;
        if (r.bothFragments && E1 >= 0.0)
            t.P = E1 + E2;
    } else if (p == 0) {
        // Fragments made at a negligible share of the fission cross section carry no kinetic energy into
        // the mean: their split is numerical noise of the yield tables.
        if (t.sigma <= 0.0 || t.sigma < s.FissionCrossSection() * r.tkeSuppression)
            return t;
        const FissionPairMotion m = s.PairKinematics(Z, N);
        // Without a valid pair the whole term is discarded, including the cross section already
        // set.
        if (!m.valid)
            return {};
        t.P = s.MassValue(Z, N) * m.e1;
        if (r.bothFragments) {
            const double nu = s.MassLossOut(m.Zc, m.Nc);
            // Despite its name this is the neutron number left in the partner: the mass loss is
            // taken wholly from the neutrons and the result rounded. Nc = 82 with a loss of 2.6
            // gives 79.
            const int emittedN = static_cast<int>(m.Nc - nu + 0.5);
            t.P += s.MassValue(m.Zc, emittedN) * m.e2;
            // A partner with no final cross section voids the term, so that half a pair is never
            // reported as the sum of both fragments.
            if (s.FinalCS(m.Zc, m.Nc) <= 0.0)
                return {};
        }
    } else if (p >= 2 && p <= 7) {
        const Losses own = lossesAt(s, p, Z, N);
        t.P = chosenLoss(own, p);
        if (r.bothFragments && t.P >= 0.0) {
            int Zp = Z, Ap = Z + N;
            if (p <= 4) {
                // The In losses belong to a fragment after emission, so they are added back before
                // the partner is found. For projectile Z = 92, A = 238 and fragment Z = 50, N = 80
                // with M1 = 3.1 and D = 0.2, this gives Zp = 50 and Ap = 133, hence the partner Zc
                // = 42, Nc = 63. The Out losses start from the excited fragment and need no such
                // step.
                Zp = static_cast<int>(Z + own.D + 0.5);
                Ap = static_cast<int>(Z + N + own.M1 + 0.5);
            }
            const int Zc = r.projectileZ - Zp;
            const int Nc = r.projectileA - Ap - Zc;
            t.P += chosenLoss(lossesAt(s, p, Zc, Nc), p);
        }
    }
    return t;
}

FissionPropertySums FissionPropertyAt(std::span<FissionPropertySource* const> sources,
                                      const FissionPropertyRequest& request, int Z, int N)
{
    FissionPropertySums sums;
    for (FissionPropertySource* s : sources) {
        if (!s)
            continue;
        FissionPropertyTerm t = FissionPropertyOfSource(*s, request, Z, N);
        if (t.P < kNegligibleP)
            t.P = 0.0;
        sums.PS += t.P * t.sigma;
        // Only sources with a value enter the denominator: P = 2 at 3 mb and P = 0 at 5 mb give a
        // mean of 6 / 3 = 2, not 6 / 8.
        if (t.P > 0.0)
            sums.S += t.sigma;
    }
    // Written as a negated test so that a sum that is not a number is cleared as well.
    if (!(sums.S > kNoCrossSection))
        sums = {};
    return sums;
}

FissionPropertyChainPlot FissionPropertyChains(const FissionPropertyChainRequest& request,
                                               std::span<FissionPropertySource* const> sources,
                                               FissionChainControl& control, double summaryThreshold)
{
    FissionPropertyChainPlot out;
    const int plotType = request.chain.plotType;
    const int functionOf = request.chain.functionOf;
    const int property = request.property.property;
    const char* unit = FissionPropertyUnit(property);
    const NuclideRange range{request.range[s_plot_range::kLower], request.range[s_plot_range::kUpper],
                             request.range[s_plot_range::kSelection]};
    ListNuclideRangeMembers(range, out.chainValues, 1);
    const int chains = static_cast<int>(out.chainValues.size());
    out.curves.reserve(out.chainValues.size());

    for (int j = 0; j < chains; ++j) {
        const int value = out.chainValues[static_cast<std::size_t>(j)];
        // Counts the chains already done: four chains report 0, 25, 50 and 75.
        control.Progress(100 * j / chains);
        const auto [first, end] = control.ChainStretch(plotType, functionOf, value);
        ChainCurve curve;
        curve.chainValue = value;
        curve.values = chainGrid(first, end, "CS fit", unit);
        char name[64];
        std::snprintf(name, sizeof name, "%s=%d", ChainLetter(plotType), value);
        curve.name = name;
        std::optional<distribution> weights;
        // From type 5 on the values curve holds the summed property times cross section, and this
        // one the summed cross section on the same grid.
        if (plotType >= 5)
            weights = chainGrid(first, end, "CS fit", unit);
        for (int i = 0; i <= end - first; ++i) {
            const int coordinate = first + i;
            const int code = NuclideInChain(plotType, functionOf, value, coordinate);
            if (code == kMissingValue) {
                curve.values.SetBin(i, kMissingValue);
                continue;
            }
            // The code packs the nucleus as 1000 Z + N, so 50082 is Z = 50, N = 82. The missing
            // value has to be sorted out first, since it would decode to nonsense.
            const int Z = code / 1000;
            const int N = code % 1000;
            if (control.StopRequested())
                control.ClearStop();   // a stop inside a chain only hurries the walk on
            const FissionPropertySums sums = FissionPropertyAt(sources, request.property, Z, N);
            double y = 0.0;
            if (plotType < 5) {
                y = sums.S > 0.0 ? sums.PS / sums.S : 0.0;
            } else {
                y = sums.PS;
                weights->SetBin(i, sums.S);
            }
            curve.values.SetBinNonNegative(i, y);
            // Only positive points widen the ranges and enter the map, so empty nuclei do not
            // stretch the frame.
            if (y > 0.0) {
                out.valueMin = std::min(out.valueMin, y);
                out.valueMax = std::max(out.valueMax, y);
                out.coordinateMin = std::min<double>(out.coordinateMin, coordinate);
                out.coordinateMax = std::max<double>(out.coordinateMax, coordinate);
                if (request.twoDimensional)
                    out.map.add(value, coordinate, y);
            }
        }
        if (plotType < 5)
            curve.values.TrimZeroEdges();
        // A request still standing at the end of a chain ends the plot. The curve is kept
        // unscaled, and from type 5 on it has no weight curve, so the summary below must not run
        // after a stop.
        if (control.StopRequested()) {
            out.stopped = true;
            out.curves.push_back(std::move(curve));
            break;
        }
        // The old maximum is kept as the weight, so that point times weight gives back the
        // property. From type 5 on the sums stay unscaled because the summary divides them.
        curve.weight = plotType >= 5 ? 1.0 : normalizeToMax(curve.values);
        out.curves.push_back(std::move(curve));
        if (weights)
            out.weightCurves.push_back(std::move(*weights));
    }
    if (out.stopped || plotType < 5 || chains == 0)
        return out;

    // The summary: per chain the cross-section weighted mean of the property.
    const double firstValue = out.chainValues.front();
    const double lastValue = out.chainValues.back();
    // One point per chain, evenly spaced between the first and last value: the odd chains 41, 43,
    // 45 make 2 bins with points at 41, 43 and 45. A single chain has no width and takes the
    // one-bin grid.
    distribution summary = chains > 1 ? distribution(firstValue, lastValue, chains - 1, unit, "CS2 fit")
                                      : chainGrid(out.chainValues.front(), out.chainValues.front(), "CS2 fit", unit);
    for (int j = 0; j < chains; ++j) {
        const double Sv = out.curves[static_cast<std::size_t>(j)].values.Sum();
        const double Sw = out.weightCurves[static_cast<std::size_t>(j)].Sum();
        // Dividing the chain sums weights each nucleus by its cross section: sums of 6 over 3 and
        // 1 over 1 give 7 / 4 = 1.75, where averaging the two means would give 1.5. A chain at or
        // below the threshold gets 0.
        const double v = Sw > summaryThreshold ? Sv / Sw : 0.0;
        // Chains without a mean are kept out of the minimum, or the axis would start at 0 because
        // of them.
        if (v > 0.0)
            out.summaryMin = std::min(out.summaryMin, v);
        out.summaryMax = std::max(out.summaryMax, v);
        summary.SetBinNonNegative(j, v);
    }
    summary.TrimZeroEdges();
    out.summary = std::move(summary);
    out.summaryName = std::string("<") + FissionPropertyShortName(property) + ">";
    return out;
}

ChainPlotFrame FissionPropertyFrame(const FissionPropertyChainRequest& request, const FissionPropertyChainPlot& plot,
                                    bool coulombFission, double referenceX, double referenceY)
{
    const int t = request.chain.plotType;
    const int v = request.chain.functionOf;
    const int p = request.property.property;
    char text[160];
    ChainPlotFrame f;
    if (request.twoDimensional) {
        f = plot.map.frame(t, v, 0.4, 0.4);
        // For Coulomb fission the frame does not follow the data: the lower limits are fixed by
        // plot type, the upper ones lie one unit beyond the reference point.
        if (coulombFission) {
            f.xMin = t <= 2 || t >= 5 ? 2.0 : t == 3 ? -10.0 : -70.0;
            f.xMax = referenceX + 1.0;
            f.yMin = 2.0;
            f.yMax = referenceY + 1.0;
        }
        std::snprintf(text, sizeof text, "%s   -- %s --", ChainAxisTitle(t), FissionPropertyAxisWord(p));
        f.xTitle = text;
        std::snprintf(text, sizeof text, "%s   -- %s --", ChainAxisTitle(v), FissionPropertyAxisWord(p));
        f.yTitle = text;
        return f;
    }
    f.frameBottom = 0;
    f.yLog = false;
    if (t < 5) {
        f.scaleMode = 0;
        f.xMin = plot.coordinateMin - 0.4;
        f.xMax = plot.coordinateMax + 0.4;
        // These limits were gathered before the curves were scaled, so the axis is in the unit of
        // the property.
        f.yMin = 0.9 * plot.valueMin;
        f.yMax = 1.01 * plot.valueMax;
        f.xTitle = ChainAxisTitle(v);
        std::snprintf(text, sizeof text, "%s (%s)", FissionPropertyShortName(p), FissionPropertyUnit(p));
    } else {
        f.scaleMode = 1;
        f.xMin = (plot.chainValues.empty() ? 0 : plot.chainValues.front()) - 0.4;
        f.xMax = (plot.chainValues.empty() ? 0 : plot.chainValues.back()) + 0.4;
        // The margin of 0.1 may not push the axis below 0: a smallest mean of 0.05 starts it at 0.
        f.yMin = std::max(0.0, plot.summaryMin - 0.1);
        f.yMax = plot.summaryMax + 0.1;
        f.xTitle = ChainAxisTitle(t);
        std::snprintf(text, sizeof text, "<%s> (%s)", FissionPropertyShortName(p), FissionPropertyUnit(p));
    }
    // Each of the two branches above writes the y title into the buffer last, and this line relies
    // on that.
    f.yTitle = text;
    return f;
}

std::string FissionPropertyLabel0(const FissionPropertyChainRequest& request, const FissionPropertyChainPlot& plot,
                                  const std::string& projectileWithEnergy, const std::string& targetText)
{
    std::string label = std::string("--- ") + FissionFragmentsText(request.property.bothFragments) + " ---      " +
                        projectileWithEnergy + " + " + targetText + " ->  ";
    char text[64];
    const int t = request.chain.plotType;
    // With several chains the label shows the requested limits, which a selection of odd or even
    // values need not reach.
    if (plot.chainValues.size() >= 2) {
        std::snprintf(text, sizeof text, "%s=%d-%d", ChainLetter(t), request.range[s_plot_range::kLower],
                      request.range[s_plot_range::kUpper]);
        const int selection = request.range[s_plot_range::kSelection];
        return label + text + (selection == 1 ? " odd" : selection == 2 ? " even" : "");
    }
    // A single chain is labelled with the value walked, so 40 to 41 with the odd selection shows
    // 41; with no chain the lower limit stands in.
    const int last = plot.chainValues.empty() ? request.range[s_plot_range::kLower] : plot.chainValues.back();
    std::snprintf(text, sizeof text, "%s=%d", ChainLetter(t), last);
    return label + text;
}

} // namespace zefo
