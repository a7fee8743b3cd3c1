#pragma once
// The selected fragment of the set-up: the nucleus the choose-nucleus dialogs edit and the calculation
// commands compute. session/current_fragment.h's CurrentFragment() is the one of the session in force.
namespace zefo {

class Creglage;
struct LineSetup;

// Made as a copy of the setting fragment (or as a bare proton, Z = 1, N = 0, Q = 1, following the set-up's
// options, without one) when the set-up has none yet.
Creglage& SelectedFragment(LineSetup& setup);

} // namespace zefo
