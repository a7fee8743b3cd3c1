/*
 * Builds the plots of nuclear properties along chains of nuclides, as a map or as curves.
 * PropertyDataSetList fixes the order of the data sets, and the index in that order is what the
 * request, the labels and the value rule all share. PropertyChains adjusts a copy of the request,
 * hands BuildChainMap a rule that fetches one value, and then adds titles, axes, scale and notes
 * to the plot that comes back. The property kind selects the title and the footnote, so the title
 * table and the footnote cases must keep the same numbering.
 */
#include "resultplots/property_chains.h"

#include "base/file_support.h"
#include "nucdata/Celement.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclear_properties.h"

#include <cstdio>

namespace zefo {

namespace {

// One past the last data set index; a request whose first set is this or higher means all sets
// together.
constexpr int kAllDataSets = kPropertyDataSets;
constexpr int kTableCodes = 1000;   // codes below name a table

// Indexed directly by property kind, 0 to 30. The EMPTY entry holds place 7, so that the later
// titles keep their numbers; PropertyFootnote uses the same ones, for example 16 for D~ n~.
constexpr const char* kTitles[31] = {
    "S~1n~", "S~2n~", "S~1p~", "S~2p~", "Q~alpha~", "Beta- decay", "Beta+ decay", "EMPTY", "Mass Excess",
    "Binding Energy", "Binding Energy per A", "S~ d~", "S~3He~", "S~ t~", "\"Stability\"  plot",
    "\"Separation energies minimum\"  plot", "D~ n~", "D~ no~", "D~ ne~", "D~ na~", "D~ nb~", "D~ p~", "D~ po~",
    "D~ pe~", "D~ pa~", "D~ pb~ ", "D~ nb~ + D~ pb~", "P~ n (3)~", "P~ p (3)~", "P~ d (3)~", "P~ n (4)~",
};

// The odd-even staggering filters follow the three-point mass differences of
// Phys. Rev. Lett. 81 (1998) 3599.
constexpr const char* kCredit = "   (three-point filters: W.Satula et al., PRL 81(1998)3599)";
constexpr const char* kThreePointReference = ";   CPC 2012, 36(12): 1603";

// The index is not checked here, so it must be 0, 1 or 2.
std::string formulaLabel(int index)
{
    static constexpr const char* kFormulas[3] = {"0 - Liquid Drop Model (regular)",
                                                 "1 - W.D.Zevoz & W.J.Didaridod, Nucl.Phys. 81(1966)1",
                                                 "2 - LDM#1 + shell corrections (K.V.)"};
    return std::string("Calculation: ") + kFormulas[index];
}

} // namespace

// The order of the list matters: the two tables come first, at indices 0 and 1, and the three
// calculations follow. PropertyChains depends on this when it decides which curves carry errors.
std::array<PropertyDataSet, kPropertyDataSets> PropertyDataSetList(const PropertyDataSources& sources,
                                                                   bool extrapolate)
{
    std::string userName = FileNameOnly(sources.userMassFile);
    RemoveExtension(userName);
    std::array<PropertyDataSet, kPropertyDataSets> sets = {{
        {100, "Database: AME2020 (database)"},
        {200, "Database: User's ME file (" + userName + ")"},
        {100000, formulaLabel(0)},
        {100001, formulaLabel(1)},
        {100002, formulaLabel(2)},
    }};
    // Extrapolation applies to the two tables alone. With formula index 2 their codes become 102
    // and 202 and their labels end in " + LDM2"; both codes stay below kTableCodes, so they still
    // count as tables.
    if (extrapolate) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, " + LDM%d", sources.formulaIndex);
        for (int i = 0; i < 2; ++i) {
            sets[static_cast<std::size_t>(i)].code += sources.formulaIndex;
            sets[static_cast<std::size_t>(i)].label += suffix;
        }
    }
    return sets;
}

// A kind outside the table gives an empty title instead of reading past its end.
const char* PropertyMapTitle(int kind) { return kind >= 0 && kind <= 30 ? kTitles[kind] : ""; }

// Gives the defining formula or the origin of a derived quantity. Kinds without a case, such as
// the plain separation energies, give an empty string, which PropertyChains takes as leave to show
// its own notes.
std::string PropertyFootnote(int kind)
{
    switch (kind) {
    case 16:
    case 17: return std::string("D~ n~ (Z,N) =  (-1)$N$ [ S~n~ (Z,N) - S~n~ (Z,N+1) ];") + kCredit;
    case 19: return std::string("D~ na~ (Z,N-even) =  0.5* [ D~ne~ (Z,N) + D~no~ (Z,N-1) ];") + kCredit;
    case 20: return std::string("D~ nb~ (Z,N-even) =  0.5* [ D~ne~ (Z,N) - D~no~ (Z,N-1) ];") + kCredit;
    case 21:
    case 22: return std::string("D~ p~ (Z,N) =  (-1)$P$ [ S~p~ (Z,N) - S~p~ (Z+1,N) ];") + kCredit;
    case 24: return std::string("D~ pa~ (Z-even,N) =  0.5* [ D~pe~ (Z,N) + D~po~ (Z-1,N) ];") + kCredit;
    case 25: return std::string("D~ pb~ (Z-even,N) =  0.5* [ D~pe~ (Z,N) - D~po~ (Z-1,N) ];") + kCredit;
    case 26: return std::string("D~ nb~ (Z-even,N-even)  +  D~ pb~ (Z-even,N-even);") + kCredit;
    case 27:
        return std::string("P~ n (3)~ (Z,N)  = 0.25* (-1)$N+1$ [ S~n~ (Z,N+1) - 2S~n~ (Z,N) + S~n~ (Z,N-1) ]") +
               kThreePointReference;
    case 28:
        return std::string("P~ p (3)~ (Z,N)  = 0.25* (-1)$Z+1$ [ S~p~ (Z+1,N) - 2S~p~ (Z,N) + S~p~ (Z-1,N) ]") +
               kThreePointReference;
    case 29:
        return std::string(
                   "P~ p (3)~ (Z,N)  = 0.25* (-1)$Z+1$ [ S~d~ (Z+1,N+1) - 2S~p~ (Z,N) + S~p~ (Z-1,N-1) ]") +
               kThreePointReference;
    case 30:
        return std::string("P~ n (4)~ (Z,N)  = 0.25* (-1)$N+1$ [ - M(N+1,Z) + 3M(N,Z) - 3M(N-1,Z) + M(N-2,Z)  ]") +
               kThreePointReference;
    case 14:
        return "Reduced value based on from S~1n~, S~2n~, S~1p~, S~2p~, Barrier~ Fission~ -1     $(see v.9.8.113 "
               "documentation)$";
    case 15:
        return "Minimum of separation energies (S~1n~, S~2n~, S~1p~, S~2p~, Barrier~ Fission~ -1    $(see v.9.8.113 "
               "documentation)$";
    default: return "";
    }
}

// PropertyChains passes its adjusted request, so the suffix does not appear when all sets are
// drawn, even if the caller asked for a difference.
std::string PropertyChainsTitle(int kind, const ChainMapRequest& request)
{
    std::string title = PropertyMapTitle(kind);
    if (request.difference)
        title += "  (difference between models)";
    return title;
}

ChainMapPlot PropertyChains(int kind, const ChainMapRequest& request, const PropertyDataSources& sources,
                            const ChainMapProgress& progress)
{
    const bool extrapolate = request.option;
    const auto sets = PropertyDataSetList(sources, extrapolate);
    // The caller's request is const, so the corrections below go into a copy; from here on r is
    // the one to use.
    ChainMapRequest r = request;
    const bool all = r.first >= kAllDataSets;
    if (all) {
        // Any higher number is brought down to the one value that stands for all sets, and the
        // difference is switched off because no single pair of sets is chosen.
        r.first = kAllDataSets;
        r.difference = false;
    }
    // Errors belong to curves that show a table. First set 1 without a difference has them, first
    // set 2 does not; maps and differences go without, while all sets together have them on the
    // table curves.
    const bool errorMode = !r.difference && (r.first <= 1 || all) && !r.twoDimensional;

    ChainMapRules rules;
    rules.allMode = all;
    rules.dataSetCount = kPropertyDataSets;
    for (const PropertyDataSet& s : sets)
        rules.dataSetLabels.push_back(s.label);
    rules.subtractSecond = true;
    // The rule holds a reference to the local list of sets, so it must not be kept or called after
    // PropertyChains returns. An index outside the list gives a default ChainValue.
    rules.value = [&sets, kind, extrapolate](const Celement& nucleus, int index) {
        ChainValue v;
        if (index < 0 || index >= kPropertyDataSets)
            return v;
        const int code = sets[static_cast<std::size_t>(index)].code;
        // A table is asked first with the last argument true. If the value is missing and
        // extrapolation is on, the same code is asked again with false: with formula index 1, code
        // 101 is tried both ways. Calculations, from 100000 up, are asked once, with false.
        v.value = NuclearProperty(nucleus, kind, v.error, code, code < kTableCodes);
        if (v.value == kMissingValue && code < kTableCodes && extrapolate)
            v.value = NuclearProperty(nucleus, kind, v.error, code, false);
        return v;
    };
    if (errorMode) {
        if (all) {
            // With all sets drawn, each curve is a data set, and 0 and 1 are the two tables.
            rules.errorCurves = {0, 1};
        } else {
            // With one set, each curve is a member of the nuclide range, all drawn from the same
            // table, so every one of them is listed.
            const int n = CountNuclideRangeMembers(r.range);
            for (int i = 0; i < n; ++i)
                rules.errorCurves.push_back(i);
        }
    }

    ChainMapPlot plot = BuildChainMap(r, rules, progress);
    // A stopped build goes back as it is, without title, units or labels, so the caller has to
    // test stopped before using them.
    if (plot.stopped)
        return plot;
    plot.title = PropertyChainsTitle(kind, r);
    plot.graphKind = ChainMapGraphKind(r);
    if (plot.map) {
        // The two files are filled in before ColourBoardText reads them further down; for other
        // graph kinds the plot keeps what BuildChainMap left there.
        if (plot.graphKind == 35) {
            plot.isoFile = sources.files.isoFile;
            plot.isolistFile = sources.files.isolistFile;
        }
        plot.yRangeMode = 2;
        plot.positiveOnly = false;   // energies of either sign share the scale
        plot.xTitle = ChainLongName(r.chainKind);
        plot.yTitle = ChainLongName(r.positionKind);
    } else {
        // Leaves 5 MeV free at either end of the curves: a range of -3 to 12 becomes -8 to 17.
        plot.yMin -= 5.0;
        plot.yMax += 5.0;
        plot.yRangeMode = 1;
        plot.curveMode = 0;
        plot.xTitle = ChainShortName(r.positionKind);
        plot.yTitle = std::string(PropertyMapTitle(kind)) + ", MeV";
    }
    plot.units = "MeV";

    // An index outside the list gives an empty label, so a second set that is not in the list does
    // no harm.
    const auto label = [&sets](int i) {
        return i >= 0 && i < kPropertyDataSets ? sets[static_cast<std::size_t>(i)].label : std::string();
    };
    plot.labels[0] = DataSetLabel(all ? "All methods" : label(r.first), label(r.second), r.difference);
    std::string notes;
    if (plot.map && r.externalBoard)
        notes = ColourBoardText(plot.isoFile, plot.isolistFile);
    // Without a positive sigma there is no comparison to report. The separator is added only when
    // the colour board's text already stands in front.
    if (plot.sigma > 0.0) {
        char text[64];
        std::snprintf(text, sizeof text, "sigma=%.3f     Npoints=%d", plot.sigma, plot.compared);
        notes += (notes.empty() ? "" : ";   ") + std::string(text);
    }
    const std::string footnote = PropertyFootnote(kind);
    // A footnote takes the place of the notes: kind 16 shows its formula, while kind 0 has none
    // and shows the colour board and sigma text.
    plot.labels[2] = footnote.empty() ? notes : footnote;
    return plot;
}

} // namespace zefo
