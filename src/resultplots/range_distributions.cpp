#include "resultplots/range_distributions.h"

#include "beamline/BLOCK_Compound.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "nucdata/Creglage.h"
#include "nucdata/distribution_conversions.h"
#include "nucdata/energy_straggling.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/range_energy.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "options/s_option.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationContext.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/block_rates.h"
#include "transport/transport_in_force.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace zefo {

namespace {

constexpr int kTiltedUnitBit = 2;   // the thickness unit's variant along the beam

// The thickness of the material along the beam in its current unit.
double thicknessAlongBeam(const Compound& material)
{
    return material.ThicknessInUnit(material.UnitIndex() | kTiltedUnitBit);
}

// Linear interpolation in a table of (x, y) sorted by x; the end values outside.
double interpolateSorted(const std::vector<std::pair<double, double>>& table, double x)
{
    if (x <= table.front().first)
        return table.front().second;
    if (x >= table.back().first)
        return table.back().second;
    const auto upper = std::lower_bound(table.begin(), table.end(), x,
                                        [](const auto& point, double v) { return point.first < v; });
    const auto lower = upper - 1;
    const double span = upper->first - lower->first;
    if (span <= 0.0)
        return upper->second;
    return lower->second + (x - lower->first) / span * (upper->second - lower->second);
}

// Folds the profile with the range straggling: one Gaussian of the straggling at the middle energy, or a
// width per depth point. widths: depth and straggling (both in the plot unit) at each energy point.
void foldStraggling(distribution& profile, std::vector<std::pair<double, double>>& widths, double middleWidth,
                    int method)
{
    if (method == kRangeStragglingOneGaussian) {
        if (!(middleWidth > 0.0))
            return;
        distribution gauss(-1.0, 1.0, profile.GetNumberOfBins());
        gauss.SetGauss(-3.0 * middleWidth, 3.0 * middleWidth, 0.0, middleWidth);
        distribution copy(profile);
        distribution* list[2] = {&copy, &gauss};
        profile.FoldMany(2, list, 4, false, 0);
        return;
    }
    // The widths belong to the energies; each point of the depth grid takes the width of the energy whose
    // range it is.
    std::sort(widths.begin(), widths.end());
    std::vector<double> sigmas(static_cast<std::size_t>(profile.GetNumberOfBins()) + 1);
    for (std::size_t j = 0; j < sigmas.size(); ++j)
        sigmas[j] = interpolateSorted(widths, profile.GetX(static_cast<int>(j)));
    profile.FoldWithVariableGauss(sigmas.data(), nullptr, false);
}

} // namespace

double RangeDistributionInMaterial(const RangeDistributionServices& services, BLOCK_Compound& block,
                                   int index, distribution& profile, double& rate, bool keepWhole, bool reset,
                                   int method)
{
    const BlockRateContext& rates = services.rates;
    rate = 0.0;
    Ccalc* fragment =
        index >= 0 && index <= rates.store.Top() ? &rates.store.Entry(index) : rates.workFragment;
    if (!fragment)
        return 0.0;
    const Compound& material = block.Material();

    // The fragment's energy in front of the block comes from the momentum the transport leaves in the
    // block before; clear it so that nothing of an earlier fragment stays.
    BLOCK* previous = PreviousEnabledBlock(&block);
    if (distribution* before = previous ? previous->MomentumDistribution(BLOCK::kOutgoingMomentum) : nullptr)
        before->Clear();
    services.transport.TransportFragment(services.context.WithMechanism(fragment->GetMechanism()), *fragment,
                                         nullptr, nullptr, 0, 0, reset ? 1 : 0);
    rate = FragmentRateAtBlock(rates, &block, index, false);
    // Taken only now: a transport may make a block's distributions anew (a reset frees and re-creates
    // them), so a pointer kept from before would point into freed memory.
    const distribution* momentum =
        previous ? previous->MomentumDistribution(BLOCK::kOutgoingMomentum) : nullptr;
    if (!momentum) {
        profile.Clear();
        return 0.0;
    }
    BuildEnergyDistributionFromMomentum(*fragment, *momentum, profile);
    if (!(rate > 0.0) || !(material.GetThicknessUnit3() > 0.0))
        return 0.0;

    // mg/cm2 along the beam to the material's unit along the beam.
    const double k = thicknessAlongBeam(material) / material.GetThicknessUnit3();
    distribution2 depth(profile);
    const int n = depth.GetNumberOfBins();
    std::vector<double> u(static_cast<std::size_t>(n) + 1);
    std::vector<std::pair<double, double>> widths(u.size());
    const bool perPoint = method != kRangeStragglingOneGaussian;
    for (int i = 0; i <= n; ++i) {
        const double E = depth.GetGridX(i);
        const auto at = static_cast<std::size_t>(i);
        u[at] = SignedRangeInMaterial(*fragment, E, material) * k;
        widths[at] = {u[at], perPoint ? RangeStragglingInMaterial(*fragment, E, material) * k : 0.0};
    }
    const double middleWidth =
        perPoint ? 0.0 : RangeStragglingInMaterial(*fragment, depth.GetGridX(n / 2), material) * k;
    if (depth.ChangeVariable(u.data(), 1, nullptr, false) == 0.0)
        return 0.0;   // an empty energy distribution: nothing arrives
    static_cast<distribution&>(profile) = depth;
    foldStraggling(profile, widths, middleWidth, method);

    const double T = thicknessAlongBeam(material);
    const double lowest = profile.Low();
    const double low = std::max(lowest, 0.0), high = profile.High();
    if (low > T)
        return 0.0;   // every ion passes through
    if (high <= T && lowest >= 0.0)
        return 1.0;
    const double stopped = std::clamp(profile.FractionBetween(-1e50, T, false, false), 0.0, 1.0);
    if (!keepWhole)
        profile.RestrictRange(low, T, 3, false);
    return stopped;
}

double RangeDistributionInMaterial(const CalculationContext& context, BLOCK* block, int index,
                                   distribution& profile, double& rate, std::uint8_t keepWhole,
                                   std::uint8_t reset, int method)
{
    auto* matter = dynamic_cast<BLOCK_Compound*>(block);
    if (!matter) {
        rate = 0.0;
        return 0.0;
    }
    const BlockRateContext rates = CurrentBlockRateContext(context, block);
    return RangeDistributionInMaterial({context, rates, TransportOf(context.state)}, *matter,
                                       index, profile, rate, keepWhole != 0, reset != 0, method);
}

RangeDistributionsPlot ComputeRangeDistributions(const RangeDistributionServices& services,
                                                 BLOCK_Compound& block, Creglage& currentFragment,
                                                 const Creglage* settingFragment, int count, int method,
                                                 const std::function<bool(int percent)>& progress)
{
    const BlockRateContext& rates = services.rates;
    const s_option& option = services.context.options.option;
    const Compound& material = block.Material();
    RangeDistributionsPlot plot;
    char text[300];
    std::snprintf(text, sizeof text, "Range distribution in %s", block.GetName());
    plot.title = text;

    BuildBlockResultArrays(rates, &block, option.plotScope != 0, currentFragment, settingFragment);
    const int wanted = std::min(count, static_cast<int>(option.Plots_N_distributions));
    const int n = std::clamp(wanted, 0, rates.store.Top() + 1);
    double largest = 0.0, smallest = 1e10;
    for (int i = 0; i < n; ++i) {
        if (progress && !progress(i * 100 / n)) {
            plot.stopped = true;
            return plot;
        }
        distribution profile(-1.0, 0.0, rates.line.DistributionPoints());
        double rate = 0.0;
        double stopped = RangeDistributionInMaterial(services, block, i, profile, rate, false, false, method);
        double weight = 0.0;
        if (stopped > 0.0) {
            // pps per depth unit: the stopping rate spread over the profile, drawn as shape x maximum.
            profile.NormalizeTo(rate * stopped);
            weight = profile.NormalizeToMax(false);
            largest = std::max(largest, weight);
            if (weight > 0.0)
                smallest = std::min(smallest, weight);
        } else {
            stopped = 0.0;
        }
        const Ccalc& fragment = rates.store.Entry(i);
        std::snprintf(text, sizeof text, "%s: %.1f%%",
                      fragment.Name(option.Display_ChargeState == 1 ? 11 : 10).c_str(), stopped * 100.0);
        plot.profiles.push_back(std::move(profile));
        plot.legends.emplace_back(text);
        plot.weights.push_back(weight);
        plot.stoppedShares.push_back(stopped);
    }

    plot.xMin = 0.0;
    plot.xMax = 0.9999 * thicknessAlongBeam(material);
    plot.yMin = 0.001 * smallest;
    plot.yMax = largest;
    const std::string unit = material.UnitName(1);
    plot.xTitle = "Depth (" + unit + ")";
    plot.yTitle = "Yield (pps/" + unit + ")";
    std::snprintf(text, sizeof text,
                  "Material: %s    Strag.Method: %d   (%% stopped in detector [100%% incomed into it])",
                  material.FormulaText(3).c_str(), method);
    plot.materialLabel = text;
    return plot;
}

} // namespace zefo
