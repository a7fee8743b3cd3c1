/*
 * Ties four dialog resources to factories, so that other code opens a dialog by its number and a
 * DialogRequest. A factory runs when a request arrives and builds the dialog from the request's
 * parent and session. The dialogs that can open a block's settings also get an opener that leads
 * back into the same registry. That opener and three of the factories hold the registry by
 * reference, so it must outlive them.
 */
#include "dialogs/beamline/ui/line_editor_registrations.h"

#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/line_in_force.h"
#include "dialogs/beamline/ui/TSetupArrayDlg.h"
#include "dialogs/beamline/ui/TSetupQDlg.h"
#include "dialogs/beamline/ui/TSetupQuadDlg.h"
#include "dialogs/beamline/ui/line_editor_dialog.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/user_hooks.h"
#include "selection/ui/TCN2Dlg.h"
#include "session/Session.h"

namespace zefo {

namespace {

// A block's own settings dialog opened through the registry with the block and its mode, so that a dialog
// this build lacks shows the "not available" box.
BlockDialogOpener blockDialogsThrough(DialogRegistry& registry, Session& session)
{
    // Registry and session are captured by reference and must live as long as a dialog that holds
    // the opener. The block travels by address, so the opened dialog gets the caller's block.
    return [&registry, &session](QWidget* parent, BLOCK& block, int resource, int mode) {
        return registry.Open(resource, {parent, session, mode, nullptr, &block});
    };
}

} // namespace

void RegisterLineEditorDialogs(DialogRegistry& registry)
{
    using Mode = DialogRegistry::Mode;
    registry.Register(TSpectrometerDlg::kResource, "TSpectrometerDlg", Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          return new TSpectrometerDlg(r.parent, r.session.lineSetup, r.session.options,
                                                      blockDialogsThrough(registry, r.session));
                      });
    registry.Register(TSetupArrayDlg::kResource, "TSetupArrayDlg", Mode::Modal, [](const DialogRequest& r) -> Dialog* {
        // The line is looked up when the dialog is requested, so a line put in force after
        // registration is the one used.
        return new TSetupArrayDlg(r.parent, CurrentBeamLine(r.session.lineSetup));
    });
    registry.Register(TSetupQuadDlg::kResource, "TSetupQuadDlg", Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          return new TSetupQuadDlg(r.parent, r.session.lineSetup, r.session.options,
                                                   blockDialogsThrough(registry, r.session));
                      });
    // The parent is the choose-nucleus dialog whose working fragment is edited.
    registry.Register(TSetupQDlg::kResource, "TSetupQDlg", Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          // The cast gives null both for a missing parent and for a parent of
                          // another type, so either case ends in the message below.
                          auto* caller = dynamic_cast<TCN2Dlg*>(r.parent);
                          if (!caller) {
                              MessageBox("Error!", "TSetupQDlg was opened without the nucleus to edit.", MB_ICONSTOP);
                              return nullptr;
                          }
                          return new TSetupQDlg(r.parent, caller->Fragment(), CurrentBeamLine(r.session.lineSetup),
                                                r.session.options, r.session.windows,
                                                blockDialogsThrough(registry, r.session));
                      });
}

} // namespace zefo
