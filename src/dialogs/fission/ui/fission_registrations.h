#pragma once
// The fission settings dialogs in the program's registry: 6800 the suppression values, 3300 the fission
// properties, 3301 the Coulomb fission dialog, 3302 the abrasion-fission dialog and 1744 the fission
// barrier, each on the session's options, and 17488 the differential cross-section viewer on the request's
// two-body reaction. The main window, the production-mechanism, abrasion-fission and
// fusion dialogs and the set-up panel open them by resource.
namespace zefo {

class DialogRegistry;

void RegisterFissionDialogs(DialogRegistry& registry);

} // namespace zefo
