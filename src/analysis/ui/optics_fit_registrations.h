#pragma once
// The registrations of the optics fit (11055, modal, on the line, the optimisation beam and the options
// of the session, its log named after the document) and of the minimiser settings (11056, modal). The fit
// dialog opens the settings, the fast optics editor (29550) and the optimisation beam (1092) through the
// registry and sends its plot commands to the window that opened it.
#include <functional>
#include <string>

namespace zefo {

class DialogRegistry;

// documentName: the current document's name (the fit log takes it without folder and extension).
void RegisterOpticsFitDialogs(DialogRegistry& registry, std::function<std::string()> documentName);

} // namespace zefo
