#pragma once
// The registrations of the set-up utilities: the radiation-length calculator (11440), modal, on a copy of
// the target's material (or of the request's material).
namespace zefo {

class DialogRegistry;

void RegisterUtilityDialogs(DialogRegistry& registry);

} // namespace zefo
