#include "dialogs/secondary/ui/secondary_dialog_registrations.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/reaction_blocks.h"
#include "beamline/selected_fragment.h"
#include "dialogs/secondary/reduced_cross_sections.h"
#include "dialogs/secondary/secondary_target_editor.h"
#include "dialogs/secondary/ui/TSecReactDlg.h"
#include "dialogs/secondary/ui/TSecondaryTargetDlg.h"
#include "dialogs/secondary/ui/secondary_reaction_plot_commands.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "platform/ui/DialogRegistry.h"
#include "reactions/secondary/Base_SR.h"
#include "reactions/secondary/SecondaryReactionStores.h"
#include "reactions/secondary/secondary_reactions.h"
#include "selection/ui/TCNSDlg.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "transport/transport_in_force.h"

#include <string>
#include <utility>
#include <vector>

namespace zefo {

namespace {

// The plot-type dialog of the reduced cross sections, opened without a method choice.
constexpr int kReducedCSPlotTypeDialog = 18823;
constexpr int kReducedCSNoMethodChoice = -777;
// The statistics of fragment production in materials.
constexpr int kSecondaryTargetStatisticsDialog = 8752;

// The ".cs2" text of the secondary-reaction list: the calculated cross sections (the user cross-section
// file set aside meanwhile) times each nucleus's coefficient at the target thickness.
std::string ReducedCrossSectionText(Session& session)
{
    const Base_SR* list = session.calculation.secondaryReactions.curves.get();
    if (!list)
        return {};
    const std::vector<double> values = ReducedCrossSectionsInForce(session, kReducedCrossSection);
    return ReducedCrossSectionFileText(SecondaryReactionFileText(session),
                                       session.options.values.SecReactions_NPsecondary_reactions,
                                       session.options.option.Mechanism_Reaction, *list, values);
}

} // namespace

void RegisterSecondaryDialogs(DialogRegistry& registry)
{
    // The secondary reactions in thick targets, on the list of the one-nucleus command (shrink check on).
    registry.Register(TSecReactDlg::kResource, "TSecReactDlg", DialogRegistry::Mode::Modeless,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          Session& session = r.session;
                          TSecReactDlg::Services services;
                          services.listCount = [&session] {
                              const auto& list = session.calculation.secondaryReactions.curves;
                              return list ? list->GetCount() : 0;
                          };
                          services.rebuildDistributions = [&session] {
                              DestroyBaseSR(session, false);
                              CreateBaseSR(session, false);
                          };
                          services.clearList = [&session] {
                              if (const auto& list = session.calculation.secondaryReactions.curves)
                                  list->Reset(SecondaryReactionInputsOf(session.options, session.nuclear));
                          };
                          // The list from one above the projectile (Z + 1, N + 2) down to 1H, which stays the
                          // current fragment; without a beam or a target block there is nothing to follow.
                          services.calculateDownToZ1 = [&session] {
                              LineSetup& setup = session.lineSetup;
                              SelectedFragment(setup).SetNucleusFullyStripped(1, 0, 1);
                              if (!setup.projectile || !setup.line || !setup.line->TargetBlock())
                                  return;
                              const int Z = setup.projectile->GetZ(), N = setup.projectile->GetN();
                              const Celement upper(Z + 1, N + 2, Z + 1, 0);
                              const Celement lower(1, 0, 1, 0);
                              int listSize = 0;
                              SecondaryReactionProduction(session.calculation.secondaryReactions.curves.get(), true,
                                                          setup.line->TargetBlock()->Material(), kSecondaryArea,
                                                          &listSize, &upper, &lower);
                          };
                          services.reducedCrossSectionText = [&session] { return ReducedCrossSectionText(session); };
                          // The plots of the list; the chains of the reduced cross sections are chosen in the
                          // plot-type dialog, without a method choice.
                          services.reducedCrossSectionPlots = [&registry, &session](QWidget* parent) {
                              PlotReducedCrossSections(parent, session, [&registry, &session, parent] {
                                  return registry.Open(kReducedCSPlotTypeDialog, {parent, session, kReducedCSNoMethodChoice});
                              });
                          };
                          services.coefficientPlots = [&session](QWidget* parent) {
                              PlotSecondaryCoefficients(parent, session);
                          };
                          services.crossSectionFolder = session.options.paths.folderCrossSections;
                          return new TSecReactDlg(r.parent, session.options, std::move(services));
                      });
    // The options of fragment production in materials and wedges, modal (command 22904, and the Monte Carlo
    // run when it switches to the dispersion method). The corners are chosen in the choose-nucleus dialog on
    // the current fragment; the statistics window opens through the registry.
    registry.Register(TSecondaryTargetDlg::kResource, "TSecondaryTargetDlg", DialogRegistry::Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          Session& session = r.session;
                          const LineSetup& setup = session.lineSetup;
                          TSecondaryTargetDlg::Services services;
                          if (setup.projectile)
                              services.projectile = Celement(setup.projectile->GetZ(), setup.projectile->GetN(),
                                                             setup.projectile->GetZ(), 0);
                          services.countedMatterBlocks = setup.line ? CountedBlockOrdinal(*setup.line, nullptr) : 1;
                          services.chooseCorner = [&registry, &session](QWidget* parent, Celement& corner) {
                              Creglage& fragment = SelectedFragment(session.lineSetup);
                              fragment.AssignFullyStripped(corner);
                              if (registry.Open(TCNSDlg::kResource, {parent, session, 0}) != IDOK)
                                  return false;
                              corner.Assign(fragment);
                              return true;
                          };
                          services.openStatistics = [&registry, &session](QWidget* parent) {
                              registry.Open(kSecondaryTargetStatisticsDialog, {parent, session, 0});
                          };
                          return new TSecondaryTargetDlg(r.parent, session.options, std::move(services));
                      });
}

} // namespace zefo
