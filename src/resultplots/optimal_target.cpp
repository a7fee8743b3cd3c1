/*
 * Finds the target thickness or tilt at which the chosen fragment's rate peaks, and turns the scan
 * into curves ready to plot. OptimalTargetSearch drives the services point by point: a usable
 * transmission result passes through valuesOf, which picks the curve values, and store, which
 * writes them at that grid index. Lifting the first point, smoothing, the mode fall-back and the
 * peak search then follow in that order on the absolute rates. The line is set to the optimum and
 * the target values are read there. Normalizing has to come after the peak search, as it moves the
 * absolute scale from the curves into the weights.
 */
#include "resultplots/optimal_target.h"

#include "base/number_text.h"
#include "views/remaining_time.h"

#include <algorithm>

namespace zefo {

namespace {

constexpr int kDefaultGridPoints = 32;
constexpr int kPeakWindow = 1;
constexpr double kThicknessLow = 0.001, kThicknessHigh = 0.999;   // of R
constexpr double kAngleMax_deg = 75.0;
constexpr double kFirstPointShare = 0.001;     // a first rate point is shown at least at this share of the second
constexpr double kSmallestChargeWidth = 0.5;
constexpr double kZeroPrimary_mb = 1e-98;

// In the order of OptimalRateCurve: the constructor makes one curve per name, and the code below
// finds it by the enum value.
const char* const kRateNames[4] = {"Reglage", "All", "Regl+SecR", "All+SecR"};
const char* const kTransmissionNames[kTransmissionCurves] = {"XAngle", "YAngle", "XSpace", "YSpace",
                                                             "Dead",   "React",  "Second"};

} // namespace

int OptimalTargetGridPoints(int optionPoints) { return optionPoints < 4 ? kDefaultGridPoints : optionPoints; }

// The option is clamped to 0 to 3 first, so the result is a valid index into the rate curves: 7
// counts as 3, which becomes 1 without secondary reactions. Modes 2 and 3 have no further
// fall-back, even when their curves are empty.
int OptimalSearchMode(int mode, bool secondaryReactions, bool settingPositive, bool allPositive)
{
    mode = std::clamp(mode, 0, 3);
    if (!secondaryReactions)
        return mode >= 2 ? mode - 2 : mode;
    if (mode == 0 && !settingPositive)
        return 2;
    if (mode == 1 && !allPositive)
        return 3;
    return mode;
}

const char* OptimalRateCurveName(int curve) { return kRateNames[std::clamp(curve, 0, 3)]; }
const char* OptimalVariableUnit(int variable) { return variable == kOptimalAngle ? "angle" : "mg/cm2"; }
const char* OptimalVariableAxisTitle(int variable)
{
    return variable == kOptimalAngle ? "Angle (degrees)" : "Thickness (mg/cm2)";
}
const char* OptimalVariableWord(int variable) { return variable == kOptimalAngle ? "degrees" : "mg/cm$2$"; }

// All four rate curves are made even without secondary reactions, where the last two stay at zero,
// so they can be indexed by mode without a size check.
OptimalTargetResult::OptimalTargetResult(int v, double low, double high, int np)
    : variable(v), gridMin(low), gridMax(high), points(np),
      crossSection(low, high, np, OptimalVariableUnit(v), "CS")
{
    const char* unit = OptimalVariableUnit(v);
    for (const char* name : kRateNames)
        rates.emplace_back(low, high, np, unit, name);
    for (const char* name : kTransmissionNames)
        transmissions.emplace_back(low, high, np, unit, name);
    brho.emplace_back(low, high, np, unit, "Brho1");
    brho.emplace_back(low, high, np, unit, "Brho2");
    energies.emplace_back(low, high, np, unit, "Energy");
    energies.emplace_back(low, high, np, unit, "dE");
}

namespace {

// Every curve at point i: the values of the transmission, or 0 (a stopped scan, an empty store).
struct PointValues {
    double rates[4] = {0.0, 0.0, 0.0, 0.0};
    double transmissions[kTransmissionCurves] = {};
    double brho[2] = {0.0, 0.0};
    double energies[2] = {0.0, 0.0};
    double crossSection = 0.0;
};

void store(OptimalTargetResult& r, int i, const PointValues& v)
{
    for (int c = 0; c < 4; ++c)
        r.rates[c].SetBinNonNegative(i, v.rates[c]);
    for (int c = 0; c < kTransmissionCurves; ++c)
        r.transmissions[c].SetBinNonNegative(i, v.transmissions[c]);
    for (int c = 0; c < 2; ++c) {
        r.brho[c].SetBinNonNegative(i, v.brho[c]);
        r.energies[c].SetBinNonNegative(i, v.energies[c]);
    }
    r.crossSection.SetBinNonNegative(i, v.crossSection);
}

PointValues valuesOf(const OptimalTargetRequest& q, const OptimalTargetPoint& p, bool primaryZero,
                     double chargeWidth)
{
    PointValues v;
    const int s = q.secondaryReactions ? kRateSettingSecondary : kRateSetting;
    const double perWidth = q.firstChargeStep ? 1.0 / chargeWidth : 1.0;
    v.rates[s] = p.setting * perWidth;
    v.rates[s + 1] = p.all * perWidth;
    v.energies[0] = p.energy_MeVu;
    v.energies[1] = p.dE_MeVu;
    if (q.energyDependent)
        v.crossSection = p.crossSection_mb;
    if (q.secondaryReactions) {
        v.transmissions[kSecond] = 100.0 * p.secondary;
        // With a zero primary cross section both primary curves stay at 0, which later moves
        // search mode 0 to 2 and 1 to 3.
        if (!primaryZero) {
            // The rates of the primary reactions alone: the secondary reactions' factor taken out.
            const double factor = std::max(p.secondary, 1.0);
            // With setting 30 and secondary 1.5, "Regl+SecR" gets 30 and "Reglage" 20. A
            // coefficient below 1 counts as 1, so the division does not raise a rate.
            v.rates[kRateSetting] = p.setting / factor * perWidth;
            v.rates[kRateAll] = p.all / factor * perWidth;
        }
    } else {
        v.transmissions[kSecond] = 100.0;
    }
    v.transmissions[kXAngle] = p.xAngle;
    v.transmissions[kYAngle] = p.yAngle;
    v.transmissions[kXSpace] = p.xSpace;
    v.transmissions[kYSpace] = p.ySpace;
    v.transmissions[kDead] = p.dead_percent;
    v.transmissions[kReact] = p.react;
    v.brho[0] = p.brho1_Tm;
    v.brho[1] = p.brho2_Tm;
    return v;
}

// A first point of (nearly) nothing before a rising curve is drawn at a thousandth of the second point,
// so that the logarithmic rate axis starts at the curve.
void liftFirstPoint(distribution& d)
{
    if (d.GetNumberOfBins() >= 1 && d.GetBin(0) <= kFirstPointShare * d.GetBin(1))
        d.SetBin(0, kFirstPointShare * d.GetBin(1));
}

} // namespace

OptimalTargetResult OptimalTargetSearch(const OptimalTargetRequest& request, OptimalTargetServices& services,
                                        const ScanHooks& hooks)
{
    const int np = OptimalTargetGridPoints(request.points);
    const bool angle = request.variable == kOptimalAngle;
    const double R = services.MaxUsefulThickness();
    // For R = 2000 mg/cm2 the grid runs from 2 to 1998, in 32 intervals of 62.375.
    const double low = angle ? 0.0 : kThicknessLow * R;
    const double high = angle ? kAngleMax_deg : kThicknessHigh * R;
    OptimalTargetResult r(request.variable, low, high, np);
    r.R_mgcm2 = R;
    // Without a useful thickness (the fragment does not get through the line from any target) the grid
    // would collapse onto zero thickness: nothing is searched and the line is left as it is.
    if (!angle && !(R > 0.0)) {
        r.noUsefulThickness = true;
        return r;
    }
    r.secondaryReactions = request.secondaryReactions;
    if (request.secondaryReactions)
        r.primaryZero = services.PrepareSecondaryReactions(R) < kZeroPrimary_mb;

    // The clock starts after the preparation above, so that its time does not enter the estimate
    // made from the finished points.
    const double start_s = hooks.clockSeconds ? hooks.clockSeconds() : 0.0;
    bool ended = false;
    for (int i = 0; i <= np; ++i) {
        services.BeginPoint(i);
        // Point 0 has to be transmitted before this, because its results are the ones kept for the
        // later points.
        if (i == 1 && request.freezeFission)
            services.FreezeFissionCaches();
        if (hooks.escapePressed && hooks.escapePressed()) {
            r.escaped = true;
            ended = true;
        }
        // After a stop the loop still runs to the last point, only to write zeros, so that the
        // curves are defined over the full grid.
        if (ended) {
            store(r, i, {});
            continue;
        }
        const double x = r.rates[0].GetX(i);
        if (angle) {
            if (i == 0)
                services.RestoreMicronThickness();
            services.SetTilt(x);
        } else {
            services.SetThickness(x);
        }
        if (hooks.progress) {
            const double elapsed = hooks.clockSeconds ? hooks.clockSeconds() - start_s : 0.0;
            // Point 8 of 32 reports 25 percent. Point 0 gives no remaining time, as there is no
            // finished point to extrapolate from.
            hooks.progress(100 * i / np, i >= 1 ? RemainingTimeText(np + 1, i, elapsed) : std::string());
        }
        // The rigidities have to follow the target just set, so this comes before Transmit. With a
        // kept block the call is skipped, and this stop condition with it.
        if (!request.keepBlock && services.UpdateReferenceMomenta() <= kLowestRigidity_Tm)
            ended = true;
        if (ended) {
            store(r, i, {});
            continue;
        }
        const OptimalTargetPoint point = services.Transmit();
        // dead_percent is the share that is not stopped, so 3 ends the scan and 3.4 does not. The
        // point that ends it is stored as zeros too. An empty store zeroes only its own point and
        // the scan goes on.
        if (point.stored && point.dead_percent < kDeadLimit_percent)
            ended = true;
        if (ended || !point.stored) {
            store(r, i, {});
            continue;
        }
        const double width = request.firstChargeStep
                                 ? std::max(services.ChargeStateWidth(point.energy_MeVu), kSmallestChargeWidth)
                                 : 1.0;
        store(r, i, valuesOf(request, point, r.primaryZero, width));
    }
    r.ended = ended;

    const int rateCurves = request.secondaryReactions ? 4 : 2;
    for (int c = 0; c < rateCurves; ++c)
        liftFirstPoint(r.rates[c]);
    if (request.smoothing && !r.escaped)
        for (int c = 0; c < rateCurves; ++c)
            if (r.rates[c].MaxValue() > 0.0)
                r.rates[c].SmoothPeakRegion(false, true);

    r.mode = OptimalSearchMode(request.mode, request.secondaryReactions, r.rates[kRateSetting].MaxValue() > 0.0,
                               r.rates[kRateAll].MaxValue() > 0.0);
    r.optimum = r.rates[r.mode].PeakCentroid(kPeakWindow);

    // The line at the optimum: the store then holds its results (not after ESC).
    if (angle)
        services.SetTilt(r.optimum);
    else
        services.SetThickness(r.optimum);
    // Until this call the rigidities still belong to the last point scanned, not to the optimum.
    if (!request.keepBlock && !r.escaped)
        services.UpdateReferenceMomenta();
    // After ESC the store is emptied but not filled again, so no scan point's results are left in
    // it.
    services.ClearStore();
    if (!r.escaped)
        services.Transmit();
    r.targetValue = services.TargetInCurrentUnit();
    const double micron = services.TargetMicron();

    // The plot's scale: every rate curve divided by its maximum, which becomes its weight.
    for (int c = 0; c < rateCurves; ++c)
        r.smallestRate = std::min(r.smallestRate, r.rates[c].MinPositive());
    double* w = r.rateWeights;
    for (int c = 0; c < 4; ++c)
        w[c] = r.rates[c].NormalizeToMax(false);
    // The weight over all charge states is at least that of the setting ones: maxima of 100 and 80
    // give weights of 100 and 100. So w[1] alone can stand for the pair when the top of the plot
    // is chosen.
    w[1] = std::max(w[0], w[1]);
    w[3] = std::max(w[2], w[3]);
    r.largestRate = request.secondaryReactions ? std::max(w[1], w[3]) : w[1];
    for (int c = 0; c < 2; ++c) {
        r.brhoWeights[c] = r.brho[c].NormalizeToMax(false);
        r.energyWeights[c] = r.energies[c].NormalizeToMax(false);
    }
    r.maxSecond = r.transmissions[kSecond].MaxValue();

    // What is shown: curves without meaning get weight 0, and the text names the weight of a shown curve.
    int shown = r.mode;
    if (!request.secondaryReactions) {
        w[2] = w[3] = 0.0;
        if (shown >= 2)
            shown -= 2;
    }
    // Mode 3 is then shown as 2 and mode 1 as 0; r.mode and the optimum found with it do not
    // change.
    if (!request.allStatesShown) {
        w[1] = w[3] = 0.0;
        if (shown == 1 || shown == 3)
            shown -= 1;
    }
    if (request.secondaryReactions && r.primaryZero) {
        w[0] = w[1] = 0.0;
        if (shown <= 1)
            shown += 2;
    }
    r.shownMode = shown;

    // The text names the curve that was searched but counts the events of the shown one: mode 3
    // with the charge states hidden reads "All+SecR" with the maximum of "Regl+SecR".
    r.text = StringPrintf("Searching Mode : %s;  Events : %.3g; Optimum : %s %.1f %s (%.0f \u00b5m)",
                          kRateNames[r.mode], w[shown], services.TargetText().c_str(), r.optimum,
                          OptimalVariableWord(request.variable), micron);
    if (r.primaryZero)
        r.text += "   Primary CS=0!!!!";
    return r;
}

} // namespace zefo
