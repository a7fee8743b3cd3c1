#pragma once
// The expensive reaction results the program keeps between calculations, with the snapshots of what they
// were made from: per kind of on-demand evaporation run (0 abrasion-ablation of the projectile, 1 the
// fusion-residue compound) the run and its settings snapshot, the five fission calculations with their
// keys, the excitation-energy distributions of the fission branches and the batch run's range. A result is
// reused while its snapshot still matches the state and rebuilt otherwise. Slots are empty until a
// calculation fills them.
//
// The rest of the on-demand state lives with the options: the mode and the last Z of the range question
// (options/s_abrasion_range.h), the use-ablation and fast abrasion-ablation switches
// (ProgramOptionValues: Evaporation_Calculate_ablation, AA_fast); the lowest Z a run reached is the first
// field of its snapshot.
#include "reactions/evaporation/AAcompare.h"
#include "reactions/fission/FissionCompare.h"

#include <array>
#include <memory>

namespace zefo {

class Celement;
class FissileNucleus;
class distribution;
class ManagementAbrationAblation;

struct ReactionCaches {
    ReactionCaches();
    ~ReactionCaches();
    ReactionCaches(const ReactionCaches&) = delete;
    ReactionCaches& operator=(const ReactionCaches&) = delete;

    std::array<AAcompare, 2> evaporationSnapshots;
    std::array<std::unique_ptr<ManagementAbrationAblation>, 2> evaporationManagers;
    // The keys of the five fission caches, by FissionCache; made by the main window's set-up, or on first
    // use (transport/CalculationState.h FissionKeyOfMechanism).
    std::array<std::unique_ptr<FissionCompare>, kFissionCaches> fissionKeys;
    // The fissioning nuclei with their fragment tables, by FissionCache, kept under those keys; empty until
    // the fission branches of the cross-section model fill them.
    // The branches keep a FissionCS here; a bare FissileNucleus (a stand-in without fragment tables) gives
    // them no fragments.
    std::array<std::unique_ptr<FissileNucleus>, kFissionCaches> fissionCaches;
    // The excitation-energy distributions of electromagnetic fission (first 2-50 MeV in 12 bins, for
    // Coulomb fission; then 10-50 MeV in 3 bins, for abrasion-fission), made on first use, freed by
    // FreeFissionExcitationDistributions (reactions/cross_section_branches.h).
    std::unique_ptr<distribution> coulombFissionExcitation;
    std::unique_ptr<distribution> abrasionFissionExcitation;
    // Set while a batch run calculates: the on-demand evaporation then takes batchLastZ as its last Z
    // instead of asking the user.
    bool batchMode = false;
    int batchLastZ = 1;
};

// Whether a fission source of the production mechanism makes the nucleus: Coulomb fission (3) and
// fusion-fission (2) their fissioning nucleus when bit 0 of the region mask is set, abrasion-fission (4-6)
// the nuclei of the three regions whose bits are set. Made means a positive final cross section, or
// precursors that lost nucleons into it. Asking may fill a source's fragment tables.
bool MadeByFissionSources(ReactionCaches& caches, int mechanism, int regionMask, const Celement& nucleus);

} // namespace zefo
