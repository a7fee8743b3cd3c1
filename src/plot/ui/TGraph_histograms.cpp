// Spectrum files and plot windows: a spectrum shown in a window of its own, and a cell grid exported as a
// spectrum file.
#include "options/options_in_force.h"
#include "plot/ui/TGraph.h"

#include "analysis/histogram_record.h"
#include "base/file_support.h"
#include "views/ui/TMyGauge.h"
#include "options/Options.h"
#include "platform/ui/file_dialogs.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"

#include <algorithm>
#include <cmath>

namespace zefo {

std::optional<std::pair<std::string, int>> TGraph::ChooseExportFile()
{
    FileDialogData data;
    SplitFileNameAndFolder(m_options.paths.folderFiles, saveFileName, data);
    data.filter = "2D: VOTL ASCII  (*.spa)|*.spa|2D: ASCII text  (*.txt)|*.txt|2D: ASCII text  (*.dat)|*.dat";
    data.defaultExt = "spa";
    if (auto chosen = SaveFileDialog(this, "Export two-dimensional plot", data))
        return std::make_pair(chosen->path, chosen->filterIndex);
    return std::nullopt;
}

void TGraph::CmExport()
{
    if (plotCount() != 1)
        return;
    if (kind == kGraphIdentification && runState == -1) {
        CmSaveText();
        return;
    }
    const auto chosen = ChooseExportFile();
    if (!chosen)
        return;
    saveFileName = chosen->first;
    std::string error;
    if (!plots.front()->SaveSpectrum2D(chosen->first, chosen->second != 1, m_options.SpectrumRunCounter, &error))
        MessageBox(kAttentionCaption, error, MB_ICONSTOP);
}

TGraph* TGraph::ShowSpectrumFile(QWidget* parent, G_spectre& spectrum, Options& options,
                                 CalculationState& state, WindowFlags& windows)
{
    const bool twoD = spectrum.Dimension() == 2;
    auto* graph = new TGraph(parent, twoD ? 4 : kGraphCurves, 1, 0, options, state, windows);
    graph->Create();
    graph->SetTitle(spectrum.FileName().c_str());
    graph->CreatePlots(1, false);
    std::string error;
    TMyPlot& plot = *graph->Plot(0);
    bool loaded = false;
    if (twoD) {
        // Large text spectra take a while: a gauge shows how far the read is, and ESC stops it.
        TMyGauge gauge(graph, "2d-Spectra", 0, 0);
        gauge.Start();
        loaded = plot.LoadSpectrum2D(spectrum, options.SpectrumRunCounter, &error, [&gauge](int percent) {
            gauge.SetPercent(percent);
            gauge.repaint();
            return !CheckEscapeBreak();
        });
        gauge.Close();
    } else {
        loaded = plot.LoadSpectrum1D(spectrum, options.SpectrumRunCounter, &error);
    }
    if (!loaded) {
        MessageBox(kAttentionCaption, error, MB_ICONSTOP);
        graph->close();
        return nullptr;
    }
    graph->Invalidate();
    return graph;
}

TGraph* TGraph::ShowPeakList(QWidget* parent, int peakCount, const std::string& fileName, Options& options,
                             CalculationState& state, WindowFlags& windows)
{
    auto* graph = new TGraph(parent, kGraphPeakSearch, 1, 0, options, state, windows);
    graph->Create();
    graph->SetTitle(fileName.c_str());
    graph->CreatePlots(1, false);
    TMyPlot& plot = *graph->Plot(0);
    std::string error;
    if (!plot.LoadPeakList(peakCount, fileName, &error)) {
        MessageBox(fileName, error, MB_ICONSTOP);
        graph->close();
        return nullptr;
    }
    double xLow = 1e300, xHigh = -1e300, yLow = 1e300, yHigh = -1e300;
    for (const PlotPeak& p : plot.peaks) {
        xLow = std::min(xLow, p.xMean - 3 * std::abs(p.xSigma));
        xHigh = std::max(xHigh, p.xMean + 3 * std::abs(p.xSigma));
        yLow = std::min(yLow, p.yMean - 3 * std::abs(p.ySigma));
        yHigh = std::max(yHigh, p.yMean + 3 * std::abs(p.ySigma));
    }
    if (!(xHigh > xLow)) {
        xLow = (plot.peaks.empty() ? 0.0 : xLow) - 1.0;
        xHigh = xLow + 2.0;
    }
    if (!(yHigh > yLow)) {
        yLow = (plot.peaks.empty() ? 0.0 : yLow) - 1.0;
        yHigh = yLow + 2.0;
    }
    // A margin of a tenth of the extent keeps the outer peaks off the frame.
    const double mx = 0.1 * (xHigh - xLow), my = 0.1 * (yHigh - yLow);
    plot.SetFrame(0, 1000, 900, 0, 2, xLow - mx, xHigh + mx, yLow - my, yHigh + my, false, false, false);
    graph->Invalidate();
    return graph;
}

} // namespace zefo
