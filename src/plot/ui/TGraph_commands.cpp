// The plot window's commands: the tool box's buttons and the window's own keys and menus end here.
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "options/Options.h"
#include "options/options_in_force.h"
#include "platform/ui/window_commands.h"
#include "base/file_support.h"
#include "platform/AtomicFile.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/file_dialogs.h"
#include "platform/user_hooks.h"
#include "numerics/Contour.h"
#include "numerics/distribution2.h"
#include "plot/TMyPlot.h"
#include "plot/graph_tool_buttons.h"
#include "plot/plot_window_commands.h"
#include "plot/ui/TGraph.h"
#include "plot/ui/TGraphTool.h"
#include "session/window_flags.h"
#include "selection/help_page.h"
#include "transport/CalculationState.h"
#include "views/ui/TListWin.h"
#include "dialogs/plotoptions/ui/TChoicePlotDlg.h"
#include "dialogs/plotoptions/ui/TGammaPlotDlg.h"
#include "dialogs/plotoptions/ui/TIdentDlg.h"
#include "dialogs/plotoptions/ui/TMethodsDlg.h"
#include "dialogs/plotoptions/ui/TPlotCalibrationChoiceDlg.h"
#include "dialogs/plotoptions/ui/TPlotContourDlg.h"
#include "dialogs/plotoptions/ui/TPlotLinLogDlg.h"
#include "dialogs/plotoptions/ui/TProjectionDlg.h"
#include "dialogs/plotoptions/ui/TSetAxisDlg.h"
#include "dialogs/plotoptions/ui/TSigmaDlg.h"
#include "dialogs/plotoptions/ui/TTableOfNuclidesOptDlg.h"
#include "dialogs/plotoptions/ui/TZscaleDlg.h"
#include "dialogs/plotoptions/ui/TZscaleLinDlg.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace zefo {

void TGraph::addWindowCommands()
{
    auto& table = addCommandTable();
    table.on(kCmPrintPortrait, this, &TGraph::CmPrintPortrait)
        .on(kCmPrintLandscape, this, &TGraph::CmPrintLandscape)
        .on(12031, this, &TGraph::CmLinLog)
        .on(12034, this, &TGraph::CmInvertX)
        .on(12035, this, &TGraph::CmFillCircles)
        .on(12036, this, &TGraph::CmIdentification)
        .on(12039, this, &TGraph::CmPutOptimalMaterials)
        .on(12041, this, &TGraph::CmColors)
        .on(12042, this, &TGraph::CmLegend)
        .on(12045, this, &TGraph::CmRealisticPicture)
        .on(12046, this, &TGraph::CmSaveText)
        .on(12047, this, &TGraph::CmSwapAxes)
        .on(kHelpTopic, this, &TGraph::CmHelp)
        .on(12059, this, &TGraph::ToggleSizedCells)
        .on(12065, this, &TGraph::CmDistributionStatistics)
        .on(12068, this, &TGraph::CmSavePeaks)
        .on(12070, this, &TGraph::CmProjection)
        .on(12071, this, &TGraph::CmExport)
        .on(12075, this, &TGraph::CmFontLarger)
        .on(12076, this, &TGraph::CmFontSmaller)
        .on(12587, this, &TGraph::CmShowContribution)
        .on(kCmUnzoom, this, &TGraph::CmUnzoom)
        .on(kCmPauseRun, this, &TGraph::CmPauseRun)
        .on(kCmRun, this, &TGraph::CmRun)
        .on(kCmRunPaused, this, &TGraph::CmRunPaused)
        .on(kCmRunContinue, this, &TGraph::CmRunContinue);
    table.on(12056, this, &TGraph::CmDrawingMethod)
        .on(12057, this, &TGraph::CmAxisScales)
        .on(12058, this, &TGraph::CmCalibrations)
        .on(12061, this, &TGraph::CmZScale)
        .on(12067, this, &TGraph::CmEllipseSigmas)
        .on(12069, this, &TGraph::CmContour)
        .on(kCmMonteCarloStatistics, this, &TGraph::CmMonteCarloStatistics);
    table.on(12072, this, &TGraph::CmChartOptions).on(12073, this, &TGraph::CmGammaPlot);
    for (int i = 0; i < 12; ++i)
        table.on(kCmFirstPlotSelect + i, [this, i] { CmShowPlotFromList(i); });
}

bool TGraph::PutOptimalMaterials(BeamLine& line) const
{
    if (!optimalMaterials[0] || !optimalMaterials[1] || !line.TargetBlock() || !line.StripperBlock())
        return false;
    line.TargetBlock()->Material() = *optimalMaterials[0];
    line.StripperBlock()->Material() = *optimalMaterials[1];
    return true;
}

void TGraph::CmPutOptimalMaterials()
{
    if (!m_setup || !m_setup->line || !PutOptimalMaterials(*m_setup->line))
        return;
    PostToMainWindow(18875);                 // the rates were computed with the old materials
    PostToMainWindow(kCmRefreshSetupPanel);
}

void TGraph::forEveryPlot(void (*change)(TMyPlot&))
{
    for (auto& plot : plots)
        change(*plot);
    Invalidate();
}

int TGraph::ExecutePlotDialog(int resource)
{
    if (plots.empty())
        return IDCANCEL;
    TMyPlot& first = *plots.front();
    switch (resource) {
    case TSetAxisDlg::kResource:
        return TSetAxisDlg(this, *this).Execute();
    case TZscaleDlg::kResource:
        return TZscaleDlg(this, &first.zMinimumLog, &first.zLogStep).Execute();
    case TZscaleLinDlg::kResource:
        return TZscaleLinDlg(this, &first.zMinimumLin, &first.zLinStep).Execute();
    case TSigmaDlg::kResource:
        return TSigmaDlg(this, &first.ellipseLevels).Execute();
    case TGammaPlotDlg::kResource:
        return TGammaPlotDlg(this, &first.peakValueIndex).Execute();
    case TIdentDlg::kResource:
        return TIdentDlg(this, first.identOptions, m_options).Execute();
    case TTableOfNuclidesOptDlg::kResource:
        return TTableOfNuclidesOptDlg(this, &first.chartCellsBuilt, m_options).Execute();
    case TPlotCalibrationChoiceDlg::kResource:
        return TPlotCalibrationChoiceDlg(this, first, [this] { Invalidate(); }).Execute();
    case TPlotLinLogDlg::kResource:
        return TPlotLinLogDlg(this, first, [this] { Invalidate(); }).Execute();
    case TPlotContourDlg::kResource:
        return TPlotContourDlg(this, first, {windowTitle().toStdString(), m_options.paths.userFolder, [this] { Invalidate(); }})
            .Execute();
    default:
        ShowNotAvailable(resource);
        return IDCANCEL;
    }
}

bool TGraph::ExecuteDrawingMethodDialog(DrawingMethodChoice& choice)
{
    TMethodsDlg dialog(this, choice, *this, [this] { Invalidate(); }, m_windows.AutomaticPlotFlag);
    return dialog.Execute() == IDOK;
}

void TGraph::CmLinLog()
{
    if (kind == kGraphVariable && !plots.empty()) {
        // The dialog edits the first plot's flags; the others follow, and each scale switches its axes.
        TMyPlot& first = *plots.front();
        const bool xLog = first.xLog, yLog = first.yLog;
        if (ExecutePlotDialog(11308) != IDOK)
            return;
        for (auto& plot : plots) {
            plot->xLog = first.xLog;
            plot->yLog = first.yLog;
            if (first.xLog != xLog)
                plot->scale.ToggleXLog();
            if (first.yLog != yLog)
                plot->scale.ToggleYLog();
        }
        CmUnzoom();
        return;
    }
    forEveryPlot([](TMyPlot& p) { p.ToggleLogScale(); });
}

void TGraph::CmDrawingMethod()
{
    if (plots.empty())
        return;
    const TMyPlot& first = *plots.front();
    DrawingMethodChoice choice{first.curveMode, first.markers,  first.errorBars,
                               first.showBands, first.showGrid, first.lineWidthFactor};
    const bool ok = ExecuteDrawingMethodDialog(choice);
    // New plots take the line width of the dialog, or the first plot's when it was cancelled.
    m_options.DefaultPlotLineWidthFactor = ok ? choice.lineWidthFactor : first.lineWidthFactor;
    if (!ok)
        return;
    for (auto& plot : plots) {
        if (!plot->curveModeLocked)
            plot->SetCurveMode(choice.curveMode);
        plot->SetMarkers(choice.markers);
        plot->SetErrorBars(choice.errorBars);
        plot->SetShowBands(choice.showBands);
        plot->SetShowGrid(choice.showGrid);
        plot->lineWidthFactor = choice.lineWidthFactor;
    }
    Invalidate();
}

void TGraph::CmAxisScales()
{
    if (ExecutePlotDialog(1043) != IDOK)
        return;
    CmUnzoom();
    // As a right click: unzooms once more unless a contour is being drawn.
    QPointer<TGraph> self(this);
    QMetaObject::invokeMethod(
        this, [self] {
            if (self)
                self->EvRButtonDown(0, {0, 0});
        },
        Qt::QueuedConnection);
}

void TGraph::CmCalibrations()
{
    ExecutePlotDialog(7900);
    Invalidate();
}

void TGraph::CmZScale()
{
    if (plots.empty())
        return;
    TMyPlot& first = *plots.front();
    if (ExecutePlotDialog(first.zLog ? 12062 : 12765) != IDOK)   // logarithmic or linear scale
        return;
    first.BuildColorScale();
    for (std::size_t i = 1; i < plots.size(); ++i) {
        TMyPlot& plot = *plots[i];
        plot.zMinimumLog = first.zMinimumLog;
        plot.zLogStep = first.zLogStep;
        plot.zMinimumLin = first.zMinimumLin;
        plot.zLinStep = first.zLinStep;
        plot.BuildColorScale();
    }
    Invalidate();
}

void TGraph::CmEllipseSigmas()
{
    if (plots.empty() || ExecutePlotDialog(5800) != IDOK)
        return;
    const int levels = plots.front()->ellipseLevels;
    for (auto& plot : plots)
        plot->ellipseLevels = levels;
    Invalidate();
}

void TGraph::CmContour()
{
    if (plots.empty() || ExecutePlotDialog(11304) != IDOK)
        return;
    plots.front()->contour = std::make_unique<Contour>();
    contourEditing = true;
    Invalidate();
}

void TGraph::CmChartOptions()
{
    if (ExecutePlotDialog(TTableOfNuclidesOptDlg::kResource) == IDOK)
        Invalidate();
}

void TGraph::CmGammaPlot()
{
    if (plots.empty() || ExecutePlotDialog(TGammaPlotDlg::kResource) != IDOK)
        return;
    const int value = plots.front()->peakValueIndex;
    for (auto& plot : plots)
        plot->SelectPeakValue(value, m_options.plotDetectors.threshold);
    Invalidate();
}

void TGraph::CmInvertX()
{
    forEveryPlot([](TMyPlot& p) { p.InvertXAxis(); });
}

void TGraph::CmSwapAxes()
{
    forEveryPlot([](TMyPlot& p) { p.SwapAxes(); });
}

void TGraph::CmFillCircles()
{
    forEveryPlot([](TMyPlot& p) { p.ToggleFilledEllipses(); });
}

void TGraph::CmIdentification()
{
    if (kind == kGraphChart || kind == 35) {
        if (ExecutePlotDialog(11305) == IDOK)
            Invalidate();
        return;
    }
    forEveryPlot([](TMyPlot& p) { p.TogglePeakLabels(); });
}

void TGraph::CmColors()
{
    forEveryPlot([](TMyPlot& p) { p.ToggleColored(); });
}

void TGraph::CmLegend()
{
    forEveryPlot([](TMyPlot& p) { p.CycleLegendMode(); });
}

void TGraph::CmRealisticPicture()
{
    forEveryPlot([](TMyPlot& p) { p.TogglePixelMap(); });
}

void TGraph::ToggleSizedCells()
{
    forEveryPlot([](TMyPlot& p) { p.ToggleSizedCells(); });
}

void TGraph::CmFontLarger()
{
    m_options.DefaultPlotTextSize = LargerTextSize(m_options.DefaultPlotTextSize);
    EvSize(0, 0);
}

void TGraph::CmFontSmaller()
{
    m_options.DefaultPlotTextSize = SmallerTextSize(m_options.DefaultPlotTextSize);
    EvSize(0, 0);
}

std::optional<int> TGraph::ChoosePlot()
{
    if (plotCount() <= 1)
        return plotCount() == 1 ? std::optional<int>(0) : std::nullopt;
    int chosen = 0;
    if (TChoicePlotDlg(this, *this, &chosen).Execute() != IDOK)
        return std::nullopt;
    return chosen;
}

void TGraph::CmDistributionStatistics()
{
    const std::optional<int> chosen = ChoosePlot();
    if (!chosen)
        return;
    auto* list = new TListWin(parentWidget() ? parentWidget() : this, "Statistics", 0, m_options.paths.folderFiles);
    list->SetCaption("Statistics");
    for (const std::string& line : DistributionStatisticsLines(windowTitle().toStdString(), *this, *chosen))
        list->AddLine(line);
    list->UpdateMetrics();
    list->Create();
}

std::optional<std::string> TGraph::ChooseTextFile()
{
    FileDialogData data;
    SplitFileNameAndFolder(m_options.paths.folderFiles, "", data);
    data.filter = "Text files (*.txt)|*.txt|All files (*.*)|*.*|";
    data.defaultExt = "txt";
    if (auto chosen = SaveFileDialog(this, "Save X-axis and plots to TXT-file", data))
        return chosen->path;
    return std::nullopt;
}

void TGraph::CmSaveText()
{
    const std::optional<int> chosen = ChoosePlot();
    if (!chosen)
        return;
    const std::optional<std::string> path = ChooseTextFile();
    if (!path)
        return;
    StoreFolderOfPath(*path, m_options.paths.folderFiles);
    TMyPlot& plot = *plots[static_cast<std::size_t>(*chosen)];
    const std::string caption = windowTitle().toStdString();
    const char* comments[3];
    for (int i = 0; i < 3; ++i)
        comments[i] = GetLabel(i) ? GetLabel(i)->c_str() : nullptr;
    std::string text, note;
    if (kind == kGraphChart || kind == 35)
        plot.WriteCells(text, caption.c_str(), comments);
    else if (kind == kGraphIdentification)
        plot.WritePeaks(text, caption.c_str(), comments);
    else
        plot.WriteDataSets(text, &note);
    // Written whole or not at all: a failed write leaves an existing file as it was.
    std::string error;
    if (!WriteFileAtomically(*path, text, &error)) {
        MessageBox("Can't open file!", *path + "\n" + error, MB_ICONSTOP);
        return;
    }
    saveFileName = *path;
    if (!note.empty())
        MessageBox(*path, note, MB_ICONINFORMATION);
}

void TGraph::CmSavePeaks()
{
    if (kind == kGraphPeakSearch && !plots.empty())
        SavePeaks();
}

std::optional<int> TGraph::ChooseProjection(bool hasContour)
{
    int mode = 0;   // the window's projection on x each time
    if (TProjectionDlg(this, &mode, hasContour).Execute() != IDOK)
        return std::nullopt;
    return mode;
}

bool TGraph::FillProjection(int mode, distribution2& target)
{
    return !plots.empty() && plots.front()->ProjectToDistribution(mode, &target) == 1;
}

void TGraph::CmProjection()
{
    if (plots.empty())
        return;
    TMyPlot& first = *plots.front();
    const std::optional<int> mode = ChooseProjection(first.contour != nullptr);
    if (!mode)
        return;
    const std::optional<ProjectionRange> range = PlotProjectionRange(first, *mode % 2 == 1);
    if (!range || range->channels < 2)
        return;
    distribution2 projection(range->low, range->high, range->channels - 1);
    if (!FillProjection(*mode, projection))
        return;
    OpenProjection(*mode, projection);
}

TGraph* TGraph::OpenProjection(int mode, const distribution2& projection)
{
    const TMyPlot& first = *plots.front();
    auto* window = newWindow(this, kGraphCurves, 1);
    window->Create();
    window->CreatePlots(1, false);
    window->SetTitle(windowTitle().toStdString().c_str());
    std::string title = (mode % 2 == 1 ? first.yTitle : first.xTitle) + (mode > 1 ? ":  contour" : ":  window") +
                        " projection";
    TMyPlot& plot = *window->Plot(0);
    plot.SetAxisTitles(title.c_str(), " ");
    if (const std::string* label = GetLabel(0))
        title += " --- " + *label;
    window->SetLabel(title.c_str(), 0);
    for (int i = 1; i < 3; ++i)
        if (const std::string* label = GetLabel(i))
            window->SetLabel(label->c_str(), i);
    if (first.legend29) {
        plot.legend29 = std::make_unique<ClassLegendMode29>(*first.legend29);
        plot.legend29->mode = std::clamp(mode % 2, 0, 2);
        plot.TitleFromLegend();
    }
    const double low = projection.MinDefined(), high = projection.MaxDefined();
    const bool logY = (kind == kGraphChart || kind == 35) && first.zLog;
    plot.SetFrame(0, 1000, 1000, 0, 0, projection.Low(), projection.High(), low > 0 ? low * 0.8 : low * 1.2,
                  std::max(high * 1.2, 1e-40), logY, false, false);
    plot.SetSingleDistribution2(projection, " ", plot.legendMode, plot.colored, plot.curveMode, false);
    window->Invalidate();
    return window;
}

void TGraph::CmShowContribution()
{
    (new TListWin(parentWidget() ? parentWidget() : this, "contribution.txt", 1, m_options.paths.folderFiles))->Create();
}

void TGraph::CmShowPlotFromList(int index)
{
    const TMyPlot* source = Plot(index);
    if (!source)
        return;
    auto* window = newWindow(parentWidget(), kind, displayMode);
    window->Create();
    std::string title = windowTitle().toStdString();
    if (!source->title.empty())
        title += ":  " + source->title;
    window->SetTitle(title.c_str());
    for (int i = 0; i < 3; ++i)
        if (const std::string* label = GetLabel(i))
            window->SetLabel(label->c_str(), i);
    window->blockLabel = blockLabel;
    window->CreatePlots(1, chargeTexts);
    TMyPlot& plot = *window->Plot(0);
    const bool cells = kind == kGraphChart || kind == 35;
    plot.SetFrame(0, 1000, cells ? 900 : 1000, 0, source->yRangeMode, source->xMin, source->xMax, source->yMin,
                  source->yMax, source->yLog, false, source->xLog);
    plot.SetXBand(source->xBandHalfWidth, source->xBandCentre);
    plot.SetYBand(source->yBandHalfWidth, source->yBandCentre);
    if (kind < 10)
        plot.CopyDataSets(*source);
    plot.SetAxisTitles(source->xTitle.c_str(), source->yTitle.c_str());
    plot.SetBlockPositions(source->blockPositions);
    if (source->xCalibration)
        plot.SetXCalibration(source->xCalibration);
    if (source->yCalibration)
        plot.SetYCalibration(source->yCalibration);
    if (source->contour)
        plot.contour = std::make_unique<Contour>(*source->contour);
    if (cells && !source->units.empty())
        plot.SetUnits(source->units);
    window->Invalidate();
}

void TGraph::CmHelp() { OpenHelpTopic(m_options.paths.programFolder, kHelpTopic); }

void TGraph::EnableChartTool()
{
    if ((kind == kGraphChart || kind == 35) && toolBox)
        toolBox->EnableButton(12072, true);
}

} // namespace zefo
