#pragma once
// The calculation of the abrasion-fission regions for the current beam and target, in place of their
// built-in defaults: the electromagnetic fission of the projectile as one entry, then an abrasion-ablation
// run of the projectile whose fissioning prefragments are sorted by excitation energy into the low,
// middle and high region. The results wait in the region object's calculated entries until the user
// accepts them (AF_FissileRegion::Accept). Energies in MeV, cross sections in mb.
#include "numerics/distribution2.h"
#include "reactions/fission/AF_FissileNucleus.h"
#include "options/EvaporationSettingsGuard.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"

#include <array>
#include <optional>
#include <vector>

namespace zefo {

class AF_FissileRegion;
struct Options;

// What the calculation reads and raises besides the region object.
struct AbrasionFissionRunContext {
    const Options* options = nullptr;        // the run forces its own evaporation settings over these
    EvaporationReaction reaction;            // beam, target material, prefragment model
    // The caller's window: with one (not quiet) the progress is shown; the evaporation engine polls ESC
    // and sets the abort flag. Without one the run is silent.
    EvaporationRunControl windowControl;
    bool hasWindow = false;
    const EvaporationRunControl* window() const { return hasWindow ? &windowControl : nullptr; }
    int* busyCount = nullptr;                // raised for the run; not owned, may be null
};

// The evaporation settings of the abrasion step: 32 excitation points, state-density mode 2, automatic
// mode, tunnelling, quality velocities, unknown nuclei kept out, channels n, p, alpha, fission, break-up.
EvaporationSettingsGroup AbrasionFissionEvaporationSettings();

// Lowest Z of the abrasion run of a projectile of charge Z: Z x coefficient truncated, at least 4.
int AbrasionFissionLowestZ(int Z, double coefficient);
// Region of a prefragment fissioning at excitation E: 0 below boundary1, 1 from boundary1 up to below
// boundary2, 2 above.
int AbrasionFissionRegionOf(double E, double boundary1, double boundary2);

// A prefragment of the abrasion run that fissions: its fission cross section and the mean and width of
// the excitation energy it fissions at.
struct FissioningPrefragment {
    int Z = 0;
    int N = 0;
    double crossSection_mb = 0.0;
    double excitation_MeV = 0.0;
    double width_MeV = 0.0;
};

// One region's result: the representative prefragment with the region's cross section, most probable
// excitation energy and width, and the excitation-energy distribution it came from.
struct AbrasionFissionRegionResult {
    AF_FissileNucleus entry{1, 1, 0.0, 0.0, 0.0};
    distribution2 excitation{0.0, 1.0, 32};
};

// Sorts the prefragments into the three regions. Each region's distribution has the 33-point geometric
// grid from Emin to Emax, every prefragment adding its Gaussian (width at least 1 MeV) weighted by its
// cross section; the representative Z and N are the cross-section weighted means of the region's
// prefragments, so that they lie within the prefragments' span of Z and of N however small the region's
// sum. A region without prefragments has cross section 0, Z = N = 1, energy and width 0.
std::array<AbrasionFissionRegionResult, 3> SortIntoAbrasionFissionRegions(
    const std::vector<FissioningPrefragment>& prefragments, double Emin, double Emax, double boundary1,
    double boundary2);

// The fissioning prefragments (fission cross section above 1e-10 mb) of an abrasion-ablation run.
std::vector<FissioningPrefragment> FissioningPrefragmentsOf(ManagementAbrationAblation& run);

// The abrasion-ablation run of the abrasion step: the evaporation settings above over the context's, the
// engine in abrasion-ablation mode on the projectile down to AbrasionFissionLowestZ. Its fissioning
// prefragments, and the lower end of the excitation grid: the projectile's fission barrier + 1 MeV. None
// when there is no beam, target or options, or when the user stopped the run with ESC. The context's
// settings are not touched.
struct AbrasionFissionPrefragments {
    std::vector<FissioningPrefragment> prefragments;
    double Emin_MeV = 0.0;
};
std::optional<AbrasionFissionPrefragments> RunAbrasionFissionPrefragments(const AbrasionFissionRunContext& context);

// The abrasion step: RunAbrasionFissionPrefragments, sorted into the regions of the context's boundaries
// (SortIntoAbrasionFissionRegions, up to 700 MeV) and stored as calculated entries 0..2 of region.
// Returns 1; 0 when there is no beam or target, or when the user stopped the run with ESC (nothing is
// stored then).
double AbrasionFissionCrossSections(const AbrasionFissionRunContext& context, AF_FissileRegion* region);

} // namespace zefo
