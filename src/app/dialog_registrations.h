#pragma once
// The dialogs this build has, registered with the main window's dialog registry (platform/ui/DialogRegistry.h)
// one line each.
namespace zefo {

class DialogRegistry;

void RegisterProgramDialogs(DialogRegistry& registry);

} // namespace zefo
