#include "dialogs/materials/ui/material_dialog_registrations.h"

#include "dialogs/materials/compound_list.h"
#include "dialogs/materials/ui/TCompoundDlg.h"
#include "dialogs/materials/ui/TDefectDlg.h"
#include "dialogs/materials/ui/TGasDenDlg.h"
#include "dialogs/materials/ui/TPTDlg.h"
#include "dialogs/materials/ui/TThickAngleDlg.h"
#include "dialogs/materials/ui/TThicknessDlg.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "views/nucleus_choice.h"

#include <array>
#include <memory>
#include <string>

namespace zefo {

namespace {

// Whether a material dialog's request names the material; says so when it does not.
bool requestedMaterial(const DialogRequest& r, const char* dialog)
{
    if (r.material)
        return true;
    MessageBox("Error!", std::string(dialog) + " was opened without the material to edit.", MB_ICONSTOP);
    return false;
}

} // namespace

void RegisterMaterialDialogs(DialogRegistry& registry)
{
    // The thickness dialog: the argument is its mode.
    registry.Register(TThicknessDlg::kResource, "TThicknessDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          if (!requestedMaterial(r, "TThicknessDlg"))
                              return nullptr;
                          // Mode 2 edits the gas of a gas-filled separator.
                          const char* caption = r.caption ? r.caption : r.argument == 2 ? "Gas to fill" : "Thickness";
                          return new TThicknessDlg(r.parent, *r.material, caption,
                                                   static_cast<unsigned>(r.argument), MaterialDialogLinksOf(r.session));
                      });
    // The element chooser: the element chosen (0: none) also goes to the question's answer when one is given.
    registry.Register(TPTDlg::kResource, "TPTDlg", DialogRegistry::Mode::Modal, [](const DialogRequest& r) -> Dialog* {
        return new TPTDlg(r.parent, TPTDlg::kResource, r.choice ? &r.choice->answer : nullptr);
    });
    registry.Register(TCompoundDlg::kResource, "TCompoundDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          if (!requestedMaterial(r, "TCompoundDlg"))
                              return nullptr;
                          return new TCompoundDlg(r.parent, *r.material,
                                                  CompoundListPath(r.session.options.paths));
                      });
    registry.Register(TThickAngleDlg::kResource, "TThickAngleDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          if (!requestedMaterial(r, "TThickAngleDlg"))
                              return nullptr;
                          return new TThickAngleDlg(r.parent, *r.material);
                      });
    // The gas density from the last temperature and pressure of this run; the densities found stay with the
    // registration (the thickness dialog, which takes them, opens the dialog itself).
    registry.Register(TGasDenDlg::kResource, "TGasDenDlg", DialogRegistry::Mode::Modal,
                      [densities = std::make_shared<std::array<double, 2>>()](const DialogRequest& r) -> Dialog* {
                          if (!requestedMaterial(r, "TGasDenDlg"))
                              return nullptr;
                          Options& options = r.session.options;
                          return new TGasDenDlg(r.parent, *r.material, options.GasDensityTemperature_K,
                                                options.GasDensityPressure_Torr, (*densities)[0], (*densities)[1]);
                      });
    registry.Register(TDefectDlg::kResource, "TDefectDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          if (!requestedMaterial(r, "TDefectDlg"))
                              return nullptr;
                          return new TDefectDlg(r.parent, *r.material);
                      });
}

} // namespace zefo
