#include "plot/ui/TGraph2.h"

#include "base/made_on_first_use.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_M.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/line_positions.h"
#include "nucdata/Cproj.h"
#include "options/Options.h"
#include "options/options_in_force.h"
#include "platform/ui/CommandTarget.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "session/settings_summary.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/SecondaryTargetLists.h"
#include "transport/block_rates.h"
#include "transport/physline_calculation.h"
#include "transport/transport_in_force.h"

#include <QMetaObject>

#include <algorithm>
#include <vector>

namespace zefo {

namespace {

Calibration* calibrationOf(BLOCK* block, int index)
{
    auto* detector = dynamic_cast<BLOCK_M*>(block);
    return detector ? &detector->GetCalibration(index) : nullptr;
}

BLOCK* earlierOf(BLOCK* a, BLOCK* b)
{
    if (!a || !b)
        return a ? a : b;
    return BlockDistance(a, b) >= 0.0 ? a : b;
}

BLOCK* laterOf(BLOCK* a, BLOCK* b)
{
    if (!a || !b)
        return a ? a : b;
    return BlockDistance(a, b) >= 0.0 ? b : a;
}

} // namespace

TGraph2::TGraph2(QWidget* parent, int kind, int fragments, Options& options, NuclearData& nuclear,
                 CalculationState& state, WindowFlags& windows, const PlotWindowLine& line)
    : TGraph(parent, kGraphIdentification, 2, 0, options, state, windows, line),
      identKind(std::clamp(kind, 0, kIdentKinds - 1)),
      m_options(options),
      m_nuclear(nuclear),
      m_state(state),
      m_setup(line.setup)
{
    setWindowState(windowState() | Qt::WindowMaximized);
    xQuantity = IdentificationKind(identKind).x;
    yQuantity = IdentificationKind(identKind).y;
    ClearPhysLineRequest(physLine);
    CalculatedFragmentStore& store = MadeOnFirstUse(state.fragmentStore);
    entryCount = static_cast<int>(store.fragments.size());
    fragmentCount = entryCount;
    if (fragments > 0) {
        entryCount = fragmentCount = std::min(fragments, entryCount);
        // The strongest fragments at the stripper first, so that the first b are the ones shown.
        const LineSetup& setup = m_setup;
        if (setup.line && setup.line->StripperAsBlock()) {
            BLOCK* stripper = setup.line->StripperAsBlock();
            const Cproj* beam = setup.line->Beam();
            BlockRateContext context{store, *setup.line, beam ? beam->GetPps() : 0.0,
                                     options.option.Mechanism_Reaction, state.workFragment.get()};
            if (setup.settingFragment)
                BuildBlockResultArrays(context, stripper, false, *setup.settingFragment, setup.settingFragment.get());
        }
    }
    const IdentificationAxes axes{xQuantity, yQuantity};
    if (axes.UsesQuantity(kIdentTOF) && options.plotDetectors.AcquisitionStart == 1)
        entryCount *= std::max(options.plotDetectors.HFdiviser, 1);

    physLineCalculation = [this](s_physline_request& request) {
        PhysLineEnvironment env(m_options, m_nuclear);
        env.line = m_setup.line.get();
        env.beamOffset = &m_setup.beamOffset;
        env.tofReference = m_options.plotDetectors.AcquisitionStart;
        env.lists = m_state.secondaryTargetLists.get();
        env.binCount = m_options.CurrentDistributionPoints;
        env.energyBehindStripper = env.line ? &env.line->GetStripperEnergyCalculation() : nullptr;
        CalculatePhysLineForFragment(request, env);
    };
}

TGraph2::~TGraph2() = default;

void TGraph2::postClose() { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); }

int TGraph2::ComputeIdentification()
{
    CalculatedFragmentStore& store = MadeOnFirstUse(m_state.fragmentStore);
    fragmentCount = std::min(fragmentCount, static_cast<int>(store.fragments.size()));
    entries.fragments = fragmentCount;
    entries.Resize(fragmentCount > 0 ? entryCount : 0);
    bool stopped = false;
    const int result = ComputeIdentificationEntries(
        entries, physLine, {xQuantity, yQuantity}, [&store](int i) -> const Ccalc& { return store.Entry(i); },
        physLineCalculation, [&stopped](int percent) {
            Hooks().progressSetPercent(percent);
            // A long list of fragments can be stopped with ESC; the window then closes.
            stopped = stopped || CheckEscapeBreak();
            return !stopped;
        });
    return stopped ? -1 : result;
}

void TGraph2::ComputeRanges()
{
    CalculatedFragmentStore& store = MadeOnFirstUse(m_state.fragmentStore);
    ranges = ComputeIdentificationRanges(
        entries, {xQuantity, yQuantity},
        [&store](int i) {
            const Ccalc& f = store.Entry(i);
            return f.GetValueCount() > 0 ? f.GetValue(Ccalc::kProductionRate) : 0.0;
        },
        m_options.plotDetectors.threshold);
}

BLOCK* TGraph2::setupAxis(int q, std::string& description, bool xAxis)
{
    Calibration* calibration = nullptr;
    switch (q) {
    case kIdentTKE:
        calibration = &m_setup.energyCalibration;
        break;
    case kIdentTOF:
        calibration = calibrationOf(physLine.tofStop, BLOCK_M::kTimeOfFlight);
        break;
    case kIdentDE:
        calibration = calibrationOf(physLine.dEDetector, BLOCK_M::kEnergyLoss);
        break;
    case kIdentDE2:
        calibration = calibrationOf(physLine.dE2Detector, BLOCK_M::kEnergyLoss);
        break;
    case kIdentX:
        calibration = calibrationOf(physLine.xDetector, BLOCK_M::kPositionX);
        break;
    case kIdentX2:
        calibration = calibrationOf(physLine.x2Detector, BLOCK_M::kPositionX);
        break;
    case kIdentY:
        calibration = calibrationOf(physLine.yDetector, BLOCK_M::kPositionY);
        break;
    default:
        break;
    }
    TMyPlot& plot = *Plot(0);
    if (xAxis)
        plot.SetXCalibration(calibration);
    else
        plot.SetYCalibration(calibration);
    const std::string text = IdentificationDescription(q, physLine, m_options.plotDetectors.AcquisitionStart);
    description += text;
    if (xAxis && !(text.size() > 0 && text[0] == ' '))
        description += " ** ";
    return IdentificationMeasuringBlock(q, physLine);
}

void TGraph2::SetupWindow()
{
    TGraph::SetupWindow();
    CreatePlots(1, true);
    if (!m_setup.line) {
        postClose();
        return;
    }
    BeamLine& line = *m_setup.line;
    const IdentificationAxes axes{xQuantity, yQuantity};

    const IdentificationBlocks found = ChooseIdentificationBlocks(line, m_options.plotDetectors, axes, physLine);
    setupError = found.error;
    if (setupError >= 0) {
        MessageBox(kIdentificationCaption, IdentificationErrorMessage(setupError), MB_ICONINFORMATION);
        PostToMainWindow(kCmPlotOptions);
        postClose();
        return;
    }
    if (found.thicknessChanged) {
        // The line changed under the window: the main window refreshes its views and then builds this plot
        // anew on the repaired line. This window computes nothing on a line that is being changed; it only
        // closes (a plot computed here and then closed would be lost work, and the queued close could run
        // inside the computation's event polls).
        MessageBox(kIdentificationCaption, ThicknessChangedMessage(found), MB_ICONINFORMATION);
        PostToMainWindow(kCmThicknessChanged);
        s_physline_request check;
        ClearPhysLineRequest(check);
        if (!ChooseIdentificationBlocks(line, m_options.plotDetectors, axes, check).thicknessChanged)
            PostToMainWindow(kCmFirstIdentificationPlot + identKind);
        postClose();
        return;
    }

    Hooks().progressStart("Two-dimensional plot");
    const int computed = ComputeIdentification();
    if (computed < 0) {
        Hooks().progressStop();
        entries = {};
        postClose();
        return;
    }

    std::string description;
    BLOCK* xBlock = setupAxis(xQuantity, description, true);
    BLOCK* yBlock = setupAxis(yQuantity, description, false);
    BLOCK* later = laterOf(xBlock, yBlock);
    BLOCK* earlier = earlierOf(xBlock, yBlock);
    if (BLOCK* reference = FindReferenceBlock(line, m_options.plotDetectors, later)) {
        later = reference;
        SetBlockLabel(reference);
    }
    physLine.plotBlocks[0] = later;
    physLine.plotBlocks[1] = earlier;
    physLine.plotBlocks[2] = earlierOf(earlier, physLine.tofStart);
    physLine.plotBlocks[3] = xBlock;
    physLine.plotBlocks[4] = yBlock;

    SetTitle(IdentificationKind(identKind).title);
    SetLabel(BuildSettingsSummary(0, true).c_str(), 0);
    SetLabel(BuildSettingsSummary(1, true).c_str(), 1);
    SetLabel(description.c_str(), 2);
    std::string rangeUnit;
    if (auto* tke = dynamic_cast<BLOCK_Compound*>(physLine.tkeDetector))
        rangeUnit = tke->Material().UnitName(1);
    TMyPlot& plot = *Plot(0);
    plot.SetAxisTitles(IdentificationAxisTitle(xQuantity, physLine, rangeUnit).c_str(),
                       IdentificationAxisTitle(yQuantity, physLine, rangeUnit).c_str());
    // Z is a whole number: no tick between two elements. The peaks' colours are their rates.
    plot.xIntegerTicks = xQuantity == kIdentZ;
    plot.yIntegerTicks = yQuantity == kIdentZ;
    plot.zLegendUnit = "pps";

    ComputeRanges();
    const IdentRange& x = ranges[static_cast<std::size_t>(xQuantity)];
    const IdentRange& y = ranges[static_cast<std::size_t>(yQuantity)];
    plot.SetFrame(0, 1000, 900, 0, 2, x.minimum, x.maximum, y.minimum, y.maximum, false, true, false);

    CalculatedFragmentStore& store = MadeOnFirstUse(m_state.fragmentStore);
    std::vector<const Ccalc*> entryFragments(static_cast<std::size_t>(entries.count), nullptr);
    for (int i = 0; i < entries.count; ++i)
        entryFragments[static_cast<std::size_t>(i)] = &store.Entry(i % std::max(entries.fragments, 1));
    const auto at = [this](int q) { return entries.means[static_cast<std::size_t>(q)].data(); };
    const auto width = [this](int q) { return entries.sigmas[static_cast<std::size_t>(q)].data(); };
    const IdentificationPeakContext context = IdentificationPeakContextOf(
        m_options, plot.fragmentSelection ? m_setup.secondFragment.get() : nullptr, store);
    plot.AttachNuclidePeaks(entries.count, at(xQuantity), width(xQuantity), at(yQuantity), width(yQuantity),
                            entryFragments.data(), context);

    if (identKind == 15) {
        // The range at which the fragments stop in the detector.
        if (auto* tke = dynamic_cast<BLOCK_Compound*>(physLine.tkeDetector)) {
            const Compound& material = tke->Material();
            plot.SetYBand(1e-5, material.ThicknessInUnit(material.UnitIndex() | 2));
        }
    }
    Hooks().progressStop();
    entries = {};
    Invalidate();
}

} // namespace zefo
