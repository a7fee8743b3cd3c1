/*
 * Looks up the selected fragment of whichever session is installed at the call.
 */
#include "session/current_fragment.h"

#include "beamline/selected_fragment.h"
#include "session/Session.h"
#include "transport/transport_in_force.h"

namespace zefo {

Creglage& CurrentFragment() { return SelectedFragment(Global().lineSetup); }

} // namespace zefo
