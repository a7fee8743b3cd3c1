#pragma once
// The fusion reaction split by angular momentum L (hbar): for every L the first decay step of the compound
// nucleus (evaporation, first-chance fission, break-up) and eight partial cross sections (interaction,
// capture, compound, quasi-fission, fast fission, deep inelastic, direct and quasi-elastic, elastic), their
// sums over L, and the compound cross section of each first-step channel.
//
// The sharp limits of the reaction (L max, L critical, L direct, the vanishing of the fission barrier) are
// smoothed by Fermi functions of width d = [Fusion] "Diffuseness". Cross sections in mb.
#include "reactions/evaporation/first_step_decay.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace zefo {

struct s_option;

// What the partial cross sections read of the entrance channel.
struct FusionReactionView {
    double Lgrazing = 0.0;   // grazing L max
    double LmaxRint = 0.0;   // L max at the interaction radius
    int Lcrit = 0;           // L critical: the first L without a pocket
    int Ldirect = 0;         // L direct: the first L whose trajectory stays outside Cp + Ct
    double k_perfm = 0.0;    // wave number of the relative motion, 1/fm
    std::function<double(int L)> transmission;        // quantum-mechanical barrier transmission
    std::function<double(int L)> compoundFormation;   // P_CN(L)
    // The larger of the two L max.
    double Lmax() const { return Lgrazing > LmaxRint ? Lgrazing : LmaxRint; }
};

enum FirstStepChannel : int { kFirstStepEvaporation = 0, kFirstStepFission = 1, kFirstStepBreakup = 2 };
constexpr int kFirstStepChannelCount = 3;

// The first-step shares of the compound nucleus on the grid L = 0 .. N. Computed once and kept until the
// evaporation or fission settings change (Invalidate).
class DeexcitationChannels {
public:
    using Decay = std::function<FirstStepDecayRecord(int L)>;

    // N = integer part of min(Lmax, max(LB0, Lcrit)) (at least 5) + 5. Below LB0 the shares of decay(L);
    // from LB0 on (no fission barrier) pure fission, or pure break-up once a break-up share above 0.5 was
    // met. Shows the progress gauge of the user hooks.
    void Compute(double Lmax, int LB0, int Lcrit, const Decay& decay);
    void Invalidate() { m_changed = true; }
    bool NeedsCompute() const { return !m_present || m_changed; }

    int N() const { return m_N; }
    double at(int channel, int L) const { return m_values[channel][static_cast<std::size_t>(L)]; }
    const std::vector<double>& values(int channel) const { return m_values[channel]; }
    double maximum(int channel) const { return m_maximum[channel]; }
    double minimum(int channel) const { return m_minimum[channel]; }   // smallest positive share, 1 if none
    int computations() const { return m_computations; }

private:
    int m_N = 0;
    std::array<std::vector<double>, kFirstStepChannelCount> m_values;
    std::array<double, kFirstStepChannelCount> m_maximum{};
    std::array<double, kFirstStepChannelCount> m_minimum{};
    bool m_present = false;
    bool m_changed = false;
    int m_computations = 0;
};

enum PartialClass : int {
    kInteraction = 0, kCapture, kCompound, kQuasiFission, kFastFission, kDeepInelastic, kDirectQE, kElastic
};
constexpr int kPartialClassCount = 8;
inline constexpr const char* kPartialClassNames[kPartialClassCount] = {
    "Interaction", "Capture", "Compound", "Quasi-Fission", "Fast Fission", "Deep Inelastic", "Direct+QE", "Elastic"};
inline constexpr const char* kPartialClassShortNames[kPartialClassCount] = {"Intr", "Capt", "Comp", "QF",
                                                                            "FA",   "DIC",  "QE",   "EL"};

struct PartialCrossSections {
    double Ltop = 0.0;   // max(Lmax, 12) + 4 d
    // Per class, the value (mb) of every L = 0 .. integer part of Ltop.
    std::array<std::vector<double>, kPartialClassCount> perL;
    std::array<double, kPartialClassCount> sums{};
    std::array<bool, kPartialClassCount> shown{};   // drawn and reported
    std::array<double, kFirstStepChannelCount> channels{};   // compound x first-step share, summed, mb
    double largest = 1e-10;      // the largest Interaction or Elastic value
    double lowerLimit = 0.0;     // of the plot; 0: linear axis
};

// The diffuseness (hbar) of the L limits that the fusion dialog accepts: 0 is a sharp cut-off at each limit.
// Above the largest the smoothing would spread the limits over more partial waves than a reaction has.
constexpr double kLargestFusionDiffuseness = 50.0;
// The diffuseness the partial cross sections take for the [Fusion] "Diffuseness" value d: d itself within
// 0 .. kLargestFusionDiffuseness, the sharp cut-off (0) for a negative d or one that is not a number, the
// largest above it (an option file may hold anything).
double FusionDiffusenessInUse(double d);

// The partial cross sections with the [Fusion] settings of option (BarrierShape, P_CN, UseVanishing,
// Diffuseness); LB0 the L(Bfis=0) in force. Channel cross sections collect L up to channels.N() only.
PartialCrossSections CalculatePartialCrossSections(const s_option& option, const FusionReactionView& reaction,
                                                   int LB0, const DeexcitationChannels& channels);

} // namespace zefo
