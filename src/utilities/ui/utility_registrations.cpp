#include "utilities/ui/utility_registrations.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/selected_fragment.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "transport/CalculationState.h"
#include "transport/ChargeStateOptimization.h"
#include "utilities/charge_state_stats.h"
#include "utilities/ui/TBeamAnalyzer.h"
#include "utilities/ui/TCalibratDlg.h"
#include "utilities/ui/TMSP144Dlg.h"
#include "dialogs/beamline/ui/TBeamDlg.h"
#include "settings/settings_file.h"
#include "transport/CalculationContext.h"
#include "utilities/catcher_physics.h"
#include "utilities/ui/TFoilLifeTimeDlg.h"
#include "utilities/ui/TIsolCatcherDlg.h"
#include "utilities/ui/TRadLengthDlg.h"
#include "utilities/ui/TShowChStOptimDlg.h"
#include "utilities/ui/T_AOZ_DLG.h"
#include "utilities/ui/TTwinsolDlg.h"
#include "dialogs/beamline/ui/matrix_dialog_registrations.h"
#include "views/ui/TShowBitWin.h"
#include "views/nucleus_choice.h"

namespace zefo {

namespace {

constexpr int kMaterialLayerDialog = 11030; // the material layer dialog
constexpr int kMaterialLayerMode = 1;
constexpr int kUtilityBeamDialog = 1003;           // the beam dialog (its answer 2: pick on the chart)
constexpr int kUtilityDetectorMaterialMode = 3;

// The beam dialog on a copy of a projectile, through the registry: 1 for OK, 2 for the pick on the chart,
// 0 otherwise. With a line, the dialog edits its emittance beam; x and d, when given, stand in its x and d
// entries while it is open and are read back, and the line's beam is put back as it was.
int editBeamCopy(DialogRegistry& registry, Session& session, QWidget* parent, Cproj& copy, double* x, double* d)
{
    NucleusChoice choice;
    choice.record = &copy;
    BeamLine* line = session.lineSetup.line.get();
    std::optional<BEAM> kept;
    if (line && x && d) {
        kept = line->Optics().beam;
        line->Optics().beam(0, 0) = *x;
        line->Optics().beam(5, 0) = *d;
    }
    const int result = registry.Open(kUtilityBeamDialog, {parent, session, 0, &choice});
    if (kept) {
        *x = line->Optics().beam(0, 0);
        *d = line->Optics().beam(5, 0);
        line->Optics().beam = *kept;
    }
    if (result == IDOK)
        return 1;
    return choice.answer == NucleusChoice::kPickOnChart ? 2 : 0;
}

bool hasProjectile(const DialogRequest& r, const char* dialog)
{
    if (r.session.lineSetup.projectile)
        return true;
    MessageBox("Error!", std::string(dialog) + " needs a projectile.", MB_ICONSTOP);
    return false;
}

constexpr int kCatcherMaterialMode = 0;     // the catcher's layers, target and catcher
constexpr int kCatcherBeamMode = 1;
constexpr int kFoilMaterialMode = 0;        // the stripper foil of the lifetime calculator         // the beam dialog's choose-ion mode for the catcher's projectile

constexpr int kTwinsolBeamMode = 2;        // the beam dialog with the intensity fixed
constexpr int kTwinsolAbsorberMode = 0;

} // namespace

TTwinsolDlg::Services TwinsolServicesOf(DialogRegistry& registry, Session& session)
{
    TTwinsolDlg::Services services;
    services.editBeam = [&registry, &session](QWidget* parent, Cproj& projectile, BEAM& sigma, int& answer) {
        NucleusChoice choice;
        choice.mode = kTwinsolBeamMode;
        choice.record = OwnBeamRecord{&projectile, &sigma};
        const int result =
            registry.Open(TBeamDlg::kResource, DialogRequest{parent, session, kTwinsolBeamMode, &choice});
        answer = choice.answer;
        return result;
    };
    services.editMaterial = [&registry, &session](QWidget* parent, Compound& material, const std::string& caption) {
        DialogRequest request{parent, session, kTwinsolAbsorberMode};
        request.material = &material;
        request.caption = caption.c_str();
        return registry.Open(kMaterialLayerDialog, request);
    };
    services.showMatrix = [&registry, &session](QWidget* parent, int resource, const MATRIX& matrix, BEAM* beam,
                                                const std::string& caption) {
        MATRIX shown = matrix;
        NucleusChoice choice;
        MatrixDialogRequest request;
        request.matrix = &shown;
        request.caption = caption;
        request.beam = beam;
        choice.record = request;
        registry.Open(resource, DialogRequest{parent, session, 0, &choice});
    };
    services.writeSettings = [&session] {
        if (const auto written = WriteSettingsFile(session.options); !written)
            MessageBox("Error!", written.error.message, MB_ICONSTOP);
    };
    services.showScheme = [&session](QWidget* parent) {
        TShowBitWin::Open(parent, "Twinsol scheme", TTwinsolDlg::kSchemePicture, session.options.paths.programFolder);
    };
    return services;
}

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
    // The two-solenoid utility on its own system, read from the current ".twnsl" file; the beam, absorber
    // and matrix dialogs through the registry.
    registry.Register(TTwinsolDlg::kResource, "TTwinsolDlg", DialogRegistry::Mode::Modeless,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          return new TTwinsolDlg(r.parent, r.session, TwinsolServicesOf(registry, r.session));
                      });
    // The stripper-foil lifetime calculator on copies of the projectile, the target's material and the
    // line's beam; its beam and foil buttons open the beam and thickness dialogs on those copies.
    registry.Register(TFoilLifeTimeDlg::kResource, "TFoilLifeTimeDlg", DialogRegistry::Mode::Modeless,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          if (!hasProjectile(r, "TFoilLifeTimeDlg"))
                              return nullptr;
                          Session& session = r.session;
                          TFoilLifeTimeDlg::Services services;
                          services.editBeam = [&registry, &session](QWidget* parent, Cproj& projectile, BEAM& beam,
                                                                    int& answer) {
                              NucleusChoice choice;
                              choice.record = OwnBeamRecord{&projectile, &beam};
                              const int result = registry.Open(TBeamDlg::kResource,
                                                               DialogRequest{parent, session, 0, &choice});
                              answer = choice.answer;
                              return result;
                          };
                          services.editFoil = [&registry, &session](QWidget* parent, Compound& foil) {
                              DialogRequest request{parent, session, kFoilMaterialMode};
                              request.material = &foil;
                              request.caption = "Target";
                              return registry.Open(kMaterialLayerDialog, request);
                          };
                          return new TFoilLifeTimeDlg(r.parent, session, std::move(services));
                      });
    // The target-angle calculator starts from the first rigidity block's setting (0 without one).
    registry.Register(T_AOZ_DLG::kResource, "T_AOZ_DLG", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          const BeamLine* line = r.session.lineSetup.line.get();
                          return new T_AOZ_DLG(r.parent, line ? line->FirstBlockRigidity() : 0.0);
                      });

    // The analyzer on its own copy of the projectile; its beam buttons open the beam dialog on that copy.
    registry.Register(TBeamAnalyzer::kResource, "TBeamAnalyzer", DialogRegistry::Mode::Modeless,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          if (!hasProjectile(r, "TBeamAnalyzer"))
                              return nullptr;
                          Session& session = r.session;
                          QWidget* parent = r.parent;
                          auto edit = [&registry, &session, parent](Cproj& copy, double& dx, double& dp) {
                              return editBeamCopy(registry, session, parent, copy, &dx, &dp);
                          };
                          return new TBeamAnalyzer(r.parent, session, *session.lineSetup.projectile, edit);
                      });
    // The spectrometer utility on a copy of the projectile and the session's detector material.
    registry.Register(TMSP144Dlg::kResource, "TMSP144Dlg", DialogRegistry::Mode::Modeless,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          if (!hasProjectile(r, "TMSP144Dlg"))
                              return nullptr;
                          Session& session = r.session;
                          if (!session.msp144Detector) {
                              MessageBox("Error!", "TMSP144Dlg needs the detector material.", MB_ICONSTOP);
                              return nullptr;
                          }
                          QWidget* parent = r.parent;
                          auto particle = [&registry, &session, parent](Cproj& copy) {
                              return editBeamCopy(registry, session, parent, copy, nullptr, nullptr);
                          };
                          auto detector = [&registry, &session, parent](Compound& material) {
                              DialogRequest request{parent, session, kUtilityDetectorMaterialMode};
                              request.material = &material;
                              request.caption = "Detector in the focal plane";
                              return registry.Open(kMaterialLayerDialog, request) == IDOK;
                          };
                          return new TMSP144Dlg(r.parent, session, *session.msp144Detector,
                                                *session.lineSetup.projectile, particle, detector);
                      });
    // The calibration from the first rigidity block's setting, on the projectile and the target's material.
    registry.Register(TCalibratDlg::kResource, "TCalibratDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          Session& session = r.session;
                          LineSetup& setup = session.lineSetup;
                          const BeamLine* line = setup.line.get();
                          if (!setup.projectile || !line || !line->TargetBlock()) {
                              MessageBox("Error!", "TCalibratDlg needs a projectile and a target.", MB_ICONSTOP);
                              return nullptr;
                          }
                          return new TCalibratDlg(r.parent, session.options, session.nuclear, *setup.projectile,
                                                  SelectedFragment(setup), line->TargetBlock()->Material(),
                                                  line->FirstBlockRigidity(), session.options.paths.programFolder);
                      });
    // The statistics of the last charge-state optimisation run, on a copy of its counters (taken from the
    // calculation state, which then holds none); nothing opens without a run.
    registry.Register(TShowChStOptimDlg::kResource, "TShowChStOptimDlg", DialogRegistry::Mode::Modeless,
                      [](const DialogRequest& r) -> Dialog* {
                          std::unique_ptr<ChargeStateOptimization> run =
                              std::move(r.session.calculation.chargeStateOptimizationReport);
                          if (!run)
                              return nullptr;
                          return new TShowChStOptimDlg(r.parent, ChargeStateStatsOf(*run),
                                                       SelectedFragment(r.session.lineSetup).Name(0));
                      });
}

} // namespace zefo
