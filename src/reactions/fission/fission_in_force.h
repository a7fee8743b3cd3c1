#pragma once
// The named forms of the fission models that read the contexts installed on this thread (the session's, or a
// test's) and forward to their explicit forms, which take the contexts as arguments. Only entry points above
// the calculation and tests call them; the layer check keeps this header out of every file below the session
// but the wrapper files.
#include "reactions/fission/scission.h"

namespace zefo {

// reactions/fission/scission.h
// The same with the settings of the session in force.
void ShareExcitationBetweenFragments(const Celement& f1, const Celement& f2, double E, double* e1,
                                     double* e2);

} // namespace zefo
