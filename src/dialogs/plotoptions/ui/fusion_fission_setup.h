#pragma once
// The fusion-fission quantities of the reaction in force that the fusion-fission set-ups show and hand to
// their plots: the fusion-fission cross section (mb), the mean excitation energy of the fissioning compound
// nuclei (MeV), the compound's fission barrier (MeV) and the fusion cross section (mb), averaged over the
// target. The calculation runs evaporation codes: it shows its progress under "Fusion-Fission" and stops on
// ESC.
#include <functional>

namespace zefo {

class Session;
struct s_plot_energies;

struct FusionFissionQuantities {
    double fusionFission_mb = 0.0;
    double meanExcitation_MeV = 0.0;
    double barrier_MeV = 0.0;
    double fusion_mb = 0.0;
};

// Fills words 2..4 of energies; false when the user stopped the calculation (nothing is written then).
bool ComputeFusionFission(Session& session, s_plot_energies& energies, FusionFissionQuantities& out);

// The calculation as the fusion-fission set-ups receive it (bound to the session by their registration).
using FusionFissionCalculation = std::function<bool(s_plot_energies& energies, FusionFissionQuantities& out)>;

} // namespace zefo
