#include "analysis/ui/optics_fit_registrations.h"

#include "analysis/optics_fit.h"
#include "analysis/ui/TOpticFitSettingsDlg.h"
#include "analysis/ui/TOpticsFitDlg.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "views/web_addresses.h"

#include <QPointer>

namespace zefo {

void RegisterOpticsFitDialogs(DialogRegistry& registry, std::function<std::string()> documentName)
{
    registry.Register(TOpticFitSettingsDlg::kResource, "TOpticFitSettingsDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          return new TOpticFitSettingsDlg(r.parent, r.session.options,
                                                          r.session.options.paths.folderResults,
                                                          ProgramWebAddresses().levmarPage);
                      });
    registry.Register(
        TOpticsFitDlg::kResource, "TOpticsFitDlg", DialogRegistry::Mode::Modal,
        [&registry, documentName](const DialogRequest& r) -> Dialog* {
            Session& session = r.session;
            if (!session.lineSetup.line) {
                MessageBox("Error!", "There is no beam line to fit.", MB_ICONSTOP);
                return nullptr;
            }
            const std::string name = documentName ? documentName() : std::string("noname");
            QPointer<QWidget> parent = r.parent;
            TOpticsFitDlg::Links links;
            links.openDialog = [&registry, &session](int resource, QWidget* owner) {
                return registry.Open(resource, {owner, session, 0});
            };
            links.sendToParent = [parent](int command) {
                if (parent)
                    SendCommand(parent, command);
            };
            links.refreshSetupPanel = [] { SendToMainWindow(kCmRefreshSetupPanel); };
            return new TOpticsFitDlg(r.parent, *session.lineSetup.line, session.lineSetup.opticsBeam,
                                     session.options,
                                     DefaultOpticsFitLogPath(name, session.options.paths.folderResults),
                                     std::move(links));
        });
}

} // namespace zefo
