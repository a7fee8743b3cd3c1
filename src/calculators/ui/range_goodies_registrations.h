#pragma once
// The registrations of the range optimiser (11420) and the energy-loss and range utilities (1018): both
// modeless, a new window for every request. The utilities work on the setting fragment and the session's
// two calculator materials, and open the thickness dialog (11030) and the charge-state editor through the
// registry.
namespace zefo {

class DialogRegistry;

void RegisterRangeOptimizerAndGoodies(DialogRegistry& registry);

} // namespace zefo
