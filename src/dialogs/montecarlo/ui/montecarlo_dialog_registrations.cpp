#include "dialogs/montecarlo/ui/montecarlo_dialog_registrations.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/reaction_blocks.h"
#include "beamline/selected_fragment.h"
#include "dialogs/montecarlo/ui/TCN_MC_Dlg.h"
#include "dialogs/montecarlo/ui/TFisDlgPlotDlg.h"
#include "dialogs/montecarlo/ui/TMCFisInfDlg.h"
#include "dialogs/montecarlo/ui/TMC_ListFileDlg.h"
#include "dialogs/montecarlo/ui/TMC_OutsideFileDlg.h"
#include "dialogs/montecarlo/ui/fragment_plot_windows.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/user_hooks.h"
#include "selection/ui/selection_dialog_registrations.h"
#include "session/Session.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/kinematics_matrix_fill.h"
#include "views/nucleus_choice.h"

#include <filesystem>
#include <utility>

namespace zefo {

void RegisterMonteCarloDialogs(DialogRegistry& registry, ShowNucleusInformation showInformation)
{
    // The Monte Carlo transmission dialog (modeless) on the caller's nucleus from the menu item's block; its
    // file choices and the fragment information open through the registry, the "Distribution" result in
    // the information window of the current fragment.
    registry.Register(TCN_MC_Dlg::kResource, "TCN_MC_Dlg", DialogRegistry::Mode::Modeless,
                      [&registry, showInformation](const DialogRequest& r) -> Dialog* {
                          const ChooseNucleusRequest c = ChooseNucleusRequestOf(r);
                          const int place = r.choice ? r.choice->blockIndex : 1;
                          auto* dialog = new TCN_MC_Dlg(r.parent, r.session, *c.nucleus, c.caption, 1, nullptr, place);
                          dialog->SetChargeStateEditor(ChargeStateEditorOf(registry, r.session));
                          Session& session = r.session;
                          dialog->SetDialogOpener([&registry, &session, dialog](int resource) {
                              return registry.Open(resource, {dialog, session, 0});
                          });
                          dialog->SetCalculationViewer([showInformation, &session, dialog] {
                              if (showInformation)
                                  showInformation(dialog, session, SelectedFragment(session.lineSetup));
                          });
                          return dialog;
                      });
    // The Monte Carlo's input-rays file: the path record's name and the session's count of its rays.
    registry.Register(TMC_OutsideFileDlg::kResource, "TMC_OutsideFileDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          s_paths& paths = r.session.options.paths;
                          return new TMC_OutsideFileDlg(r.parent, paths.mcInputRaysFile,
                                                        r.session.monteCarloInputRays,
                                                        std::filesystem::path(paths.userFolder) / "files");
                      });
    // The Monte Carlo's isotope list: the path record's list file and the store's Monte Carlo list.
    registry.Register(TMC_ListFileDlg::kResource, "TMC_ListFileDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          s_paths& paths = r.session.options.paths;
                          const Ccalc work(CalculationContextOf(r.session), 1, 0);
                          return new TMC_ListFileDlg(r.parent, paths.mcIsotopeListFile,
                                                     CalculatedFragments(r.session.calculation), work,
                                                     std::filesystem::path(paths.userFolder) / "files");
                      });
    // The two-body fragment plot on the request's reaction (argument: the reaction mode), as the two-body
    // cross-section file opens it; the program's choices are kept for the run.
    registry.Register(TFisDlgPlotDlg::kResource, "TFisDlgPlotDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          if (!r.kinematics) {
                              MessageBox(kAttentionCaption, "No two-body reaction is set up for the fragment plot.",
                                         MB_ICONINFORMATION);
                              return nullptr;
                          }
                          return new TFisDlgPlotDlg(r.parent, {r.session.options, r.session.nuclear},
                                                    r.session.options.fragmentPlot, *r.kinematics,
                                                    "TWO BODY reaction", r.argument, 1,
                                                    FissionTkeScanOn(r.session));
                      });
    // The fragment information of the target's kinematics matrix.
    registry.Register(TMCFisInfDlg::kResource, "TMCFisInfDlg", DialogRegistry::Mode::Modeless,
                      [](const DialogRequest& r) -> Dialog* {
                          const LineSetup& setup = r.session.lineSetup;
                          BLOCK_Cible* target = setup.line ? setup.line->TargetBlock() : nullptr;
                          const Celement* projectile = target ? CurrentFragment(setup, target->Kinematics()) : nullptr;
                          if (!projectile) {
                              MessageBox("Error!", "There is not a conjugate fission fragment for this case!",
                                         MB_ICONSTOP);
                              return nullptr;
                          }
                          return new TMCFisInfDlg(r.parent, target->Kinematics(), *projectile);
                      });
}

} // namespace zefo
