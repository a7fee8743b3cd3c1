#pragma once
// The nuclear and material data of the program: mass and half-life tables, the isotope and isomer tables,
// ionisation energies, shell levels, the status grids and isomer list of the chart, the user cross-section
// file, range tables, charge-state data and the straggling samplers. The session holds one; code below it
// reads it through CurrentNuclearData() or gets the tables it needs as arguments.
#include <array>
#include <functional>
#include <memory>

namespace zefo {

struct BassPlotCurves;
class CSfile;
struct DBF;
class Celement;
struct IsomerList;
struct NuclideStatusGrids;
struct RadioactivityState;
struct ReactionPartners;
class RangeTableCache;
class Shell;
struct StragglingSamplers;
class TabChargeBase;
class s_FB_table;
class s_ionization;
class s_mass;
class s_me_table;

struct NuclearData {
    static constexpr const char* kContextName = "nuclear-data context";

    NuclearData();
    ~NuclearData();
    NuclearData(const NuclearData&) = delete;
    NuclearData& operator=(const NuclearData&) = delete;

    // The element tables the materials start from (Z 0..200): atomic weights (u), densities (g/cm3) and
    // densities as a gas at 760 Torr and 293.15 K (g/cm3); copied from the element table at start-up.
    std::array<double, 201> atomicWeights{};
    std::array<double, 201> densities{};
    std::array<double, 201> gasDensities{};

    // Start-up stage reached; only rises. Mass lookups before stage 2 (the isotope grids) answer with the
    // mass number.
    int SetupStage = 0;

    // The mass holder and the beta half-life, alpha half-life and branching-ratio tables: null until the
    // start-up creates them (CreateMassTables) after reading the settings; every Celement mass reads the
    // holder's table in use.
    std::unique_ptr<s_mass> mass;
    // Without a mass holder a mass lookup is an error (NaN), unless this is set: then every mass excess is
    // 0 and masses in u are the mass numbers (for calculations that deliberately do without tables).
    bool massNumberMasses = false;
    // The value tables, the ionisation energies, the status grids and the isomer list are only read once
    // loaded (the windows that edit them do so on the main session's): the worker sessions of a parallel
    // run hold the very tables one loading made (ShareInstallationData, session/installation_data.h). The
    // mass holder stays each session's own: its lookups fill the gaps of its tables on demand.
    std::shared_ptr<s_me_table> betaHalfLives;
    std::shared_ptr<s_me_table> alphaHalfLives;
    std::shared_ptr<s_me_table> branchingRatios;

    // The isotope and isomer dBase tables, null until the start-up prepares and opens them.
    std::unique_ptr<DBF> isotopeTable;
    std::unique_ptr<DBF> isomerTable;

    // Electron binding energies for the ion masses; null until the start-up loads the table.
    std::shared_ptr<s_ionization> ionization;
    // The shell-model level scheme (nucdata/Shell.h), made on first use.
    std::unique_ptr<Shell> shell;

    // The status, discovery and comparison grids of Z 0..200, N 0..500 (nucdata/nuclide_status_grids.h),
    // made by AllocateIsotopeGrids or on first use; the chart's isomer list, filled by ReadIsomerList.
    std::shared_ptr<NuclideStatusGrids> isotopeGrids;
    // Notices for the user that the set-up panel shows once and clears: the user's mass-excess file was
    // made from the mass database, and the physics tables found the momentum dispersion wrong.
    bool UserMassFileCreated = false;
    bool MomentumDispersionWarning = false;
    std::shared_ptr<IsomerList> isomerList;

    // The user cross-section file of the settings (nucdata/CSfile.h).
    std::unique_ptr<CSfile> crossSectionFile;

    // The range tables of the energy-loss calculations (nucdata/RangeTableCache.h), never emptied.
    std::unique_ptr<RangeTableCache> rangeTables;

    // Charge states: the distribution of the current ion over its charge states (entry i is charge Z - i;
    // before a layer the incoming distribution, after it the outgoing one), the cache of computed
    // distributions and whether the user was told that a target element has no charge-exchange data.
    std::array<double, 200> ChargeStateFractionTable{};
    std::unique_ptr<TabChargeBase> chargeStateCache;
    bool chargeDataMissingReported = false;

    // The Moyal and polynomial samplers of the energy straggling (nucdata/straggling_shapes.h).
    std::unique_ptr<StragglingSamplers> stragglingSamplers;

    // The user fission-barrier tables of barrier models 4, 3, 5 and 6 (nucdata/s_FB_table.h), in the order
    // of the path record's file names; read on first use.
    std::array<std::unique_ptr<s_FB_table>, 4> fissionBarrierTables;

    // Where the beam and the production target of reaction-dependent quantities come from
    // (nucdata/ReactionPartners.h); the session installs the line set-up's.
    std::function<ReactionPartners()> reactionPartners;
    // Whether the fission sources of the current production mechanism make a nucleus
    // (nucdata/fission_fragment_properties.h); the session installs the calculation state's. Empty: none.
    std::function<bool(const Celement&)> fissionSources;

    // The decay widths of the last barrier-penetration call and the forced decay branches
    // (nucdata/radioactivity_state.h), made on first use.
    std::unique_ptr<RadioactivityState> radioactivity;

    // The potential and cross-section curves of the last Bass fusion call that asked for them
    // (nucdata/bass_fusion.h); the fusion dialogs plot them. Null until then.
    std::unique_ptr<BassPlotCurves> bassPlotCurves;
};

} // namespace zefo
