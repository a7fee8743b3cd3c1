#include "reactions/epax/cross_section_branches.h"

#include "options/Options.h"

namespace zefo {

double FissionFragmentCrossSectionForComponent(EPAX& model, double A, double Z, int region, bool primary)
{
    (void)model;
    (void)A;
    (void)primary;
    if (Z <= 1.0)
        return 0.0;
    const int mechanism = CurrentOptions().option.Mechanism_Reaction;
    if (mechanism < 4 || mechanism > 6 || region < 0 || region > 2)
        return 0.0;
    // No region has a fission source yet: nothing is produced.
    return 0.0;
}

} // namespace zefo
