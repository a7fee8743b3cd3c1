#include "calculators/ui/range_goodies_registrations.h"

#include "beamline/LineSetup.h"
#include "calculators/ui/TCalculDlg.h"
#include "calculators/ui/TRangeOptimDlg.h"
#include "nucdata/Creglage.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/user_hooks.h"
#include "session/Session.h"

namespace zefo {

namespace {
constexpr int kGoodiesSilicon = 14;
constexpr double kGoodiesMaterial_um = 100.0;
constexpr int kGoodiesMicron = 0;
constexpr std::size_t kGoodiesMaterials = 2;
} // namespace

void RegisterRangeOptimizerAndGoodies(DialogRegistry& registry)
{
    registry.Register(TRangeOptimDlg::kResource, "TRangeOptimDlg", DialogRegistry::Mode::Modeless,
                      [](const DialogRequest& r) -> Dialog* {
                          if (!r.session.lineSetup.settingFragment || !r.session.lineSetup.line) {
                              MessageBox("Error!", "There is no setting fragment to optimise for.",
                                         MB_ICONSTOP);
                              return nullptr;
                          }
                          return new TRangeOptimDlg(r.parent, r.session);
                      });
    registry.Register(
        TCalculDlg::kResource, "TCalculDlg", DialogRegistry::Mode::Modeless,
        [&registry](const DialogRequest& r) -> Dialog* {
            Session& session = r.session;
            Creglage* setting = session.lineSetup.settingFragment.get();
            if (!setting || !session.lineSetup.line) {
                MessageBox("Error!", "There is no setting fragment to start from.", MB_ICONSTOP);
                return nullptr;
            }
            // The first two working compounds of the start-up are the calculator materials.
            while (session.workingCompounds.size() < kGoodiesMaterials)
                session.workingCompounds.emplace_back(session.options.layerDefaults, kGoodiesSilicon,
                                                      kGoodiesMaterial_um, kGoodiesMicron);
            auto editMaterial = [&registry, &session](QWidget* parent, Compound& material,
                                                      const char* caption, int mode) {
                DialogRequest request {parent, session, mode};
                request.material = &material;
                request.caption = caption;
                return registry.Open(TCalculDlg::kThicknessDialog, request);
            };
            auto* dialog = new TCalculDlg(r.parent, session, *setting, session.workingCompounds[0],
                                          session.workingCompounds[1], std::move(editMaterial));
            dialog->SetChargeStateEditor([&registry, &session](TCN2Dlg& d) {
                return registry.Open(TCN2Dlg::kChargeStateEditor, {&d, session, 0});
            });
            return dialog;
        });
}

} // namespace zefo
