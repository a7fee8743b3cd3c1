#include "selection/current_fragment.h"

#include "beamline/LineSetup.h"
#include "views/calculation_commands.h"

namespace zefo {

Creglage& CurrentFragment() { return SelectedFragment(CurrentLineSetup()); }

} // namespace zefo
