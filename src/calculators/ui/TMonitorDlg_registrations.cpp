#include "calculators/ui/TMonitorDlg_registrations.h"

#include "calculators/ui/TMonitorDlg.h"
#include "calculators/ui/TUtilDifCSDlg.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/user_hooks.h"

namespace zefo {

void RegisterKinematicsCalculatorDialogs(DialogRegistry& registry)
{
    registry.Register(TMonitorDlg::kResource, "TMonitorDlg", DialogRegistry::Mode::Modeless,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          return new TMonitorDlg(r.parent, r.session, registry);
                      });
    registry.Register(TUtilDifCSDlg::kResource, "TUtilDifCSDlg", DialogRegistry::Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          if (!r.kinematics) {
                              MessageBox(kAttentionCaption,
                                         "No two-body reaction is set up for the differential cross section.",
                                         MB_ICONINFORMATION);
                              return nullptr;
                          }
                          return new TUtilDifCSDlg(r.parent, r.session, registry, *r.kinematics);
                      });
}

} // namespace zefo
