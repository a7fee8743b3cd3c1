#pragma once
// The fission settings dialogs in the program's registry: 6800 the suppression values, 3300 the fission
// properties and 3301 the Coulomb fission dialog, each on the session's options. The production-mechanism,
// abrasion-fission and fusion dialogs open them by resource.
namespace zefo {

class DialogRegistry;

void RegisterFissionDialogs(DialogRegistry& registry);

} // namespace zefo
