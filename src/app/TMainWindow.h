#pragma once
// The main window: the client of the program's frame. Its set-up is the second half of the program's
// start: it loads every data table, builds the model objects, opens the views (the set-up panel, the chart
// of nuclides and the optional animation, overview map and beam-line scheme) and then the default or
// command-line files. Its end writes the settings file and frees the model objects. It lays out its views
// when resized and offers a wait that keeps the program alive.
//
// Operations of the document, configuration and command-table parts of the program are virtual here:
// this window calls them where the start calls them, and they do what this build can do (see each).
#include "app/ZEFO_http.h"
#include "app/settings_files.h"
#include "base/file_support.h"
#include "platform/Canvas.h"
#include "platform/ui/Window.h"
#include "views/ProgramFonts.h"

#include <QPointer>

#include <array>
#include <string>

namespace zefo {

class Session;
class TFrame;
class TIsoTable;
class TNavigation;
class TScheme;
class TShowSetup;
class TSpeedBallWindow;

class TMainWindow : public Window {
    Q_OBJECT
public:
    static constexpr int kExitNoIsotopeGrids = -1;
    static constexpr int kExitNoIsotopeTable = -3;
    static constexpr int kCmToggleAnimation = 19023;
    static constexpr int kCmToggleOverview = 19024;
    static constexpr int kCmToggleScheme = 19027;
    static constexpr int kCmChargeStateBox = 26233;
    static constexpr int kNewVersionDialog = 6400;     // resource of the new-version dialog
    static constexpr int kRayTracingDialog = 774;      // resource of the ray-tracing results dialog

    // One open/save dialog's record: what the dialog starts with and its flags (0x1806: hide read-only,
    // overwrite prompt, path and file must exist; 0x1804 without the overwrite prompt).
    struct FileDialogRecord {
        FileDialogData data;
        unsigned flags = 0;
    };

    // session: the program-wide state (not owned; outlives the window). files: the settings-file and
    // option-file readers and writers this build has.
    TMainWindow(Session& session, SettingsFileAccess files, QWidget* parent = nullptr);
    ~TMainWindow() override;

    // The frame's caption: " Z E F O ++   [Noname]" while the document has no name, else
    // " Z E F O ++  [<document name>]" (at most 200 characters of it).
    void SetTitle();
    // Returns after ms milliseconds; meanwhile commands, repaints and timers go on.
    void WaitMs(int ms);
    // Places the set-up panel and the chart, then the optional views, for the window's size; moves and
    // sets the status check box.
    void EvSize();
    void LayoutOptionalViews();
    // Commands 19023, 19024, 19027: each makes its view when its option is on and the view does not
    // exist, else removes the view if it exists; then the optional views are laid out again.
    void CmToggleAnimation();
    void CmToggleOverview();
    void CmToggleScheme();
    // Command 26233 (the status check box): the charge-state option follows the box; a changed point
    // count ([Distribution] NPcharge_states with charge states, NPsimple without) rebuilds the blocks.
    void CmChargeStateBox();

    // 0 while the set-up went through; -1 or -3 when it ended the program (only seen where the exit
    // function returns: tests).
    int exitCode() const { return m_exitCode; }

    // Asked before the document is left: IDYES, IDNO or IDCANCEL. No document can be changed yet: No.
    virtual int AskSaveChanges();
    // Opens a document chosen from the recent-files list (document commands; nothing yet).
    virtual void OpenRecentDocument(const std::string& fileName);
    // Brings the state, the status bar and the views up to date after a change.
    virtual void SynchroniseState();
    // Rebuilds the dynamic plot menus (command-table part; nothing yet).
    virtual void RebuildPlotMenu() {}
    // At start (loadingDefaultOptions set): reads the default option file when this build reads option
    // files. The command form with its file dialog belongs to the option-file commands.
    virtual void CmLoadOptions();
    // At start (loadingDefaultConfiguration set): opens the default configuration.
    virtual void CmLoadConfiguration();
    // Reads configurationFile / documentName (document commands; nothing yet: no document reader).
    virtual void OpenConfigurationFile() {}
    virtual void OpenDocumentFile() {}
    // The question whether to copy the package files again after an update (package maintenance; nothing
    // yet).
    virtual void UpdatePackageFiles() {}
    // Opens a dialog of the program by its resource id (the dialog registry; nothing yet): the new-version
    // dialog 6400 (argument 1: automatic) and the ray-tracing results dialog 774 (argument: mode).
    virtual void OpenRegisteredDialog(int resourceId, int argument)
    {
        (void)resourceId;
        (void)argument;
    }
    // The dynamic distribution-menu commands the frame forwards (plot commands; nothing yet).
    virtual void CmDistributionAfterBlock(int id) { (void)id; }
    virtual void CmMonteCarlo(int id) { (void)id; }

    TShowSetup* setupPanel() const;
    TIsoTable* chart() const;
    TSpeedBallWindow* animation() const;
    TNavigation* overview() const;
    TScheme* scheme() const;
    TFrame* frame() const;
    ZEFO_http& web() { return m_web; }
    Session& session() { return m_session; }

    // The program's fonts (the frame sets them from the screen's resolution).
    ProgramFonts fonts = MakeProgramFonts(96);

    // The last layout rectangles of the views.
    Rect chartRect, setupRect, animationRect, overviewRect, schemeRect;
    int plotMenuCount = 2;
    std::string documentName, configurationFile, optionFile, resultsFile;
    bool waiting = false;
    // Documents, configurations, options, degrader profiles, custom shapes, evaporation-code cross
    // sections, gamma results.
    std::array<FileDialogRecord, 7> fileDialogs;
    bool documentUnnamed = true;
    bool loadingDefaultConfiguration = false;
    bool loadingDefaultOptions = false;

protected:
    void SetupWindow() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool openIsoFile() const;
    void endStart(int code);
    void checkForNewVersion();
    void refreshStatusBar();

    Session& m_session;
    SettingsFileAccess m_files;
    ZEFO_http m_web;
    QPointer<TShowSetup> m_setupPanel;
    QPointer<TIsoTable> m_chart;
    QPointer<TSpeedBallWindow> m_animation;
    QPointer<TNavigation> m_overview;
    QPointer<TScheme> m_scheme;
    int m_exitCode = 0;
};

} // namespace zefo
