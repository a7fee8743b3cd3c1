#include "calculators/decay_channel_plot.h"

#include "base/missing_value.h"
#include "nucdata/Celement.h"
#include "reactions/evaporation/decay_widths.h"
#include "reactions/prefragment/AbraAbla.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"

#include <algorithm>

namespace zefo {

namespace {

constexpr int kDecayPlotInitialChannel = 10;

bool decayPlotChannelValid(int channel) { return channel >= 0 && channel <= kDecayPlotInitialChannel; }

// What came in through the channel: a feed, or for the initial channel the initial population.
double decayPlotIncoming(const AbraAbla& a, int channel)
{
    return channel == kDecayPlotInitialChannel ? a.initialCS : a.parentCS[channel];
}

// The part of it below the residue threshold, which stays in the nucleus.
double decayPlotToResidue(const AbraAbla& a, int channel)
{
    return channel == kDecayPlotInitialChannel ? a.initialToResidue : a.parentToResidue[channel];
}

} // namespace

double DecayChannelOutgoingTotal(const AbraAbla& nucleus)
{
    double sum = 0.0;
    for (int k = 0; k <= kChannelBreakup; ++k)
        sum += nucleus.daughterCS[k];
    return sum;
}

double DecayChannelQuantity(const AbraAbla& a, int channel, int quantity)
{
    if (!decayPlotChannelValid(channel))
        return 0.0;
    switch (quantity) {
    case 0:
        return decayPlotIncoming(a, channel);
    case 1:
        return decayPlotToResidue(a, channel);
    case 2:
        return std::max(decayPlotIncoming(a, channel) - decayPlotToResidue(a, channel), 0.0);
    case 3:
        // The initial channel has no outgoing flow of its own.
        return channel == kDecayPlotInitialChannel ? 0.0 : a.daughterCS[channel];
    default:
        return 0.0;
    }
}

double DecayChannelReference(const AbraAbla& a, int channel, int reference)
{
    switch (reference) {
    case 0:
        return DecayChannelQuantity(a, channel, 0);
    case 1:
        return a.initialCS + a.fedCS;
    case 2:
        return a.residualCS;
    case 3:
        return DecayChannelOutgoingTotal(a);
    default:
        return 0.0;
    }
}

EvaporationChart BuildDecayChannelPlot(const ManagementAbrationAblation& engine, const s_decay_channel_choice& choice,
                                       const std::string& description, const Celement& initial,
                                       const std::function<void(int)>& progress)
{
    EvaporationChart chart;
    chart.title = description;
    const bool ratio = choice.mode == 1;
    chart.unit = ratio ? " " : "mb";
    chart.initialN = initial.GetN();
    chart.initialZ = initial.GetZ();
    chart.Zlow = initial.GetZ() - 1.0;
    chart.Zhigh = initial.GetZ() + 1.0;
    chart.Nlow = initial.GetN() - 1.0;
    chart.Nhigh = initial.GetN() + 1.0;
    const int total = std::max(engine.count, 1);
    chart.x.reserve(static_cast<std::size_t>(total));
    chart.y.reserve(static_cast<std::size_t>(total));
    chart.value.reserve(static_cast<std::size_t>(total));
    int index = 0;
    for (const AbraAbla* a = engine.head(); a; a = a->next, ++index) {
        if (progress)
            progress(index * 100 / total);
        double value = DecayChannelQuantity(*a, choice.channel, choice.quantity);
        if (ratio) {
            // A reference of 0 would give an infinite or undefined ratio: the nucleus is left out instead.
            const double reference = DecayChannelReference(*a, choice.channel, choice.reference);
            value = reference >= kDecayChannelSmallestReference ? value / reference : kMissingValue;
        }
        chart.Add(a->GetN(), a->GetZ(), value);
    }
    return chart;
}

} // namespace zefo
