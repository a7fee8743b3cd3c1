#pragma once
// The registrations of the dialogs of dialogs/secondary/ui: the secondary reactions in thick targets with
// their lists, files and plots, and the options of fragment production in materials and wedges.
namespace zefo {

class DialogRegistry;

void RegisterSecondaryDialogs(DialogRegistry& registry);

} // namespace zefo
