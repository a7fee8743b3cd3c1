/*
 * Builds the half-life plot of a chain-map request, either as a two-dimensional map or as curves.
 * HalfLifeChart turns the request into rules (labels, value source, cap, chain source), lets
 * BuildChainMap walk the chains with them, and then sets the frame, titles and label lines. The
 * request's difference flag selects between the two half-life lists throughout, and with it
 * whether first or second holds the index in force. Requests start from the defaults or from the
 * words of the plot records, and the two record functions mirror each other word for word.
 */
#include "resultplots/half_life_chart.h"

#include "nucdata/Celement.h"
#include "nucdata/half_lives.h"
#include "nucdata/isotope_database.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/plot_chain_records.h"

#include <cstdio>

namespace zefo {

const std::array<const char*, kHalfLifeDataSets> kPartialHalfLifeLabels = {"Experiment", "Beta decay",
                                                                          "Alpha decay", "Proton decay"};
const std::array<const char*, kHalfLifeDataSets> kCompiledHalfLifeLabels = {
    "Experiment", "Min(Beta,Alpha,Proton)", "Compilation", "Experiment+Notes"};

namespace {

// Words of the plot-type range record that the data-set question uses.
constexpr int kWordDifference = 4, kWordFirst = 5, kWordSecond = 6, kWordOption = 7, kWordFilter = 8,
              kWordBoard = 9;
// Notes of the isotope table fit a cell in at most this many characters.
constexpr std::size_t kNoteWidth = 15;
// The facility chart ends at the heaviest element it can reach.
constexpr double kFacilityHighestZ = 93.0;
// One past the last data set: index 4 cannot collide with the real sets 0 to 3.
constexpr int kAllDataSets = kHalfLifeDataSets;

// The half-life of the nucleus from data set index of the list.
ChainValue halfLife(const Celement& nucleus, int index, bool compiled)
{
    // Only the compiled branch fills the note; a partial half-life leaves it as ChainValue starts
    // it.
    ChainValue v;
    bool fromDatabase = false;
    if (compiled) {
        v.value = HalfLifeOfNucleus(nucleus, index, &v.note, v.error);
        if (v.note.size() > kNoteWidth)
            v.note.resize(kNoteWidth);
        // Source 1 is the minimum over the decay models, so it gets no abundance; the other three
        // sources count as table values.
        fromDatabase = index != 1;
    } else {
        v.value = NuclearHalfLifeOrDecay(nucleus, index, true, v.error);
        fromDatabase = index == kHalfLifeDatabase;
    }
    // A stable nucleus of the table shows its natural abundance.
    if (fromDatabase && v.value >= kStableHalfLife_s)
        v.secondary = LookUpHalfLife(nucleus).abundance;
    return v;
}

} // namespace

ChainMapRequest HalfLifeChartDefaults()
{
    ChainMapRequest r;
    r.chainKind = kChainN;
    r.positionKind = kChainZ;
    r.range = {0, 130, 0};
    r.twoDimensional = true;
    r.difference = true;   // the compilation list
    // Both indices are set although difference makes the chart read only second: first is the
    // choice that applies once the partial list is selected.
    r.first = 0;
    r.second = 2;
    r.option = false;
    r.decayFilter = 0;
    r.externalBoard = true;
    return r;
}

ChainMapRequest ChainMapRequestFromRecords(const s_plot_chain& chain, const s_plot_range& range, int dimension)
{
    ChainMapRequest r;
    r.chainKind = chain.plotType;
    r.positionKind = chain.functionOf;
    r.range = {range[s_plot_range::kLower], range[s_plot_range::kUpper], range[s_plot_range::kSelection]};
    // Only 1 means a map. Any other dimension reads as curves and is stored back as 0.
    r.twoDimensional = dimension == 1;
    r.difference = range[kWordDifference] != 0;
    r.first = range[kWordFirst];
    r.second = range[kWordSecond];
    // This word must be exactly 1, while the words for difference and externalBoard count as set
    // at any non-zero value. A stored 2 therefore reads as false here and goes back as 0.
    r.option = range[kWordOption] == 1;
    r.decayFilter = range[kWordFilter];
    r.externalBoard = range[kWordBoard] != 0;
    return r;
}

void StoreChainMapRequest(const ChainMapRequest& request, s_plot_chain& chain, s_plot_range& range, int& dimension)
{
    // The records are updated in place, so words of the range record that the request does not
    // cover keep their values. Each word written here has to match the one
    // ChainMapRequestFromRecords reads.
    chain.plotType = request.chainKind;
    chain.functionOf = request.positionKind;
    range[s_plot_range::kLower] = request.range.first;
    range[s_plot_range::kUpper] = request.range.last;
    range[s_plot_range::kSelection] = request.range.parity;
    dimension = request.twoDimensional ? 1 : 0;
    range[kWordDifference] = request.difference ? 1 : 0;
    range[kWordFirst] = request.first;
    range[kWordSecond] = request.second;
    range[kWordOption] = request.option ? 1 : 0;
    range[kWordFilter] = request.decayFilter;
    range[kWordBoard] = request.externalBoard ? 1 : 0;
}

std::string HalfLifeChartTitle(const ChainMapRequest& request)
{
    return request.difference ? "T~1/2~ (sec)  (compilation)" : "T~1/2~ (sec)";
}

ChainMapPlot HalfLifeChart(const ChainMapRequest& request, const ChartColourFiles& files, const FacilityRun* facility,
                           const ChainMapProgress& progress, const std::function<void(int)>& chainsFound)
{
    const bool compiled = request.difference;
    // With the defaults (difference set, second = 2) this gives index 2 of the compiled list,
    // labelled "Compilation".
    const int index = compiled ? request.second : request.first;
    const auto& labels = compiled ? kCompiledHalfLifeLabels : kPartialHalfLifeLabels;

    ChainMapRules rules;
    rules.allMode = index == kAllDataSets;
    rules.dataSetCount = kHalfLifeDataSets;
    rules.dataSetLabels.assign(labels.begin(), labels.end());
    // The list choice is captured by value, so the rule does not depend on this function's locals.
    rules.value = [compiled](const Celement& nucleus, int dataSet) { return halfLife(nucleus, dataSet, compiled); };
    rules.chainSource = request.option ? kChainDecayData : kChainStatusGrid;
    rules.skipAbsent = true;
    rules.cap = kStableHalfLife_s;
    // Index 0 is "Experiment" in both lists. Curves of the partial list request its errors
    // whatever the index, those of the compiled list only when all four sets are drawn; maps never
    // do.
    if ((!compiled || rules.allMode) && !request.twoDimensional)
        rules.errorCurves = {0};
    rules.largestBelowStable = false;
    rules.curveDimension = "sec";

    // The chains walk the chosen list's data set.
    ChainMapRequest walked = request;
    // BuildChainMap gets the index in force through first, whichever list it came from. The change
    // is made on a copy because the title and graph kind below still need the caller's request.
    walked.first = index;
    ChainMapPlot plot = BuildChainMap(walked, rules, progress, chainsFound);
    // A stopped plot goes back without title, axes or labels, so callers have to test stopped
    // before showing it.
    if (plot.stopped)
        return plot;

    plot.title = HalfLifeChartTitle(request);
    plot.graphKind = ChainMapGraphKind(request);
    if (plot.map) {
        if (facility)
            plot.yMax = kFacilityHighestZ + 0.4;
        plot.yRangeMode = 2;
        plot.yLog = false;
        plot.xTitle = ChainLongName(request.chainKind);
        plot.yTitle = ChainLongName(request.positionKind);
        plot.units = "sec";
        plot.cellTextMode = true;
        // Only graph kind 35 is given the colour files. The facility chart leaves the ISO file
        // name empty but still passes the isolist file.
        if (plot.graphKind == 35) {
            plot.isoFile = facility ? std::string() : files.isoFile;
            plot.isolistFile = files.isolistFile;
        }
    } else {
        // The axis is logarithmic, so the lower margin is a factor, which keeps a positive minimum
        // positive: 10 becomes 7. The upper margin is a sum: 100 becomes 105.
        plot.yMin = 0.7 * plot.yMin;
        plot.yMax = plot.yMax + 5.0;
        plot.yRangeMode = 1;
        plot.yLog = true;
        plot.curveMode = 4;
        plot.xTitle = ChainShortName(request.positionKind);
        plot.yTitle = "T~1/2~ (sec)";
    }

    if (facility) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "for \"new\" isotopes    ==>    Number of days to run: %.2g;     Minimum number of events: %d",
                      facility->days, facility->events);
        // The facility texts take all three label lines, and the early return keeps the data set
        // and colour file labels from overwriting them.
        plot.labels = {"using DURM rates(v.1.07) based on ",
                       "EPAX 3.1 for Projectile Frgamnetation and the ZEFO$++$ 3EER model for in-flight fission",
                       text};
        return plot;
    }
    // Guards the array access below: an index that is neither 0 to 3 nor 4, such as 5, gives an
    // empty label.
    const bool validIndex = index >= 0 && index < kHalfLifeDataSets;
    plot.labels[0] = DataSetLabel(rules.allMode ? "All methods" : validIndex ? labels[static_cast<std::size_t>(index)] : "",
                                  "", false);
    if (plot.map && plot.graphKind == 35)
        plot.labels[2] = ColourBoardText(files.isoFile, files.isolistFile);
    return plot;
}

} // namespace zefo
