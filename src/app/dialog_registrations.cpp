#include "app/DialogRegistry.h"

#include "selection/current_fragment.h"
#include "selection/ui/TCN2Dlg.h"
#include "selection/ui/TCNSDlg.h"
#include "session/Session.h"

namespace zefo {

namespace {

// The per-block charge-state editor of the nucleus-with-charge-states dialogs, opened through the registry
// with the dialog as parent: its factory edits the parent's Fragment().
TCN2Dlg::ChargeStateEditor chargeStateEditor(DialogRegistry& registry, Session& session)
{
    return [&registry, &session](TCN2Dlg& dialog) {
        return registry.Open(TCN2Dlg::kChargeStateEditor, {&dialog, session, 0}, "TSetupQDlg");
    };
}

} // namespace

// The dialogs of this build, one registration each (see DialogRegistry.h). The main window's commands,
// its start and the other windows open them by resource; a resource without a registration tells the user
// that this build does not have it.
void RegisterProgramDialogs(DialogRegistry& registry)
{
    // The choose-nucleus dialogs edit the current fragment; the argument is their mode (0: the chart
    // button asks the caller to pick, Execute's answer TCNSDlg::kAnswerPickOnChart; 1: the pick runs with
    // the dialog waiting). After IDOK the current fragment holds the choice.
    registry.Register(TCNSDlg::kResource, "TCNSDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          Creglage* fragment = CurrentFragment(r.session.lineSetup);
                          return fragment ? new TCNSDlg(r.parent, *fragment, "Choose nucleus", r.argument, nullptr)
                                          : nullptr;
                      });
    registry.Register(TCN2Dlg::kResource, "TCN2Dlg", DialogRegistry::Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          Creglage* fragment = CurrentFragment(r.session.lineSetup);
                          if (!fragment)
                              return nullptr;
                          auto* dialog = new TCN2Dlg(r.parent, *fragment, "Choose nucleus", r.argument, nullptr);
                          dialog->SetChargeStateEditor(chargeStateEditor(registry, r.session));
                          return dialog;
                      });
}

} // namespace zefo
