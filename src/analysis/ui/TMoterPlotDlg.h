#pragma once
// "Plot of MOTER calculation results": the modeless window through which the user starts the outside ray
// tracer, chooses its trace (".motrace") and intersection (".motsec") files, and opens the plots of them:
// one or six phase-space densities of two intersection locations, the raw trace columns, the fields along
// the rays and the trajectories. Opened from the menu (start mode 0) or at start for an intersection file
// (1) or a trace file (2) named on the command line; the last two plot at once and offer "Close ZEFO++".
#include "analysis/MOTER_trace.h"
#include "base/file_support.h"
#include "platform/ui/Dialog.h"

#include <QPointer>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace zefo {

class Session;
class TGraph;
class TMyGauge;

class TMoterPlotDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 774;

    // Controls.
    static constexpr int kPlotOne = 1, kQuit = 2;
    static constexpr int kSectionName = 2100, kTraceName = 2101;
    static constexpr int kLocationCount = 2104, kSectionRays = 2105, kPlotSix = 2106;
    static constexpr int kFirstXRadio = 2110, kFirstYRadio = 2120;
    static constexpr int kFieldPlots = 2140, kPointsPerRay = 2141, kRayCombo = 2142, kDebugPlots = 2143;
    static constexpr int kRayCount = 2144;
    static constexpr int kViewSection = 2150, kViewTrace = 2151, kTrajectoryPlots = 2153;
    static constexpr int kSmoothingCheck = 2154, kSmoothingEdit = 2155;
    static constexpr int kStartRayTracer = 2157, kCloseProgram = 2159;
    static constexpr int kXLocationCombo = 8103, kYLocationCombo = 8203;
    static constexpr int kChooseSection = 8307, kChooseTrace = 8308;

    static constexpr const char* kTraceFilter = "MOTER trace files (*.motrace)|*.motrace";
    static constexpr const char* kSectionFilter = "MOTER intersection files (*.motsec)|*.motsec";

    // What the window reaches outside itself.
    struct Links {
        // The open-file dialog: the chosen file, nothing when cancelled (default: the platform's dialog).
        std::function<std::optional<std::string>(QWidget* parent, const FileDialogData& data)> chooseFile;
        // Starts the ray tracer; nothing waits for it.
        std::function<void()> startRayTracer;
        // Ends the program through its normal close (the save question included); false when the user
        // keeps it running.
        std::function<bool()> closeProgram;
    };

    // startMode: 0 menu, 1 an intersection file, 2 a trace file named at start (in the path record).
    // options: the plot settings shared by every such window of the run (not owned, outlives the window).
    TMoterPlotDlg(QWidget* parent, int startMode, Session& session, s_moter_plot_options& options, Links links,
                  int resource = kResource);
    ~TMoterPlotDlg() override;

    // What the window holds, for the caller's checks.
    const MOTER_trace& trace() const { return m_trace; }
    const Array_MOTER_location& locations() const { return m_locations; }
    bool traceLoaded() const { return m_traceLoaded; }
    bool intersectionLoaded() const { return m_intersectionLoaded; }
    // The plot windows this window opened, latest last (closed ones left out).
    std::vector<TGraph*> plotWindows() const;

    // The handlers of the buttons (also reached by clicking them).
    void CmChooseIntersectionFile();
    void CmChooseTraceFile();
    void PlotPhaseSpace();
    void PlotPhaseSpaceSix();
    void PlotFieldTrace();
    void PlotTrajectories();
    void PlotTraceDebug();
    void CmViewIntersectionFile();
    void CmViewTraceFile();
    void CmStartRayTracer();
    void CmCloseProgram();

protected:
    void SetupWindow() override;
    // Button 1 is "Plot [1]": it plots and leaves the window open.
    void CmOk() override;

private:
    void buildControls();
    void LoadTraceFile();
    void LoadIntersectionFile();
    void UpdateFileInfo();
    void EvCoordinateRadio(int id);
    void EvSmoothingChange();
    void EvLocationChange();
    void EvRaySelection();
    bool ComputeRayDistributions();
    TGraph* newPlotWindow(int kind, int displayMode, const char* title, int plots);
    // One phase-space plot of the window; its x and y axis titles.
    std::pair<std::string, std::string> showPhaseSpace(TGraph& graph, int plotIndex, int location1, int location2,
                                                       int coordinate1, int coordinate2, const double place[4]);

    Session& m_session;
    s_moter_plot_options& m_options;
    Links m_links;
    int m_startMode;
    bool m_controlsReady = false;
    bool m_traceLoaded = false;
    bool m_intersectionLoaded = false;
    Array_MOTER_location m_locations;
    MOTER_trace m_trace;
    FileDialogData m_traceData;
    FileDialogData m_sectionData;
    QRadioButton* m_radios[12] = {};
    QComboBox* m_locationCombos[2] = {};
    QComboBox* m_rays = nullptr;
    QCheckBox* m_smoothing = nullptr;
    QLineEdit* m_coefficient = nullptr;
    std::vector<QPointer<TGraph>> m_plots;
};

} // namespace zefo
