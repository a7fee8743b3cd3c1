#pragma once
// The registrations of the prefragment and evaporation settings dialogs (1044 and 22001), the excitation
// energy dialog (11600) and the AUTO-mode settings (13200): each gets the option records it edits, the
// nucleus it is opened on, and the fireballs and the reaction of the session.
namespace zefo {

class DialogRegistry;

void RegisterMechanismSettingsDialogs(DialogRegistry& registry);

} // namespace zefo
