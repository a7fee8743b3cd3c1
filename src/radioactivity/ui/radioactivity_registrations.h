#pragma once
// The registrations of the decay calculators: alpha decay (1061), spontaneous fission (1063), proton
// (1059) and cluster (1062) radioactivity, each opened once at a time on the current fragment (or on the
// request's nucleus), and their references box (1060).
namespace zefo {

class DialogRegistry;

void RegisterRadioactivityDialogs(DialogRegistry& registry);

} // namespace zefo
