#include "selection/current_fragment.h"

#include "beamline/LineSetup.h"
#include "nucdata/Creglage.h"

namespace zefo {

// The set-up keeps it as its second fragment (the first is the setting fragment).
Creglage* CurrentFragment(LineSetup& setup) { return setup.secondFragment.get(); }

Creglage* CurrentFragment() { return CurrentFragment(CurrentLineSetup()); }

} // namespace zefo
