#pragma once
// The registrations of the nucleon pick-up dialog (1088, modeless) and the evaporation input list dialog
// (1087, modal), on the session's options, reaction and cross-sections folder.
namespace zefo {

class DialogRegistry;

void RegisterPickupDialogs(DialogRegistry& registry);

} // namespace zefo
