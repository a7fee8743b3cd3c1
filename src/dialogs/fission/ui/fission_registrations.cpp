#include "dialogs/fission/ui/fission_registrations.h"

#include "dialogs/fission/ui/TFissionBarrierDlg.h"
#include "dialogs/fission/ui/TFissionCS_SuppressionDlg.h"
#include "dialogs/fission/ui/TFissionPropertiesDlg.h"
#include "dialogs/fission/ui/TMechanismCoulombFissionDlg.h"
#include "platform/ui/DialogRegistry.h"
#include "resultplots/ui/fission_barrier_plot_commands.h"
#include "resultplots/ui/fission_cross_section_commands.h"
#include "session/Session.h"

namespace zefo {

void RegisterFissionDialogs(DialogRegistry& registry)
{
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
                          return new TFissionBarrierDlg(r.parent, session,
                                                        BarrierModelsOf(session.options, session.nuclear),
                                                        std::move(s));
                      });
}

} // namespace zefo
