// The main window's gas-pressure scan: the window's side of the scan command
// (resultplots/gas_scan_command.h), its question and its window of four plots.
#include "app/TMainWindow.h"

#include "app/main_window_scan_window.h"
#include "base/number_text.h"
#include "beamline/BLOCK_GFS.h"
#include "beamline/BeamLine.h"
#include "beamline/line_acceptance.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "resultplots/gas_scan_command.h"
#include "session/settings_summary.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace zefo {

namespace {

constexpr int kPressureDialog = 1049;   // TCNpresureDlg

// The places of the four plots (left, top, right, bottom in thousandths of the window).
constexpr double kGasPlotPlaces[kGasPlotCount][4] = {
    {0, 1000, 500, 500}, {0, 500, 500, 0}, {500, 1000, 1000, 500}, {500, 500, 1000, 0}};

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

// The main window's side of the pressure scan: its question and its four plots.
class MainWindowGasScan : public MainWindowScanWindow<GasScanWindow> {
public:
    MainWindowGasScan(TMainWindow& window, MainWindowScanParts parts)
        : MainWindowScanWindow(std::move(parts)), m_window(window)
    {
    }

    bool AskScanSettings(PressureScanRecord& record) override
    {
        return m_window.ChooseScanNucleus(&record, kPressureDialog) == 1;
    }
    std::unique_ptr<GasScanServices> ReplacedServices(BLOCK_GFS& separator) override
    {
        return m_window.gasScanServices ? m_window.gasScanServices(separator) : nullptr;
    }
    void ShowScan(const GasScanResult& result, const BLOCK_GFS& separator) override
    {
        const Session& s = *parts().session;
        if (TGraph* plot = graph())
            showGasScan(*plot, result, *s.lineSetup.line, separator, s.options.option);
    }

private:
    TMainWindow& m_window;
};

} // namespace

void TMainWindow::CmGasPressureScan()
{
    if (m_longCommandActive || calculationRunning())
        return;
    MainWindowGasScan window(*this, scanWindowParts([this] { RefreshChart(); }));
    GasScanCommand(m_session, calculationRun(), window).Run(scanSettings.pressure);
}

} // namespace zefo
