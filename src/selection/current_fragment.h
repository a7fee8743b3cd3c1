#pragma once
// The current fragment: the nucleus the user chose last, in a choose-nucleus dialog or on the chart of
// nuclides. The nucleus calculations start from it; the dialogs copy it when they open and write the
// choice back on OK.
namespace zefo {

class Creglage;
struct LineSetup;

// Null until the start-up has made it.
Creglage* CurrentFragment(LineSetup& setup);
// The one of the set-up in force.
Creglage* CurrentFragment();

} // namespace zefo
