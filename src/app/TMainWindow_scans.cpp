// The main window's rigidity scan: the window's side of the scan command (resultplots/brho_scan_command.h),
// its question and its plot.
#include "app/TMainWindow.h"

#include "app/main_window_scan_window.h"
#include "base/number_text.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "resultplots/brho_scan_command.h"
#include "session/settings_summary.h"

#include <functional>
#include <memory>
#include <utility>

namespace zefo {

namespace {

constexpr double kOptimumBandHalfWidth_Tm = 0.001;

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

// The main window's side of the rigidity scan: its question and its plot's curves.
class MainWindowBrhoScan : public MainWindowScanWindow<BrhoScanWindow> {
public:
    MainWindowBrhoScan(TMainWindow& window, MainWindowScanParts parts)
        : MainWindowScanWindow(std::move(parts)), m_window(window)
    {
    }

    bool AskScanSettings(BrhoScanRecord& record) override { return m_window.ChooseScanNucleus(&record) == 1; }
    std::unique_ptr<ScanServices> ReplacedServices() override
    {
        return m_window.scanServices ? m_window.scanServices() : nullptr;
    }
    void ShowScan(const BrhoScanResult& result, const std::string& fragmentName, const ScanRectangle& box,
                  bool primaryBeam) override
    {
        if (TGraph* plot = graph())
            showBrhoScan(*plot, result, fragmentName, box, primaryBeam);
    }

private:
    TMainWindow& m_window;
};

} // namespace

MainWindowScanParts TMainWindow::scanWindowParts(std::function<void()> finished)
{
    return {this, &m_session, &m_longCommandActive, &m_closeAfterLongCommand, &calculationRun(), scanClock,
            std::move(finished)};
}

void TMainWindow::CmBrhoScanning()
{
    if (m_longCommandActive || calculationRunning())
        return;
    MainWindowBrhoScan window(*this, scanWindowParts([this] {
        RefreshChart();
        refreshStatusBar();
    }));
    BrhoScanCommand(m_session, calculationRun(), window).Run(scanSettings.brho, scanResults);
}

} // namespace zefo
