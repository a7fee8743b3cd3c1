/*
 * Tells the dialog registry how to make each settings dialog: a resource number, a name, a mode
 * and a function that builds the dialog from a request. The preferences also get an opener,
 * through which they open further dialogs by way of the same registry.
 */
#include "settings/ui/settings_dialog_registrations.h"

#include "platform/ui/DialogRegistry.h"
#include "session/Session.h"
#include "settings/ui/TNewVersionDlg.h"
#include "settings/ui/TOptDlg.h"
#include "settings/ui/TSchemeOptDlg.h"

#include <any>
#include <memory>

namespace zefo {

void RegisterSettingsDialogs(DialogRegistry& registry)
{
    // The new-version check: argument 1 for the automatic check at start, 0 from the Help menu.
    registry.Register(TNewVersionDlg::kResource, "TNewVersionDlg", DialogRegistry::Mode::Single,
                      [](const DialogRequest& r) -> Dialog* {
                          return new TNewVersionDlg(r.parent, r.session.options, r.argument == 1);
                      });
    // The preferences, with the option dialogs they open (modally, parented to them).
    registry.Register(TOptDlg::kResource, "TOptDlg", DialogRegistry::Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          auto* dialog = new TOptDlg(r.parent, r.session);
                          Session& session = r.session;
                          // The opener runs later than this function, so it holds the session
                          // itself rather than the request. Registry and session are held by
                          // reference and must outlive the dialog. Passing the dialog as parent
                          // places the opened one over it.
                          dialog->SetDialogOpener([&registry, &session, dialog](int resource) {
                              return registry.Open(resource, {dialog, session, 0});
                          });
                          return dialog;
                      });
    registry.Register(TSchemeOptDlg::kResource, "TSchemeOptDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* { return new TSchemeOptDlg(r.parent, r.session.options); });
}

} // namespace zefo
