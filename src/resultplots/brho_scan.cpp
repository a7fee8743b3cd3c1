/*
 * Steps a rigidity setting over a grid, collects rates through ScanServices into three curves on
 * one common axis, then derives the optimum and the drawing weights. Each point sets the rigidity
 * first, then transmits the fragment, and only then runs the optional background calculation,
 * because all of them share the services' store. A marker of whether the fragment has been seen or
 * lost decides which later points are calculated.
 */
#include "resultplots/brho_scan.h"

#include "base/number_text.h"
#include "views/remaining_time.h"

#include <algorithm>
#include <utility>

namespace zefo {

namespace {

constexpr int kDefaultGridPoints = 32;
constexpr int kPeakWindow = 1;   // points each side of the maximum in the refined peak

// The lost-fragment marker: once transmitted and then lost, a fragment is not calculated again.
enum class Transmission { kNotYet, kSeen, kLost };

} // namespace

void OrderBrhoLimits(double& brhoMin_Tm, double& brhoMax_Tm)
{
    if (brhoMin_Tm > brhoMax_Tm)
        std::swap(brhoMin_Tm, brhoMax_Tm);
    // Equal limits would give a grid of zero width; 3 and 3 become 3 and 4.
    if (brhoMin_Tm == brhoMax_Tm)
        brhoMax_Tm += 1.0;
}

int ScanGridPoints(int optionPoints) { return optionPoints < 4 ? kDefaultGridPoints : optionPoints; }

bool PrimaryBeamAdded(const ScanRectangle& r, int beamZ, int beamN, int primaryBeamSwitch)
{
    // The edges count as inside, so a beam with Z equal to Zmax and N within range is not added.
    const bool outside = beamZ < r.Zmin || beamZ > r.Zmax || beamN < r.Nmin || beamN > r.Nmax;
    return outside && primaryBeamSwitch >= 1;
}

// The three curves get identical limits and bin counts, so index i means the same rigidity in each
// of them.
BrhoScanResult::BrhoScanResult(double low_Tm, double high_Tm, int np)
    : setting(low_Tm, high_Tm, np, "Tm", "Reglage"),
      all(low_Tm, high_Tm, np, "Tm", "All"),
      background(low_Tm, high_Tm, np, "Tm", "BG"),
      brhoMin_Tm(low_Tm),
      brhoMax_Tm(high_Tm),
      points(np)
{
}

BrhoScanResult BrhoScan(const BrhoScanRequest& request, ScanServices& services, const ScanHooks& hooks)
{
    double low = request.brhoMin_Tm;
    double high = request.brhoMax_Tm;
    OrderBrhoLimits(low, high);
    const int np = ScanGridPoints(request.points);
    BrhoScanResult result(low, high, np);

    const bool hasBlock = services.HasScannedBlock();
    const double start_s = hooks.clockSeconds ? hooks.clockSeconds() : 0.0;
    Transmission marker = Transmission::kNotYet;
    auto note = [&result](double rate) {
        result.largestRate = std::max(result.largestRate, rate);
        if (rate > 0.0 && rate < result.smallestPositiveRate)
            result.smallestPositiveRate = rate;
    };

    // Runs to np inclusive, so the last progress call reports 100 percent. After ESC the loop
    // still runs to its end, but no point is calculated.
    for (int i = 0; i <= np; ++i) {
        if (hooks.escapePressed && hooks.escapePressed())
            result.stopped = true;
        if (hooks.progress) {
            const double elapsed = hooks.clockSeconds ? hooks.clockSeconds() - start_s : 0.0;
            // At i = 0 no point is finished yet, so there is no elapsed time to extrapolate from
            // and the text stays empty.
            hooks.progress(100 * i / np, i >= 1 ? RemainingTimeText(np, i, elapsed) : std::string());
        }
        // Nothing is calculated after ESC, without a block to set, or once the fragment was lost again
        // (unless the background is wanted); the curves keep their zeros.
        if (result.stopped || !hasBlock || (marker == Transmission::kLost && !request.background))
            continue;

        // With the background on, a lost fragment is calculated on: the store then holds the rectangle.
        services.SetScannedRigidity(result.setting.GetX(i));
        const SettingFragmentRates rates = services.TransmitSettingFragment();
        if (!rates.stored) {
            // Only a fragment already seen can become lost; empty points below its transmission
            // window leave the marker at kNotYet, so the scan goes on searching.
            if (marker == Transmission::kSeen && !request.fissionLike)
                marker = Transmission::kLost;
        } else {
            marker = Transmission::kSeen;
            result.setting.SetBin(i, rates.setting);
            result.all.SetBin(i, rates.all);
            result.largestRate = std::max(result.largestRate, rates.all);
            // Zero rates are kept out so that the smallest rate stays positive.
            if (rates.setting > 0.0 && rates.setting < result.smallestPositiveRate)
                result.smallestPositiveRate = rates.setting;
        }
        if (request.background) {
            services.CalculateArea();
            if (request.primaryBeam)
                services.CalculatePrimaryBeam();
            // Read after both calculations, so that the sum covers whatever they put in the store.
            const double sum = services.StoreRateSum();
            result.background.SetBin(i, sum);
            note(sum);
        }
    }

    // largestRate may come from the background alone, so the setting curve needs its own check
    // before its peak is taken.
    if (result.largestRate > 0.0 && !result.stopped && result.setting.MaxValue() > 0.0) {
        const double optimum = result.setting.PeakCentroid(kPeakWindow);
        result.optimum_Tm = optimum;
        // Leaves the line set to the optimum and the store holding the fragment there, instead of
        // the state of the last grid point.
        services.SetScannedRigidity(optimum);
        services.TransmitSettingFragment();
    }

    // Must follow the peak search and the MaxValue test, which use the curves in their original
    // scale.
    const double settingMax = result.setting.NormalizeToMax(false);
    const double allMax = result.all.NormalizeToMax(false);
    const double backgroundMax = result.background.NormalizeToMax(false);
    result.weights[0] = settingMax;
    // Never below the setting curve's weight: maxima of 50 for the setting and 40 for all states
    // give 50.
    result.weights[1] = request.allStatesShown ? std::max(allMax, settingMax) : 0.0;
    result.weights[2] = request.background ? backgroundMax : 0.0;
    return result;
}

std::string BrhoOptimumLabel(const BrhoScanResult& result)
{
    if (!result.optimum_Tm)
        return "Optimum brho: none";
    return StringPrintf("Optimum brho: %.4f Tm;    Events: %.3g", *result.optimum_Tm, result.largestRate);
}

} // namespace zefo
