#include "app/DialogRegistry.h"

namespace zefo {

// The dialogs of this build, one registration each (see DialogRegistry.h). The main window's commands,
// its start and the other windows open them by resource; a resource without a registration tells the user
// that this build does not have it.
void RegisterProgramDialogs(DialogRegistry& registry)
{
    (void)registry;
}

} // namespace zefo
