#include "utilities/ui/utility_registrations.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "dialogs/beamline/ui/TBeamDlg.h"
#include "settings/settings_file.h"
#include "transport/CalculationContext.h"
#include "utilities/catcher_physics.h"
#include "utilities/ui/TIsolCatcherDlg.h"
#include "utilities/ui/TRadLengthDlg.h"
#include "utilities/ui/T_AOZ_DLG.h"
#include "views/nucleus_choice.h"

namespace zefo {

namespace {

constexpr int kMaterialLayerDialog = 11030; // the material layer dialog
constexpr int kMaterialLayerMode = 1;
constexpr int kCatcherMaterialMode = 0;     // the catcher's layers, target and catcher
constexpr int kCatcherBeamMode = 1;         // the beam dialog's choose-ion mode for the catcher's projectile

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
    // The catcher utility on its own set-up: the beam and material dialogs through the registry, its
    // Monte Carlo with the program's reaction models.
    registry.Register(TIsolCatcherDlg::kResource, "TIsolCatcherDlg", DialogRegistry::Mode::Modeless,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          Session& session = r.session;
                          TIsolCatcherDlg::Services services;
                          services.editBeam = [&registry, &session](QWidget* parent, Cproj& projectile, BEAM& emittance,
                                                                    int& answer) {
                              NucleusChoice choice;
                              choice.mode = kCatcherBeamMode;
                              choice.record = OwnBeamRecord{&projectile, &emittance};
                              const int result = registry.Open(TBeamDlg::kResource,
                                                               DialogRequest{parent, session, kCatcherBeamMode, &choice});
                              answer = choice.answer;
                              return result;
                          };
                          services.editMaterial = [&registry, &session](QWidget* parent, Compound& material,
                                                                        const std::string& caption) {
                              DialogRequest request{parent, session, kCatcherMaterialMode};
                              request.material = &material;
                              request.caption = caption.c_str();
                              return registry.Open(kMaterialLayerDialog, request);
                          };
                          services.writeSettings = [&session] {
                              if (const auto written = WriteSettingsFile(session.options); !written)
                                  MessageBox("Error!", written.error.message, MB_ICONSTOP);
                          };
                          services.physics = [&session](const o_isol_catcher& model) {
                              return CatcherPhysicsOf(CalculationContextOf(session), model);
                          };
                          return new TIsolCatcherDlg(r.parent, session, std::move(services));
                      });
    // The target-angle calculator starts from the first rigidity block's setting (0 without one).
    registry.Register(T_AOZ_DLG::kResource, "T_AOZ_DLG", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          const BeamLine* line = r.session.lineSetup.line.get();
                          return new T_AOZ_DLG(r.parent, line ? line->FirstBlockRigidity() : 0.0);
                      });
}

} // namespace zefo
