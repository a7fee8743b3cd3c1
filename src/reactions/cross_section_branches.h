#pragma once
// The branches of the cross-section model that hand a fragment to another calculation: abrasion-ablation
// with its evaporation cascade, Coulomb fission and fusion-fission of the fissioning nucleus, and the
// abrasion-fission fragments of the three excitation regions. The calculations are expensive, so their
// results are kept in the reaction caches (reactions/ReactionCaches.h) and reused while their snapshots
// still match; a missing or stale one is made anew here, an evaporation run possibly after asking the user
// how far down the chart it should go. Cross sections in mb; 0 where the calculation produces nothing, is
// stopped or cannot be made.
#include "nucdata/ReactionPartners.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"

#include <functional>

namespace zefo {

class AF_FissileRegion;
class CSfile;
class EPAX;
class Fireball;
class FissionCS;
class FissionCompare;
struct FusionDepthTable;
struct NuclearData;
struct Options;
struct ReactionCaches;
struct s_abrasion_range;

// Everything the branches read and keep besides the fragment. Nothing is owned.
struct CrossSectionBranchContext {
    const Options* options = nullptr;
    // The production mechanism of the calculation, which decides the branch (the options' may differ:
    // a run of abrasion-fission variants).
    int mechanism = 0;
    // The lowest Z of the on-demand runs and the mode of the range question, which the questions and the
    // runs update (the calculation state's).
    s_abrasion_range* range = nullptr;
    NuclearData* nuclear = nullptr;            // range tables, barriers, statuses; must be given
    ReactionCaches* caches = nullptr;
    ReactionPartners partners;                 // beam, target material, fusion compound nucleus
    double targetThickness_mgcm2 = 0.0;        // of the target block
    Fireball* prefragments = nullptr;          // the first prefragment model (analytical abrasion)
    AF_FissileRegion* fissileRegion = nullptr; // the abrasion-fission regions
    CSfile* crossSectionFile = nullptr;        // the user cross-section file; null: none loaded
    int massTableCode = -1;                    // s_mass code of the mass table in use; -1 none
    // The window seam of the runs started here: the quiet flag and the program's evaporation abort flag.
    // Without a window they run silently, without ESC and without telling the main window.
    EvaporationRunControl windowControl;
    bool hasWindow = false;
    const EvaporationRunControl* window() const { return hasWindow ? &windowControl : nullptr; }
    FusionDepthTable* fusionDepths = nullptr;  // the fusion quantities over the target depth
    // Refills fusionDepths for the line (beam, target, stripper, setting fragment) with the options given
    // (fusion settings) and the production mechanism; may be empty.
    std::function<void(const Options& options, int mechanism)> fillFusionDepths;
};

// The branch of the cross-section model (reactions/epax/EPAX.h, CrossSectionBranches) in the context: for
// the branch model and the production mechanism, the branch below of the fragment (Z, A), with the
// projectile and the target component of model's scratch fields.
double CrossSectionOfBranch(const CrossSectionBranchContext& context, EPAX& model, int branchModel, int mechanism,
                            int Z, int A);

// Abrasion-ablation cross section of the fragment (A, Z) from the projectile (Ap, Zp) on the target
// element (At, Zt): mechanism 0 (fragmentation) looks it up in the abrasion-ablation run of the projectile,
// mechanism 1 (fusion-residue) in the run of the fusion compound; other mechanisms give 0. With the
// use-ablation switch off, fragmentation takes AnalyticalAbrasionCrossSection. A run that is missing, stale
// or does not reach down to Z is made on demand (on-demand mode 0 never, 1 after asking, 2 after asking
// once, 3 without asking); a cancelled question gives 0, a typed cross section is taken from the user file.
double AbrasionAblationCrossSection(const CrossSectionBranchContext& context, double A, double Z, double Ap,
                                    double Zp, double At, double Zt);

// Geometric abrasion cross section of the prefragment A times the hypergeometric probability that the
// removed nucleons leave (A, Z).
double AnalyticalAbrasionCrossSection(const CrossSectionBranchContext& context, double A, double Z, double Ap,
                                      double Zp, double At, double Zt);

// Coulomb fission (mechanism 3) and fusion-fission (mechanism 2) cross section of the fission fragment
// (A, Z); primary selects the fragments before post-scission evaporation. The fission calculation of the
// projectile (of the compound nucleus) is made on first use and refilled when its key no longer matches,
// except with Coulomb-fission de-excitation mode 3, which never refills.
double CoulombFissionCrossSection(const CrossSectionBranchContext& context, double A, double Z, bool primary);
double FusionFissionCrossSection(const CrossSectionBranchContext& context, double A, double Z, bool primary);

// Production cross section of the fission fragment (Z, N = A - Z) of abrasion-fission region 0..2 (low,
// middle, high excitation; mechanisms 4, 5, 6), from the region's fissioning nucleus; primary selects the
// fragments before post-scission evaporation. 0 for Z <= 1 and unless the current mechanism is the one of
// the region.
double FissionFragmentCrossSectionForComponent(const CrossSectionBranchContext& context, double A, double Z,
                                               int region, bool primary);

// Fill a fission calculation and renew its key. Coulomb fission: excitation (MeV) and cross section (mb)
// of the projectile, 0 for those of its electromagnetic excitation (mean and integral of the fission
// cross section over excitation energy). Fusion-fission: those of the compound nucleus averaged over the
// target depth. Abrasion-fission: those of the region's fissioning nucleus. A calculation that gives no
// result (or is stopped) marks the key stale and gives false; one that does tells the main window (26203).
bool PrepareCoulombFission(const CrossSectionBranchContext& context, FissionCS& cs, FissionCompare& key,
                           double excitation_MeV, double crossSection_mb);
bool PrepareFusionFission(const CrossSectionBranchContext& context, FissionCS& cs, FissionCompare& key);
bool PrepareAbrasionFission(const CrossSectionBranchContext& context, int region);

// Frees the excitation-energy distributions of the fission branches that exist.
void FreeFissionExcitationDistributions(ReactionCaches& caches);

} // namespace zefo
