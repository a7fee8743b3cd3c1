#pragma once
// The current fragment: the nucleus the user chose last, in a choose-nucleus dialog or on the chart of
// nuclides (the set-up's selected fragment, beamline/selected_fragment.h). The nucleus calculations start
// from it; the dialogs copy it when they open and write the choice back on OK. Code below the session takes
// the line set-up (SelectedFragment) or the fragment itself; only entry points read this one.
#include "transport/transport_in_force.h"
namespace zefo {

class Creglage;

// The one of the session in force (made from the setting fragment when there is none yet).
Creglage& CurrentFragment();

} // namespace zefo
