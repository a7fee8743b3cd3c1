#pragma once
// The plot window: every result of the program is plotted in one. A command makes it, gives it a title,
// runs its progress bar while it computes, then creates the plots and fills them:
//
//     auto* graph = new TGraph(mainWindow, kGraphVariable, 1, 0, session.options, session.calculation,
//                              session.windows);
//     // or, for a window that works on the line (see PlotWindowLine):
//     auto* graph = new TGraph(mainWindow, kind, 1, 0, session.options, session.calculation, session.windows,
//                              {session.lineSetup, session.monteCarloGates});
//     graph->Create();
//     graph->SetTitle("Plot 12C range in Be");
//     graph->StartProgress();
//     ...  graph->SetProgress(percent);  ...
//     graph->StopProgress();
//     graph->CreatePlots(1, false);
//     graph->Plot(0)->SetFrame(0, 1000, 1000, 0, 1, 0.001, 50000, yMin, yMax, false, true, false);
//     graph->Plot(0)->AttachDistributions2(n, curves, legends, weights, 1, true, 1, false);
//     graph->SetLabel("apply ZOOM for details", 1);
//
// The window owns its plots (PlotWindowModel) and paints them with its texts; a window of several plots
// gives each a selection button (command 12760 + index). ESC closes the window, or, while a long
// calculation runs, only asks it to stop. While plots are suppressed (they serve a calculation only) a
// window stays hidden and makes no widgets: no progress bar, no buttons, no paint.
#include "beamline/s_physline_request.h"
#include "dialogs/plotoptions/plot_option_values.h"
#include "montecarlo/o_gate.h"
#include "plot/PlotWindowModel.h"
#include "plot/ui/TRubber.h"

#include <QPixmap>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QProgressBar;

namespace zefo {

class BLOCK;
class BeamLine;
class Compound;
class G_spectre;
class MonteCarloFissionPlot;
class MonteCarloIsolPlot;
class MonteCarloPlot;
class distribution2;
struct CalculationState;
struct WindowFlags;
struct LineSetup;
struct Options;
class TGraphTool;
class TMyGlyphButton;
class Printout;
struct PlotPeak;
class RaysFileWriter;
class McLaneProvider;

// What a window that works on the line reads and edits besides its options and state: the line set-up (the
// optimal-target window puts its materials into the line, the identification window takes its events from
// it, the Monte Carlo views count their path from its head, and its plots read the selected fragment and
// the result columns) and the Monte Carlo gates of the loss statistics. Both must outlive the window.
struct PlotWindowLine {
    LineSetup& setup;
    std::array<o_gate, 4>& monteCarloGates;
};

class TGraph : public TRubber, public PlotWindowModel {
    Q_OBJECT
public:
    static constexpr int kProgressBarId = 7040;
    static constexpr int kPlotWindowClosing = 15623;   // told to the parent when the window closes
    static constexpr int kCmEscape = 27;
    static constexpr int kHelpTopic = 12048;          // "Help for Plot-Window" and F1: the plots' help

    // parent: the window that made it (the main window, a dialog); kind: the graph kind; displayMode 0..2;
    // sizeFlag 1: as wide as the screen. The options give the text size and the plots' settings, the
    // state the stop flag, the window flags the suppression, printing and automatic-plot flags; all must
    // outlive the window. A window made without
    // the line does no line work: the optimal materials, the identification events and the Monte Carlo
    // statistics do nothing, a Monte Carlo envelope counts its path from no block.
    TGraph(QWidget* parent, int kind, int displayMode, int sizeFlag, Options& options,
           CalculationState& state,
           WindowFlags& windows);
    TGraph(QWidget* parent, int kind, int displayMode, int sizeFlag, Options& options,
           CalculationState& state,
           WindowFlags& windows, const PlotWindowLine& line);
    ~TGraph() override;

    // Shows the window modelessly (a suppressed one stays hidden); it deletes itself once closed.
    void Create();
    // The caption and the title drawn in the window; null changes nothing.
    void SetTitle(const char* text);
    // The progress bar: shown at 0 % with the wait text (Start), 0..100 % (Set, only between Start and
    // Stop), hidden again (Stop). Nothing in a window without a progress bar.
    void StartProgress();
    void SetProgress(int percent);
    // For computations that can be stopped: shows the percentage, turns ESC into the state's stop flag and
    // answers whether to go on.
    bool ProgressOrStop(int percent);
    void StopProgress();
    // Makes count plots (see PlotWindowModel::CreatePlots) and, for more than one, their selection
    // buttons. Returns the plot count.
    int CreatePlots(int count, bool chargeTexts);
    void DeletePlots();
    TMyPlot* Plot(int index) const;
    // The label "\"<name>\"" of a block, drawn at the top left; null clears it.
    void SetBlockLabel(const BLOCK* block);
    // Kind 2 only: copies of the target and stripper materials of the optimal-target calculation.
    void SetMaterials(const Compound& target, const Compound& stripper);
    // Marks the picture stale and repaints the whole window.
    void Invalidate();
    // Computes the pixel maps of the plots that need one for their present place and ranges, row by row
    // with the progress bar; ESC (polled after each row) stops a map and keeps the rows done. The paint
    // only draws the maps: a paint that finds one missing asks for this once it has ended.
    // Returns the rows computed.
    int ComputePixelMaps();
    // Told the rows done of a pixel map after each row, before the poll for ESC (tests, progress).
    std::function<void(int rowsDone)> pixelMapRowDone;

    bool suppressed() const { return m_suppressed; }
    QProgressBar* progressBar() const { return m_progress; }
    // The selection button of plot index, or null.
    TMyGlyphButton* selectButton(int index) const;
    // The window painted for a printout into rect (device units of dc), with PrintingActive set meanwhile.
    void PaintForPrintout(Canvas& dc, const Rect& rect);

    // ESC (27) closes the window, or only raises the calculation's stop flag while a long calculation runs;
    // simulation windows ignore it. Every command then goes through the command tables.
    bool EvCommand(int id, int notify = BN_CLICKED) override;
    // A window timer makes the window the active one.
    void EvTimer(int id) override;

    std::array<std::unique_ptr<Compound>, 2> optimalMaterials;   // kind 2: target, stripper

    // The pictures lent to the plots with a colour scale (the first plot, every plot of a chart window) as
    // the buttons beside it: 20 x 20 each. None while suppressed.
    static constexpr int kZScaleBitmaps[2] = {12049, 12050};
    // The pictures of the plots' select buttons: up, pressed, with the focus.
    static constexpr int kSelectGlyphs[3] = {12752, 12753, 12754};
    std::array<QPixmap, 2> zScaleBitmaps;

    // Simulation windows: the run button's pictures (start, pause, continue), 112 x 24, and the one shown.
    static constexpr int kRunStartBitmap = 12053, kRunPauseBitmap = 12054, kRunContinueBitmap = 12055;
    std::array<QPixmap, 3> runBitmaps;
    int runBitmap = 0;

    // Mouse (TGraph_mouse.cpp). The window takes clicks once it is armed: activation sets mouseArm to 4,
    // each move lowers it to 1, and a click while it is above 1 only arms it. A left drag inside a plot's
    // box (rubberPlot) zooms that plot to the rectangle, clamped to the box; a right click unzooms, or
    // closes a contour being drawn. Moves ask for a light repaint: the last picture with the overlays.
    static constexpr int kCmRun = 12053, kCmRunPaused = 12054, kCmRunContinue = 12055;
    static constexpr int kCmPauseRun = 7451;
    static constexpr int kCmUnzoom = 12755;
    static constexpr int kCmMonteCarloStatistics = 12074;
    static constexpr int kEditPeakDialog = 11300;
    int mouseArm = 0;
    int rubberPlot = -1;
    void EvActivate(bool active);
    void EvMouseMove(unsigned flags, Point point);
    void EvLButtonDown(unsigned flags, Point point);
    void EvRButtonDown(unsigned flags, Point point);
    // A double click on a peak: kind 6 edits it; kinds 20 and 26-30 plot the isomeric gammas of its
    // nucleus (PlotIsomerGammas).
    void EvLButtonDblClk(unsigned flags, Point point);
    // Makes the peak's nucleus the isomer filter of the calculation state and has the main window plot
    // its isomeric gamma spectrum (which clears the filter). Nothing for a peak of no fragment or of a
    // nucleus the store of calculated fragments does not hold; false then, or when no main window
    // answered (the filter is cleared again).
    bool PlotIsomerGammas(const PlotPeak& peak);
    void CmPauseRun();
    void CmUnzoom();

    // Run control of the simulation windows (TGraph_run.cpp). The first click on the run button starts the
    // run (CmRun): kinds 26 and 27 take their frame from their event source, kind 20 builds its events
    // (BuildIdentificationEvents); the events are then made by the window's batches, never by a paint.
    // Pausing shows the tool box again; continuing hides it and repaints the whole window.
    void CmRun();
    // Starts the run of a simulation window that has not run yet, as the first click would, without a
    // mouse message: for windows made by a command that starts them at once.
    void StartSimulationRun();
    void CmRunPaused();
    void CmRunContinue();
    // Kind 20: the event source of the identification window, built from the calculated fragments over the
    // blocks of physLine for the quantities xQuantity and yQuantity; false when it could not be built.
    bool BuildIdentificationEvents();

    // Identification windows: the blocks of the identification (detectors, TOF start and stop; plotBlocks:
    // the later and the earlier axis block, the walk's end, the x-axis and the y-axis block) and the
    // quantity codes of the axes (plot/identification_window.h).
    s_physline_request physLine;
    int xQuantity = 0, yQuantity = 0;
    std::unique_ptr<MonteCarloPlot> mcPlot;   // the event source of a started kind-20 window
    std::unique_ptr<MonteCarloFissionPlot> mcFissionPlot;   // the event source of a kind-26 window
    std::unique_ptr<MonteCarloIsolPlot> mcIsolPlot;         // the event source of a kind-27 (catcher) window

    // The tool box (none while suppressed) and the window's commands (TGraph_commands.cpp): display
    // switches of every plot, text sizes, statistics, text export, projections, one plot in a window of
    // its own, help. Commands whose dialogs this build does not have say so.
    TGraphTool* toolBox = nullptr;
    void CmLinLog();
    void CmDrawingMethod();
    void CmAxisScales();
    void CmCalibrations();
    void CmZScale();
    void CmEllipseSigmas();
    void CmContour();
    void CmInvertX();
    void CmSwapAxes();
    void CmFillCircles();
    void CmIdentification();
    // Kinds 25 and 35: the printed table of isotopes behind the first plot's cells, and its colour.
    void CmChartOptions();
    // Kind 20: which value the identification peaks of every plot show (fragments, with an isomeric gamma,
    // with any gamma), the first plot's choice.
    void CmGammaPlot();
    void CmColors();
    void CmLegend();
    void CmRealisticPicture();
    void ToggleSizedCells();
    void CmFontLarger();
    void CmFontSmaller();
    // A new client size (pixels): the texts sized for it (width 0, as the font commands send it: the
    // default text size), the select buttons hidden until the next full paint places them, and a full
    // repaint.
    void EvSize(int width, int height);
    void CmDistributionStatistics();
    // The Monte Carlo statistics window of this window's run (losses by block), a child of this window.
    void CmMonteCarloStatistics();
    void CmSaveText();
    void CmSavePeaks();
    // The first plot's cell grid as a spectrum file: the laboratory text format over channels (filter 1)
    // or ASCII text with the plot's ranges (filters 2 and 3). A window of several plots does nothing; an
    // identification window that has not run saves its peaks as text instead.
    void CmExport();
    // A window of one plot showing a spectrum file: a cell plot for two dimensions, a histogram for one.
    // A spectrum that cannot be read is reported (caption: the file) and its window closed: null. The
    // window works with options, state and window flags (see the constructor).
    static TGraph* ShowSpectrumFile(QWidget* parent, G_spectre& spectrum, Options& options,
                                    CalculationState& state, WindowFlags& windows);
    // A peak-search window showing the peak list of a file (peakCount peaks; negative: all), over the
    // peaks' extent of three sigmas and a tenth more. A list that cannot be read is reported and its
    // window closed: null.
    static TGraph* ShowPeakList(QWidget* parent, int peakCount, const std::string& fileName, Options& options,
                                CalculationState& state, WindowFlags& windows);
    void CmProjection();
    void CmShowContribution();
    void CmShowPlotFromList(int index);
    // The projection of mode (0 window on X, 1 window on Y, 2 contour on X, 3 contour on Y) of the first
    // plot, filled, shown in a new window of one plot; the window.
    TGraph* OpenProjection(int mode, const distribution2& projection);
    // Kind 2: the line's target and stripper take the optimal materials (false without them); the
    // command then has the rates cleared and the set-up panel refreshed.
    bool PutOptimalMaterials(BeamLine& line) const;
    void CmPutOptimalMaterials();
    void CmHelp();
    // Ctrl+C (the right click unzooms): the plots as the window shows them, without its buttons, as a
    // picture on the clipboard.
    void CmCopyPicture();
    void EnableChartTool();
    std::string saveFileName;   // the last text export written

    // Live Monte Carlo views (TGraph_montecarlo.cpp). While the run button runs, a zero-interval window
    // timer makes one batch of events for each plot that has an event source and asks for a repaint at
    // most every kRepaintMs; painting only draws the cells. The batches wait while another command's long
    // calculation runs and never run inside a paint. ESC pauses the run. A transmission view whose first
    // isotope has its rays-file switch on writes the rays file meanwhile; pausing gives the file its name.
    static constexpr int kMcRunTimer = 7452;
    static constexpr int kRepaintMs = 40;
    void SyncMonteCarloRun();           // after the run state changed: start, continue or pause
    void RunMonteCarloBatch();
    bool MonteCarloRunning() const;
    // Seconds for the rate checks; the steady clock when empty (tests).
    std::function<double()> mcClock;
    // Where the transmission and deposition views trace their events on several threads; null: on the
    // window's thread. Each run's start makes its lanes afresh.
    std::unique_ptr<McLaneProvider> mcLanes;

    // Printing (TGraph_printing.cpp): the whole window on a landscape sheet (layout 1) or on the upper
    // half of a portrait sheet (layout 2), painted by the window itself into the printed part.
    static constexpr int kCmPrintPortrait = 12030, kCmPrintLandscape = 12037;
    int printLayout = 1;
    void CmPrintPortrait();
    void CmPrintLandscape();
    void CmPrint();

protected:
    void SetupWindow() override;
    // Kind 6 with modified peaks asks whether to save them (Cancel keeps the window open), then tells the
    // parent (or, without one, the main window) that the window closes.
    bool CanClose() override;
    void Paint(Canvas& dc) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Writes the first plot's peak table; false (after saying why) keeps the window open.
    virtual bool SavePeaks();

    void RubberDone(Rect rect, unsigned flags) override;
    void RequestOverlay() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Kind 6: edits peak index of plot after a double click; true after OK.
    virtual bool EditPeak(TMyPlot& plot, int index);
    // The plot a command works on in a window of several (from 0), none when cancelled; with one plot
    // the first.
    virtual std::optional<int> ChoosePlot();
    // The plot-option dialog of resource on this window (it edits the first plot, or for the axis scales
    // the plot chosen in it, in place); IDOK or IDCANCEL. Says what is not built yet while this build lacks
    // the dialog.
    virtual int ExecutePlotDialog(int resource);
    // The drawing-methods dialog on choice; true after OK. It confirms itself while the window flags'
    // AutomaticPlotFlag is set.
    virtual bool ExecuteDrawingMethodDialog(DrawingMethodChoice& choice);
    // The projection mode the user chooses, none when cancelled; hasContour: the first plot has one.
    virtual std::optional<int> ChooseProjection(bool hasContour);
    // Fills target (prepared over the projection's range) from the first plot; false: nothing to show.
    virtual bool FillProjection(int mode, distribution2& target);
    // The file a text export goes to (the save dialog), none when cancelled.
    virtual std::optional<std::string> ChooseTextFile();
    // The spectrum file an export goes to and the filter chosen (from 1), none when cancelled.
    virtual std::optional<std::pair<std::string, int>> ChooseExportFile();
    // The print dialog, then the printout's page; false when cancelled or failed.
    virtual bool RunPrint(Printout& printout);

private:
    void addWindowCommands();
    void forEveryPlot(void (*change)(TMyPlot&));
    void paintWith(Canvas& dc, const Rect& rect, bool printing);
    void placeProgressBar();
    void placeSelectButtons();
    std::string mainCaption() const;

    Options& m_options;
    CalculationState& m_state;
    WindowFlags& m_windows;
    LineSetup* m_setup = nullptr;                          // none: a window of no line
    std::array<o_gate, 4>* m_monteCarloGates = nullptr;
    // A window this one makes (a projection, a plot in a window of its own), with the same records.
    TGraph* newWindow(QWidget* parent, int kind, int displayMode) const;
    void beginMonteCarloPlots();
    void stopMonteCarloRun();
    std::unique_ptr<RaysFileWriter> m_raysFile;   // the rays file of the running view, while open
    bool m_painting = false;                      // inside paintEvent: no batch runs
    bool m_mcBegun = false;                       // the plots' grids are laid out for this run
    bool m_mcLanesToldOf = false;                 // the status bar said why the run is on one thread
    qint64 m_lastRepaint = 0;                     // ms of the monotonic clock at the last repaint request
    const bool m_suppressed;
    QProgressBar* m_progress = nullptr;               // a child; none while suppressed
    std::vector<TMyGlyphButton*> m_selectButtons;     // children, one per plot of a window of several
    QPixmap m_picture;                                // the last full paint, under the light repaints
    bool m_pixelMapsQueued = false;                   // a computation of pixel maps waits for the loop
    bool m_computingPixelMaps = false;
};

} // namespace zefo
