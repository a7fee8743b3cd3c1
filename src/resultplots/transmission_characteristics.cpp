#include "resultplots/transmission_characteristics.h"

#include "base/missing_value.h"
#include "beamline/BLOCK.h"
#include "beamline/CalcBlock.h"
#include "nucdata/Celement.h"
#include "nucdata/nuclide_chains.h"
#include "resultplots/cross_section_names.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/fragment_filters.h"
#include "transport/transport_in_force.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace zefo {

std::string QuantityTitle(const CalcBlock& columns, int quantity)
{
    char head[16];
    std::snprintf(head, sizeof head, "[%d] ", quantity);
    if (quantity == kQuantityIsotopeTransmission)
        return head + std::string(kIsotopeTransmissionTitle);
    if (quantity == kQuantityIonTransmission)
        return head + std::string(kIonTransmissionTitle);
    if (quantity < 0 || quantity >= columns.GetCount())
        return head;
    const CalcBlock::Column& c = columns.GetColumn(quantity);
    std::string title = head;
    if (const char* block = c.BlockName())
        title += std::string(block) + " - ";
    return title + c.title;
}

const char* QuantityUnit(int quantity)
{
    switch (quantity) {
    case 0:
    case 1:
    case 3:
        return "pps";
    case 4:
    case 5:
        return "mb";
    case 7:
    case 8:
        return "MeV/u";
    default:
        return "%";
    }
}

double IsotopeTransmissionOverReactions(const CalculatedFragmentStore& store, const Celement& nucleus)
{
    double produced = 0.0, transmitted = 0.0;
    for (const auto& entry : store.fragments) {
        if (!entry || !entry->SameNucleus(nucleus) || entry->GetValueCount() <= Ccalc::kTotalTransmission)
            continue;
        const double rate = entry->GetValue(Ccalc::kProductionRate);
        produced += rate;
        transmitted += rate * entry->GetValue(Ccalc::kTotalTransmission);
    }
    return produced > 0.0 ? 100.0 * transmitted / produced : kMissingValue;
}

const Ccalc* StoredFragmentInForce(const Celement& nucleus, int mode, int mechanism)
{
    Ccalc working(nucleus.GetZ(), nucleus.GetN());
    working.SetChargeStatesFromOptions();
    const int index = FindCalculatedFragment(working, mode, mechanism);
    return index >= 0 ? &CalculatedFragments().Entry(index) : nullptr;
}

TransmissionPlot TransmissionCharacteristicsChains(const TransmissionRequest& request,
                                                   const CalculatedFragmentStore& store,
                                                   const StoredFragmentLookup& lookup,
                                                   const std::function<void(int)>& progress)
{
    TransmissionPlot out;
    const int plotType = request.chain.plotType;
    const int functionOf = request.chain.functionOf;
    const int quantity = request.range[s_plot_range::kMethod];
    const bool anyMechanism = quantity == 2 || quantity == 3;
    const int lookupMode = anyMechanism ? 0 : 3;
    const double factor = request.percent ? 100.0 : 1.0;

    std::vector<int> values;
    ListNuclideRangeMembers({request.range[s_plot_range::kLower], request.range[s_plot_range::kUpper],
                             request.range[s_plot_range::kSelection]},
                            values, 1);
    // Each chain's stretch: the coordinates of the stored fragments on it.
    std::map<int, std::pair<int, int>> stretch;
    for (int v : values)
        stretch[v] = {300, -300};
    for (const auto& entry : store.fragments) {
        if (!entry || !ChargeStatesMatchSettings(*entry))
            continue;
        if (!anyMechanism && entry->GetMechanism() != request.mechanism)
            continue;
        int chainValue = 0, coordinate = 0;
        ChainCoordinates(entry->GetZ(), entry->GetN(), plotType, functionOf, true, chainValue, coordinate);
        const auto it = stretch.find(chainValue);
        if (it == stretch.end())
            continue;
        it->second.first = std::min(it->second.first, coordinate);
        it->second.second = std::max(it->second.second, coordinate);
    }

    int done = 0;
    for (int value : values) {
        if (progress)
            progress(100 * done++ / static_cast<int>(values.size()));
        const auto [first, last] = stretch[value];
        if (first > last)
            continue;
        ChainCurve curve;
        curve.chainValue = value;
        curve.weight = 1.0;
        if (last > first) {
            curve.values = distribution(first, last, last - first, "***", "trans");
        } else {
            curve.values = distribution(first, first + 1.0, 1, "***", "trans");
            curve.values.SetBin(1, kMissingValue);
        }
        char name[64];
        std::snprintf(name, sizeof name, "%s=%d", ChainLetter(plotType), value);
        curve.name = name;
        for (int coordinate = first; coordinate <= last; ++coordinate) {
            const int i = coordinate - first;
            const int code = NuclideInChain(plotType, functionOf, value, coordinate);
            if (code == kMissingValue) {
                curve.values.SetBin(i, kMissingValue);
                continue;
            }
            const Celement nucleus(code / 1000, code % 1000, code / 1000, 0);
            const Ccalc* found = lookup(nucleus, lookupMode);
            if (!found)
                continue;
            double v = 0.0;
            if (quantity == kQuantityIsotopeTransmission)
                v = IsotopeTransmissionOverReactions(store, nucleus);
            else if (quantity >= 0 && quantity < found->GetValueCount())
                v = found->GetValue(quantity) * factor;
            curve.values.SetBin(i, v);
            if (v == kMissingValue)
                continue;
            if (request.twoDimensional) {
                out.map.add(value, coordinate, v);
            } else {
                out.valueMin = std::min(out.valueMin, v);
                out.valueMax = std::max(out.valueMax, v);
                out.coordinateMin = std::min<double>(out.coordinateMin, coordinate);
                out.coordinateMax = std::max<double>(out.coordinateMax, coordinate);
            }
        }
        out.curves.push_back(std::move(curve));
    }

    ChainPlotFrame& f = out.frame;
    const bool rates = quantity <= 5;
    f.yLog = rates;
    if (request.twoDimensional) {
        f = out.map.frame(plotType, functionOf, 0.4, 0.4);
        return out;
    }
    f.scaleMode = 1;
    f.xMin = out.coordinateMin - 0.4;
    f.xMax = out.coordinateMax + 0.4;
    f.yMin = rates ? out.valueMin * 0.5 : out.valueMin - 0.1;
    f.yMax = rates ? out.valueMax * 1.2 : out.valueMax + 0.1;
    if (request.percent && f.yMin < 0.0)
        f.yMin = 0.0;
    // Nothing stored on the chains: an empty frame of ordinary ranges rather than the search's start values.
    if (out.coordinateMin > out.coordinateMax) {
        f.xMin = 0.0;
        f.xMax = 1.0;
        f.yMin = rates ? 0.1 : 0.0;
        f.yMax = rates ? 10.0 : 1.0;
    }
    f.xTitle = ChainLetter(functionOf);
    return out;
}

} // namespace zefo
