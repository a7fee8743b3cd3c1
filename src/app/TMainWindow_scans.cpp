// The main window's rigidity scan: the question, the program's side of the scan (the first rigidity block
// after the stripper set point by point, the charge-state transmission and the background rectangle into
// the store), the progress window and the plot. Everything the scan changes comes back on every way out,
// the fragments the user had calculated before it included.
#include "app/TMainWindow.h"

#include "app/MainWindowCalculationRun.h"
#include "app/long_command_scope.h"
#include "app/scan_progress.h"
#include "base/number_text.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "numerics/scoped_restore.h"
#include "options/options_in_force.h"
#include "platform/user_hooks.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "resultplots/brho_scan.h"
#include "resultplots/rigidity_blocks.h"
#include "session/Session.h"
#include "session/settings_summary.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/Cisomer.h"
#include "transport/SecondaryTargetLists.h"
#include "transport/reference_momenta.h"
#include "transport/transport_in_force.h"
#include "views/calculation_commands.h"
#include "views/ui/TMyGauge.h"

#include <memory>
#include <utility>
#include <vector>

namespace zefo {

namespace {

constexpr const char* kBrhoScanCaption = "Brho Scanning Plot";
constexpr double kOptimumBandHalfWidth_Tm = 0.001;

bool fissionLikeMechanism(int mechanism) { return mechanism >= 2 && mechanism <= 7; }
bool abrasionFissionMechanism(int mechanism) { return mechanism >= 4 && mechanism <= 6; }

// The program's side of a rigidity scan. Keeps the rigidity of the scanned block and of every rigidity
// block after it, and gives them back when it ends.
class ProgramScanServices : public ScanServices {
public:
    ProgramScanServices(TMainWindow& window, MainWindowCalculationRun& run)
        : m_window(window), m_run(run), m_session(window.session())
    {
        BeamLine* line = m_session.lineSetup.line.get();
        m_blocks = RigidityBlocksAfter(line ? line->StripperBlock() : nullptr, false);
        for (BLOCK_Optic* block : m_blocks)
            block->HoldSetting();
    }
    ~ProgramScanServices() override
    {
        for (BLOCK_Optic* block : m_blocks)
            block->ReleaseSetting();
    }
    ProgramScanServices(const ProgramScanServices&) = delete;
    ProgramScanServices& operator=(const ProgramScanServices&) = delete;

    bool HasScannedBlock() override { return !m_blocks.empty(); }
    void SetScannedRigidity(double brho_Tm) override
    {
        if (m_blocks.empty())
            return;
        m_blocks.front()->SetRigidity(brho_Tm);
        for (std::size_t i = 1; i < m_blocks.size(); ++i)
            ReferenceMomentumAtBlock(CalculationContextOf(m_session), *m_blocks[i]);
    }
    SettingFragmentRates TransmitSettingFragment() override
    {
        ClearCalculatedFragments(m_session.calculation);
        LineSetup& setup = m_session.lineSetup;
        SelectedFragment(setup).Assign(*setup.settingFragment);
        m_run.CalculateChargeStatesTransmission(0, 0);
        const CalculatedFragmentStore& store = CalculatedFragments(m_session.calculation);
        SettingFragmentRates rates;
        if (store.Top() < 0)
            return rates;
        rates.stored = true;
        const int mechanism = m_session.options.option.Mechanism_Reaction;
        const int index = FindCalculatedFragment(store, *setup.settingFragment, 1, mechanism);
        rates.setting = index >= 0 ? store.Entry(index).GetValue(0) : 0.0;
        rates.all = store.Entry(0).GetValue(3);
        return rates;
    }
    void CalculateArea() override { m_window.CmPreviousArea(); }
    void CalculatePrimaryBeam() override
    {
        if (const Cproj* projectile = m_session.lineSetup.projectile.get())
            SelectedFragment(m_session.lineSetup).AssignFullyStripped(*projectile);
        m_window.CalculateOneNucleus();
    }
    double StoreRateSum() override { return CalculatedFragments(m_session.calculation).rateSum; }

private:
    TMainWindow& m_window;
    MainWindowCalculationRun& m_run;
    Session& m_session;
    std::vector<BLOCK_Optic*> m_blocks;
};

// The user's calculated fragments, set aside while a scan fills the store with its own points and put
// back when it ends, so that the chart, the information windows and the status bar show them again.
// They still hold: the scan gives back every rigidity and the setting fragment it changed.
class KeptCalculations {
public:
    explicit KeptCalculations(CalculationState& state)
        : m_state(state),
          m_lists(std::exchange(state.secondaryTargetLists, std::make_unique<SecondaryTargetLists>()))
    {
        CalculatedFragmentStore& store = CalculatedFragments(state);
        m_fragments.swap(store.fragments);
        m_isomers.swap(store.isomers);
        m_rateSum = std::exchange(store.rateSum, 0.0);
    }
    ~KeptCalculations()
    {
        CalculatedFragmentStore& store = CalculatedFragments(m_state);
        store.fragments = std::move(m_fragments);
        store.isomers = std::move(m_isomers);
        store.rateSum = m_rateSum;
        m_state.secondaryTargetLists = std::move(m_lists);
    }
    KeptCalculations(const KeptCalculations&) = delete;
    KeptCalculations& operator=(const KeptCalculations&) = delete;

private:
    CalculationState& m_state;
    std::unique_ptr<SecondaryTargetLists> m_lists;
    std::vector<std::unique_ptr<Ccalc>> m_fragments;
    std::vector<std::unique_ptr<Cisomer>> m_isomers;
    double m_rateSum = 0.0;
};

void showBrhoScan(TGraph& graph, const BrhoScanResult& r, const std::string& fragmentName, const ScanRectangle& box,
                  bool primaryBeam)
{
    graph.CreatePlots(1, false);
    TMyPlot& plot = *graph.Plot(0);
    const bool logY = r.weights[2] > 0.0;
    const double yMin = r.smallestPositiveRate < 1e50 ? 0.95 * r.smallestPositiveRate : 0.0;
    plot.SetFrame(0, 1000, 1000, 0, 1, r.brhoMin_Tm, r.brhoMax_Tm, yMin, 1.05 * r.largestRate, logY, true, false);
    const std::string legends[3] = {
        fragmentName, fragmentName + " All states & reactions",
        StringPrintf("Rectangle Z=%d-%d, N=%d-%d", box.Zmin, box.Zmax, box.Nmin, box.Nmax)
            + (primaryBeam ? " + PrimaryBeam" : "")};
    const distribution* curves[3] = {&r.setting, &r.all, &r.background};
    const char* names[3] = {legends[0].c_str(), legends[1].c_str(), legends[2].c_str()};
    plot.AttachDistributions(3, curves, names, r.weights, 0, true, 0, false);
    plot.SetAxisTitles("Brho (Tm)", "Rate (pps)");
    if (r.optimum_Tm)
        plot.SetXBand(kOptimumBandHalfWidth_Tm, *r.optimum_Tm);
    graph.SetLabel(BuildSettingsSummary(0, true).c_str(), 0);
    graph.SetLabel(BuildSettingsSummary(1, true).c_str(), 1);
    graph.SetLabel(BrhoOptimumLabel(r).c_str(), 2);
    graph.Invalidate();
}

} // namespace

void TMainWindow::CmBrhoScanning()
{
    LineSetup& setup = m_session.lineSetup;
    Options& options = m_session.options;
    if (m_longCommandActive || calculationRunning() || !setup.settingFragment || !setup.projectile || !setup.line)
        return;
    Creglage& selected = SelectedFragment(setup);
    selected.Assign(*setup.settingFragment);
    BrhoScanRecord& record = scanSettings.brho;
    if (record.area[ScanArea::kFirstZ] == 0)
        record.area = {1, 0, selected.GetZ(), selected.GetN(), record.area[ScanArea::kBackgroundRate],
                       record.area[ScanArea::kBeamOutside]};
    if (ChooseScanNucleus(&record) != 1)
        return;
    if (IsotopeStatusAt(selected.GetZ(), selected.GetN()) == 0)
        return;
    const Cproj& projectile = *setup.projectile;
    if (selected.GetZ() == projectile.GetZ() && selected.GetN() == projectile.GetN()) {
        PlaySoundFile("monkey.wav", 1);
        // The beam passes the line unreacted: a scan of it says nothing about fragment rates.
        Hooks().messageBox("Error!", "You have chosen the beam for the Brho scan!\nChoose a fragment of it.",
                           MB_OK | MB_ICONSTOP);
        return;
    }
    if (!CheckMechanismAvailable(selected, selected))
        return;

    LongCommandScope busy(m_longCommandActive, m_closeAfterLongCommand, this);
    const ScanRectangle box = ScanRectangleOf(record.area);
    // The area calculation of the background works on the rectangle.
    m_session.windows.previousArea = {WindowFlags::AreaCorner{box.Zmax, box.Nmax},
                                          WindowFlags::AreaCorner{box.Zmin, box.Nmin}};
    const int mechanism = options.option.Mechanism_Reaction;
    BrhoScanRequest request;
    request.brhoMin_Tm = record.brhoMin_Tm;
    request.brhoMax_Tm = record.brhoMax_Tm;
    request.points = options.values.TargetOptimization_NPforOptimalTargetPlot;
    request.background = record.area[ScanArea::kBackgroundRate] == 1;
    request.primaryBeam =
        PrimaryBeamAdded(box, projectile.GetZ(), projectile.GetN(), record.area[ScanArea::kBeamOutside]);
    request.fissionLike = fissionLikeMechanism(mechanism);
    request.allStatesShown = options.option.Display_ChargeState == 1 || abrasionFissionMechanism(mechanism);
    const std::string name = selected.Name();

    auto* graph = new TGraph(this, kGraphCurves, 1, 0, options, m_session.calculation, m_session.windows);
    graph->Create();
    graph->SetTitle(kBrhoScanCaption);

    BrhoScanResult result;
    {
        KeptCalculations kept(m_session.calculation);   // back last, once the scan's points are cleared
        RunningCalculation running(calculationRun());
        SettingFragmentScope settingBack(setup, selected);
        ScopedRestore threshold(options.option.Display_threshold, 1e-20);
        // The evaporation code takes the fragment's Z as its last Z without asking.
        ScopedRestore ask(m_session.calculation.abrasionRange.callerMode, 0);
        ScopedRestore lastZ(m_session.calculation.abrasionRange.lastZ, selected.GetZ());
        ScopedRestore stop(m_session.calculation.StopFlag, false);
        std::unique_ptr<ScanServices> services =
            scanServices ? scanServices() : std::make_unique<ProgramScanServices>(*this, calculationRun());

        // The scan's one progress window: the areas and nuclei it calculates show none of their own
        // (RunningCalculation), nor does the plot window, which is filled at the end.
        TMyGauge gauge(this, kBrhoScanCaption, 300, 200);
        gauge.Start();
        calculationRun().SetStatusText(StringPrintf("Brho scanning for %s .....  ESC - abort", name.c_str()));
        const ScanHooks hooks = ScanProgressHooks(gauge, nullptr, m_session.calculation, scanClock);
        result = BrhoScan(request, *services, hooks);
        calculationRun().SetStatusText({});
        gauge.Close();
        services.reset();   // the rigidities come back
        ClearCalculatedFragments(m_session.calculation);
    }
    showBrhoScan(*graph, result, name, box, request.primaryBeam);

    scanResults.OptimalBrhoValue = result.optimum_Tm ? *result.optimum_Tm : -777.0;
    if (const BLOCK_Cible* target = setup.line->TargetBlock()) {
        const Compound& material = target->Material();
        scanResults.OptimalTargetValue = material.ThicknessInUnit(material.UnitIndex() | 1);
    }
    PlaySoundFile("optimum.wav", 1);
    RefreshChart();
    refreshStatusBar();
}

} // namespace zefo
