#pragma once
// The registrations of the settings dialogs of the batch rate run (11053: one at a time, modeless; the
// command waits until it is gone) and of the fit to user cross sections (11052, modal).
namespace zefo {

class DialogRegistry;

void RegisterBatchAndDataFitDialogs(DialogRegistry& registry);

} // namespace zefo
