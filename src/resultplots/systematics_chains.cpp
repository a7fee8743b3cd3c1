/*
 * Computes Q values or binding-energy differences along chains of nuclei, and sets cross sections
 * against them. For the plain plot, a caller-supplied function gives each chain's first and last
 * coordinate, each coordinate is turned into a nucleus, and the value of the chosen mode goes into
 * that chain's curve and into the axis limits. For the cross-section plot, the chains are
 * calculated elsewhere and each point's coordinate is exchanged for the systematic value of its
 * nucleus. kMissingValue marks a gap throughout and must be tested before a number is used.
 */
#include "resultplots/systematics_chains.h"

#include "base/missing_value.h"
#include "nucdata/Celement.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclear_properties.h"
#include "nucdata/nuclide_chains.h"
#include "nucdata/s_mass.h"
#include "resultplots/cross_section_names.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace zefo {

namespace {

// Cross sections up to this value stay out of the axis limits, so a zero cannot pull the lower
// limit down to 0; the points themselves are still stored.
constexpr double kNegligible_mb = 1e-50;

// Keeps the index inside the four-entry tables below: mode -1 reads the first entry and mode 7 the
// last.
int clampMode(int mode) { return std::clamp(mode, 0, 3); }

// With the letter Z, a range of 20 to 28 and selection 2 this gives "Z=20-28 even"; equal ends
// give just "Z=20", where a parity word would say nothing.
std::string chainRangeText(const SystematicsRequest& r, int upperOrLast, bool useLast)
{
    const int lower = r.range[s_plot_range::kLower];
    const int upper = r.range[s_plot_range::kUpper];
    char text[64];
    std::snprintf(text, sizeof text, "%s=%d", ChainLetter(r.chain.plotType), useLast ? upperOrLast : lower);
    std::string out = text;
    if (lower != upper) {
        std::snprintf(text, sizeof text, "-%d", upper);
        out += text;
        const int selection = r.range[s_plot_range::kSelection];
        if (selection == 1)
            out += " odd";
        else if (selection == 2)
            out += " even";
    }
    return out;
}

} // namespace

const char* SystematicTitle(int mode)
{
    static constexpr const char* kTitles[] = {"Q~gg~ systematics (P+T -> F1+F2)", "Q~g~ systematics (P -> F)",
                                              "dBE systematics", "dBEsn systematics"};
    return kTitles[clampMode(mode)];
}

const char* SystematicName(int mode)
{
    static constexpr const char* kNames[] = {"Q~gg~", "Q~g~", "dBE", "dBEsn"};
    return kNames[clampMode(mode)];
}

const char* SystematicAxisTitle(int mode)
{
    static constexpr const char* kTitles[] = {"Q~gg~, MeV", "Q~g~, MeV", "dBE, MeV", "dBEsn, MeV"};
    return kTitles[clampMode(mode)];
}

// The pairing flags reach only the two Q modes. The two binding-energy modes share one function
// and differ in its last argument, 0 or 1. The error comes back through the reference, so it is
// reset when the value is missing and no stray number is left beside a gap.
SystematicValue SystematicOf(int mode, const ReactionPartners& partners, const Celement& nucleus,
                             bool neutronPairing, bool protonPairing)
{
    SystematicValue v;
    switch (mode) {
    case kSystematicQgg:
        v.value = ReactionQValue(partners, nucleus, v.error, true, neutronPairing, protonPairing);
        break;
    case kSystematicQg:
        v.value = ProjectileFragmentMassDifference(partners, nucleus, v.error, neutronPairing, protonPairing);
        break;
    case kSystematicDBE:
        v.value = BindingRelativeToMostBoundIsotope(nucleus, v.error, 0);
        break;
    default:
        v.value = BindingRelativeToMostBoundIsotope(nucleus, v.error, 1);
        break;
    }
    if (v.value == kMissingValue)
        v.error = 0.0;
    return v;
}

std::string MassSourceText(const s_mass& mass)
{
    // A non-zero mass source means a formula alone, and the text ends there. Otherwise a table is
    // named, followed by the formula index as " + LDM" and its number.
    if (mass.GetMassSource() != 0) {
        const int formula = std::clamp(mass.GetFormulaIndex(), 0, 2);
        return std::string("Calculation: ") + kMassFormulaNames[formula];
    }
    const int table = mass.GetTableIndex() != 0 ? 1 : 0;
    // Drops the first four characters of the table's name, so each name in kMassTableNames has to
    // be at least that long.
    std::string text = std::string("Database: ") + (kMassTableNames[table] + 4);
    if (table == 1)
        text += " (" + std::filesystem::path(mass.path()).stem().string() + ")";
    char formula[32];
    std::snprintf(formula, sizeof formula, " + LDM%d", mass.GetFormulaIndex());
    return text + formula;
}

// Returns both ends inclusive, while the chain's own end is one past the last coordinate: an end
// of 30 comes back as 29. The kinds are normalised before the search because the range is looked
// up for them. If first equals end, the result has last below first, which SystematicsChains
// counts as no nuclei.
std::pair<int, int> KnownChainStretch(int plotType, int functionOf, int chainValue)
{
    NuclideChain chain{plotType, functionOf, 0, 0};
    NormalizeChainKinds(chain.fixedKind, chain.runningKind);
    ChainRangeOfKnownNuclides(chain, chainValue, kChainStatusGrid, false);
    return {chain.first, chain.end - 1};
}

// With projectile "A", target "B" and a range text "Z=20", the Q~gg~ mode gives "A + B -> Z=20"
// and the Q~g~ mode "A -> Z=20"; the binding-energy modes have no reaction and show the range
// after a space.
std::string SystematicsReactionLabel(int mode, const SystematicsRequest& request, const std::string& projectile,
                                     const std::string& targetElement)
{
    std::string label = mode <= kSystematicQg ? projectile : std::string(" ");
    if (mode == kSystematicQgg)
        label += " + " + targetElement;
    if (mode <= kSystematicQg)
        label += " -> ";
    return label + chainRangeText(request, 0, false);
}

std::string SystematicsFormulaLabel(int mode, const SystematicsRequest& request)
{
    if (mode <= kSystematicQg) {
        const auto yesNo = [](int on) { return on ? "Yes" : "No"; };
        return std::string("Odd-even corrections :  neutrons - ") + yesNo(request.range[4]) + "; protons - " +
               yesNo(request.range[5]);
    }
    if (mode == kSystematicDBE)
        return "dBE(Z,N) = max(BE(Z,*))   - BE(Z,N)";
    return "dBEsn(Z,N) = max(BE(Z,*)) - BE(Z,N-1)   (only particle bound)";
}

SystematicsPlot SystematicsChains(int mode, const SystematicsRequest& request, const ReactionPartners& partners,
                                  const ChainStretchFunction& stretch, const std::function<void(int)>& progress)
{
    SystematicsPlot out;
    const int plotType = request.chain.plotType;
    const int functionOf = request.chain.functionOf;
    const bool neutronPairing = request.range[4] != 0;
    const bool protonPairing = request.range[5] != 0;
    const NuclideRange range{request.range[s_plot_range::kLower], request.range[s_plot_range::kUpper],
                             request.range[s_plot_range::kSelection]};
    ListNuclideRangeMembers(range, out.chainValues, 1);

    // The stretches are collected before any value is calculated, because the progress percentage
    // needs the total. A stretch of 10 to 14 counts 5 nuclei, one with last below first counts 0.
    std::vector<std::pair<int, int>> stretches;
    long total = 0;
    for (int value : out.chainValues) {
        stretches.push_back(stretch(plotType, functionOf, value));
        total += std::max(0, stretches.back().second - stretches.back().first + 1);
    }
    long done = 0;
    for (std::size_t c = 0; c < out.chainValues.size(); ++c) {
        const int value = out.chainValues[c];
        const auto [first, last] = stretches[c];
        ChainCurve curve;
        curve.chainValue = value;
        curve.weight = 1.0;
        const int top = std::max(first, last);
        // A grid has one point more than bins: 10 to 14 makes 4 bins and points 0 to 4, so point i
        // is coordinate first + i. A single nucleus would give zero width, so it gets one bin of
        // width 1 whose second point is marked missing.
        if (last > first) {
            curve.values = distribution(first, last, last - first, "MeV", SystematicName(mode));
            curve.errors = distribution(first, last, last - first, "MeV", "error");
        } else {
            curve.values = distribution(first, first + 1.0, 1, "MeV", SystematicName(mode));
            curve.values.SetBin(1, kMissingValue);
            curve.errors = distribution(first, first + 1.0, 1, "MeV", "error");
        }
        char name[64];
        std::snprintf(name, sizeof name, "%s=%d", ChainLetter(plotType), value);
        curve.name = name;
        // done advances in the loop header so that nuclei skipped by continue count too. Progress
        // is reported before each nucleus: five in total give 0, 20, 40, 60 and 80, never 100.
        for (int coordinate = first; coordinate <= last; ++coordinate, ++done) {
            const int i = coordinate - first;
            if (progress && total > 0)
                progress(static_cast<int>(100 * done / total));
            const int code = NuclideInChain(plotType, functionOf, value, coordinate);
            if (code == kMissingValue) {
                curve.values.SetBin(i, kMissingValue);
                continue;
            }
            // The code packs two numbers as thousands and remainder: 20028 splits into 20 and 28.
            const Celement nucleus(code / 1000, code % 1000, code / 1000, 0);
            const SystematicValue q = SystematicOf(mode, partners, nucleus, neutronPairing, protonPairing);
            curve.values.SetBin(i, q.value);
            curve.errors->SetBin(i, q.error);
            // The last coordinate of a chain does not move the axes.
            if (q.value == kMissingValue || coordinate >= top)
                continue;
            if (request.twoDimensional) {
                out.map.add(value, coordinate, q.value);
            } else {
                out.valueMin = std::min(out.valueMin, q.value);
                out.valueMax = std::max(out.valueMax, q.value);
                out.coordinateMin = std::min<double>(out.coordinateMin, coordinate);
                out.coordinateMax = std::max<double>(out.coordinateMax, coordinate);
            }
        }
        out.curves.push_back(std::move(curve));
    }

    ChainPlotFrame& f = out.frame;
    f.yLog = false;
    if (request.twoDimensional) {
        // f refers to out.frame, so this replaces the whole frame, including the yLog set above.
        f = out.map.frame(plotType, functionOf, 0.0, 0.2);
    } else {
        f.xMin = out.coordinateMin - 0.4;
        f.xMax = out.coordinateMax + 0.6;
        f.yMin = out.valueMin - 5.0;
        f.yMax = out.valueMax + 10.0;
        f.xTitle = ChainLetter(functionOf);
        f.yTitle = SystematicAxisTitle(mode);
    }
    out.labels[2] = SystematicsFormulaLabel(mode, request);
    return out;
}

VersusPlot CrossSectionsVersusChains(int mode, const CrossSectionChainRequest& request, CrossSectionChainModels& models,
                                     const std::function<SystematicValue(const Celement&)>& systematic)
{
    // The plain dBE mode is drawn as dBEsn here, so the names and the starting limit below follow
    // the changed mode. The systematic callback is not told of the change and has to supply the
    // matching values itself.
    if (mode == kSystematicDBE)
        mode = kSystematicDBEsn;
    VersusPlot out;
    // The limit can only fall from here, so the lower end of the dBEsn axis is never above 9.9.
    if (mode == kSystematicDBEsn)
        out.qMin = 9.9;
    CrossSectionChainRequest chainRequest = request;
    chainRequest.twoDimensional = false;
    out.chains = CrossSectionChains(chainRequest, models);
    out.stopped = out.chains.stopped;
    if (out.stopped)
        return out;
    for (const ChainCurve& c : out.chains.curves) {
        VersusCurve v;
        v.name = c.name;
        v.weight = c.weight;
        const int n = c.values.GetNumberOfBins();
        // The grid starts out in chain coordinates, and SetPoint then replaces each x with the
        // systematic value. The coordinate is therefore read from the source curve c, not from v.
        v.values = distribution2(c.values.GetXMin(), c.values.GetXMax(), n, "mb", SystematicName(mode));
        if (c.errors)
            v.errors = *c.errors;
        for (int i = 0; i <= n; ++i) {
            const double coordinate = c.values.GetX(i);
            const int code = NuclideInChain(request.chain.plotType, request.chain.functionOf, c.chainValue,
                                            static_cast<int>(coordinate));
            double sigma = c.values.GetBin(i);
            double q = kMissingValue;
            if (code != kMissingValue && sigma != kMissingValue)
                q = systematic(Celement(code / 1000, code % 1000, code / 1000, 0)).value;
            // A point needs both numbers, so a missing systematic value also removes the cross
            // section.
            if (q == kMissingValue)
                sigma = kMissingValue;
            v.values.SetPoint(i, q, sigma);
            // The curve keeps the unweighted cross section and carries its weight separately,
            // while the limits use the product: 2 mb with weight 0.5 counts as 1 mb. For a missing
            // sigma the product is meaningless, and the test below discards it.
            const double absolute = sigma * c.weight;
            if (sigma != kMissingValue && absolute > kNegligible_mb) {
                out.sigmaMin = std::min(out.sigmaMin, absolute);
                out.sigmaMax = std::max(out.sigmaMax, absolute);
                out.qMin = std::min(out.qMin, q);
                out.qMax = std::max(out.qMax, q);
            }
        }
        out.curves.push_back(std::move(v));
    }
    return out;
}

} // namespace zefo
