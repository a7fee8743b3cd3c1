#pragma once
// The registrations of the set-up utilities: the radiation-length calculator (11440), modal, on a copy of
// the target's material (or of the request's material); the target-angle calculator (16222) and the
// calibration (1024), modal; the Brho/Erho analyzer (18800), the spectrometer utility (9900) and the
// charge-state optimisation statistics (8754) and the stripper-foil lifetime calculator (10602), modeless.
//
// The two-solenoid utility (14700) is modeless; the solenoid block dialog runs it modally with the same
// services (TwinsolServicesOf).
#include "utilities/ui/TTwinsolDlg.h"

namespace zefo {

class DialogRegistry;
class Session;

void RegisterUtilityDialogs(DialogRegistry& registry);

// The two-solenoid utility's beam (1003), absorber material (11030) and matrix (1498, 1499) dialogs through
// the registry, the settings file and the system's picture.
TTwinsolDlg::Services TwinsolServicesOf(DialogRegistry& registry, Session& session);

} // namespace zefo
