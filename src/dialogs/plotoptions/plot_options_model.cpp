/*
 * Loads pending copies of the plot options, offers the beam line's blocks as choice lists and
 * writes the outcome back. The constructor copies the options first, walks the line twice to fill
 * the lists, and turns each stored reference into a selected entry. The dialog edits the public
 * members, and Store turns the selections back into references. The yield gate is stored as a
 * position in its list, the other lists by letter and number.
 */
#include "dialogs/plotoptions/plot_options_model.h"

#include "base/number_text.h"
#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "options/options_in_force.h"

#include <algorithm>
#include <cstdlib>

namespace zefo {

namespace {

// The option group that holds [Resolution] and [Plots].
constexpr int kPlotOptionsGroup = 1;

std::string blockReference(const BLOCK& block)
{
    return StringPrintf("%c%d", block.GetLetter(), block.IndexAmongKind(nullptr));
}

void add(BlockChoiceList& list, const BLOCK& block)
{
    list.entries.push_back({&block, block.GetName(), blockReference(block)});
}

} // namespace

void BlockChoiceList::SelectReference(const std::string& reference)
{
    // The comparison is exact and the first match wins. With no match the first entry stays
    // selected, so Store then writes its reference in place of the unmatched one.
    selected = entries.empty() ? -1 : 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].reference == reference) {
            selected = static_cast<int>(i);
            return;
        }
    }
}

std::string BlockChoiceList::SelectedReference(const std::string& fallback) const
{
    if (selected < 0 || selected >= static_cast<int>(entries.size()))
        return fallback;
    return entries[static_cast<std::size_t>(selected)].reference;
}

int CompressionIndex(int transform)
{
    const auto* found = std::find(kDistributionCompressions.begin(), kDistributionCompressions.end(), transform);
    // A stored 8 gives entry 3; 3 is not in the table and gives entry 1, which stands for 2.
    return found == kDistributionCompressions.end() ? 1 : static_cast<int>(found - kDistributionCompressions.begin());
}

int CompressionOfIndex(int index)
{
    return kDistributionCompressions[static_cast<std::size_t>(std::clamp(index, 0, 4))];
}

// Store adds 1 again: a stored 0 becomes entry 0 and goes back as 1, a stored 45 becomes entry 29
// and goes back as 30.
int PixelSizeIndex(int pixels) { return std::clamp(pixels, 1, kMaxEventPixels) - 1; }

// An empty yield-gate list has position -1 and gives "A-1", which YieldGatePosition reads back as
// -1.
std::string YieldGateReference(int position) { return StringPrintf("A%d", position); }

int YieldGatePosition(const std::string& reference)
{
    if (reference.size() < 2 || (reference[0] != 'A' && reference[0] != 'a'))
        return -1;
    char* end = nullptr;
    const long k = std::strtol(reference.c_str() + 1, &end, 10);
    // Text after the digits is ignored, so "A3x" gives 3, while "Ax" and "A-2" give -1.
    return end == reference.c_str() + 1 || k < 0 ? -1 : static_cast<int>(k);
}

// The constructor and Store both loop over this table, so a list is selected from and written to
// the same reference; a further detector needs its row here.
const std::array<PlotOptionsModel::DetectorList, 6> PlotOptionsModel::kDetectorLists{{
    {&PlotOptionsModel::xDetector, &s_plot_detectors::x},
    {&PlotOptionsModel::x2Detector, &s_plot_detectors::x2},
    {&PlotOptionsModel::yDetector, &s_plot_detectors::y},
    {&PlotOptionsModel::dEDetector, &s_plot_detectors::dE},
    {&PlotOptionsModel::dE2Detector, &s_plot_detectors::dE2},
    {&PlotOptionsModel::tkeDetector, &s_plot_detectors::tke},
}};

PlotOptionsModel::PlotOptionsModel(const Options& options, const BeamLine& line)
    : detectors(options.plotDetectors), resolution(options.resolution)
{
    const s_option& o = options.option;
    chargeStates = o.Plots_ChargeStates;
    reactions = o.Plots_Reaction;
    plotScope = o.plotScope;
    distributionCount = o.Plots_N_distributions;
    tofShift_ns = o.tofOffset_ns;
    compressionIndex = CompressionIndex(options.values.Plots_MCtransform);
    pixelIndex = PixelSizeIndex(options.values.Plots_MCpixel);
    pixelTransIndex = PixelSizeIndex(options.values.Plots_MCpixelTrans);
    printElements = o.Plots_Print_Output_for_elements;
    turnYTitle = o.Plots_Turn_Y_title;
    turnScreenYTitle = o.Plots_Turn_SCREEN_Y_title;
    chargeStatesSelectable = o.Display_ChargeState == 1;

    // Behind the stripper: the yield gate and the dispersive blocks.
    if (const BLOCK* stripper = line.StripperAsBlock()) {
        // Fitting constraints are no place of the beam: the result plots pass over them when they look
        // up the yield gate, and they disperse nothing.
        for (const BLOCK* b = NextEnabledBlockSkipFit(stripper); b; b = NextEnabledBlockSkipFit(b)) {
            // Each block the walk yields must be added, since its position here is the number
            // stored after the "A"; leaving one out would shift the gates behind it.
            add(yieldGate, *b);
            if (b->IsOptic()) {
                add(brhoPlot, *b);
                add(wedgePlot, *b);
            }
        }
    }
    const int gate = YieldGatePosition(detectors.conditionBlock);
    // A text of another form gives -1 and so selects the first block; a position past the end
    // selects the last. The empty list is tested first because std::clamp needs an upper bound not
    // below the lower one.
    yieldGate.selected = yieldGate.empty() ? -1 : std::clamp(gate, 0, static_cast<int>(yieldGate.entries.size()) - 1);
    brhoPlot.SelectReference(detectors.brhoPlot);
    wedgePlot.SelectReference(detectors.wedgePlot);

    // The whole line (the first block even when disabled): times of flight and detectors.
    const BLOCK* stripper = line.StripperAsBlock();
    for (const BLOCK* b = line.head(); b; b = NextEnabledBlock(b)) {
        // Without a stripper the pointer is null and excludes no block.
        if (b->IsMatter() && b != stripper) {
            add(tofStart, *b);
            add(tofStop, *b);
        }
        if (b->GetKind() == blockkind::kMaterial || b->GetKind() == blockkind::kFaradayCup)
            for (const DetectorList& d : kDetectorLists)
                add(this->*d.list, *b);
    }
    tofStart.SelectReference(detectors.tofStart);
    tofStop.SelectReference(detectors.tofStop);
    for (const DetectorList& d : kDetectorLists)
        (this->*d.list).SelectReference(detectors.*d.reference);
}

void PlotOptionsModel::Store(Options& options) const
{
    s_plot_detectors stored = detectors;
    stored.conditionBlock = YieldGateReference(yieldGate.selected);
    // The fallback is the reference copied from detectors, so an empty list leaves it as it was.
    stored.brhoPlot = brhoPlot.SelectedReference(stored.brhoPlot);
    stored.wedgePlot = wedgePlot.SelectedReference(stored.wedgePlot);
    stored.tofStart = tofStart.SelectedReference(stored.tofStart);
    stored.tofStop = tofStop.SelectedReference(stored.tofStop);
    // Both come from the same list in line order: a start further down the line than the stop is swapped.
    if (tofStart.selected >= 0 && tofStop.selected >= 0 && tofStart.selected > tofStop.selected)
        std::swap(stored.tofStart, stored.tofStop);
    for (const DetectorList& d : kDetectorLists)
        stored.*d.reference = (this->*d.list).SelectedReference(stored.*d.reference);
    options.plotDetectors = stored;
    options.resolution = resolution;

    s_option& o = options.option;
    o.Plots_ChargeStates = chargeStates;
    o.Plots_Reaction = reactions;
    o.plotScope = plotScope;
    o.Plots_N_distributions = distributionCount;
    o.tofOffset_ns = tofShift_ns;
    o.Plots_Print_Output_for_elements = printElements;
    o.Plots_Turn_Y_title = turnYTitle;
    o.Plots_Turn_SCREEN_Y_title = turnScreenYTitle;
    options.values.Plots_MCtransform = CompressionOfIndex(compressionIndex);
    // The entry is not clamped here, unlike the compression: the dialog must keep it within 0 to
    // 29.
    options.values.Plots_MCpixel = pixelIndex + 1;
    options.values.Plots_MCpixelTrans = pixelTransIndex + 1;
    // Without makeDefault the options in memory change all the same; only the mark is left out.
    if (makeDefault)
        MarkOptionGroupChanged(options, kPlotOptionsGroup);
}

} // namespace zefo
