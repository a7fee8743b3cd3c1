#include "selection/ui/selection_dialog_registrations.h"

#include "beamline/selected_fragment.h"
#include "platform/DBF.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/user_hooks.h"
#include "selection/scan_settings.h"
#include "selection/ui/TCN2chargeDlg.h"
#include "selection/ui/TCNSDlg.h"
#include "selection/ui/TCNoptimalDlg.h"
#include "selection/ui/TCNpresureDlg.h"
#include "selection/ui/TCNscanDlg.h"
#include "selection/ui/TDBDlg.h"
#include "selection/ui/TDIDlg.h"
#include "selection/ui/TOptChargeShowResultsDlg.h"
#include "selection/ui/TOptTargetDlg.h"
#include "selection/ui/TShowRateDlg.h"
#include "selection/ui/T_DURMmassDlg.h"
#include "session/Session.h"
#include "views/nucleus_choice.h"

#include <any>
#include <array>
#include <string>

namespace zefo {

namespace {

// The record a scan question edits besides the nucleus (NucleusChoice::record holds a pointer to it); null,
// after saying so, when the caller gave none.
template <class Record>
Record* scanRecord(const DialogRequest& r, const char* dialog)
{
    Record* const* record = r.choice ? std::any_cast<Record*>(&r.choice->record) : nullptr;
    if (record && *record)
        return *record;
    MessageBox("Error!", std::string(dialog) + " was opened without the settings of its scan.", MB_ICONSTOP);
    return nullptr;
}

static_assert(TCNSDlg::kResultPickOnChart == NucleusChoice::kPickOnChart);

} // namespace

TCN2Dlg::ChargeStateEditor ChargeStateEditorOf(DialogRegistry& registry, Session& session)
{
    return [&registry, &session](TCN2Dlg& dialog) {
        return registry.Open(TCN2Dlg::kChargeStateEditor, {&dialog, session, 0});
    };
}

ChooseNucleusRequest ChooseNucleusRequestOf(const DialogRequest& r)
{
    if (NucleusChoice* choice = r.choice; choice && choice->nucleus)
        return {choice->nucleus, choice->caption.empty() ? nullptr : choice->caption.c_str(), choice->mode,
                &choice->answer};
    return {&SelectedFragment(r.session.lineSetup), "Choose nucleus", r.argument, nullptr};
}

void RegisterSelectionDialogs(DialogRegistry& registry)
{
    // The choose-nucleus dialogs: after IDOK the nucleus they were opened on, and the current fragment,
    // hold the choice. In mode 0 the chart button ends them with the pick answer (the caller's loop picks
    // and opens them again); in mode 1 the pick runs with the dialog waiting.
    registry.Register(TCNSDlg::kResource, "TCNSDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          const ChooseNucleusRequest c = ChooseNucleusRequestOf(r);
                          return new TCNSDlg(r.parent, r.session.lineSetup, *c.nucleus, c.caption, c.mode,
                                             c.answer);
                      });
    registry.Register(TCN2Dlg::kResource, "TCN2Dlg", DialogRegistry::Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          const ChooseNucleusRequest c = ChooseNucleusRequestOf(r);
                          auto* dialog = new TCN2Dlg(r.parent, r.session.options, r.session.lineSetup,
                                                     *c.nucleus, c.caption, c.mode, c.answer);
                          dialog->SetChargeStateEditor(ChargeStateEditorOf(registry, r.session));
                          return dialog;
                      });
    // The questions before the scans and the optimal-target search: the nucleus with the settings of
    // each; 9671 opens the target-optimisation options through the registry.
    registry.Register(TCNscanDlg::kResource, "TCNscanDlg", DialogRegistry::Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          auto* record = scanRecord<BrhoScanRecord>(r, "TCNscanDlg");
                          if (!record)
                              return nullptr;
                          const ChooseNucleusRequest c = ChooseNucleusRequestOf(r);
                          auto* dialog = new TCNscanDlg(r.parent, r.session, *c.nucleus, c.mode, c.answer,
                                                        record->brhoMin_Tm, record->brhoMax_Tm, record->area);
                          dialog->SetChargeStateEditor(ChargeStateEditorOf(registry, r.session));
                          Session& session = r.session;
                          dialog->SetDialogOpener([&registry, &session, dialog](int resource) {
                              return registry.Open(resource, {dialog, session, 0});
                          });
                          return dialog;
                      });
    registry.Register(TCNpresureDlg::kResource, "TCNpresureDlg", DialogRegistry::Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          auto* record = scanRecord<PressureScanRecord>(r, "TCNpresureDlg");
                          if (!record)
                              return nullptr;
                          const ChooseNucleusRequest c = ChooseNucleusRequestOf(r);
                          auto* dialog = new TCNpresureDlg(r.parent, r.session, *c.nucleus, c.mode, c.answer,
                                                           record->pressureMin_Torr, record->pressureMax_Torr,
                                                           record->separator);
                          dialog->SetChargeStateEditor(ChargeStateEditorOf(registry, r.session));
                          return dialog;
                      });
    registry.Register(TCNoptimalDlg::kResource, "TCNoptimalDlg", DialogRegistry::Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          if (!r.choice) {
                              MessageBox("Error!", "TCNoptimalDlg was opened without its switches.", MB_ICONSTOP);
                              return nullptr;
                          }
                          const ChooseNucleusRequest c = ChooseNucleusRequestOf(r);
                          std::array<int, 3>& switches = r.choice->switches;
                          auto* dialog = new TCNoptimalDlg(r.parent, r.session, *c.nucleus, c.caption, c.mode,
                                                           c.answer, switches[0], switches[1], switches[2]);
                          dialog->SetChargeStateEditor(ChargeStateEditorOf(registry, r.session));
                          Session& session = r.session;
                          dialog->SetDialogOpener([&registry, &session, dialog](int resource) {
                              return registry.Open(resource, {dialog, session, 0});
                          });
                          return dialog;
                      });
    // The rate and transmission dialog (command 18873), modeless, on the setting fragment, or on the
    // nucleus the caller gives (the information window's setting).
    registry.Register(TShowRateDlg::kResource, "TShowRateDlg", DialogRegistry::Mode::Single,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          Creglage* setting = r.choice && r.choice->nucleus
                                                  ? r.choice->nucleus
                                                  : r.session.lineSetup.settingFragment.get();
                          if (!setting) {
                              MessageBox("Error!", "There is no setting fragment to show.", MB_ICONSTOP);
                              return nullptr;
                          }
                          auto* dialog = new TShowRateDlg(r.parent, r.session, *setting);
                          dialog->SetChargeStateEditor(ChargeStateEditorOf(registry, r.session));
                          return dialog;
                      });
    // The search for the best combination of charge states of a chosen nucleus; Accept changes the line and
    // the dialog stays open until "Quit".
    registry.Register(TCN2chargeDlg::kResource, "TCN2chargeDlg", DialogRegistry::Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          const ChooseNucleusRequest c = ChooseNucleusRequestOf(r);
                          auto* dialog = new TCN2chargeDlg(r.parent, r.session, *c.nucleus, c.caption, c.mode,
                                                           c.answer);
                          dialog->SetChargeStateEditor(ChargeStateEditorOf(registry, r.session));
                          return dialog;
                      });
    // The second step of the optimal-target search: its best charge states beside the line's, accepted
    // by the user or by the dialog's timer. The request's record points to what it is opened on.
    registry.Register(TOptChargeShowResultsDlg::kResource, "TOptChargeShowResultsDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          OptChargeResultsRequest* const* held =
                              r.choice ? std::any_cast<OptChargeResultsRequest*>(&r.choice->record) : nullptr;
                          if (!held || !*held || !(*held)->current || !(*held)->optimum)
                              return nullptr;
                          const OptChargeResultsRequest& q = **held;
                          return new TOptChargeShowResultsDlg(r.parent, r.session, *q.current, *q.optimum,
                                                              q.resultCode, q.maxRate, q.thickness);
                      });

    // The isotope database dialog, modeless, on the current fragment (the main window opens it only while
    // the isotope table is open; the isotope information window opens it too).
    registry.Register(TDBDlg::kResource, "TDBDlg", DialogRegistry::Mode::Modeless,
                      [](const DialogRequest& r) -> Dialog* {
                          if (!r.session.nuclear.isotopeTable) {
                              MessageBox("Error!", "Database is not opened!", MB_ICONSTOP);
                              return nullptr;
                          }
                          return new TDBDlg(r.parent, r.session.nuclear, r.session.options.paths,
                                            SelectedFragment(r.session.lineSetup));
                      });

    // The isomer database dialog, modeless, on the current fragment.
    registry.Register(TDIDlg::kResource, "TDIDlg", DialogRegistry::Mode::Modeless,
                      [](const DialogRequest& r) -> Dialog* {
                          if (!r.session.nuclear.isomerTable || !r.session.nuclear.isomerTable->open) {
                              MessageBox("Error!", "Isomer Database is not opened!", MB_ICONSTOP);
                              return nullptr;
                          }
                          return new TDIDlg(r.parent, r.session.nuclear, r.session.options.paths,
                                            SelectedFragment(r.session.lineSetup));
                      });

    // The mass-table converter: it remembers the table it converted last in the path record.
    registry.Register(T_DURMmassDlg::kResource, "T_DURMmassDlg", DialogRegistry::Mode::Modeless,
                      [](const DialogRequest& r) -> Dialog* { return new T_DURMmassDlg(r.parent, r.session.options.paths); });

    // The target-optimisation options, from the preferences, the scan and optimal-target questions and the
    // batch dialog.
    registry.Register(TOptTargetDlg::kResource, "TOptTargetDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* { return new TOptTargetDlg(r.parent, r.session.options); });
}

} // namespace zefo
