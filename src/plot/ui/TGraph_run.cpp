// Run control of the simulation windows: start, pause and continue.
#include "options/options_in_force.h"
#include "plot/ui/TGraph.h"

#include "base/made_on_first_use.h"
#include "base/missing_value.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "nucdata/Cproj.h"
#include "numerics/MonteCarloPlot.h"
#include "options/Options.h"
#include "plot/IdentificationModel.h"
#include "plot/TMyPlot.h"
#include "plot/identification_window.h"
#include "plot/ui/TGraphTool.h"
#include "reactions/fission/MonteCarloFissionPlot.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/ObmenStruct.h"
#include "transport/block_rates.h"
#include "transport/transport_in_force.h"

#include <algorithm>

namespace zefo {

namespace {

constexpr int kCmZScaleButton = 12061;
constexpr int kCmExportButton = 12071;
constexpr int kCmEllipseSigmasButton = 12067;
constexpr int kCmFillCirclesButton = 12035;

// Its unit per mg/cm2 of the range detector's material (a detector without thickness counts as 1 unit).
double rangeUnitFactor(BLOCK* detector)
{
    if (!detector || !detector->IsMatter())
        return 1.0;
    Ctarget unit(static_cast<BLOCK_Compound*>(detector)->Material());
    if (unit.GetThicknessUnit3() < 1e-8)
        unit.SetThicknessInCurrentUnit(1.0);
    return unit.GetThicknessUnit3() > 0.0 ? unit.ThicknessInUnit(unit.UnitIndex() | 2) / unit.GetThicknessUnit3() : 1.0;
}

// The sampler's ranges keep negative values only for positions and the A - nQ quantities.
bool startsAtZero(int q)
{
    return !(q == kIdentX || q == kIdentX2 || q == kIdentY || q == kIdentAminus2Q || q == kIdentAminus3Q);
}

} // namespace

void TGraph::CmRun()
{
    if (toolBox) {
        for (const int id : {kCmExportButton, kCmProjection, kCmContour})
            toolBox->EnableButton(id, true);
        if (kind != 28 && kind != 30)
            toolBox->EnableButton(kCmZScaleButton, false);
    }
    if (plots.empty())
        return;
    TMyPlot& first = *plots.front();
    switch (kind) {
    case 26:
        if (toolBox)
            toolBox->hide();
        if (const MonteCarloFissionPlot* source = first.mcFissionPlot)
            first.SetFrame(0, 1000, 900, 0, 2, source->xMin, source->xMax, source->yMin, source->yMax, false,
                           false, false);
        break;
    case 27:
    case 28:
    case 29:
    case 30:
        if (toolBox)
            toolBox->hide();
        break;
    case kGraphIdentification:
        // From here on the cells count the events drawn, no longer the peaks' rates.
        first.zLegendUnit = "events";
        BuildIdentificationEvents();
        break;
    default:
        break;
    }
}

bool TGraph::BuildIdentificationEvents()
{
    if (plots.empty() || !m_setup || !m_setup->line || !physLine.plotBlocks[0])
        return false;
    BeamLine& line = *m_setup->line;
    s_option& option = m_options.option;
    const int keptMechanism = option.Mechanism_Reaction;
    StartProgress();
    if (toolBox) {
        toolBox->EnableButton(kCmEllipseSigmasButton, false);
        toolBox->EnableButton(kCmFillCirclesButton, false);
    }

    IdentificationSettings settings;
    settings.xQuantity = xQuantity;
    settings.yQuantity = yQuantity;
    settings.blocks = physLine;
    const IdentificationAxes axes{xQuantity, yQuantity};
    if (axes.UsesQuantity(kIdentRange))
        settings.rangeUnitFactor = rangeUnitFactor(physLine.tkeDetector);
    settings.rfMode = axes.UsesQuantity(kIdentTOF) && m_options.plotDetectors.AcquisitionStart == 1;
    settings.turns = settings.rfMode ? std::max(m_options.plotDetectors.HFdiviser, 1) : 1;
    const Cproj* beam = line.Beam();
    settings.rfPeriod_ns = 1000.0 / std::max(beam ? beam->GetRFFrequency() : 0.0, 1e-6);
    settings.rfShift_ns = option.tofOffset_ns;
    settings.bunchSigma_ns = (beam ? beam->GetBunchSpread() : 0.0) * 0.42372881355932207;   // FWHM / 2.36

    CalculatedFragmentStore& store = MadeOnFirstUse(m_state.fragmentStore);
    const int fragments = static_cast<int>(store.fragments.size());
    BlockRateContext context{store, line, beam ? beam->GetPps() : 0.0, option.Mechanism_Reaction,
                             m_state.workFragment.get()};
    BLOCK* rateBlock = physLine.plotBlocks[0];
    double summedRate = 0.0;
    std::vector<double> rates(static_cast<std::size_t>(fragments), 0.0);
    for (int i = 0; i < fragments; ++i) {
        rates[static_cast<std::size_t>(i)] = FragmentRateAtBlock(context, rateBlock, i, false);
        summedRate += rates[static_cast<std::size_t>(i)];
    }
    std::vector<IdentificationModel::PeakRates> peakRates;
    TMyPlot& first = *plots.front();
    for (const PlotPeak& peak : first.peaks)
        peakRates.push_back({peak.rate, peak.isomerRate, peak.totalRate});
    // The fragments the peaks show: the current mechanism's unless reactions are shown apart, and only the
    // selected fragment's charge states when the plot selects.
    const Creglage* chosen = first.fragmentSelection ? m_setup->secondFragment.get() : nullptr;
    const auto selected = [&](int i) {
        const Ccalc& f = store.Entry(i);
        return (option.Plots_Reaction != 0 || f.GetMechanism() == keptMechanism) &&
               (!chosen || f.SameChargeStateTable(*chosen, 0));
    };

    IdentificationModel model(line, settings);
    const auto items =
        model.Items(fragments, selected, [&rates](int i) { return rates[static_cast<std::size_t>(i)]; }, peakRates);
    bool stopped = false;
    mcPlot = model.Build(
        items, [&store](int i) -> Ccalc& { return store.Entry(i); },
        [&option, keptMechanism](Ccalc& fragment, ObmenStruct& exchange) {
            option.Mechanism_Reaction = std::max(fragment.GetMechanism(), 0);
            TransportFragment(fragment, &exchange, nullptr, 0, 0, 1);
            option.Mechanism_Reaction = keptMechanism;
            return true;
        },
        [this, &stopped](int percent) {
            SetProgress(percent);
            stopped = stopped || CheckEscapeBreak();
            return !stopped;
        });
    option.Mechanism_Reaction = keptMechanism;
    StopProgress();
    if (toolBox)
        toolBox->hide();
    if (!mcPlot)
        return false;

    for (auto& plot : plots) {
        plot->mcPlotSource = mcPlot.get();
        plot->mcEventNormalisation = (beam ? beam->GetPps() : 0.0) / std::max(summedRate, 1e-50);
        plot->mcState = McPaintState{};
        plot->SelectPeakValue(0, m_options.plotDetectors.threshold);
    }
    // Each item's peak: no drawn value without rate, else placed at the middle of its events.
    const auto& results = model.Results();
    for (std::size_t k = 0; k < items.size() && k < first.peaks.size(); ++k) {
        PlotPeak& peak = first.peaks[k];
        if (!(items[k].weights[0] > 0.0)) {
            peak.value = kMissingValue;
        } else if (results[k].medianX != kMissingValue) {
            peak.xMean = results[k].medianX;
            peak.yMean = results[k].medianY;
        }
    }
    const double xLow = startsAtZero(xQuantity) ? std::max(mcPlot->XLow(), 0.0) : mcPlot->XLow();
    const double yLow = startsAtZero(yQuantity) ? std::max(mcPlot->YLow(), 0.0) : mcPlot->YLow();
    if (mcPlot->XHigh() > xLow && mcPlot->YHigh() > yLow)
        first.SetFrame(0, 1000, 900, 0, 2, xLow, mcPlot->XHigh(), yLow, mcPlot->YHigh(), false, false, false);
    return true;
}

void TGraph::CmRunPaused()
{
    if (toolBox)
        toolBox->show();
    update(QRect(QPoint(runButtonRect.left, runButtonRect.top), QPoint(runButtonRect.right, runButtonRect.bottom)));
}

void TGraph::CmRunContinue()
{
    runBitmap = 1;
    runState = 2;
    pictureValid = false;
    for (auto& plot : plots)
        plot->displayMode = 2;
    if (toolBox)
        toolBox->hide();
    Invalidate();
}

} // namespace zefo
