// The main window's gas-pressure scan: the question, the program's side of the scan (the pressure of the
// chosen gas-filled separator set point by point, the line behind it retuned, the fragment's charge-state
// transmission and its distributions at the separator), the progress window and the four-plot window.
// The separator's pressure, gas mode and every rigidity come back on every way out.
#include "app/TMainWindow.h"

#include "app/MainWindowCalculationRun.h"
#include "app/long_command_scope.h"
#include "app/scan_progress.h"
#include "base/number_text.h"
#include "beamline/BLOCK_GFS.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "beamline/line_acceptance.h"
#include "nucdata/Creglage.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "numerics/scoped_restore.h"
#include "options/options_in_force.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "resultplots/gas_pressure_scan.h"
#include "resultplots/rigidity_blocks.h"
#include "selection/scan_settings.h"
#include "session/Session.h"
#include "session/settings_summary.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/block_rates.h"
#include "transport/reference_momenta.h"
#include "transport/transport_in_force.h"
#include "views/calculation_commands.h"
#include "views/ui/TMyGauge.h"

#include <algorithm>
#include <vector>

namespace zefo {

namespace {

constexpr const char* kGasScanCaption = "Gas pressure (GFS) plot";
constexpr int kPressureDialog = 1049;   // TCNpresureDlg

// The places of the four plots (left, top, right, bottom in thousandths of the window).
constexpr double kGasPlotPlaces[kGasPlotCount][4] = {
    {0, 1000, 500, 500}, {0, 500, 500, 0}, {500, 1000, 1000, 500}, {500, 500, 1000, 0}};

// The separator's rigidity and the rigidity blocks behind it in line order (the separator first).
std::vector<BLOCK_Optic*> rigidityBlocksFrom(BLOCK_GFS& separator)
{
    std::vector<BLOCK_Optic*> blocks{&separator};
    const std::vector<BLOCK_Optic*> behind = RigidityBlocksAfter(&separator, false);
    blocks.insert(blocks.end(), behind.begin(), behind.end());
    return blocks;
}

// Keeps what the scan changes at the separator and behind it: its pressure and gas mode, and the rigidity
// of it and of every rigidity block after it. The gas mode is set to "gas filled" for the scope.
class SeparatorSettingsScope {
public:
    explicit SeparatorSettingsScope(BLOCK_GFS& separator)
        : m_separator(separator),
          m_pressure(separator.GetGasPressure()),
          m_gasMode(separator.IsGasFilled()),
          m_blocks(rigidityBlocksFrom(separator))
    {
        for (BLOCK_Optic* block : m_blocks)
            block->HoldSetting();
        m_separator.SetChargeMode(1);
    }
    ~SeparatorSettingsScope()
    {
        m_separator.SetPressure(m_pressure);
        m_separator.SetChargeMode(m_gasMode);
        for (BLOCK_Optic* block : m_blocks)
            block->ReleaseSetting();
    }
    SeparatorSettingsScope(const SeparatorSettingsScope&) = delete;
    SeparatorSettingsScope& operator=(const SeparatorSettingsScope&) = delete;

private:
    BLOCK_GFS& m_separator;
    double m_pressure;
    int m_gasMode;
    std::vector<BLOCK_Optic*> m_blocks;
};

// The program's side of a pressure scan at one separator.
class ProgramGasScanServices : public GasScanServices {
public:
    ProgramGasScanServices(Session& session, MainWindowCalculationRun& run, BLOCK_GFS& separator)
        : m_session(session), m_run(run), m_separator(separator), m_blocks(rigidityBlocksFrom(separator))
    {
    }

    std::optional<GasPointValues> CalculateAt(double pressure_Torr) override
    {
        m_separator.SetPressure(pressure_Torr);
        for (BLOCK_Optic* block : m_blocks)
            ReferenceMomentumAtBlock(CalculationContextOf(m_session), *block);
        ClearCalculatedFragments(m_session.calculation);
        m_run.CalculateChargeStatesTransmission(0, 0);
        CalculatedFragmentStore& store = CalculatedFragments(m_session.calculation);
        if (store.Top() < 0)
            return std::nullopt;
        GasPointValues values{};
        values[4] = store.Entry(0).GetValue(3);
        // The current fragment first in the store, then once more through the line with its results kept,
        // so that the separator holds its distributions and its charge in the gas.
        BuildBlockResultArrays(&m_separator, 1);
        TransportFragment(store.Entry(0), nullptr, nullptr, 0, 1, 0);
        values[0] = m_separator.GetMeanCharge();
        values[1] = m_separator.GetChargeWidth();
        if (distribution* momentum = m_separator.MomentumDistribution(BLOCK::kOutgoingMomentum)) {
            values[2] = momentum->Mean();
            values[3] = momentum->Sigma();
        }
        // The spreads the gas gives the beam, before the separator's slits cut them.
        for (int plane = 0; plane < 2; ++plane)
            if (distribution* position = m_separator.Plane(plane).PositionBeforeSlits())
                values[static_cast<std::size_t>(5 + plane)] = position->Sigma();
        return values;
    }

private:
    Session& m_session;
    MainWindowCalculationRun& m_run;
    BLOCK_GFS& m_separator;
    std::vector<BLOCK_Optic*> m_blocks;
};

void showGasScan(TGraph& graph, const GasScanResult& r, const BeamLine& line, const BLOCK_GFS& separator,
                 const s_option& option)
{
    graph.CreatePlots(kGasPlotCount, false);
    const std::vector<distribution2> curves = GasScanCurves(r);
    const double low = std::min(r.pressures.front(), r.pressures.back());
    const double high = std::max(r.pressures.front(), r.pressures.back());
    for (int k = 0; k < kGasPlotCount; ++k) {
        const GasScanPlot& info = kGasScanPlots[k];
        TMyPlot& plot = *graph.Plot(k);
        GasPlotExtremes e = GasScanPlotExtremes(r, k);
        // Nothing positive to show on the log scale: a decade below the largest value, or one decade.
        if (!(e.largest > 0.0))
            e = {1.0, 0.1};
        else if (e.smallest > e.largest)
            e.smallest = 0.1 * e.largest;
        const double* place = kGasPlotPlaces[k];
        plot.SetFrame(place[0], place[1], place[2], place[3], 0, 0.98 * low, 1.02 * high, 0.7 * e.smallest,
                      1.1 * e.largest, true, true, false);
        const distribution2* sets[2] = {};
        const char* names[2] = {};
        const double weights[2] = {1.0, 1.0};
        for (int c = 0; c < info.curveCount; ++c) {
            sets[c] = &curves[static_cast<std::size_t>(info.firstCurve + c)];
            names[c] = kGasCurveNames[info.firstCurve + c];
        }
        // Straight lines through the points: a missing point breaks the curve instead of pulling it down.
        plot.AttachDistributions2(info.curveCount, sets, names, weights, 1, true, 0, true);
        plot.SetAxisTitles("Pressure [Torr]", info.yTitle);
        plot.SetTitle(info.title);
    }
    graph.SetLabel(BuildSettingsSummary(0, true).c_str(), 0);
    graph.SetLabel(StringPrintf("dp/p=%.2f%%    Charge exchange coefficient=%.1f", MomentumAcceptance(line),
                                separator.GetCoefExchange())
                       .c_str(),
                   1);
    graph.SetLabel(StringPrintf("Methods->  Charge State: %1d    Energy Loss: %1d", option.Mechanism_ChargeState,
                                option.Mechanism_EnergyLoss)
                       .c_str(),
                   2);
    graph.Invalidate();
}

} // namespace

void TMainWindow::CmGasPressureScan()
{
    LineSetup& setup = m_session.lineSetup;
    Options& options = m_session.options;
    if (m_longCommandActive || calculationRunning() || !setup.settingFragment || !setup.line)
        return;
    Creglage& selected = SelectedFragment(setup);
    PressureScanRecord& record = scanSettings.pressure;
    if (ChooseScanNucleus(&record, kPressureDialog) != 1)
        return;
    if (IsotopeStatusAt(selected.GetZ(), selected.GetN()) == 0)
        return;
    const std::vector<BLOCK*> separators = GasFilledSeparatorsAfterStripper(*setup.line);
    if (record.separator < 0 || record.separator >= static_cast<int>(separators.size()))
        return;
    auto& separator = static_cast<BLOCK_GFS&>(*separators[static_cast<std::size_t>(record.separator)]);

    LongCommandScope busy(m_longCommandActive, m_closeAfterLongCommand, this);
    const std::string name = selected.Name();
    auto* graph = new TGraph(this, kGraphCurves, 1, 0, options, m_session.calculation, m_session.windows);
    graph->Create();
    graph->SetTitle(kGasScanCaption);

    GasScanResult result;
    {
        RunningCalculation running(calculationRun());
        // Given back last, once the setting fragment and the options are back: the separator's own restore
        // refreshes the setting fragment's mean charge in the gas.
        SeparatorSettingsScope separatorBack(separator);
        SettingFragmentScope settingBack(setup, selected);
        ScopedRestore chargeStates(options.option.Display_ChargeState, 0);
        ScopedRestore threshold(options.option.Display_threshold, 1e-20);
        // The evaporation code takes the fragment's Z as its last Z without asking.
        ScopedRestore ask(m_session.calculation.abrasionRange.callerMode, 0);
        ScopedRestore lastZ(m_session.calculation.abrasionRange.lastZ, selected.GetZ());
        ScopedRestore stop(m_session.calculation.StopFlag, false);
        std::unique_ptr<GasScanServices> services =
            gasScanServices ? gasScanServices(separator)
                            : std::make_unique<ProgramGasScanServices>(m_session, calculationRun(),
                                                                       separator);

        TMyGauge gauge(this, kGasScanCaption, 300, 200);
        gauge.Start();
        calculationRun().SetStatusText(StringPrintf("Gas pressure for %s .....  ESC - abort", name.c_str()));
        const ScanHooks hooks = ScanProgressHooks(gauge, nullptr, m_session.calculation, scanClock);
        result = GasPressureScan(record.pressureMin_Torr, record.pressureMax_Torr,
                                 options.values.TargetOptimization_NPforOptimalTargetPlot, *services, hooks);
        calculationRun().SetStatusText({});
        gauge.Close();
        services.reset();
        ClearCalculatedFragments(m_session.calculation);
    }
    showGasScan(*graph, result, *setup.line, separator, options.option);
    PlaySoundFile("optimum.wav", 1);
    RefreshChart();
}

} // namespace zefo
