#include "selection/current_fragment.h"

#include "beamline/LineSetup.h"
#include "beamline/selected_fragment.h"

namespace zefo {

Creglage& CurrentFragment() { return SelectedFragment(CurrentLineSetup()); }

} // namespace zefo
