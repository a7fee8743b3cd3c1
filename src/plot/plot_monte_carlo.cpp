// The isotope entries of Monte Carlo transmission views, the trajectory histogram, the live cell image
// and the rates box.
#include "beamline/line_in_force.h"
#include "plot/TMyPlot.h"
#include "plot/McLiveRun.h"

#include "base/missing_value.h"
#include "base/number_text.h"
#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/line_positions.h"
#include "montecarlo/MC_TransPlot.h"
#include "numerics/distribution.h"
#include "numerics/distribution2P.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "transport/Ccalc.h"
#include "utilities/MonteCarloIsolPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace zefo {

namespace {

using palette::kBlack;

// The secondary-target mechanisms: their weight is multiplied by the target column's value, the share of the
// beam's production that the secondary target makes of them.
bool isSecondaryTargetMechanism(int mechanism) { return mechanism >= 9 && mechanism <= 11; }

} // namespace

// Must run before AddTransPlot, which refuses entries while the capacity is 0. Earlier entries are
// dropped in any case; a capacity below 1 is handed back as the result and nothing is allocated,
// otherwise the result is 1. The usual sequence is this call, one AddTransPlot per isotope, then
// InitMonteCarloIsotopes.
int TMyPlot::AllocTransPlots(int capacity)
{
    ClearTransPlots();
    if (capacity < 1)
        return capacity;
    mcEntries.reserve(static_cast<std::size_t>(capacity));
    mcCapacity = capacity;
    const double upper = capacity;
    // Bins run from 0 to capacity, and entry i keeps its weight in bin i + 1. With a capacity of 3
    // the entries use bins 1 to 3 and bin 0 is left over.
    mcWeights = std::make_unique<distribution>(0.0, upper, capacity);
    mcSampler = std::make_unique<distribution2P>(capacity);
    mcSumX = std::make_unique<distribution>(0.0, upper, capacity);
    mcSumY = std::make_unique<distribution>(0.0, upper, capacity);
    mcAccepted = std::make_unique<distribution>(0.0, upper, capacity);
    mcGenerated = std::make_unique<distribution>(0.0, upper, capacity);
    return 1;
}

void TMyPlot::ClearTransPlots()
{
    mcEntries.clear();
    mcCounters.Reset();
    // With the capacity at 0, AddTransPlot returns before it can reach the weights released below.
    mcCapacity = 0;
    mcTotalWeight = 0.0;
    mcWeights.reset();
    mcSampler.reset();
    mcSumX.reset();
    mcSumY.reset();
    mcAccepted.reset();
    mcGenerated.reset();
}

// Takes ownership of the entry at once, so it is destroyed on the failure returns as well and the
// caller must not use it after a negative result. Returns the new number of entries, -1 when the
// list is full or -2 for a null entry; a full list is reported first.
int TMyPlot::AddTransPlot(MC_TransPlot* entry, const TransPlotWeighting& weighting)
{
    std::unique_ptr<MC_TransPlot> owned(entry);
    if (GetTransPlotCount() >= mcCapacity)
        return -1;
    if (!owned)
        return -2;
    // The entries share the plot's own counters through this pointer, so they must not outlive the
    // plot.
    owned->counters = &mcCounters;
    Ccalc* fragment = owned->Fragment();
    if (owned->noWeighting || !fragment) {
        owned->windowValues = {1.0, 1.0};
    } else {
        owned->windowValues = {fragment->GetValue(4), fragment->GetValue(5)};
    }
    // Has to come before the weight is computed, which reads the transmission values from this
    // fragment.
    if ((mcMode == 0 || mcMode == 2) && fragment && weighting.recomputeTransmission)
        weighting.recomputeTransmission(*fragment);

    double c = 1.0;
    if (!owned->noWeighting) {
        // A weighted entry without a fragment, or with practically no total transmission, keeps
        // weight 0 but still takes a slot.
        c = 0.0;
        if (fragment) {
            const int f = weighting.firstResultColumn;
            const double total = fragment->GetValue(Ccalc::kTotalTransmission);
            // Guards the division. A rate of 1000, a value of 0.2 in column f + 8 and a total of
            // 0.5 give 1000 * 0.2 / 0.5 = 400; for a secondary target whose column f holds 0.1
            // this becomes 40.
            if (total > 1e-50)
                c = fragment->GetValue(Ccalc::kProductionRate) * fragment->GetValue(f + 8) / total;
            if (isSecondaryTargetMechanism(fragment->GetMechanism()))
                c *= fragment->GetValue(f);
        }
    }
    mcTotalWeight += c;
    const int index = GetTransPlotCount();
    mcWeights->SetBin(index + 1, std::max(c, 0.0));
    // Worked out again at each addition, because the total has grown. A beam intensity of 1e6 over
    // a total weight of 400 gives 2500; the floor keeps a zero total from dividing.
    mcEventNormalisation = weighting.beamIntensity / std::max(mcTotalWeight, 1e-50);
    mcEntries.push_back(std::move(owned));
    return GetTransPlotCount();
}

// Returns the number of entries left, or the complement of the failing index: ~0 is -1 and ~4 is
// -5. A failure is therefore negative even for entry 0, and applying ~ again gives the index back.
int TMyPlot::InitMonteCarloIsotopes(UserHooks& hooks)
{
    const int count = GetTransPlotCount();
    std::vector<int> noRays;
    hooks.progressStart("Isotopes for MC");
    hooks.progressSetPercent(0);
    for (int i = 0; i < count; ++i) {
        if (i % 25 == 0) {
            char text[80];
            std::snprintf(text, sizeof text, "Initialization: %d from %d", i + 1, count);
            hooks.progressMessage(text);
            // With 100 entries, i = 0 shows 1 percent and i = 75 shows 76.
            hooks.progressSetPercent(std::min(100, (i * 100 + 100) / count));
        }
        if ((i + 1) % 50 == 0) {
            char text[120];
            std::snprintf(text, sizeof text,
                          "Initialization %d. Sometimes the Counter is stocked. Do not panic! Check CPU for speed",
                          i + 1);
            hooks.statusText(text);
        }
        const int result = mcEntries[static_cast<std::size_t>(i)]->Prepare();
        // Tested before the general check for negative results, so these two codes drop the entry
        // and do not end the whole initialization.
        if (result == kPrepareNoRaySource || result == kPrepareNoSecondaryRecord) {
            noRays.push_back(i);   // left out below; the view still runs with the others
            continue;
        }
        if (result < 0) {
            char caption[40];
            std::snprintf(caption, sizeof caption, "Error = %d", result);
            hooks.progressStop();
            hooks.messageBox(caption, "MC array initalization error! Please contact to ZEFO++ authors. Sorry",
                             MB_ICONSTOP);
            // Leaves before the removal and the sampler setup below, so entries already noted in
            // noRays are still in the list.
            return ~i;
        }
    }
    // Removal waits until the loop is over, since it renumbers the entries, and comes before the
    // sampler setup, which must see the renumbered weights.
    if (!noRays.empty())
        dropTransPlots(noRays);
    // Without positive weight there is nothing to sample by, and the sampler is left as it was.
    if (mcSampler && mcWeights && mcTotalWeight > 0.0)
        mcSampler->SetupFromBins(2, false, *mcWeights);
    hooks.progressStop();
    return GetTransPlotCount();
}

// The indices must ascend without duplicates, because one cursor walks them along with the
// entries. Removing {1, 3} from five entries leaves the old 0, 2 and 4 with their weights in bins
// 1 to 3; given {3, 1}, the cursor would pass 3 and never match 1.
void TMyPlot::dropTransPlots(const std::vector<int>& indices)
{
    std::vector<double> weights;
    std::vector<std::unique_ptr<MC_TransPlot>> kept;
    std::size_t next = 0;
    for (int i = 0; i < GetTransPlotCount(); ++i) {
        if (next < indices.size() && indices[next] == i) {
            ++next;
            continue;
        }
        // Weights are saved here because the bins are zeroed before being refilled in the new
        // order.
        weights.push_back(mcWeights ? mcWeights->GetBin(i + 1) : 1.0);
        kept.push_back(std::move(mcEntries[static_cast<std::size_t>(i)]));
    }
    mcEntries = std::move(kept);
    const double oldTotal = mcTotalWeight;
    mcTotalWeight = 0.0;
    if (mcWeights) {
        for (int b = 0; b <= mcWeights->GetNumberOfBins(); ++b)   // bins 0..n
            mcWeights->SetBin(b, 0.0);
        for (std::size_t i = 0; i < weights.size(); ++i) {
            mcWeights->SetBin(static_cast<int>(i) + 1, weights[i]);
            mcTotalWeight += weights[i];
        }
    }
    // The beam per event follows the weight that is left.
    if (mcTotalWeight > 0.0)
        mcEventNormalisation *= std::max(oldTotal, 1e-50) / mcTotalWeight;
}

int TMyPlot::InitMonteCarloIsotopes() { return InitMonteCarloIsotopes(Hooks()); }

void TMyPlot::SetTransPlotsFlag(char value)
{
    for (auto& entry : mcEntries)
        entry->rayFileFlag = value;
}

// The index counts from 0, whereas AddTransPlot returns a count, one more than the index of the
// entry just added. The plot keeps ownership of the result; an index out of range gives null.
MC_TransPlot* TMyPlot::GetTransPlot(int index) const
{
    if (index < 0 || index >= GetTransPlotCount())
        return nullptr;
    return mcEntries[static_cast<std::size_t>(index)].get();
}

void TMyPlot::CreateMCHistogram(double lower, double upper, int bins)
{
    // The range has to start above zero: a lower limit of 0 becomes 1e-5.
    if (lower <= 0.0)
        lower = 1e-5;
    mcHistogram = std::make_unique<distribution>(lower, upper, bins, "Env", "m");
}

void TMyPlot::DeleteMCHistogram() { mcHistogram.reset(); }

namespace {

// The smallest (sign 1) or largest (sign -1) defined bin value of the profile; -777 when none.
double envelopeExtreme(const distribution* profile, double sign)
{
    double best = kMissingValue;
    bool found = false;
    if (profile)
        for (int j = 0; j < profile->GetNumberOfBins(); ++j) {
            const double v = profile->GetBin(j);
            if (IsMissing(v))
                continue;
            // Multiplying by the sign lets one comparison serve both searches: with -1, the value
            // 5 replaces 3 because -5 < -3. The found flag is needed because best starts as the
            // missing value, which could otherwise win as a minimum.
            if (!found || sign * v < sign * best)
                best = v;
            found = true;
        }
    return best;
}

} // namespace

double TMyPlot::GetEnvelopeMin() const { return envelopeExtreme(mcHistogram.get(), 1.0); }

double TMyPlot::GetEnvelopeMax() const { return envelopeExtreme(mcHistogram.get(), -1.0); }

// Traces one ray and writes its chosen coordinate along the line into the histogram, bin by bin.
// Returns 1 when the trace was written and 0 when the event was rejected or there was nothing to
// trace.
int TMyPlot::FillMCHistogramEvent(MC_TransPlot* entry, const EnvelopeOptions& options)
{
    if (!mcHistogram || !entry)
        return 0;
    double x = 0.0, y = 0.0;
    // The ray must be transported first; the blocks are then asked for its position and angle at
    // the histogram's points. The end coordinates x and y are not used further.
    const int r = TransportRayThroughBlocks(*entry, x, y);
    // With envelopeShow 0, a ray that the transport reports with a negative result is not drawn;
    // in other modes its path is still traced.
    if (options.envelopeShow == 0 && r < 0)
        return 0;
    if (!entry->stopBlock)
        return 0;
    distribution& h = *mcHistogram;
    const int bins = h.GetNumberOfBins();
    double start = h.GetXMin();
    const double end = BlockDistance(options.targetBlock, entry->stopBlock);
    if (start >= end && options.envelopeShow == 1)
        start = end;
    // The number of bins up to the stop block, held within the histogram: from 0 to 12.7 in steps
    // of 0.5 gives 25, and a stop block before the start gives 0.
    const int k = std::clamp(static_cast<int>((end - start) / h.GetStep()), 0, bins);

    int selection = entry->componentKinds[0];
    // Kind 14 in the first place hands the choice to the second component.
    if (selection == 14)
        selection = entry->componentKinds[1];
    // Values are requested just where the selection or the bore test uses them: 5 combines both
    // positions, 6 both angles, and the bore test needs both positions whatever is selected.
    const bool needX = selection == 0 || selection == 5 || options.useBore;
    const bool needY = selection == 2 || selection == 5 || options.useBore;
    const bool needA = selection == 1 || selection == 6;
    const bool needB = selection == 3 || selection == 6;
    const BeamLine& line = entry->stopBlock->Line();
    for (int j = 0; j < k; ++j) {
        double offset = 0.0;
        BLOCK* block = FindBlockAtPosition(line, h.GetX(j), offset);
        if (!block) {
            // A point that lies in no block is marked missing, which envelopeExtreme then skips.
            h.SetBin(j, kMissingValue);
            continue;
        }
        const double bx = needX ? block->ValueAtPosition(offset, 0) : 0.0;
        const double by = needY ? block->ValueAtPosition(offset, 1) : 0.0;
        const double ba = needA ? block->AngleAtPosition(offset, 0) : 0.0;
        const double bb = needB ? block->AngleAtPosition(offset, 1) : 0.0;
        if (options.useBore) {
            if (IsMissing(bx) || IsMissing(by)) {
                h.SetBin(j, kMissingValue);
                continue;
            }
            // An entry without a transport has no slits to test and counts as inside.
            const bool inside = !entry->Transport() || entry->Transport()->SlitsAccept(*block, bx, by);
            // Rejection can come midway: bins before j already hold this ray's values, so a result
            // of 0 does not mean the histogram is untouched.
            if (!inside && options.envelopeShow == 0 && r >= 0)
                return 0;
        }
        double value = kMissingValue;
        switch (selection) {
        case 0: value = bx; break;
        case 1: value = ba; break;
        case 2: value = by; break;
        case 3: value = bb; break;
        case 5: value = IsMissing(bx) || IsMissing(by) ? kMissingValue : std::hypot(bx, by); break;
        case 6: value = IsMissing(ba) || IsMissing(bb) ? kMissingValue : std::hypot(ba, bb); break;
        default: break;   // the per-block result values are not traced by this transport
        }
        h.SetBin(j, value);
    }
    if (k < bins)
        h.SetBin(k + 1, kMissingValue);
    return 1;
}

void TMyPlot::PaintRates(Canvas& dc, bool showBeamLine)
{
    // Has to come before the totals below are read, so that they include what has been gathered so
    // far.
    mcState.Fold();
    const double C = mcState.CountedTotal();
    const double N = mcState.TriesTotal();

    dc.save();
    dc.setFont(textStyles[2]);
    const int hPrime = dc.textMetrics().height;
    dc.setFont(textStyles[3]);
    const int h = dc.textMetrics().height;
    const int g = 2;
    const int u = axisBox.top - 8 * (kind == kPlotIdentification ? hPrime : h) - 13 * g;

    const bool transmission = kind >= 28 && kind <= 30;
    const bool rateLines = transmission && mcTotalWeight > 0.0 && mcState.tries > 0 && mcSampleByCrossSection == 1;
    // The catcher run adds its fragment rate and survival below the efficiency.
    const bool catcher = kind == 27 && mcIsolPlot != nullptr;
    // Must match the number of calls to line below, or text runs out of the box. The common part
    // has four lines and an efficiency or beam line makes five; the rate adds two and its beam
    // line a third, giving 7 or 8; the catcher has four plus five.
    int lines = 5;
    if (rateLines)
        lines = showBeamLine ? 8 : 7;
    else if (catcher)
        lines = 9;
    dc.setPen({kBlack, 1, PenStyle::Solid});
    dc.setBrush({{192, 192, 192}, BrushStyle::Solid});
    // Starts at 10000, the right end of the plot's own space, so the box stands beside the plot;
    // 10530 below is its middle.
    dc.drawRectangle({10000, u, 11060, u - lines * (h + g)});

    dc.setBackgroundTransparent(true);
    dc.setTextAlign(HAlign::Center, VAlign::Top);
    int y = u - 2;
    // Writes one centred line and moves y down by a line, so the order of the calls is the order
    // in the box.
    const auto line = [&](Color colour, const std::string& text) {
        dc.setTextColor(colour);
        dc.drawText({10530, y}, text);
        y -= h + g;
    };
    line({255, 0, 0}, "SUM");
    line(kBlack, StringPrintf("%.3e", C));
    line({0, 0, 255}, "CPU speed");
    line(kBlack, kind == 28 ? StringPrintf("%.2e pps", mcState.meanRate) : StringPrintf("%.0f pps", mcState.currentRate));
    const Color white{255, 255, 255};
    const Color efficiencyInk{128, 0, 128};   // dark enough to read on the box's grey
    if (kind == kPlotIdentification)
        line(white, StringPrintf("Beam: %5.1e", C * mcEventNormalisation));
    else if (catcher) {
        // The run must come before the three lines that read its efficiency, rate and survival.
        mcIsolPlot->Run();
        line(efficiencyInk, StringPrintf("Eff:%8.3g%%", mcIsolPlot->efficiency));
        line({48, 101, 48}, "Fragment  rate");
        line(kBlack, StringPrintf("%8.3g pps", mcIsolPlot->fragmentRate));
        line({48, 101, 48}, "Survived");
        line(kBlack, StringPrintf("%8.3g %%", mcIsolPlot->survival));
    }
    else if (kind == 26 || kind == 28 || kind == 29 || kind == 30)
        line(efficiencyInk, StringPrintf("Eff:%8.3g%%", 100.0 * C / std::max(N, 1.0)));
    if (rateLines) {
        // Places the rate lines directly under the first five.
        y = u - 2 - 5 * (h + g);
        line({48, 101, 48}, "Rate (pps)");
        // The counted share of the tries times the total weight: 50 counted of 200 tries at a
        // weight of 400 gives 100 pps.
        line({32, 136, 96}, StringPrintf("%.3e", C * mcTotalWeight / std::max(N, 1.0)));
        if (showBeamLine)
            line({48, 64, 95}, StringPrintf("Beam: %5.1e", mcEventNormalisation * N));
    }
    // Restored first, because the hint saves and sets its own drawing state.
    dc.restore();
    PaintRunHint(dc);
    ComputeContourStatistics();
}

void TMyPlot::PaintRunHint(Canvas& dc)
{
    // Once events have been tried the hint disappears, so PaintRates can call this on each
    // painting.
    if (mcState.TriesTotal() > 0.0)
        return;
    // A window opens before its simulation runs: what to do, where the events will be.
    dc.save();
    dc.setBackgroundTransparent(true);
    dc.setFont(textStyles[2]);
    dc.setTextColor({0, 0, 128});
    dc.setTextAlign(HAlign::Center, VAlign::Baseline);
    dc.drawText({(axisBox.left + axisBox.right) / 2, (axisBox.top + axisBox.bottom) / 2}, kPressRunText);
    dc.restore();
}

void TMyPlot::PaintMonteCarloCells(Canvas& dc)
{
    // Before a live run exists there is no image, but the colour scale and the rates box are still
    // painted.
    if (mcRun && mcRun->columns() > 0 && mcRun->rows() > 0) {
        const int s = mcRun->cellSide();
        const int left = axisBox.left + lineWidth;
        const int bottom = axisBox.bottom + lineWidth;
        // A cell covers a square of s plot units, starting one line width inside the frame: 200
        // columns of side 40 span 8000 units. The y axis points up, so the top edge is the bottom
        // plus the rows.
        dc.drawStretchedPixels({left, bottom + mcRun->rows() * s, left + mcRun->columns() * s, bottom},
                               mcRun->columns(), mcRun->rows(), mcRun->image());
    }
    // The scale of the cells' colours stays while the counts rise: its levels follow the largest count.
    PaintZLegend(dc);
    PaintRates(dc);
}

} // namespace zefo
