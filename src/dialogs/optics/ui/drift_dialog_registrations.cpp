#include "dialogs/optics/ui/drift_dialog_registrations.h"

#include "beamline/BLOCK_Drift.h"
#include "dialogs/optics/ui/TDriftDlg.h"
#include "dialogs/optics/ui/TEQuadDlg.h"
#include "dialogs/optics/ui/TMultipoleDlg.h"
#include "dialogs/optics/ui/TQuadCalibr.h"
#include "dialogs/optics/ui/TQuadEffLen.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/user_hooks.h"
#include "session/Session.h"

#include <string>

namespace zefo {

namespace {

// The request's drift block; null, after saying so, when it has none.
BLOCK_Drift* requestedDrift(const DialogRequest& r, const char* dialog)
{
    if (auto* drift = dynamic_cast<BLOCK_Drift*>(r.block))
        return drift;
    MessageBox("Error!", std::string(dialog) + " was opened without its drift block.", MB_ICONSTOP);
    return nullptr;
}

DriftDialogOpener driftDialogOpener(DialogRegistry& registry, Session& session)
{
    return [&registry, &session](int resource, BLOCK& block, QWidget* parent, double* value) {
        DialogRequest request{parent, session, 0, nullptr, &block};
        request.coefficient = value;
        return registry.Open(resource, request);
    };
}

} // namespace

void RegisterDriftDialogs(DialogRegistry& registry)
{
    using Mode = DialogRegistry::Mode;
    registry.Register(TDriftDlg::kResource, "TDriftDlg", Mode::Modal, [&registry](const DialogRequest& r) -> Dialog* {
        BLOCK_Drift* drift = requestedDrift(r, "TDriftDlg");
        return drift ? new TDriftDlg(r.parent, *drift, TDriftDlg::kResource, driftDialogOpener(registry, r.session))
                     : nullptr;
    });
    registry.Register(TMultipoleDlg::kResource, "TMultipoleDlg", Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          BLOCK_Drift* drift = requestedDrift(r, "TMultipoleDlg");
                          return drift ? new TMultipoleDlg(r.parent, *drift, TMultipoleDlg::kResource,
                                                           r.session.options.paths.folderCalibrations,
                                                           driftDialogOpener(registry, r.session))
                                       : nullptr;
                      });
    registry.Register(TEQuadDlg::kResource, "TEQuadDlg", Mode::Modal, [&registry](const DialogRequest& r) -> Dialog* {
        BLOCK_Drift* drift = requestedDrift(r, "TEQuadDlg");
        return drift ? new TEQuadDlg(r.parent, *drift, TEQuadDlg::kResource, driftDialogOpener(registry, r.session))
                     : nullptr;
    });
    registry.Register(TQuadCalibr::kResource, "TQuadCalibr", Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          BLOCK_Drift* drift = requestedDrift(r, "TQuadCalibr");
                          if (!drift)
                              return nullptr;
                          if (!r.coefficient) {
                              MessageBox("Error!", "TQuadCalibr was opened without the field to convert.",
                                         MB_ICONSTOP);
                              return nullptr;
                          }
                          return new TQuadCalibr(r.parent, *drift, *r.coefficient, TQuadCalibr::kResource,
                                                 r.session.options.paths.folderCalibrations,
                                                 driftDialogOpener(registry, r.session));
                      });
    registry.Register(TQuadEffLen::kResource, "TQuadEffLen", Mode::Modal, [](const DialogRequest& r) -> Dialog* {
        BLOCK_Drift* drift = requestedDrift(r, "TQuadEffLen");
        return drift ? new TQuadEffLen(r.parent, *drift, TQuadEffLen::kResource) : nullptr;
    });
}

} // namespace zefo
