#include "utilities/ui/utility_registrations.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "utilities/ui/TRadLengthDlg.h"
#include "utilities/ui/T_AOZ_DLG.h"

namespace zefo {

namespace {

constexpr int kMaterialLayerDialog = 11030; // the material layer dialog
constexpr int kMaterialLayerMode = 1;

} // namespace

void RegisterUtilityDialogs(DialogRegistry& registry)
{
    registry.Register(TRadLengthDlg::kResource, "TRadLengthDlg", DialogRegistry::Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          const Compound* material = r.material;
                          if (!material && r.session.lineSetup.line &&
                              r.session.lineSetup.line->TargetBlock())
                              material = &r.session.lineSetup.line->TargetBlock()->Material();
                          if (!material) {
                              MessageBox("Error!", "There is no target material to show.", MB_ICONSTOP);
                              return nullptr;
                          }
                          Session& session = r.session;
                          auto edit = [&registry, &session](QWidget* parent, Compound& copy) {
                              DialogRequest request{parent, session, kMaterialLayerMode};
                              request.material = &copy;
                              registry.Open(kMaterialLayerDialog, request);
                          };
                          return new TRadLengthDlg(r.parent, *material, edit);
                      });
    // The target-angle calculator starts from the first rigidity block's setting (0 without one).
    registry.Register(T_AOZ_DLG::kResource, "T_AOZ_DLG", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          const BeamLine* line = r.session.lineSetup.line.get();
                          return new T_AOZ_DLG(r.parent, line ? line->FirstBlockRigidity() : 0.0);
                      });
}

} // namespace zefo
