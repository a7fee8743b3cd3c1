#pragma once
// The registrations of the optical-block dialogs of dialogs/optics/ui on the request's block: the magnetic
// dipole, the gas-filled separator, the compensating dipole, the electrostatic dipole, the Wien filter, the
// RF buncher and the solenoid; and the ideal-magnet and dipole-transport matrices.
#include "dialogs/optics/ui/TDOB.h"

namespace zefo {

class DialogRegistry;
class Session;

void RegisterOpticsDialogs(DialogRegistry& registry);

// The opener an optical-block dialog gets: the beam-line editor's dialogs of its block, through the registry.
TDOB::DialogOpener BlockDialogOpenerOf(DialogRegistry& registry, Session& session);

} // namespace zefo
