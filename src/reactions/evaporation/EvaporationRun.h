#pragma once
// One evaporation calculation as each of its nuclei sees it. The nuclei of a run (AbraAbla) are created
// with their initial populations and de-excite one after the other; what they share lives here: the
// run's settings and reaction, its mode, the per-channel sums and cut counters the cascade adds to, the
// copies kept of one watched nucleus for plots, the work space of the cascade and the list of nuclei, which
// a nucleus asks for its daughters (FindOrAdd). The driver of a run derives from this class and owns the
// list; tests use a small double of it.
//
// Modes: 0 abrasion-ablation of projectile fragments, 1 one excited nucleus (normally a fusion compound), 2
// one nucleus without initial population, 3 the nuclei of an input list. Energies in MeV, cross sections
// in mb.
#include "nucdata/Celement.h"
#include "nucdata/ReactionPartners.h"
#include "numerics/distribution.h"
#include "numerics/distribution2.h"
#include "reactions/evaporation/decay_widths.h"
#include "reactions/evaporation/s_excitation_coefficients.h"
#include "reactions/fusion/ReactionNew.h"

#include <memory>
#include <optional>
#include <vector>

namespace zefo {

class AbraAbla;
class Fireball;
struct FusionDepthTable;
struct NuclearData;
struct Options;

// The settings an evaporation run reads, taken once per run.
struct EvaporationRunSettings {
    DecayWidthSettings decay;           // channel switches, "NPevaporation", level density, barriers, ...
    int evaporationVelocity = 0;        // [Evaporation] "EvaporationVelocity": 0 quality, 1 fast
    int avoidUnboundCS = 1;             // [Evaporation] "AvoidUnboundCS": unbound short-lived nuclei keep
                                        // no residue
    int excitationMethod = 2;           // [Excitation] "Method": 0 geometric, 1 hole convolution,
                                        // 2 parametrised Gaussian, 3 exponential
    int thermalization = 0;             // [Excitation] "Thermalization"
    double holeDepth_MeV = 40.0;        // [Excitation] "Hole Depth"
    double meanTemperature_MeV = 13.0;  // [Excitation] "MeanTemperature"
    s_excitation_coefficients excitationCoefficients;   // the parametrised model's record
    FusionSettings fusion;              // the fusion population's pair

    int NP() const { return decay.NP; }   // excitation points per distribution: NP + 1
    bool operator==(const EvaporationRunSettings&) const = default;
};

EvaporationRunSettings EvaporationRunSettingsFrom(const Options& options);

// The reaction a run starts from. Nothing is owned.
struct EvaporationReaction {
    // The beam (the projectile of abrasion, the beam of fusion, with its energy) and the target material,
    // whose first element is the target nucleus of abrasion and whose main ingredient fuses.
    ReactionPartners partners;
    Fireball* prefragments = nullptr;           // the geometric abrasion model of abrasion prefragments
    double targetThickness_mgcm2 = 0.0;         // the fusion population is summed through it
    // The fusion quantities over the target depth; when given, the entrance and exit excitation of the
    // compound nucleus are taken from it, else from the fusion reaction at those depths.
    const FusionDepthTable* fusionDepths = nullptr;
    // The options and nuclear data of the calculation the run belongs to: the beam's slowing down, the
    // barriers, the nuclides known to exist and the half-lives come from them. Both must be given.
    const Options* options = nullptr;
    NuclearData* nuclear = nullptr;
};

// What a run asks of the nuclear data, from the reaction's options and nuclear data: the energy per nucleon
// behind t mg/cm2 of material; the liquid-drop-with-shells fission barrier at L = 0 with the factor and model
// of the options given; the status of (Z, N) in the isotope grid (> 0: known to exist); the half-life (s)
// from the database or the models, -777 unknown.
double EnergyAfterMaterialOf(const EvaporationReaction& reaction, const Celement& ion, double E_MeVu,
                             const Compound& material, double t_mgcm2);
double ReactionFissionBarrier(const EvaporationReaction& reaction, const Options& options,
                              const Celement& nucleus);
int IsotopeStatusOf(const EvaporationReaction& reaction, int Z, int N);
double HalfLifeOf(const EvaporationReaction& reaction, const Celement& nucleus, double& error);

// The copies a run keeps of its watched nucleus, per decay channel and as a whole; null where there is
// nothing. Channel populations are on the nucleus's excitation axis, daughter ones on the daughter's.
struct WatchedNucleusRecord {
    std::unique_ptr<distribution2> parentDistributions[kDecayChannelCount];    // what fed it
    std::unique_ptr<distribution2> channelDistributions[kDecayChannelCount];   // what it emits; [9] break-up
    std::unique_ptr<distribution2> daughterDistributions[kDecayChannelCount];  // that on the daughter's axis
    std::unique_ptr<distribution2> particleSpectra[kDecayChannelCount];        // emitted particle, kinetic MeV
    std::unique_ptr<distribution2> initial;
    std::unique_ptr<distribution2> total;              // after break-up
    std::unique_ptr<distribution2> totalWithBreakup;   // before break-up
    std::unique_ptr<distribution2> residue;
    double threshold = 0.0;          // residue threshold, MeV
    double lowestSeparation = 0.0;   // lowest particle separation energy + 0.0001, MeV
    double fissionBarrier = 0.0;     // MeV
};

// Work space of the cascade, sized for the run's point count once, so that the loops over the excitation
// points allocate nothing. One nucleus cascades at a time.
struct CascadeWorkspace {
    explicit CascadeWorkspace(int NP);
    std::vector<double> excitation[kDecayChannelCount];   // U_k per point
    std::vector<double> available[kDecayChannelCount];    // E_k per point
    std::vector<double> grid;           // a growing-step grid of NP + 1 points
    std::vector<double> cells;          // populations of the cells of a distribution's points
    std::vector<double> mapping;        // a copy of U_k for the change of variable
    distribution2 remaining;            // break-up: what does not break up (2 NP points)
    distribution2 brokenUp;             // what does
    distribution2 availableMap;         // the available energy over the daughter's excitation (NP)
    distribution spread;                // one parent cell spread over the daughter's excitation (NP)
    std::vector<double> spreadBelow;    // the spread's integral from its lower end up to each of its points
    distribution mirrored;              // that over the emitted particle's kinetic energy
};

class EvaporationRun {
    // Declared first: the run's settings point to it.
    ShellCorrectionCache m_shellCorrections;

public:
    // The settings are taken with the run's own cache of shell corrections.
    EvaporationRun(const EvaporationRunSettings& settings, const EvaporationReaction& reaction, int mode,
                   int defaultShape);
    virtual ~EvaporationRun();
    EvaporationRun(const EvaporationRun&) = delete;
    EvaporationRun& operator=(const EvaporationRun&) = delete;

    // The nucleus (Z, N) of the run; with add a missing one is appended when the run admits it. Null when
    // it is neither found nor added (always for Z or N below 0).
    virtual AbraAbla* FindOrAdd(int Z, int N, bool add) = 0;

    // Below this total a nucleus does not de-excite (mb): 1e-17 in mode 0, 1e-22 otherwise.
    double absoluteThreshold() const { return mode == 0 ? 1e-17 : 1e-22; }
    // Channel populations below this (mb, and as a share of a total) are cut: 1e-20 in mode 0, else 1e-30.
    double fineThreshold() const { return mode == 0 ? 1e-20 : 1e-30; }
    // The decay settings with the break-up switch off, for the channel split after the break-up.
    const DecayWidthSettings& decayWithoutBreakup() const { return m_decayWithoutBreakup; }
    // The nucleus is the one whose distributions are kept.
    bool isWatched(const Celement& nucleus) const
    {
        return watchedNucleus && watchedNucleus->SameNucleus(nucleus);
    }
    CascadeWorkspace& workspace() { return m_workspace; }

    const EvaporationRunSettings settings;
    const EvaporationReaction reaction;
    const int mode;
    const int defaultShape;          // shape 0..3 of initial windows given without a valid shape

    // Per decay channel, the sum over the calculated nuclei of what left through it; [8] fission.
    double channelDaughterSums[kDecayChannelCount] = {};
    // Relative cuts of a one-nucleus run with few points (the driver sets them): a channel or a residue
    // far below the bound level (mb) is dropped.
    bool boundedCuts = false;
    double boundedCutLevel = 0.0;
    // Channels cut below the bound level, channels cut below 1/25 of their nucleus's total, channels
    // dropped, residues dropped.
    int cutCounters[4] = {};
    std::optional<Celement> watchedNucleus;
    WatchedNucleusRecord watched;

private:
    DecayWidthSettings m_decayWithoutBreakup;
    CascadeWorkspace m_workspace;
};

} // namespace zefo
