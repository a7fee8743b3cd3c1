#pragma once
// The registrations of the set-up utilities: the radiation-length calculator (11440), modal, on a copy of
// the target's material (or of the request's material); the target-angle calculator (16222) and the
// calibration (1024), modal; the Brho/Erho analyzer (18800), the spectrometer utility (9900) and the
// charge-state optimisation statistics (8754) and the stripper-foil lifetime calculator (10602), modeless.
namespace zefo {

class DialogRegistry;

void RegisterUtilityDialogs(DialogRegistry& registry);

} // namespace zefo
