#pragma once
// Registers the dialogs of a drift block: the drift dialog (18508), the magnetic multipole (18522) and
// electrostatic quadrupole (18521) settings, the quadrupole calibration (18523, opened with the field to
// convert as the request's coefficient) and the effective-length mode (18524). Each opens the program's
// other dialogs on its block through the registry.
namespace zefo {

class DialogRegistry;

void RegisterDriftDialogs(DialogRegistry& registry);

} // namespace zefo
