#include "resultplots/ui/result_plot_dialog_registrations.h"

#include "beamline/BeamLine.h"
#include "beamline/selected_fragment.h"
#include "nucdata/Creglage.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/user_hooks.h"
#include "resultplots/half_life_chart.h"
#include "resultplots/ui/TDURMisoDlg.h"
#include "resultplots/ui/TDebugPlotDlg.h"
#include "resultplots/ui/TExpTimeDlg.h"
#include "resultplots/ui/TInputAfterMaterialDlg.h"
#include "resultplots/ui/TInputNumberDlg.h"
#include "resultplots/ui/TMatrixEnvelopeDlg.h"
#include "resultplots/ui/TOptimalPlotDlg.h"
#include "resultplots/ui/T_NI_Dlg.h"
#include "resultplots/ui/T_TW_Dlg.h"
#include "resultplots/ui/target_wedge_dialog_context.h"
#include "session/Session.h"
#include "views/nucleus_choice.h"

#include <any>
#include <memory>

namespace zefo {

void RegisterResultPlotDialogs(DialogRegistry& registry)
{
    // The settings of the target-and-wedge optimisation; the argument: charge states are optimised at
    // every point (no block keeps its rigidity).
    registry.Register(T_TW_Dlg::kResource, "T_TW_Dlg", DialogRegistry::Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          return new T_TW_Dlg(r.parent, TargetWedgeDialogContext(r.session, r.parent, registry),
                                              r.argument != 0);
                      });
    // The material block of the charge-state plots; the block chosen on OK goes to the BLOCK* whose address
    // the request's record holds.
    registry.Register(TInputAfterMaterialDlg::kRegistryKey, "TInputAfterMaterialDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          BLOCK** chosen = nullptr;
                          if (r.choice)
                              if (BLOCK** const* held = std::any_cast<BLOCK**>(&r.choice->record))
                                  chosen = *held;
                          if (!chosen || !r.session.lineSetup.line)
                              return nullptr;
                          return new TInputAfterMaterialDlg(r.parent, *r.session.lineSetup.line, *chosen);
                      });
    // The matter-block choice of the range distributions; it opens on the position chosen last in this run.
    registry.Register(TInputNumberDlg::kResource, "TInputNumberDlg", DialogRegistry::Mode::Modal,
                      [position = std::make_shared<int>(0)](const DialogRequest& r) -> Dialog* {
                          return new TInputNumberDlg(r.parent, r.chosenBlock, TInputNumberDlg::kResource,
                                                     CurrentBeamLine(r.session.lineSetup), *position);
                      });
    // The choice of the first-order matrix elements plotted along the line.
    registry.Register(TMatrixEnvelopeDlg::kResource, "TMatrixEnvelopeDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* { return new TMatrixEnvelopeDlg(r.parent, r.session.options); });
    // The optimal-target search's mode: the kept block goes to the request's chosen block, the variable to
    // the int whose address the request's record holds; the list opens on the position chosen last.
    registry.Register(TOptimalPlotDlg::kResource, "TOptimalPlotDlg", DialogRegistry::Mode::Modal,
                      [position = std::make_shared<int>(0)](const DialogRequest& r) -> Dialog* {
                          int* const* mode = r.choice ? std::any_cast<int*>(&r.choice->record) : nullptr;
                          if (!r.chosenBlock || !mode || !*mode || !r.session.lineSetup.line)
                              return nullptr;
                          return new TOptimalPlotDlg(r.parent, r.chosenBlock, *mode, *r.session.lineSetup.line,
                                                     *position);
                      });
    // The run of the facility chart of new isotopes: the request's record points to the run it edits.
    registry.Register(TDURMisoDlg::kResource, "TDURMisoDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          FacilityRun* const* held = r.choice ? std::any_cast<FacilityRun*>(&r.choice->record) : nullptr;
                          if (!held || !*held) {
                              MessageBox("Error!", "TDURMisoDlg was opened without the run to edit.", MB_ICONSTOP);
                              return nullptr;
                          }
                          return new TDURMisoDlg(r.parent, (*held)->days, (*held)->events);
                      });
    // The debug view's mode before the debug distributions after a block, on the choices kept for the run.
    registry.Register(TDebugPlotDlg::kResource, "TDebugPlotDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          Options& options = r.session.options;
                          return new TDebugPlotDlg(r.parent, options.debugPlotMode,
                                                   options.option.Mechanism_Reaction);
                      });
    // The fission-fragment excitation functions' choice (from the Coulomb-fission dialog), on the choice
    // kept for the run, with the current fragment's name.
    registry.Register(T_NI_Dlg::kResource, "T_NI_Dlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          FragmentExcitationChoice& choice = r.session.options.calculators.FragmentExcitationPlotChoice;
                          return new T_NI_Dlg(r.parent, &choice.curveMode, &choice.isotopeCount,
                                              SelectedFragment(r.session.lineSetup).Name());
                      });
    // The time a calculation over many nuclei took (the argument, in seconds), beside the main window.
    registry.Register(TExpTimeDlg::kResource, "TExpTimeDlg", DialogRegistry::Mode::Modeless,
                      [](const DialogRequest& r) -> Dialog* { return new TExpTimeDlg(r.parent, r.argument); });
}

} // namespace zefo
