// Spectrum files and plot windows: a spectrum shown in a window of its own, and a cell grid exported as a
// spectrum file.
#include "plot/ui/TGraph.h"

#include "analysis/G_spectre.h"
#include "base/file_support.h"
#include "views/ui/TMyGauge.h"
#include "options/Options.h"
#include "platform/ui/file_dialogs.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"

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
    if (!plots.front()->SaveSpectrum2D(chosen->first, chosen->second != 1, &error))
        MessageBox(chosen->first, error, MB_ICONSTOP);
}

TGraph* TGraph::ShowSpectrumFile(QWidget* parent, G_spectre& spectrum)
{
    const bool twoD = spectrum.Dimension() == 2;
    auto* graph = new TGraph(parent, twoD ? 4 : kGraphCurves, 1, 0);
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
        loaded = plot.LoadSpectrum2D(spectrum, &error, [&gauge](int percent) {
            gauge.SetPercent(percent);
            gauge.repaint();
            return !CheckEscapeBreak();
        });
        gauge.Close();
    } else {
        loaded = plot.LoadSpectrum1D(spectrum, &error);
    }
    if (!loaded) {
        MessageBox(spectrum.FileName(), error, MB_ICONSTOP);
        graph->close();
        return nullptr;
    }
    graph->Invalidate();
    return graph;
}

} // namespace zefo
