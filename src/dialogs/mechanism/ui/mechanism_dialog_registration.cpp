#include "dialogs/mechanism/ui/mechanism_dialog_registration.h"

#include "dialogs/mechanism/ui/TChargeStatesSuppressionDlg.h"
#include "dialogs/mechanism/ui/TMechanismDlg.h"
#include "platform/ui/DialogRegistry.h"
#include "session/Session.h"

namespace zefo {

void RegisterProductionMechanismDialogs(DialogRegistry& registry)
{
    registry.Register(TMechanismDlg::kResource, "TMechanismDlg", DialogRegistry::Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          Session& session = r.session;
                          auto open = [&registry, &session](QWidget* parent, int resource, int argument) {
                              return registry.Open(resource, {parent, session, argument});
                          };
                          return new TMechanismDlg(r.parent, session, open);
                      });
    registry.Register(TChargeStatesSuppressionDlg::kResource, "TChargeStatesSuppressionDlg",
                      DialogRegistry::Mode::Modal, [](const DialogRequest& r) -> Dialog* {
                          return new TChargeStatesSuppressionDlg(r.parent, r.session.options);
                      });
}

} // namespace zefo
