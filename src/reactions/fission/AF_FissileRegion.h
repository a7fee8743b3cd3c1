#pragma once
// The abrasion-fission regions: abrasion-fission of a heavy projectile is described through three
// excitation-energy regions (low, middle, high), each one representative fissioning prefragment with the
// cross section of reaching the region, its mean excitation energy and the width of that energy (the
// region value of the record). Production mechanisms 4, 5 and 6 use the low, middle and high region.
//
// The object also keeps the beam and target the regions were made for (the current beam state), and falls
// back to the built-in defaults when the beam energy moved by more than 10 %, the projectile or the target
// element changed; a copy of the regions and of their beam state for a dialog's Cancel (the saved copies);
// and the results of the last region calculation (abrasion low, middle, high and the projectile's
// electromagnetic fission) with their excitation-energy distributions until the user accepts them.
#include "base/in_force_mark.h"
#include "numerics/distribution2.h"
#include "reactions/fission/AF_FissileNucleus.h"
#include "reactions/fission/BeamState.h"

#include <array>
#include <optional>

namespace zefo {

struct AbrasionFissionRunContext;
struct FragmentModels;
struct ReactionPartners;
struct s_option;

class AF_FissileRegion {
public:
    static constexpr int kRegions = 3;
    // Entries of a region calculation: abrasion at low, middle and high excitation, then the
    // electromagnetic fission of the projectile.
    static constexpr int kCalculated = 4;
    static constexpr int kElectromagneticEntry = 3;

    // The current beam state captured from partners; the regions at their defaults for that beam; all
    // three regions in use; nothing calculated or saved.
    explicit AF_FissileRegion(const ReactionPartners& partners);
    ZEFO_IN_FORCE AF_FissileRegion();   // with the partners of the session in force

    // A deep copy of other: beam states, regions, saved copies, calculated entries and distributions, the
    // regions in use and the mechanism variant. (The abrasion-fission dialog edits a copy and writes it
    // back on OK.)
    void Assign(const AF_FissileRegion& other) { *this = other; }

    // True while the current beam state still fits the partners (IsCurrent). When it does not and mode is
    // 1, the regions are rebuilt at their defaults (Rebuild).
    bool Update(int mode, const ReactionPartners& partners);
    ZEFO_IN_FORCE bool Update(int mode);
    // Load without settings, the current beam state captured anew, the three regions at their defaults,
    // the calculated entries dropped.
    void Rebuild(const ReactionPartners& partners);
    ZEFO_IN_FORCE void Rebuild();

    // Before a file is read or the dialog opens: the current beam state becomes the saved one and the
    // regions are copied into the saved copies. With an option record, the regions in use become its
    // [AbrasionFission] HML mask and the variant its production mechanism - 4, limited to 0..2.
    void Load(const s_option* options);
    // The dialog's OK: the current regions and beam state become the previous settings, the regions in use
    // and the variant taken from the option record (as Load).
    void KeepAsPrevious(const s_option* options) { Load(options); }
    // Cancel: only when saved copies exist, the calculated entries are dropped and the saved beam state and
    // regions come back (their defaults flags cleared).
    void Restore();
    // The option record with the HML mask and production mechanism that Load took from it put back (as it
    // is when nothing was saved). The caller stores it before it calls Restore.
    s_option RestoredOptions(s_option options) const;
    // After a document, a configuration or the abrasion-fission settings have been read: the current beam
    // state takes the partners' beam and target.
    void CaptureBeamState(const ReactionPartners& partners);
    ZEFO_IN_FORCE void CaptureBeamState();

    // A calculated abrasion entry that no fissioning prefragment reached: its cross section is 0 and its
    // nucleus (Z = N = 1) a placeholder, no nucleus of the estimate.
    static bool IsEmptyEntry(const AF_FissileNucleus& entry) { return !(entry.GetCrossSection() > 0.0); }

    // Takes a calculated entry into a region: index 1 or 2 copies that entry; an empty one (IsEmptyEntry)
    // gives the region a cross section of 0 and leaves its nucleus, energy and width. Any other index makes
    // the low region the sum of the low abrasion entry and the electromagnetic one: summed cross section,
    // cross-section weighted mean excitation energy, the width of the two populations together, the
    // nucleus of the larger contribution (the abrasion one on a tie), when both exist; when they add up to
    // less than 1e-10 mb the low region gets a cross section of 0 and keeps its nucleus, energy and width.
    void Accept(int index);
    bool AnyDefault() const;   // a region still holds its built-in defaults

    // Calculates the regions for the beam and target instead of the defaults (reactions/fission/
    // abrasion_fission_regions.h): the calculated entries are dropped, then the projectile's
    // electromagnetic fission fills entry 3 and the abrasion step entries 0..2, under the progress window
    // "Abrasion fission".
    void Calculate(const AbrasionFissionRunContext& context);
    void ClearDefaults();
    // The defaults flags of the three regions cleared: what they hold now is the user's.
    void ClearNucleusFlags() { ClearDefaults(); }

    // The energy per nucleon (MeV/u) of region index's prefragment in a beam of energy_MeVu: the energy at
    // the prefragment's velocity from the Morrissey (DJM) velocity ratio between the projectile of the
    // current beam state and the prefragment. An index outside 0..2 returns energy_MeVu.
    double PrefragmentEnergy(const FragmentModels& models, int index, double energy_MeVu) const;
    ZEFO_IN_FORCE double PrefragmentEnergy(int index, double energy_MeVu) const;   // the settings in force

    // The regions (null outside 0..2); the document reader sets their values through Region.
    const AF_FissileNucleus* GetRegion(int index) const;
    AF_FissileNucleus* Region(int index);
    // The saved copies and the calculated entries with their distributions; null when absent.
    const AF_FissileNucleus* GetSaved(int index) const;
    const AF_FissileNucleus* GetCalculated(int index) const;
    const distribution2* GetDistribution(int index) const;
    // Stores one entry of a region calculation (index 0..3) with its excitation-energy distribution (null:
    // none).
    void SetCalculated(int index, const AF_FissileNucleus& entry, const distribution2* excitation);
    void ClearCalculated();

    const BeamState& CurrentBeam() const { return m_currentBeam; }
    const BeamState& SavedBeam() const { return m_savedBeam; }
    int GetRegionMask() const { return m_regionMask; }       // bit 1 << index: 1 low, 2 middle, 4 high
    int GetSubMechanism() const { return m_subMechanism; }   // 0..2: mechanisms 4, 5, 6

private:
    std::array<AF_FissileNucleus, kRegions> m_regions;
    std::array<std::optional<AF_FissileNucleus>, kCalculated> m_calculated;
    std::array<std::optional<distribution2>, kCalculated> m_distributions;
    std::array<std::optional<AF_FissileNucleus>, kRegions> m_saved;
    BeamState m_currentBeam;
    BeamState m_savedBeam;
    int m_regionMask = 7;
    int m_subMechanism = 0;
    // The production mechanism Load found in the option record (-1: none seen), so that Cancel can put
    // back a mechanism other than abrasion-fission.
    int m_loadedMechanism = -1;
};

} // namespace zefo
