#include "session/current_fragment.h"

#include "beamline/selected_fragment.h"
#include "session/Session.h"

namespace zefo {

Creglage& CurrentFragment() { return SelectedFragment(Global().lineSetup); }

} // namespace zefo
