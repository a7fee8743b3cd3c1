#include "dialogs/fission/ui/fission_registrations.h"

#include "beamline/LineSetup.h"
#include "beamline/selected_fragment.h"
#include "views/ui/TCommentsDlg.h"
#include "views/ui/comments_registration.h"
#include "dialogs/fission/calculated_cross_sections.h"
#include "dialogs/fission/ui/TAbrasionFissionDlg.h"
#include "dialogs/fission/ui/TCSDlg.h"
#include "dialogs/fission/ui/TCSfileDlg.h"
#include "dialogs/fission/ui/TFissionBarrierDlg.h"
#include "dialogs/fission/ui/TFissionCS_SuppressionDlg.h"
#include "dialogs/fission/ui/TFissionPropertiesDlg.h"
#include "dialogs/fission/ui/TMechanismCoulombFissionDlg.h"
#include "dialogs/fission/ui/T_DifCSFileDlg.h"
#include "dialogs/montecarlo/fragment_plot_model.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/user_hooks.h"
#include "resultplots/cross_section_file_plot.h"
#include "resultplots/ui/cross_section_file_plot_command.h"
#include "resultplots/ui/fission_barrier_plot_commands.h"
#include "resultplots/ui/fission_cross_section_commands.h"
#include "nucdata/CSfile.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/ReactionPartners.h"
#include "reactions/evaporation/AAcompare.h"
#include "reactions/fission/AF_FissileRegion.h"
#include "reactions/fission/FissionCompare.h"
#include "selection/help_page.h"
#include "session/Session.h"
#include "settings/document_context.h"
#include "settings/document_reader.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "transport/abrasion_fission_run_context.h"
#include "transport/cross_section_branch_context.h"
#include "views/nucleus_choice.h"

#include <memory>
#include <optional>
#include <string>

namespace zefo {

namespace {

constexpr int kChooseFissileNucleus = 1020;   // the choose-nucleus dialog
constexpr int kChooseMode = 10;

TAbrasionFissionDlg::Services abrasionFissionServices(DialogRegistry& registry, Session& session)
{
    TAbrasionFissionDlg::Services s;
    s.estimate = [&session](QWidget*, AF_FissileRegion& region) {
        region.Calculate(AbrasionFissionRunContextOf(CalculationContextOf(session)));
    };
    s.plot = [&session](QWidget* parent) { PlotFissionExcitationFunctions(parent, session); };
    s.openDialog = [&registry, &session](QWidget* parent, int resource, int argument) {
        return registry.Open(resource, {parent, session, argument});
    };
    // The choose-nucleus dialog edits a copy; its OK also makes the choice the current fragment.
    s.chooseNucleus = [&registry, &session](QWidget* parent, const Celement& nucleus) -> std::optional<Celement> {
        Creglage copy(session.options.option, nucleus);
        NucleusChoice choice;
        choice.nucleus = &copy;
        choice.caption = "Choose Fissile nucleus";
        choice.mode = kChooseMode;
        if (registry.Open(kChooseFissileNucleus, {parent, session, kChooseMode, &choice}) != IDOK)
            return std::nullopt;
        return Celement(copy);
    };
    s.prefragmentFragment = [&session] {
        const Cproj* beam = session.lineSetup.projectile.get();
        if (beam)
            SelectedFragment(session.lineSetup)
                .SetNucleusFullyStripped(beam->GetZ() - 1, beam->GetN() - 1, beam->GetZ() - 1);
    };
    s.readSettings = [&session](const std::string& path) {
        DocumentFileContext context = DocumentFileContextOf(session);
        return ReadSettingsSubset(context, path);
    };
    s.userFolder = session.options.paths.userFolder;
    return s;
}

Dialog* openAbrasionFission(DialogRegistry& registry, const DialogRequest& r)
{
    Session& session = r.session;
    const ReactionPartners partners = ReactionPartnersOf(session.nuclear);
    std::unique_ptr<AF_FissileRegion>& region = session.calculation.fissileRegion;
    if (!region)
        region = std::make_unique<AF_FissileRegion>(partners);
    std::string reaction;
    if (partners.beam)
        reaction = AbrasionFissionEditor::ReactionText(partners.beam->Name(0), partners.beam->GetEnergy(),
                                                       partners.target ? partners.target->MainIngredientName()
                                                                       : std::string());
    return new TAbrasionFissionDlg(r.parent, session.options, *region,
                                   session.windows.AbrasionFissionDialogOpen,
                                   partners, reaction, abrasionFissionServices(registry, session));
}

// The 2D fragment plot dialog on a two-body reaction, through the registry (two-body mode).
T_DifCSFileDlg::FragmentPlotDialog fragmentPlotDialog(DialogRegistry& registry, Session& session)
{
    return [&registry, &session](QWidget* parent, ReactionCinematiqueDistribution& reaction) {
        DialogRequest request{parent, session, 0};
        request.kinematics = &reaction;
        return registry.Open(FragmentPlotModel::kResource, request);
    };
}

// The viewer of a differential cross section on the request's two-body reaction (mode 1, no entry).
Dialog* openDifCSFileViewer(DialogRegistry& registry, const DialogRequest& r)
{
    if (!r.kinematics) {
        MessageBox(kAttentionCaption, "No two-body reaction is set up for the differential cross section.",
                   MB_ICONINFORMATION);
        return nullptr;
    }
    return new T_DifCSFileDlg(r.parent, r.session, nullptr, *r.kinematics, 1,
                              fragmentPlotDialog(registry, r.session));
}

// The differential cross section of the two-body reaction in the differential file dialog with its
// fragment plot.
TCSDlg::Services crossSectionValuesServices(DialogRegistry& registry, Session& session)
{
    TCSDlg::Services services;
    services.differentialDialog = [&registry, &session](QWidget* parent, DifCcross& copy,
                                                        const ReactionCinematiqueDistribution& reaction) {
        T_DifCSFileDlg dialog(parent, session, &copy, reaction, 0, fragmentPlotDialog(registry, session));
        return dialog.Execute();
    };
    return services;
}

// The user cross-section values on the current fragment.
Dialog* openCrossSectionValues(DialogRegistry& registry, const DialogRequest& r)
{
    Session& session = r.session;
    return new TCSDlg(r.parent, session, SelectedFragment(session.lineSetup),
                      crossSectionValuesServices(registry, session));
}

// The user cross sections of the session; made empty when there are none yet.
CSfile& userCrossSectionFile(Session& session)
{
    std::unique_ptr<CSfile>& file = session.nuclear.crossSectionFile;
    if (!file)
        file = std::make_unique<CSfile>();
    return *file;
}

// What the calculation keeps for a mechanism, compared with the state in force as the cross-section
// branches compare it.
CalculatedCrossSections calculatedCrossSections(Session& session, int mechanism)
{
    const CrossSectionBranchContext c = CrossSectionBranchContextOf(CalculationContextOf(session));
    if (!c.caches || !c.options)
        return {};
    const AAcompare now = AAcompare::Of(
        *c.options, c.mechanism, c.range->lastZ,
        SnapshotReactionOf(c.partners.beam, c.partners.target, c.targetThickness_mgcm2),
        c.massTableCode < 0 ? 0 : c.massTableCode);
    const FissionKeyInputs inputs{*c.options, c.partners.beam, c.partners.target, c.massTableCode,
                                  c.mechanism};
    return CalculatedCrossSectionsOf(*c.caches, now, inputs, mechanism);
}

// The user cross-section file dialog on the session's list; its values dialog runs modally on the current
// fragment, its comments through the registry's multi-line comments dialog.
Dialog* openCrossSectionFile(DialogRegistry& registry, const DialogRequest& r)
{
    Session& session = r.session;
    TCSfileDlg::Services s;
    s.calculated = [&session](int mechanism) { return calculatedCrossSections(session, mechanism); };
    s.plot = [&session](QWidget* parent) {
        (void)PlotCrossSectionFile(parent, session, std::string(), kCrossSectionFileValues, false);
    };
    s.valuesDialog = [&registry, &session](QWidget* parent) {
        TCSDlg dialog(parent, session, SelectedFragment(session.lineSetup),
                      crossSectionValuesServices(registry, session));
        return dialog.Execute();
    };
    s.editComment = [&registry, &session](QWidget* parent, std::string& text) {
        return EditCommentByDialog(registry, session, parent, text, TCommentsDlg::kMultiLine);
    };
    s.help = [&session] { (void)OpenHelpTopic(session.options.paths.programFolder, TCSfileDlg::kHelpTopic); };
    return new TCSfileDlg(r.parent, session.options, userCrossSectionFile(session), std::move(s));
}

} // namespace

void RegisterFissionDialogs(DialogRegistry& registry)
{
    // The user cross-section values (command 18854), one at a time.
    registry.Register(TCSDlg::kResource, "TCSDlg", DialogRegistry::Mode::Single,
                      [&registry](const DialogRequest& r) { return openCrossSectionValues(registry, r); });
    // The abrasion-fission regions (the set-up panel and the production-mechanism dialog open it).
    registry.Register(TAbrasionFissionDlg::kResource, "TAbrasionFissionDlg", DialogRegistry::Mode::Modal,
                      [&registry](const DialogRequest& r) { return openAbrasionFission(registry, r); });
    registry.Register(TFissionCS_SuppressionDlg::kResource, "TFissionCS_SuppressionDlg",
                      DialogRegistry::Mode::Modal, [](const DialogRequest& r) -> Dialog* {
                          return new TFissionCS_SuppressionDlg(r.parent, r.session.options);
                      });
    registry.Register(TFissionPropertiesDlg::kResource, "TFissionPropertiesDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          Session& session = r.session;
                          TFissionPropertiesDlg::Services s;
                          s.potentialEnergyPlot = [&session](QWidget* parent) {
                              PlotFissionBarrierPotential(parent, session);
                          };
                          return new TFissionPropertiesDlg(r.parent, session.options, std::move(s));
                      });
    // The plots with the dialog as parent; the sub-dialogs through the registry, so that one this build
    // does not have says so.
    registry.Register(TMechanismCoulombFissionDlg::kResource, "TMechanismCoulombFissionDlg",
                      DialogRegistry::Mode::Modal, [&registry](const DialogRequest& r) -> Dialog* {
                          Session& session = r.session;
                          TMechanismCoulombFissionDlg::Services s;
                          s.emExcitationPlot = [&session](QWidget* parent) {
                              PlotEMExcitation(parent, session);
                          };
                          s.emCrossSectionsVsEnergy = [&session](QWidget* parent) {
                              PlotEMCrossSectionsVsEnergy(parent, session);
                          };
                          s.fissionCrossSections = [&session](QWidget* parent, int mode) {
                              PlotFissionFragmentCrossSections(parent, session, mode);
                          };
                          s.excitationFunctions = [&session](QWidget* parent, int curveMode,
                                                             int isotopeCount) {
                              PlotFissionFragmentExcitationFunctions(parent, session, curveMode,
                                                                     isotopeCount);
                          };
                          s.openDialog = [&registry, &session](QWidget* parent, int resource, int argument) {
                              return registry.Open(resource, {parent, session, argument});
                          };
                          return new TMechanismCoulombFissionDlg(r.parent, session.options, std::move(s));
                      });
    // The barrier dialog on the current fragment (its openers make that the fissioning nucleus); the chain
    // plot's question through the registry.
    registry.Register(TFissionBarrierDlg::kResource, "TFissionBarrierDlg", DialogRegistry::Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          Session& session = r.session;
                          TFissionBarrierDlg::Services s;
                          s.chainPlot = [&registry, &session](QWidget* parent) {
                              PlotBarrierChains(parent, session, [&](int kind) {
                                  return registry.Open(kBarrierPlotTypeDialog, {parent, session, kind});
                              });
                          };
                          s.versusLPlot = [&session](QWidget* parent, const Celement& nucleus, double zivevL,
                                                     double rotatingL) {
                              PlotBarrierVersusL(parent, session, nucleus, zivevL, rotatingL);
                          };
                          return new TFissionBarrierDlg(r.parent, session.options, session.lineSetup,
                                                        BarrierModelsOf(session.options, session.nuclear),
                                                        std::move(s));
                      });
    registry.Register(T_DifCSFileDlg::kResource, "T_DifCSFileDlg", DialogRegistry::Mode::Modeless,
                      [&registry](const DialogRequest& r) { return openDifCSFileViewer(registry, r); });
    // The user cross-section file (command 18858 and the preferences dialog).
    registry.Register(TCSfileDlg::kResource, "TCSfileDlg", DialogRegistry::Mode::Modal,
                      [&registry](const DialogRequest& r) { return openCrossSectionFile(registry, r); });
}

} // namespace zefo
