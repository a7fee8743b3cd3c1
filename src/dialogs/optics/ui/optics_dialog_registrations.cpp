#include "dialogs/optics/ui/optics_dialog_registrations.h"

#include "beamline/BLOCK_Buncher.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_D6.h"
#include "beamline/BLOCK_ED.h"
#include "beamline/BLOCK_GFS.h"
#include "beamline/BLOCK_Sol.h"
#include "beamline/BLOCK_Wien.h"
#include "dialogs/materials/ui/TGasDenDlg.h"
#include "dialogs/materials/ui/TThicknessDlg.h"
#include "dialogs/optics/ui/TBrhoDlg.h"
#include "dialogs/optics/ui/TBuncherDlg.h"
#include "dialogs/optics/ui/TD6Dlg.h"
#include "dialogs/optics/ui/TDipoleTransportDlg.h"
#include "dialogs/optics/ui/TElecDipoleDlg.h"
#include "dialogs/optics/ui/TGNSDlg.h"
#include "dialogs/optics/ui/TIdealMagnetDlg.h"
#include "dialogs/optics/ui/TSolDlg.h"
#include "dialogs/optics/ui/TWienDlg.h"
#include "numerics/OPTICAL_MATRIX.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/user_hooks.h"
#include "session/Session.h"

#include <optional>

namespace zefo {

namespace {

// The gas buttons of the gas-filled separator: the gas in the thickness dialog (mode 2) through the
// registry, and the gas-density calculator at 293.15 K and the block's pressure, whose density at 760 Torr
// (what the block keeps) comes back.
TGNSDlg::GasDialogs gasSeparatorDialogs(DialogRegistry& registry, Session& session, BLOCK_GFS& separator)
{
    TGNSDlg::GasDialogs gas;
    gas.chooseGas = [&registry, &session, &separator](Compound& compound, QWidget* parent) {
        return registry.Open(TThicknessDlg::kResource, {parent, session, 2, nullptr, &separator, &compound});
    };
    gas.gasDensity = [](const Compound& compound, double pressure_Torr, QWidget* parent) -> std::optional<double> {
        double temperature_K = TGNSDlg::kDensityTemperature_K, density_gcm3 = 0.0, density760_gcm3 = 0.0;
        TGasDenDlg dialog(parent, compound, temperature_K, pressure_Torr, density_gcm3, density760_gcm3);
        if (dialog.Execute() != IDOK)
            return std::nullopt;
        return density760_gcm3;
    };
    return gas;
}

} // namespace

TDOB::DialogOpener BlockDialogOpenerOf(DialogRegistry& registry, Session& session)
{
    return [&registry, &session](int resource, BLOCK& block, QWidget* parent) {
        return registry.Open(resource, {parent, session, 0, nullptr, &block});
    };
}

void RegisterOpticsDialogs(DialogRegistry& registry)
{
    // The magnetic dipole and its matrix calculation (dialogs/optics/ui), on the request's dipole block;
    // the dipole dialog opens the beam-line editor's dialogs of the block through the registry.
    registry.Register(TBrhoDlg::kResource, "TBrhoDlg", DialogRegistry::Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          auto* dipole = dynamic_cast<BLOCK_D*>(r.block);
                          if (!dipole)
                              return nullptr;
                          return new TBrhoDlg(r.parent, *dipole, TBrhoDlg::kResource, r.session,
                                              BlockDialogOpenerOf(registry, r.session));
                      });
    // The gas-filled separator (a dipole dialog with the gas filling) on its block.
    registry.Register(TGNSDlg::kResource, "TGNSDlg", DialogRegistry::Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          auto* separator = dynamic_cast<BLOCK_GFS*>(r.block);
                          if (!separator)
                              return nullptr;
                          return new TGNSDlg(r.parent, *separator, TGNSDlg::kResource, r.session,
                                             BlockDialogOpenerOf(registry, r.session),
                                             gasSeparatorDialogs(registry, r.session, *separator));
                      });
    // The compensating dipole (a dipole dialog with the inclination scan) on its block.
    registry.Register(TD6Dlg::kResource, "TD6Dlg", DialogRegistry::Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          auto* dipole = dynamic_cast<BLOCK_D6*>(r.block);
                          if (!dipole)
                              return nullptr;
                          return new TD6Dlg(r.parent, *dipole, TD6Dlg::kResource, r.session,
                                            BlockDialogOpenerOf(registry, r.session));
                      });
    // The electrostatic dipole and the Wien filter on their blocks; the filter shows its matrix in the Wien
    // filter matrix dialog, through the registry.
    registry.Register(TElecDipoleDlg::kResource, "TElecDipoleDlg", DialogRegistry::Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          auto* deflector = dynamic_cast<BLOCK_ED*>(r.block);
                          if (!deflector)
                              return nullptr;
                          return new TElecDipoleDlg(r.parent, *deflector, TElecDipoleDlg::kResource, r.session,
                                                    BlockDialogOpenerOf(registry, r.session));
                      });
    registry.Register(TWienDlg::kResource, "TWienDlg", DialogRegistry::Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          auto* filter = dynamic_cast<BLOCK_Wien*>(r.block);
                          if (!filter)
                              return nullptr;
                          Session& session = r.session;
                          auto viewMatrix = [&registry, &session, filter](QWidget* parent, OPTICAL_MATRIX& M,
                                                                           double& coefficient) {
                              DialogRequest request{parent, session, 0, nullptr, filter};
                              request.matrix = &M;
                              request.coefficient = &coefficient;
                              return registry.Open(TWienDlg::kMatrixViewer, request);
                          };
                          return new TWienDlg(r.parent, *filter, TWienDlg::kResource, session,
                                              BlockDialogOpenerOf(registry, session), viewMatrix);
                      });
    // The RF buncher and the solenoid on their blocks.
    registry.Register(TBuncherDlg::kResource, "TBuncherDlg", DialogRegistry::Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          auto* buncher = dynamic_cast<BLOCK_Buncher*>(r.block);
                          return buncher ? new TBuncherDlg(r.parent, *buncher, TBuncherDlg::kResource, r.session,
                                                           BlockDialogOpenerOf(registry, r.session))
                                         : nullptr;
                      });
    registry.Register(TSolDlg::kResource, "TSolDlg", DialogRegistry::Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          auto* solenoid = dynamic_cast<BLOCK_Sol*>(r.block);
                          return solenoid ? new TSolDlg(r.parent, *solenoid, TSolDlg::kResource, r.session,
                                                        BlockDialogOpenerOf(registry, r.session))
                                          : nullptr;
                      });
    // The ideal-magnet matrices (Optics menu), one window at a time.
    registry.Register(TIdealMagnetDlg::kResource, "TIdealMagnetDlg", DialogRegistry::Mode::Single,
                      [](const DialogRequest& r) -> Dialog* {
                          return new TIdealMagnetDlg(r.parent, TIdealMagnetDlg::kResource,
                                                     r.session.options.paths.folderFiles);
                      });
    registry.Register(TDipoleTransportDlg::kResource, "TDipoleTransportDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          auto* dipole = dynamic_cast<BLOCK_D*>(r.block);
                          return dipole ? new TDipoleTransportDlg(r.parent, *dipole, r.session.options.paths.folderFiles) : nullptr;
                      });
}

} // namespace zefo
