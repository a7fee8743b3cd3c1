/*
 * Teaches the dialog registry how to build the editors of a single beam-line block. Each entry
 * pairs a resource number with a function that takes the request, pulls out the block or the
 * record of values it needs, and returns a new modal dialog, or null when the request lacks them.
 * Two small helpers do this checking and tell the user what is missing. The calibration and
 * matter-block entries also keep a reference to the registry, so it must stay at the same address
 * once they are registered.
 */
#include "dialogs/beamline/ui/block_dialog_registrations.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_M.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "dialogs/beamline/ui/TAccDlg.h"
#include "dialogs/beamline/ui/TAccLimitDlg.h"
#include "dialogs/beamline/ui/TAngleDM_Dlg.h"
#include "dialogs/beamline/ui/TBlockOptionDlg.h"
#include "dialogs/materials/ui/TCalibrThickDlg.h"
#include "dialogs/materials/ui/TMatDlg.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "transport/reference_momenta.h"
#include "views/nucleus_choice.h"

#include <any>
#include <string>

namespace zefo {

namespace {

// The request's block as the kind a dialog needs; null, after saying so, when it has none.
template <class Block>
Block* requestedBlockOfKind(const DialogRequest& r, const char* dialog)
{
    // The cast gives null for a request with no block and also for a block of another class, so
    // both cases end in the same message.
    if (auto* block = dynamic_cast<Block*>(r.block))
        return block;
    MessageBox("Error!", std::string(dialog) + " was opened without its block.", MB_ICONSTOP);
    return nullptr;
}

template <class Request>
const Request* requestedEditorValues(const DialogRequest& r, const char* dialog)
{
    // The pointer form of any_cast returns null instead of throwing when the record holds another
    // type. The result points into the request's own record, so it is good for no longer than the
    // request.
    if (const Request* record = r.choice ? std::any_cast<Request>(&r.choice->record) : nullptr)
        return record;
    MessageBox("Error!", std::string(dialog) + " was opened without the values to edit.", MB_ICONSTOP);
    return nullptr;
}

} // namespace

void RegisterBlockDialogs(DialogRegistry& registry)
{
    using Mode = DialogRegistry::Mode;
    registry.Register(TAccDlg::kResource, "TAccDlg", Mode::Modal, [](const DialogRequest& r) -> Dialog* {
        BLOCK* block = requestedBlockOfKind<BLOCK>(r, "TAccDlg");
        return block ? new TAccDlg(r.parent, *block) : nullptr;
    });
    registry.Register(TAccLimitDlg::kResource, "TAccLimitDlg", Mode::Modal, [](const DialogRequest& r) -> Dialog* {
        const auto* limit = requestedEditorValues<LimitEditRequest>(r, "TAccLimitDlg");
        // A record that came without its value pointer ends in null with no message, unlike a
        // missing record.
        return limit && limit->value
                   ? new TAccLimitDlg(r.parent, limit->value, limit->lower, limit->upper, limit->name.c_str())
                   : nullptr;
    });
    registry.Register(TAngleDM_Dlg::kResource, "TAngleDM_Dlg", Mode::Modal, [](const DialogRequest& r) -> Dialog* {
        const auto* angles = requestedEditorValues<AngleUnitRequest>(r, "TAngleDM_Dlg");
        // Both angles are needed; one null pointer is enough to refuse.
        return angles && angles->horizontal_mrad && angles->vertical_mrad
                   ? new TAngleDM_Dlg(r.parent, angles->horizontal_mrad, angles->vertical_mrad)
                   : nullptr;
    });
    registry.Register(TBlockOptionDlg::kResource, "TBlockOptionDlg", Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          BLOCK* block = requestedBlockOfKind<BLOCK>(r, "TBlockOptionDlg");
                          return block ? new TBlockOptionDlg(r.parent, *block) : nullptr;
                      });
    // The channel calibration of a record opens as 7800 on the block with the record's index as argument.
    registry.Register(TCalibrThickDlg::kResource, "TCalibrThickDlg", Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          auto* block = requestedBlockOfKind<BLOCK_M>(r, "TCalibrThickDlg");
                          if (!block)
                              return nullptr;
                          // Session and parent are taken out of the request because the callback
                          // below may run after this function has returned, when the request may
                          // be gone.
                          Session& session = r.session;
                          QWidget* parent = r.parent;
                          return new TCalibrThickDlg(
                              r.parent, *block, block->Material(),
                              [&registry, &session, parent](BLOCK_M& b, int record, const char*) {
                                  // The record index travels as the request's argument, so record
                                  // 2 opens the channel calibration with argument 2 on block b.
                                  return registry.Open(TCalibrThickDlg::kChannelCalibrationDialog,
                                                       {parent, session, record, nullptr, &b});
                              });
                      });
    // Mode 0 a material block, 1 a Faraday cup (the request's argument). Re-tuning recomputes the line for
    // the session's calculation.
    registry.Register(TMatDlg::kResource, "TMatDlg", Mode::Modal, [&registry](const DialogRequest& r) -> Dialog* {
        auto* block = requestedBlockOfKind<BLOCK_M>(r, "TMatDlg");
        if (!block)
            return nullptr;
        return new TMatDlg(r.parent, *block, static_cast<unsigned>(r.argument), MaterialDialogLinksOf(r.session),
                           MatterBlockTargetLinksOf(r.session), MatterBlockLinksOf(registry, r.session));
    });
}

} // namespace zefo
