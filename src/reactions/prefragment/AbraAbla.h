#pragma once
// One nucleus of an evaporation run (EvaporationRun): an SCelement that knows its decay widths, with its
// populations over the excitation energy, the channel populations it exchanges with its parents and
// daughters and, after its de-excitation cascade, its result cross sections.
//
// The constructor sets up the initial population, the part of the cross section born in this nucleus:
// - an abrasion prefragment (run mode 0, or mode 1 with initialCS = kAbrasionPrefragmentCS) takes the
//   geometric abrasion cross section (on hydrogen the Glauber one) times the nucleon-removal probability,
//   with the excitation-energy distribution of the run's prefragment excitation model (on hydrogen the
//   hole models 1-3 take the struck nucleons' exponential excitation instead);
// - a fusion compound (mode 1 with initialCS = kFusionCompoundCS) takes the fusion cross section averaged
//   through the target depth, each depth at its own compound excitation energy (1 mb when it is 0);
// - any other nucleus takes the given cross section spread over the given excitation window in one of four
//   shapes (0 Gaussian, 1 rectangle, 2 falling ramp, 3 rising ramp), or nothing (a daughter).
//
// Cascade lets the nucleus de-excite once all its parents have fed it: at every excitation point the decay
// widths split the population among the eleven channels (decay_widths.h); break-up is taken off first,
// particle channels feed their daughters (added to the run as needed), fission is counted, and what cannot
// decay stays as the residue. ShapeDaughterPopulation turns a channel's population over this nucleus's
// excitation into the daughter's population over its own. After the cascade only the numbers and the two
// names are meaningful: the distributions are released.
//
// Cross sections in mb, energies in MeV. Distributions have NP + 1 points (the run's "NPevaporation").
#include "numerics/distribution2.h"
#include "reactions/evaporation/SCelement.h"

#include <memory>
#include <string>

namespace zefo {

class EvaporationRun;

class AbraAbla : public SCelement {
public:
    // initialCS of mode 1 that asks for an abrasion prefragment of the projectile, and for the fusion
    // compound's calculated cross section.
    static constexpr double kAbrasionPrefragmentCS = -776.0;
    static constexpr double kFusionCompoundCS = -1.0;

    // The nucleus (Z, N) of the run (not owned) at the angular momentum (hbar) with its initial population
    // (see above); shape outside 0..3 takes the run's default shape. It does not link itself into a list.
    AbraAbla(EvaporationRun* manager, int Z, int N, int angularMomentum, AbraAbla* prev, double excitationLow,
             double excitationHigh, double initialCS, int shape);
    ~AbraAbla() override;
    AbraAbla(const AbraAbla&) = delete;
    AbraAbla& operator=(const AbraAbla&) = delete;

    // Deletes the feeds, the outputs this nucleus owns and the initial, total and residue distributions.
    void ReleaseDistributions();
    // The de-excitation of the nucleus; done is set. Called once, after every parent's cascade.
    void Cascade();
    // Channel k's output (with its channel arrays) becomes the daughter's population over the daughter's
    // excitation, scaled to daughterCS[k] x f; fission, break-up and channels below the run's fine
    // threshold are emptied instead (range [-10, -5]). For the watched nucleus it keeps the channel's
    // population and the emitted particle's kinetic-energy spectrum in the run.
    void ShapeDaughterPopulation(int k, double f);
    // The nucleus deletes outputs[k] (it was not handed to a daughter as its feed).
    bool ownsOutput(int k) const { return m_ownedOutputs[k] != nullptr; }

    // The population arriving through channel k from its parent (owned; null when none).
    std::unique_ptr<distribution2> feeds[kDecayChannelCount];
    // The population leaving through channel k (a daughter's feed, or owned here); null when none.
    distribution2* outputs[kDecayChannelCount] = {};
    double initialCS = 0.0;          // initial population ("CS init")
    double residualCS = 0.0;         // what ends in this nucleus ("CS rest")
    double totalCS = 0.0;            // initial plus fed ("CS sum")
    double evaporatedCS = 0.0;       // what left by evaporation ("CSevapor")
    double fedCS = 0.0;              // the feeds' sum ("CSparent")
    double removalFactor = 0.0;      // abrasion removal probability ("factorl")
    double geometricCS = 0.0;        // geometric abrasion cross section ("CS geom")
    double killedCS = 0.0;           // cut away by the cascade's thresholds
    double parentCS[kDecayChannelCount] = {};           // integral of each feed
    double daughterCS[kDecayChannelCount] = {};         // left through each channel; [10] stays 0
    double parentToResidue[kDecayChannelCount] = {};    // part of each feed below the residue threshold
    double initialToResidue = 0.0;                      // part of the initial population below it
    AbraAbla* prev = nullptr;        // list links of the run; not owned
    AbraAbla* next = nullptr;
    EvaporationRun* manager = nullptr;   // not owned
    std::string mainDaughter = " ";  // name of the daughter of the largest channel, " " when none
    std::string mainParent = " ";    // name of the parent of the largest feed
    double excitationHigh = 0.0;     // initial excitation window ("Ex_H", "Ex_L")
    double excitationLow = 0.0;
    double meanExcitation = 0.0;     // of the total population, filled when NP > 8
    double sigmaExcitation = 0.0;
    double temperature = -1.0;       // at meanExcitation; -1 until filled
    double fissionExcitationMean = 0.0;    // of the fissioning population
    double fissionExcitationSigma = 0.0;
    bool done = false;               // the cascade has run
    bool unknown = false;            // not in the nuclide status grid (set by the run)
    std::unique_ptr<distribution2> initialDistribution;   // "init"; null when none
    std::unique_ptr<distribution2> totalDistribution;     // "sum": after break-up
    std::unique_ptr<distribution2> totalWithBreakup;      // "sum_init": before break-up (2 NP); only with
                                                          // the break-up channel switched on
    std::unique_ptr<distribution2> residueDistribution;   // what stays
    int shape = 0;                   // 0 Gaussian, 1 rectangle, 2 falling ramp, 3 rising ramp
    int daughterCount = 0;           // channels with a daughter population ("N_D")
    int parentCount = 0;             // channels that fed this nucleus ("N_P")
    // The channel arrays of the cascade per point (the run's work space): U_k, the daughter's effective
    // excitation, and E_k, the energy available above the channel threshold. Null when the channel has none.
    double* channelExcitation[kDecayChannelCount] = {};
    double* channelAvailable[kDecayChannelCount] = {};

private:
    void setAbrasionPopulation();
    void setFusionPopulation();
    void setWindowPopulation();
    // The lowest excitation at which anything can be emitted (fission barrier included when its channel is
    // on); -1 for a particle-unbound nucleus that lives less than 1e-9 s when unbound nuclei keep nothing.
    double residueThreshold() const;
    // Collects the initial population and the feeds into the population S to process; sets totalCS.
    void collectPopulation(distribution2& S, double Tres);
    // Takes the break-up share off S into totalDistribution; sets daughterCS[9]. True: everything broke up.
    bool breakUp(distribution2& S);
    // Moves the points of output k below its opening point onto a short tail under the threshold.
    // False when the channel never opens.
    bool repairThreshold(int k);
    void cutResidue(double Tres, double residueAtThreshold);
    void keepWatchedCopies(double Tres);
    void freeChannelArrays(int k);
    void emptyOutput(int k);

    std::unique_ptr<distribution2> m_ownedOutputs[kDecayChannelCount];
    int m_mainDaughterChannel = -1;
    double m_largestDaughterCS = 0.0;
};

// The Celement view of a nucleus record.
inline Celement* AsCelement(Celement* nucleus) { return nucleus; }

} // namespace zefo
