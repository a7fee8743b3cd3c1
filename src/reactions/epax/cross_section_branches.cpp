#include "reactions/epax/cross_section_branches.h"

#include "options/Options.h"

namespace zefo {

// Not available until the abrasion-ablation model exists.
double AbrasionAblationCrossSection(EPAX&, double, double, double, double, double, double) { return 0.0; }

// Not available until the fission models exist.
double CoulombFissionCrossSection(EPAX&, double, double, bool) { return 0.0; }
double FusionFissionCrossSection(EPAX&, double, double, bool) { return 0.0; }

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
