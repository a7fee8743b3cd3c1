#pragma once
// The registration of the physical calculator (1031): one at a time, on the setting fragment and the
// session's calculator material, opening the thickness (11030) and matter-block (11034) dialogs through
// the registry.
namespace zefo {

class DialogRegistry;

void RegisterPhysicalCalculator(DialogRegistry& registry);

} // namespace zefo
