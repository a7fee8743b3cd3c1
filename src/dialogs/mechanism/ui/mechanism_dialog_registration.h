#pragma once
// The registrations of the production mechanism dialog (1015), which opens the settings of each mechanism
// through the registry, and of the charge-state suppression cutoffs (11580).
namespace zefo {

class DialogRegistry;

void RegisterProductionMechanismDialogs(DialogRegistry& registry);

} // namespace zefo
