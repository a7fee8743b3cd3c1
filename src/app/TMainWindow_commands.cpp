// The main window's command table, its enablers and the commands that open dialogs.
#include "app/TMainWindow.h"
#include "app/TFrame.h"

#include "beamline/BeamLine.h"
#include "nucdata/C_fusion_compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/s_ionization.h"
#include "numerics/rkf45.h"
#include "numerics/stiff_integrators.h"
#include "options/s_paths.h"
#include "platform/DBF.h"
#include "platform/ui/printing.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"
#include "resultplots/ui/fission_cross_section_commands.h"
#include "resultplots/ui/isomer_gamma_commands.h"
#include "resultplots/ui/matter_plot_commands.h"
#include "resultplots/ui/rutherford_plot_command.h"
#include "session/Session.h"
#include "transport/CalculatedFragmentStore.h"
#include "views/calculation_commands.h"
#include "views/main_window_commands.h"
#include "views/main_window_rules.h"
#include "views/nucleus_choice.h"
#include "views/outside_world.h"

#include <QDir>
#include <QPageSetupDialog>
#include <QPrinter>

#include <cstring>
#include <memory>
#include <string>

namespace zefo {

namespace {

constexpr int kCmAbrasionAblationFit = 19036;
constexpr int kCmBatchRates = 7017;
constexpr int kCmBrhoScanning = 29707;
constexpr int kCmGasPressureScan = 21482;
constexpr int kCmOptimalTarget = 29705;
constexpr int kCmClearAllRates = 18875;       // the menu's; 26208 is the one other windows send
constexpr int kCmResizeScheme = 26211;
constexpr int kCmDatabase = 18909;
constexpr int kCmIsomerDatabase = 29910;
constexpr int kCmIonMassCalculator = 29914;
constexpr int kCmSpectrometerDesign = 19706;
constexpr int kCmFissionBarrier = 18022;
constexpr int kCmPhysicalCalculator = 18876;
constexpr int kCmAbout = 14220;
constexpr int kCmImportTransport = 30481;
constexpr int kCmUnitsConverter = 21479;
constexpr int kCmFortranConverter = 22907;
constexpr int kCmPrinterSetup = 24338;
constexpr int kCmLayoutOptionalViews = 19056;
constexpr int kCmIntegratorSelfTests = 14254;
constexpr int kCmStiffSelfTests = 14255;       // flag 0; 14256 flag 1
// Both ends belong to the range. One handler serves all these ids and is registered with onRange.
constexpr int kFirstChartForward = 221, kLastChartForward = 229;
constexpr int kCmOneNucleus = 18869;
constexpr int kCmCalculateOneNucleus = 7778;
constexpr int kCmAreaOfNuclei = 18870;
constexpr int kCmAllNuclei = 18871;
constexpr int kCmPreviousArea = 18872;
constexpr int kCmClearNucleusRates = 28878;
constexpr int kCmClearCachedResults = 28877;
constexpr int kCmResetSecondaryReactions = 19057;
// The first id must equal the constant of the same name beside CmIdentificationPlot, which
// subtracts it to get the plot number. If only one of them moved, each menu item would open a
// different plot.
constexpr int kFirstIdentificationPlot = 29010, kLastIdentificationPlot = 29025;
constexpr int kCmChooseNucleus = 209;
constexpr int kCmChooseNucleusWithChargeStates = 210;
constexpr int kCmOptimumChargeStates = 29708;
constexpr int kCmPrefragmentOptions = 18021;
constexpr int kCmPrefragmentExcitation = 19976;
constexpr int kCmRangePlot = 19029;
constexpr int kCmStoppingPowerPlot = 19030;
constexpr int kCmEquilibriumThickness = 19031;
constexpr int kCmAngularStragglingPlot = 19032;
constexpr int kCmRangeDistributions = 18888;
constexpr int kCmIsomerGammaFile = 18887;   // the plot, 18886, is sent by plot windows too
constexpr int kCmStragglingRutherford = 22910;
constexpr int kCmEMExcitationPlot = 19035;
constexpr int kCmDifferentialCrossSections = 22901;
constexpr int kCmCrossSectionDistributions = 18901;
constexpr int kCmPlotExcitationFunction = 9488;
constexpr int kCmProjectile = 18842;
constexpr int kCmTarget = 18843;
constexpr int kCmStripper = 18844;
constexpr int kCmSettingFragment = 18847;
constexpr int kCmTuneOnBeamAxis = 19901;
constexpr int kCmTuneAtSlitMiddle = 19902;
constexpr int kCmTuneForPrimaryBeam = 28847;
constexpr int kCmChargeDistributions = 18889;
constexpr int kCmEnvelopePlot = 18885;
constexpr int kCmFirstOrderMatrixPlot = 18882;
constexpr int kCmPrimaryBeamSigmas = 18880;
constexpr int kCmOptimisationBeamSigmas = 18879;
constexpr int kCmMeanChargePlot = 18904;
constexpr int kCmBrhoSelectionPlot = 18883;
constexpr int kCmWedgeSelectionPlot = 18884;
constexpr int kChooseNucleusDialog = 1020;   // opened with mode 10 for the plots' projectile
constexpr int kThicknessDialog = 11030;      // opened with mode 1 for the plots' material

// These commands are recognised by the handler name in the command list, not by their ids. The
// text must match exactly: an entry whose handler is renamed in the list would no longer be
// registered by the loop in buildCommandTable and would fall back to the general entry.
bool isDistributionCommand(const MainWindowCommand& c)
{
    return std::strcmp(c.handler, "CmDistributionAfterBlock") == 0;
}
bool isMonteCarloCommand(const MainWindowCommand& c) { return std::strcmp(c.handler, "CmMonteCarlo") == 0; }

// A table that was never created and one that exists but is closed count the same.
bool tableOpen(const DBF* table) { return table && table->open; }

} // namespace

void TMainWindow::buildCommandTable()
{
    // Every command of the table first: a dialog through the registry, otherwise the message that this
    // build does not have the handler. The table added next holds the handlers this build has and is
    // searched first.
    CommandTable& all = addCommandTable();
    for (const MainWindowCommand& command : MainWindowCommands()) {
        const MainWindowCommand* c = &command;   // the entries live for the whole program
        // The call kind decides the fallback. Dialog entries open through openCommandDialog,
        // entries marked Nothing are answered silently, and the rest show the message from
        // notAvailable.
        if (c->call == CommandCall::Dialog)
            all.on(c->id, [this, c] { openCommandDialog(*c); });
        else if (c->call == CommandCall::Nothing)
            all.on(c->id, [] {});
        else
            all.on(c->id, [this, c] { notAvailable(*c); });
    }

    CommandTable& built = addCommandTable();
    // Handlers registered for a range must take the command id, since it is their only way to tell
    // the items apart. Entries written as lambdas fix an argument instead, and that argument does
    // not always follow the order of the ids: 18905, 18906 and 18907 pass 0, 1 and 2, while 18903
    // passes 3.
    built.on(kCmSynchroniseState, this, &TMainWindow::SynchroniseState)
        .on(kCmRefreshViews, this, &TMainWindow::RefreshViews)
        .on(kCmLayoutSetupPanel, this, &TMainWindow::UpdateMenuTexts)
        .on(kCmRefreshMenuTexts, this, &TMainWindow::UpdateMenuTexts)
        .on(kCmRefreshMenusAndPanel, this, &TMainWindow::CmRefreshMenusAndPanel)
        .on(kCmRefreshSetupPanel, this, &TMainWindow::CmUpdateSetupPanel)
        .on(kCmChartAtCurrentFragment, this, &TMainWindow::RefreshChart)
        .onRange(kFirstChartForward, kLastChartForward, this, &TMainWindow::ForwardChartCommand)
        .on(kCmFitScheme, this, &TMainWindow::RefreshScheme)
        .on(kCmResizeScheme, this, &TMainWindow::ResizeScheme)
        .on(kCmClearAllRates, this, &TMainWindow::CmClearRates)
        .on(kCmClearRates, this, &TMainWindow::CmClearRates)
        .on(kCmShowChargeStates,
            [this] {
                // The window may be without a frame, and then the command does nothing.
                if (TFrame* f = frame())
                    f->ShowChargeStates();
            })
        .on(kCmToggleAnimation, this, &TMainWindow::CmToggleAnimation)
        .on(kCmToggleOverview, this, &TMainWindow::CmToggleOverview)
        .on(kCmToggleScheme, this, &TMainWindow::CmToggleScheme)
        .on(kCmLayoutOptionalViews, this, &TMainWindow::LayoutOptionalViews)
        .on(kCmChargeStateBox, this, &TMainWindow::CmChargeStateBox)
        .on(kCmAbout, this, &TMainWindow::CmAbout)
        .on(kCmImportTransport, this, &TMainWindow::CmImportTransport)
        .on(kCmRangePlot, this, &TMainWindow::CmRangePlot)
        .on(kCmStoppingPowerPlot, this, &TMainWindow::CmStoppingPowerPlot)
        .on(kCmChargeDistributions, this, &TMainWindow::CmChargeDistributions)
        .on(kCmMeanChargePlot, this, &TMainWindow::CmMeanChargePlot)
        .on(kCmEnvelopePlot, this, &TMainWindow::CmEnvelopePlot)
        .on(kCmFirstOrderMatrixPlot, this, &TMainWindow::CmFirstOrderMatrixPlot)
        .on(kCmPrimaryBeamSigmas, [this] { PlotBeamSigmas(1); })
        .on(kCmOptimisationBeamSigmas, [this] { PlotBeamSigmas(2); })
        .on(kCmEquilibriumThickness, this, &TMainWindow::CmEquilibriumThickness)
        .on(kCmAngularStragglingPlot, this, &TMainWindow::CmAngularStragglingPlot)
        .on(kCmRangeDistributions, this, &TMainWindow::CmRangeDistributions)
        .on(kCmIsomerGammaPlot, [this] { RunIsomerGammaPlot(this, m_session); })
        .on(kCmIsomerGammaFile,
            [this, remembered = std::make_shared<std::string>()] {
                // The remembered string belongs to the handler through a shared pointer, so its
                // content lasts from one use of the command to the next, and copies of the handler
                // share the one string.
                RunIsomerGammaFile(this, m_session, documentUnnamed ? std::string() : documentName, *remembered);
            })
        .on(kCmStragglingRutherford, this, &TMainWindow::CmStragglingRutherford)
        .on(kCmEMExcitationPlot, [this] { PlotEMExcitation(this, m_session); })
        .on(kCmDifferentialCrossSections, this, &TMainWindow::CmDifferentialCrossSections)
        .on(kCmCrossSectionDistributions, [this] { PlotCrossSections(0); })
        .on(kCmPlotExcitationFunction, [this] { PlotCrossSections(1); })
        .on(18905, [this] { PlotCrossSectionSystematicsQ(0); })
        .on(18906, [this] { PlotCrossSectionSystematicsQ(1); })
        .on(18907, [this] { PlotCrossSectionSystematicsQ(2); })
        .on(18903, [this] { PlotCrossSectionSystematicsQ(3); })
        .on(8905, [this] { PlotCrossSectionsVersus(0); })
        .on(8906, [this] { PlotCrossSectionsVersus(1); })
        .on(8907, [this] { PlotCrossSectionsVersus(2); })
        .on(8908, [this] { PlotCrossSectionsVersus(3); })
        .on(36299, [this] { CmTransmissionCharacteristics(); })
        .on(18979, [this] { CmVelocityAfterReaction(); })
        .on(22906, [this] { CmFragmentsFromTarget(); })
        .on(14756, [this] { CmEvaporationCodePlot(); })
        .on(kCmBrhoSelectionPlot, this, &TMainWindow::CmBrhoSelectionPlot)
        .on(kCmWedgeSelectionPlot, this, &TMainWindow::CmWedgeSelectionPlot)
        .on(kCmUnitsConverter, [this] { m_web.CallConverter(); })
        .on(kCmFortranConverter, [this] { m_web.ConverterFortranC(); })
        .on(kCmPrinterSetup, this, &TMainWindow::cmPrinterSetup)
        .on(kCmIntegratorSelfTests, this, &TMainWindow::runIntegratorSelfTests)
        .on(kCmStiffSelfTests, [this] { runStiffSelfTests(0); })
        .on(kCmStiffSelfTests + 1, [this] { runStiffSelfTests(1); })
        .on(kCmOneNucleus, this, &TMainWindow::CmOneNucleus)
        .on(kCmCalculateOneNucleus, this, &TMainWindow::CalculateOneNucleus)
        .on(kCmAreaOfNuclei, this, &TMainWindow::CmAreaOfNuclei)
        .on(kCmAllNuclei, this, &TMainWindow::CmAllNuclei)
        .on(kCmPreviousArea, this, &TMainWindow::CmPreviousArea)
        .on(kCmClearNucleusRates, this, &TMainWindow::CmClearNucleusRates)
        .on(kCmClearCachedResults, this, &TMainWindow::CmClearCachedResults)
        .on(kCmResetSecondaryReactions, this, &TMainWindow::ResetSecondaryReactions)
        .onRange(kFirstIdentificationPlot, kLastIdentificationPlot, this, &TMainWindow::CmIdentificationPlot)
        .on(kCmChooseNucleus, this, &TMainWindow::CmChooseNucleus)
        .on(kCmChooseNucleusWithChargeStates, this, &TMainWindow::CmChooseNucleusWithChargeStates)
        .on(kCmOptimumChargeStates, this, &TMainWindow::CmOptimumChargeStates)
        .on(kCmPrefragmentOptions, this, &TMainWindow::CmPrefragmentOptions)
        .on(kCmPrefragmentExcitation, this, &TMainWindow::CmPrefragmentExcitation)
        .on(kCmPickOnChart, this, &TMainWindow::CmFragmentChanged)
        .on(kCmProjectile, this, &TMainWindow::CmProjectile)
        .on(kCmTarget, this, &TMainWindow::CmTarget)
        .on(kCmStripper, this, &TMainWindow::CmStripper)
        .on(kCmSettingFragment, this, &TMainWindow::CmSettingFragment)
        .on(kCmTuneOnBeamAxis, this, &TMainWindow::TuneOnBeamAxis)
        .on(kCmTuneAtSlitMiddle, this, &TMainWindow::TuneAtSlitMiddle)
        .on(kCmTuneForPrimaryBeam, this, &TMainWindow::TuneForPrimaryBeam)
        .on(kCmAbrasionAblationFit, this, &TMainWindow::CmAbrasionAblationFit)
        .on(kCmBatchRates, this, &TMainWindow::CmBatchRates)
        .on(kCmBrhoScanning, this, &TMainWindow::CmBrhoScanning)
        .on(kCmGasPressureScan, this, &TMainWindow::CmGasPressureScan);
    built.on(kCmOptimalTarget, this, &TMainWindow::PlotOptimalTarget);
    // These helpers add their commands to the same table, so their handlers also come before the
    // general entries registered above.
    addOutsideWorldCommands(built);
    addNuclideMapCommands(built);
    buildDocumentCommands(built);
    addReportCommands(built);
    built.on(29706, this, &TMainWindow::CmTargetWedgeOptimisation);   // target and wedge optimisation
    built.on(19059, this, &TMainWindow::CmRfSeparatorOptimisation);   // RF separator optimisation
    // The list has several entries with these handler names, each with its own id. The id is
    // captured by value, because the handler works out from it which item was chosen;
    // CmMonteCarlo, for example, derives the block index.
    for (const MainWindowCommand& c : MainWindowCommands()) {
        if (isDistributionCommand(c))
            built.on(c.id, [this, id = c.id] { CmDistributionAfterBlock(id); });
        else if (isMonteCarloCommand(c))
            built.on(c.id, [this, id = c.id] { CmMonteCarlo(id); });
    }

    // These items depend on the Monte Carlo dialog being closed, not on a setting in the session.
    for (const int id : {24332, 28332, 19020, 19706})
        built.enabler(id, this, &TMainWindow::CeNotBusy);
    // An enabler only decides how a menu item looks and whether it can be chosen. The handlers are
    // registered separately, so a new command that needs both must be entered twice.
    built.enabler(19976, this, &TMainWindow::CePrefragmentExcitation)
        .enabler(18858, this, &TMainWindow::CeUserCrossSections)
        .enabler(18874, this, &TMainWindow::CeProductionStatistics)
        .enabler(14243, this, &TMainWindow::CeUpdateUserFiles)
        .enabler(kCmGasPressureScan, this, &TMainWindow::CeGasPressureScan)
        .enabler(18886, this, &TMainWindow::CeIsomerGammaPlot)
        .enabler(18887, this, &TMainWindow::CeIsomerGammaFile)
        .enabler(kCmBrhoSelectionPlot, this, &TMainWindow::CeOpticalBlocks)
        .enabler(kCmWedgeSelectionPlot, this, &TMainWindow::CeOpticalBlocksNotIsol);
    // The ids are those of the target, stripper, setting fragment and primary beam tuning
    // commands. The projectile command, 18842, is not among them.
    for (const int id : {18843, 18844, 18847, 28847})
        built.enabler(id, this, &TMainWindow::CeNotIsol);
}

namespace {

// Builds the two callbacks through which a matter plot lets the user edit its projectile and its
// material. They hold references to the window and the session, so both must outlive the plot
// dialog that uses them.
RangePlotEditors matterPlotEditors(TMainWindow& window, Session& session)
{
    // The projectile is the plot dialog's working copy: the choose-nucleus dialog edits a copy of it,
    // which goes back only on OK, and the session's fragment stays as it is.
    return {[&window, &session](Celement& projectile) {
                // The choose-nucleus dialog needs a Creglage while the plot works with a Celement,
                // so a temporary one is built from the options and the projectile. Only what a
                // Celement can hold goes back on OK.
                Creglage working(session.options.option, projectile);
                NucleusChoice choice;
                choice.nucleus = &working;
                choice.caption = "Projectile";
                choice.mode = 10;
                const int result = window.RunChooseDialog(kChooseNucleusDialog, choice);
                if (result == IDOK)
                    projectile = working;
                return result;
            },
            // The material dialog edits the working copy, not the target block's material.
            [&window, &session](Compound& material) {
                // No copy stands between the dialog and the plot here, unlike for the projectile.
                // Whatever the dialog writes through this pointer is in the plot's material at
                // once, whatever result is returned.
                DialogRequest request{&window, session, 1};
                request.material = &material;
                // Goes straight to the registry because RunChooseDialog takes a nucleus choice,
                // and this request carries a material instead.
                return window.dialogRegistry().Open(kThicknessDialog, request);
            }};
}

} // namespace

// The four matter plot commands differ only in the kind they pass. Each use builds a fresh pair of
// editors, so nothing is carried over from one plot to the next through them.
void TMainWindow::CmRangePlot()
{
    RunMatterPlot(MatterPlotKind::Range, this, m_session, matterPlotEditors(*this, m_session));
}

void TMainWindow::CmStoppingPowerPlot()
{
    RunMatterPlot(MatterPlotKind::StoppingPower, this, m_session, matterPlotEditors(*this, m_session));
}

void TMainWindow::CmEquilibriumThickness()
{
    RunMatterPlot(MatterPlotKind::EquilibriumThickness, this, m_session, matterPlotEditors(*this, m_session));
}

void TMainWindow::CmAngularStragglingPlot()
{
    RunMatterPlot(MatterPlotKind::AngularStraggling, this, m_session, matterPlotEditors(*this, m_session));
}

void TMainWindow::CmStragglingRutherford() { RunStragglingRutherford(this, m_session); }

// The message text is made from the command id, so the user can tell which item was meant.
void TMainWindow::notAvailable(const MainWindowCommand& command)
{
    MessageBox(kNotBuiltCaption, CommandNotAvailableText(command.id), MB_ICONINFORMATION);
}

// Opens a dialog by its resource number with no nucleus choice attached; the argument takes the
// place that RunChooseDialog fills with the choice's mode.
int TMainWindow::OpenRegisteredDialog(int resourceId, int argument, bool announce)
{
    return m_dialogs.Open(resourceId, {this, m_session, argument}, announce);
}

// Opens the dialog of a command list entry after the checks or preparation that some dialogs need.
// The id selects the case, while the value is the dialog's resource number. A case that returns
// prevents the dialog from opening; one that breaks goes on to the common call at the end.
void TMainWindow::openCommandDialog(const MainWindowCommand& command)
{
    Session& s = m_session;
    QWidget* parent = this;
    switch (command.id) {
    case kCmDatabase:
        // The dialog needs an open isotope table, so a missing or closed one ends the command with
        // a message.
        if (!tableOpen(s.nuclear.isotopeTable.get())) {
            MessageBox("Error!", "Database is not opened!", MB_ICONSTOP);
            return;
        }
        break;
    case kCmIsomerDatabase:
        if (!tableOpen(s.nuclear.isomerTable.get())) {
            MessageBox("Error!", "Isomer Database is not opened!", MB_ICONSTOP);
            return;
        }
        break;
    case kCmIonMassCalculator:
        // An ionisation object without stored entries is treated like a missing one, since the
        // calculator would have no data to work with.
        if (!s.nuclear.ionization || s.nuclear.ionization->storedEntries() == 0) {
            MessageBox("Error!", "Ionisation Database is not opened!", MB_ICONSTOP);
            return;
        }
        break;
    case kCmSpectrometerDesign:
        // The calculator is closed before the design dialog opens, so the order of these two steps
        // matters.
        m_dialogs.Close(kPhysicalCalculator);
        break;
    case kCmFissionBarrier: {
        // The fissioning nucleus: the compound nucleus for fusion residues and fusion-fission, else the beam.
        LineSetup& setup = s.lineSetup;
        const int mechanism = s.options.option.Mechanism_Reaction;
        // With mechanism 1 or 2 and a fusion compound present, the compound is taken. Mechanism 2
        // without a compound falls back to the projectile, as does mechanism 0. The cast gives
        // both branches a common pointer type.
        const Celement* nucleus = (mechanism == 1 || mechanism == 2) && setup.fusion
            ? static_cast<const Celement*>(setup.fusion.get())
            : setup.projectile.get();
        // Without a nucleus or a second fragment nothing is assigned, and the dialog still opens
        // with the setup as it stands.
        if (nucleus && setup.secondFragment)
            setup.secondFragment->AssignFullyStripped(*nucleus);
        break;
    }
    case kCmPhysicalCalculator:
        parent = nullptr;   // a window of its own, not kept in front of the main window
        break;
    default: break;
    }
    m_dialogs.Open(command.value, {parent, s, 0});
}

// Decides in three steps whether an item is enabled: first the block during a calculation, then
// the plot menu items, which have no enabler of their own in the tables here, and last the
// enablers known to the base class. The order matters, because an earlier step returns and a later
// one cannot switch the item on again.
void TMainWindow::EvCommandEnable(CommandEnabler& ce)
{
    // Uses the same test as EvCommand, so the menus agree with what a click would do. Commands
    // that EvCommand would hold for later are shown disabled too.
    if (calculationRunning() && (PlotMenuRange(ce.id()) || answersCommand(ce.id())) && !AllowedDuringCalculation(ce.id())) {
        ce.enable(false);
        return;
    }
    if (const std::optional<int> range = PlotMenuRange(ce.id())) {
        // The slot is worked out from the id and its range. An empty slot disables the item
        // instead of being dereferenced.
        const auto& item = plotMenuItems[static_cast<std::size_t>(PlotMenuSlot(ce.id(), *range))];
        ce.enable(item && item->IsEnabled());
        return;
    }
    Window::EvCommandEnable(ce);
}

// Plot menu ids count as answered even where no command table has them. EvCommand relies on this
// to stop them while a calculation runs.
bool TMainWindow::answersCommand(int id) const { return PlotMenuRange(id) || Window::answersCommand(id); }

// Looks only at the dialog; a running calculation has already been dealt with in EvCommandEnable.
// CmMonteCarlo refuses to start on the same condition.
void TMainWindow::CeNotBusy(CommandEnabler& ce) { ce.enable(!m_dialogs.IsOpen(kMonteCarloDialog)); }

void TMainWindow::CePrefragmentExcitation(CommandEnabler& ce)
{
    ce.enable(HasPrefragmentStage(m_session.options.option.Mechanism_Reaction));
}

void TMainWindow::CeUserCrossSections(CommandEnabler& ce)
{
    ce.enable(m_session.options.option.Display_CrossSection_FitFile == 1);
}

void TMainWindow::CeProductionStatistics(CommandEnabler& ce)
{
    const BeamLine* line = m_session.lineSetup.line.get();
    // At least two counted blocks are needed: one gives a disabled item, two an enabled one.
    // Without a beam line the item is disabled as well.
    ce.enable(line && CountedMatterBlocks(*line) > 1);
}

void TMainWindow::CeUpdateUserFiles(CommandEnabler& ce)
{
    const s_paths& paths = m_session.options.paths;
    const bool inProgramFolder = paths.WorkInROOT == 1;
    ce.enable(!inProgramFolder);
    // The text is set on every call, since it depends on the user folder and on where the program
    // works, and both can change between two openings of the menu.
    ce.setText(PackageUpdateMenuText(paths.userFolder, QDir::homePath().toStdString(), inProgramFolder));
    // The tooltip is cleared in the other case, so an explanation set earlier does not stay on an
    // item that is enabled again.
    ce.setToolTip(inProgramFolder ? kPackageUpdateInProgramFolder : "");
}

void TMainWindow::CeGasPressureScan(CommandEnabler& ce)
{
    const BeamLine* line = m_session.lineSetup.line.get();
    // The line is tested first because the rule takes it by reference.
    ce.enable(line && HasGasFilledSeparatorAfterStripper(*line));
}

void TMainWindow::CeIsomerGammaPlot(CommandEnabler& ce)
{
    const CalculatedFragmentStore* store = m_session.calculation.fragmentStore.get();
    // The top is compared as an index, so 0 is already enough to enable the item and only a
    // negative value means there is nothing to plot.
    ce.enable(store && store->IsomerTop() >= 0);
}

// The file command needs the same stored isomers as the plot, so a change to that condition
// applies to both.
void TMainWindow::CeIsomerGammaFile(CommandEnabler& ce) { CeIsomerGammaPlot(ce); }

void TMainWindow::CeOpticalBlocks(CommandEnabler& ce)
{
    const BeamLine* line = m_session.lineSetup.line.get();
    ce.enable(line && HasOpticalBlockAfterStripper(*line));
}

void TMainWindow::CeOpticalBlocksNotIsol(CommandEnabler& ce)
{
    // The general rule runs first and this one can only take away: a line with a suitable block is
    // enabled by the call and then disabled if the mechanism is ISOL. In the reverse order the
    // call would overwrite that result.
    CeOpticalBlocks(ce);
    if (IsIsolMechanism(m_session.options.option.Mechanism_Reaction))
        ce.enable(false);
}

void TMainWindow::CeNotIsol(CommandEnabler& ce)
{
    ce.enable(!IsIsolMechanism(m_session.options.option.Mechanism_Reaction));
}

void TMainWindow::cmPrinterSetup()
{
    // The dialog works on the application's shared printer, so accepted settings stay there for
    // later printing. That is why the result of exec() is not looked at.
    QPageSetupDialog setup(&ApplicationPrinter(), this);
    setup.exec();
}

void TMainWindow::runIntegratorSelfTests()
{
    TEST04();
    TEST05();
    TEST06();
}

// Runs both variants with the same flag, so each of the two menu commands covers the one-based and
// the zero-based integrator.
void TMainWindow::runStiffSelfTests(int flag)
{
    StiffTestOneBased(flag);
    StiffTestZeroBased(flag);
}

} // namespace zefo
