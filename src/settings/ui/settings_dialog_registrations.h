#pragma once
// The registrations of the dialogs of settings/ui: the new-version check, the preferences with the option
// dialogs they open, and the scheme options.
namespace zefo {

class DialogRegistry;

void RegisterSettingsDialogs(DialogRegistry& registry);

} // namespace zefo
