#pragma once
// The registrations of the isotope status editor (1016), the decay analysis (1064) and the branching-ratio
// editor (1065): modeless, on the request's nucleus or the current fragment.
namespace zefo {

class DialogRegistry;

void RegisterIsotopeStatusDialogs(DialogRegistry& registry);

} // namespace zefo
