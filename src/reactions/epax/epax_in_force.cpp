// The named forms of the fragmentation models that work on the state in force: entry points and tests on an
// installed session may call these; calculation code passes its inputs or parameters.
#define ZEFO_IN_FORCE_DEFINITIONS   // this file defines the members that read the contexts in force
#include "reactions/epax/epax_in_force.h"

#include "options/Options.h"
#include "options/options_in_force.h"
#include "reactions/epax/fragmentation_parametrisations.h"

namespace zefo {

double Epax215CrossSection(double Ap, double Zp, double At, double Zt, double A, double Z, int userFlag)
{
    const Epax215Parameters parameters =
        userFlag == 1 ? Epax215ParametersOf(CurrentOptions().values) : Epax215Parameters{};
    return Epax215CrossSection(Ap, Zp, At, Zt, A, Z, parameters);
}

} // namespace zefo
