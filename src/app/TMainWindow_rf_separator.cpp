// The main window's RF separator optimisation (command 19059): the window's side of the scan command
// (dialogs/optics/rf_scan_command.h) on the separator the RF separator dialog put into rfScanBlock, the
// log's text window and the four maps.
#include "app/TMainWindow.h"

#include "app/main_window_scan_window.h"
#include "base/number_text.h"
#include "beamline/BLOCK_Kicker.h"
#include "dialogs/optics/rf_scan_command.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "session/Session.h"
#include "views/ui/TListWin.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>

namespace zefo {

namespace {

void showRfMaps(TMainWindow& window, Session& session, const RfScanResult& r, const std::array<std::string, 3>& labels)
{
    const RfScanGridSpec& g = r.grid;
    const std::vector<double>* values[kRfFigures] = {&r.rate, &r.purity, &r.IP, &r.combined};
    for (int q = 0; q < kRfFigures; ++q) {
        auto* graph = new TGraph(&window, kGraphChart, 1, 0, session.options, session.calculation,
                                 session.windows);
        graph->Create();
        graph->SetTitle(StringPrintf("RF separator optimization plot: %s", RfScanFigureName(q)).c_str());
        graph->CreatePlots(1, false);
        TMyPlot& plot = *graph->Plot(0);
        plot.units.assign(1, ' ');
        plot.SetFrame(0, 1000, 900, 0, 2, g.tMin - g.dT / 2, g.tMax + g.dT / 2, std::max(g.wMin - g.dW / 2, 0.0),
                      g.wMax + g.dW / 2, false, true, false);
        plot.AttachPoints(g.Points(), r.first.data(), r.firstHalf.data(), r.width.data(), r.widthHalf.data(),
                          values[q]->data(), false, kPlotChart, nullptr, nullptr);
        plot.SetAxisTitles(RfScanAxisTitle(g.tuningMode), "Full Slits Size (mm)");
        graph->ToggleSizedCells();
        const s_scan_extremes& e = r.extremes[static_cast<std::size_t>(q)];
        plot.SetXBand(g.dT / 2, e.xAtMaximum);
        plot.SetYBand(g.dW / 2, e.yAtMaximum);
        for (int i = 0; i < 3; ++i)
            graph->SetLabel(labels[static_cast<std::size_t>(i)].c_str(), i);
        graph->Invalidate();
    }
}

// The main window's side of the RF scan: the rates and the set-up panel it keeps up to date, the log's text
// window and the four maps.
class MainWindowRfScan : public MainWindowScanWindow<RfScanWindow> {
public:
    MainWindowRfScan(TMainWindow& window, MainWindowScanParts parts)
        : MainWindowScanWindow(std::move(parts)), m_window(window)
    {
    }

    TargetWedgeWindowSteps LineWindowSteps() override
    {
        TargetWedgeWindowSteps steps;
        steps.clearRates = [this] { m_window.CmClearRates(); };
        steps.refreshSetupPanel = [this] { m_window.CmUpdateSetupPanel(); };
        // A short pump lets the views and ESC through between the points.
        steps.wait = [](int) { QCoreApplication::processEvents(); };
        return steps;
    }
    std::unique_ptr<RfScanServices> ReplacedServices(BLOCK_Kicker& block) override
    {
        return m_window.rfScanServices ? m_window.rfScanServices(block) : nullptr;
    }
    void ShowLog(const std::string& path) override
    {
        (new TListWin(&m_window, path.c_str(), 1, parts().session->options.paths.folderFiles))->Create();
    }
    void ShowMaps(const RfScanResult& result, const std::array<std::string, 3>& labels) override
    {
        showRfMaps(m_window, *parts().session, result, labels);
    }

private:
    TMainWindow& m_window;
};

} // namespace

void TMainWindow::CmRfSeparatorOptimisation()
{
    if (m_longCommandActive || calculationRunning())
        return;
    MainWindowRfScan window(*this, scanWindowParts({}));
    RfScanCommand(m_session, calculationRun(), window).Run(rfScanBlock);
}

} // namespace zefo
