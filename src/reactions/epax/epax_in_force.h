#pragma once
// The named forms of the fragmentation models that read the contexts installed on this thread (the session's,
// or a test's) and forward to their explicit forms, which take the contexts as arguments. Only entry points
// above the calculation and tests call them; the layer check keeps this header out of every file below the
// session but the wrapper files.
#include "reactions/epax/fragmentation_parametrisations.h"

namespace zefo {

// reactions/epax/fragmentation_parametrisations.h
// EPAX 2.15: userFlag 1 takes the parameters of the options in force, any other value the published ones.
double Epax215CrossSection(double Ap, double Zp, double At, double Zt, double A, double Z, int userFlag);

} // namespace zefo
