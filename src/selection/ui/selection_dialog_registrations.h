#pragma once
// The registrations of the dialogs of selection/ui: the choose-nucleus dialogs, the questions before the scans
// and the optimal-target search, the rate and charge-state dialogs, the isotope and isomer databases, the
// mass-table converter and the target-optimisation options. The helpers are shared with the other
// registrations that open a choose-nucleus dialog of their own.
#include "selection/ui/TCN2Dlg.h"

namespace zefo {

class Creglage;
class DialogRegistry;
class Session;
struct DialogRequest;

void RegisterSelectionDialogs(DialogRegistry& registry);

// The per-block charge-state editor of the nucleus-with-charge-states dialogs, opened through the registry
// with the dialog as parent: its factory edits the parent's Fragment().
TCN2Dlg::ChargeStateEditor ChargeStateEditorOf(DialogRegistry& registry, Session& session);

// What a choose-nucleus dialog is opened on: the caller's question (its nucleus, caption and mode, and
// its answer, which the chart button of mode 0 sets to NucleusChoice::kPickOnChart), or, without one, the
// current fragment with the request's argument as the mode.
struct ChooseNucleusRequest {
    Creglage* nucleus;
    const char* caption;   // null: the resource's
    int mode;
    int* answer;           // null: the dialog keeps its own
};
ChooseNucleusRequest ChooseNucleusRequestOf(const DialogRequest& r);

} // namespace zefo
