#pragma once
// The main window: the client of the program's frame. Its set-up is the second half of the program's
// start: it loads every data table, builds the model objects, opens the views (the set-up panel, the chart
// of nuclides and the optional animation, overview map and beam-line scheme) and then the default or
// command-line files. Its end writes the settings file and frees the model objects. It lays out its views
// when resized and offers a wait that keeps the program alive.
//
// Every command of the program's menus, buttons and windows reaches it through its command table
// (views/main_window_commands.h): a handler, or a dialog opened through the dialog registry. A command whose
// handler or dialog this build does not have says so in a message box. After a change of the line, the
// mechanism or the settings it brings the dependent state, the menu texts, the dynamic plot menus and the
// views back in line (SynchroniseState, RefreshViews, UpdateMenuTexts).
//
// The File menu's commands work on documents (.zpp), configurations (.zcn) and option files (.zopt): open,
// save, view, append blocks, results files, and the recent-files list. Every load asks first whether the
// modified document is to be saved; a file that is refused leaves the program as it was, and a save that
// fails keeps the old file and says why.
#include "app/ZEFO_http.h"
#include "app/settings_files.h"
#include "base/file_support.h"
#include "platform/Canvas.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Window.h"
#include "resultplots/brho_scan.h"
#include "resultplots/gas_pressure_scan.h"
#include "resultplots/optimal_target.h"
#include "views/ProgramFonts.h"
#include "views/TDynamicPlotMenuAttr.h"
#include "views/dynamic_plot_menu.h"

#include <QPointer>

#include <any>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zefo {

class AbrasionAblationFitModel;
class BLOCK;
class BLOCK_GFS;
class BatchRateSteps;
class Celement;
struct ChosenFile;
class DocumentText;
struct DocumentFileContext;
struct s_version;
class MainMenu;
class MainWindowCalculationRun;
struct MainWindowScanParts;
class Session;
class TFrame;
struct MainWindowCommand;
struct NucleusChoice;
class TIsoTable;
class TNavigation;
class TScheme;
class TMyRecentFiles;
class TargetWedgeServices;
class RfScanServices;
class BLOCK_Kicker;
class TShowSetup;
class TGraph;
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
    static constexpr int kMonteCarloDialog = 1055;     // resource of the Monte Carlo transmission dialog
    static constexpr int kPhysicalCalculator = 1031;   // resource of the physical calculator
    static constexpr int kBeamDialog = 1003;           // the projectile, its energy, intensity and emittance
    static constexpr int kTargetDialog = 11031;        // the target block's material
    static constexpr int kTargetFusionDialog = 11037;  // ... with the main element for the reaction
    static constexpr int kStripperDialog = 11038;      // the stripper block's material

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
    // " Z E F O ++  [<document name>]" (at most 200 characters of it: a longer path keeps its file name and
    // gives up folders from its middle for "..."), followed by the modified marker "[*]".
    void SetTitle();
    // The title's modified marker ("*") shown while the document has unsaved changes, hidden once saved.
    void ShowModifiedMarker();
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

    // Document commands (TMainWindow_documents.cpp).
    // While the document is modified asks "Save changes in file?" (Yes/No/Cancel); Yes saves under a chosen
    // name and asks again until the save went through. IDNO without asking for an unmodified document.
    virtual int AskSaveChanges();
    // Opens a document chosen from the recent-files list; it keeps its place in the list.
    virtual void OpenRecentDocument(const std::string& fileName);
    // On a termination request (SIGTERM: logout, shutdown, kill): the modified document is written to a new
    // recovery copy in the user folder's "recovery" folder, never over a file of the user's, with the
    // document's name beside it. False when nothing was modified or the copy could not be written.
    bool WriteRecoveryCopy();
    // At start: the newest recovery copy left by a program that was ended is offered. Yes opens it as the
    // modified document under its old name; No deletes it; Cancel keeps it for the next start.
    void OfferRecoveryCopy();
    // A running long calculation stops at its next poll, without a question.
    void StopLongCommand();
    // Command 24332: the save question, then a document chosen in the open dialog.
    void CmOpen();
    // Commands 24333, 24334: saves the document (an unnamed one under a name asked for first).
    void CmSave();
    void CmSaveAs();
    // The save dialog for the document's name: true when a name was chosen (it is then the document's).
    bool AskDocumentFileName();
    // "noname" while the document has no name, else its path.
    std::string GetDocumentName() const;
    // Command 24335: the saved document in a text window.
    void CmViewDocument();
    // Commands 24350-24352 (mode 0-2): the results file "<document>.res" beside the document;
    // 24355-24357 show it, 24358-24360 print it.
    void MakeResultsFile(int mode);
    void CmViewResults(int id);
    void CmPrintResults(int id);
    // Command 28332: the blocks of another document or configuration inserted behind a chosen block.
    void CmAppendBlocks();
    // The check that a file a document names exists (kind 0 configuration, 1 option file): a box when it
    // does not or when the document names none ("???").
    void CheckReferencedFile(const std::string& folder, const std::string& name, int kind);
    // Files of the program's versions 4 and 5: the old-format reader's result (>= 0 read). It checks the
    // file before it changes anything, as the document reader does; a refused file is reported with the
    // reason and answers kNoConverter (the caller then keeps everything as it was).
    static constexpr int kNoConverter = -2000;
    virtual int ReadOldFormatFile(DocumentText& file, int fileKind, int major);
    // Writes the results report of the calculated fragments (mode 0-2) for the document into file, the
    // store sorted first: false when the user stopped it with ESC (nothing to keep).
    virtual bool WriteCalculationResultsReport(std::FILE* file, const std::string& documentName, int mode);
    // Command 18881: the first-order matrices of the optical blocks; 28880: their settings table; 11853:
    // what the last calculation left at every block. Each in a new text window.
    void CmFirstOrderMatrices();
    void CmOpticsSettingsTable();
    void CmDebugInformation();
    // Commands 30482 (mode 0, turn around and go forward) and 30483 (mode 1, go backwards): the line is
    // reversed, the views follow, and the document gets the reversed name and is offered for saving.
    void CmReverseTurnAround() { CreateReverseConfiguration(0); }
    void CmReverseGoBackwards() { CreateReverseConfiguration(1); }
    void CreateReverseConfiguration(int mode);
    // The application's recent-files list (not owned; null without one).
    TMyRecentFiles* recentFiles = nullptr;
    // The date and time written files carry; the system's local time when empty (tests pin it).
    std::function<TimeStamp()> documentClock;

    // Configuration and option-file commands (TMainWindow_configuration.cpp).
    // Commands 19021, 19022: saves the line and beam as a configuration; shows a configuration file.
    void CmSaveConfiguration();
    void CmViewConfiguration();
    // Commands 14261, 14262: saves every option group in a chosen option file; shows an option file.
    void CmSaveOptions();
    void CmViewOptions();
    // Commands 19025, 19026, 19037, 19038: a degrader profile or custom shape chosen for the degrader
    // dialogs (the path record's name and answer flag).
    void CmOpenProfileName();
    void CmSaveProfileName();
    void CmOpenCustomShapeName();
    void CmSaveCustomShapeName();
    // Command 19058: the RF-optimisation log "<document>_RFopt.fit" for a named document.
    void CmSetRfOptimizationLogName();
    // Command 18877, sent by dialogs after OK (and called at start and by the settings commands): the
    // status check box, the fusion system from the beam and the target's main element, the setting
    // fragment's charge states (the fully stripped beam for the ISOL mechanism), the charge-state table and
    // the result columns; then CmClearRates, the line's optics and UpdateMenuTexts.
    virtual void SynchroniseState();
    // Command 26277: SynchroniseState, then the set-up panel (26277, 27456), the dynamic plot menus and the
    // scheme (26210) refreshed.
    void RefreshViews();
    // Commands 26202, 26203: the result columns follow the line, the set-up panel lays out again (26202),
    // and when the mechanism changed since the last call the items 18021, 19976 and 18979 get its texts.
    void UpdateMenuTexts();
    // Command 19060: UpdateMenuTexts, then 26277 and 27456 to the set-up panel.
    void CmRefreshMenusAndPanel();
    // Command 26209 (posted): 26209 to the set-up panel, then 26210 to the scheme.
    void CmUpdateSetupPanel();
    // Command 26204: 26201 to the chart.
    void RefreshChart();
    // Commands 221-229: the chart's commands 211-219.
    void ForwardChartCommand(int id);
    // Command 26210: 26210 to the scheme when it exists; 26211: the scheme lays itself out again.
    void RefreshScheme();
    void ResizeScheme();
    // Commands 18875, 26208: empties the store of calculated fragments, lays the result columns out again
    // and redraws the chart; at most three reaction blocks behind the stripper stay counted (a message
    // says when more were); warns of a drift that cannot hold its element; refreshes the views when the
    // count of counted blocks changed (posted: the refresh runs after the events already queued, unless
    // CalculatedFragmentsRestored comes first), else recalculates the line when it waits for it.
    void CmClearRates();
    // After a command that changed the line for its own run, refreshed the views itself and then put the
    // calculated nuclei back: the status bar and the chart show them again, and the refresh that
    // CmClearRates posted meanwhile and that has not run yet is dropped (it would empty the store again).
    void CalculatedFragmentsRestored();
    // The message for the first drift whose element does not fit its block (none when all fit).
    void WarnDriftLengths();
    // Command 14220: the about box from the Help menu.
    void CmAbout();
    // Configuration > TRANSPORT code : Import: the line behind the stripper from an input file of that
    // beam-optics program (TMainWindow_import.cpp).
    void CmImportTransport();
    // Commands 19029, 19030, 19031, 19032: the range, stopping-power, equilibrium-thickness and angular-
    // straggling plots of the setting fragment in a material (resultplots/ui/matter_plot_commands.h). Their
    // set-up dialog edits the ion and the material through the choose-nucleus (1020) and thickness (11030)
    // dialogs of the registry.
    void CmRangePlot();
    // 18885 (also on the tool bar), 18882, and 18880 / 18879 (modes 1 and 2): the envelope of a fragment,
    // the first-order matrix elements and the beam half-widths along the line
    // (resultplots/ui/optics_plot_commands.h); the matrix choice is the registry's dialog 11307.
    void CmEnvelopePlot();
    void CmFirstOrderMatrixPlot();
    void PlotBeamSigmas(int mode);
    // 18889 and 18904: charge-state distributions and mean charges after a material of the line.
    void CmChargeDistributions();
    void CmMeanChargePlot();
    void CmStoppingPowerPlot();
    void CmEquilibriumThickness();
    void CmAngularStragglingPlot();
    // Command 18888: the implantation profiles of the calculated fragments in a matter block chosen in the
    // "Materials" dialog (1004; resultplots/ui/range_distribution_commands.h).
    void CmRangeDistributions();
    // Command 22910: angular straggling and Rutherford scattering of the projectile in the target
    // (resultplots/ui/rutherford_plot_command.h).
    void CmStragglingRutherford();
    // Command 22901: the two-body reaction of the projectile on the target nucleus with the setting fragment
    // as product, set up in its dialog (3901); on OK the differential cross-section file dialog (17488)
    // opens on it.
    void CmDifferentialCrossSections();
    // Commands 18901 (mode 0) and 9488 (mode 1, from the fusion information dialog): the production cross
    // sections along chains of nuclides, or the fusion excitation functions
    // (resultplots/ui/cross_section_plot_commands.h). The window made, or null.
    TGraph* PlotCrossSections(int mode);
    // Commands 18911-18941 but 18918: the property map of kind id - 18911 after the plot-type question
    // (resultplots/ui/nuclide_chart_map_commands.h). The window made, or null.
    TGraph* CmNuclideChartMap(int id);
    // Command 18918 (mode 0, after the plot-type question) and the facility chart of 26228 (mode 1, with the
    // days to run and the events a nucleus needs): half-lives along chains or over the chart of nuclides
    // (resultplots/ui/nuclide_chart_map_commands.h). The window made, or null.
    TGraph* PlotRateChart(int mode, double days, int events);
    // Command 26228: asks for the facility run (31015), then draws the facility chart.
    TGraph* CmFacilityIsotopeLocation();
    // Commands 18905, 18906, 18907, 18903 (modes 0..3: Qgg, Qg, dBE, dBEsn) and 8905..8908: the
    // systematics along chains, and the fragmentation cross sections against them
    // (resultplots/ui/systematics_plot_commands.h). The window made, or null.
    TGraph* PlotCrossSectionSystematicsQ(int mode);
    TGraph* PlotCrossSectionsVersus(int mode);
    // Command 36299: a stored result along chains of nuclides (resultplots/ui/systematics_plot_commands.h).
    TGraph* CmTransmissionCharacteristics();
    // Opens a chain plot's set-up dialog (resource) through the registry with the caller's argument.
    std::function<int(int, int)> setupRunner();
    // Command 18979: the velocity models along a chain and over energy, or for the fission mechanisms the
    // fission-fragment property plots (resultplots/ui/velocity_plot_commands.h). The window made, or null.
    TGraph* CmVelocityAfterReaction();
    void PlotFissionFragmentProperties();
    // Command 22906 (sent by the secondary-reactions dialog): the output of a fragment from a thick target
    // with secondary reactions, and its parents (resultplots/ui/fragments_from_target_commands.h).
    void CmFragmentsFromTarget();
    // Command 14756: an outside evaporation code's ".cs4" result file on the chart of nuclides
    // (resultplots/ui/cross_section_file_plot_command.h). The dialog keeps its last file between uses.
    void CmEvaporationCodePlot();
    FileDialogData evaporationCodeFiles;

    // The experiment settings commands. Command 18842: the beam dialog (1003) on a copy of the projectile,
    // which replaces the projectile on OK (its chart answer picks a nucleus into the copy and opens the
    // dialog again); the selected fragment becomes the projectile. 18843, 18844: the target (11037 for the
    // reactions that use the target's main element, else 11031) and stripper (11038) dialogs on their
    // blocks; with [Display] AngleTargetStripper at 1 the other layer's tilt follows. 18847: the setting
    // fragment is chosen with its charge states ("Setting residual" for fusion residues).
    void CmProjectile();
    void CmTarget();
    void CmStripper();
    void CmSettingFragment();
    // Command 19901: every rigidity block is set for the setting fragment on the beam axis; a first or
    // second rigidity block left at 0 Tm says why. tuneSucceeded tells whether the tune ran to its end.
    void TuneOnBeamAxis();
    // Command 19902: the tune on the axis, then each rigidity block behind the stripper is retuned so
    // that the fragment meets the middle of the slits behind it (with a progress window; ESC stops).
    void TuneAtSlitMiddle();
    // Command 28847: the setting fragment becomes the fully stripped beam, then the tune on the axis.
    void TuneForPrimaryBeam();
    bool tuneSucceeded = false;

    // The calculation commands (views/calculation_commands.h). While one runs, the commands that would
    // change the experiment or start another calculation are greyed and do nothing, and the refresh
    // commands that arrive (18877, 26208, 26209, 26277, 26202, 26203, 19060) wait and run once at its end.
    // Command 18869: choose a nucleus and calculate it.
    void CmOneNucleus();
    // Command 7778: the selected fragment with every selected mechanism and in the secondary targets.
    void CalculateOneNucleus();
    void CalculatePrimaryBeam();
    // True to go on: the secondary-reaction curves cover the nuclei from upper down to lower (asked for
    // and computed when not).
    bool CheckMechanismAvailable(const Celement& upper, const Celement& lower);
    // Commands 18870, 18872, 18871: a rectangle of two chosen corners, the last one again, all nuclei.
    void CmAreaOfNuclei();
    void CmPreviousArea();
    void CmAllNuclei();
    // The count of stored entries a plot is to show, after calculating what it needs; -1, -2, -3 when
    // there is nothing to show.
    int EnsureCalculatedFragment();
    // Commands 29010-29025: the identification plot of kind (id - 29010).
    void CmIdentificationPlot(int id);
    // Command 28878: the stored results of a chosen nucleus are erased.
    void CmClearNucleusRates();
    // Command 28877: the cached reaction results and the rates are cleared.
    void CmClearCachedResults();
    // Command 19057: the secondary-reaction curves are forgotten.
    void ResetSecondaryReactions();
    // Whether a calculation command is running.
    bool calculationRunning() const;

    // Asking for a nucleus (views/nucleus_choice.h): the dialog edits the selected fragment; its answer 2
    // lets the user pick the nucleus on the chart, after which the dialog opens again. 1 on OK, else 0.
    // ChooseNucleus: the simple dialog (1020), opened again only when the chart gave a nucleus.
    int ChooseNucleus(const std::string& caption);
    // The dialog with charge states (1007): a picked nucleus gets the options' charge states while charge
    // states are calculated.
    int ChooseNucleusWithChargeStates(const std::string& caption);
    // The optimal-target question (1042) with its three switches (in and out).
    int ChooseOptimalTargetNucleus(const std::string& caption, std::array<int, 3>& switches);
    // The scan question (1048, or the pressure question 1049) on a copy of the setting fragment; record: the
    // scan's settings (a pointer).
    int ChooseScanNucleus(std::any record, int resource = 1048);
    // Command 209: the simple dialog, one pick on the chart without reopening.
    void CmChooseNucleus();
    // Command 210: the dialog with charge states in mode 1; a cancelled one leaves hydrogen-1 selected.
    void CmChooseNucleusWithChargeStates();
    // Command 29708: the optimum charge-state combination of a nucleus (1052).
    void CmOptimumChargeStates();
    // Commands 18021, 19976: the prefragment and evaporation settings (1044, or 22001 for a mechanism other
    // than fragmentation) and the prefragment excitation (11600), on a copy of the setting fragment; OK
    // clears the rates.
    void CmPrefragmentOptions();
    void CmPrefragmentExcitation();
    // Command 26205 (sent by the choose-nucleus dialogs): the same as PickOnChart.
    void CmFragmentChanged();
    // Activates the chart and lets the user pick a nucleus into the selected fragment: 1 when one was
    // picked, 0 when the pick was cancelled.
    virtual int PickOnChart();
    // Opens a dialog that edits a nucleus through the dialog registry: its modal result (IDCANCEL after
    // the not-available box when this build does not have it).
    virtual int RunChooseDialog(int resource, NucleusChoice& choice);

    // The long commands (TMainWindow_long_commands.cpp). Command 19036: the abrasion-ablation model's two
    // excitation parameters scanned against the user cross sections ("<document>_net.fit", "_min.fit" and
    // five map windows). Command 7017: the rate and transmission of every known nucleus of a rectangle
    // ("<document>_batch.txt" in a text window). While one runs it counts as a running calculation: the
    // commands that would change the experiment or start another are greyed and do nothing.
    void CmAbrasionAblationFit();
    void CmBatchRates();
    bool longCommandActive() const { return m_longCommandActive; }
    // Before the program closes: true when no long command is active; otherwise asks whether to stop it.
    // A Yes stops it (and the program closes once it has ended); the close waits in any case.
    bool CanCloseDuringLongCommand();
    // What the long commands calculate with: the program's own unless replaced (tests give fakes).
    std::function<std::unique_ptr<BatchRateSteps>()> batchSteps;
    std::function<std::unique_ptr<AbrasionAblationFitModel>()> fitModel;

    // The scans (TMainWindow_scans.cpp). Command 29707: the first rigidity block after the stripper scanned
    // over the settings' Brho range, the fragment's rates and the rectangle's background in one plot.
    void CmBrhoScanning();
    // The scan settings kept between calls and what the scans leave for the batch command.
    ScanSettings scanSettings;
    ScanResults scanResults;
    // What the scans calculate with and their clock: the program's own unless replaced (tests).
    std::function<std::unique_ptr<ScanServices>()> scanServices;
    std::function<double()> scanClock;
    // Command 21482 (TMainWindow_gas_scan.cpp): the pressure of the chosen gas-filled separator scanned over
    // the settings' range, the fragment's charge, momentum, rate and spreads there in four plots. Tests can
    // replace what it calculates with at the separator.
    void CmGasPressureScan();
    std::function<std::unique_ptr<GasScanServices>(BLOCK_GFS&)> gasScanServices;

    // Command 29706 (TMainWindow_target_wedge.cpp): the target and a wedge, or two wedges, scanned over a
    // grid of thicknesses; the rates of a rectangle of nuclei at every point give the fragment's intensity
    // and purity ("<document>_TW.fit", its text window and five maps). What it calculates with: the
    // program's own unless replaced (tests); the clock is scanClock.
    void CmTargetWedgeOptimisation();
    std::function<std::unique_ptr<TargetWedgeServices>()> targetWedgeServices;
    // Command 19059 (TMainWindow_rf_separator.cpp): the RF separator rfScanBlock scanned over its phase
    // shift or slit centre against the slit width; the rates of a rectangle of nuclei at every point give
    // the fragment's intensity and purity (the log in the working folder, its text window and four maps).
    // Nothing without a block. The separator's phase and slit are given back. What it calculates with: the
    // program's own unless replaced (tests); the clock is scanClock.
    void CmRfSeparatorOptimisation();
    BLOCK_Kicker* rfScanBlock = nullptr;   // set only while the RF separator dialog runs the scan
    std::function<std::unique_ptr<RfScanServices>(BLOCK_Kicker&)> rfScanServices;
    // Command 29705 (TMainWindow_optimal_target.cpp): the target thickness or tilt of the highest rate of a
    // fragment, with the transmissions and the cross section in two more windows; also the batch command's
    // target optimisation (OptimalTargetStep 1) and the third step of a charge-state optimisation (4).
    void PlotOptimalTarget();
    OptimalTargetModule optimalTarget;
    // The batch command's call: the search without questions for the setting fragment (with the charge-state
    // optimisation when asked), and the target then set to the thickness found.
    void OptimizeTargetForBatch(bool withChargeStates);
    // What the search calculates with: given the program's services, the ones to use (tests wrap them).
    std::function<std::unique_ptr<OptimalTargetServices>(std::unique_ptr<OptimalTargetServices>)>
        optimalTargetServices;
    // How long a batch call shows its result window before closing it.
    int optimalTargetBatchWait_ms = 2000;

    // While a calculation runs: a held refresh command waits, another that is not allowed is dropped.
    bool EvCommand(int id, int notify = BN_CLICKED) override;
    // The enablers (each sets the item or button enabled or greyed).
    void EvCommandEnable(CommandEnabler& ce) override;
    bool answersCommand(int id) const override;
    void CeNotBusy(CommandEnabler& ce);                // the Monte Carlo transmission dialog is not open
    void CePrefragmentExcitation(CommandEnabler& ce);  // mechanism 0, 4, 5 or 6
    void CeUserCrossSections(CommandEnabler& ce);      // [Display] CrossSection_FitFile is 1
    void CeProductionStatistics(CommandEnabler& ce);   // more than one counted matter block
    void CeUpdateUserFiles(CommandEnabler& ce);        // the program does not work in its own folder
    void CeGasPressureScan(CommandEnabler& ce);        // a gas-filled separator behind the stripper
    void CeIsomerGammaPlot(CommandEnabler& ce);        // the store holds isomeric states
    void CeIsomerGammaFile(CommandEnabler& ce);
    void CeOpticalBlocks(CommandEnabler& ce);          // an enabled optical block behind the stripper
    void CeOpticalBlocksNotIsol(CommandEnabler& ce);   // that, and the mechanism is not ISOL
    void CeNotIsol(CommandEnabler& ce);                // the mechanism is not ISOL (8)

    // The dynamic plot menus: one item per block behind the stripper (fitting blocks excepted) in each
    // distribution popup of the 1D-plot menu and in the Monte Carlo popup. Rebuilding frees every slot
    // first, so the ids are dense from 36303 in line order.
    void RebuildPlotMenu();
    // Gives the block a free slot and its items; false (after the message "Number not in range") when
    // every slot is taken.
    bool AddPlotMenuItem(BLOCK* block);
    // Deletes the items of the slot from the menus (the caller frees the slot).
    void RemovePlotMenuItem(int slot);
    // The first free slot of the range [start, end), or -1 after the message "Number not in range".
    int FindFreePlotMenuSlot(int start, int end);
    // Command 14260: reads an option file chosen in the open dialog; at start (loadingDefaultOptions set)
    // the default one, which is made (default.zopt, every option group) when it cannot be opened.
    virtual void CmLoadOptions();
    // Command 19020: the save question, then a configuration chosen in the open dialog; at start
    // (loadingDefaultConfiguration set) the default one.
    virtual void CmLoadConfiguration();
    // Reads configurationFile / documentName into the program; a file that is refused changes nothing.
    virtual void OpenConfigurationFile();
    virtual void OpenDocumentFile();
    // Command 14243, and the start after a new version was installed: asks whether to copy the package
    // files into the user folder again (Yes overwrites, No only adds what is missing, Cancel copies nothing)
    // and tells how many were copied.
    virtual void UpdatePackageFiles();

    // The outside world (TMainWindow_outside.cpp). Commands 26220-26238: the rate table index (0..5) of
    // the installation as a chart of rates (beams 0) or of beams (1) in a plot window; a missing or empty
    // file, or an unreadable status grid, is reported and opens no window.
    void PlotRateTable(int index, int beams);
    // The web-link commands: the page (or the mail) in the desktop's handler.
    void OpenWebLink(int command);
    // Command 19061: the abstract of the selected fragment's discovery on the web.
    void CmDiscoveryAbstract();
    // The outside-program commands: the program of the installation, started in the program folder.
    void StartOutsideProgram(int command);
    // The spectrometer pictures of the Help menu (picture index).
    void ShowSpectrometerPicture(int command, int index);
    // Commands 19903, 19904: the linked-matrix and the recalculation report (views/optics_reports.h) in a
    // list window; then the rates are cleared, the line recalculated and the menu texts refreshed.
    void CmUpdateLinkedMatrices();
    void CmRecalculateElementMatrices();
    // Opens a dialog of the program by its resource id through the dialog registry: its answer (IDOK,
    // IDCANCEL, ...). argument: what the dialog is opened for (the new-version dialog 6400: 1 automatic, 0
    // manual; the ray-tracing results dialog 774: its start mode). A dialog this build does not have gives
    // the not-available message unless announce is false, and IDCANCEL.
    virtual int OpenRegisteredDialog(int resourceId, int argument = 0, bool announce = true);
    DialogRegistry& dialogRegistry() { return m_dialogs; }
    // The distribution plot after a block (the fixed items and the ranges 0-9 the frame forwards), and
    // the Brho (18883) and wedge (18884) selection plots at the blocks the plot options name; nothing
    // while a calculation runs. The Monte Carlo transmission dialog (1055, modeless) for the setting fragment from
    // block (id - 36301) mod 500 (41302 and range 10); nothing while one is open or a calculation runs.
    virtual void CmDistributionAfterBlock(int id);
    void CmBrhoSelectionPlot();
    void CmWedgeSelectionPlot();
    virtual void CmMonteCarlo(int id);

    TShowSetup* setupPanel() const;
    TIsoTable* chart() const;
    TSpeedBallWindow* animation() const;
    TNavigation* overview() const;
    TScheme* scheme() const;
    TFrame* frame() const;
    // The frame's menu bar items; null while the window has no frame.
    MainMenu* mainMenu() const;
    ZEFO_http& web() { return m_web; }
    Session& session() { return m_session; }

    // The program's fonts (the frame sets them from the screen's resolution).
    ProgramFonts fonts = MakeProgramFonts(96);

    // The last layout rectangles of the views.
    Rect chartRect, setupRect, animationRect, overviewRect, schemeRect;
    // The dynamic plot-menu items by slot (null where free), and the menu position at which the next
    // block's items go (after the two fixed items).
    std::array<std::unique_ptr<TDynamicPlotMenuAttr>, plotmenu::kSlots> plotMenuItems;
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
    void buildCommandTable();
    // Adds the handlers of the outside-world commands (TMainWindow_outside.cpp).
    void addOutsideWorldCommands(CommandTable& table);
    // Adds the handlers of the nuclide-chart maps (TMainWindow_nuclide_maps.cpp).
    void addNuclideMapCommands(CommandTable& table);
    // Greys out a command that needs the rate table index of the installation while the table is absent;
    // the tooltip then says what it needs (TMainWindow_outside.cpp).
    void enableWithRateTable(CommandTable& table, int id, int index);
    void afterOpticsMaintenance();
    // The steps of the calculation commands, made on first use.
    MainWindowCalculationRun& calculationRun();
    // What the window lends its scan commands (app/main_window_scan_window.h); finished: the redraws after.
    MainWindowScanParts scanWindowParts(std::function<void()> finished);
    // A command whose handler this build does not have.
    void notAvailable(const MainWindowCommand& command);
    // A command that opens a dialog: the checks and settings some of them make first, then the registry.
    void openCommandDialog(const MainWindowCommand& command);
    // Command 24338: the set-up dialog of the application's printer.
    void cmPrinterSetup();
    // Commands 14254-14256: the self-tests of the integrators, written to the standard output.
    void runIntegratorSelfTests();
    void runStiffSelfTests(int flag);
    bool openIsoFile() const;
    void endStart(int code);
    void checkForNewVersion();
    void refreshStatusBar();
    // Document and configuration helpers (TMainWindow_documents.cpp, TMainWindow_configuration.cpp).
    void buildDocumentCommands(CommandTable& table);
    void addReportCommands(CommandTable& table);
    void rememberRecentDocument(const std::string& fileName);
    // The refresh of the views inside a read: RefreshViews, and at once the refresh it posts when the line
    // got another number of matter blocks, so that it cannot clear the calculated fragments the read
    // brings afterwards.
    void refreshAfterRead();
    // The session's document context with this window's progress windows, refresh and clock.
    DocumentFileContext documentContext();
    // Reads a document or configuration of version 4 or later: today's reader from version 6, the
    // old-format reader for 4 and 5 (the calculator is closed first). The reader's answer (>= 0 read),
    // with the reason when today's reader refused the file; kNoConverter when it was refused and told.
    int readFileOfVersion(DocumentText& file, int fileKind, const s_version& version, std::string& reason);
    // One warning that lists the values a read of the file did not take; nothing when there are none.
    void tellRefusedValues(const std::string& fileName, const std::vector<std::string>& refused);
    bool askConvertToCurrentFormat();
    std::optional<ChosenFile> runFileDialog(int record, const std::string& caption, const std::string& filter,
                                            bool save);
    void chooseDegraderFile(int record, bool save, std::string& name, bool& chosenFlag);

    Session& m_session;
    SettingsFileAccess m_files;
    ZEFO_http m_web;
    QPointer<TShowSetup> m_setupPanel;
    QPointer<TIsoTable> m_chart;
    QPointer<TSpeedBallWindow> m_animation;
    QPointer<TNavigation> m_overview;
    QPointer<TScheme> m_scheme;
    DialogRegistry m_dialogs;
    // The facility chart's run, kept between uses: days to run and the events a nucleus needs.
    double m_facilityDays = 1.0;
    int m_facilityEvents = 1;
    int m_exitCode = 0;
    // The mechanism the menu texts were last set for (none at start), and the count of counted matter
    // blocks at the last clearing of the rates (the target alone at start).
    int m_menuTextsMechanism = -1;
    int m_countedMatterBlocks = 1;
    bool m_refreshPending = false;   // CmClearRates posted a refresh that has not run yet
    // The calculation commands' steps and what a running calculation holds; made on first use.
    std::unique_ptr<MainWindowCalculationRun> m_run;
    // The name the document in memory carries (set by a successful open or a chosen save name): a failed
    // open gives it back, so that a later Save never writes over the file that could not be read.
    std::string m_loadedDocumentName;
    bool m_loadedDocumentUnnamed = true;
    // A long command waits for its dialog or runs; the program is to close once it has ended.
    bool m_longCommandActive = false;
    bool m_closeAfterLongCommand = false;
};

} // namespace zefo
