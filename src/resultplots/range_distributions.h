#pragma once
// Implantation depth profiles: where the ions of a calculated fragment come to rest inside a matter block.
// The fragment is transported again up to the block; its energy distribution in front of the block becomes
// a distribution over the range in the material, folded with the range straggling, in the material's
// current thickness unit along the beam. The plot of the range distributions draws these profiles for the
// calculated fragments, each scaled to the rate that stops in the material.
#include "numerics/distribution.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zefo {

class BLOCK;
class BLOCK_Compound;
class Creglage;
class FragmentTransport;
struct BlockRateContext;
struct CalculationContext;

// What the profile needs besides the block: the calculation context (its options give the models and the
// plot settings; the transport runs on it with the fragment's production mechanism), the store, line and
// working fragment (rates) and the transport that fills the blocks' distributions.
struct RangeDistributionServices {
    const CalculationContext& context;
    const BlockRateContext& rates;
    FragmentTransport& transport;
};

// Range-straggling methods: one Gaussian for the whole profile (the straggling at the middle energy), or
// a width per point.
inline constexpr int kRangeStragglingOneGaussian = 0;
inline constexpr int kRangeStragglingPerPoint = 1;

// The depth profile of store entry index (the working fragment for an index outside the store) in the
// block's material into profile, and the fragment's rate (pps) at the block's entrance into rate. Returns
// the share of the ions that stop inside the material: 0 when the rate or the thickness is not above 0 (the
// profile then holds the energy distribution, MeV/u) or every ion passes through; 1 when the whole profile
// lies inside; else the share up to the thickness, and unless keepWhole the profile is cut to the depths
// from its start to the thickness. reset is handed to the transport.
double RangeDistributionInMaterial(const RangeDistributionServices& services, BLOCK_Compound& block,
                                   int index, distribution& profile, double& rate, bool keepWhole, bool reset,
                                   int method);
// The same with the store, working fragment, transport and options of the context (the block's own line);
// 0 and rate 0 for a block that is not a matter block.
double RangeDistributionInMaterial(const CalculationContext& context, BLOCK* block, int index,
                                   distribution& profile, double& rate, std::uint8_t keepWhole,
                                   std::uint8_t reset, int method);

// Everything the plot window of the range distributions shows.
struct RangeDistributionsPlot {
    std::string title;
    std::vector<distribution> profiles;   // scaled to a maximum of 1
    std::vector<std::string> legends;     // "<name>: <stopped share>%"
    std::vector<double> weights;          // pps per depth unit at the maximum; 0: not drawn
    std::vector<double> stoppedShares;    // 0..1
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
    std::string xTitle, yTitle;
    std::string materialLabel;   // label 2
    bool stopped = false;        // the user stopped the run: show nothing
};

// The profiles of the first min(count, "N_distributions") entries of the store, ordered for a plot at the
// block first (the setting fragment's entries, then the most intense there). progress gets i x 100 / n
// before fragment i and answers false when the user wants to stop (the plot is then marked stopped).
// currentFragment, settingFragment: what the ordering takes (the plot scope of the options decides whether
// the setting fragment is first copied into the current one).
RangeDistributionsPlot ComputeRangeDistributions(const RangeDistributionServices& services,
                                                 BLOCK_Compound& block, Creglage& currentFragment,
                                                 const Creglage* settingFragment, int count, int method,
                                                 const std::function<bool(int percent)>& progress);

} // namespace zefo
