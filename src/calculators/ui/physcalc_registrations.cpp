#include "calculators/ui/physcalc_registrations.h"

#include "beamline/BLOCK.h"
#include "beamline/LineSetup.h"
#include "calculators/ui/TPhysCalculDlg.h"
#include "nucdata/Creglage.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/user_hooks.h"
#include "session/Session.h"

namespace zefo {

namespace {
constexpr int kPhysThicknessDialog = 11030;
constexpr int kPhysMatterBlockDialog = 11034;
constexpr int kPhysSilicon = 14;
constexpr double kPhysCalculatorMaterial_um = 100.0;
constexpr int kPhysMicron = 0;
} // namespace

void RegisterPhysicalCalculator(DialogRegistry& registry)
{
    registry.Register(TPhysCalculDlg::kResource, "TPhysCalculDlg", DialogRegistry::Mode::Single,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          Session& session = r.session;
                          Creglage* setting = session.lineSetup.settingFragment.get();
                          if (!setting) {
                              MessageBox("Error!", "There is no setting fragment to start from.", MB_ICONSTOP);
                              return nullptr;
                          }
                          // The first working compound of the start-up is the calculator's material.
                          if (session.workingCompounds.empty())
                              session.workingCompounds.emplace_back(session.options.layerDefaults, kPhysSilicon,
                                                                    kPhysCalculatorMaterial_um, kPhysMicron);
                          PhysCalcDialogs dialogs;
                          dialogs.editMaterial = [&registry, &session](QWidget* parent, Compound& material,
                                                                       const char* caption, int mode) {
                              DialogRequest request{parent, session, mode};
                              request.material = &material;
                              request.caption = caption;
                              return registry.Open(kPhysThicknessDialog, request);
                          };
                          dialogs.editMatterBlock = [&registry, &session](QWidget* parent, BLOCK& block) {
                              return registry.Open(kPhysMatterBlockDialog, {parent, session, 0, nullptr, &block});
                          };
                          return new TPhysCalculDlg(r.parent, session, *setting, session.workingCompounds.front(),
                                                    std::move(dialogs));
                      });
}

} // namespace zefo
