#pragma once
// What the settings dialog of the target-and-wedge optimisation works on in the running program.
#include "resultplots/ui/T_TW_Dlg.h"

class QWidget;

namespace zefo {

class DialogRegistry;
class Session;

// The record, the file name, the line and the reaction of the session; the file dialog and the wedge's
// own dialog opened with parent as their parent.
T_TW_Dlg::Context TargetWedgeDialogContext(Session& session, QWidget* parent, DialogRegistry& registry);

} // namespace zefo
