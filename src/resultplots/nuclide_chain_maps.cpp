/*
 * Builds curves or map points of a nuclear quantity along chains of nuclei, and the text labels
 * that go with them. BuildChainMap first lists the chains with the stretch of positions each one
 * spans, then walks every stretch, asks the caller's value function for each nucleus and passes
 * the answer through difference, error, filter and cap steps before storing it. The extremes
 * gathered on the way become the frame of the plot. Nothing is kept between calls, so what one
 * caller does differently from another arrives in the request and the rules.
 */
#include "resultplots/nuclide_chain_maps.h"

#include "nucdata/Celement.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "resultplots/cross_section_names.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zefo {

namespace {

// The array index is the status code itself, so filter value k names entry k - 1: filter 2 reads
// index 1, "Stable". A new name has to go in at the index of its status code.
constexpr const char* kFilterNames[] = {
    "Doesn't exist!",          "Stable",                 "Beta+ decay",          "Beta- decay",
    "Beta+ and Beta- decay",   "Alpha decay",            "Alpha and Beta+ decay", "Alpha and Beta- decay",
    "Proton decay",            "Proton and Beta+ decay", "Proton and Alpha decay", "Spontaneous fission",
    "SF and Beta+ decay",      "SF and Beta- decay",     "SF and Alpha decay",    "Unbound",
    "Unknown",                 "Beta- and Beta-n decay", "Beta+ and Beta+p decay",
};

// Curves of neighbouring chains are shifted by this much so that their points stay apart.
constexpr double kCurveShift = 0.00001;
// Values from here up are stored as usual but, under largestBelowStable, do not count towards the
// upper end of the value range, which they would otherwise stretch by many decades.
constexpr double kStable_s = 1e20;

struct ChainStretch {
    int value = 0;     // chain value
    int dataSet = 0;
    int first = 0;     // first position
    int last = 0;      // the position after the last nucleus
};

} // namespace

int ChainMapGraphKind(const ChainMapRequest& request)
{
    // The external board matters for maps only; with curves the flag is ignored and the kind is 1.
    return !request.twoDimensional ? 1 : request.externalBoard ? 35 : 25;
}

// The chain coordinates are the first five plot types of the cross-section chains.
const char* ChainShortName(int kind) { return kind >= 0 && kind < 5 ? ChainLetter(kind) : ""; }
const char* ChainLongName(int kind) { return kind >= 0 && kind < 5 ? ChainAxisTitle(kind) : ""; }
// The valid range 1..19 matches the 19 names above, and 0 (no filter) falls outside it and yields
// the empty string.
const char* DecayFilterName(int filter) { return filter >= 1 && filter <= 19 ? kFilterNames[filter - 1] : ""; }

std::string DataSetLabel(const std::string& first, const std::string& second, bool difference)
{
    std::string text = "<" + first;
    if (difference)
        text += ">  and  <" + second;
    return text + ">";
}

std::string ChainDescription(const ChainMapRequest& request)
{
    // A range of one value prints as "Z=82", a wider one as "Z=80-84"; snprintf cuts the text at
    // the buffer size instead of running past it.
    char text[64];
    const NuclideRange& r = request.range;
    if (r.first == r.last)
        std::snprintf(text, sizeof text, "%s=%d", ChainShortName(request.chainKind), r.first);
    else
        std::snprintf(text, sizeof text, "%s=%d-%d", ChainShortName(request.chainKind), r.first, r.last);
    std::string description = text;
    if (r.parity == 1)
        description += " odd";
    else if (r.parity == 2)
        description += " even";
    if (request.decayFilter > 0)
        description += std::string(";     decay mode: ") + DecayFilterName(request.decayFilter);
    return description;
}

std::string FileNameOnly(const std::string& path)
{
    // Both separators are looked for, so "a\b/c.txt" gives "c.txt"; a path that ends in a
    // separator gives an empty name.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ColourBoardText(const std::string& isoFile, const std::string& isolistFile)
{
    return "The color scale board is based on \"" + FileNameOnly(isoFile) + "\" & \"" + FileNameOnly(isolistFile) +
           "\" files";
}

// Two passes are made, one to find the stretches and one to read the values. The caller must set
// rules.value, because calling an empty std::function throws. Title, graphKind and labels 0 and 2
// are not filled in here.
ChainMapPlot BuildChainMap(const ChainMapRequest& request, const ChainMapRules& rules,
                           const ChainMapProgress& progress, const std::function<void(int)>& chainsFound)
{
    ChainMapPlot plot;
    plot.map = request.twoDimensional;

    // The chains and the stretch of each that holds nuclei.
    std::vector<ChainStretch> chains;
    // In the all mode every entry repeats the lower chain value and only the data set changes, so
    // request.first is not used. Otherwise the chain value changes and each entry carries
    // request.first.
    if (rules.allMode) {
        for (int k = 0; k < rules.dataSetCount; ++k)
            chains.push_back({request.range.first, k, 0, 0});
    } else {
        std::vector<int> values;
        ListNuclideRangeMembers(request.range, values, 1);
        for (int v : values)
            chains.push_back({v, request.first, 0, 0});
    }
    const int count = static_cast<int>(chains.size());
    for (int i = 0; i < count; ++i) {
        NuclideChain c{request.chainKind, request.positionKind, 0, 0};
        ChainRangeOfKnownNuclides(c, chains[static_cast<std::size_t>(i)].value, rules.chainSource, rules.include15);
        chains[static_cast<std::size_t>(i)].first = c.first;
        chains[static_cast<std::size_t>(i)].last = c.end;
        if (chainsFound)
            chainsFound((i + 1) * 100 / std::max(count, 1));
    }

    const auto wantsErrors = [&rules](int i) {
        return std::find(rules.errorCurves.begin(), rules.errorCurves.end(), i) != rules.errorCurves.end();
    };

    double xLow = 1000.0, xHigh = -1000.0;        // chain values of the map, or positions of the curves
    double yLow = 1e15, yHigh = 0.0;              // positions of the map
    // When stable values are not left out, the upper extreme starts at 1e-45 and therefore stays
    // positive even if no value is.
    double vLow = 1e45, vHigh = rules.largestBelowStable ? -1e45 : 1e-45;
    double sumOfSquares = 0.0;
    int compared = 0;
    if (plot.map) {
        const std::size_t room = static_cast<std::size_t>(rules.mapRoom);
        for (auto* v : {&plot.x, &plot.xHalf, &plot.y, &plot.yHalf, &plot.values, &plot.secondary})
            v->reserve(room);
    }

    for (int i = 0; i < count; ++i) {
        // Asked once before each chain. On a stop the plot goes back as it stands, with the chains
        // finished so far but without frame or label, so stopped must be tested first.
        if (progress && !progress(i * 100 / std::max(count, 1))) {
            plot.stopped = true;
            return plot;
        }
        const ChainStretch& chain = chains[static_cast<std::size_t>(i)];
        const int bins = chain.last > chain.first ? chain.last - chain.first : 0;
        distribution* curve = nullptr;
        distribution* errors = nullptr;
        if (!plot.map) {
            // Curve i is moved by i times the shift: the third curve of chains starting at 100
            // begins at 100.00002. The frame limits below use the unshifted positions.
            plot.curves.emplace_back(chain.first + i * kCurveShift, chain.last + i * kCurveShift, bins, " ",
                                     rules.curveDimension.c_str());
            // This pointer and the one for the errors serve this pass only, since adding the next
            // curve can move the vector's elements.
            curve = &plot.curves.back();
            for (int j = 0; j <= bins; ++j)
                curve->SetBin(j, kMissingValue);
            char legend[200];
            if (rules.allMode)
                std::snprintf(legend, sizeof legend, "%s",
                              chain.dataSet < static_cast<int>(rules.dataSetLabels.size())
                                  ? rules.dataSetLabels[static_cast<std::size_t>(chain.dataSet)].c_str()
                                  : "");
            else
                std::snprintf(legend, sizeof legend, "%s=%d", ChainShortName(request.chainKind), chain.value);
            plot.legends.emplace_back(legend);
            plot.weights.push_back(1.0);
            if (wantsErrors(i)) {
                plot.errorCurves.emplace_back(*curve);
                plot.errorOf.push_back(i);
                errors = &plot.errorCurves.back();
                for (int j = 0; j <= bins; ++j)
                    errors->SetBin(j, 0.0);
            }
        }
        // The end is included although it lies one past the last nucleus, so j can reach bins;
        // this is why the bins were preset for j <= bins as well.
        for (int p = chain.first; p <= chain.last; ++p) {
            const int j = p - chain.first;
            const int code = NuclideInChain(request.chainKind, request.positionKind, chain.value, p);
            if (code == kMissingValue)
                continue;   // the bin stays missing
            // One integer packs two numbers: 82126 splits into 82 and 126.
            const Celement nucleus(code / 1000, code % 1000, 0, 0);
            if (rules.skipAbsent && !request.option) {
                const int status = IsotopeStatus(nucleus);
                if (status == kStatusDoesntexist || status == kStatusUnbound)
                    continue;
            }
            ChainValue v = rules.value(nucleus, chain.dataSet);
            // A nucleus missing from either data set gets no difference and is not counted. The
            // sums are taken before the filter and the cap, so those two do not affect sigma.
            if (rules.subtractSecond && request.difference && v.value != kMissingValue) {
                const ChainValue w = rules.value(nucleus, request.second);
                if (w.value != kMissingValue) {
                    v.value -= w.value;
                    sumOfSquares += v.value * v.value;
                    ++compared;
                } else {
                    v.value = kMissingValue;
                }
            }
            // An unknown error is negative (-777) and is drawn as zero length.
            if (errors && j <= bins)
                errors->SetBin(j, v.value == kMissingValue || v.error < 0.0 ? 0.0 : v.error);
            if (request.decayFilter > 0 && IsotopeStatus(nucleus) != request.decayFilter - 1)
                v.value = kMissingValue;
            if (rules.cap > 0.0 && v.value > rules.cap)
                v.value = rules.cap;
            if (v.value == kMissingValue)
                continue;
            if (plot.map) {
                // A full map skips points instead of leaving the loop, so progress still runs to
                // the last chain; skipped points do not widen the frame.
                if (static_cast<int>(plot.values.size()) >= rules.mapRoom) {
                    plot.mapFull = true;
                    continue;
                }
                plot.x.push_back(chain.value);
                plot.xHalf.push_back(0.5);
                plot.y.push_back(p);
                plot.yHalf.push_back(0.5);
                plot.values.push_back(v.value);
                plot.secondary.push_back(v.secondary);
                plot.names.push_back(std::move(v.note));
                xLow = std::min(xLow, double(chain.value));
                xHigh = std::max(xHigh, double(chain.value));
                yLow = std::min(yLow, double(p));
                yHigh = std::max(yHigh, double(p));
            } else {
                if (j <= bins)
                    curve->SetBin(j, v.value);
                if (!rules.positiveMinimum || v.value > 0.0)
                    vLow = std::min(vLow, v.value);
                if (!rules.largestBelowStable || v.value < kStable_s)
                    vHigh = std::max(vHigh, v.value);
                xLow = std::min(xLow, double(p));
                xHigh = std::max(xHigh, double(p));
            }
        }
    }
    // The divisor is one less than the count, but at least 1: differences 3 and 4 give sqrt(25 /
    // 1) = 5, and a single difference gives its own size.
    if (compared > 0)
        plot.sigma = std::sqrt(sumOfSquares / (compared < 2 ? 1 : compared - 1));
    plot.compared = compared;

    if (rules.minimumFloor > 0.0)
        vLow = std::max(vLow, rules.minimumFloor);
    // Chains 80 to 84 give a frame from 79.6 to 84.4. If no value was kept, the starting extremes
    // remain and xMin ends up above xMax.
    plot.xMin = xLow - 0.4;
    plot.xMax = xHigh + 0.4;
    if (plot.map) {
        plot.yMin = yLow - 0.4;
        plot.yMax = yHigh + 0.4;
    } else {
        plot.yMin = vLow;   // the callers widen the value range by their own rule
        plot.yMax = vHigh;
    }
    plot.labels[1] = ChainDescription(request);
    return plot;
}

} // namespace zefo
